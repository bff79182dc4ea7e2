// A tram line played through the windows: tram rails between two towns and
// their overhead wire laid from the rail tools, tram stops and a tram depot,
// and a tram bought and run.
#include "play_world.h"

#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "gui/depot_frame.h"
#include "gui/fahrplan_gui.h"
#include "besch/weg_besch.h"
#include "koldepot.h"

namespace {

// Builds one tram line with overhead wire through the windows and checks that it earns money.
// Rails, wire, stops and depot are laid first from the rail palette and checked on the map; then
// the depot's window buys the tram, takes its schedule and starts it. The fixture adds only
// palette numbers to play_test_t, which supplies the world and the window helpers.
class tram_play : public play_test_t
{
protected:
	static constexpr uint32 main_bar = 0, rail_tools = 4;
};

} // namespace


TEST_F(tram_play, a_tram_line_between_two_towns)
{
	ASSERT_NE(found_town(koord(8, 8), 300), nullptr);
	ASSERT_NE(found_town(koord(23, 8), 300), nullptr);
	sint16 const row = 12;
	// The stops lie two squares inside the track's ends at x 4 and 27. The depot is off the row,
	// at (15,13), so it needs the spur laid from (15,12).
	koord const stop_a(6, row), stop_b(25, row), depot_at(15, row + 1);
	open_palette(rail_tools);
	build(rail_tools, "Tramway", { koord(4, row), koord(27, row) });
	build(rail_tools, "Tramway", { koord(15, row), depot_at });
	for (sint16 x = 4; x <= 27; x++) {
		weg_t const* const rails = world->ground(x, row)->get_weg(track_wt);
		ASSERT_NE(rails, nullptr) << x;
		EXPECT_EQ(rails->get_besch()->get_styp(), 7) << x;
	}
	build(rail_tools, "Catenary", { koord(4, row), koord(27, row) });
	// The wire repeats both strokes of the rails, so the depot's spur carries it too.
	build(rail_tools, "Catenary", { koord(15, row), depot_at });
	EXPECT_NE(world->ground(20, row)->suche_obj(ding_t::wayobj), nullptr);
	build(rail_tools, "TramStop", { stop_a, stop_b });
	ASSERT_TRUE(world->ground(stop_a.x, stop_a.y)->get_halt().is_bound());
	ASSERT_TRUE(world->ground(stop_b.x, stop_b.y)->get_halt().is_bound());
	build(rail_tools, "TramDepot", { depot_at });
	depot_t* const dep = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
	ASSERT_NE(dep, nullptr);

	depot_frame_t* const win = open_depot_window(dep, depot_at);
	ASSERT_NE(win, nullptr);
	click_listed(win, "Tram");
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const tram = dep->get_convoi(0);
	ASSERT_TRUE(schedule_by_clicks(win, { stop_a, stop_b }));
	ASSERT_EQ(tram->get_schedule()->get_count(), 2u);
	click_component(win, win->get_start_button());
	EXPECT_FALSE(tram->in_depot());
	run(25000);
	EXPECT_GT(tram->get_total_distance_traveled(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME), 0) << "the tram earned nothing";
}
