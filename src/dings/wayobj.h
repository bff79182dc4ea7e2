#ifndef DINGS_WAYOBJ_H
#define DINGS_WAYOBJ_H

#include "../boden/wege/waytype.h"
#include "../dataobj/ribi.h"
#include "../koldings.h"
#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class grund_t;
class werkzeug_waehler_t;
class way_obj_besch_t;
class weg_t;

/**
 * An object strung along the way of one way type, such as an overhead
 * line. It links with the objects of the same way type on the neighbouring
 * grounds (dir) and shows diagonal images where wires zig-zag along
 * alternating bends. An overhead line electrifies its way and caps its speed.
 * The class also keeps the registry of way-object descriptors, which owns
 * the descriptors and their tools.
 */
class wayobj_t : public ding_no_info_t
{
public:
	static constexpr typ type_code = wayobj;

	// Neither added to a ground nor booked: extend_wayobj does that.
	wayobj_t(karte_t* welt, koord3d pos, spieler_t* sp, ribi_t::ribi dir, way_obj_besch_t const* besch);
	wayobj_t(karte_t* welt, loadsave_t* file);
	// Gives back the maintenance and the way's electrification and speed,
	// and unlinks the neighbours.
	~wayobj_t() override;

	void entferne(spieler_t* sp) override;  // books the price back
	typ get_typ() const override { return wayobj; }
	waytype_t get_waytype() const override;  // the descriptor's, invalid without one
	void rotate90() override;
	uint16 get_bild() const override;
	uint16 get_after_bild() const override;
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;  // the way's directions for an old record; electrifies
	char const* ist_entfernbar(spieler_t const* sp) override;  // anyone may remove a public object
	// Without its way the object removes itself; inside a ground's image
	// pass that waits for the pass's end.
	void calc_bild() override;

	way_obj_besch_t const* get_besch() const { return besch; }
	ribi_t::ribi get_dir() const { return dir; }
	void set_dir(ribi_t::ribi d) { dir = d; calc_bild(); }  // recomputes the images
	bool is_diagonal() const { return diagonal; }
	sint8 get_hang() const { return hang; }

	// Builds or extends the way object of the descriptor on one ground and
	// links it with its neighbours; a faster descriptor replaces the object
	// where the player may. Nothing without a way to string it along.
	static void extend_wayobj(karte_t* welt, koord3d pos, spieler_t* sp, ribi_t::ribi dir,
	                          way_obj_besch_t const* besch);

	// While one lives, objects that lose their way wait to be removed until
	// the outermost pass ends: the image pass of a ground walks its list.
	class image_pass_t
	{
	public:
		image_pass_t() { depth++; }
		~image_pass_t();
		image_pass_t(image_pass_t const&) = delete;
		image_pass_t& operator=(image_pass_t const&) = delete;
	};

	// ---- the registry ----

	// The fastest overhead line for track; null until alles_geladen, and
	// when there is none.
	inline static way_obj_besch_t const* default_wire = nullptr;

	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool; gives it a way-object tool when its cursor has an
	// icon. Always true.
	static bool register_besch(way_obj_besch_t const* besch);

	// Chooses the default overhead line. Always true.
	static bool alles_geladen();
	// The builders of the way objects of wt available now, by way type,
	// speed and name.
	static void fill_menu(werkzeug_waehler_t* palette, waytype_t wt, karte_t* welt);

	static way_obj_besch_t const* find_besch(char const* name);  // null for none

	// The first descriptor of the way type and own kind available in the
	// month (0: any time); null for none.
	static way_obj_besch_t const* wayobj_search(waytype_t wtyp, waytype_t own, uint16 year_month);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();

private:
	// The way it runs along: a tram's is the track.
	waytype_t track_type() const;
	weg_t* find_track(grund_t const* gr) const;
	// The way object of the same way type on the neighbour reached over wt towards d.
	wayobj_t* neighbour(grund_t const* gr, waytype_t wt, ribi_t::ribi d) const;
	void decide_diagonal(grund_t const* gr);
	void remove_without_way();
	void mark_images_dirty() const;

	inline static int recursion = 0;  // calc_bild recomputes the neighbours one level deep
	inline static int depth = 0;      // open image passes
	inline static vector_tpl<wayobj_t*> pending_removal;

	way_obj_besch_t const* besch;
	bool diagonal : 1;
	uint8 hang : 7;
	uint8 dir;
};

#endif
