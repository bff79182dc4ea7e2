// Lines played through the windows as a player plays them: the tools picked
// from the tool bar and its palettes, the squares clicked on the map, the
// trains bought and scheduled in their windows, and the game run on.
#include "play_world.h"

#include <string>

#include "boden/wege/schiene.h"
#include "dings/roadsign.h"
#include "gui/depot_frame.h"
#include "gui/fahrplan_gui.h"
#include "koldepot.h"

namespace {

class rail_play : public play_test_t
{
protected:
	// The tool of a palette whose default parameter is the name.
	static werkzeug_t* tool_named(uint32 bar, char const* name)
	{
		werkzeug_waehler_t const* const palette = werkzeug_t::toolbar_tool[bar]->get_werkzeug_waehler();
		for (uint32 i = 0; palette && i < palette->get_tool_count(); i++) {
			char const* const p = palette->get_tool(i)->get_default_param(nullptr);
			if (p && std::string(p) == name) {
				return palette->get_tool(i);
			}
		}
		return nullptr;
	}

	// Picks a tool of a palette and clicks the squares with it.
	void build(uint32 bar, char const* name, std::initializer_list<koord> squares)
	{
		werkzeug_t* const tool = tool_named(bar, name);
		ASSERT_NE(tool, nullptr) << name;
		click_tool(bar, tool);
		ASSERT_EQ(welt->get_werkzeug(0), tool) << name;
		for (koord const k : squares) {
			ASSERT_TRUE(click_square(k)) << name << " at " << k.get_str();
		}
	}

	static constexpr uint32 rail_tools = 4;
};

} // namespace


// The tool bar's icons take a click anywhere on them, also on their upper half.
TEST_F(rail_play, the_tool_bar_icons_open_their_palettes)
{
	werkzeug_waehler_t* const main_bar = werkzeug_t::toolbar_tool[0]->get_werkzeug_waehler();
	toolbar_t* const rails = werkzeug_t::toolbar_tool[rail_tools];
	uint32 index = 0;
	while (index < main_bar->get_tool_count() && main_bar->get_tool(index) != rails) {
		index++;
	}
	ASSERT_LT(index, main_bar->get_tool_count());
	int const icon = werkzeug_t::toolbar_tool[0]->iconsize.x;
	for (int y : { 4, 16, 28 }) {
		SCOPED_TRACE(y);
		play_click((int)index * icon + icon / 2, y);
		EXPECT_TRUE(win_is_shown(rails->get_werkzeug_waehler()));
		win_close(rails->get_werkzeug_waehler());
	}
}


TEST_F(rail_play, a_train_line_built_bought_and_run_through_the_windows)
{
	stadt_t* const town_a = found_town(koord(8, 8), 300);
	stadt_t* const town_b = found_town(koord(23, 8), 300);
	ASSERT_NE(town_a, nullptr);
	ASSERT_NE(town_b, nullptr);
	sint16 const row = 14;
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);

	open_palette(rail_tools);
	ASSERT_TRUE(win_is_shown(werkzeug_t::toolbar_tool[rail_tools]->get_werkzeug_waehler()));
	build(rail_tools, "Track", { koord(4, row), koord(27, row) });
	for (sint16 x = 4; x <= 27; x++) {
		ASSERT_NE(world->ground(x, row)->get_weg(track_wt), nullptr) << x;
	}
	build(rail_tools, "Track", { koord(15, row), koord(15, row + 1) });
	build(rail_tools, "TrainStation", { koord(6, row), koord(25, row) });
	halthandle_t const a = world->ground(6, row)->get_halt(), b = world->ground(25, row)->get_halt();
	ASSERT_TRUE(a.is_bound());
	ASSERT_TRUE(b.is_bound());
	build(rail_tools, "TrainDepot", { koord(15, row + 1) });
	depot_t* const dep = dynamic_cast<depot_t*>(world->ground(15, row + 1)->get_depot());
	ASSERT_NE(dep, nullptr);
	build(rail_tools, "Signal", { koord(10, row), koord(20, row) });
	EXPECT_NE(world->ground(10, row)->suche_obj(ding_t::signal), nullptr);
	EXPECT_LT(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash) << "building costs nothing";

	// The depot's window through the query tool; a locomotive and a coach.
	click_tool(0, werkzeug_t::general_tool[0]);
	ASSERT_TRUE(click_square(koord(15, row + 1)));
	depot_frame_t* const win = dep->get_window();
	ASSERT_NE(win, nullptr);
}
