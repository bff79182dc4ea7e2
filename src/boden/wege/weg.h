#ifndef BODEN_WEGE_WEG_H
#define BODEN_WEGE_WEG_H

#include "../../dataobj/ribi.h"
#include "../../koldings.h"
#include "../../tpl/slist_tpl.h"

class grund_t;
class weg_besch_t;

// The kinds of traffic statistics a way keeps per month.
enum way_statistics { WAY_STAT_FREIGHT = 0, WAY_STAT_CONVOYS = 1 };

/**
 * A way on a ground: road, track, canal, runway and the other kinds. It
 * holds its descriptor, the directions it connects in and those closed by
 * signs, a speed limit, flag bits, a small traffic statistic and the two
 * images the renderer draws. The kinds fix the way type and write their
 * tails of the record.
 */
class weg_t : public ding_no_info_t
{
public:
	// Flag bits of state_bits.
	enum {
		HAS_SIDEWALK = 0x01,
		IS_ELECTRIFIED = 0x02,
		HAS_SIGN = 0x04,
		HAS_SIGNAL = 0x08,
		HAS_CROSSING = 0x20,
		IS_DIAGONAL = 0x40,
		IS_SNOW = 0x80
	};

	// What value apply_images takes: directions or a slope.
	enum way_image_kind { WAY_IMAGE_FLAT = 0, WAY_IMAGE_SLOPE = 1, WAY_IMAGE_DIAGONAL = 2, WAY_IMAGE_SWITCH = 3 };

	explicit weg_t(karte_t* welt);
	~weg_t() override;  // leaves the list of all ways, takes the maintenance from the owner

	// An empty way of the class for a way type, with its kind's default
	// descriptor; an assertion for a way type without a kind.
	static weg_t* alloc(waytype_t wt);
	static char const* waytype_to_string(waytype_t wt);  // "invalid waytype" for none

	typ get_typ() const override { return way; }
	waytype_t get_waytype() const override = 0;
	char const* get_name() const override;  // the descriptor's, "Ding" without one
	bool check_season(long month) override;
	void rotate90() override;
	uint16 get_bild() const override { return back_image; }
	uint16 get_after_bild() const override { return front_image; }
	// The common part of every way record; the kinds add their tails. It
	// holds no record of the map object: the ground gives the position.
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;  // books the maintenance again
	void info(cbuffer_t& buf) const override;
	char const* ist_entfernbar(spieler_t const* sp) override;  // anyone may remove a public way
	void calc_bild() override;

	weg_besch_t const* get_besch() const { return way_besch; }
	// A tram track is stored as a track; a track without a descriptor is a railway.
	bool is_tram() const;
	// The descriptor and its top speed as the limit (50 for a road with a
	// footpath when it is faster).
	void set_besch(weg_besch_t const* b);
	uint16 get_max_speed() const { return speed_limit; }
	void set_max_speed(uint16 s) { speed_limit = s; }

	ribi_t::ribi get_ribi_unmasked() const { return connections; }
	ribi_t::ribi get_ribi() const { return (ribi_t::ribi)(connections & ~blocked_dirs); }  // without one-way masks
	ribi_t::ribi get_ribi_maske() const { return blocked_dirs; }
	void set_ribi(ribi_t::ribi r) { connections = (ribi_t::ribi)(r & 15); }
	void ribi_add(ribi_t::ribi r) { connections = (ribi_t::ribi)((connections | r) & 15); }
	void ribi_rem(ribi_t::ribi r) { connections = (ribi_t::ribi)(connections & ~r); }
	void set_ribi_maske(ribi_t::ribi r) { blocked_dirs = (ribi_t::ribi)(r & 15); }

	bool hat_gehweg() const { return (state_bits & HAS_SIDEWALK) != 0; }
	void set_gehweg(bool on) { set_state(HAS_SIDEWALK, on); }
	bool is_electrified() const { return (state_bits & IS_ELECTRIFIED) != 0; }
	void set_electrify(bool on) { set_state(IS_ELECTRIFIED, on); }
	bool has_sign() const { return (state_bits & HAS_SIGN) != 0; }
	bool has_signal() const { return (state_bits & HAS_SIGNAL) != 0; }
	bool is_crossing() const { return (state_bits & HAS_CROSSING) != 0; }
	void clear_crossing() { set_state(HAS_CROSSING, false); }
	bool is_diagonal() const { return (state_bits & IS_DIAGONAL) != 0; }
	bool is_snow() const { return (state_bits & IS_SNOW) != 0; }
	uint8 get_state_bits() const { return state_bits; }
	// The sign, signal and crossing flags from the objects of the ground;
	// a crossing lowers the speed limit to its own.
	void update_sign_flags();

	void book(int amount, way_statistics kind) { month_stats[0][kind] = (sint16)(month_stats[0][kind] + amount); }
	sint16 get_statistics(int kind) const { return month_stats[1][kind & 1]; }  // last month's
	sint16 get_this_month_statistics(int kind) const { return month_stats[0][kind & 1]; }
	void neuer_monat();  // last month takes this month's values

	void set_bild(uint16 b) { back_image = b; }
	void set_after_bild(uint16 b) { front_image = b; }

	// Every way of the program, newest first.
	static slist_tpl<weg_t*> const& get_alle_wege() { return alle_wege; }
	// Before a whole world is destroyed: the list is emptied at once, and
	// ways deleted until end_bulk_removal leave it alone (a way-by-way
	// removal would walk the list for every way).
	static void begin_bulk_removal();
	static void end_bulk_removal() { bulk_removal = false; }
	// The walk after loading draws every way of its squares, row by row.
	// While it runs, a diagonal leaves a neighbour's way on a square still
	// ahead of the walk to that square's own turn, unless the neighbour
	// already shows a diagonal: redrawn there, it would come to the same.
	static void begin_load_walk(sint16 x_min, sint16 x_max, sint16 y_max);
	static void load_walk_reaches_row(sint16 y) { load_walk.at_y = y; }
	static void load_walk_reaches(sint16 x) { load_walk.at_x = x; }
	static void end_load_walk() { load_walk.on = false; }

protected:
	// Both images from the descriptor for a kind of image and its value.
	void apply_images(way_image_kind kind, uint8 value, uint8 snow, bool switch_position);
	// After a descriptor name was read: the descriptor found under it, else
	// the alternative (the compatibility name's or a search's), else the
	// kind's default with the name noted as missing; a warning in the kind's
	// format unless found. The speed limit read before is kept when above 0.
	void set_loaded_besch(char const* name, weg_besch_t const* found, weg_besch_t const* alternative,
	                      weg_besch_t const* fallback, char const* who, char const* unknown_format);
	// How a kind finds a descriptor for a name that is not registered (the
	// way is loaded up to its name); null for none.
	typedef weg_besch_t const* (*alternative_t)(weg_t const* w, char const* name);
	static weg_besch_t const* compat_alternative(weg_t const* w, char const* name);  // the compatibility name's
	// The tail of a kind's record: the descriptor's name written, or read
	// and resolved with set_loaded_besch.
	void rdwr_besch(loadsave_t* file, weg_besch_t const* fallback, char const* who, char const* unknown_format,
	                alternative_t alternative = compat_alternative);

	// Whether the way lies at or above the snow line, outside tunnels below the surface.
	bool decide_snow(grund_t const* gr) const;

private:
	void set_state(uint8 bit, bool on) { state_bits = (uint8)(on ? (state_bits | bit) : (state_bits & ~bit)); }
	void detect_diagonal(grund_t const* gr);

	static slist_tpl<weg_t*> alle_wege;
	static bool bulk_removal;
	static int neighbour_redraw_depth;  // calc_bild recurses through the neighbours one level deep
	// The walk after loading: the square it stands at and where it ends.
	struct load_walk_t
	{
		bool on = false;
		sint16 at_x = 0, at_y = 0;
		sint16 x_min = 0, x_max = 0, y_max = 0;
		bool ahead(koord k) const;
	};
	static load_walk_t load_walk;

	sint16 month_stats[2][2];  // [this month, last month][freight, convoys]
	weg_besch_t const* way_besch;
	ribi_t::ribi connections : 4;
	ribi_t::ribi blocked_dirs : 4;  // closed by signs
	uint8 state_bits;
	uint16 speed_limit;
	uint16 back_image;
	uint16 front_image;
};

template<> inline weg_t* ding_cast<weg_t>(ding_t* d)
{
	return d && d->get_typ() == ding_t::way ? static_cast<weg_t*>(d) : nullptr;
}

#endif
