// The passenger computer player's ferries and air connections between towns.
#include <gtest/gtest.h>

#include "bauer/fabrikbauer.h"
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolmesg.h"
#include "kollinemgmt.h"
#include "kolmenu.h"
#include "player/ai_passenger.h"
#include "vehicle/kolvehikel.h"
#include "../factory_world_fixture.h"
#include "ai_world_fixture.h"
#include "../tiny_world.h"

// The tests' view of a passenger player that the world made.
struct ai_passenger_water_air_test_t
{
	ai_passenger_t* ai;
	ai_passenger_t* operator->() const { return ai; }
	bool connect_by_ferry(stadt_t* s, koord target) const { return ai->connect_by_ferry(s, target); }
	bool connect_cities_by_air(stadt_t* a, stadt_t* b) const { return ai->connect_cities_by_air(a, b); }
	static koord search_airport_site(karte_t const* welt, stadt_t const* c)
	{
		return ai_passenger_t::search_airport_site(welt, c);
	}
	halthandle_t find_city_hub(stadt_t const* c) const { return ai->find_city_hub(c); }
	koord hub_place_in_city(stadt_t const* c) const { return ai->hub_place_in_city(c); }
	halthandle_t city_bus_hub(stadt_t* c) const { return ai->city_bus_hub(c); }
	// The plan at the state with these towns, due now.
	void plan(ai_passenger_t::zustand state, stadt_t* start, stadt_t* end) const
	{
		ai->state = state;
		ai->start_city = start;
		ai->end_city = end;
		ai->next_work_step = 0;
	}
	ai_passenger_t::zustand state() const { return ai->state; }
};

namespace {

// The demo data on land one step above the water, with towns of no
// citizens (a town hall and the road in front) and the passenger player.
struct towns_t : ai_tool_tables_t, factory_world_t, ai_world_steps_t<towns_t>
{
	ai_passenger_water_air_test_t ai;
	towns_t(sint16 w, sint16 h) : factory_world_t(w, h, -1)
	{
		EXPECT_EQ(welt()->create_player(3, 3), nullptr);
		ai.ai = dynamic_cast<ai_passenger_t*>(welt()->get_spieler(3));
		ai->set_active(true);
	}
	~towns_t() { destroy_convoys(); }
	stadt_t* found(koord at)
	{
		stadt_t* const s = new stadt_t(welt()->get_spieler(1), at, 0);
		welt()->insert_city(s);
		return s;
	}
	vector_tpl<linehandle_t> lines(kolline_t::linetype type) const
	{
		vector_tpl<linehandle_t> out;
		for (linehandle_t const& l : ai->get_line_management().get_line_list()) {
			if (l->get_linetype() == type) {
				out.append(l);
			}
		}
		return out;
	}
	// The own stops with this station bit.
	uint32 stops_with(uint32 bit) const
	{
		uint32 n = 0;
		for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
			n += h->get_besitzer() == ai.ai && (h->get_station_type() & bit) ? 1 : 0;
		}
		return n;
	}
	vehikel_besch_t const* vehicle_of(linehandle_t line) const
	{
		return line->count_convoys() ? line->get_convoy(0)->front()->get_besch() : nullptr;
	}
};

// Two towns on each side of a sea from column 26 to 37.
struct sea_t : towns_t
{
	stadt_t* west = found(koord(14, 20));
	stadt_t* north_east = found(koord(50, 8));
	stadt_t* south_east = found(koord(50, 30));
	sea_t() : towns_t(64, 40) { world->flood(koord(26, 0), koord(37, 39)); }
};

void expect_line_between(linehandle_t line, karte_t const* welt, bool water)
{
	schedule_t const* const fpl = line->get_schedule();
	ASSERT_EQ(fpl->get_count(), 2u);
	EXPECT_EQ((*fpl)[0].minimum_load, 0);
	EXPECT_EQ((*fpl)[1].minimum_load, 90) << "it waits at the far end";
	EXPECT_EQ(fpl->get_aktuell(), 1u) << "and heads there first";
	for (uint8 i = 0; i < 2; i++) {
		EXPECT_EQ(welt->lookup((*fpl)[i].pos)->ist_wasser(), water);
	}
	EXPECT_EQ(line->count_convoys(), 1u);
}

} // namespace

TEST(ai_passenger_ferry, towns_across_water_get_docks_a_ship_line_and_feeder_buses)
{
	sea_t w;
	ASSERT_TRUE(w.ai.connect_by_ferry(w.west, w.north_east->get_pos()));
	vector_tpl<linehandle_t> const ships = w.lines(kolline_t::shipline);
	ASSERT_EQ(ships.get_count(), 1u);
	expect_line_between(ships[0], w.welt(), true);
	EXPECT_STREQ(w.vehicle_of(ships[0])->get_name(), "Ferry");
	EXPECT_EQ(w.stops_with(haltestelle_t::dock), 2u);
	// Each dock's bus stop lies outside its town: a bus links it to the town's hub.
	EXPECT_EQ(w.lines(kolline_t::truckline).get_count(), 2u);
	for (stadt_t const* town : { w.west, w.north_east }) {
		halthandle_t const hub = w.ai.find_city_hub(town);
		ASSERT_TRUE(hub.is_bound());
		EXPECT_FALSE(hub->get_station_type() & haltestelle_t::dock);
	}
}

// The west town's hub reaches its dock by the feeder bus: a second ferry
// from there sails from that dock rather than giving up or building another.
TEST(ai_passenger_ferry, a_hub_connected_to_a_dock_sails_from_that_dock)
{
	sea_t w;
	ASSERT_TRUE(w.ai.connect_by_ferry(w.west, w.north_east->get_pos()));
	halthandle_t const hub = w.ai.find_city_hub(w.west);
	ASSERT_TRUE(hub.is_bound());
	hub->collect_connections();
	ASSERT_TRUE(w.ai.connect_by_ferry(w.west, w.south_east->get_pos()));
	EXPECT_EQ(w.stops_with(haltestelle_t::dock), 3u) << "only the new town's dock";
	vector_tpl<linehandle_t> const ships = w.lines(kolline_t::shipline);
	ASSERT_EQ(ships.get_count(), 2u);
	expect_line_between(ships[1], w.welt(), true);
	koord3d const a = (*ships[0]->get_schedule())[0].pos;
	koord3d const b = (*ships[1]->get_schedule())[0].pos;
	EXPECT_LE(koord_distance(a.get_2d(), b.get_2d()), 2u * w.welt()->get_settings().get_station_coverage())
		<< "both lines call at the west dock's water";
}

TEST(ai_passenger_ferry, no_ferry_without_a_sea_route_or_a_town_hall_or_water_stop)
{
	sea_t w;
	// A dam across the sea: no ship can pass; nothing is built.
	for (sint16 x = 26; x <= 37; x++) {
		w.welt()->level_square(w.ai.ai, koord(x, 14), -1, false, false);
	}
	EXPECT_FALSE(w.ai.connect_by_ferry(w.west, w.north_east->get_pos()));
	EXPECT_EQ(w.ai->get_line_management().get_line_count(), 0u);
	EXPECT_EQ(w.stops_with(haltestelle_t::dock), 0u);
	// Open land is no target.
	EXPECT_FALSE(w.ai.connect_by_ferry(w.west, koord(45, 20)));
}

// A factory in the sea with a dock of its own: only the town's side is built.
TEST(ai_passenger_ferry, a_factory_at_its_own_dock_gets_a_ship_from_the_town_and_nothing_more)
{
	sea_t w;
	fabrik_t* const rig = fabrikbauer_t::build_factory(w.welt(), nullptr, fabrikbauer_t::get_fabesch("Oil Rig"), -1, 0,
	                                                   koord3d(31, 20, w.welt()->get_grundwasser()), w.welt()->get_spieler(1));
	ASSERT_NE(rig, nullptr);
	ASSERT_TRUE(w.ai.connect_by_ferry(w.west, rig->get_pos().get_2d()));
	EXPECT_EQ(w.stops_with(haltestelle_t::dock), 1u) << "the town's new dock";
	vector_tpl<linehandle_t> const ships = w.lines(kolline_t::shipline);
	ASSERT_EQ(ships.get_count(), 1u);
	expect_line_between(ships[0], w.welt(), true);
	EXPECT_LE(koord_distance((*ships[0]->get_schedule())[1].pos.get_2d(), rig->get_pos().get_2d()),
	          (uint32)w.welt()->get_settings().get_station_coverage() + 2) << "the ship calls at the rig";
	EXPECT_EQ(w.lines(kolline_t::truckline).get_count(), 1u) << "a feeder bus at the town only";
}

TEST(ai_passenger_air, distant_towns_get_airports_and_an_air_line)
{
	towns_t w(96, 40);
	stadt_t* const a = w.found(koord(16, 20));
	stadt_t* const b = w.found(koord(76, 20));
	ASSERT_TRUE(w.ai.connect_cities_by_air(a, b));
	vector_tpl<linehandle_t> const air = w.lines(kolline_t::airline);
	ASSERT_EQ(air.get_count(), 1u);
	expect_line_between(air[0], w.welt(), false);
	EXPECT_STREQ(w.vehicle_of(air[0])->get_name(), "Airliner");
	EXPECT_EQ(w.stops_with(haltestelle_t::airstop | haltestelle_t::busstop), 2u);
	for (uint8 i = 0; i < 2; i++) {
		grund_t const* const gr = w.welt()->lookup((*air[0]->get_schedule())[i].pos);
		EXPECT_TRUE(gr->get_weg(air_wt)) << "the aircraft calls at a terminal";
	}
	uint32 runways = 0;
	for (sint16 y = 0; y < 40; y++) {
		for (sint16 x = 0; x < 96; x++) {
			weg_t const* const way = w.world->ground(x, y)->get_weg(air_wt);
			runways += way && way->get_besch()->get_styp() == 1 ? 1 : 0;
		}
	}
	EXPECT_EQ(runways, 6u) << "a runway of three squares at each airport";

	// A second air line between the same towns uses the airports there.
	ASSERT_TRUE(w.ai.connect_cities_by_air(a, b));
	EXPECT_EQ(w.stops_with(haltestelle_t::airstop), 2u);
	EXPECT_EQ(w.lines(kolline_t::airline).get_count(), 2u);
}
// Towns whose bus hubs are stops of their own: buses feed the airports, and
// a later air line finds each airport among its hub's connections.
TEST(ai_passenger_air, a_hub_connected_to_an_airport_flies_from_it)
{
	towns_t w(96, 40);
	stadt_t* const a = w.found(koord(16, 20));
	stadt_t* const b = w.found(koord(76, 20));
	w.world->lay_road({ koord(15, 21), koord(16, 21), koord(17, 21) });
	w.world->lay_road({ koord(75, 21), koord(76, 21), koord(77, 21) });
	halthandle_t const hubs[2] = { w.ai.city_bus_hub(a), w.ai.city_bus_hub(b) };
	ASSERT_TRUE(hubs[0].is_bound() && hubs[1].is_bound());
	ASSERT_TRUE(w.ai.connect_cities_by_air(a, b));
	EXPECT_EQ(w.lines(kolline_t::truckline).get_count(), 2u) << "a feeder bus in each town";
	for (halthandle_t const& hub : hubs) {
		EXPECT_FALSE(hub->get_station_type() & haltestelle_t::airstop);
		hub->collect_connections();
	}
	ASSERT_TRUE(w.ai.connect_cities_by_air(a, b));
	EXPECT_EQ(w.stops_with(haltestelle_t::airstop), 2u) << "no new airport";
	EXPECT_EQ(w.lines(kolline_t::airline).get_count(), 2u);
	EXPECT_EQ(w.lines(kolline_t::truckline).get_count(), 4u);
}

TEST(ai_passenger_air, an_unserved_first_airport_goes_again_when_the_second_cannot_be_built)
{
	towns_t w(96, 40);
	stadt_t* const a = w.found(koord(16, 20));
	stadt_t* const b = w.found(koord(76, 20));
	// Loose road pieces on every free square of the second town leave it no hub square.
	for (sint16 y = b->get_linksoben().y; y <= b->get_rechtsunten().y; y++) {
		for (sint16 x = b->get_linksoben().x; x <= b->get_rechtsunten().x; x++) {
			if (w.world->ground(x, y)->ist_natur()) {
				w.world->lay_road({ koord(x, y) });
			}
		}
	}
	ASSERT_EQ(w.ai.hub_place_in_city(b), koord::invalid);
	EXPECT_FALSE(w.ai.connect_cities_by_air(a, b));
	EXPECT_EQ(w.stops_with(haltestelle_t::airstop), 0u) << "the first airport is gone";
	uint32 air_ways = 0;
	for (sint16 y = 0; y < 40; y++) {
		for (sint16 x = 0; x < 96; x++) {
			air_ways += w.world->ground(x, y)->get_weg(air_wt) ? 1 : 0;
		}
	}
	EXPECT_EQ(air_ways, 0u) << "and its taxiways and runway";
	EXPECT_EQ(w.ai->get_line_management().get_line_count(), 0u);
}

// The plan's ferry and air attempts, one state per step.
TEST(ai_passenger_plan, a_ferry_across_the_water_and_an_air_line_only_with_last_month_s_cash)
{
	{
		sea_t w;
		w.ai.plan(ai_passenger_t::NR_TRY_SHIP, w.west, w.north_east);
		w.ai->step();
		EXPECT_EQ(w.ai.state(), ai_passenger_t::NR_BUILT);
		EXPECT_EQ(w.lines(kolline_t::shipline).get_count(), 1u);
		message_t::node const* const ferry = w.news_starting("Ferry service by\n");
		ASSERT_NE(ferry, nullptr);
		std::string const news = ferry->msg;
		EXPECT_NE(news.find(w.ai->get_name()), std::string::npos) << news;
		EXPECT_NE(news.find(w.north_east->get_name()), std::string::npos) << news;
	}
	towns_t w(96, 40);
	stadt_t* const a = w.found(koord(16, 20));
	stadt_t* const b = w.found(koord(76, 20));
	sint64* const last_month = w.ai->get_finance_history_month()[1];
	last_month[spieler_t::COST_CASH] = w.ai->get_starting_money() - 1;
	w.ai.plan(ai_passenger_t::NR_TRY_AIR, a, b);
	w.ai->step();
	EXPECT_EQ(w.ai.state(), ai_passenger_t::NR_GIVE_UP) << "last month's cash was below the starting money";
	EXPECT_EQ(w.ai->get_line_management().get_line_count(), 0u);

	last_month[spieler_t::COST_CASH] = w.ai->get_starting_money();
	w.ai.plan(ai_passenger_t::NR_TRY_AIR, a, b);
	w.ai->step();
	EXPECT_EQ(w.ai.state(), ai_passenger_t::NR_BUILT);
	EXPECT_EQ(w.lines(kolline_t::airline).get_count(), 1u);
	EXPECT_NE(w.news_starting("Airline service by\n"), nullptr);
}

// A town by the east edge: the nearest free site the search gives is one
// the layout takes, not one nine squares from the edge that it refuses.
TEST(ai_passenger_air, a_town_by_the_east_edge_gets_an_airport)
{
	towns_t w(96, 40);
	stadt_t* const a = w.found(koord(16, 20));
	stadt_t* const b = w.found(koord(92, 20));
	koord const site = ai_passenger_water_air_test_t::search_airport_site(w.welt(), b);
	ASSERT_NE(site, koord::invalid);
	EXPECT_EQ(site.x, 96 - 10) << "the easternmost column the layout takes";
	EXPECT_TRUE(w.ai.connect_cities_by_air(a, b));
	EXPECT_EQ(w.stops_with(haltestelle_t::airstop), 2u);
}
