// Ship and air lines played through the windows: harbours, airports and
// their depots built from the palettes, the vehicle bought and scheduled in
// its windows, and the game run on until it has carried passengers.
#include "play_world.h"

#include <string>

#include "dataobj/schedule.h"
#include "gui/depot_frame.h"
#include "gui/fahrplan_gui.h"
#include "koldepot.h"
#include "kolhalt.h"
#include "vehicle/aircraft.h"
#include "../join_check.h"

namespace {

class water_play : public play_test_t
{
protected:
	// The depot of the square's window through the query tool.
	depot_t* open_depot(koord at, depot_frame_t*& win)
	{
		click_tool(0, werkzeug_t::general_tool[0]);
		EXPECT_TRUE(click_square(at));
		depot_t* const dep = dynamic_cast<depot_t*>(world->ground(at.x, at.y)->get_depot());
		win = dep ? dep->get_window() : nullptr;
		if (win) {
			win_move_to(win, 0, 40);
		}
		return dep;
	}

	// A vehicle bought in the depot's window, scheduled between the stops by
	// clicking them on the map, and started.
	convoihandle_t buy_and_start(depot_t* dep, depot_frame_t* win, char const* vehicle, std::initializer_list<koord> stops)
	{
		click_listed(win, vehicle);
		if (dep->convoi_count() != 1) {
			ADD_FAILURE() << "no " << vehicle << " bought";
			return convoihandle_t();
		}
		convoihandle_t const cnv = dep->get_convoi(0);
		if (!schedule_by_clicks(win, stops)) {
			return cnv;
		}
		EXPECT_EQ(cnv->get_schedule() ? cnv->get_schedule()->get_count() : 0u, stops.size());
		click_component(win, win->get_start_button());
		EXPECT_FALSE(cnv->in_depot()) << vehicle << " is still in the depot";
		return cnv;
	}

	static constexpr uint32 ship_tools = 5, air_tools = 6;
};

} // namespace


TEST_F(water_play, a_ferry_line_between_two_harbours)
{
	world->flood(koord(2, 13), koord(29, 24));
	ASSERT_NE(found_town(koord(8, 8), 300), nullptr);
	ASSERT_NE(found_town(koord(23, 8), 300), nullptr);
	koord const harbour_a(8, 12), harbour_b(23, 12), depot_at(15, 18);
	ASSERT_TRUE(world->ground(15, 18)->ist_wasser());
	open_palette(ship_tools);
	build(ship_tools, "Harbour", { harbour_a, harbour_b });
	ASSERT_TRUE(world->ground(harbour_a.x, harbour_a.y)->get_halt().is_bound());
	ASSERT_TRUE(world->ground(harbour_b.x, harbour_b.y)->get_halt().is_bound());
	build(ship_tools, "Shipyard", { depot_at });
	depot_frame_t* win = nullptr;
	depot_t* const dep = open_depot(depot_at, win);
	ASSERT_NE(dep, nullptr);
	ASSERT_NE(win, nullptr);
	// Ships stop on the water before the harbour.
	convoihandle_t const ferry = buy_and_start(dep, win, "Ferry", { harbour_a + koord(0, 1), harbour_b + koord(0, 1) });
	ASSERT_TRUE(ferry.is_bound());
	run(25000);
	EXPECT_GT(ferry->get_total_distance_traveled(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME), 0) << "the ferry earned nothing";
}


// Two airports, each a runway with a taxiway to its stop, a hangar at one
// of them, and an airliner flying between them.
TEST_F(water_play, an_airliner_between_two_airports)
{
	ASSERT_NE(found_town(koord(8, 14), 300), nullptr);
	ASSERT_NE(found_town(koord(23, 14), 300), nullptr);
	koord const stop_a(8, 18), stop_b(23, 18), hangar(8, 17);
	open_palette(air_tools);
	// Runways keep five squares from the map's edge.
	build(air_tools, "Runway", { koord(5, 20), koord(13, 20) });
	build(air_tools, "Runway", { koord(18, 20), koord(26, 20) });
	ASSERT_NE(world->ground(5, 20)->get_weg(air_wt), nullptr);
	build(air_tools, "Taxiway", { koord(8, 20), hangar });
	build(air_tools, "Taxiway", { koord(23, 20), koord(23, 18) });
	build(air_tools, "Airport", { stop_a, stop_b });
	ASSERT_TRUE(world->ground(stop_a.x, stop_a.y)->get_halt().is_bound());
	ASSERT_TRUE(world->ground(stop_b.x, stop_b.y)->get_halt().is_bound());
	build(air_tools, "Hangar", { hangar });
	depot_frame_t* win = nullptr;
	depot_t* const dep = open_depot(hangar, win);
	ASSERT_NE(dep, nullptr);
	ASSERT_NE(win, nullptr);
	convoihandle_t const plane = buy_and_start(dep, win, "Airliner", { stop_a, stop_b });
	ASSERT_TRUE(plane.is_bound());
	run(25000);
	EXPECT_GT(plane->get_total_distance_traveled(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME), 0) << "the airliner earned nothing";
}


// The runway of the airport an airliner flies to cut in two places while
// it is in the air: it never touches down on a gap (where it would stand on
// bare land, unable to go on and in the way of a new runway); the game
// saves and loads meanwhile, and once the runway is whole again the
// airliner lands at B.
TEST_F(water_play, the_runway_ahead_of_an_airliner_cut_while_it_flies)
{
	ASSERT_NE(found_town(koord(8, 14), 300), nullptr);
	ASSERT_NE(found_town(koord(23, 14), 300), nullptr);
	koord const stop_a(8, 18), stop_b(23, 18), hangar(8, 17);
	open_palette(air_tools);
	build(air_tools, "Runway", { koord(5, 20), koord(13, 20) });
	build(air_tools, "Runway", { koord(18, 20), koord(26, 20) });
	build(air_tools, "Taxiway", { koord(8, 20), hangar });
	build(air_tools, "Taxiway", { koord(23, 20), koord(23, 18) });
	build(air_tools, "Airport", { stop_a, stop_b });
	build(air_tools, "Hangar", { hangar });
	depot_frame_t* win = nullptr;
	depot_t* const dep = open_depot(hangar, win);
	ASSERT_NE(dep, nullptr);
	ASSERT_NE(win, nullptr);
	convoihandle_t const plane = buy_and_start(dep, win, "Airliner", { stop_a, stop_b });
	ASSERT_TRUE(plane.is_bound());
	win_close(win);
	for (int i = 0; i < 40000 && !(plane->get_schedule()->get_aktuell() == 1 && plane->get_state() == convoi_t::DRIVING &&
	                               plane->get_pos().x >= 15); i++) {
		run(1);
	}
	ASSERT_GE(plane->get_pos().x, 15);
	click_tool(0, werkzeug_t::general_tool[1]);
	for (sint16 const x : { 20, 25 }) {
		ASSERT_TRUE(click_square(koord(x, 20)));
		ASSERT_EQ(world->ground(x, 20)->get_weg(air_wt), nullptr);
	}
	auto landed_on_a_gap = [this](convoihandle_t cnv) {
		grund_t const* const under = welt->lookup(cnv->get_pos());
		return under && under->get_weg(air_wt) == nullptr && static_cast<aircraft_t const*>(cnv->front())->is_on_ground();
	};
	for (int i = 0; i < 3000; i++) {
		run(1);
		ASSERT_FALSE(landed_on_a_gap(plane)) << "at " << plane->get_pos().get_str();
	}
	std::string const path = std::string(testing::TempDir()) + "kol_liveedit_runway.sve";
	ASSERT_TRUE(welt->speichern(path.c_str(), loadsave_t::xml, "0.112.4", true));
	ASSERT_TRUE(welt->laden(path.c_str()));
	convoihandle_t const loaded = welt->convoys()[0];
	for (int i = 0; i < 3000; i++) {
		run(1);
		ASSERT_FALSE(landed_on_a_gap(loaded)) << "at " << loaded->get_pos().get_str();
	}
	werkzeug_t* const runway = tool_named(air_tools, "Runway");
	ASSERT_NE(runway, nullptr);
	for (sint16 const x : { 20, 25 }) {
		runway->init(welt, player());
		runway->work(welt, player(), world->ground((sint16)(x - 1), 20)->get_pos());
		ASSERT_EQ(runway->work(welt, player(), world->ground((sint16)(x + 1), 20)->get_pos()), nullptr);
	}
	halthandle_t const b = world->ground(stop_b.x, stop_b.y)->get_halt();
	sint64 const arrived = b->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED);
	for (int i = 0; i < 40000 && b->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED) == arrived; i++) {
		run(1);
	}
	EXPECT_GT(b->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED), arrived) << "state " << (int)loaded->get_state();
}



// Three airliners between two airports, taxiing, taking off, flying,
// circling for the runway and landing: a copy that joins the game now and
// then goes on as the server does.
TEST_F(water_play, a_copy_that_joins_beside_airliners_goes_on_as_the_server_does)
{
	koord const stop_a(8, 18), stop_b(23, 18), hangar(8, 17);
	open_palette(air_tools);
	build(air_tools, "Runway", { koord(5, 20), koord(13, 20) });
	build(air_tools, "Runway", { koord(18, 20), koord(26, 20) });
	build(air_tools, "Taxiway", { koord(8, 20), hangar });
	build(air_tools, "Taxiway", { koord(23, 20), koord(23, 18) });
	build(air_tools, "Airport", { stop_a, stop_b });
	build(air_tools, "Hangar", { hangar });
	depot_frame_t* win = nullptr;
	depot_t* const dep = open_depot(hangar, win);
	ASSERT_NE(win, nullptr);
	buy_and_start(dep, win, "Airliner", { stop_a, stop_b });
	run(60);
	buy_and_start(dep, win, "Airliner", { stop_b, stop_a });
	run(30);
	buy_and_start(dep, win, "Airliner", { stop_a, stop_b });
	win_close(win);
	bool flew = false;
	for (int phase = 0; phase < 20; phase++) {
		run(41);
		for (convoihandle_t const c : welt->convoys()) {
			flew |= !static_cast<aircraft_t const*>(c->front())->is_on_ground();
		}
		expect_joining_copy_alike(welt, [this](int n) { run(n); }, 120);
	}
	EXPECT_TRUE(flew) << "no airliner was seen in the air";
}
