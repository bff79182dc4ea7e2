#ifndef VEHICLE_AUTOMOBIL_H
#define VEHICLE_AUTOMOBIL_H

#include "kolvehikel.h"

class roadsign_t;

/**
 * A bus or lorry of a convoy on the roads: where it may drive, what a road
 * costs, and whether the next tile is free of lights, barriers and the
 * road users ahead.
 */
class automobil_t : public vehikel_t
{
public:
	static constexpr typ type_code = automobil;

	automobil_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv);
	// Reads the vehicle's record; a missing type gets a fitting replacement.
	automobil_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last);

	typ get_typ() const override { return automobil; }
	waytype_t get_waytype() const override { return road_wt; }

	grund_t* betrete_feld() override;
	// The convoy's overtaking state, none without a convoy.
	overtaker_t* get_overtaker() override;
	// Shifted into the overtaking lane while the convoy overtakes, a little
	// aside while it is being overtaken.
	void get_screen_offset(int& xoff, int& yoff, sint16 raster_width) const override;
	bool ist_befahrbar(grund_t const* gr) const override;
	bool ist_weg_frei(int& resume_speed, bool probe_only) override;
	bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
	bool probe_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
	void set_convoi(convoi_t* c) override;
	schedule_t* create_schedule() override;
	int get_kosten(grund_t const* gr, sint32 max_speed, koord from) const override;
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override;

private:
	// The sign on gr when its road has one.
	static roadsign_t const* find_sign(grund_t const* gr);
	// A red light on gr for the direction dir: resume_speed 16.
	static bool is_red_light(grund_t const* gr, ribi_t::ribi dir, int& resume_speed);
	// The lights and choose signs of gr for the direction dir, at route
	// index index: false when the vehicle must wait.
	bool apply_signs(grund_t const* gr, ribi_t::ribi dir, uint32 index, int& resume_speed, bool probe_only);
	// At a choose sign: keeps the route's end when the stop has room there,
	// else, once the convoy waits, routes it to a free end of the stop.
	bool choose_stop_position(int& resume_speed, ribi_t::ribi start_dir, uint32 start_index);
	// Reserves or releases the tiles a convoy takes at the end of route r.
	void reserve_end_tiles(route_t const* r, bool reserve);
	// The owner's news that the stop at ziel cannot hold the whole convoy.
	void tell_stop_too_short(koord3d ziel) const;
	// With a road user dt blocking the next tile (test_index: the route
	// index examined last): true when the convoy follows an overtaker or
	// starts to overtake it; otherwise the restart speed is set.
	bool pass_or_wait(vehikel_basis_t* dt, uint32 test_index, int& resume_speed);
	// Whether the square of the route ahead takes the vehicle now: a missing
	// square or road asks for a new route (unless probing), a full square waits.
	bool may_drive_onto(grund_t const* gr, bool probe_only);
	// A junction the vehicle may not enter while it is blocked beyond.
	bool is_junction_block(grund_t const* gr, ribi_t::ribi dir90, ribi_t::ribi next90) const;
};

#endif
