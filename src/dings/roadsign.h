#ifndef DINGS_ROADSIGN_H
#define DINGS_ROADSIGN_H

#include "../boden/wege/waytype.h"
#include "../dataobj/ribi.h"
#include "../koldings.h"
#include "../koltypes.h"
#include "../kolworld.h"

class grund_t;
class werkzeug_waehler_t;
class roadsign_besch_t;
class weg_t;

/**
 * A sign beside a way: one-way, minimum-speed, choose and private-way signs
 * and traffic lights; signal_t builds railway signals on it. The sign's
 * direction mask is what vehicles read: for a traffic light the directions
 * that have green now. Traffic lights and private-way signs with three or
 * more images are on the world's main synchronous list. The class also keeps
 * the registry of sign descriptors, which owns them and their tools.
 */
class roadsign_t : public ding_t, public sync_steppable
{
public:
	static constexpr typ type_code = roadsign;

	// 0 closed, 1 clear, 2 clear with the next signal closed (pre-signals).
	// Traffic lights: 0 north-south green, 1 east-west green.
	enum signalzustand : uint8 { rot = 0, gruen = 1, naechste_rot = 2 };

	// A new sign; the creator puts it on the ground and calls set_dir.
	roadsign_t(karte_t* welt, spieler_t* sp, koord3d pos, ribi_t::ribi dir, roadsign_besch_t const* besch);
	roadsign_t(karte_t* welt, loadsave_t* file);  // besch null when the name is unknown
	~roadsign_t() override;  // frees the way's mask and leaves the synchronous list

	void entferne(spieler_t* sp) override;
	char const* get_name() const override { return "Roadsign"; }
	typ get_typ() const override { return roadsign; }
	waytype_t get_waytype() const override;
	void rotate90() override;
	uint16 get_bild() const override { return bild; }
	uint16 get_after_bild() const override { return after_bild; }
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;
	void info(cbuffer_t& buf) const override;
	void zeige_info() override;
	void display_after_image(sint16 xpos, sint16 ypos, bool is_global) const override;
	void calc_bild() override;

	// Traffic-light phase or private-way image; always true.
	bool sync_step(long delta_t) override;

	// Sets the orientation, the way's one-way mask and the images.
	void set_dir(ribi_t::ribi d);
	ribi_t::ribi get_dir() const { return dir; }
	void set_zustand(signalzustand z) { zustand = z; calc_bild(); }
	signalzustand get_zustand() const { return (signalzustand)zustand; }
	bool is_free_route(ribi_t::ribi check_dir) const;  // a choose sign's own direction

	roadsign_besch_t const* get_besch() const { return besch; }
	bool is_stepped() const { return stepped; }
	uint16 get_player_mask() const { return (uint16)(ticks_ow << 8 | ticks_ns); }
	uint8 get_ticks_ns() const { return ticks_ns; }
	uint8 get_ticks_ow() const { return ticks_ow; }
	uint8 get_ticks_offset() const { return ticks_offset; }
	void set_ticks_ns(uint8 t) { ticks_ns = t; }
	void set_ticks_ow(uint8 t) { ticks_ow = t; }
	void set_ticks_offset(uint8 t) { ticks_offset = t; }
	sint8 get_after_xoff() const { return after_xoff; }
	sint8 get_after_yoff() const { return after_yoff; }

	// The way the sign stands on: its own waytype, track for a tram sign.
	weg_t* get_way(grund_t const* gr) const;

	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool; gives it a sign tool when its cursor has an icon. A
	// track signal of exactly the signal flag becomes the standard signal.
	// Always true.
	static bool register_besch(roadsign_besch_t const* besch);

	// Notes when there are no signs at all. Always true.
	static bool alles_geladen();
	// The builders of the signs of wt available now, in compare_signs order.
	static void fill_menu(werkzeug_waehler_t* palette, waytype_t wt, karte_t* welt);

	static roadsign_besch_t const* find_besch(char const* name);  // null for none

	// The first descriptor of exactly these flags and way type available in
	// the month (0: any time); null for none.
	static roadsign_besch_t const* roadsign_search(uint8 flags, waytype_t wtyp, uint16 year_month);

	// For a loaded signal whose descriptor is missing; null when there is none.
	static roadsign_besch_t const* get_standard_signal() { return standard_signal; }

	// a before b in a sign palette: by waytype, choose signs last, flags, name.
	static bool compare_signs(roadsign_besch_t const* a, roadsign_besch_t const* b);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();

protected:
	// Where the images of a sign or signal go, worked out by calc_bild.
	struct placement_t
	{
		uint16 bild = IMG_NONE;
		uint16 after = IMG_NONE;
		sint8 xo = 0, yo = 0;              // the object's offsets
		sint8 after_xoff = 0, after_yoff = 0;
	};

	// The height of the images over the way's slope or offset.
	static void vertical_base(grund_t const* gr, bool left, placement_t& p);
	// At a visible tunnel portal only the faces outside the tunnel remain.
	static ribi_t::ribi outside_faces(grund_t const* gr, ribi_t::ribi m);
	// The face images (0 north, 1 south, 2 west, 3 east, plus base) for the
	// directions in m.
	static void place_faces(roadsign_besch_t const* besch, ribi_t::ribi m, bool left, uint16 base, placement_t& p);
	void apply(placement_t const& p);  // images and offsets into the object

	uint16 bild;
	uint16 after_bild;
	uint8 zustand : 2;
	uint8 dir : 4;
	uint8 stepped : 1;
	uint8 ticks_ns;
	uint8 ticks_ow;
	uint8 ticks_offset;
	sint8 after_yoff;
	sint8 after_xoff;
	roadsign_besch_t const* besch;

private:
	void init_images();
	void compute_stepped();
	uint8 private_image_index() const;
	void traffic_light_images(grund_t const* gr, bool left, placement_t& p) const;

	inline static roadsign_besch_t const* standard_signal = nullptr;
};

#endif
