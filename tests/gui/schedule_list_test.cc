#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/loadsave.h"
#include "gui/kolwin.h"
#include "gui/line_item.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_list.h"
#include "gui_test_kit.h"
#include "../line_world_fixture.h"
#include "kolgraph16_text.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

using texts_t = std::vector<std::string>;

class line_window : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		schedule_list_gui_t::reset_statics();
		w = std::make_unique<line_world_t>();
		win_attach_world(w->world.get());
	}
	void TearDown() override
	{
		reset_gui_state();
		w.reset();
		schedule_list_gui_t::reset_statics();
		gui_test_t::TearDown();
	}

	karte_t* welt() const { return w->world.get(); }

	schedule_list_gui_t* open(spieler_t* sp, int x = 0, int y = 0)
	{
		wkz_lines_t tool;
		tool.init(welt(), sp);
		auto* const win = find(sp);
		EXPECT_NE(win, nullptr);
		if (win) {
			win_move_to(win, x, y);
		}
		return win;
	}
	static schedule_list_gui_t* find(spieler_t* sp)
	{
		return dynamic_cast<schedule_list_gui_t*>(win_find_magic(schedule_list_gui_t::MAGIC + sp->get_player_nr()));
	}
	linehandle_t named_line(char const* name, kolline_t::linetype type = kolline_t::truckline)
	{
		linehandle_t const l = w->mgmt().create_line(type, w->player());
		l->set_name(name);
		return l;
	}
	static texts_t entries(schedule_list_gui_t* win)
	{
		texts_t out;
		for (int i = 0; i < win->get_line_list().get_count(); i++) {
			out.push_back(win->get_line_list().get_element(i)->get_text());
		}
		return out;
	}
	static std::vector<int> tab_types()
	{
		std::vector<int> out;
		for (uint8 i = 0; i < schedule_list_gui_t::get_tab_count(); i++) {
			out.push_back(schedule_list_gui_t::get_tab_line_type(i));
		}
		return out;
	}
	// Switches to the first tab of a line type as a click on its header does.
	static void choose_tab(schedule_list_gui_t* win, int type)
	{
		for (uint8 i = 0; i < schedule_list_gui_t::get_tab_count(); i++) {
			if (schedule_list_gui_t::get_tab_line_type(i) == type) {
				win->get_tabs().set_active_tab_index(i);
				win->action_triggered(&win->get_tabs(), value_t((long)i));
				return;
			}
		}
		ADD_FAILURE() << "no tab of type " << type;
	}
	// Picks the list entry of a line as a click into the list does.
	static void pick(schedule_list_gui_t* win, linehandle_t line)
	{
		gui_scrolled_list_t& list = win->get_line_list();
		for (int i = 0; i < list.get_count(); i++) {
			if (static_cast<line_scrollitem_t*>(list.get_element(i))->get_line() == line) {
				list.set_selection(i);
				win->action_triggered(&list, value_t((long)i));
				return;
			}
		}
		ADD_FAILURE() << "line not listed";
	}
	void click_on(gui_komponente_t const& k, koord shift = koord(2, 2))
	{
		click(k.get_pos().x + shift.x, GUI_TITLEBAR_HEIGHT + k.get_pos().y + shift.y);
	}

	std::unique_ptr<line_world_t> w;
};

} // namespace


TEST_F(line_window, tabs_follow_the_ways_and_vehicles_there_are)
{
	// Road, track and runway are built here, and trams and ships are offered.
	ASSERT_NE(open(w->player()), nullptr);
	EXPECT_EQ(tab_types(), (std::vector<int>{ 0, 2, 6, 1, 3, 4 }));

	reset_gui_state();
	w.reset();
	w = std::make_unique<line_world_t>(std::vector<pak_node_t>{
	    way_node("Maglevway", way_of(maglev_wt, 300), way_images(80)),
	    way_node("Monoway", way_of(monorail_wt, 100), way_images(90)),
	    way_node("Narrowway", way_of(narrowgauge_wt, 60), way_images(100)) });
	win_attach_world(w->world.get());
	schedule_list_gui_t* const win = open(w->player());
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(tab_types(), (std::vector<int>{ 0, 7, 5, 2, 8, 6, 1, 3, 4 }));
	EXPECT_EQ(win->get_tabs().get_count(), 9);
	// The public player has no line window.
	wkz_lines_t tool;
	tool.init(welt(), w->world.player(1));
	EXPECT_EQ(find(w->world.player(1)), nullptr);
}


TEST_F(line_window, lines_sort_by_number_then_text_and_the_filter_narrows_them)
{
	for (char const* name : { "(2) Coast", "(10) Alpha", "Bus", "Ab" }) {
		named_line(name);
	}
	schedule_list_gui_t* const win = open(w->player());
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(entries(win), (texts_t{ "Ab", "Bus", "(2) Coast", "(10) Alpha" }));

	struct
	{
		char const* a;
		char const* b;
		bool before;
	} const pairs[] = {
		{ "(2) Coast", "(10) Alpha", true }, { "Bus", "(2) Coast", true }, { "Ab", "Bus", true },
		{ "12 trains", "(11) x", false },  // a leading digit counts too
		{ "", "Ab", true },                 // an empty name, safely number 0
		{ "Bus", "Bus", false },
		{ "(7) Local", "(3000000000) Express", true },  // past an int: last, as the line manager has it
		{ "(99999999999999999999) Express", "(7) Local", false },
	};
	for (auto const& p : pairs) {
		EXPECT_EQ(schedule_list_gui_t::compare_line_items(p.a, p.b), p.before) << p.a << " / " << p.b;
	}

	// Typing narrows the list at the next draw, without Return.
	click_on(win->get_filter_input());
	for (char c : std::string("ast")) {
		key((uint32)c);
	}
	EXPECT_EQ(entries(win).size(), 4u);
	redraw();
	EXPECT_EQ(entries(win), (texts_t{ "(2) Coast" }));
	for (int i = 0; i < 3; i++) {
		key(8);
	}
	redraw();
	EXPECT_EQ(entries(win).size(), 4u);
}


TEST_F(line_window, the_buttons_send_new_delete_and_withdraw)
{
	linehandle_t const empty = named_line("Empty");
	linehandle_t const busy = named_line("Busy");
	busy->set_schedule(w->schedule({ 3, 5 }));
	w->parked_and_driving(busy);
	schedule_list_gui_t* const win = open(w->player());
	ASSERT_NE(win, nullptr);
	tool_recorder_t rec;

	// On the "All" tab there is no new line.
	EXPECT_FALSE(win->get_new_line_button().is_enabled());
	click_on(win->get_new_line_button());
	EXPECT_TRUE(rec.commands.empty());
	choose_tab(win, kolline_t::trainline);
	ASSERT_TRUE(win->get_new_line_button().is_enabled());
	click_on(win->get_new_line_button());
	ASSERT_EQ(rec.commands.size(), 1u);
	EXPECT_EQ(rec.commands[0].id, wkz_change_line_t::tool_id);
	EXPECT_EQ(rec.commands[0].param, "c,0,2,0,0|2|");
	EXPECT_EQ(rec.commands[0].player, 0);

	// Without a line nothing needs one.
	EXPECT_FALSE(win->get_delete_line_button().is_enabled());
	EXPECT_FALSE(win->get_update_line_button().is_enabled());
	EXPECT_FALSE(win->get_withdraw_button().is_visible());

	struct
	{
		linehandle_t line;
		bool deletable;
		button_t& (schedule_list_gui_t::*button)();
		std::string request;
	} const cases[] = {
		{ empty, true, &schedule_list_gui_t::get_delete_line_button, "d," + std::to_string(empty.get_id()) },
		{ busy, false, &schedule_list_gui_t::get_withdraw_button, "w," + std::to_string(busy.get_id()) + ",1" },
	};
	for (auto const& c : cases) {
		win->select_line(c.line);
		EXPECT_EQ(win->get_shown_line(), c.line);
		EXPECT_EQ(win->get_delete_line_button().is_enabled(), c.deletable);
		EXPECT_EQ(win->get_withdraw_button().is_enabled(), !c.deletable);
		EXPECT_TRUE(win->get_withdraw_button().is_visible());
		EXPECT_TRUE(win->get_update_line_button().is_enabled());
		rec.commands.clear();
		click_on((win->*c.button)());
		ASSERT_EQ(rec.commands.size(), 1u) << c.request;
		EXPECT_EQ(rec.commands[0].id, wkz_change_line_t::tool_id);
		EXPECT_EQ(rec.commands[0].param, c.request);
		EXPECT_EQ(rec.commands[0].player, 0);
	}
	EXPECT_TRUE(win->get_withdraw_button().pressed);

	// "Update Line" opens the line's schedule editor; a second press raises that one.
	uint32 const before = win_count();
	click_on(win->get_update_line_button());
	auto* const editor = dynamic_cast<line_management_gui_t*>(win_find_magic(line_management_gui_t::magic_of(busy)));
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->get_line(), busy);
	EXPECT_EQ(win_count(), before + 1);
	win_raise(win, false);
	click_on(win->get_update_line_button());
	EXPECT_EQ(win_count(), before + 1);
	EXPECT_TRUE(win_is_topmost(editor));
	EXPECT_TRUE(rec.commands.size() == 1u);  // opening sends nothing
}


TEST_F(line_window, a_line_shows_its_convoys_stops_chart_and_totals)
{
	w->stop(3);
	w->stop(5);
	linehandle_t const line = named_line("Shuttle");
	line->set_schedule(w->schedule({ 3, 5, 3, 7 }));  // (7, 2) has no stop
	w->parked_and_driving(line);
	schedule_list_gui_t* const win = open(w->player());
	ASSERT_NE(win, nullptr);
	int const L = font_line_height;
	EXPECT_EQ(win->get_fenstergroesse(), koord(488, 400));

	// Curve buttons change nothing while no line is shown.
	click_on(win->get_curve_button(2));
	EXPECT_FALSE(win->get_curve_button(2).pressed);

	pick(win, line);
	EXPECT_EQ(win->get_shown_line(), line);
	EXPECT_EQ(win->get_convoy_row_count(), 2u);
	EXPECT_EQ(win->get_convoy_container().get_groesse(), koord(500, 80));
	EXPECT_EQ(win->get_stop_row_count(), 3u);  // a stop called at twice has two rows
	EXPECT_TRUE(win->get_convoy_pane().is_visible());
	EXPECT_STREQ(win->get_name_input().get_text(), "Shuttle");

	// Two curve buttons a row at the least width, three at 584.
	EXPECT_EQ(win->get_curve_button(1).get_pos(), koord(3 * 92 + 15 + 96, 15 * L - 4 * 18 + 3));
	EXPECT_EQ(win->get_chart().get_groesse(), koord(197 - 58, 15 * L - 97));
	click_on(win->get_curve_button(2));
	EXPECT_TRUE(win->get_curve_button(2).pressed);
	EXPECT_TRUE(win->get_chart().is_curve_shown(2));
	click_on(win->get_curve_button(2));
	EXPECT_FALSE(win->get_chart().is_curve_shown(2));
	win->set_fenstergroesse(koord(584, 400));
	EXPECT_EQ(win->get_curve_button(2).get_pos(), koord(3 * 92 + 15 + 2 * 96, 15 * L - 3 * 18 + 3));
	EXPECT_EQ(win->get_curve_button(3).get_pos(), koord(3 * 92 + 15, 15 * L - 3 * 18 + 3 + 18));

	// The totals: the convoy count and this month's profit, negative in 131.
	line->book(-1234, kolline_t::LINE_PROFIT);
	{
		gui_recorder_t draw;
		redraw();
		bool count = false, profit = false;
		for (auto const& c : draw.named("display_text_proportional_len_clip")) {
			count |= c.text == "2 convois";
			profit |= c.text.find("12") != std::string::npos && c.args[3] == 131;
		}
		EXPECT_TRUE(count) << draw.log();
		EXPECT_TRUE(profit) << draw.log();
	}

	// A line deleted elsewhere clears the right part at the next draw.
	linehandle_t const lone = named_line("Lone");
	redraw();  // the new line is listed
	pick(win, lone);
	w->mgmt().destroy_line(lone);
	redraw();
	EXPECT_FALSE(win->get_shown_line().is_bound());
	EXPECT_FALSE(win->get_name_input().is_visible());
	EXPECT_FALSE(win->get_delete_line_button().is_enabled());
}


// The shown line deleted and another made in the same step, the second time
// on the freed id: the line count is as before, and the chart must not go on
// reading the deleted line's statistics, nor show the new line in its place.
TEST_F(line_window, a_shown_line_replaced_in_one_step_is_no_longer_shown)
{
	for (bool const same_id : { false, true }) {
		SCOPED_TRACE(same_id);
		if (same_id) {
			// A fresh world: with every other id taken, the next line gets the id freed last.
			w.reset();
			w = std::make_unique<line_world_t>();
			win_attach_world(w->world.get());
			linehandle_t filler;
			while (linehandle_t::get_next_check() < linehandle_t::get_size()) {
				filler = w->mgmt().create_line(kolline_t::shipline, w->player());
			}
			w->mgmt().destroy_line(filler);
		}
		linehandle_t const lone = named_line("Lone");
		schedule_list_gui_t* const win = open(w->player());
		ASSERT_NE(win, nullptr);
		redraw();
		pick(win, lone);
		click_on(win->get_curve_button(0));
		ASSERT_TRUE(win->get_chart().is_curve_shown(0));
		uint16 const old_id = lone.get_id();
		w->mgmt().destroy_line(lone);
		linehandle_t const taker = named_line("Taker");
		EXPECT_EQ(taker.get_id() == old_id, same_id);
		redraw();
		EXPECT_FALSE(win->get_shown_line().is_bound());
		EXPECT_FALSE(win->get_chart().is_curve_shown(0));
		EXPECT_FALSE(win->get_name_input().is_visible());
		EXPECT_STREQ(taker->get_name(), "Taker");
		win_close(win);
		w->mgmt().destroy_line(taker);
	}
}


// A line with more convoys than 16 bits of pixels hold shows the rows that
// fit, each in its own place, instead of wrapping the later ones over the first.
TEST_F(line_window, a_line_of_very_many_convoys_keeps_its_rows_in_place)
{
	linehandle_t const line = named_line("Crowded");
	uint32 const fit = 32767 / 40;
	for (uint32 i = 0; i < fit + 5; i++) {
		w->convoy()->set_line(line);
	}
	schedule_list_gui_t* const win = open(w->player());
	ASSERT_NE(win, nullptr);
	pick(win, line);
	EXPECT_EQ(win->get_convoy_row_count(), fit);
	EXPECT_EQ(win->get_convoy_container().get_groesse(), koord(500, (sint16)(40 * fit)));
}


TEST_F(line_window, a_name_edited_is_sent_on_closing_unless_changed_elsewhere)
{
	linehandle_t const line = named_line("Old");
	struct
	{
		char const* typed;
		char const* elsewhere;  // a rename by another window meanwhile
		bool sent;
	} const cases[] = {
		{ "New", nullptr, true },
		{ "Old", nullptr, false },
		{ "", nullptr, false },
		{ "New", "Theirs", false },
	};
	for (auto const& c : cases) {
		line->set_name("Old");
		schedule_list_gui_t* const win = open(w->player());
		ASSERT_NE(win, nullptr);
		win->select_line(line);
		strcpy(win->get_name_input().get_text(), c.typed);
		if (c.elsewhere) {
			line->set_name(c.elsewhere);
		}
		tool_recorder_t rec;
		win_close(win);
		if (!c.sent) {
			EXPECT_TRUE(rec.commands.empty()) << c.typed;
			continue;
		}
		ASSERT_EQ(rec.commands.size(), 1u);
		EXPECT_EQ(rec.commands[0].id, wkz_rename_t::tool_id);
		EXPECT_EQ(rec.commands[0].param, "l" + std::to_string(line.get_id()) + "," + c.typed);
		EXPECT_EQ(rec.commands[0].player, 0);
	}
}


TEST_F(line_window, the_tab_and_line_picked_are_remembered_for_one_player)
{
	named_line("Road one");
	linehandle_t const road = named_line("Road two");
	named_line("Rails", kolline_t::trainline);
	schedule_list_gui_t* win = open(w->player());
	ASSERT_NE(win, nullptr);
	choose_tab(win, kolline_t::truckline);
	EXPECT_EQ(entries(win), (texts_t{ "Road one", "Road two" }));
	pick(win, road);
	win_close(win);

	win = open(w->player());
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(schedule_list_gui_t::get_tab_line_type((uint8)win->get_tabs().get_active_tab_index()), 1);
	EXPECT_EQ(win->get_shown_line(), road);
	EXPECT_EQ(win->get_line_list().get_selection(), 1);
	EXPECT_TRUE(win->get_new_line_button().is_enabled());
	win_close(win);

	// Another player's window first: the memory starts anew.
	schedule_list_gui_t* const theirs = open(w->world.player(2));
	ASSERT_NE(theirs, nullptr);
	EXPECT_EQ(theirs->get_tabs().get_active_tab_index(), 0);
	win_close(theirs);
	win = open(w->player());
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(win->get_tabs().get_active_tab_index(), 0);
	EXPECT_FALSE(win->get_shown_line().is_bound());
}


TEST_F(line_window, other_windows_and_tools_reach_the_window)
{
	linehandle_t const line = named_line("Shown");
	// The line manager opens the window on the line, and raises it when open.
	w->mgmt().show_line_in_window(w->player(), line);
	schedule_list_gui_t* const win = find(w->player());
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(win->get_shown_line(), line);
	linehandle_t const rail = named_line("Rail", kolline_t::trainline);
	w->mgmt().show_line_in_window(w->player(), rail);
	EXPECT_EQ(find(w->player()), win);
	EXPECT_EQ(win->get_shown_line(), rail);
	EXPECT_EQ(schedule_list_gui_t::get_tab_line_type((uint8)win->get_tabs().get_active_tab_index()), 2);

	// The rename tool refreshes the name field of the line shown.
	werkzeug_t* tool = create_tool(wkz_rename_t::tool_id);
	std::string const rename = "l" + std::to_string(rail.get_id()) + ",Renamed";
	tool->set_default_param(rename.c_str());
	welt()->set_werkzeug(tool, w->player());
	delete tool;
	EXPECT_STREQ(win->get_name_input().get_text(), "Renamed");
	EXPECT_EQ(entries(win), (texts_t{ "Renamed" }));

	// A line made here by the line tool is shown at once.
	tool = create_tool(wkz_change_line_t::tool_id);
	tool->set_default_param("c,0,1,0,0|1|");
	welt()->set_werkzeug(tool, w->player());
	delete tool;
	ASSERT_EQ(w->mgmt().get_line_count(), 3u);
	EXPECT_TRUE(win->get_shown_line().is_bound());
	EXPECT_NE(win->get_shown_line(), rail);
	EXPECT_EQ(win->get_shown_line()->get_linetype(), kolline_t::truckline);
	win_close(win);  // pending names are the lines' own: nothing to send
}


namespace {

class line_window_saved : public line_window
{
protected:
	std::string path() const { return testing::TempDir() + "kol_line_window_" + std::to_string(getpid()); }
	void write()
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path().c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	bool read()
	{
		loadsave_t in;
		EXPECT_TRUE(in.rd_open(path().c_str()));
		rdwr_all_win(&in);
		bool const ok = !in.is_error();
		in.close();
		return ok;
	}
	void TearDown() override
	{
		unlink(path().c_str());
		line_window::TearDown();
	}
};

} // namespace


TEST_F(line_window_saved, the_window_comes_back_with_its_line_size_and_curves)
{
	for (sint16 x : { 3, 5, 7, 9 }) {
		w->stop(x);
	}
	linehandle_t const line = named_line("Saved");
	line->set_schedule(w->schedule({ 3, 5, 7, 9, 5, 3 }));
	schedule_list_gui_t* const win = open(w->player(), 30, 40);
	ASSERT_NE(win, nullptr);
	pick(win, line);
	click_on(win->get_curve_button(2), koord(32, 42));
	click_on(win->get_curve_button(4), koord(32, 42));
	win->set_fenstergroesse(koord(600, 380));
	win->get_stop_pane().set_scroll_offsets(0, 56);
	sint32 const scrolled = win->get_stop_pane().get_scroll_offset_y();
	EXPECT_GT(scrolled, 0);
	write();
	win_close_all(true);
	schedule_list_gui_t::reset_statics();  // the line comes from the record

	ASSERT_TRUE(read());
	schedule_list_gui_t* const back = find(w->player());
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(win_pos_of(back), koord(30, 40));
	EXPECT_EQ(back->get_shown_line(), line);
	EXPECT_EQ(back->get_fenstergroesse(), koord(600, 380));
	for (int i = 0; i < schedule_list_gui_t::CURVES; i++) {
		bool const on = i == 2 || i == 4;
		EXPECT_EQ(back->get_curve_button(i).pressed, on) << i;
		EXPECT_EQ(back->get_chart().is_curve_shown((unsigned)i), on) << i;
	}
	EXPECT_EQ(back->get_stop_pane().get_scroll_offset_y(), scrolled);

	// A line gone since the save: the window comes back showing none.
	write();
	win_close_all(true);
	w->mgmt().destroy_line(line);
	ASSERT_TRUE(read());
	ASSERT_NE(find(w->player()), nullptr);
	EXPECT_FALSE(find(w->player())->get_shown_line().is_bound());
}


// Line ids come back once the id search wraps around: the line remembered
// was deleted, and the later line of its id is another player's or of
// another kind.
TEST_F(line_window, a_remembered_line_deleted_since_is_not_shown_in_its_place)
{
	// With every other id taken, each new line gets the id freed last.
	linehandle_t filler;
	while (linehandle_t::get_next_check() < linehandle_t::get_size()) {
		filler = w->mgmt().create_line(kolline_t::shipline, w->player());
	}
	w->mgmt().destroy_line(filler);
	for (int const owner : { 2, 0 }) {
		SCOPED_TRACE(owner);
		linehandle_t const road = named_line("Road one");
		schedule_list_gui_t* win = open(w->player());
		ASSERT_NE(win, nullptr);
		choose_tab(win, kolline_t::truckline);
		pick(win, road);
		win_close(win);
		uint16 const old_id = road.get_id();
		w->mgmt().destroy_line(road);
		spieler_t* const sp = w->world.player(owner);
		linehandle_t const taker =
		    sp->get_line_management().create_line(owner ? kolline_t::truckline : kolline_t::trainline, sp);
		ASSERT_EQ(taker.get_id(), old_id);

		win = open(w->player());
		ASSERT_NE(win, nullptr);
		EXPECT_FALSE(win->get_shown_line().is_bound());
		choose_tab(win, kolline_t::trainline);
		choose_tab(win, kolline_t::truckline);
		EXPECT_FALSE(win->get_shown_line().is_bound());
		win_close(win);
		sp->get_line_management().destroy_line(taker);
	}
}
