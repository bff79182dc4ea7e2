#ifndef DINGS_GEBAEUDE_H
#define DINGS_GEBAEUDE_H

#include "../koldings.h"
#include "../kolworld.h"

class fabrik_t;
class haus_besch_t;
class haus_tile_besch_t;
class stadt_t;

/**
 * One square of a building: the tile of its descriptor that it shows, the
 * city or factory it belongs to, and its construction and animation clocks.
 * A tile is on the world's list of animated buildings while it shows its
 * construction site or has several phases.
 */
class gebaeude_t : public ding_t, private sync_steppable
{
public:
	static constexpr typ type_code = gebaeude;
	static constexpr uint32 construction_ms = 5000;  // the site shows a little longer than this

	explicit gebaeude_t(karte_t* welt);  // without tile, for the depots
	// A new building tile of the player, shown as a construction site.
	gebaeude_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile);
	gebaeude_t(karte_t* welt, loadsave_t* file);  // tile null when nothing could replace it
	~gebaeude_t() override;

	void entferne(spieler_t* sp) override;
	char const* get_name() const override;
	typ get_typ() const override { return gebaeude; }
	waytype_t get_waytype() const override;
	bool check_season(long month) override;
	void rotate90() override;
	uint16 get_bild() const override;
	uint16 get_bild(int height) const override;
	uint16 get_after_bild() const override;
	uint16 get_outline_colour() const override;
	uint16 get_outline_bild() const override;
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;
	void info(cbuffer_t& buf) const override;
	void zeige_info() override;
	void calc_bild() override;

	// Construction-site timer and animation; always true.
	bool sync_step(long delta_t) override;
	void move_clock_back(uint32 dropped) override;

	// Restarts the construction clock and decides list membership.
	void set_tile(haus_tile_besch_t const* new_tile, bool start_with_construction);
	haus_tile_besch_t const* get_tile() const { return tile; }

	void set_fab(fabrik_t* fab);   // fatal when bound to a city
	void set_stadt(stadt_t* s);    // fatal when bound to a factory
	fabrik_t* get_fabrik() const { return is_factory ? link.fab : nullptr; }
	stadt_t* get_stadt() const { return is_factory ? nullptr : link.stadt; }
	bool is_bound_to_factory() const { return is_factory; }  // never saved then

	void add_age(uint32 ms);  // the construction started earlier, at most at 0

	int get_haustyp() const;
	bool ist_rathaus() const;
	bool ist_firmensitz() const;
	bool ist_denkmal() const;

	int get_passagier_level() const;
	int get_post_level() const;

	gebaeude_t* get_first_tile();  // of the whole building: the first with an image
	// Whether this tile speaks for its building in a load: the first tile
	// of its layout that is built, as an empty square gets none.
	bool is_lead_tile() const;

	void mark_images_dirty() const;

	uint32 get_construction_start() const { return construction_start; }
	uint16 get_anim_elapsed() const { return anim_elapsed; }
	uint8 get_anim_phase() const { return anim_phase; }
	bool is_in_sync_list() const { return in_sync_list; }
	bool is_construction_shown() const { return construction_shown; }
	bool is_snow_shown() const { return snow_shown; }
	bool is_ground_hidden() const { return hide_ground; }

	// What its owner pays for it each month: its level times the cost per
	// level of the settings; 0 without a tile.
	sint32 get_maintenance() const;

	// The tile that stands for an unknown building name of an old savegame,
	// or null; logs what it chose. pos for the warnings and the climate.
	static haus_tile_besch_t const* find_replacement(karte_t* welt, char const* name, int index, koord3d pos);

private:
	void init();
	void leave_sync_list();
	void join_sync_list();
	int season() const { return snow_shown ? 1 : 0; }
	uint16 background(int height) const;
	bool hidden() const;  // shown as a hidden building
	uint16 construction_image(int n) const;
	void change_maintenance(int sign) const;

	haus_tile_besch_t const* tile;
	union {
		stadt_t* stadt;
		fabrik_t* fab;
	} link;
	uint32 construction_start;
	uint16 anim_elapsed;
	uint8 anim_phase;
	uint8 in_sync_list : 1;
	uint8 construction_shown : 1;
	uint8 is_factory : 1;
	uint8 snow_shown : 1;
	uint8 hide_ground : 1;
};

#endif
