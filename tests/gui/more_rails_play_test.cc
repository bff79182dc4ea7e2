// The other guided kinds of the demo set played through the windows as the
// rail line is: monorail, maglev and narrow gauge, each a way between two
// towns with a stop in each, a depot on a short branch, and a car bought,
// scheduled and run until it has earned.
#include "play_world.h"

#include <string>

#include "dataobj/schedule.h"
#include "gui/depot_frame.h"
#include "gui/fahrplan_gui.h"
#include "gui/stadt_info.h"
#include "kolcity.h"
#include "koldepot.h"
#include "kolplan.h"

namespace {

struct guided_kind_t
{
	char const* way;
	char const* stop;
	char const* depot;
	char const* car;
	waytype_t wt;
};

class guided_base : public play_test_t
{
protected:
	// Two towns, the way between them along row 12 with a stop near each
	// and a depot on a short branch, all from the palette; a car bought in
	// the depot's window, scheduled between the stops and started.
	void start_line(guided_kind_t const& kind, convoihandle_t& car)
	{
		ASSERT_NE(found_town(koord(8, 8), 300), nullptr);
		ASSERT_NE(found_town(koord(23, 8), 300), nullptr);
		sint16 const row = 12;
		koord const stop_a(6, row), stop_b(25, row), depot_at(15, row + 1);
		ASSERT_GT(werkzeug_t::toolbar_tool.get_count(), guided_tools) << "no palette for the other guided ways";
		open_palette(guided_tools);
		ASSERT_TRUE(win_is_shown(werkzeug_t::toolbar_tool[guided_tools]->get_werkzeug_waehler()));
		build(guided_tools, kind.way, { koord(4, row), koord(27, row) });
		build(guided_tools, kind.way, { koord(15, row), depot_at });
		for (sint16 x = 4; x <= 27; x++) {
			ASSERT_NE(world->ground(x, row)->get_weg(kind.wt), nullptr) << x;
		}
		build(guided_tools, kind.stop, { stop_a, stop_b });
		ASSERT_TRUE(welt->access(stop_a)->get_halt().is_bound()) << kind.stop;
		ASSERT_TRUE(welt->access(stop_b)->get_halt().is_bound()) << kind.stop;
		build(guided_tools, kind.depot, { depot_at });
		depot_t* const dep = dynamic_cast<depot_t*>(welt->lookup_kartenboden(depot_at)->get_depot());
		ASSERT_NE(dep, nullptr) << kind.depot;

		depot_frame_t* const win = open_depot_window(dep, depot_at);
		ASSERT_NE(win, nullptr);
		click_listed(win, kind.car);
		ASSERT_EQ(dep->convoi_count(), 1u);
		car = dep->get_convoi(0);
		ASSERT_TRUE(schedule_by_clicks(win, { stop_a, stop_b }));
		ASSERT_NE(car->get_schedule(), nullptr);
		ASSERT_EQ(car->get_schedule()->get_count(), 2u);
		click_component(win, win->get_start_button());
		EXPECT_FALSE(car->in_depot()) << kind.car << " stays in the depot";
	}

	static constexpr uint32 guided_tools = 7;
};

class guided_play : public guided_base, public ::testing::WithParamInterface<guided_kind_t>
{
};

class town_play : public guided_base
{
};

} // namespace


TEST_P(guided_play, a_line_between_two_towns)
{
	guided_kind_t const& kind = GetParam();
	convoihandle_t car;
	ASSERT_NO_FATAL_FAILURE(start_line(kind, car));
	run(25000);
	EXPECT_GT(car->get_total_distance_traveled(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME), 0) << kind.car << " earned nothing";
}

INSTANTIATE_TEST_SUITE_P(kinds, guided_play,
                         ::testing::Values(guided_kind_t{ "Monorail", "MonorailStop", "MonorailDepot", "MonorailCar", monorail_wt },
                                           guided_kind_t{ "Maglev", "MaglevStation", "MaglevDepot", "MaglevCar", maglev_wt },
                                           guided_kind_t{ "NarrowTrack", "NarrowStation", "NarrowDepot", "NarrowRailcar", narrowgauge_wt }),
                         [](::testing::TestParamInfo<guided_kind_t> const& info) { return std::string(info.param.way); });


// A town served by a narrow gauge line for some months, seen in its window:
// the passengers carried are counted, and the window shows the town's size
// as it stands now.
TEST_F(town_play, a_served_towns_window_shows_its_size_as_it_stands)
{
	convoihandle_t car;
	ASSERT_NO_FATAL_FAILURE(start_line(guided_kind_t{ "NarrowTrack", "NarrowStation", "NarrowDepot", "NarrowRailcar", narrowgauge_wt }, car));
	stadt_t* const town = welt->get_staedte()[0];
	while (win_top_frame()) {
		win_close(win_top_frame());
	}
	sint32 const month = welt->get_current_month();
	for (int i = 0; i < 200 && welt->get_current_month() < month + 3; i++) {
		run(500);
	}
	ASSERT_GE(welt->get_current_month(), month + 3);
	sint64 carried = 0;
	for (stadt_t const* const t : welt->get_staedte()) {
		for (int m = 0; m <= 3; m++) {
			carried += t->get_finance_history_month(m, HIST_PAS_TRANSPORTED);
		}
	}
	EXPECT_GT(carried, 0) << "the towns counted no passengers carried";

	// The town hall's window through the query tool.
	click_tool(0, werkzeug_t::general_tool[0]);
	ASSERT_TRUE(click_square(town->get_pos()));
	stadt_info_t* info = nullptr;
	for (int i = 0; i < 16 && !info; i++) {
		gui_frame_t* const top = win_top_frame();
		if (!top) {
			break;
		}
		info = dynamic_cast<stadt_info_t*>(top);
		if (!info) {
			win_close(top);
		}
	}
	ASSERT_NE(info, nullptr) << "the town hall opened no town window";
	EXPECT_EQ(info->get_city(), town);
	win_move_to(info, 0, 40);
	gui_recorder_t drawn;
	redraw();
	EXPECT_NE(drawn.log().find(std::to_string(town->get_einwohner())), std::string::npos) << town->get_einwohner() << "\n" << drawn.log();
}
