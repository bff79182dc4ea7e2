#ifndef BESCH_HAUS_BESCH_H
#define BESCH_HAUS_BESCH_H

#include "../dataobj/koord.h"
#include "haus_tile_besch.h"
#include "obj_besch_std_name.h"
#include "skin_besch.h"

class checksum_t;
class werkzeug_t;

/**
 * One kind of building: a city house, an attraction, a monument, a town
 * hall, a headquarters, a factory's building, a stop, a depot, a harbour or
 * an extension. Children: 0 name, 1 copyright, 2 + i tile i (layout by
 * layout, each row by row), then, when flags bit 3 is set, the cursor skin.
 * The reader guarantees every tile and a size of at least 1 x 1.
 */
class haus_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_building;

	enum gtyp_t : uint32 { wohnung = 0, gewerbe = 1, industrie = 2, unbekannt = 3 };

	enum utyp_t : uint32 {
		keiner = 0,
		sehenswuerdigkeit_stadt = 1,  // special building in a city
		sehenswuerdigkeit = 2,        // attraction in the country
		denkmal = 3,
		fabrik = 4,
		rathaus = 5,
		weitere = 6,                  // old stop or depot; "MonorailGround"
		firmensitz = 7,
		hafen = 11,
		depot = 33,
		generic_stop = 34,
		generic_extension = 35
	};

	enum flag_t { FLAG_KEINE_INFO = 1, FLAG_KEINE_GRUBE = 2, FLAG_NEED_GROUND = 4, FLAG_HAS_CURSOR = 8 };

	gtyp_t get_typ() const { return gtyp; }
	utyp_t get_utyp() const { return utyp; }
	uint16 get_animation_time() const { return anim; }
	uint32 get_extra() const { return extra_data; }
	uint16 get_level() const { return level; }
	uint8 get_all_layouts() const { return layouts; }
	uint8 get_enabled() const { return enables; }
	uint8 get_chance() const { return chance; }
	uint32 get_allowed_climate_bits() const { return climates; }
	uint16 get_intro_year_month() const { return intro; }
	uint16 get_retire_year_month() const { return retire; }
	uint8 get_underground_mode() const { return underground_mode; }
	uint32 get_flags() const { return flags; }

	bool ist_ohne_info() const { return flags & FLAG_KEINE_INFO; }
	bool ist_ohne_grube() const { return flags & FLAG_KEINE_GRUBE; }
	bool ist_mit_boden() const { return flags & FLAG_NEED_GROUND; }

	werkzeug_t* get_builder() const { return builder; }
	void set_builder(werkzeug_t* w) { builder = w; }

	// Size in layout 0, and in a layout (odd layouts are turned).
	koord get_groesse() const { return groesse; }
	koord get_groesse(int layout) const { return layout & 1 ? koord(groesse.y, groesse.x) : groesse; }
	sint16 get_b(int layout = 0) const { return get_groesse(layout).x; }
	sint16 get_h(int layout = 0) const { return get_groesse(layout).y; }

	uint32 get_tile_count() const { return (uint32)layouts * (uint32)groesse.x * (uint32)groesse.y; }

	// Tile index 0 to get_tile_count() - 1; outside is an assertion failure.
	haus_tile_besch_t const* get_tile(int index) const;
	// The tile at (x, y) of a layout; a position outside is fatal.
	haus_tile_besch_t const* get_tile(int layout, int x, int y) const;

	int layout_anpassen(int layout) const;
	// Whether layout_anpassen brings the layout to one this building has.
	bool has_layout(int layout) const;
	bool can_rotate() const;

	skin_besch_t const* get_cursor() const;  // null without one

	bool ist_utyp(utyp_t u) const { return gtyp == unbekannt && utyp == u; }
	bool ist_ausflugsziel() const { return ist_utyp(sehenswuerdigkeit_stadt) || ist_utyp(sehenswuerdigkeit); }
	bool ist_fabrik() const { return ist_utyp(fabrik); }
	bool ist_rathaus() const { return ist_utyp(rathaus); }
	bool ist_firmensitz() const { return ist_utyp(firmensitz); }
	bool is_connected_with_town() const
	{
		return utyp == keiner || utyp == denkmal || utyp == rathaus || utyp == firmensitz;
	}

	uint16 get_post_level() const;

	// Month 0 means no timeline: nothing is future or retired then.
	bool is_future(uint16 month) const { return month && month < intro; }
	bool is_retired(uint16 month) const { return month && month >= retire; }

	bool is_allowed_climate(int climate) const { return (climates >> (climate < 0 ? 0 : climate > 31 ? 31 : climate)) & 1; }
	bool is_allowed_climate_bits(uint32 bits) const { return (bits & climates) != 0; }

	bool can_be_built_aboveground() const { return underground_mode != 1; }
	bool can_be_built_underground() const { return underground_mode != 0; }

	// Feeds the building's values and which tiles have pictures.
	void calc_checksum(checksum_t* chk) const;

private:
	friend class building_reader_t;

	gtyp_t gtyp = wohnung;
	utyp_t utyp = keiner;
	uint16 anim = 300;               // time of one animation phase
	uint32 extra_data = 0;           // the way type of stops and depots
	koord groesse;                   // size in layout 0
	uint32 flags = 0;
	uint16 level = 0;
	uint8 layouts = 1;               // 1, 2 or 4 after registration (or more, even)
	uint8 enables = 0x80;            // passengers, mail, goods; 0x80 when not given
	uint8 chance = 100;
	uint32 climates = 0xFFFE;        // every climate but water
	uint16 intro = 1900 * 12;
	uint16 retire = 2999 * 12;
	uint8 underground_mode = 255;    // 0 above, 1 below, 2 both; 255 not given
	werkzeug_t* builder = nullptr;   // the build tool, owned by the building builder
};

#endif
