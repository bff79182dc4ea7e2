#ifndef VEHICLE_AIRCRAFT_H
#define VEHICLE_AIRCRAFT_H

#include "kolvehikel.h"

class schiene_t;

/**
 * An aircraft of a convoy. It taxis on air ways, takes off along a
 * runway, flies straight to a holding circle near its goal, lands when the
 * landing runway is free and taxis to a free stand. Runways are reserved
 * like track.
 */
class aircraft_t : public vehikel_t
{
public:
	static constexpr typ type_code = aircraft;
	static constexpr sint32 unset_index = 2147483647;

	enum flight_state { taxi, takeoff_roll, in_flight, landing_approach, parking_search, holding, goal_taxi_search };

	aircraft_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv);
	aircraft_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last);  // reads the record
	void rdwr_from_convoi(loadsave_t* file) override;
	~aircraft_t() override;

	typ get_typ() const override { return aircraft; }
	waytype_t get_waytype() const override { return air_wt; }

	uint16 get_bild() const override;
	uint16 get_outline_colour() const override { return is_on_ground() ? 0 : 26864; }
	uint16 get_outline_bild() const override;
	char const* ist_entfernbar(spieler_t const* sp) override;
	void display_after_image(sint16 xpos, sint16 ypos, bool is_global) const override;
	grund_t* hop() override;
	grund_t* betrete_feld() override;
	void calc_akt_speed(grund_t const*) override {}
	bool ist_befahrbar(grund_t const* gr) const override;
	bool ist_weg_frei(int& resume_speed, bool probe_only) override;
	ribi_t::ribi get_ribi(grund_t const* gr) const override;
	bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
	// Plans as calc_route does and puts the flight's state back afterwards.
	bool probe_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
	// Gives up the stand and the runway of the old convoy; joining again
	// after loading, holds them once more.
	void set_convoi(convoi_t* c) override;
	schedule_t* create_schedule() override;
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override;
	int get_kosten(grund_t const* gr, sint32 max_speed, koord from) const override;

	bool is_on_ground() const { return flying_height == 0 && state != in_flight && state != holding; }
	// Rolling for take-off, flying and landing it crosses squares without air way.
	bool keeps_to_ways() const override { return state == taxi; }
	int get_flyingheight() const { return flying_height - hoff - 2; }
	flight_state get_state() const { return state; }
	void set_state(flight_state s) { state = s; }
	sint16 get_flying_height() const { return flying_height; }
	sint16 get_goal_height() const { return goal_height; }
	sint32 get_takeoff_index() const { return takeoff_index; }
	sint32 get_touchdown_index() const { return touchdown_index; }
	sint32 get_parking_search_index() const { return parking_search_index; }
	void set_route_index(uint16 i) { route_index = i; }

	// Reserves (or releases) the air ways of the convoy's route from index a
	// to b; a runway end ends a reservation. Whether all succeeded.
	bool reserve_runway(uint32 a, uint32 b, bool reserve);
	// Whether every square of the route from touchdown to the stand search
	// still has an air way: a runway cut there is no place to land.
	bool landing_run_intact(route_t const* route) const;
	// Whether the take-off, touchdown and stand search indices lie on the
	// route, the circle before the touchdown too, and the flight state has
	// the points it needs.
	bool plan_fits(route_t const* route) const;
	// The flight of a route from start to ziel: the route, the runway ends,
	// the indices of take-off, touchdown and parking search and the state and
	// heights to begin it with.
	bool plan_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route);
	bool find_route_to_stop_position();

private:
	// Walks the runway from end along its direction and three squares
	// beyond, appending to route unless it is null; last: the last square,
	// or end when it has no direction. False when not even the first square
	// is on the map.
	bool append_runway_run(route_t* route, koord3d end, koord3d& last);
	// One height step of height towards goal_height.
	sint32 step_towards_goal(sint32 height) const;
	sint32 taxi_speed() const;
	// Whether another plane stands on the ground on the runway of the
	// route from index a to b (walked as reserve_runway walks it).
	bool plane_on_runway(uint32 a, uint32 b) const;
	bool other_on_ground(grund_t const* gr) const;
	// Reserves the landing runway from index a to b when no plane stands on it.
	bool claim_runway(uint32 a, uint32 b);
	// Reserves or releases the runway the aircraft is on its way over.
	void hold_runways(bool reserve);
	// A taxiing plane that already took its take-off runway on the way there.
	bool took_runway_taxiing() const;
	// Gives up the stand reserved at the end of the convoy's route.
	void release_stand();
	sint32 third_of_top_speed() const;

	flight_state state;
	sint16 flying_height;
	sint16 goal_height;
	sint16 flight_values[3];  // working values of the flight logic, kept for the record
	ribi_t::ribi runway_end_dirs;
	koord3d takeoff_runway_end;
	koord3d landing_runway_end;
	sint32 takeoff_index;
	sint32 touchdown_index;
	sint32 parking_search_index;
	bool plan_loaded = false;  // read from a savegame, not yet checked against the route
};

#endif
