// Lines played through the windows as a player plays them: the tools picked
// from the tool bar and its palettes, the squares clicked on the map, the
// trains bought and scheduled in their windows, and the game run on.
#include "play_world.h"

#include <string>
#include <vector>

#include "boden/wege/schiene.h"
#include "dataobj/schedule.h"
#include "dings/roadsign.h"
#include "gui/components/gui_combobox.h"
#include "gui/convoi_detail.h"
#include "gui/convoi_info.h"
#include "gui/depot_frame.h"
#include "gui/fahrplan_gui.h"
#include "gui/halt_info.h"
#include "gui/loadsave_frame.h"
#include "gui/schedule_list.h"
#include "gui/settings_general_stats.h"
#include "koldepot.h"
#include "kollinemgmt.h"
#include "kolware.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"
#include "utils/kolstring.h"
#include "file_dialog_folder.h"
#include "../loadsave_test_util.h"
#include "../join_check.h"
#include "vehicle/kolvehikel.h"
#include "../recording_news.h"

namespace {

class rail_play : public play_test_t
{
protected:
	// Two towns, a track between them along row 12 with a station near
	// each, a depot at the end of a short branch and two signals, all
	// built from the rail tools' palette.
	void lay_line()
	{
		ASSERT_NE(found_town(koord(8, 8), 300), nullptr);
		ASSERT_NE(found_town(koord(23, 8), 300), nullptr);
		sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
		open_palette(rail_tools);
		ASSERT_TRUE(win_is_shown(werkzeug_t::toolbar_tool[rail_tools]->get_werkzeug_waehler()));
		build(rail_tools, "Track", { koord(4, row), koord(27, row) });
		for (sint16 x = 4; x <= 27; x++) {
			ASSERT_NE(world->ground(x, row)->get_weg(track_wt), nullptr) << x;
		}
		build(rail_tools, "Track", { koord(15, row), koord(15, row + 1) });
		build(rail_tools, "TrainStation", { stop_a, stop_b });
		a = world->ground(stop_a.x, stop_a.y)->get_halt();
		b = world->ground(stop_b.x, stop_b.y)->get_halt();
		ASSERT_TRUE(a.is_bound());
		ASSERT_TRUE(b.is_bound());
		build(rail_tools, "TrainDepot", { depot_at });
		dep = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
		ASSERT_NE(dep, nullptr);
		build(rail_tools, "Signal", { koord(10, row), koord(20, row) });
		EXPECT_NE(world->ground(10, row)->suche_obj(ding_t::signal), nullptr);
		EXPECT_LT(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash) << "building costs nothing";
	}

	// The depot's window through the query tool.
	depot_frame_t* depot_window() { return open_depot_window(dep, depot_at); }

	// A locomotive and a coach bought in the depot's window, their schedule
	// made by clicking both stations, and the train started.
	void buy_and_start(depot_frame_t* win)
	{
		click_listed(win, "SteamLoco");
		click_listed(win, "Coach");
		ASSERT_EQ(dep->convoi_count(), 1u);
		train = dep->get_convoi(0);
		ASSERT_EQ(train->get_vehikel_anzahl(), 2u);
		click_component(win, win->get_schedule_button());
		fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
		ASSERT_NE(editor, nullptr);
		win_move_to(editor, 0, 40);
		ASSERT_TRUE(click_square(stop_a));
		ASSERT_TRUE(click_square(stop_b));
		EXPECT_EQ(editor->get_working_copy()->get_count(), 2u);
		play_key(27);
		ASSERT_FALSE(win_is_shown(editor));
		ASSERT_NE(train->get_schedule(), nullptr);
		ASSERT_EQ(train->get_schedule()->get_count(), 2u);
		click_component(win, win->get_start_button());
		EXPECT_NE(train->get_state(), convoi_t::INITIAL) << "the train is still in the depot";
	}

	// The line laid and a train bought and started in the depot's window,
	// which stays open; null after a failing step.
	depot_frame_t* running_train()
	{
		depot_frame_t* win = nullptr;
		[&] {
			ASSERT_NO_FATAL_FAILURE(lay_line());
			win = depot_window();
			ASSERT_NE(win, nullptr);
			ASSERT_NO_FATAL_FAILURE(buy_and_start(win));
		}();
		return HasFatalFailure() ? nullptr : win;
	}

	// Runs until the train drives from A towards B at x 12, past the first
	// signal, holding the track ahead.
	void run_until_on_its_way_to_b()
	{
		for (int i = 0; i < 20000 && !(train->get_state() == convoi_t::DRIVING && train->get_schedule()->get_aktuell() == 1 &&
		                               train->get_pos().get_2d().x == 12); i++) {
			run(1);
		}
	}

	// The game saved under a name typed into the save dialog its key opens.
	void save_as(std::string const& name)
	{
		move_to(300, 300);
		play_key('s');
		for (char const c : name) {
			key((uint32)c);
		}
		key(13);
	}

	// The game of that name picked in the load dialog its key opens; false
	// when the dialog or the name is not there.
	bool load_as(std::string const& name)
	{
		move_to(300, 300);
		play_key('l');
		auto* const frame = dynamic_cast<loadsave_frame_t*>(win_find_magic(loadsave_frame_t::MAGIC_LOAD));
		if (!frame) {
			return false;
		}
		win_move_to(frame, 0, 40);
		for (savegame_frame_t::dir_entry_t const& r : frame->get_rows()) {
			if (r.kind == savegame_frame_t::DIRLIST_FILE && name == r.action_button->get_text()) {
				koord const at = win_pos_of(frame) + koord(0, GUI_TITLEBAR_HEIGHT + 20) + r.action_button->get_pos() + koord(20, 7);
				play_click(at.x, at.y);
				return true;
			}
		}
		return false;
	}

	// Runs until the train stands at the station of the square.
	bool wait_at(koord stop)
	{
		for (int i = 0; i < 20000; i++) {
			if (train->get_state() == convoi_t::ROUTING_1 && train->get_pos().get_2d() == stop) {
				return true;
			}
			run(1);
		}
		return false;
	}

	// The station's window, through the query tool on its square; windows
	// opened above it (a train's) are closed. Null when none opened.
	halt_info_t* stop_window_at(koord stop)
	{
		click_tool(0, werkzeug_t::general_tool[0]);
		EXPECT_TRUE(click_square(stop));
		for (uint32 i = 0; i < 16; i++) {
			gui_frame_t* const top = win_top_frame();
			if (halt_info_t* const info = dynamic_cast<halt_info_t*>(top)) {
				win_move_to(info, 0, 40);
				return info;
			}
			if (!top) {
				break;
			}
			win_close(top);
			pump_once();
		}
		return nullptr;
	}

	// The train's window, through the query tool on the train standing at
	// the station; the windows of the station square above it are closed.
	convoi_info_t* train_window_at(koord stop)
	{
		if (!wait_at(stop)) {
			return nullptr;
		}
		click_tool(0, werkzeug_t::general_tool[0]);
		EXPECT_TRUE(click_square(stop));
		for (uint32 i = 0; i < 64; i++) {
			gui_frame_t* const top = win_top_frame();
			if (convoi_info_t* const info = dynamic_cast<convoi_info_t*>(top)) {
				EXPECT_EQ(info->get_convoy(), train);
				win_move_to(info, 0, 40);
				return info;
			}
			if (!top) {
				break;
			}
			win_close(top);
			pump_once();
		}
		return nullptr;
	}

	// The line window by its key, with the first line of its tab picked.
	schedule_list_gui_t* line_window()
	{
		move_to(300, 300);
		play_key('w');
		auto* const win = dynamic_cast<schedule_list_gui_t*>(win_top_frame());
		if (!win) {
			return nullptr;
		}
		win_move_to(win, 0, 40);
		gui_scrolled_list_t& list = win->get_line_list();
		koord const first = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + win->get_tabs().get_pos() + list.get_pos()
		                    + koord(20, (sint16)(3 + font_line_height / 2));
		play_click(first.x, first.y);
		return win;
	}

	// A train line made in the line window on its train tab, both stations
	// clicked in its schedule editor, and a train bought in the depot that
	// gets the line from the depot window's line selector and starts.
	linehandle_t line_with_train()
	{
		linehandle_t line;
		[&] {
			move_to(300, 300);
			play_key('w');
			auto* const lines = dynamic_cast<schedule_list_gui_t*>(win_top_frame());
			ASSERT_NE(lines, nullptr);
			win_move_to(lines, 0, 40);
			gui_tab_panel_t& tabs = lines->get_tabs();
			for (int x = 2; x < tabs.get_groesse().x
			                && schedule_list_gui_t::get_tab_line_type((uint8)tabs.get_active_tab_index()) != kolline_t::trainline;
			     x += 4) {
				koord const at = win_pos_of(lines) + koord(0, GUI_TITLEBAR_HEIGHT) + tabs.get_pos() + koord((sint16)x, 8);
				play_click(at.x, at.y);
			}
			ASSERT_EQ(schedule_list_gui_t::get_tab_line_type((uint8)tabs.get_active_tab_index()), kolline_t::trainline);
			click_component(lines, lines->get_new_line_button());
			ASSERT_EQ(player()->get_line_management().get_line_count(), 1u);
			line = lines->get_shown_line();
			ASSERT_TRUE(line.is_bound());
			click_component(lines, lines->get_update_line_button());
			win_move_to(lines, 0, H - 40);  // out of the way of the map
			fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
			ASSERT_NE(editor, nullptr);
			win_move_to(editor, 0, 40);
			ASSERT_TRUE(click_square(stop_a));
			ASSERT_TRUE(click_square(stop_b));
			play_key(27);
			ASSERT_EQ(line->get_schedule()->get_count(), 2u);
			win_close(lines);

			// The train bought in the depot gets the line from the line selector's list.
			depot_frame_t* const win = depot_window();
			ASSERT_NE(win, nullptr);
			click_listed(win, "SteamLoco");
			click_listed(win, "Coach");
			ASSERT_EQ(dep->convoi_count(), 1u);
			train = dep->get_convoi(0);
			gui_combobox_t& selector = win->get_line_selector();
			ASSERT_EQ(selector.count_elements(), 4);  // no schedule, new line, separator, the line
			koord const box = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + selector.get_pos();
			play_click(box.x + 30, box.y + 7);
			ASSERT_TRUE(selector.is_dropped());
			play_click(box.x + 30, box.y + 16 + 3 * font_line_height + 3 + font_line_height / 2);
			ASSERT_EQ(train->get_line(), line);
			ASSERT_EQ(train->get_schedule()->get_count(), 2u);
			click_component(win, win->get_start_button());
			win_close(win);
		}();
		return line;
	}

	static constexpr uint32 rail_tools = 4;
	static constexpr sint16 row = 12;
	koord const stop_a{ 6, row }, stop_b{ 25, row }, depot_at{ 15, row + 1 };
	halthandle_t a, b;
	depot_t* dep = nullptr;
	convoihandle_t train;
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
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	run(25000);
	EXPECT_GT(train->get_total_distance_traveled(), 0u);
	sint64 const income = player()->get_finance_history_year(0, spieler_t::COST_INCOME);
	EXPECT_GT(income, 0) << "the train earned nothing";

	// The finances window by its key shows the year's income.
	move_to(300, 300);
	play_key('f');
	ASSERT_NE(win_top_frame(), nullptr);
	gui_recorder_t drawn;
	redraw();
	char money[64];
	money_to_string(money, (double)income / 100.0, true);
	EXPECT_NE(drawn.log().find(money), std::string::npos) << money << "\n" << drawn.log();
}


// The remover on the station a train stands at, then the train sent home
// from its window and sold in the depot's.
TEST_F(rail_play, a_station_in_use_removed_and_the_train_sent_home_and_sold)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	play_key(27);
	ASSERT_TRUE(wait_at(stop_b));
	koord const at = train->get_pos().get_2d();
	// The player may take the station away under it; the train drives on.
	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(at));
	EXPECT_FALSE(world->ground(at.x, at.y)->get_halt().is_bound());
	sint64 const travelled = train->get_total_distance_traveled();
	run(600);
	EXPECT_GT(train->get_total_distance_traveled(), travelled);

	// Its window through the query tool on the train, and home.
	convoi_info_t* const info = train_window_at(stop_a);
	ASSERT_NE(info, nullptr) << "the train's window did not open";
	click_component(info, info->get_go_home_button());
	for (int i = 0; i < 20000 && !train->in_depot(); i++) {
		run(1);
	}
	ASSERT_TRUE(train->in_depot()) << "the train never came home: state " << (int)train->get_state();

	// Sold in the depot's window: the money comes back.
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	depot_frame_t* const home = depot_window();
	ASSERT_NE(home, nullptr);
	click_component(home, home->get_sell_button());
	EXPECT_EQ(dep->convoi_count(), 0u);
	EXPECT_FALSE(train.is_bound());
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash);
}


// The schedule of the running train changed in its window: a new station
// clicked on the map, the first one taken out of the list.
TEST_F(rail_play, a_running_train_gets_a_stop_added_and_one_removed)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	koord const middle(12, row);
	build(rail_tools, "TrainStation", { middle });
	halthandle_t const m = world->ground(middle.x, middle.y)->get_halt();
	ASSERT_TRUE(m.is_bound());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	ASSERT_NO_FATAL_FAILURE(buy_and_start(win));
	win_close(win);
	run(100);

	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	click_component(info, info->get_schedule_button());
	fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(editor, nullptr);
	win_move_to(editor, 0, 40);
	ASSERT_TRUE(click_square(middle));
	ASSERT_EQ(editor->get_working_copy()->get_count(), 3u);
	click_component(editor, editor->get_button(2));
	ASSERT_EQ(editor->get_edit_mode(), fahrplan_gui_t::REMOVE);
	gui_scrollpane_t const& pane = editor->get_entry_pane();
	koord const first = win_pos_of(editor) + koord(0, GUI_TITLEBAR_HEIGHT) + pane.get_pos() + koord(60, (sint16)(font_line_height / 2));
	play_click(first.x, first.y);
	ASSERT_EQ(editor->get_working_copy()->get_count(), 2u);
	play_key(27);
	ASSERT_FALSE(win_is_shown(editor));
	schedule_t const* const fpl = train->get_schedule();
	ASSERT_EQ(fpl->get_count(), 2u);
	EXPECT_EQ((*fpl)[0].pos.get_2d(), stop_b);
	EXPECT_EQ((*fpl)[1].pos.get_2d(), middle);

	// It goes on between the two, and no more to the first station.
	EXPECT_TRUE(wait_at(middle)) << "the train never came to the new station";
	EXPECT_TRUE(wait_at(stop_b));
	EXPECT_TRUE(wait_at(middle));
	EXPECT_LT(train->get_pos().get_2d().x, stop_b.x);
}


// Saved mid-game through the save dialog and loaded again through the load
// dialog: the train goes on driving and earning.
TEST_F(rail_play, saved_and_loaded_through_the_file_dialogs_mid_game)
{
	file_dialog_folder_t folder;
	umgebung_t::pak_file_path = "pak.demo/";
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	run(3000);

	move_to(300, 300);
	play_key('s');
	gui_frame_t* const dialog = win_find_magic(loadsave_frame_t::MAGIC_SAVE);
	ASSERT_NE(dialog, nullptr);
	for (char const c : std::string("mid")) {
		key((uint32)c);
	}
	key(13);
	EXPECT_FALSE(win_is_shown(dialog));
	ASSERT_TRUE(fs::exists("save/mid.sve"));
	run(3000);

	ASSERT_TRUE(load_as("mid"));
	ASSERT_EQ(welt->convoys().get_count(), 1u);
	convoihandle_t const loaded = welt->convoys()[0];
	sint64 const travelled = loaded->get_total_distance_traveled();
	run(3000);
	EXPECT_GT(loaded->get_total_distance_traveled(), travelled) << "the train stands still";
	EXPECT_TRUE(world->ground(stop_a.x, stop_a.y)->get_halt().is_bound());
}


// A train line made in the line window, given to a train in the depot's
// window, and its schedule extended by a station while the train runs.
TEST_F(rail_play, a_line_made_in_the_line_window_and_edited_while_its_train_runs)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	koord const middle(12, row);
	build(rail_tools, "TrainStation", { middle });
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	ASSERT_TRUE(wait_at(stop_b));

	// The line's editor again from the line window; the middle station
	// appended while the train drives.
	schedule_list_gui_t* const again = line_window();
	ASSERT_NE(again, nullptr);
	ASSERT_EQ(again->get_shown_line(), line);
	click_component(again, again->get_update_line_button());
	win_move_to(again, 0, H - 40);
	fahrplan_gui_t* const line_editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(line_editor, nullptr);
	win_move_to(line_editor, 0, 40);
	ASSERT_TRUE(click_square(middle));
	play_key(27);
	ASSERT_EQ(line->get_schedule()->get_count(), 3u);
	EXPECT_TRUE(wait_at(middle)) << "the train never came to the new station";
	EXPECT_EQ(train->get_schedule()->get_count(), 3u) << "the train kept the old schedule";

	// The first station taken out of the line again.
	win_move_to(again, 0, 40);
	click_component(again, again->get_update_line_button());
	win_move_to(again, 0, H - 40);
	fahrplan_gui_t* const third = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(third, nullptr);
	win_move_to(third, 0, 40);
	click_component(third, third->get_button(2));
	koord const row0 = win_pos_of(third) + koord(0, GUI_TITLEBAR_HEIGHT) + third->get_entry_pane().get_pos()
	                   + koord(60, (sint16)(font_line_height / 2));
	play_click(row0.x, row0.y);
	play_key(27);
	ASSERT_EQ(line->get_schedule()->get_count(), 2u);
	EXPECT_EQ((*line->get_schedule())[0].pos.get_2d(), stop_b);
	EXPECT_TRUE(wait_at(middle));
	EXPECT_TRUE(wait_at(stop_b));
	ASSERT_EQ(train->get_schedule()->get_count(), 2u);
	EXPECT_EQ((*train->get_schedule())[1].pos.get_2d(), middle);
}


// A careless player loads a game with the depot's window, the train's
// window and its schedule editor still open; the game goes on.
TEST_F(rail_play, loading_with_the_train_windows_open)
{
	file_dialog_folder_t folder;
	umgebung_t::pak_file_path = "pak.demo/";
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	save_as("open");
	ASSERT_TRUE(fs::exists("save/open.sve"));

	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	click_component(info, info->get_schedule_button());
	ASSERT_NE(dynamic_cast<fahrplan_gui_t*>(win_top_frame()), nullptr);
	depot_window();
	ASSERT_NE(dep->get_window(), nullptr);
	sint64 const travelled = train->get_total_distance_traveled();
	ASSERT_GT(travelled, 0u);
	ASSERT_TRUE(load_as("open"));
	ASSERT_EQ(welt->convoys().get_count(), 1u);
	convoihandle_t const loaded = welt->convoys()[0];
	EXPECT_LT(loaded->get_total_distance_traveled(), travelled) << "the game was not loaded";
	for (int i = 0; i < 20; i++) {
		redraw();
		play_key(27);
	}
	run(3000);
	EXPECT_GT(loaded->get_total_distance_traveled(), 0u);
}


// A track begun with its first click, then another game loaded or a new
// world made: the next game starts with the query tool, and a click in it
// neither finishes the old track nor is lost on no tool at all.
TEST_F(rail_play, a_track_begun_before_a_load_or_a_new_world_is_not_finished_in_it)
{
	file_dialog_folder_t folder;
	umgebung_t::pak_file_path = "pak.demo/";
	ASSERT_NO_FATAL_FAILURE(lay_line());
	save_as("begun");
	ASSERT_TRUE(fs::exists("save/begun.sve"));
	koord const from(4, row + 6), to(12, row + 6);
	auto no_track = [&] {
		for (sint16 x = from.x; x <= to.x; x++) {
			if (world->ground(x, from.y)->get_weg(track_wt)) {
				return false;
			}
		}
		return true;
	};

	open_palette(rail_tools);
	build(rail_tools, "Track", { from });
	ASSERT_TRUE(load_as("begun"));
	EXPECT_EQ(welt->get_werkzeug(0), werkzeug_t::general_tool[0]) << "the loaded game has no tool";
	dep = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
	ASSERT_NE(dep, nullptr);
	EXPECT_TRUE(click_square(depot_at));
	ASSERT_NE(dep->get_window(), nullptr) << "a click on the depot of the loaded game opens nothing";
	win_close(dep->get_window());
	EXPECT_TRUE(click_square(to));
	EXPECT_TRUE(no_track());

	// The new world is flat, as the old one was, so the track could be built.
	open_palette(rail_tools);
	build(rail_tools, "Track", { from });
	settings_t s = welt->get_settings();
	s.set_anzahl_staedte(0);
	s.set_factory_count(0);
	s.set_tourist_attractions(0);
	s.set_no_trees(true);
	s.set_heightfield("flat");
	std::vector<sint8> const heights((size_t)side * side, -1);  // at height 0, as the old world
	welt->init(&s, heights.data());
	refresh_toolbars(welt);
	dep = nullptr;
	EXPECT_EQ(welt->get_werkzeug(0), werkzeug_t::general_tool[0]) << "the new world keeps the old world's tool";
	EXPECT_TRUE(click_square(to));
	EXPECT_TRUE(no_track()) << "a track from the old world's first click";
}


// A careless player in the depot: the remover on the depot with a train
// inside, the train sold while its schedule editor is open, then the empty
// depot removed under its own window.
TEST_F(rail_play, careless_clicks_around_the_depot)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	click_listed(win, "SteamLoco");
	ASSERT_EQ(dep->convoi_count(), 1u);
	train = dep->get_convoi(0);

	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(depot_at));
	ASSERT_EQ(dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot()), dep) << "a depot with a train removed";
	redraw();

	depot_frame_t* const again = depot_window();
	ASSERT_EQ(again, win);
	click_component(win, win->get_schedule_button());
	fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(editor, nullptr);
	win_move_to(editor, 0, H - 40);  // out of the depot window's way
	click_component(win, win->get_sell_button());
	EXPECT_EQ(dep->convoi_count(), 0u);
	redraw();
	if (win_is_shown(editor)) {
		ASSERT_TRUE(click_square(stop_a));
		play_key(27);
	}
	redraw();

	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(depot_at));
	EXPECT_EQ(world->ground(depot_at.x, depot_at.y)->get_depot(), nullptr);
	EXPECT_FALSE(win_is_shown(win)) << "the window of a removed depot stays open";
	redraw();
	dep = nullptr;
}


// The remover on the track under a running train, then on a signal it is
// about to pass.
TEST_F(rail_play, the_remover_on_the_track_of_a_running_train)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	for (int i = 0; i < 20000 && !(train->get_state() == convoi_t::DRIVING && train->get_pos().get_2d().x == 18); i++) {
		run(1);
	}
	ASSERT_EQ(train->get_pos().get_2d().x, 18);
	koord const under = train->get_pos().get_2d();
	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(under));
	EXPECT_NE(world->ground(under.x, under.y)->get_weg(track_wt), nullptr) << "the track under the train was removed";
	ASSERT_TRUE(click_square(koord(20, row)));
	run(3000);
	redraw();
	sint64 const travelled = train->get_total_distance_traveled();
	run(3000);
	EXPECT_GT(train->get_total_distance_traveled(), travelled) << "state " << (int)train->get_state();
}


// The station's window through the query tool: renamed by typing a new
// name, its chart and details shown, the passengers waiting listed.
TEST_F(rail_play, the_station_window_renames_and_shows_its_passengers)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	run(6000);

	halt_info_t* const info = stop_window_at(stop_a);
	ASSERT_NE(info, nullptr) << "the station's window did not open";
	EXPECT_EQ(info->get_halt(), a);
	// The window is watched until passengers wait there.
	auto const waiting = [&] {
		uint32 n = 0;
		if (vector_tpl<ware_t> const* const goods = a->get_waiting_goods(0)) {
			for (ware_t const& w : *goods) {
				n += w.amount;
			}
		}
		return n > 0;
	};
	for (int i = 0; i < 40000 && !waiting(); i++) {
		run(1);
	}
	ASSERT_TRUE(waiting());
	redraw();
	EXPECT_NE(std::string(info->get_goods_text().get_str()).find(b->get_name()), std::string::npos)
		<< info->get_goods_text().get_str();

	gui_textinput_t const& input = info->get_name_input();
	koord const end = inside(info, input) + koord((sint16)(input.get_groesse().x - 8), 0);
	play_click(end.x, end.y);
	for (size_t i = 0; i < 64; i++) {
		key(8);
	}
	for (char const c : std::string("Northgate")) {
		key((uint32)c);
	}
	play_key(13);
	EXPECT_STREQ(a->get_name(), "Northgate");
	redraw();
	EXPECT_STREQ(info->get_name(), "Northgate") << "the title keeps the old name";

	click_component(info, info->get_chart_button());
	EXPECT_TRUE(info->get_chart_button().pressed);
	redraw();
	click_component(info, info->get_details_button());
	EXPECT_NE(win_top_frame(), info) << "no details window";
	redraw();
}


// "Withdraw All" in the line window: the train goes home and is sold once
// empty, and the line without trains is deleted there, with the depot's
// window open.
TEST_F(rail_play, a_line_withdrawn_and_deleted_in_the_line_window)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	ASSERT_TRUE(wait_at(stop_b));
	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	ASSERT_EQ(lines->get_shown_line(), line);
	EXPECT_TRUE(lines->get_withdraw_button().is_enabled());
	EXPECT_FALSE(lines->get_delete_line_button().is_enabled()) << "a line with a train can be deleted";
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	click_component(lines, lines->get_withdraw_button());
	EXPECT_TRUE(lines->get_withdraw_button().pressed);
	for (int i = 0; i < 20000 && train.is_bound(); i++) {
		run(1);
		if (i % 500 == 0) {
			redraw();
		}
	}
	ASSERT_FALSE(train.is_bound()) << "the withdrawn train was never sold";
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash);
	redraw();

	win_move_to(lines, 0, H - 40);
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	win_move_to(win, 300, 40);
	win_move_to(lines, 0, 40);
	win_raise(lines, false);
	EXPECT_TRUE(lines->get_delete_line_button().is_enabled());
	click_component(lines, lines->get_delete_line_button());
	EXPECT_EQ(player()->get_line_management().get_line_count(), 0u);
	EXPECT_FALSE(line.is_bound());
	redraw();
	EXPECT_FALSE(lines->get_shown_line().is_bound());
	EXPECT_EQ(win->get_line_selector().count_elements(), 3) << "the depot still offers the deleted line";
	redraw();
}


// What the train's window shows of a train on a line, drawn as the player
// sees it.
TEST_F(rail_play, the_train_window_shows_speed_profit_destination_and_line)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	run(30);
	gui_recorder_t drawn;
	redraw();
	auto const shown = [&](std::string const& start) {
		for (auto const& c : drawn.calls) {
			if (c.has_text && c.text.rfind(start, 0) == 0) {
				return true;
			}
		}
		return false;
	};
	schedule_t const* const fpl = train->get_schedule();
	halthandle_t const next = welt->lookup((*fpl)[fpl->get_aktuell()].pos)->get_halt();
	ASSERT_TRUE(next.is_bound());
	EXPECT_TRUE(shown(std::string("Fahrtziel") + next->get_name())) << drawn.log();
	EXPECT_TRUE(shown("Serves Line:"));
	EXPECT_TRUE(shown(line->get_name())) << drawn.log();
	EXPECT_TRUE(shown("Gewinn"));
	EXPECT_TRUE(shown("Gewicht: "));
	EXPECT_NE(drawn.log().find(" km/h (max. 90km/h)\""), std::string::npos) << drawn.log();
}


// The running train's own schedule, its first station set to wait for a
// fifth of a load, made a line in its editor ("promote to line"): after
// closing the editor the train serves the new line.
TEST_F(rail_play, a_running_trains_schedule_promoted_to_a_line_with_a_minimum_load)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	click_component(info, info->get_schedule_button());
	fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(editor, nullptr);
	win_move_to(editor, 0, 40);

	// The first entry picked in the list; its load raised with the arrows.
	koord const row0 = win_pos_of(editor) + koord(0, GUI_TITLEBAR_HEIGHT) + editor->get_entry_pane().get_pos()
	                   + koord(60, (sint16)(font_line_height / 2));
	play_click(row0.x, row0.y);
	ASSERT_EQ(editor->get_working_copy()->get_aktuell(), 0);
	gui_numberinput_t& load = editor->get_load_input();
	koord const up = win_pos_of(editor) + koord(0, GUI_TITLEBAR_HEIGHT) + load.get_pos()
	                 + koord((sint16)(load.get_groesse().x - 6), (sint16)(load.get_groesse().y / 2));
	for (int i = 0; i < 4; i++) {
		play_click(up.x, up.y);
	}
	EXPECT_EQ((*editor->get_working_copy())[0].minimum_load, 20);
	click_component(editor, editor->get_button(6));
	ASSERT_EQ(player()->get_line_management().get_line_count(), 1u);
	EXPECT_TRUE(editor->get_chosen_line().is_bound()) << "the editor does not choose the new line";
	play_key(27);
	ASSERT_FALSE(win_is_shown(editor));

	linehandle_t const line = player()->get_line_management().get_line_count() ? train->get_line() : linehandle_t();
	ASSERT_TRUE(line.is_bound()) << "the train does not serve the new line";
	EXPECT_EQ((*line->get_schedule())[0].minimum_load, 20);
	EXPECT_EQ((*train->get_schedule())[0].minimum_load, 20);
}


// The tools of a palette let go again: a right click on the selected tool's
// icon, and closing the palette with its close box while one is selected.
TEST_F(rail_play, a_palettes_tool_is_let_go_by_a_right_click_or_by_closing_it)
{
	open_palette(rail_tools);
	werkzeug_waehler_t* const palette = werkzeug_t::toolbar_tool[rail_tools]->get_werkzeug_waehler();
	ASSERT_TRUE(win_is_shown(palette));
	werkzeug_t* const track = tool_named(rail_tools, "Track");
	ASSERT_NE(track, nullptr);
	click_tool(rail_tools, track);
	ASSERT_EQ(welt->get_werkzeug(0), track);
	koord const origin = win_pos_of(palette);
	uint32 index = 0;
	while (palette->get_tool(index) != track) {
		index++;
	}
	koord const icon = werkzeug_t::toolbar_tool[rail_tools]->iconsize;
	play_click(origin.x + (int)(index % palette->get_columns()) * icon.x + icon.x / 2,
	           origin.y + GUI_TITLEBAR_HEIGHT + (int)(index / palette->get_columns()) * icon.y + icon.y / 2, MOUSE_RIGHT);
	EXPECT_EQ(welt->get_werkzeug(0), werkzeug_t::general_tool[0]) << "the right click kept the tool";

	click_tool(rail_tools, track);
	ASSERT_EQ(welt->get_werkzeug(0), track);
	play_click(origin.x + 7, origin.y + 8);
	EXPECT_FALSE(win_is_shown(palette));
	EXPECT_EQ(welt->get_werkzeug(0), werkzeug_t::general_tool[0]) << "the closed palette's tool stays selected";
	// The map takes the query tool's click: nothing is built.
	ASSERT_TRUE(click_square(koord(10, 10)));
	EXPECT_EQ(world->ground(10, 10)->get_weg(track_wt), nullptr);
}


// The depot window's own tools: a train copied, its coach taken off by a
// click on its picture and sold from the stock in the window's sell mode.
TEST_F(rail_play, a_train_copied_and_a_coach_taken_off_and_sold_in_the_depot)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	click_listed(win, "SteamLoco");
	click_listed(win, "Coach");
	ASSERT_EQ(dep->convoi_count(), 1u);
	sint64 const before_copy = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	click_component(win, win->get_copy_button());
	ASSERT_EQ(dep->convoi_count(), 2u);
	EXPECT_EQ(dep->get_convoi(1)->get_vehikel_anzahl(), 2u);
	EXPECT_LT(player()->get_finance_history_year(0, spieler_t::COST_CASH), before_copy) << "the copy cost nothing";
	redraw();
	EXPECT_STREQ(win->get_counter_text(), "convoi 2 of 2");

	// The coach of the shown train back into the stock.
	convoihandle_t const shown = dep->get_convoi((uint32)win->get_icnv());
	koord const origin = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT);
	gui_image_list_t const& pictures = win->get_convoy_pictures();
	koord at = koord::invalid;
	for (int y = origin.y; y < origin.y + 300 && at == koord::invalid; y++) {
		for (int x = origin.x; x < origin.x + 640; x++) {
			if (pictures.image_index_at(origin, x, y) == 1) {
				at = koord((sint16)(x + 2), (sint16)(y + 2));
				break;
			}
		}
	}
	ASSERT_NE(at, koord::invalid);
	play_click(at.x, at.y);
	EXPECT_EQ(shown->get_vehikel_anzahl(), 1u);
	ASSERT_EQ(dep->get_vehicle_list().get_count(), 1u);

	// Sell mode: the action button twice, then the coach in the list.
	click_component(win, win->get_action_button());
	click_component(win, win->get_action_button());
	ASSERT_EQ(win->get_click_action(), 2);
	sint64 const before_sale = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	click_listed(win, "Coach");
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_CASH), before_sale);
	redraw();
}


// Zoomed in and out with the keys, the map still takes clicks on the square
// under the pointer.
TEST_F(rail_play, the_map_takes_clicks_on_the_right_square_at_every_zoom)
{
	open_palette(rail_tools);
	int const normal = tile_raster_width;
	struct case_t {
		uint32 key;
		koord from, to;
	};
	for (case_t const& c : { case_t{ '+', koord(6, 6), koord(12, 6) }, case_t{ '-', koord(6, 9), koord(12, 9) },
	                         case_t{ '-', koord(6, 12), koord(12, 12) } }) {
		SCOPED_TRACE(c.key);
		play_key(c.key);
		build(rail_tools, "Track", { c.from, c.to });
		EXPECT_NE(world->ground(9, c.from.y)->get_weg(track_wt), nullptr);
	}
	EXPECT_LT(tile_raster_width, normal) << "the keys did not zoom";
}


// Names typed into the train's and the line's windows: the train's taken on
// Enter, the line's when its window is closed with the edit pending.
TEST_F(rail_play, the_train_and_its_line_renamed_in_their_windows)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	auto const retype = [&](gui_frame_t* win, gui_textinput_t const& input, char const* name) {
		koord const end = inside(win, input) + koord((sint16)(input.get_groesse().x - 8), 0);
		play_click(end.x, end.y);
		for (int i = 0; i < 64; i++) {
			key(8);
		}
		for (char const* c = name; *c; c++) {
			key((uint32)*c);
		}
	};
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	retype(info, info->get_name_input(), "Flyer");
	play_key(13);
	EXPECT_STREQ(train->get_name(), "Flyer");

	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	ASSERT_EQ(lines->get_shown_line(), line);
	retype(lines, lines->get_name_input(), "Coast");
	play_key(27);
	EXPECT_FALSE(win_is_shown(lines));
	EXPECT_STREQ(line->get_name(), "Coast");
	redraw();
}


// A station renamed to a text full of format marks, then shown in every
// window that names it.
TEST_F(rail_play, a_station_name_of_format_marks_is_shown_as_typed)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	char const* const odd = "%s%n%d%%,h1";
	halt_info_t* const info = stop_window_at(stop_a);
	ASSERT_NE(info, nullptr);
	gui_textinput_t const& input = info->get_name_input();
	koord const end = inside(info, input) + koord((sint16)(input.get_groesse().x - 8), 0);
	play_click(end.x, end.y);
	for (int i = 0; i < 64; i++) {
		key(8);
	}
	for (char const* c = odd; *c; c++) {
		key((uint32)*c);
	}
	play_key(13);
	EXPECT_STREQ(a->get_name(), odd);

	gui_recorder_t drawn;
	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	win_move_to(lines, 0, H - 40);
	win_move_to(info, 0, H - 40);
	convoi_info_t* const train_info = train_window_at(stop_b);
	ASSERT_NE(train_info, nullptr);
	win_move_to(train_info, 200, 40);
	click_component(train_info, train_info->get_schedule_button());
	win_move_to(lines, 0, 40);
	win_move_to(info, 300, 200);
	run(10);
	redraw();
	redraw();
	EXPECT_NE(drawn.log().find(odd), std::string::npos) << "the name is not shown as typed";
}


// The running train sold from its details window between two stations,
// with its own, its line's and its details window open: they go with it.
TEST_F(rail_play, a_driving_train_sold_from_its_details_window)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	click_component(info, info->get_details_button());
	auto* const details = dynamic_cast<convoi_detail_t*>(win_top_frame());
	ASSERT_NE(details, nullptr);
	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	win_move_to(lines, 0, H - 40);
	for (int i = 0; i < 2000 && train->get_pos().get_2d().x > 15; i++) {
		run(1);
	}
	ASSERT_EQ(train->get_state(), convoi_t::DRIVING);
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	win_raise(details, false);
	win_move_to(details, 0, 40);
	click_component(details, details->get_sell_button());
	run(5);
	for (int i = 0; i < 3; i++) {
		redraw();
	}
	EXPECT_FALSE(train.is_bound()) << "the train drives on";
	EXPECT_EQ(welt->convoys().get_count(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash);
	EXPECT_FALSE(win_is_shown(info));
	EXPECT_FALSE(win_is_shown(details));
	EXPECT_TRUE(line.is_bound());
	EXPECT_EQ(line->count_convoys(), 0u);
	for (sint16 x = 4; x <= 27; x++) {
		schiene_t const* const rails = dynamic_cast<schiene_t const*>(world->ground(x, row)->get_weg(track_wt));
		ASSERT_NE(rails, nullptr);
		EXPECT_FALSE(rails->is_reserved()) << "the sold train still holds the track at " << x;
	}
}


// The station removed while its window is open; the player goes on clicking
// and typing in that window.
TEST_F(rail_play, clicks_in_the_window_of_a_removed_station)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	halt_info_t* const info = stop_window_at(stop_a);
	ASSERT_NE(info, nullptr);
	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(stop_a));
	ASSERT_FALSE(a.is_bound());
	redraw();
	if (!win_is_shown(info)) {
		return;
	}
	click_component(info, info->get_name_input());
	for (char const c : std::string("x")) {
		key((uint32)c);
	}
	play_key(13);
	click_component(info, info->get_chart_button());
	click_component(info, info->get_sort_button());
	click_component(info, info->get_details_button());
	redraw();
	play_key(27);
	redraw();
}


// Start pressed for a train without a schedule, and for one whose stations
// lie on track the depot does not reach.
TEST_F(rail_play, a_train_started_without_a_schedule_or_a_way_stays_home)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	build(rail_tools, "Track", { koord(4, 25), koord(12, 25) });
	build(rail_tools, "TrainStation", { koord(6, 25), koord(10, 25) });
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	click_listed(win, "SteamLoco");
	ASSERT_EQ(dep->convoi_count(), 1u);
	train = dep->get_convoi(0);
	recording_news_t news;
	click_component(win, win->get_start_button());
	run(50);
	EXPECT_TRUE(train->in_depot()) << "a train without a schedule left";
	EXPECT_FALSE(news.shown.empty()) << "the player is not told why the train stays";

	click_component(win, win->get_schedule_button());
	fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(editor, nullptr);
	win_move_to(editor, 0, 40);
	ASSERT_TRUE(click_square(koord(6, 25)));
	ASSERT_TRUE(click_square(koord(10, 25)));
	play_key(27);
	ASSERT_EQ(train->get_schedule()->get_count(), 2u);
	news.shown.clear();
	click_component(win, win->get_start_button());
	run(50);
	EXPECT_TRUE(train->in_depot()) << "state " << (int)train->get_state();
	EXPECT_FALSE(news.shown.empty()) << "the player is not told why the train stays";
	redraw();
}


// Clicking a signal again with the signal tool turns it: both ways, east,
// west, both again; the building click alone is paid.
TEST_F(rail_play, a_signal_clicked_again_turns_round)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	roadsign_t const* const signal = dynamic_cast<roadsign_t const*>(world->ground(10, row)->suche_obj(ding_t::signal));
	ASSERT_NE(signal, nullptr);
	EXPECT_EQ(signal->get_dir(), ribi_t::east | ribi_t::west);
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	for (ribi_t::ribi const next : { ribi_t::east, ribi_t::west, (ribi_t::ribi)(ribi_t::east | ribi_t::west) }) {
		build(rail_tools, "Signal", { koord(10, row) });
		EXPECT_EQ(signal->get_dir(), next);
	}
	EXPECT_EQ(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash) << "turning a signal costs";
}


// A save under a name the file system cannot take is reported, and the game
// goes on.
TEST_F(rail_play, a_save_that_cannot_be_written_is_reported)
{
	file_dialog_folder_t folder;
	umgebung_t::pak_file_path = "pak.demo/";
	ASSERT_NO_FATAL_FAILURE(lay_line());
	recording_news_t news;
	move_to(300, 300);
	play_key('s');
	gui_frame_t* const dialog = win_find_magic(loadsave_frame_t::MAGIC_SAVE);
	ASSERT_NE(dialog, nullptr);
	for (char const c : std::string("no/such/folder")) {
		key((uint32)c);
	}
	key(13);
	EXPECT_FALSE(fs::exists("save/no/such/folder.sve"));
	EXPECT_FALSE(news.shown.empty()) << "the failed save is not reported";
	EXPECT_STRNE(welt->get_settings().get_filename(), "save/no/such/folder.sve");
	run(10);
	redraw();
}


// A damaged savegame picked in the load dialog mid-game, with the train's
// windows open: the player is told, and the game in play runs on.
TEST_F(rail_play, a_damaged_savegame_loaded_mid_game_through_the_dialog)
{
	file_dialog_folder_t folder;
	umgebung_t::pak_file_path = "pak.demo/";
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	save_as("cut");
	ASSERT_TRUE(fs::exists("save/cut.sve"));
	fs::resize_file("save/cut.sve", fs::file_size("save/cut.sve") / 2);
	loadsave_frame_t::clear_cached_info();
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);

	recording_news_t news;
	ASSERT_TRUE(load_as("cut"));
	EXPECT_FALSE(news.shown.empty()) << "the damaged game is not reported";
	for (int i = 0; i < 5; i++) {
		run(20);
		redraw();
		play_key(27);
	}
	EXPECT_EQ(welt->convoys().get_count(), 1u) << "the game in play was lost";
	EXPECT_TRUE(world->ground(stop_a.x, stop_a.y)->get_halt().is_bound());
}


// The depot window's next gadget in its title bar goes to the player's other
// depot of the kind and back.
TEST_F(rail_play, the_depot_windows_next_gadget_walks_the_depots)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	build(rail_tools, "Track", { koord(20, row), koord(20, row + 2) });
	build(rail_tools, "TrainDepot", { koord(20, row + 2) });
	depot_t* const other = dynamic_cast<depot_t*>(world->ground(20, row + 2)->get_depot());
	ASSERT_NE(other, nullptr);
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	auto const click_next = [&](gui_frame_t* frame) {
		koord const at = win_pos_of(frame);
		gui_recorder_t drawn;
		redraw();
		for (auto const& c : drawn.named("display_text_proportional_len_clip")) {
			if (c.text == ">" && c.args[1] == at.y + 4 && c.args[0] > at.x) {
				play_click(c.args[0] + 4, c.args[1] + 4);
				return true;
			}
		}
		return false;
	};
	ASSERT_TRUE(click_next(win)) << "no next gadget";
	depot_frame_t* const next = other->get_window();
	ASSERT_NE(next, nullptr) << "the next depot's window did not open";
	EXPECT_FALSE(win_is_shown(win));
	EXPECT_EQ(win_pos_of(next), koord(0, 40)) << "the window moved";
	ASSERT_TRUE(click_next(next));
	EXPECT_NE(dep->get_window(), nullptr) << "the walk does not wrap around";
	redraw();
}


// Track dragged with the button held from one square to another, as a
// player drags it: built when the button is let go.
TEST_F(rail_play, track_dragged_with_the_button_held)
{
	open_palette(rail_tools);
	werkzeug_t* const track = tool_named(rail_tools, "Track");
	ASSERT_NE(track, nullptr);
	click_tool(rail_tools, track);
	// From the east end westwards, up the screen.
	koord const from(14, 20), to(6, 20);
	koord const start = aim(from);
	size_t const first = dispatched.size();
	move_to(start.x, start.y);
	press(start.x, start.y);
	to_world(first);
	// A hand's first drag stays on the pressed square; then the pointer walks
	// along the row.
	size_t const nudge = dispatched.size();
	drag_to(start.x - 2, start.y - 1);
	to_world(nudge);
	koord const step = koord((sint16)(tile_raster_width / 2), (sint16)(tile_raster_width / 4));
	for (int i = 1; i <= from.x - to.x; i++) {
		size_t const at = dispatched.size();
		drag_to(start.x - i * step.x, start.y - i * step.y);
		to_world(at);
	}
	EXPECT_EQ(welt->get_zeiger()->get_pos().get_2d(), to);
	EXPECT_EQ(world->ground(10, 20)->get_weg(track_wt), nullptr) << "built before the button was let go";
	size_t const last = dispatched.size();
	release(start.x - (from.x - to.x) * step.x, start.y - (from.x - to.x) * step.y);
	to_world(last);
	for (sint16 x = to.x; x <= from.x; x++) {
		EXPECT_NE(world->ground(x, 20)->get_weg(track_wt), nullptr) << x;
	}
}


// The line cut with the remover in front of the running train, which cannot
// go on; the gap closed again with the track tool, and the train drives on.
TEST_F(rail_play, a_train_waits_at_a_gap_in_its_track_and_goes_on_once_it_is_closed)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	ASSERT_TRUE(wait_at(stop_b));
	koord const gap(18, row);
	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(gap));
	ASSERT_EQ(world->ground(gap.x, gap.y)->get_weg(track_wt), nullptr) << "the track was not cut";
	run(3000);
	EXPECT_GE(train->get_pos().get_2d().x, gap.x) << "the train crossed the gap";
	sint64 const stuck = train->get_total_distance_traveled();
	run(300);
	EXPECT_EQ(train->get_total_distance_traveled(), stuck);

	open_palette(rail_tools);
	build(rail_tools, "Track", { gap - koord(1, 0), gap + koord(1, 0) });
	ASSERT_NE(world->ground(gap.x, gap.y)->get_weg(track_wt), nullptr);
	EXPECT_TRUE(wait_at(stop_a)) << "the train never went on, state " << (int)train->get_state();
}


// Signals placed along a track with ctrl held on the first click: one every
// two squares (the spacing a player starts with), all facing back against
// the way they were laid.
TEST_F(rail_play, signals_along_a_track_with_ctrl)
{
	open_palette(rail_tools);
	build(rail_tools, "Track", { koord(4, 25), koord(12, 25) });
	werkzeug_t* const signal = tool_named(rail_tools, "Signal");
	ASSERT_NE(signal, nullptr);
	click_tool(rail_tools, signal);
	// The track's ends take no signal: from the square after the west end.
	koord const first = aim(koord(5, 25));
	size_t const from = dispatched.size();
	move_to(first.x, first.y);
	for (sys_raw_event_t ev : { sys_raw_event_t::button_down(SYS_BUTTON_LEFT, first.x, first.y),
	                            sys_raw_event_t::button_up(SYS_BUTTON_LEFT, first.x, first.y) }) {
		ev.mod = SYS_MOD_CTRL;
		dr_headless()->push_event(ev);
		while (dr_headless()->queued_events() > 0) {
			pump_once();
		}
	}
	to_world(from);
	EXPECT_EQ(world->ground(5, 25)->suche_obj(ding_t::signal), nullptr) << "ctrl placed a signal at once";
	ASSERT_TRUE(click_square(koord(11, 25)));
	for (sint16 x = 4; x <= 12; x++) {
		roadsign_t const* const s = dynamic_cast<roadsign_t const*>(world->ground(x, 25)->suche_obj(ding_t::signal));
		if (x % 2 == 0) {
			EXPECT_EQ(s, nullptr) << x;
			continue;
		}
		ASSERT_NE(s, nullptr) << x;
		EXPECT_EQ(s->get_dir(), ribi_t::west) << x;
	}
}


// The line window's row of the running train opens the train's window.
TEST_F(rail_play, the_line_windows_train_row_opens_the_trains_window)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	ASSERT_TRUE(wait_at(stop_b));
	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	ASSERT_EQ(lines->get_convoy_row_count(), 1u);
	redraw();
	gui_scrollpane_t const& pane = lines->get_convoy_pane();
	koord const row = win_pos_of(lines) + koord(0, GUI_TITLEBAR_HEIGHT) + pane.get_pos() + koord(30, 12);
	play_click(row.x, row.y);
	convoi_info_t const* const info = dynamic_cast<convoi_info_t const*>(win_top_frame());
	ASSERT_NE(info, nullptr) << "no train window";
	EXPECT_EQ(info->get_convoy(), train);
}


// The jump dialog by its key, given squares on and off the map.
TEST_F(rail_play, the_jump_dialog_takes_squares_on_and_off_the_map)
{
	struct case_t {
		char const* typed;
		bool on_map;
	};
	for (case_t const& c : { case_t{ "20,10", true }, case_t{ "999,999", false }, case_t{ "-5,3", false },
	                         case_t{ "abc", false }, case_t{ "3,99999999999", false } }) {
		SCOPED_TRACE(c.typed);
		koord const before = welt->get_world_position();
		move_to(300, 300);
		play_key('j');
		gui_frame_t* const dialog = win_top_frame();
		ASSERT_NE(dialog, nullptr);
		for (int i = 0; i < 16; i++) {
			key(8);
		}
		for (char const* p = c.typed; *p; p++) {
			key((uint32)*p);
		}
		key(13);
		run(1);
		redraw();
		if (c.on_map) {
			EXPECT_NE(welt->get_world_position(), before);
		}
		koord const at = welt->get_world_position() + welt->get_view_ij_offset();
		EXPECT_TRUE(welt->is_within_limits(at)) << at.get_str();
		while (win_top_frame()) {
			win_close(win_top_frame());
			pump_once();
		}
	}
}


// A year and a half of play with the train's, the line's and the depot's
// windows open and drawn: the months and the new year go by, the train
// earns. (One train: two would meet head-on on the single track.)
TEST_F(rail_play, a_year_and_a_half_with_the_windows_open)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	ASSERT_NE(train_window_at(stop_b), nullptr);
	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	win_move_to(lines, 0, H - 40);
	ASSERT_NE(depot_window(), nullptr);
	win_move_to(lines, 0, 200);
	sint32 const year = welt->get_last_year();
	for (int i = 0; i < 200 && welt->get_last_year() < year + 2; i++) {
		run(1000);
		redraw();
	}
	EXPECT_GE(welt->get_last_year(), year + 1) << "no new year";
	ASSERT_TRUE(train.is_bound());
	EXPECT_EQ(line->count_convoys(), 1u);
	EXPECT_GT(train->get_total_distance_traveled(), 1000u);
	EXPECT_GT(player()->get_finance_history_year(1, spieler_t::COST_INCOME), 0) << "last year earned nothing";
}


// Saved and loaded through the dialogs while the running train's schedule
// editor is open (the train stands while its schedule is edited): after
// loading, the player closes the editor and the train drives on.
TEST_F(rail_play, loaded_with_a_running_trains_schedule_editor_open)
{
	file_dialog_folder_t folder;
	umgebung_t::pak_file_path = "pak.demo/";
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	click_component(info, info->get_schedule_button());
	ASSERT_NE(dynamic_cast<fahrplan_gui_t*>(win_top_frame()), nullptr);
	run(10);
	EXPECT_EQ(train->get_state(), convoi_t::FAHRPLANEINGABE);
	save_as("editing");
	ASSERT_TRUE(fs::exists("save/editing.sve"));

	ASSERT_TRUE(load_as("editing"));
	ASSERT_EQ(welt->convoys().get_count(), 1u);
	convoihandle_t const loaded = welt->convoys()[0];
	redraw();
	redraw();
	// Whatever windows came back, the player closes them all.
	for (int i = 0; i < 16 && win_top_frame(); i++) {
		play_key(27);
		redraw();
	}
	run(3000);
	EXPECT_NE(loaded->get_state(), convoi_t::FAHRPLANEINGABE) << "the train stays in schedule input";
	sint64 const travelled = loaded->get_total_distance_traveled();
	run(1000);
	EXPECT_GT(loaded->get_total_distance_traveled(), travelled) << "the train stands still";
}


// A station of the line removed while the line window lists it; the window
// is drawn on and its row of that station clicked.
TEST_F(rail_play, a_lines_station_removed_under_the_line_window)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	linehandle_t line;
	ASSERT_NO_FATAL_FAILURE(line = line_with_train());
	ASSERT_TRUE(wait_at(stop_b));
	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	ASSERT_EQ(lines->get_stop_row_count(), 2u);
	win_move_to(lines, 0, H - 40);
	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(stop_a));
	ASSERT_FALSE(a.is_bound());
	win_move_to(lines, 0, 40);
	for (int i = 0; i < 5; i++) {
		run(20);
		redraw();
	}
	gui_scrollpane_t const& pane = lines->get_stop_pane();
	koord const row = win_pos_of(lines) + koord(0, GUI_TITLEBAR_HEIGHT) + pane.get_pos() + koord(30, 6);
	play_click(row.x, row.y);
	redraw();
	run(600);
	EXPECT_TRUE(train.is_bound());
}


// "no load" in the train's window: the train runs on empty and its button
// shows it; a second click lets it load again.
TEST_F(rail_play, the_no_load_button_runs_the_train_empty)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	convoi_info_t* const info = train_window_at(stop_b);
	ASSERT_NE(info, nullptr);
	click_component(info, info->get_no_load_button());
	redraw();
	EXPECT_TRUE(info->get_no_load_button().pressed);
	sint64 const income = player()->get_finance_history_year(0, spieler_t::COST_INCOME);
	run(12000);
	redraw();
	EXPECT_EQ(player()->get_finance_history_year(0, spieler_t::COST_INCOME), income) << "the empty train earned";
	EXPECT_EQ(train->get_loading_level(), 0);
	click_component(info, info->get_no_load_button());
	redraw();
	EXPECT_FALSE(info->get_no_load_button().pressed);
	run(25000);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME) + player()->get_finance_history_year(1, spieler_t::COST_INCOME), income);
}


namespace {

// The tiles of the row whose track is reserved by a convoy other than the
// one standing on them: reservations left behind.
std::vector<sint16> stray_reservations(karte_t* welt, sint16 row)
{
	std::vector<sint16> out;
	for (sint16 x = 0; x < welt->get_size().x; x++) {
		grund_t const* const gr = welt->lookup_kartenboden(koord(x, row));
		schiene_t const* const sch = gr ? dynamic_cast<schiene_t const*>(gr->get_weg(track_wt)) : nullptr;
		if (!sch || !sch->is_reserved()) {
			continue;
		}
		convoihandle_t const holder = sch->get_reserved_convoi();
		bool stands_here = false;
		for (uint8 i = 0; i < holder->get_vehikel_anzahl(); i++) {
			stands_here |= holder->get_vehikel(i)->get_pos().get_2d() == koord(x, row);
		}
		if (!stands_here && holder->get_state() != convoi_t::DRIVING && !holder->is_waiting()) {
			out.push_back(x);
		}
	}
	return out;
}

} // namespace


// A signal put on the reserved track just ahead of the running train: the
// train passes it, no tile stays reserved for a train that does not hold
// it, and the game saves and loads alike.
TEST_F(rail_play, a_signal_put_on_the_reserved_track_ahead_of_a_train)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	run_until_on_its_way_to_b();
	ASSERT_EQ(train->get_pos().get_2d().x, 12);
	koord const ahead(14, row);
	schiene_t const* const sch = dynamic_cast<schiene_t const*>(world->ground(ahead.x, ahead.y)->get_weg(track_wt));
	ASSERT_NE(sch, nullptr);
	ASSERT_EQ(sch->get_reserved_convoi(), train) << "the track ahead is not the train's";
	open_palette(rail_tools);
	build(rail_tools, "Signal", { ahead });
	ASSERT_NE(world->ground(ahead.x, ahead.y)->suche_obj(ding_t::signal), nullptr);
	ASSERT_TRUE(wait_at(stop_b)) << "state " << (int)train->get_state();
	EXPECT_EQ(stray_reservations(welt, row), std::vector<sint16>{});

	win_close(werkzeug_t::toolbar_tool[rail_tools]->get_werkzeug_waehler());
	std::string const path = loadsave_test::temp_path("signal_ahead.sve");
	ASSERT_TRUE(welt->speichern(path.c_str(), loadsave_t::xml, "0.112.4", true));
	ASSERT_TRUE(welt->laden(path.c_str()));
	std::string const again = path + "_2";
	ASSERT_TRUE(welt->speichern(again.c_str(), loadsave_t::xml, "0.112.4", true));
	EXPECT_TRUE(loadsave_test::read_file(path) == loadsave_test::read_file(again)) << "the reloaded world differs";
	train = welt->convoys()[0];
	ASSERT_TRUE(wait_at(stop_a)) << "state " << (int)train->get_state();
	EXPECT_EQ(stray_reservations(welt, row), std::vector<sint16>{});
}



// The running train, holding the track ahead towards B, sent back to A by a
// new schedule: the track it no longer drives over is free again once it
// stands at A.
TEST_F(rail_play, a_train_turned_back_by_a_new_schedule_frees_the_track_ahead)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	win_close(win);
	run_until_on_its_way_to_b();
	ASSERT_EQ(train->get_pos().get_2d().x, 12);
	schiene_t const* const ahead = dynamic_cast<schiene_t const*>(world->ground(14, row)->get_weg(track_wt));
	ASSERT_NE(ahead, nullptr);
	ASSERT_EQ(ahead->get_reserved_convoi(), train);
	cbuffer_t buf;
	buf.printf("0|%d|%d,%d,0,0,0|", (int)train->get_schedule()->get_type(), stop_a.x, stop_a.y);
	train->run_change_tool('g', buf.get_str());
	ASSERT_EQ(train->get_schedule()->get_count(), 1u);
	ASSERT_TRUE(wait_at(stop_a)) << "state " << (int)train->get_state();
	for (sint16 x = 13; x <= 27; x++) {
		schiene_t const* const sch = dynamic_cast<schiene_t const*>(world->ground(x, row)->get_weg(track_wt));
		EXPECT_TRUE(sch == nullptr || !sch->is_reserved()) << "still reserved at " << x;
	}
}



// Two trains on the line, one waiting at a signal for the other, a third
// in the depot: a copy that joins the game now and then goes on as the
// server does.
TEST_F(rail_play, a_copy_that_joins_beside_trains_at_the_signals_goes_on_as_the_server_does)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	run(40);
	click_listed(win, "SteamLoco");
	click_listed(win, "Coach");
	click_listed(win, "CoalWagon");
	ASSERT_EQ(dep->convoi_count(), 1u);
	dep->get_convoi(0)->set_schedule(train->get_schedule()->copy());
	click_component(win, win->get_start_button());
	click_listed(win, "SteamLoco");
	win_close(win);
	run(37);
	bool waited = false;
	for (int phase = 0; phase < 6; phase++) {
		for (convoihandle_t const c : welt->convoys()) {
			waited |= c->get_state() == convoi_t::WAITING_FOR_CLEARANCE;
		}
		expect_joining_copy_alike(welt, [this](int n) { run(n); }, 150);
		run(37);
	}
	EXPECT_TRUE(waited) << "no train waited at a signal";
}


// A train past its first signal, holding the track ahead, and a locomotive
// waiting in the depot, saved in every version the settings offer: each
// game loads back as it was written and the loaded game saves the same
// bytes.
TEST_F(rail_play, a_running_train_saved_in_every_offered_version_loads_back_as_it_was)
{
	depot_frame_t* const win = running_train();
	ASSERT_NE(win, nullptr);
	click_listed(win, "SteamLoco");
	ASSERT_EQ(dep->convoi_count(), 1u);
	win_close(win);
	run_until_on_its_way_to_b();
	ASSERT_EQ(train->get_pos().get_2d().x, 12);
	std::string const path = loadsave_test::temp_path("rail_old.sve");
	auto save = [&](char const* version) {
		EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, version, true));
		return loadsave_test::read_file(path);
	};
	std::string const current = save("0.112.4");
	for (char const* const version : settings_general_stats_t::savegame_versions) {
		SCOPED_TRACE(version);
		loadsave_test::write_file(path, current);
		ASSERT_TRUE(welt->laden(path.c_str()));
		std::string const first = save(version);
		ASSERT_TRUE(welt->laden(path.c_str()));
		std::string const second = save(version);
		ASSERT_TRUE(welt->laden(path.c_str()));
		std::string const third = save(version);
		EXPECT_TRUE(first == second) << "the loaded game saves otherwise";
		EXPECT_TRUE(second == third) << "the game saves otherwise after a second load";
		ASSERT_EQ(welt->convoys().get_count(), 2u);
		EXPECT_EQ(welt->convoys()[0]->get_pos().get_2d().x, 12);
		depot_t* const depot = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
		ASSERT_NE(depot, nullptr);
		EXPECT_EQ(depot->convoi_count(), 1u);
	}
	std::remove(path.c_str());
}
