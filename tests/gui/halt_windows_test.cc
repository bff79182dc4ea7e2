/*
 * Runs the stop windows (information, details), the stop list and its filter dialog headless, over
 * a small world with running lines. Each test opens a window through the window manager or a tool,
 * or builds one directly, and then works it with synthetic clicks and keys or calls its methods.
 * What comes of it is read from the window's components, the recorded drawing calls, the recorded
 * tool commands and the stop itself. Window magics derived from stop ids tie a stop to its
 * windows, which is how the helpers find them again. Sort mode, list settings and filter are
 * static state shared by the windows, so the fixtures reset or restore them around each test.
 * Derived fixtures add a save file for the round trips and a fourth stop for the list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "dings/label.h"
#include "../goods_fixture.h"
#include "gui/halt_detail.h"
#include "gui/halt_info.h"
#include "gui/halt_list_filter_frame.h"
#include "gui/halt_list_frame.h"
#include "gui/kolwin.h"
#include "gui/kolwin_state.h"
#include "gui/schedule_list.h"
#include "gui_test_kit.h"
#include "../stop_world_fixture.h"
#include "kolconvoi.h"
#include "kolgraph16_text.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"
#include "player/spieler.h"
#include "strassendepot.h"
#include "../tiny_world.h"
#include "vehicle/kolvehikel.h"

namespace {

// Base fixture: a stop world attached to the window manager, with the tool tables built so that
// renames and queries can run. The tests use its stops a to d, its lines and its convoys by name.
class halt_windows : public gui_test_t
{
protected:
	void SetUp() override
	{
		// The base class resets the GUI's static state, so it has to run before the world is
		// attached to the window manager.
		gui_test_t::SetUp();
		saved_sort_mode = umgebung_t::freight_sort_mode;
		halt_list_frame_t::reset_settings();
		w = std::make_unique<stop_world_t>();
		win_attach_world(w->world.get());
		create_tool_tables();
	}
	void TearDown() override
	{
		// The window stack is cleared while the world and the tool tables still exist: the windows
		// refer to stops, and an information window may send a rename tool as it closes.
		reset_gui_state();
		free_tool_tables();
		w.reset();
		// The list settings are static and outlive both the window and the world; left alone, a
		// sort order or filter chosen in one test would shape the list in the next.
		halt_list_frame_t::reset_settings();
		umgebung_t::freight_sort_mode = saved_sort_mode;
		gui_test_t::TearDown();
	}

	karte_t* welt() const { return w->world.get(); }

	// Opens the window under the magic made of a base value and the stop's id, the same key
	// info_of looks up. A negative answer from win_open_at means it was not opened. The tests end
	// the window with win_close or by closing all, not with delete.
	halt_info_t* open_info(halthandle_t h, int x = 0, int y = 0)
	{
		halt_info_t* const win = new halt_info_t(welt(), h);
		EXPECT_GE(win_open_at(x, y, win, WIN_PLAIN, haltestelle_t::magic_halt_info + h.get_id()), 0);
		return win;
	}
	static halt_info_t* info_of(halthandle_t h)
	{
		// Null both when no window has this magic and when the window found is of another type, so
		// a test for null covers the two cases.
		return dynamic_cast<halt_info_t*>(win_find_magic(haltestelle_t::magic_halt_info + h.get_id()));
	}
	static halt_detail_t* detail_of(halthandle_t h)
	{
		return dynamic_cast<halt_detail_t*>(win_find_magic(haltestelle_t::magic_halt_detail + h.get_id()));
	}
	// A click on a component of a window at the top-left corner.
	void click_on(gui_komponente_t const& k, koord shift = koord(2, 2))
	{
		// Component positions count from below the title bar, hence the added height. For a window
		// that is not at the corner the caller puts the window's position into shift: at (30, 40)
		// the shift is (32, 42), still two pixels inside the component.
		click(k.get_pos().x + shift.x, GUI_TITLEBAR_HEIGHT + k.get_pos().y + shift.y);
	}

	std::unique_ptr<stop_world_t> w;
	uint8 saved_sort_mode = 1;
};

} // namespace


// Checks what later tests build on: stop a has two lines, a convoy without a line and connections
// for passengers, while stop c has no connections. The convoy must have left its initial state.
TEST_F(halt_windows, the_world_runs_its_lines)
{
	EXPECT_EQ(w->a->get_serving_lines().get_count(), 2u);
	EXPECT_EQ(w->a->get_serving_convoys().get_count(), 1u);
	EXPECT_FALSE(w->a->get_connections(0).empty());
	EXPECT_TRUE(w->c->get_connections(0).empty());
	EXPECT_NE(w->convoys.front()->get_state(), convoi_t::INITIAL);
}


// ---- the information window ----

TEST_F(halt_windows, the_sort_button_steps_through_the_four_orders)
{
	// Each press goes one mode on and wraps after the fourth: 3 gives 0, 0 gives 1. The key is the
	// button's text after the press. Start 9 is read as 1, so the press leads to 2.
	struct
	{
		uint8 start;  // the program-wide mode when the window opens
		uint8 next;
		char const* key;
	} const cases[] = {
		{ 3, 0, "Zielort" }, { 0, 1, "via" }, { 1, 2, "via Menge" }, { 2, 3, "Menge" },
		{ 9, 2, "via Menge" },  // an unknown mode is taken as the default, 1
	};
	for (auto const& c : cases) {
		umgebung_t::freight_sort_mode = c.start;
		halt_info_t* const win = open_info(w->a);
		// Opening the window already hands the checked mode to the stop, before any press: for
		// start 9 the stop sorts by 1.
		EXPECT_EQ(w->a->get_sortby(), halt_info_t::valid_sort_mode(c.start));
		click_on(win->get_sort_button());
		// The cast makes a failure print a number; a uint8 would be streamed as a character.
		EXPECT_EQ(w->a->get_sortby(), c.next) << (int)c.start;
		EXPECT_EQ(umgebung_t::freight_sort_mode, c.next);
		EXPECT_STREQ(win->get_sort_button().get_text(), c.key);
		// The window has to go before the next round, which opens one for the same stop under the
		// same magic and needs it to take up the new start mode.
		win_close(win);
	}
}


TEST_F(halt_windows, the_name_field_renames_through_the_tool_by_its_three_rules)
{
	// The rename tool's parameter for a stop is the letter h, the stop's id, a comma and the new
	// name. An empty name therefore leaves just this prefix.
	std::string const b_rename = "h" + std::to_string(w->b.get_id()) + ",";
	size_t const len = strlen(w->b->get_name());
	auto empty_field = [&](halt_info_t* win) {
		gui_textinput_t& in = win->get_name_input();
		click_on(in, koord(in.get_groesse().x - 2, 4));  // the cursor at the end
		// One backspace (code 8) per byte of the name. The count fits every window opened here
		// because the recorder keeps the tool from running, so the stop's name never changes
		// during the test.
		for (size_t i = 0; i < len; i++) {
			key(8);
		}
	};
	{
		// Return with the text as it was sends nothing, even after an edit.
		tool_recorder_t rec;
		halt_info_t* const win = open_info(w->b);
		gui_textinput_t& in = win->get_name_input();
		click_on(in, koord(in.get_groesse().x - 2, 4));
		// Typing a letter and deleting it leaves the text equal to the name. Return (code 13) must
		// then send nothing, so what counts is the text and not whether a key was pressed.
		key('x');
		key(8);
		key(13);
		EXPECT_TRUE(rec.commands.empty());
		// An emptied field sends an empty name on Return.
		empty_field(win);
		key(13);
		ASSERT_EQ(rec.commands.size(), 1u);
		EXPECT_EQ(rec.commands[0].id, wkz_rename_t::tool_id);
		EXPECT_EQ(rec.commands[0].param, b_rename);
		EXPECT_EQ(rec.commands[0].player, 0);
		win_close(win);
		// The field is still empty at this point, and closing adds no second command: an empty
		// name is sent on Return but not on closing.
		EXPECT_EQ(rec.commands.size(), 1u);
	}
	{
		// Closing with an emptied field sends nothing; with a new name it sends it.
		tool_recorder_t rec;
		halt_info_t* win = open_info(w->b);
		empty_field(win);
		win_close(win);
		EXPECT_TRUE(rec.commands.empty());
		// The recorder swallowed everything so far, so the reopened window shows the old name
		// again and can be emptied with the same number of backspaces.
		win = open_info(w->b);
		empty_field(win);
		key('Q');
		win_close(win);
		ASSERT_EQ(rec.commands.size(), 1u);
		EXPECT_EQ(rec.commands[0].param, b_rename + "Q");
	}
}


TEST_F(halt_windows, a_name_longer_than_the_field_is_not_renamed_by_opening_the_window)
{
	// 254 plain bytes, then two-byte characters: the field's 255 bytes end
	// inside the first of them.
	std::string const name = std::string(254, 'a') + "\xC3\xA9\xC3\xA9 Bahnhof";
	bool const was_unicode = display_get_unicode();
	// The cut depends on the text mode. In UTF-8 the 255th byte would be the first half of a
	// two-byte character, so 254 bytes remain; with single-byte text all 255 fit.
	for (int unicode : { 1, 0 }) {
		display_set_unicode(unicode);
		w->b->set_name(name.c_str());
		// The stop itself holds the whole name; it is the input field that shortens it.
		ASSERT_EQ(w->b->get_name(), name);
		tool_recorder_t rec;
		halt_info_t* const win = open_info(w->b);
		char const* const shown = win->get_name_input().get_text();
		EXPECT_EQ(strlen(shown), unicode ? 254u : 255u) << "a character cut apart in UTF-8";
		gui_textinput_t& in = win->get_name_input();
		click_on(in, koord(in.get_groesse().x - 2, 4));
		// Return and closing are the two moments at which a name can be sent. The shortened text
		// differs from the stop's full name, yet without an edit neither moment may take it for a
		// new one.
		key(13);
		win_close(win);
		EXPECT_TRUE(rec.commands.empty()) << unicode;
		EXPECT_EQ(w->b->get_name(), name);
	}
	// The text mode is global to the renderer and would otherwise stay switched for later tests.
	display_set_unicode(was_unicode);
}


// A marker placed before the stop was built: its text is the stop's name,
// and renaming the marker renames the stop past the stop's own renaming.
TEST_F(halt_windows, a_marker_renamed_under_a_stop_retitles_its_windows)
{
	grund_t* const gr = w->world.ground(10, 2);
	gr->obj_add(new label_t(welt(), gr->get_pos(), w->sp, "Marked"));
	halthandle_t const h = goods_stop(w->world, koord(10, 2), w->sp);
	// Setting a name on the stop does not win over the marker: the next line expects the marker's
	// text still.
	h->set_name("Echo");
	ASSERT_STREQ(h->get_name(), "Marked");
	halt_info_t* const info = open_info(h);
	halt_detail_t* const details = new halt_detail_t(h);
	ASSERT_GE(win_open_at(0, 200, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + h.get_id()), 0);
	redraw();
	// A marker is renamed with the letter m and its square's position, where a stop takes h and
	// its id. The tool thus reaches the marker without going through the stop's window or its name
	// field.
	std::string const param = "m" + std::string(gr->get_pos().get_str()) + ",Renamed";
	ASSERT_TRUE(run_tool_once(welt(), wkz_rename_t::tool_id, param.c_str(), w->sp));
	ASSERT_STREQ(h->get_name(), "Renamed");
	redraw();  // the titles are drawn from the stop's present name, not from freed text
	EXPECT_STREQ(info->get_name(), "Renamed");
	EXPECT_STREQ(details->get_name(), "Renamed");
	win_close(info);
	win_close(details);
	haltestelle_t::destroy_halt(h);
}


// A rename made elsewhere (another copy of the game, a stop made public
// beside a public one) is not undone by closing the window; an edit the
// player left pending still is sent.
TEST_F(halt_windows, closing_the_window_keeps_a_rename_made_elsewhere)
{
	// One round with an untouched field and one with a pending edit: the same rename from outside
	// must be taken over in the first and leave the typed text alone in the second.
	for (bool const edited : { false, true }) {
		w->b->set_name("Bravo");
		tool_recorder_t rec;
		halt_info_t* const win = open_info(w->b);
		if (edited) {
			gui_textinput_t& in = win->get_name_input();
			click_on(in, koord(in.get_groesse().x - 2, 4));
			key('Q');
		}
		// Called on the stop directly, so the recorder sees no command for it; whatever it holds
		// at the end came from the window.
		w->b->set_name("Renamed elsewhere");
		// The field follows the stop's new name during drawing, provided the player has not edited
		// it. With the edit it keeps \"BravoQ\".
		redraw();
		EXPECT_STREQ(win->get_name_input().get_text(), edited ? "BravoQ" : "Renamed elsewhere");
		win_close(win);
		if (edited) {
			ASSERT_EQ(rec.commands.size(), 1u);
			EXPECT_EQ(rec.commands[0].param, "h" + std::to_string(w->b.get_id()) + ",BravoQ");
		}
		else {
			EXPECT_TRUE(rec.commands.empty());
		}
	}
}


TEST_F(halt_windows, a_stop_removed_with_its_name_changed_sends_no_rename)
{
	tool_recorder_t rec;
	halt_info_t* const win = open_info(w->b);
	gui_textinput_t& in = win->get_name_input();
	click_on(in, koord(in.get_groesse().x - 2, 4));
	key('Q');
	// The window still holds an unsent edit when its stop goes. It is closed along with the stop,
	// and unlike an ordinary close this must not send the name, since the command would address a
	// stop that is being removed.
	haltestelle_t::destroy_halt(w->b);
	EXPECT_EQ(win_count(), 0u);
	EXPECT_TRUE(rec.commands.empty());
}


TEST_F(halt_windows, a_rename_runs_for_the_player_at_the_controls)
{
	// Passing the commands on matters here: B's name really changes, so its window finds nothing
	// left to send on closing, whereas D's stays as it was and its field still differs.
	tool_recorder_t rec(true);  // the tools run
	std::string const d_name = w->d->get_name();
	for (halthandle_t const h : { w->b, w->d }) {
		halt_info_t* const win = open_info(h);
		gui_textinput_t& in = win->get_name_input();
		click_on(in, koord(in.get_groesse().x - 2, 4));
		key('!');
		key(13);
		win_close(win);
	}
	// D's window sent its changed name once more when it closed.
	ASSERT_EQ(rec.commands.size(), 3u);
	// Command 0 is B's Return, 1 is D's Return and 2 is D's close. The player recorded is the one
	// at the controls, even for a stop of another company.
	EXPECT_EQ(rec.commands[1].player, 0);  // not D's owner, 2
	EXPECT_EQ(w->b->get_name()[strlen(w->b->get_name()) - 1], '!');
	EXPECT_EQ(w->d->get_name(), d_name);  // another company's stop keeps its name
}


TEST_F(halt_windows, the_capacity_line_shows_one_or_three_numbers)
{
	for (bool const separate : { false, true }) {
		welt()->get_settings().set_seperate_halt_capacities(separate);
		halt_info_t* const win = open_info(w->b);
		// Created after the window was opened, so the log holds the calls of the redraw that
		// follows and each number is counted once.
		gui_recorder_t rec;
		redraw();
		int capacities = 0;
		for (gui_recorder_t::call_t const& call : rec.named("display_text_proportional_len_clip")) {
			// Searching backwards from position 0 is a test for the beginning of the text. The
			// first number carries the label; with separate capacities the two others are drawn as
			// texts of their own that begin with a comma and two spaces.
			if (call.text.rfind("Storage capacity: ", 0) == 0) {
				EXPECT_EQ(call.text, "Storage capacity: " + std::to_string(w->b->get_capacity(0)));
				capacities++;
			}
			else if (call.text.rfind(",  ", 0) == 0) {
				capacities++;
			}
		}
		EXPECT_EQ(capacities, separate ? 3 : 1);
		win_close(win);
	}
}


TEST_F(halt_windows, the_chart_button_shows_the_chart_and_its_curve_buttons)
{
	halt_info_t* const win = open_info(w->a);
	koord const size = win->get_fenstergroesse();
	click_on(win->get_chart_button());
	EXPECT_TRUE(win->get_chart_button().pressed);
	// Showing the chart makes the window taller by exactly the chart's height; hiding it below
	// must give back the size from before, so repeated presses do not let the window grow.
	EXPECT_EQ(win->get_fenstergroesse(), size + koord(0, halt_info_t::CHART_HEIGHT));
	EXPECT_TRUE(win->get_curve_button(7).is_visible());
	click_on(win->get_curve_button(2));
	EXPECT_TRUE(win->get_curve_button(2).pressed);
	click_on(win->get_chart_button());
	EXPECT_EQ(win->get_fenstergroesse(), size);
	EXPECT_FALSE(win->get_curve_button(2).is_visible());
	// A curve's choice outlives the hidden chart, so showing the chart again needs no new
	// selection.
	EXPECT_TRUE(win->get_curve_button(2).pressed);  // kept while hidden
}


TEST_F(halt_windows, details_pressed_twice_raise_one_window)
{
	halt_info_t* const win = open_info(w->a);
	click_on(win->get_details_button());
	ASSERT_NE(detail_of(w->a), nullptr);
	uint32 const count = win_count();
	// Brings the information window back to the top so that the second click reaches its button
	// and not the details window opened over it.
	win_raise(win, false);
	click_on(win->get_details_button());
	// The second press finds the details window by its magic and raises it: the count stays the
	// same and the window is on top again.
	EXPECT_EQ(win_count(), count);
	EXPECT_TRUE(win_is_topmost(detail_of(w->a)));
}


TEST_F(halt_windows, a_second_request_raises_the_stops_window)
{
	w->a->open_info_window();
	halt_info_t* const first = info_of(w->a);
	ASSERT_NE(first, nullptr);
	// Another window on top makes the raise visible. Without it the first window would be topmost
	// already and the check below would prove nothing.
	win_open_new(new halt_detail_t(w->b), WIN_PLAIN, haltestelle_t::magic_halt_detail + w->b.get_id());
	w->a->open_info_window();
	EXPECT_EQ(info_of(w->a), first);
	EXPECT_TRUE(win_is_topmost(first));
	// A stop that goes takes its windows along.
	w->b->open_info_window();
	haltestelle_t::destroy_halt(w->b);
	// Stop b had a details and an information window, and both went with it. The one left is stop
	// a's.
	EXPECT_EQ(win_count(), 1u);
}


// ---- saving and restoring ----

class halt_windows_saved : public halt_windows
{
protected:
	// The process id keeps test processes that run at the same time from writing to each other's
	// file.
	std::string path() const { return testing::TempDir() + "kol_halt_windows_" + std::to_string(getpid()); }
	void write()
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path().c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		// The same call writes and reads; the direction follows from how the file was opened.
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	// Returns whether the file was read without an error. The checks inside are expectations
	// because an ASSERT cannot be used in a function that returns a value.
	bool read()
	{
		loadsave_t in;
		EXPECT_TRUE(in.rd_open(path().c_str()));
		rdwr_all_win(&in);
		// The error state is taken while the file is still open, before close ends the reading.
		bool const ok = !in.is_error();
		in.close();
		return ok;
	}
	void TearDown() override
	{
		// Runs after failed tests as well, so no file stays behind; for a test that never wrote
		// one the call simply fails and its result is ignored.
		unlink(path().c_str());
		halt_windows::TearDown();
	}
};


TEST_F(halt_windows_saved, both_windows_come_back_with_chart_curves_and_scrolling)
{
	halt_info_t* const win = open_info(w->a, 30, 40);
	// The shift includes the window's place (30, 40), since click_on assumes a window at the
	// corner.
	click_on(win->get_chart_button(), koord(30 + 2, 40 + 2));
	// The resize comes after the chart press, because that press changes the height too. The size
	// noted further down contains both changes.
	win->set_fenstergroesse(win->get_fenstergroesse() + koord(20, 30));
	click_on(win->get_curve_button(0), koord(30 + 2, 40 + 2));
	click_on(win->get_curve_button(6), koord(30 + 2, 40 + 2));
	win->get_goods_pane().set_scroll_offsets(0, 0);
	koord const size = win->get_fenstergroesse();
	halt_detail_t* const details = new halt_detail_t(w->b);
	ASSERT_GE(win_open_at(200, 100, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + w->b.get_id()), 0);
	details->set_fenstergroesse(koord(420, 150));
	details->get_pane().set_scroll_offsets(0, 11);
	// The pane is asked for its offset after the set, and this answer is what the restored window
	// is compared with, not the 11 that was requested.
	sint32 const scrolled = details->get_pane().get_scroll_offset_y();
	umgebung_t::freight_sort_mode = 2;
	write();
	win_close_all(true);
	// The mode is changed between writing and reading, so the 2 expected below can come from
	// nothing but the file.
	umgebung_t::freight_sort_mode = 0;

	ASSERT_TRUE(read());
	ASSERT_EQ(win_count(), 2u);
	halt_info_t* const back = info_of(w->a);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(win_pos_of(back), koord(30, 40));
	EXPECT_EQ(back->get_fenstergroesse(), size);
	EXPECT_TRUE(back->get_chart_button().pressed);
	EXPECT_TRUE(back->get_chart().is_visible());
	for (int i = 0; i < halt_info_t::CURVES; i++) {
		// Curves 0 and 6 were pressed before saving; every other button must come back up, and all
		// must be visible because the chart was restored as shown.
		EXPECT_EQ(back->get_curve_button(i).pressed, i == 0 || i == 6) << i;
		EXPECT_TRUE(back->get_curve_button(i).is_visible());
	}
	EXPECT_EQ(umgebung_t::freight_sort_mode, 2);
	// The mode has to reach the stop as well as the program-wide setting, as it does when a window
	// is opened by hand.
	EXPECT_EQ(w->a->get_sortby(), 2);
	halt_detail_t* const details_back = detail_of(w->b);
	ASSERT_NE(details_back, nullptr);
	EXPECT_EQ(win_pos_of(details_back), koord(200, 100));
	EXPECT_EQ(details_back->get_fenstergroesse(), koord(420, 150));
	EXPECT_EQ(details_back->get_pane().get_scroll_offset_y(), scrolled);
}


TEST_F(halt_windows_saved, a_window_of_a_stop_gone_is_dropped_and_the_rest_read)
{
	open_info(w->c, 10, 10);
	// Stop c gets both kinds of window, so each kind's record meets a stop that no longer exists
	// when the file is read.
	win_open_new_at(200, 100, new halt_detail_t(w->c), WIN_PLAIN, haltestelle_t::magic_halt_detail + w->c.get_id());
	open_info(w->b, 50, 60);
	umgebung_t::freight_sort_mode = 3;
	write();
	win_close_all(true);
	// The stop is destroyed after the write: the file still names it, and the reader has to pass
	// over its two records without losing its place for stop b's.
	haltestelle_t::destroy_halt(w->c);

	ASSERT_TRUE(read());
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(info_of(w->b), nullptr);
}


TEST_F(halt_windows_saved, both_windows_come_back_pinned_and_rolled_up)
{
	// Answers the window manager's own entry for a frame, or null if the frame is not on the
	// stack. The pointer leads into the stack, so it is looked up anew for each use and not kept
	// while windows open or close.
	auto entry_of = [](gui_frame_t const* frame) -> kolwin_t* {
		for (kolwin_t& e : kolwin_state::win_stack) {
			if (e.frame == frame) {
				return &e;
			}
		}
		return nullptr;
	};
	halt_info_t* const info = open_info(w->b, 20, 30);
	halt_detail_t* const details = new halt_detail_t(w->a);
	ASSERT_GE(win_open_at(200, 100, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + w->a.get_id()), 0);
	// Each window gets a different flag, and after reading both flags are checked on both windows,
	// so a mix-up of the two or of the windows would show.
	entry_of(info)->pinned = true;
	entry_of(details)->rolled_up = true;
	write();
	win_close_all(true);

	ASSERT_TRUE(read());
	ASSERT_EQ(win_count(), 2u);
	ASSERT_NE(info_of(w->b), nullptr);
	ASSERT_NE(detail_of(w->a), nullptr);
	EXPECT_TRUE(entry_of(info_of(w->b))->pinned);
	EXPECT_FALSE(entry_of(info_of(w->b))->rolled_up);
	EXPECT_FALSE(entry_of(detail_of(w->a))->pinned);
	EXPECT_TRUE(entry_of(detail_of(w->a))->rolled_up);
}


// A record cut short opens nothing: no empty placeholder stays behind.
TEST_F(halt_windows_saved, a_record_cut_short_leaves_no_window)
{
	// Both kinds of window are tried, as each reads its own record and has to give up cleanly on
	// its own.
	for (bool const details : { false, true }) {
		if (details) {
			win_open_new_at(0, 0, new halt_detail_t(w->b), WIN_PLAIN, haltestelle_t::magic_halt_detail + w->b.get_id());
		}
		else {
			open_info(w->b);
		}
		write();
		win_close_all(true);
		struct stat st;
		ASSERT_EQ(stat(path().c_str(), &st), 0);
		ASSERT_EQ(truncate(path().c_str(), st.st_size - 10), 0);  // into the scroll offsets
		EXPECT_FALSE(read());
		EXPECT_EQ(win_count(), 0u) << details;
		// Closes whatever a failed expectation left open, so the second round starts with an empty
		// stack.
		win_close_all(true);
	}
}


TEST_F(halt_windows_saved, a_sort_mode_beyond_the_four_reads_as_the_default)
{
	open_info(w->b);
	umgebung_t::freight_sort_mode = 200;
	write();
	win_close_all(true);
	ASSERT_TRUE(read());
	EXPECT_EQ(umgebung_t::freight_sort_mode, 1);
	// The button shows the text of mode 1, so the corrected value reached the window and not just
	// the setting.
	EXPECT_STREQ(info_of(w->b)->get_sort_button().get_text(), "via");
}


// ---- the details window ----

TEST_F(halt_windows, a_stop_without_anything_says_keine_under_every_heading)
{
	// Built on the stack and never opened: the constructor alone produces the text. The whole
	// string is compared, so the order of the headings and the blank lines between them are fixed
	// here too.
	halt_detail_t const details(w->c);
	EXPECT_STREQ(details.get_text().get_str(),
	             "Fabrikanschluss\n keine\n\n"
	             "Angenommene Waren\n keine\n\n"
	             "Lines serving this stop\n keine\n\n"
	             "Lineless convoys serving this stop\n keine\n\n"
	             "Direkt erreichbare Haltestellen\n keine\n");
	EXPECT_TRUE(details.get_place_buttons().empty());
	EXPECT_TRUE(details.get_line_labels().empty());
}


TEST_F(halt_windows, lines_have_buttons_for_the_player_at_the_controls_only)
{
	halt_detail_t* const details = new halt_detail_t(w->a);
	ASSERT_GE(win_open_at(0, 0, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + w->a.get_id()), 0);
	vector_tpl<linehandle_t> const& lines = w->a->get_serving_lines();
	ASSERT_EQ(lines.get_count(), 2u);
	// The order of the lines at the stop is not taken for granted. With two lines, own is the
	// index of player 0's line and 1 - own that of the other company's.
	sint16 const own = lines[0] == w->line ? 0 : 1;

	struct
	{
		// The third case goes back to player 0, so a button made for player 2 must not remain. A
		// line button's target holds -1 as x and the line's index at the stop as y.
		uint8 active;
		sint16 button_line;
	} const cases[] = { { 0, own }, { 2, (sint16)(1 - own) }, { 0, own } };
	for (auto const& c : cases) {
		welt()->change_active_player(c.active, true);
		// The window notices the change of player while drawing; the lists of buttons read below
		// are those of this redraw.
		redraw();
		EXPECT_EQ(details->get_line_labels().get_count(), 2u);
		ASSERT_EQ(details->get_line_buttons().get_count(), 1u) << (int)c.active;
		EXPECT_EQ(details->get_line_buttons().front()->get_targetpos(), koord(-1, c.button_line));
		// Every convoy without a line gets its button, whoever plays.
		ASSERT_EQ(details->get_convoy_buttons().get_count(), 1u);
		EXPECT_STREQ(details->get_convoy_labels().front()->get_text_pointer(), "Lone bus");
	}
	// The label's text lies at another address than the line's name, so it does not depend on the
	// storage of a name that may be replaced when the line is renamed.
	EXPECT_EQ(details->get_line_labels().front()->get_text_pointer() == lines[0]->get_name(), false);  // a copy
}


TEST_F(halt_windows, reachable_stops_are_listed_by_category_with_their_buttons)
{
	halt_detail_t* const details = new halt_detail_t(w->a);
	ASSERT_GE(win_open_at(0, 0, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + w->a.get_id()), 0);
	std::string const text = details->get_text().get_str();
	EXPECT_NE(text.find(" \xB7Passagiere:\n"), std::string::npos) << text;
	EXPECT_NE(text.find("   Bravo <"), std::string::npos) << text;
	std::vector<koord> targets;
	// The targets are collected from all place buttons, since the order in which reachable stops
	// appear is not part of what is tested.
	for (button_t* const b : details->get_place_buttons()) {
		targets.push_back(b->get_targetpos());
	}
	EXPECT_NE(std::find(targets.begin(), targets.end(), w->b->get_first_tile_pos()), targets.end());

	// A press on a stop's button moves the view there.
	button_t const* const to_b = *std::find_if(details->get_place_buttons().begin(), details->get_place_buttons().end(),
	                                           [&](button_t* b) { return b->get_targetpos() == w->b->get_first_tile_pos(); });
	click(to_b->get_pos().x + 3, GUI_TITLEBAR_HEIGHT + to_b->get_pos().y + 3);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(w->b->get_first_tile_pos3d()));
}


TEST_F(halt_windows, a_map_turn_points_the_stop_buttons_at_the_turned_squares)
{
	halt_detail_t* const details = new halt_detail_t(w->a);
	ASSERT_GE(win_open_at(0, 0, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + w->a.get_id()), 0);
	// Lets the window settle on the squares as they are before the turn, so the redraw after it
	// has old targets to replace.
	redraw();
	welt()->rotate90();  // the game stands still: no stop starts its search again
	redraw();
	// Stop b's position is asked for after the turn and is therefore the turned one. A button that
	// kept its old square would not be found.
	auto const to_b = std::find_if(details->get_place_buttons().begin(), details->get_place_buttons().end(),
	                               [&](button_t* b) { return b->get_targetpos() == w->b->get_first_tile_pos(); });
	ASSERT_NE(to_b, details->get_place_buttons().end()) << "no button leads to the turned stop";
	click((*to_b)->get_pos().x + 3, GUI_TITLEBAR_HEIGHT + (*to_b)->get_pos().y + 3);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(w->b->get_first_tile_pos3d()));
}


// A list longer than 16 bits of pixels ends at its last whole row: no
// button or label of a later row wraps round over the first rows.
TEST_F(halt_windows, rows_past_sixteen_bits_of_height_get_no_buttons_over_the_top)
{
	int const saved = font_line_height;
	// With 3000 pixels a row, 32767 / 3000 gives 10 whole rows, and 11 rows (33000 pixels) already
	// pass the limit. The assertion below makes sure that the text has that many.
	font_line_height = 3000;  // a few rows of this height pass 32767 pixels as thousands of real ones do
	{
		// The inner block ends the window's life while the tall line height is still set; the real
		// height comes back after it.
		halt_detail_t const details(w->a);
		std::string const text = details.get_text().get_str();
		int const rows = (int)std::count(text.begin(), text.end(), '\n');
		ASSERT_GT(rows * font_line_height, 32767) << text;
		int const shown = 32767 / font_line_height;
		std::vector<gui_komponente_t const*> parts;
		for (auto const* list : { &details.get_place_buttons(), &details.get_line_buttons(), &details.get_convoy_buttons() }) {
			parts.insert(parts.end(), list->begin(), list->end());
		}
		for (auto const* list : { &details.get_line_labels(), &details.get_convoy_labels() }) {
			parts.insert(parts.end(), list->begin(), list->end());
		}
		ASSERT_FALSE(parts.empty());
		for (gui_komponente_t const* const k : parts) {
			int const y = k->get_pos().y;
			EXPECT_GE(y, GUI_MARGIN_TOP + font_line_height) << "below the first heading";
			// A wrapped position gives itself away here. Leaving the margin aside, row 22 would
			// lie at 66000, which is 464 in 16 bits: near the top, but not a multiple of 3000.
			EXPECT_EQ((y - GUI_MARGIN_TOP) % font_line_height, 0) << y;
			// Rows count from 0, so with 10 rows shown the last one that may carry a button or
			// label is row 9.
			EXPECT_LT((y - GUI_MARGIN_TOP) / font_line_height, shown) << "on a row the text area shows";
		}
	}
	font_line_height = saved;
}


// ---- the stop list, its rows and its filter dialog ----

class halt_list : public halt_windows
{
protected:
	void SetUp() override
	{
		halt_windows::SetUp();
		// An ASSERT that fails in the base SetUp leaves just that function. Without this check the
		// lines below would go on with a world that may be missing.
		if (HasFatalFailure()) {
			return;
		}
		// With this stop player 0 has three in the list: Bravo, Charlie and alpha. The lower-case
		// name shows whether the order goes by byte, and the kinds are set so that two stops share
		// one and Charlie has an additional one.
		e = goods_stop(w->world, koord(5, 4), w->sp);
		w->b->set_name("Bravo");
		w->c->set_name("Charlie");
		e->set_name("alpha");
		w->b->set_station_type(haltestelle_t::loadingbay);
		e->set_station_type(haltestelle_t::loadingbay);
		w->c->set_station_type(haltestelle_t::loadingbay | haltestelle_t::busstop);
	}

	halt_list_frame_t* open_list()
	{
		// Opens the list the way the game does, through its tool, and finds it by the magic 23. It
		// is then moved to the corner, where click_on expects it. Null is returned if no list was
		// found, so callers assert on the result.
		wkz_list_halt_t tool;
		tool.init(welt(), w->sp);
		halt_list_frame_t* const list = dynamic_cast<halt_list_frame_t*>(win_find_magic(23));
		EXPECT_NE(list, nullptr);
		if (list) {
			win_move_to(list, 0, 0);
		}
		return list;
	}
	static std::vector<std::string> names(halt_list_frame_t const* list, bool filtered = false)
	{
		std::vector<std::string> out;
		for (halt_list_stats_t const& r : list->get_rows()) {
			// The list keeps a row for every stop of the player, also for those the filter hides.
			// With filtered set, this applies the same test the list uses and leaves the hidden
			// ones out.
			if (!filtered || halt_list_frame_t::passes_filter(r.get_halt())) {
				out.push_back(r.get_halt()->get_name());
			}
		}
		return out;
	}

	halthandle_t e;
};

using names_t = std::vector<std::string>;


TEST_F(halt_list, three_sort_presses_return_to_the_name_order)
{
	w->b->book(5, haltestelle_t::HALT_WAITING);
	// The low 32 bits of this number are all zero. Cut to 32 bits, alpha would count as having
	// nothing waiting and would not sort behind Bravo with its 5.
	e->book(sint64(1) << 40, haltestelle_t::HALT_WAITING);  // compared whole, never cut to 32 bits
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(names(list), (names_t{ "Bravo", "Charlie", "alpha" }));  // the untranslated names, by byte
	EXPECT_STREQ(list->get_sort_button().get_text(), "hl_btn_sort_name");
	EXPECT_STREQ(list->get_order_button().get_text(), "hl_btn_sort_asc");

	struct
	{
		char const* text;
		names_t order;
	} const steps[] = {
		{ "hl_btn_sort_waiting", { "Charlie", "Bravo", "alpha" } },
		{ "hl_btn_sort_type", { "Bravo", "alpha", "Charlie" } },
		{ "hl_btn_sort_name", { "Bravo", "Charlie", "alpha" } },
	};
	for (auto const& s : steps) {
		click_on(list->get_sort_button());
		EXPECT_STREQ(list->get_sort_button().get_text(), s.text);
		EXPECT_EQ(names(list), s.order) << s.text;
	}
	click_on(list->get_order_button());
	EXPECT_STREQ(list->get_order_button().get_text(), "hl_btn_sort_desc");
	EXPECT_EQ(names(list), (names_t{ "alpha", "Charlie", "Bravo" }));
}


TEST_F(halt_list, the_filter_tests_name_kind_specials_and_goods)
{
	typedef halt_list_frame_t F;
	ware_besch_t const* const pax = warenbauer_t::passenger_goods;
	ware_besch_t const* const coal = goods_fixture_t::good("Coal");
	struct
	{
		// A case gives the filter bits to set, the name to search for, the goods switched on for
		// delivery and the stops that must pass. Without any_filter the other bits have no effect.
		uint32 flags;
		char const* name;
		std::vector<ware_besch_t const*> delivered;
		names_t passing;
	} const cases[] = {
		{ F::typ_filter | F::name_filter, "x", {}, { "Bravo", "Charlie", "alpha" } },  // master switch off
		{ F::any_filter, "", {}, { "Bravo", "Charlie", "alpha" } },
		{ F::any_filter | F::name_filter, "", {}, { "Bravo", "Charlie", "alpha" } },
		{ F::any_filter | F::name_filter, "ra", {}, { "Bravo" } },
		{ F::any_filter | F::name_filter, "br", {}, {} },  // case-sensitive
		{ F::any_filter | F::typ_filter, "", {}, {} },     // no kind chosen
		{ F::any_filter | F::typ_filter | F::bushalt_filter, "", {}, { "Charlie" } },
		{ F::any_filter | F::bushalt_filter, "", {}, { "Bravo", "Charlie", "alpha" } },  // kinds need the type filter
		{ F::any_filter | F::spezial_filter, "", {}, {} },
		{ F::any_filter | F::spezial_filter | F::keine_verb_filter, "", {}, { "Charlie", "alpha" } },
		{ F::any_filter | F::ware_ab_filter, "", {}, {} },
		{ F::any_filter | F::ware_ab_filter, "", { pax }, { "Bravo", "Charlie", "alpha" } },  // the stop's service
		{ F::any_filter | F::ware_ab_filter, "", { coal }, {} },  // no factory hands it out
	};
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	for (auto const& c : cases) {
		halt_list_frame_t::reset_settings();
		// Walks through the single bits up to tramstop_filter and sets or clears each, so a case
		// begins from exactly its own flags.
		for (uint32 bit = 1; bit <= F::tramstop_filter; bit <<= 1) {
			F::set_filter((F::filter_flag_t)bit, (c.flags & bit) != 0);
		}
		// The name is written straight into the buffer the filter reads; there is no setter
		// between them.
		strcpy(F::access_name_filter(), c.name);
		for (ware_besch_t const* g : c.delivered) {
			F::set_ware_filter_ab(g, 1);
		}
		// The settings were changed without the list being told, so it has to be rebuilt before
		// its count of visible rows can be compared.
		list->rebuild_list();
		EXPECT_EQ(names(list, true), c.passing) << c.flags << " '" << c.name << "'";
		EXPECT_EQ(list->get_visible_count(), (sint32)c.passing.size());
	}
	// The no-goods type never joins a goods filter.
	F::set_ware_filter_ab(warenbauer_t::none_goods, 1);
	// Switching on all goods must leave out the no-goods type just as switching it on singly does,
	// while a real one such as coal is set.
	F::set_alle_ware_filter_an(1);
	EXPECT_FALSE(F::get_ware_filter_ab(warenbauer_t::none_goods));
	EXPECT_FALSE(F::get_ware_filter_an(warenbauer_t::none_goods));
	EXPECT_TRUE(F::get_ware_filter_an(coal));
}


TEST_F(halt_list, settings_survive_closing_and_reopening)
{
	halt_list_frame_t* list = open_list();
	ASSERT_NE(list, nullptr);
	// Three settings are moved away from their defaults, one per button, so that each can be
	// recognised after the list was closed and opened again.
	click_on(list->get_sort_button());
	click_on(list->get_order_button());
	click_on(list->get_filter_toggle());
	EXPECT_STREQ(list->get_filter_toggle().get_text(), "hl_btn_filter_enable");
	wkz_list_halt_t tool;
	EXPECT_TRUE(tool.is_selected(welt()));
	// Leaving the tool closes the window, and the tool counts as selected only while the list is
	// open.
	tool.exit(welt(), w->sp);
	EXPECT_EQ(win_find_magic(23), nullptr);
	EXPECT_FALSE(tool.is_selected(welt()));

	list = open_list();
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(halt_list_frame_t::get_sortierung(), halt_list_frame_t::by_waiting);
	EXPECT_TRUE(halt_list_frame_t::get_reverse());
	EXPECT_TRUE(halt_list_frame_t::get_filter(halt_list_frame_t::any_filter));
	// The new window's buttons must take their texts from the kept settings and not start with the
	// default ones.
	EXPECT_STREQ(list->get_sort_button().get_text(), "hl_btn_sort_waiting");
	EXPECT_STREQ(list->get_order_button().get_text(), "hl_btn_sort_desc");
	EXPECT_STREQ(list->get_filter_toggle().get_text(), "hl_btn_filter_enable");
}


TEST_F(halt_list, a_new_stop_anywhere_rebuilds_the_list_at_the_next_draw)
{
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	halthandle_t const f = goods_stop(w->world, koord(9, 4), w->sp);
	f->set_name("Foxtrot");
	// The new stop is not in the list yet: rebuilding waits for the next draw, so the rows still
	// number three here.
	EXPECT_EQ(list->get_rows().get_count(), 3u);
	redraw();
	EXPECT_EQ(names(list), (names_t{ "Bravo", "Charlie", "Foxtrot", "alpha" }));
	// A player without stops has an empty list and no scrollbar.
	halt_list_frame_t empty(w->world.player(3));
	EXPECT_TRUE(empty.get_rows().empty());
	EXPECT_FALSE(empty.has_scrollbar());
}


// Stop ids come back once the id search wraps around: a stop removed and
// another player's built, the count of stops is as before, and the later
// stop has the removed one's id.
TEST_F(halt_list, a_removed_stop_leaves_the_list_though_the_count_stays)
{
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	// Each stop created takes an id and moves the search on. Once it has reached the end, the next
	// creation starts from the beginning, where the id freed below is the one it finds.
	while (halthandle_t::get_next_check() < halthandle_t::get_size()) {
		haltestelle_t::create_halt(welt(), koord::invalid, nullptr);
	}
	// Brings the list up to date with the many stops just made; the change of stops below is then
	// the one thing the next redraw has to notice.
	redraw();
	uint16 const old_id = e.get_id();
	ASSERT_TRUE(haltestelle_t::remove(welt(), w->sp, w->world.ground(5, 4)->get_pos()));
	halthandle_t const theirs = goods_stop(w->world, koord(9, 4), w->world.player(3));
	// The whole test rests on this reuse. The row's old handle now leads to a living stop of
	// player 3, so neither the handle's validity nor the number of stops tells that alpha is gone.
	ASSERT_EQ(theirs.get_id(), old_id);
	theirs->set_name("Theirs");
	redraw();
	EXPECT_EQ(names(list), (names_t{ "Bravo", "Charlie" }));
}


TEST_F(halt_list, rows_open_the_stop_or_move_the_view)
{
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	redraw();
	// Rows are 28 pixels high, so this is ten pixels into the second one.
	int const row_y = halt_list_frame_t::ROWS_TOP + 28 + 10;  // the second row: Charlie
	// Control alone: nothing opens, the click is taken.
	for (sys_raw_event_t ev : { sys_raw_event_t::button_down(SYS_BUTTON_LEFT, 100, row_y),
	                            sys_raw_event_t::button_up(SYS_BUTTON_LEFT, 100, row_y) }) {
		// The kit's click takes no modifier keys, so press and release are queued as platform
		// events with Control set and pumped one at a time.
		ev.mod = SYS_MOD_CTRL;
		dr_headless()->push_event(ev);
		pump_once();
	}
	ASSERT_FALSE(dispatched.empty());
	EXPECT_EQ(dispatched.back().ev.event_class, EVC_RELEASE);
	EXPECT_TRUE(dispatched.back().consumed);
	EXPECT_EQ(info_of(w->c), nullptr);
	EXPECT_TRUE(click(100, row_y));
	EXPECT_NE(info_of(w->c), nullptr);
	// Closed first, so that the right click below can show that it opens no window.
	win_close(info_of(w->c));
	EXPECT_TRUE(click(100, row_y, MOUSE_RIGHT));
	EXPECT_EQ(info_of(w->c), nullptr);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(w->c->get_first_tile_pos3d()));
	// Below the last row nothing happens.
	uint32 const count = win_count();
	// Three rows of 28 pixels end at 84 below the top of the rows; ten pixels further down there
	// is no stop to open.
	click(100, halt_list_frame_t::ROWS_TOP + 3 * 28 + 10);
	EXPECT_EQ(win_count(), count);
}


TEST_F(halt_list, the_filter_dialog_belongs_to_its_list)
{
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	click_on(list->get_filter_settings());
	halt_list_filter_frame_t* const dialog = list->get_filter_dialog();
	ASSERT_NE(dialog, nullptr);
	// The dialog is registered under a magic taken from its list's window, which ties the two
	// together and lets the list's own dialog be looked up.
	EXPECT_EQ(win_find_magic(win_magic_of(list)), dialog);
	redraw();
	EXPECT_TRUE(list->get_filter_settings().pressed);
	// Its own close gadget: the list's button comes up again.
	win_close(dialog);
	EXPECT_EQ(list->get_filter_dialog(), nullptr);
	// The list is raised so that the click on its settings button further down reaches it.
	win_raise(list, false);
	// The button's pressed state is brought into line while the list draws, so it is checked after
	// a redraw.
	redraw();
	EXPECT_FALSE(list->get_filter_settings().pressed);
	// Closing the list closes the dialog too.
	click_on(list->get_filter_settings());
	ASSERT_NE(list->get_filter_dialog(), nullptr);
	win_close(list);
	EXPECT_EQ(win_count(), 0u);
}


TEST_F(halt_list, the_dialogs_boxes_edit_the_shared_filter)
{
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	click_on(list->get_filter_settings());
	halt_list_filter_frame_t* const dialog = list->get_filter_dialog();
	ASSERT_NE(dialog, nullptr);
	// The dialog is moved to the corner for click_on. It now lies over the list, whose changes are
	// read through its visible count rather than through clicks.
	win_move_to(dialog, 0, 0);
	EXPECT_EQ(dialog->get_fenstergroesse(), koord(488, 244));
	EXPECT_EQ(dialog->get_name_input().get_groesse().x, 140);

	// Goods boxes: passengers and mail first, never the no-goods type.
	slist_tpl<halt_list_filter_frame_t::ware_item_t*> const& an = dialog->get_an_items();
	// One box for every type of goods except the no-goods type, hence one fewer than the total.
	ASSERT_EQ(an.get_count(), (uint32)warenbauer_t::get_waren_anzahl() - 1);
	EXPECT_EQ(an.front()->get_ware_an(), warenbauer_t::passenger_goods);
	for (auto* item : an) {
		EXPECT_NE(item->get_ware_an(), warenbauer_t::none_goods);
		// A box belongs to one of the two columns and has no goods type for the other, which reads
		// as null.
		EXPECT_EQ(item->get_ware_ab(), nullptr);
	}

	// The type box switches its bit and the list follows at once.
	halt_list_frame_t::set_filter(halt_list_frame_t::any_filter, true);
	button_t& type_box = dialog->get_filter_button(3);
	click_on(type_box);
	EXPECT_TRUE(halt_list_frame_t::get_filter(halt_list_frame_t::typ_filter));
	// The type filter is on but no kind is chosen yet, so no stop passes. Ticking bus stops then
	// lets Charlie through, the one stop with that kind.
	EXPECT_EQ(list->get_visible_count(), 0);
	click_on(dialog->get_filter_button(5));  // bus stops
	EXPECT_EQ(list->get_visible_count(), 1);

	// Invert twice restores a column; a goods box toggles its type.
	ware_besch_t const* const coal = goods_fixture_t::good("Coal");
	// Coal is the only type switched on to begin with, so after one inversion coal is off and
	// passengers are on, and after the second it is the other way round.
	halt_list_frame_t::set_ware_filter_ab(coal, 1);
	click_on(dialog->get_ab_invert());
	EXPECT_FALSE(halt_list_frame_t::get_ware_filter_ab(coal));
	EXPECT_TRUE(halt_list_frame_t::get_ware_filter_ab(warenbauer_t::passenger_goods));
	click_on(dialog->get_ab_invert());
	EXPECT_TRUE(halt_list_frame_t::get_ware_filter_ab(coal));
	EXPECT_FALSE(halt_list_frame_t::get_ware_filter_ab(warenbauer_t::passenger_goods));
	halt_list_filter_frame_t::ware_item_t const* const first_ab = dialog->get_ab_items().front();
	// The boxes are placed relative to their scroll pane, so the pane's position is added to get a
	// place in the window.
	koord const at = dialog->get_ab_pane().get_pos() + first_ab->get_pos();
	click(at.x + 3, GUI_TITLEBAR_HEIGHT + at.y + 3);
	EXPECT_TRUE(halt_list_frame_t::get_ware_filter_ab(warenbauer_t::passenger_goods));

	// Typing filters only after Return.
	halt_list_frame_t::set_filter(halt_list_frame_t::typ_filter, false);
	halt_list_frame_t::set_filter(halt_list_frame_t::name_filter, true);
	list->rebuild_list();
	// The name filter is on with an empty text, which lets all three stops pass.
	EXPECT_EQ(list->get_visible_count(), 3);
	click_on(dialog->get_name_input());
	key('B');
	// The key changes the shared text at once, but the list is not rebuilt until Return. After
	// that the capital B matches Bravo alone, as the comparison respects case.
	EXPECT_STREQ(halt_list_frame_t::access_name_filter(), "B");
	EXPECT_EQ(list->get_visible_count(), 3);
	key(13);
	EXPECT_EQ(list->get_visible_count(), 1);

	// At the minimum size three columns remain.
	dialog->set_fenstergroesse(koord(395, 232));
	// A resize by nothing lays the parts out for the size just set. The window became 93 pixels
	// narrower (488 to 395) and the field 31 (140 to 109): a third, as one of three equal columns.
	dialog->resize_by(koord(0, 0));
	EXPECT_EQ(dialog->get_name_input().get_groesse().x, 109);
	EXPECT_LT(dialog->get_an_pane().get_pos().x, dialog->get_ab_pane().get_pos().x);
}


TEST_F(halt_windows_saved, the_settings_file_gives_an_unknown_sort_mode_as_the_default)
{
	umgebung_t::freight_sort_mode = 9;
	{
		// The block ends the writer before the same file is opened for reading.
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path().c_str(), loadsave_t::xml, "settings", "0.112.4"));
		umgebung_t::rdwr(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	// Neither the 9 that was written nor the default: if reading left the setting alone, it would
	// still be 0 and the check would fail.
	umgebung_t::freight_sort_mode = 0;
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path().c_str()));
	umgebung_t::rdwr(&in);
	in.close();
	EXPECT_EQ(umgebung_t::freight_sort_mode, 1);
}


TEST_F(halt_windows, the_query_tool_opens_the_stop_window_in_both_modes)
{
	bool const saved = umgebung_t::only_single_info;
	for (bool const single : { false, true }) {
		umgebung_t::only_single_info = single;
		// A new tool for each mode, used on the stop's first square. In both modes the window must
		// be registered under the stop's magic, or info_of would not find it.
		wkz_abfrage_t query;
		query.work(welt(), w->sp, w->b->get_first_tile_pos3d());
		ASSERT_NE(info_of(w->b), nullptr) << single;
		EXPECT_STREQ(info_of(w->b)->get_name(), w->b->get_name());
		win_close(info_of(w->b));
	}
	umgebung_t::only_single_info = saved;
}


TEST_F(halt_windows, the_window_draws_status_passengers_and_goods_every_frame)
{
	// Twelve passengers for stop b are put into the store of stop a, so the goods list of the
	// window has something to show.
	ware_t pax(warenbauer_t::passenger_goods);
	pax.amount = 12;
	pax.set_zielpos(w->b->get_first_tile_pos());
	pax.set_ziel(w->b);
	pax.set_zwischenziel(w->b);
	w->a->store_goods(pax);
	// Counted separately from the waiting passengers: this 4 is the number the passenger line
	// below has to begin with.
	w->a->book_pax_happy(4);
	halt_info_t* const win = open_info(w->a, 20, 30);
	gui_recorder_t rec;
	redraw();
	// The window stands at (20, 30), so the status bar begins ten pixels inside its left edge; its
	// colour is the stop's present status.
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(30,68,20,4," + std::to_string(w->a->get_status_farbe()) + ",1)"))
	    << rec.log();
	cbuffer_t passengers;
	w->a->write_pax_info(passengers);
	EXPECT_EQ(std::string(passengers.get_str()).rfind("Passengers 4 ", 0), 0u);
	bool drawn = false;
	for (gui_recorder_t::call_t const& call : rec.named("display_multiline_text")) {
		// The text and the place must match in the same call. The y value follows the font's line
		// height, so the check also holds for a font of another size.
		drawn |= call.text == passengers.get_str() && call.args == std::vector<int>{ 30, 30 + font_line_height + 53, 240 };
	}
	EXPECT_TRUE(drawn) << rec.log();
	EXPECT_GT(win->get_goods_text().len(), 0u);
	EXPECT_TRUE(win->is_dirty());  // drawn again in the next frame
}


TEST_F(halt_list, a_row_draws_name_and_waiting_goods_and_nothing_once_its_stop_is_gone)
{
	halt_list_stats_t row(w->b);
	EXPECT_EQ(row.get_groesse().y, 28);
	// The row is drawn without a list around it. Its own position (0, 100) and the offset (5, 0)
	// add up to the origin (5, 100): the bar at (9, 106) is 4 right and 6 down, the texts at (39,
	// 102) and (39, 114) are 34 right and 2 and 14 down.
	row.set_pos(koord(0, 100));
	{
		gui_recorder_t rec;
		row.zeichnen(koord(5, 0));
		EXPECT_TRUE(rec.has("display_fillbox_wh_clip(9,106,26,4," + std::to_string(w->b->get_status_farbe()) + ",1)"))
		    << rec.log();
		std::vector<gui_recorder_t::call_t> const texts = rec.named("display_text_proportional_len_clip");
		ASSERT_EQ(texts.size(), 2u) << rec.log();
		EXPECT_EQ(texts[0].text, "Bravo");
		EXPECT_EQ((std::vector<int>{ texts[0].args[0], texts[0].args[1] }), (std::vector<int>{ 39, 102 }));
		cbuffer_t summary;
		w->b->write_short_freight_info(summary);
		EXPECT_EQ(texts[1].text, summary.get_str());
		EXPECT_EQ(texts[1].args.back(), (int)summary.len() - 1);  // one line, without its break
		EXPECT_EQ((std::vector<int>{ texts[1].args[0], texts[1].args[1] }), (std::vector<int>{ 39, 114 }));
	}
	haltestelle_t::destroy_halt(w->b);
	// A new recorder, so that the log holds nothing but what the row draws after its stop was
	// destroyed: no call at all.
	gui_recorder_t rec;
	row.zeichnen(koord(5, 0));
	EXPECT_TRUE(rec.calls.empty()) << rec.log();
	event_t ev;
	ev.event_class = EVC_RELEASE;
	ev.event_code = MOUSE_LEFT;
	// Without its stop the row does not consume the release either, so it opens no window.
	EXPECT_FALSE(row.infowin_event(&ev));
}


TEST_F(halt_list, many_stops_scroll_and_a_click_finds_the_row_under_the_knob)
{
	std::vector<halthandle_t> more;
	for (sint16 x = 0; x < 14; x++) {
		halthandle_t const h = goods_stop(w->world, koord(x, 6), w->sp);
		char name[16];
		// Two digits keep the order by byte the same as the order by number; without the zero,
		// Stop 10 would come before Stop 2.
		snprintf(name, sizeof(name), "Stop %02d", x);
		h->set_name(name);
		more.push_back(h);
	}
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	redraw();
	// Fourteen stops made here and the fixture's three.
	ASSERT_EQ(list->get_visible_count(), 17);
	EXPECT_TRUE(list->has_scrollbar());
	// Three wheel steps down: the first row shown is the fourth in order.
	int const x = 100, y = halt_list_frame_t::ROWS_TOP + 10;
	// Each wheel step moves the list by one row, so row index 3 is drawn where the first one was.
	// In name order that is Stop 01, after Bravo, Charlie and Stop 00.
	for (int i = 0; i < 3; i++) {
		press(x, y, MOUSE_WHEEL_DOWN);
	}
	redraw();
	EXPECT_TRUE(click(x, y));
	// The expected stop is taken from the list's own order, so the click is checked against the
	// scrolled rows and not against a fixed name.
	halthandle_t const fourth = list->get_rows()[3].get_halt();
	EXPECT_NE(info_of(fourth), nullptr) << fourth->get_name();
}


TEST_F(halt_list, a_goods_box_toggles_on_any_left_release_that_reaches_it)
{
	halt_list_frame_t* const list = open_list();
	ASSERT_NE(list, nullptr);
	click_on(list->get_filter_settings());
	halt_list_filter_frame_t* const dialog = list->get_filter_dialog();
	ASSERT_NE(dialog, nullptr);
	win_move_to(dialog, 0, 0);
	// Components hear a release where its press was: the press on the third
	// box (Coal), the release over the first. A plain button would not fire.
	halt_list_filter_frame_t::ware_item_t const* const first_an = dialog->get_an_items().front();
	koord const at = dialog->get_an_pane().get_pos() + first_an->get_pos() + koord(3, GUI_TITLEBAR_HEIGHT + 3);
	// The boxes are 14 pixels apart, so two of them further down is the third.
	press(at.x, at.y + 2 * 14);
	release(at.x, at.y);
	EXPECT_TRUE(halt_list_frame_t::get_ware_filter_an(goods_fixture_t::good("Coal")));
	// The release lay over the passengers box, which must stay as it was: the box that got the
	// press is the one that toggles.
	EXPECT_FALSE(halt_list_frame_t::get_ware_filter_an(warenbauer_t::passenger_goods));
}


TEST_F(halt_windows, a_line_button_opens_the_line_management_window_on_its_line)
{
	halt_detail_t* const details = new halt_detail_t(w->a);
	ASSERT_GE(win_open_at(0, 0, details, WIN_PLAIN, haltestelle_t::magic_halt_detail + w->a.get_id()), 0);
	welt()->change_active_player(0, true);
	redraw();
	ASSERT_EQ(details->get_line_buttons().get_count(), 1u);
	button_t* const button = details->get_line_buttons().front();
	koord const target = button->get_targetpos();
	// The button's action is called directly with a pointer to its target, from which the window
	// takes the index of the line.
	details->action_triggered(button, value_t(&target));
	// The management window's magic is its base plus the player's number, here 0, and it must come
	// up with that player's line already chosen.
	auto* const lines = dynamic_cast<schedule_list_gui_t*>(win_find_magic(schedule_list_gui_t::MAGIC + 0));
	ASSERT_NE(lines, nullptr);
	EXPECT_EQ(lines->get_shown_line(), w->line);
}
