// Aircraft: a trip that taxis all the way, the legged route of a flight
// with its holding circle and runway reservations, an airport too close
// to the map's edge, and the drawing on the ground and in the air.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../display_recorder.h"
#include "../loadsave_test_util.h"
#include "bauer/hausbauer.h"
#include "boden/wege/schiene.h"
#include "convoy_vehicle_fixture.h"
#include "dataobj/airfahrplan.h"
#include "dataobj/dingliste.h"
#include "dataobj/route.h"
#include "dings/gebaeude.h"
#include "kolhalt.h"
#include "pakwriter/pak_buildings.h"
#include "vehicle/aircraft.h"

namespace {

// A runway from (x0, y) to (x1, y) whose ends lead only along it.
void runway(convoy_vehicle_world_t& w, sint16 x0, sint16 x1, sint16 y)
{
	for (sint16 x = x0; x <= x1; x++) {
		ribi_t::ribi dirs = ribi_t::none;
		if (x > x0) {
			dirs |= ribi_t::west;
		}
		if (x < x1) {
			dirs |= ribi_t::east;
		}
		w.build(x, y, w.way("Runway"), dirs);
	}
}

} // namespace

TEST(aircraft, taxis_all_the_way_when_the_ground_connects)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 2), koord(3, 2), koord(4, 2) };
	w.lay(path, w.way("Taxiway"));
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, path[0]);
	EXPECT_TRUE(plane->calc_route(w.ground(2, 2)->get_pos(), w.ground(4, 2)->get_pos(), 600, cnv.access_route()));
	EXPECT_EQ(cnv.get_route()->get_count(), 3u);
	EXPECT_EQ(plane->get_state(), aircraft_t::taxi);
	EXPECT_EQ(plane->get_takeoff_index(), aircraft_t::unset_index);
	EXPECT_EQ(plane->get_touchdown_index(), aircraft_t::unset_index);
	plane->place_on_route(0, false);
	int resume = 0;
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(resume, -1);
	EXPECT_TRUE(plane->is_on_ground());
	EXPECT_EQ(plane->get_outline_colour(), 0);
	EXPECT_EQ(plane->get_outline_bild(), ding_t::IMG_NONE);
	delete plane;
}

TEST(aircraft, flies_to_a_holding_circle_and_lands_when_the_runway_is_free)
{
	convoy_vehicle_world_t w(32);
	runway(w, 2, 5, 5);     // take-off from its west end
	runway(w, 10, 13, 20);  // landing towards its east end
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
	route_t* const r = cnv.access_route();
	ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, r));
	EXPECT_EQ(plane->get_takeoff_index(), 0);
	// The run: the runway and three squares beyond it.
	EXPECT_EQ(r->position_bei(6).get_2d(), koord(8, 5));
	sint32 const touchdown = plane->get_touchdown_index();
	sint32 const parking = plane->get_parking_search_index();
	// The approach point three squares before the landing runway, then the
	// circle of 16 squares back to it.
	koord const approach(7, 20);
	EXPECT_EQ(r->position_bei((uint16)(touchdown - 19)).get_2d(), approach);
	EXPECT_EQ(r->position_bei((uint16)(touchdown - 3)).get_2d(), approach);
	for (sint32 i = touchdown - 18; i < touchdown - 3; i++) {
		EXPECT_NE(r->position_bei((uint16)i).get_2d(), approach) << i;
		EXPECT_EQ(koord_distance(r->position_bei((uint16)i).get_2d(), r->position_bei((uint16)(i - 1)).get_2d()), 1u);
	}
	EXPECT_EQ(r->position_bei((uint16)parking).get_2d(), koord(13, 20));
	EXPECT_EQ(r->back().get_2d(), koord(13, 20));

	// Another convoy holds the landing runway: the plane circles.
	convoi_t other("Other");
	schiene_t* const lane = static_cast<schiene_t*>(w.ground(11, 20)->get_weg(air_wt));
	lane->reserve(other.self, ribi_t::none);
	plane->set_state(aircraft_t::in_flight);
	plane->set_route_index((uint16)(touchdown - 19));
	int resume = 0;
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_state(), aircraft_t::holding);
	EXPECT_FALSE(plane->is_on_ground());
	EXPECT_EQ(plane->get_outline_colour(), 26864);
	EXPECT_EQ(plane->get_bild(), ding_t::IMG_NONE);
	plane->set_route_index((uint16)(touchdown - 3));
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_route_index(), touchdown - 19);  // once more round
	EXPECT_EQ(plane->get_state(), aircraft_t::holding);
	lane->unreserve(other.self);
	plane->set_route_index((uint16)(touchdown - 3));
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_state(), aircraft_t::landing_approach);
	EXPECT_EQ(lane->get_reserved_convoi(), cnv.self);
	delete plane;
}

TEST(aircraft, an_airport_at_the_edge_has_no_room_for_the_circle)
{
	convoy_vehicle_world_t w(24);
	runway(w, 2, 5, 12);
	runway(w, 10, 13, 1);  // the circle would leave the map to the north
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 12));
	route_t* const r = cnv.access_route();
	EXPECT_FALSE(plane->calc_route(w.ground(2, 12)->get_pos(), w.ground(13, 1)->get_pos(), 600, r));
	EXPECT_TRUE(r->empty());
	delete plane;
}

TEST(aircraft, at_the_end_of_the_landing_run_it_takes_a_free_stand_and_gives_it_up_for_a_new_route)
{
	convoy_vehicle_world_t w(32);
	runway(w, 2, 5, 5);
	// The landing runway (10..13, 20) with a taxiway south from (12, 20) to two stands.
	for (sint16 x = 10; x <= 13; x++) {
		ribi_t::ribi dirs = (x > 10 ? ribi_t::west : 0) | (x < 13 ? ribi_t::east : 0) | (x == 12 ? ribi_t::south : 0);
		w.build(x, 20, w.way("Runway"), dirs);
	}
	w.lay({ koord(12, 20), koord(12, 21), koord(12, 22) }, w.way("Taxiway"));
	halthandle_t const airport = haltestelle_t::create_halt(w.world.get(), koord(12, 22), w.player());
	airport->add_grund(w.ground(12, 21));
	airport->add_grund(w.ground(12, 22));
	convoi_t parked("Parked");  // stands on the far stand
	aircraft_t* const other = w.vehicle<aircraft_t>("Plane", parked, koord(12, 22));
	convoi_t taxiing("Taxiing");  // holds the near one for a while
	aircraft_t* const third = w.vehicle<aircraft_t>("Plane", taxiing, koord(20, 5));
	ASSERT_TRUE(airport->reserve_position(w.ground(12, 21), taxiing.self));

	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
	route_t* const r = cnv.access_route();
	ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(12, 22)->get_pos(), 600, r));
	sint32 const parking = plane->get_parking_search_index();
	ASSERT_EQ(r->position_bei((uint16)parking).get_2d(), koord(13, 20));
	schiene_t* const lane = static_cast<schiene_t*>(w.ground(11, 20)->get_weg(air_wt));
	ASSERT_TRUE(plane->reserve_runway((uint32)plane->get_touchdown_index(), (uint32)parking + 1, true));
	plane->set_state(aircraft_t::landing_approach);
	plane->set_route_index((uint16)parking);
	cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);

	// Both stands taken: it waits on the runway.
	int resume = -1;
	EXPECT_FALSE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(resume, 0);
	EXPECT_FALSE(plane->get_reserved_halt().is_bound());
	EXPECT_EQ(lane->get_reserved_convoi(), cnv.self);

	// The near stand freed: it is reserved, the route ends there, the runway is given back.
	airport->unreserve_position(w.ground(12, 21), taxiing.self);
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_state(), aircraft_t::taxi);
	EXPECT_EQ(plane->get_reserved_halt(), airport);
	EXPECT_EQ(r->back().get_2d(), koord(12, 21));
	EXPECT_FALSE(airport->is_reservable(w.ground(12, 21), taxiing.self));
	EXPECT_FALSE(lane->is_reserved());

	// A new route gives the stand up.
	plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(12, 22)->get_pos(), 600, r);
	EXPECT_FALSE(plane->get_reserved_halt().is_bound());
	EXPECT_TRUE(airport->is_reservable(w.ground(12, 21), taxiing.self));
	delete plane;
	delete third;
	delete other;
	haltestelle_t::destroy_all(w.world.get());
}

// A loaded plane holds the landing runway it was granted again: on the
// runway, and still in the air between the approach point and touchdown, so
// that no second plane is let onto it.
TEST(aircraft, leaving_its_convoy_frees_the_runway_and_a_loaded_one_holds_it_again)
{
	for (int const before_touchdown : { -1, 0, 3 }) {  // -1: on the runway
		SCOPED_TRACE(before_touchdown);
		convoy_vehicle_world_t w(32);
		runway(w, 2, 5, 5);
		runway(w, 10, 13, 20);
		convoi_t cnv("Plane");
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
		ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, cnv.access_route()));
		sint32 const touchdown = plane->get_touchdown_index();
		schiene_t* const lane = static_cast<schiene_t*>(w.ground(11, 20)->get_weg(air_wt));
		plane->set_state(aircraft_t::landing_approach);
		plane->place_on_route((uint16)(touchdown - before_touchdown - 1), true);
		ASSERT_TRUE(plane->reserve_runway((uint32)touchdown, (uint32)plane->get_parking_search_index() + 1, true));
		EXPECT_EQ(lane->get_reserved_convoi(), cnv.self);
		plane->set_convoi(nullptr);
		EXPECT_FALSE(lane->is_reserved());
		// Joining its convoy after loading it holds the landing runway again.
		plane->set_reservation_pending(true);
		plane->set_convoi(&cnv);
		EXPECT_EQ(lane->get_reserved_convoi(), cnv.self);
		EXPECT_FALSE(plane->is_reservation_pending());
		plane->set_convoi(nullptr);
		EXPECT_FALSE(lane->is_reserved());
		delete plane;
	}
}


// Granted the landing runway at the end of the circle, the plane flies over
// the approach point (route index touchdown - 2) before it reaches the
// runway: a new route or leaving its convoy there frees the runway too.
TEST(aircraft, a_plane_that_got_the_landing_runway_frees_it_before_touchdown)
{
	for (bool const leaves : { false, true }) {
		SCOPED_TRACE(leaves ? "leaves its convoy" : "new route");
		convoy_vehicle_world_t w(32);
		runway(w, 2, 5, 5);
		runway(w, 10, 13, 20);
		convoi_t cnv("Plane");
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
		ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, cnv.access_route()));
		sint32 const touchdown = plane->get_touchdown_index();
		schiene_t* const lane = static_cast<schiene_t*>(w.ground(11, 20)->get_weg(air_wt));
		plane->set_state(aircraft_t::holding);
		plane->set_route_index((uint16)(touchdown - 3));
		int resume = 0;
		ASSERT_TRUE(plane->ist_weg_frei(resume, false));
		ASSERT_EQ(lane->get_reserved_convoi(), cnv.self);
		plane->set_route_index((uint16)(touchdown - 2));  // the hop onto the approach point
		if (leaves) {
			plane->set_convoi(nullptr);
		}
		else {
			EXPECT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, cnv.access_route()));
		}
		EXPECT_FALSE(lane->is_reserved());
		delete plane;
	}
}

// A taxiway joining the runway at its far end: the plane taxis along the
// runway to the take-off end and holds the take-off runway from its first
// runway square on; a new route or leaving its convoy there frees it.
TEST(aircraft, a_plane_taxiing_along_the_runway_frees_the_take_off_runway)
{
	for (bool const leaves : { false, true }) {
		SCOPED_TRACE(leaves ? "leaves its convoy" : "new route");
		convoy_vehicle_world_t w(32);
		w.build(2, 5, w.way("Runway"), ribi_t::east);
		w.build(3, 5, w.way("Runway"), ribi_t::west | ribi_t::east);
		w.build(4, 5, w.way("Runway"), ribi_t::west | ribi_t::east);
		w.build(5, 5, w.way("Runway"), ribi_t::west | ribi_t::south);
		w.build(5, 6, w.way("Taxiway"), ribi_t::north);
		runway(w, 10, 13, 20);
		convoi_t cnv("Plane");
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(5, 6));
		route_t* const r = cnv.access_route();
		ASSERT_TRUE(plane->calc_route(w.ground(5, 6)->get_pos(), w.ground(13, 20)->get_pos(), 600, r));
		ASSERT_EQ(plane->get_takeoff_index(), 4);
		ASSERT_EQ(r->position_bei(4).get_2d(), koord(2, 5));
		schiene_t* const lane = static_cast<schiene_t*>(w.ground(3, 5)->get_weg(air_wt));
		plane->place_on_route(1, true);  // on (5, 5), heading into (4, 5)
		int resume = 0;
		ASSERT_TRUE(plane->ist_weg_frei(resume, false));
		ASSERT_EQ(lane->get_reserved_convoi(), cnv.self);
		plane->place_on_route(2, true);  // the hop onto (4, 5)
		if (leaves) {
			plane->set_convoi(nullptr);
		}
		else {
			EXPECT_TRUE(plane->calc_route(w.ground(5, 6)->get_pos(), w.ground(13, 20)->get_pos(), 600, r));
		}
		EXPECT_FALSE(lane->is_reserved());
		delete plane;
	}
}


// A plane driven by its convoy from wherever it waits near the west end of
// the take-off runway (2..5, 5): wherever it rolls on the runway before it
// lifts off, the runway under it is held for it, so that no other plane is
// let onto it; and it does lift off.
TEST(aircraft, a_plane_holds_the_take_off_runway_wherever_it_comes_onto_it)
{
	struct
	{
		char const* where;
		koord start;
		bool taxiway;  // one from the south joining the runway at (3, 5)
	} const cases[] = {
		{ "on the runway beside its take-off end", koord(3, 5), false },
		{ "on the runway two squares from its end", koord(4, 5), false },
		{ "on a taxiway joining the runway beside its end", koord(3, 7), true },
		{ "on the take-off end itself", koord(2, 5), false },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.where);
		convoy_vehicle_world_t w(32);
		runway(w, 2, 5, 5);
		runway(w, 10, 13, 20);
		if (c.taxiway) {
			w.ground(3, 5)->weg_erweitern(air_wt, ribi_t::south);
			w.build(3, 6, w.way("Taxiway"), ribi_t::north | ribi_t::south);
			w.build(3, 7, w.way("Taxiway"), ribi_t::north);
		}
		convoi_t* const cnv = new convoi_t(w.player());
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", *cnv, c.start);
		schedule_t* const fpl = new airfahrplan_t();
		ASSERT_TRUE(fpl->append(w.ground(13, 20)));
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::ROUTING_1);
		bool rolled = false;
		bool held_throughout = true;
		for (int frame = 0; frame < 2000 && plane->get_state() != aircraft_t::in_flight; frame++) {
			cnv->step();
			cnv->sync_step(50);
			grund_t const* const gr = w.world->lookup(plane->get_pos());
			schiene_t const* const lane = gr ? static_cast<schiene_t const*>(gr->get_weg(air_wt)) : nullptr;
			bool const moving = cnv->get_state() == convoi_t::DRIVING && cnv->get_akt_speed() > 0;
			if (moving && lane && lane->get_besch()->get_styp() == 1 && plane->get_state() != aircraft_t::in_flight) {
				held_throughout &= lane->get_reserved_convoi() == cnv->self;
				rolled |= plane->get_state() == aircraft_t::takeoff_roll;
			}
		}
		EXPECT_TRUE(held_throughout);
		EXPECT_TRUE(rolled);
		EXPECT_EQ(plane->get_state(), aircraft_t::in_flight);
		cnv->destroy();
	}
}


// The route a window asks for (the convoy window's search for a depot) is
// the one calc_route plans, while the plane keeps its flight and runway:
// the question is asked on one copy of a network game only.
TEST(aircraft, a_probed_route_leaves_the_flight_and_its_runway_as_they_were)
{
	convoy_vehicle_world_t w(32);
	runway(w, 2, 5, 5);
	runway(w, 10, 13, 20);
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
	route_t* const r = cnv.access_route();
	ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, r));
	plane->set_state(aircraft_t::takeoff_roll);
	plane->set_route_index(1);
	ASSERT_TRUE(plane->reserve_runway(0, 100, true));
	schiene_t const* const start_lane = static_cast<schiene_t*>(w.ground(3, 5)->get_weg(air_wt));
	ASSERT_EQ(start_lane->get_reserved_convoi(), cnv.self);
	sint32 const takeoff = plane->get_takeoff_index();
	sint32 const touchdown = plane->get_touchdown_index();
	sint32 const parking = plane->get_parking_search_index();
	sint16 const height = plane->get_flying_height();
	sint16 const goal = plane->get_goal_height();

	route_t probed;
	ASSERT_TRUE(plane->probe_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 50, &probed));
	EXPECT_EQ(plane->get_state(), aircraft_t::takeoff_roll);
	EXPECT_EQ(plane->get_takeoff_index(), takeoff);
	EXPECT_EQ(plane->get_touchdown_index(), touchdown);
	EXPECT_EQ(plane->get_parking_search_index(), parking);
	EXPECT_EQ(plane->get_flying_height(), height);
	EXPECT_EQ(plane->get_goal_height(), goal);
	EXPECT_EQ(start_lane->get_reserved_convoi(), cnv.self);
	ASSERT_EQ(probed.get_count(), r->get_count());
	for (uint32 i = 0; i < probed.get_count(); i++) {
		EXPECT_EQ(probed.position_bei((uint16)i), r->position_bei((uint16)i)) << i;
	}
	delete plane;
}


// A plane taken from its convoy and given back as a load does (the
// reservation pending), on a runway (2..8, 5) that a taxiway from (6, 7)
// joins at (6, 5): taxiing along the runway to its take-off end it holds
// the runway again (and not yet on the taxiway before it), and rolling off
// the runway's end or flying it keeps the square it was heading for, though
// that square has no air way.
TEST(aircraft, a_loaded_plane_goes_on_from_where_it_was)
{
	struct
	{
		char const* where;
		aircraft_t::flight_state state;
		bool on_runway;
		bool next_has_way;
		bool holds_runway;
	} const cases[] = {
		{ "taxiing towards the runway", aircraft_t::taxi, false, true, false },
		{ "taxiing along the runway", aircraft_t::taxi, true, true, true },
		{ "rolling onto the runway's last square", aircraft_t::takeoff_roll, true, false, true },
		{ "flying", aircraft_t::in_flight, false, false, false },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.where);
		convoy_vehicle_world_t w(32);
		runway(w, 2, 8, 5);
		runway(w, 10, 13, 20);
		w.ground(6, 5)->weg_erweitern(air_wt, ribi_t::south);
		w.build(6, 6, w.way("Taxiway"), ribi_t::north | ribi_t::south);
		w.build(6, 7, w.way("Taxiway"), ribi_t::north);
		convoi_t* const cnv = new convoi_t(w.player());
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", *cnv, koord(6, 7));
		schedule_t* const fpl = new airfahrplan_t();
		ASSERT_TRUE(fpl->append(w.ground(13, 20)));
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::ROUTING_1);
		auto const there = [&] {
			grund_t const* const gr = w.world->lookup(plane->get_pos());
			weg_t const* const way = gr ? gr->get_weg(air_wt) : nullptr;
			grund_t const* const next = w.world->lookup(plane->get_pos_next());
			bool const runway_here = way && way->get_besch()->get_styp() == 1;
			bool const taxiing_on = c.state != aircraft_t::taxi || plane->get_route_index() < plane->get_takeoff_index();
			return plane->get_state() == c.state && runway_here == c.on_runway && plane->get_route_index() >= 2 &&
			       (next && next->get_weg(air_wt)) == c.next_has_way && taxiing_on;
		};
		for (int frame = 0; frame < 3000 && !there(); frame++) {
			cnv->step();
			cnv->sync_step(50);
		}
		ASSERT_TRUE(there());
		schiene_t const* const lane = static_cast<schiene_t const*>(w.ground(3, 5)->get_weg(air_wt));
		bool const held = lane->get_reserved_convoi() == cnv->self;
		EXPECT_EQ(held, c.holds_runway);
		koord3d const next = plane->get_pos_next();
		plane->set_convoi(nullptr);
		plane->set_reservation_pending(true);
		plane->set_convoi(cnv);
		EXPECT_EQ(lane->get_reserved_convoi() == cnv->self, held);
		EXPECT_EQ(plane->get_pos_next(), next);
		cnv->destroy();
	}
}


namespace {

/**
 * Two airports: runways (10..13, y) with a taxiway south from (12, y) to
 * two stands at (12, y + 1) and (12, y + 2), for y = 5 and y = 20; three
 * planes flying between them, so that they taxi, wait for a stand or the
 * runway, circle and land.
 */
struct air_world_t
{
	convoy_vehicle_world_t w{ 32, { building_node(stand(), "Stand", simple_tiles(1)) } };
	std::vector<koord> squares;

	static pak_building_t stand()
	{
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 34;
		b.extra_data = air_wt;
		b.enables = 7;
		return b;
	}

	air_world_t()
	{
		for (sint16 y : { 5, 20 }) {
			for (sint16 x = 10; x <= 13; x++) {
				ribi_t::ribi dirs = (x > 10 ? ribi_t::west : 0) | (x < 13 ? ribi_t::east : 0) | (x == 12 ? ribi_t::south : 0);
				w.build(x, y, w.way("Runway"), dirs);
				squares.push_back(koord(x, y));
			}
			w.lay({ koord(12, y), koord(12, y + 1), koord(12, y + 2) }, w.way("Taxiway"));
			halthandle_t const h = haltestelle_t::create_halt(w.world.get(), koord(12, y + 1), w.player());
			for (sint16 s = 1; s <= 2; s++) {
				grund_t* const gr = w.ground(12, y + s);
				gr->obj_add(new gebaeude_t(w.world.get(), gr->get_pos(), w.player(), hausbauer_t::get_besch("Stand")->get_tile(0)));
				EXPECT_TRUE(h->add_grund(gr));
				squares.push_back(koord(12, y + s));
			}
			h->rebuild_station_type();
			h->set_name(y == 5 ? "North" : "South");
		}
		plane(koord(12, 7), koord(12, 22), koord(12, 7));
		plane(koord(12, 6), koord(12, 22), koord(12, 7));
		plane(koord(12, 22), koord(12, 7), koord(12, 22));
		for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT; i++) {
			spieler_t const* const p = w->get_spieler(i);
			w->get_settings().set_player_active(i, p && p->is_active());
		}
		// As a loaded world has them, so that a save is what comes back.
		std::string const path = loadsave_test::temp_path("air_built.sve");
		EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		EXPECT_TRUE(w->laden(path.c_str()));
		run(40);
	}
	~air_world_t()
	{
		// The stands go with the world, before their descriptor.
		w->destroy();
		haltestelle_t::destroy_all(w.world.get());
		hausbauer_t::clear_besch();
	}

	void plane(koord at, koord first, koord second)
	{
		convoi_t* const cnv = new convoi_t(w.player());
		w.vehicle<aircraft_t>("Plane", *cnv, at);
		schedule_t* const fpl = new airfahrplan_t();
		EXPECT_TRUE(fpl->append(w.ground(first.x, first.y)));
		EXPECT_TRUE(fpl->append(w.ground(second.x, second.y)));
		fpl->eingabe_abschliessen();
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::ROUTING_1);
		w->add_sync_steppable(cnv);
	}

	void run(int frames) const
	{
		for (int i = 0; i < frames; i++) {
			w->sync_step(100, true, false);
			if (i % 4 == 3) {
				w->step();
			}
		}
	}

	std::string save(std::string const& name) const
	{
		std::string const path = loadsave_test::temp_path(name);
		EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		return loadsave_test::read_file(path);
	}

	// Who holds each runway square and each stand. A stand with a plane on
	// it is left out: the plane cannot take it again when it is loaded
	// there, and no other plane may have it while it stands there.
	std::vector<uint16> holds() const
	{
		std::vector<uint16> ids;
		for (koord k : squares) {
			grund_t* const gr = w.ground(k.x, k.y);
			ids.push_back(static_cast<schiene_t const*>(gr->get_weg(air_wt))->get_reserved_convoi().get_id());
			if (halthandle_t const h = gr->get_halt(); h.is_bound() && !gr->suche_obj(ding_t::aircraft)) {
				for (haltestelle_t::tile_t const& t : h->get_tiles()) {
					if (t.grund == gr) {
						ids.push_back(t.reservation.get_id());
					}
				}
			}
		}
		return ids;
	}
};

} // namespace


// Saved every few frames of their flights (taxiing, rolling, flying,
// circling, landing), the world with three planes loads back to the bytes
// saved, with the runways and stands held by the planes that held them.
TEST(aircraft, planes_saved_at_any_moment_of_their_flights_load_back_alike)
{
	air_world_t a;
	int const span = 16;
	int const saves = 150;
	std::vector<std::string> saved;
	std::vector<std::vector<uint16>> held;
	std::set<int> phases;
	for (int s = 0; s <= saves; s++) {
		saved.push_back(a.save("air_" + std::to_string(s) + ".sve"));
		held.push_back(a.holds());
		for (convoihandle_t const& cnv : a.w->convoys()) {
			phases.insert(static_cast<aircraft_t const*>(cnv->front())->get_state());
		}
		a.run(span);
	}
	EXPECT_EQ(phases, (std::set<int>{ aircraft_t::taxi, aircraft_t::takeoff_roll, aircraft_t::in_flight,
	                                   aircraft_t::landing_approach, aircraft_t::holding }));
	for (int s = 0; s < saves; s++) {
		SCOPED_TRACE("save " + std::to_string(s));
		ASSERT_TRUE(a.w->laden(loadsave_test::temp_path("air_" + std::to_string(s) + ".sve").c_str()));
		std::string const again = a.save("again.sve");
		EXPECT_TRUE(again == saved[s]);
		EXPECT_EQ(a.holds(), held[s]);
	}
}


// A damaged savegame whose flight plan puts the touchdown of a landing
// plane past its route, or the stand search before the touchdown, loads to
// a plane that comes down and goes on, and the world steps on: a plan that
// does not fit the route is dropped.
TEST(aircraft, a_loaded_flight_plan_that_does_not_fit_its_route_is_dropped)
{
	struct
	{
		char const* damage;
		size_t field;  // of the stand search, touchdown and take-off indices
		uint32 value;
	} const cases[] = {
		{ "touchdown past the route", 1, 60000u },
		{ "stand search before the touchdown", 0, 20u },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.damage);
		air_world_t a;
		aircraft_t const* plane = nullptr;
		for (int frame = 0; frame < 1000 && !plane; frame++) {
			a.run(4);
			for (convoihandle_t const& cnv : a.w->convoys()) {
				aircraft_t const* const p = static_cast<aircraft_t const*>(cnv->front());
				if (p->get_state() == aircraft_t::landing_approach && (sint32)p->get_route_index() < p->get_touchdown_index()) {
					plane = p;
				}
			}
		}
		ASSERT_TRUE(plane);
		uint32 const indices[3] = { (uint32)plane->get_parking_search_index(), (uint32)plane->get_touchdown_index(),
		                            (uint32)plane->get_takeoff_index() };
		std::set<uint16> ids;  // two planes may fly the same plan
		for (convoihandle_t const& cnv : a.w->convoys()) {
			aircraft_t const* const p = static_cast<aircraft_t const*>(cnv->front());
			if (p->get_parking_search_index() == plane->get_parking_search_index() &&
			    p->get_touchdown_index() == plane->get_touchdown_index() &&
			    p->get_takeoff_index() == plane->get_takeoff_index()) {
				ids.insert(cnv.get_id());
			}
		}
		// The record ends with the stand search, touchdown and take-off indices.
		std::string bytes = a.save("damaged.sve");
		std::string pattern;
		for (uint32 v : indices) {
			for (int s = 24; s >= 0; s -= 8) {
				pattern.push_back((char)(v >> s));
			}
		}
		size_t at = bytes.find(pattern);
		ASSERT_NE(at, std::string::npos);
		for (; at != std::string::npos; at = bytes.find(pattern, at + 1)) {
			for (int s = 24, k = 0; s >= 0; s -= 8, k++) {
				bytes[at + 4 * c.field + (size_t)k] = (char)(c.value >> s);
			}
		}
		std::string const path = loadsave_test::temp_path("damaged.sve");
		loadsave_test::write_file(path, bytes);
		ASSERT_TRUE(a.w->laden(path.c_str()));
		std::vector<std::pair<convoihandle_t, koord3d>> damaged;
		for (convoihandle_t const& cnv : a.w->convoys()) {
			if (ids.count(cnv.get_id())) {
				damaged.emplace_back(cnv, cnv->front()->get_pos());
				EXPECT_EQ(static_cast<aircraft_t const*>(cnv->front())->get_touchdown_index(), aircraft_t::unset_index);
			}
		}
		ASSERT_FALSE(damaged.empty());
		a.run(400);
		for (auto const& [cnv, was] : damaged) {
			ASSERT_TRUE(cnv.is_bound());
			EXPECT_NE(cnv->front()->get_pos(), was) << cnv.get_id();
			EXPECT_TRUE(static_cast<aircraft_t const*>(cnv->front())->plan_fits(cnv->get_route())) << cnv.get_id();
		}
	}
}


// A plane that has landed and taxis over the runway towards its stand no
// longer holds it: a plane coming in circles until no plane stands on the
// runway, and lands then.
TEST(aircraft, a_plane_on_the_runway_keeps_others_from_landing_there)
{
	convoy_vehicle_world_t w(32);
	runway(w, 2, 5, 5);
	runway(w, 10, 13, 20);
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
	ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, cnv.access_route()));
	convoi_t taxiing("Taxiing");
	aircraft_t* const other = w.vehicle<aircraft_t>("Plane", taxiing, koord(11, 20));
	ASSERT_TRUE(other->is_on_ground());
	schiene_t const* const lane = static_cast<schiene_t*>(w.ground(12, 20)->get_weg(air_wt));
	sint32 const touchdown = plane->get_touchdown_index();
	int resume = -1;
	plane->set_state(aircraft_t::in_flight);
	plane->set_route_index((uint16)(touchdown - 19));  // at the approach point
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_state(), aircraft_t::holding);
	plane->set_route_index((uint16)(touchdown - 3));  // round the circle
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_route_index(), touchdown - 19);
	EXPECT_FALSE(lane->is_reserved());
	// The runway clear, it comes down.
	delete other;
	plane->set_route_index((uint16)(touchdown - 3));
	EXPECT_TRUE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_state(), aircraft_t::landing_approach);
	EXPECT_EQ(lane->get_reserved_convoi(), cnv.self);
	plane->set_convoi(nullptr);
	delete plane;
}


// A plane in the air whose route is planned anew (its schedule changed, or
// its way ahead was cut) over an air way of an airport, just after lift-off
// over its runway or circling over the taxiway of its goal, plans on from
// the air: it neither drops onto the runway to take off once more nor
// taxis from where it flies.
TEST(aircraft, a_plane_in_the_air_plans_on_from_the_air_over_an_airport)
{
	struct
	{
		char const* where;
		aircraft_t::flight_state state;
		koord at;
	} const cases[] = {
		{ "just lifted off over its runway", aircraft_t::in_flight, koord(4, 5) },
		{ "over the runway's take-off end", aircraft_t::in_flight, koord(2, 5) },
		{ "circling over the taxiway to its goal", aircraft_t::holding, koord(12, 21) },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.where);
		convoy_vehicle_world_t w(32);
		runway(w, 2, 5, 5);
		runway(w, 10, 13, 20);
		w.ground(12, 20)->weg_erweitern(air_wt, ribi_t::south);
		w.lay({ koord(12, 20), koord(12, 21), koord(12, 22) }, w.way("Taxiway"));
		convoi_t cnv("Plane");
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, c.at);
		plane->set_state(c.state);
		route_t* const r = cnv.access_route();
		ASSERT_TRUE(plane->calc_route(w.ground(c.at.x, c.at.y)->get_pos(), w.ground(12, 22)->get_pos(), 600, r));
		EXPECT_EQ(plane->get_state(), aircraft_t::in_flight);
		EXPECT_FALSE(plane->is_on_ground());
		EXPECT_EQ(plane->get_takeoff_index(), 0);
		EXPECT_EQ(r->front().get_2d(), c.at);
		sint32 const touchdown = plane->get_touchdown_index();
		ASSERT_NE(touchdown, aircraft_t::unset_index);
		EXPECT_EQ(r->position_bei((uint16)plane->get_parking_search_index()).get_2d(), koord(13, 20));
		EXPECT_EQ(r->back().get_2d(), koord(12, 22));
		delete plane;
	}
}


// A damaged savegame whose plane rolls for take-off or lands on a route
// without a take-off or touchdown (a trip taxied all the way) loads to a
// plane that taxis on: the flight state that needs those points is dropped,
// instead of a landing that reads past the route or a take-off run that
// counts its squares from nowhere.
TEST(aircraft, a_loaded_flight_state_without_its_points_on_the_route_is_dropped)
{
	for (aircraft_t::flight_state const s : { aircraft_t::takeoff_roll, aircraft_t::landing_approach }) {
		SCOPED_TRACE(s);
		convoy_vehicle_world_t w;
		std::vector<koord> const path = { koord(2, 2), koord(3, 2), koord(4, 2), koord(5, 2), koord(6, 2) };
		w.lay(path, w.way("Taxiway"));
		convoi_t cnv("Plane");
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, path[0]);
		ASSERT_TRUE(plane->calc_route(w.ground(2, 2)->get_pos(), w.ground(6, 2)->get_pos(), 600, cnv.access_route()));
		ASSERT_EQ(plane->get_takeoff_index(), aircraft_t::unset_index);
		plane->place_on_route(0, true);
		plane->set_state(s);
		std::string const path_name = loadsave_test::temp_path("state.sve");
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(path_name.c_str(), loadsave_t::binary, "pak", "0.112.4"));
			plane->rdwr_from_convoi(&out);
			ASSERT_EQ(out.close(), nullptr);
		}
		cnv.remove_vehikel_at(0);
		delete plane;
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path_name.c_str()));
		aircraft_t* const loaded = new aircraft_t(w.world.get(), &in, true, true);
		in.close();
		loaded->betrete_feld();
		convoy_vehicle_world_t::join(cnv, loaded);
		EXPECT_EQ(loaded->get_state(), aircraft_t::taxi);
		cnv.set_state(convoi_t::DRIVING);
		for (int i = 0; i < 3; i++) {
			loaded->hop();
		}
		EXPECT_EQ(loaded->get_pos().get_2d(), koord(5, 2));
		EXPECT_TRUE(loaded->is_on_ground());
		delete loaded;
	}
}


// A plane that has landed gives the runway up once it has found its stand
// but may still taxi over it: a plane at the take-off end waits, holding
// the runway, until no other plane stands on it, and rolls then.
TEST(aircraft, a_plane_on_the_runway_keeps_others_from_taking_off_there)
{
	convoy_vehicle_world_t w(32);
	runway(w, 2, 5, 5);
	runway(w, 10, 13, 20);
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 5));
	ASSERT_TRUE(plane->calc_route(w.ground(2, 5)->get_pos(), w.ground(13, 20)->get_pos(), 600, cnv.access_route()));
	plane->place_on_route(0, false);
	convoi_t taxiing("Taxiing");
	aircraft_t* const other = w.vehicle<aircraft_t>("Plane", taxiing, koord(4, 5));
	ASSERT_TRUE(other->is_on_ground());
	schiene_t const* const lane = static_cast<schiene_t*>(w.ground(3, 5)->get_weg(air_wt));
	int resume = -1;
	EXPECT_FALSE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(resume, 0);
	EXPECT_EQ(plane->get_state(), aircraft_t::taxi);
	EXPECT_EQ(lane->get_reserved_convoi(), cnv.self);
	// The runway clear, it rolls.
	delete other;
	EXPECT_FALSE(plane->ist_weg_frei(resume, false));
	EXPECT_EQ(plane->get_state(), aircraft_t::takeoff_roll);
	EXPECT_EQ(resume, 0);
	plane->set_convoi(nullptr);
	EXPECT_FALSE(lane->is_reserved());
	delete plane;
}


// Two stands in a row off the runway at (12, 20): a plane that has landed
// and taxis to the far one passes a plane on the near one, which waits for
// it to clear the way off the runway, instead of both waiting for each
// other for ever; a plane on the stand it taxis to still holds it up.
TEST(aircraft, a_taxiing_plane_passes_a_plane_on_a_stand_on_its_way_to_another)
{
	struct
	{
		char const* where;
		koord parked;
		uint16 from;  // route index of the square it taxis from
		bool passes;
	} const cases[] = {
		{ "the near stand taken, taxiing to the far one", koord(12, 21), 1, true },
		{ "the far stand taken, taxiing to it", koord(12, 22), 2, false },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.where);
		convoy_vehicle_world_t w(32);
		for (sint16 x = 10; x <= 13; x++) {
			ribi_t::ribi dirs = (x > 10 ? ribi_t::west : 0) | (x < 13 ? ribi_t::east : 0) | (x == 12 ? ribi_t::south : 0);
			w.build(x, 20, w.way("Runway"), dirs);
		}
		w.lay({ koord(12, 20), koord(12, 21), koord(12, 22) }, w.way("Taxiway"));
		halthandle_t const airport = haltestelle_t::create_halt(w.world.get(), koord(12, 22), w.player());
		airport->add_grund(w.ground(12, 21));
		airport->add_grund(w.ground(12, 22));
		convoi_t parked("Parked");
		aircraft_t* const other = w.vehicle<aircraft_t>("Plane", parked, c.parked);
		convoi_t cnv("Plane");
		aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(13, 20));
		w.set_route(cnv, { koord(13, 20), koord(12, 20), koord(12, 21), koord(12, 22) });
		plane->place_on_route(c.from, true);
		int resume = -1;
		EXPECT_EQ(plane->ist_weg_frei(resume, false), c.passes);
		EXPECT_EQ(resume, c.passes ? -1 : 0);
		delete plane;
		delete other;
		haltestelle_t::destroy_all(w.world.get());
	}
}


// The three planes of the two airports fly their schedules on and on, the
// map turned now and then: none
// of them is held up for ever at an airport, where a plane on its way to
// the far stand of a row and one leaving the near stand once waited for
// each other, and a third circled above them for good.
TEST(aircraft, planes_keep_flying_their_schedules)
{
	air_world_t a;
	std::map<uint16, uint8> entry;
	std::map<uint16, int> arrivals;
	for (int round = 0; round < 1000; round++) {
		a.run(40);
		if (round % 97 == 96) {
			a.w->rotate90();  // with planes on the ground and in the air
		}
		for (convoihandle_t const& cnv : a.w->convoys()) {
			uint8 const now = cnv->get_schedule()->get_aktuell();
			if (entry.count(cnv.get_id()) && entry[cnv.get_id()] != now) {
				arrivals[cnv.get_id()]++;
			}
			entry[cnv.get_id()] = now;
		}
	}
	ASSERT_EQ(entry.size(), 3u);
	for (auto const& [id, seen] : entry) {
		EXPECT_GE(arrivals[id], 8) << id;
	}
}


// The vehicle pass of a neighbouring square draws a taxiing plane clipped
// along its way, as it does any vehicle; a plane in the air, whose shadow
// belongs to its own square, only that square's pass draws.
TEST(aircraft, in_the_air_only_its_own_square_draws_it)
{
	convoy_vehicle_world_t w;
	convoi_t cnv("Plane");
	aircraft_t* const plane = w.vehicle<aircraft_t>("Plane", cnv, koord(2, 2));
	dingliste_t const& list = w.ground(2, 2)->get_objlist();
	ASSERT_TRUE(list.contains(plane));
	plane->set_bild(7001);  // the test set's planes have no pictures
	display_recorder_t rec;
	struct { aircraft_t::flight_state state; bool ontile; bool drawn; } const cases[] = {
		{ aircraft_t::taxi, false, true },
		{ aircraft_t::taxi, true, true },
		{ aircraft_t::in_flight, false, false },
		{ aircraft_t::in_flight, true, true },
		{ aircraft_t::holding, false, false },
	};
	for (auto const& c : cases) {
		plane->set_state(c.state);
		rec.clear();
		list.display_dinge_vh(100, 100, 0, ribi_t::east, c.ontile);
		EXPECT_EQ(!rec.of(display_recorder_t::call_t::image).empty(), c.drawn) << c.state << " " << c.ontile;
	}
	plane->set_state(aircraft_t::taxi);
	delete plane;
}
