// The passenger computer player's hub squares, bus lines and line check on
// small flat maps.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "../besch/pak_descriptor_fixture.h"
#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "dataobj/schifffahrplan.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kolmenu.h"
#include "pakwriter/pak_vehicles.h"
#include "vehicle/kolvehikel.h"
#include "ai_passenger_probe.h"
#include "ai_world_fixture.h"
#include "../factory_world_fixture.h"
#include "../preview_tool.h"

namespace {

// The tool tables before the object data, room for convoys and lines, and
// a passenger player in slot 3.
struct lines_world_t : ai_tool_tables_t, factory_world_t, ai_world_steps_t<lines_world_t>
{
	ai_passenger_t* ai;
	ai_passenger_test_t probe;

	explicit lines_world_t(sint16 w = 32, sint16 h = 24) : factory_world_t(w, h), ai(make_player()), probe(ai) {}
	~lines_world_t()
	{
		destroy_convoys();
	}
	ai_passenger_t* make_player()
	{
		EXPECT_EQ(welt()->create_player(3, 3), nullptr);
		ai_passenger_t* const a = static_cast<ai_passenger_t*>(welt()->get_spieler(3));
		a->set_active(true);
		return a;
	}
	halthandle_t stop(koord k, spieler_t* sp, char const* kind = "BusStop")
	{
		return ai_passenger_stop_at(*world, k, sp, kind);
	}
	void house(koord k) const
	{
		haus_besch_t const* const besch = hausbauer_t::pick_residential(1, 0, 8);
		ASSERT_NE(besch, nullptr);
		ASSERT_NE(hausbauer_t::baue(welt(), world->player(1), world->ground(k.x, k.y)->get_pos(), 0, besch), nullptr);
	}
	uint32 convoys() const { return (uint32)welt()->convoys().get_count(); }
};

std::vector<koord> row_of(sint16 x0, sint16 x1, sint16 y)
{
	std::vector<koord> path;
	for (sint16 x = x0; x <= x1; x++) {
		path.push_back(koord(x, y));
	}
	return path;
}

} // namespace

TEST(ai_passenger_hubs, the_hub_square_is_a_usable_stop_then_a_straight_road_then_free_land)
{
	struct row {
		char const* what;
		std::function<void(lines_world_t&)> setup;
		koord lo, hi, ref;
		koord expected;
	};
	row const rows[] = {
		{ "a usable stop on a road ends the search, nearer roads later in the scan or not",
		  [](lines_world_t& w) {
			  w.stop(koord(2, 2), w.ai);
			  w.world->lay_road({ koord(5, 4), koord(5, 5), koord(5, 6) });
		  },
		  koord(0, 0), koord(8, 8), koord(5, 5), koord(2, 2) },
		{ "a dead-end road at 5 beats free land at 4",
		  [](lines_world_t& w) { w.world->lay_road({ koord(5, 0), koord(5, 1) }); }, koord(4, 0), koord(5, 0),
		  koord(0, 0), koord(5, 0) },
		{ "free land at 2 beats a road at 5",
		  [](lines_world_t& w) { w.world->lay_road({ koord(5, 0), koord(5, 1) }); }, koord(2, 0), koord(5, 0),
		  koord(0, 0), koord(2, 0) },
		{ "free land under a human player's preview, which one copy of a network game alone shows, stays free",
		  [](lines_world_t& w) {
			  w.world->lay_road({ koord(5, 0), koord(5, 1) });
			  static preview_tool_t tool;  // cleared with the world's map
			  tool.owner = w.world->player(0);
			  tool.show(w.world->get(), koord(2, 0), koord(2, 1));
		  },
		  koord(2, 0), koord(5, 0), koord(0, 0), koord(2, 0) },
		{ "a curve is no hub", [](lines_world_t& w) { w.world->lay_road({ koord(4, 1), koord(5, 1), koord(5, 0) }); },
		  koord(5, 1), koord(5, 1), koord(5, 1), koord::invalid },
		{ "another player's stop, on a road too, is never chosen",
		  [](lines_world_t& w) { w.stop(koord(3, 3), w.world->player(0)); }, koord(3, 3), koord(3, 3), koord(3, 3),
		  koord::invalid },
		{ "squares off the map are skipped", [](lines_world_t&) {}, koord(-4, -4), koord(-1, -1), koord(0, 0),
		  koord::invalid },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(r.what);
		lines_world_t w;
		r.setup(w);
		EXPECT_EQ(w.probe.find_area_for_hub(r.lo, r.hi, r.ref), r.expected);
		char logged[64];
		snprintf(logged, sizeof(logged), "suggest hub at (%i,%i)", r.expected.x, r.expected.y);
		EXPECT_EQ(w.set.log.contains(logged), r.expected != koord(2, 2)) << "no log line when a stop ends the search";
	}
}

// The given stops in order; the first bus heads for the far stop, and with
// the wait flag waits there for a tenth of a load.
TEST(ai_passenger_bus, a_bus_line_over_given_stops)
{
	struct row {
		bool hub_first;
		bool wait;
		uint8 first_goal;
		uint8 far_load;
	};
	for (row const r : { row{ true, true, 1, 10 }, row{ false, false, 0, 0 } }) {
		SCOPED_TRACE(testing::Message() << "hub first " << r.hub_first << ", wait " << r.wait);
		lines_world_t w;
		koord const hub(4, 5);
		koord const far(12, 5);
		w.world->lay_road(row_of(4, 12, 5));
		w.stop(hub, w.ai);
		w.stop(far, w.ai);
		koord const stops[2] = { r.hub_first ? hub : far, r.hub_first ? far : hub };
		w.probe.create_bus_transport_vehikel(hub, 1, stops, 2, r.wait);
		ASSERT_EQ(w.ai->get_line_management().get_line_count(), 1u);
		linehandle_t const line = w.ai->get_line_management().get_line_list()[0];
		schedule_t const* const fpl = line->get_schedule();
		ASSERT_EQ(fpl->get_count(), 2u);
		EXPECT_EQ((*fpl)[0].pos.get_2d(), stops[0]);
		EXPECT_EQ((*fpl)[0].minimum_load, 0);
		EXPECT_EQ((*fpl)[1].minimum_load, r.far_load);
		EXPECT_EQ(fpl->get_aktuell(), r.first_goal);
		ASSERT_EQ(line->count_convoys(), 1u);
		convoihandle_t const cnv = line->get_convoy(0);
		EXPECT_EQ(cnv->get_pos().get_2d(), hub);
		EXPECT_EQ(cnv->get_besitzer(), w.ai);
		EXPECT_STREQ(cnv->front()->get_besch()->get_name(), "Bus");
	}
}

// A town line sets stops only along straight streets with more than two
// houses near and few own stops; without a second stop it is deleted.
TEST(ai_passenger_bus, a_town_line_only_where_houses_wait_for_a_stop)
{
	for (int houses : { 2, 12 }) {
		SCOPED_TRACE(testing::Message() << houses << " houses");
		lines_world_t w;
		w.world->lay_road(row_of(2, 20, 8));
		w.stop(koord(2, 8), w.ai);
		for (int i = 0; i < houses; i++) {
			w.house(koord((sint16)(5 + i), (sint16)(i % 2 ? 7 : 9)));
		}
		w.probe.create_city_bus_line(koord(2, 8), 6);
		if (houses <= 2) {
			EXPECT_EQ(w.ai->get_line_management().get_line_count(), 0u);
			EXPECT_EQ(w.convoys(), 0u) << "no bus without a second stop";
			continue;
		}
		ASSERT_EQ(w.ai->get_line_management().get_line_count(), 1u);
		linehandle_t const line = w.ai->get_line_management().get_line_list()[0];
		schedule_t const* const fpl = line->get_schedule();
		ASSERT_GE(fpl->get_count(), 2u);
		EXPECT_EQ((*fpl)[0].pos.get_2d(), koord(2, 8));
		for (uint8 i = 1; i < fpl->get_count(); i++) {
			koord const k = (*fpl)[i].pos.get_2d();
			EXPECT_EQ(k.y, 8);
			EXPECT_GE(k.x, 5 - 2) << "within reach of the houses";
			EXPECT_TRUE(w.ai->halt_at(k).is_bound());
		}
		EXPECT_EQ(line->count_convoys(), 1u);
	}
}

// Crossings are never counted, so the walk follows a net of them to its end:
// tens of thousands of squares deep, which the walk's own stack takes.
TEST(ai_passenger_bus, a_street_net_of_crossings_is_walked_whole)
{
	constexpr sint16 side = 256;
	lines_world_t w(side, side);
	for (sint16 i = 0; i < side; i++) {
		w.world->lay_road(row_of(0, side - 1, i));
		std::vector<koord> column;
		for (sint16 y = 0; y < side; y++) {
			column.push_back(koord(i, y));
		}
		w.world->lay_road(column);
	}
	w.stop(koord(0, 0), w.ai);
	w.probe.create_city_bus_line(koord(0, 0), 6);
	EXPECT_EQ(w.ai->get_line_management().get_line_count(), 0u) << "no stop found: the line goes";
	EXPECT_TRUE(w.welt()->ist_markiert(w.world->ground(side - 1, side - 1)));
	EXPECT_TRUE(w.welt()->ist_markiert(w.world->ground(side / 2, side - 1)));
}

// The free share of the month decides: up to 9 % one more bus, above 40 %
// one less while two or more run.
TEST(ai_passenger_lines, the_line_check_fits_the_fleet_to_the_load)
{
	struct row {
		sint64 free, carried;
		int buses;
		uint32 after;
	};
	row const rows[] = {
		{ 9, 91, 1, 2 }, { 10, 90, 1, 1 }, { 40, 60, 2, 2 }, { 41, 59, 2, 1 }, { 41, 59, 1, 1 }, { 0, 0, 1, 1 },
		// Figures no month holds, from a damaged game: the line is passed over.
		{ INT64_MAX / 50, 0, 2, 2 }, { INT64_MAX, INT64_MAX, 2, 2 },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(testing::Message() << r.free << " free, " << r.carried << " carried, " << r.buses << " buses");
		lines_world_t w;
		w.world->lay_road(row_of(4, 12, 5));
		w.stop(koord(4, 5), w.ai);
		w.stop(koord(12, 5), w.ai);
		koord const stops[2] = { koord(4, 5), koord(12, 5) };
		w.probe.create_bus_transport_vehikel(koord(4, 5), r.buses, stops, 2, false);
		linehandle_t const line = w.ai->get_line_management().get_line_list()[0];
		line->book(r.free - line->get_finance_history(0, kolline_t::LINE_CAPACITY), kolline_t::LINE_CAPACITY);
		line->book(r.carried - line->get_finance_history(0, kolline_t::LINE_TRANSPORTED_GOODS),
		           kolline_t::LINE_TRANSPORTED_GOODS);
		w.probe.check_lines();
		uint32 running = 0;
		for (uint32 i = 0; i < line->count_convoys(); i++) {
			running += line->get_convoy(i)->get_state() != convoi_t::SELF_DESTRUCT;
		}
		EXPECT_EQ(running, r.after);
	}
}

// Buses start on their first stop's square; it takes no more than a bus
// still enters, neither for a new line nor for a full one, and each bus
// stands in its square's list.
TEST(ai_passenger_lines, no_more_buses_than_their_first_stop_holds)
{
	lines_world_t w;
	w.world->lay_road(row_of(4, 12, 5));
	w.stop(koord(4, 5), w.ai);
	w.stop(koord(12, 5), w.ai);
	koord const stops[2] = { koord(4, 5), koord(12, 5) };
	w.probe.create_bus_transport_vehikel(koord(4, 5), 300, stops, 2, false);
	linehandle_t const line = w.ai->get_line_management().get_line_list()[0];
	uint32 const bought = line->count_convoys();
	EXPECT_GT(bought, 200u);
	EXPECT_LT(bought, 300u);
	line->book(1 - line->get_finance_history(0, kolline_t::LINE_CAPACITY), kolline_t::LINE_CAPACITY);
	line->book(99 - line->get_finance_history(0, kolline_t::LINE_TRANSPORTED_GOODS), kolline_t::LINE_TRANSPORTED_GOODS);
	w.probe.check_lines();
	EXPECT_EQ(line->count_convoys(), bought) << "a full line, but its first stop is full too";
	for (uint32 i = 0; i < line->count_convoys(); i++) {
		vehikel_t const* const bus = line->get_convoy(i)->front();
		grund_t const* const gr = w.welt()->lookup(bus->get_pos());
		ASSERT_NE(gr, nullptr);
		EXPECT_TRUE(gr->obj_ist_da(bus)) << "bus " << i;
	}
}

// Road and air lines without vehicles are deleted, a ship line is left alone.
TEST(ai_passenger_lines, an_empty_road_line_goes_and_a_ship_line_stays)
{
	lines_world_t w;
	kollinemgmt_t& lines = w.ai->get_line_management();
	linehandle_t const ships = lines.create_line(kolline_t::shipline, w.ai);
	for (int i = 0; i < 2; i++) {
		lines.create_line(kolline_t::truckline, w.ai);
	}
	w.probe.check_lines();
	EXPECT_EQ(lines.get_line_count(), 2u) << "one line per check";
	w.probe.check_lines();
	w.probe.check_lines();
	ASSERT_EQ(lines.get_line_count(), 1u);
	EXPECT_EQ(lines.get_line_list()[0], ships);
}

// A losing line with two or more buses replaces its obsolete ones under the
// timeline: the new buses first, as many as carry as much, then the old go.
TEST(ai_passenger_lines, a_losing_line_renews_its_obsolete_buses)
{
	struct row {
		bool timeline;
		sint64 profit;
		int buses;
		bool renewed;
	};
	row const rows[] = {
		{ true, -1, 2, true }, { false, -1, 2, false }, { true, 0, 2, false }, { true, -1, 1, false },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(testing::Message() << "timeline " << r.timeline << ", profit " << r.profit << ", " << r.buses << " buses");
		tiny_world_t world(16, 4);
		descriptor_fixture_t data;
		convoihandle_t::init(64);
		linehandle_t::init(64);
		world.add_players();
		pak_vehicle_t old_bus;
		old_bus.freight = "Passagiere";
		old_bus.zuladung = 20;
		old_bus.leistung = 50;
		old_bus.geschw = 80;
		old_bus.intro_date = 1;
		old_bus.retire_date = (uint16)world->get_current_month();
		pak_vehicle_t new_bus = old_bus;
		new_bus.zuladung = 30;
		new_bus.retire_date = 65000;
		data.load({ vehicle_node("Old", old_bus), vehicle_node("New", new_bus) });
		data.finish();  // binds the buses to their goods
		world->get_settings().set_use_timeline(r.timeline ? 1 : 0);
		world.lay_road(row_of(2, 12, 1));
		ASSERT_EQ(world->create_player(3, 3), nullptr);
		ai_passenger_test_t probe(static_cast<ai_passenger_t*>(world->get_spieler(3)));
		probe.bus_besch = vehikelbauer_t::get_info("Old");
		ASSERT_NE(probe.bus_besch, nullptr);
		koord const stops[2] = { koord(2, 1), koord(12, 1) };
		probe.create_bus_transport_vehikel(koord(2, 1), r.buses, stops, 2, false);
		linehandle_t const line = probe->get_line_management().get_line_list()[0];
		line->book(r.profit - line->get_finance_history(0, kolline_t::LINE_PROFIT), kolline_t::LINE_PROFIT);
		probe.check_lines();
		uint32 old_running = 0, new_running = 0;
		for (uint32 i = 0; i < line->count_convoys(); i++) {
			convoihandle_t const cnv = line->get_convoy(i);
			bool const running = cnv->get_state() != convoi_t::SELF_DESTRUCT;
			bool const is_new = cnv->front()->get_besch() == vehikelbauer_t::get_info("New");
			new_running += running && is_new;
			old_running += running && !is_new;
		}
		EXPECT_EQ(new_running, r.renewed ? 2u : 0u) << "30 seats each for the old 2 x 20";
		EXPECT_EQ(old_running, r.renewed ? 0u : (uint32)r.buses);
		while (!world->convoys().empty()) {
			world->convoys().back()->destroy();
		}
	}
}

// With every line handle taken, the bus lines of a connection and of a town
// are not begun: a new line would end the program.
TEST(ai_passenger_bus, no_bus_line_once_every_line_handle_is_taken)
{
	lines_world_t w;
	koord const hub(4, 5);
	koord const far(12, 5);
	w.world->lay_road(row_of(4, 12, 5));
	w.stop(hub, w.ai);
	w.stop(far, w.ai);
	for (int i = 0; i < 12; i++) {
		w.house(koord((sint16)(5 + i % 6), (sint16)(i % 2 ? 4 : 6)));
	}
	std::vector<kolline_t*> filler;
	while (!linehandle_t::is_exhausted()) {
		filler.push_back(new kolline_t(w.welt(), w.ai, kolline_t::truckline));
	}
	koord const stops[2] = { hub, far };
	w.probe.create_bus_transport_vehikel(hub, 1, stops, 2, false);
	w.probe.create_city_bus_line(hub, 6);
	EXPECT_EQ(w.ai->get_line_management().get_line_count(), 0u);
	EXPECT_EQ(w.convoys(), 0u);
	for (kolline_t* const line : filler) {
		delete line;
	}
}
