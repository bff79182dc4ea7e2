// The convoy information and details windows: what they show, what they
// send through the tools, and what comes back from a savegame.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "gui/convoi_detail.h"
#include "gui/convoi_info.h"
#include "gui/depot_frame.h"
#include "gui/schedule_list.h"
#include "gui/kolwin.h"
#include "gui_test_kit.h"
#include "kolconvoi.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "../recording_news.h"
#include "../stop_world_fixture.h"
#include "strassendepot.h"
#include "utils/kolstring.h"
#include "vehicle/kolvehikel.h"

namespace {

// Each test opens real windows on a small stop world and clicks them at screen coordinates worked
// out from their components. What the windows draw is read back through gui_recorder_t, and what
// they send through tool_recorder_t. SetUp takes three handles from the world's convoy list:
// running and parked belong to the player at the controls, others to player 2.
class convoy_windows : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		// The sort mode is a global setting that sort button clicks and savegames change. It is
		// kept here and put back in TearDown, so that one test's order does not leak into the
		// next.
		saved_sort_mode = umgebung_t::freight_sort_mode;
		w = std::make_unique<stop_world_t>();
		win_attach_world(w->world.get());
		create_tool_tables();
		running = w->convoys[0]->self;
		others = w->convoys[1]->self;
		parked = w->convoys[2]->self;
	}
	void TearDown() override
	{
		// The GUI state goes while the world and the tool tables still exist: windows refer to
		// convoys of this world, and closing one can send a rename through a tool.
		reset_gui_state();
		free_tool_tables();
		w.reset();
		umgebung_t::freight_sort_mode = saved_sort_mode;
		gui_test_t::TearDown();
	}

	karte_t* welt() const { return w->world.get(); }

	// Opens the window under the magic of its convoy, which is the key info_of() looks it up by.
	// The tests never delete the window; they close it through win_close() or leave it to
	// TearDown.
	static convoi_info_t* open_info(convoihandle_t c, int x = 0, int y = 0)
	{
		convoi_info_t* const win = new convoi_info_t(c);
		EXPECT_GE(win_open_at(x, y, win, WIN_PLAIN, convoi_info_t::magic_of(c)), 0);
		return win;
	}
	static convoi_detail_t* open_details(convoihandle_t c, int x = 0, int y = 0)
	{
		convoi_detail_t* const win = new convoi_detail_t(c);
		EXPECT_GE(win_open_at(x, y, win, WIN_PLAIN, convoi_detail_t::magic_of(c)), 0);
		return win;
	}
	// Gives null when no window has the convoy's magic, so tests use it both to fetch a window and
	// to show that there is none.
	static convoi_info_t* info_of(convoihandle_t c)
	{
		return dynamic_cast<convoi_info_t*>(win_find_magic(convoi_info_t::magic_of(c)));
	}
	static convoi_detail_t* details_of(convoihandle_t c)
	{
		return dynamic_cast<convoi_detail_t*>(win_find_magic(convoi_detail_t::magic_of(c)));
	}
	// A click on a component of a window at the top-left corner.
	void click_on(gui_komponente_t const& k, koord at = koord(0, 0))
	{
		// Component positions count from below the title bar, so its height is added, and 2 pixels
		// more to land inside the component. For a window at (30,40) and a button at (10,50) the
		// click goes to (42, 92 + GUI_TITLEBAR_HEIGHT). A window opened elsewhere than (0,0) needs
		// its position passed as at.
		click(at.x + k.get_pos().x + 2, at.y + GUI_TITLEBAR_HEIGHT + k.get_pos().y + 2);
	}
	static std::string id_of(convoihandle_t c) { return std::to_string(c.get_id()); }

	// A convoy of one vehicle of the kind standing in the depot.
	convoihandle_t parked_convoy(char const* kind)
	{
		convoi_t* const cnv = new convoi_t(w->sp);
		koord3d const home = w->depot->get_pos();
		vehikel_t* const v = vehikelbauer_t::baue(home, w->sp, nullptr, vehikelbauer_t::get_info(kind));
		v->set_flag(ding_t::off_map);
		EXPECT_TRUE(cnv->add_vehikel(v));
		cnv->set_home_depot(home);
		// The fixture's list holds plain pointers. A test that destroys this convoy pops the entry
		// right after, so that no pointer to a convoy that is gone stays behind.
		w->convoys.push_back(cnv);
		return cnv->self;
	}
	// Builds a depot on a new piece of road that joins row 4: for (7,3) the road runs from (7,3)
	// to (7,4). The caller deletes the depot.
	strassendepot_t* depot_at(koord at)
	{
		w->world.lay_road({ at, koord(at.x, 4) });
		grund_t* const gr = w->world.ground(at.x, at.y);
		strassendepot_t* const dep = new strassendepot_t(welt(), gr->get_pos(), w->sp, nullptr);
		gr->obj_add(dep);
		return dep;
	}
	// The colour of the first text drawn that reads text.
	static int colour_of(gui_recorder_t const& rec, std::string const& text)
	{
		for (gui_recorder_t::call_t const& call : rec.named("display_text_proportional_len_clip")) {
			if (call.text == text) {
				return call.args[3];  // x, y, flags, colour, length
			}
		}
		// No text matched. Colours are never negative here, so drew() can take -1 as "not drawn".
		return -1;
	}
	static bool drew(gui_recorder_t const& rec, std::string const& text) { return colour_of(rec, text) >= 0; }

	std::unique_ptr<stop_world_t> w;
	convoihandle_t running, others, parked;
	uint8 saved_sort_mode = 1;
};

} // namespace


TEST_F(convoy_windows, a_vehicle_opens_its_convoys_window_once)
{
	ASSERT_NE(running->get_state(), convoi_t::INITIAL);
	running->front()->zeige_info();
	convoi_info_t* const win = info_of(running);
	ASSERT_NE(win, nullptr);
	EXPECT_STREQ(win->get_name(), running->get_name());
	running->front()->zeige_info();
	EXPECT_EQ(win_count(), 1u);
	// The player's own convoy in its home depot shows the depot instead, with the convoy chosen.
	w->depot->add_convoi(false);
	convoihandle_t const standing = w->depot->add_convoi(false);
	standing->open_info_window();
	EXPECT_EQ(info_of(standing), nullptr);
	depot_frame_t* const depot = w->depot->get_window();
	ASSERT_NE(depot, nullptr);
	// Of the two convoys added, the second has index 1, so a depot window that merely stayed on
	// its first convoy would fail here.
	EXPECT_EQ(depot->get_icnv(), 1);
	win_close(depot);
	// Taking index 0 each time is valid as long as the count is above zero, whatever order the
	// rest move up in.
	while (w->depot->convoi_count() > 0) {
		w->depot->break_up_convoi(w->depot->get_convoi(0), true);
	}
	// Another company's convoy in the depot shows its information window.
	others->open_info_window();
	EXPECT_NE(info_of(others), nullptr);
}


TEST_F(convoy_windows, the_owner_alone_gets_the_command_buttons_and_the_name_field)
{
	struct
	{
		convoihandle_t convoy;
		bool own;
	} const cases[] = { { running, true }, { others, false } };
	for (auto const& c : cases) {
		convoi_info_t* const win = open_info(c.convoy);
		gui_recorder_t rec;
		redraw();
		EXPECT_EQ(win->get_schedule_button().is_enabled(), c.own);
		EXPECT_EQ(win->get_go_home_button().is_enabled(), c.own);
		EXPECT_EQ(win->get_no_load_button().is_enabled(), c.own);
		EXPECT_EQ(win->get_name_input().is_focusable(), c.own);
		std::string const name = win->get_name_buffer();
		gui_textinput_t& in = win->get_name_input();
		// Together with the 2 pixels click_on() adds, this lands 2 pixels short of the field's
		// right edge, behind the text, so the typed x goes to the end of the name.
		click_on(in, koord(in.get_groesse().x - 4, 0));
		key('x');
		// For the other company's convoy the buffer must not have taken the key: the comparison is
		// false there and equals c.own.
		EXPECT_EQ(win->get_name_buffer() == name + "x", c.own) << win->get_name_buffer();
		// Puts the name back before win_close() below, because closing a window with a changed
		// name sends a rename, and by then no recorder is there to catch it.
		strcpy(win->get_name_buffer(), name.c_str());
		// Both have a line: its button only for the owner, its name for both.
		EXPECT_EQ(win->is_line_button_shown(), c.own);
		EXPECT_TRUE(drew(rec, "Serves Line:"));
		EXPECT_EQ(colour_of(rec, c.convoy->get_line()->get_name()), c.convoy->get_line()->get_state_color());
		{
			tool_recorder_t tools;
			click_on(win->get_schedule_button());
			click_on(win->get_no_load_button());
			if (c.own) {
				// The commands come in the order of the clicks: "f," for the schedule, then "n,"
				// for no loading, each followed by the convoy's id.
				ASSERT_EQ(tools.commands.size(), 2u);
				EXPECT_EQ(tools.commands[0].id, wkz_change_convoi_t::tool_id);
				EXPECT_EQ(tools.commands[0].param, "f," + id_of(c.convoy));
				EXPECT_EQ(tools.commands[1].param, "n," + id_of(c.convoy));
				EXPECT_EQ(tools.commands[1].player, 0);
			}
			else {
				EXPECT_TRUE(tools.commands.empty());
			}
		}
		win_close(win);
	}
}


TEST_F(convoy_windows, a_profit_of_nothing_shows_in_the_refusal_colour)
{
	open_info(parked);
	gui_recorder_t rec;
	redraw();
	char money[64];
	// The expected text is made by the function that formats money, so the test does not depend on
	// how an amount is written.
	money_to_string(money, 0.0, true);
	EXPECT_EQ(colour_of(rec, money), 131);
	// Its schedule starts at Bravo.
	EXPECT_TRUE(drew(rec, "FahrtzielBravo"));
}


TEST_F(convoy_windows, the_sort_button_cycles_the_orders_and_sets_the_default)
{
	// Set before the window opens, since a window takes its order from this default when it is
	// made.
	umgebung_t::freight_sort_mode = 0;
	convoi_info_t* const win = open_info(running);
	EXPECT_STREQ(win->get_sort_button().get_text(), "Zielort");
	char const* const names[] = { "via", "via Menge", "Menge", "Zielort" };
	for (int i = 0; i < 4; i++) {
		click_on(win->get_sort_button());
		EXPECT_STREQ(win->get_sort_button().get_text(), names[i]);
		// From mode 0 the four clicks give 1, 2, 3 and 0 again. The button's text, the global
		// default and the convoy's own order must move together.
		EXPECT_EQ(umgebung_t::freight_sort_mode, (i + 1) % 4);
		EXPECT_EQ(running->get_sortby(), (i + 1) % 4);
	}
	// A fifth click leaves the default at 1, which differs from the 0 the test began with, so the
	// next window shows whether it reads the current value.
	click_on(win->get_sort_button());
	// A new window starts with the default and gives it to its convoy.
	convoi_info_t* const second = open_info(parked, 200, 0);
	EXPECT_STREQ(second->get_sort_button().get_text(), "via");
	EXPECT_EQ(parked->get_sortby(), 1);
}


TEST_F(convoy_windows, showing_and_hiding_the_statistics_restores_the_window)
{
	convoi_info_t* const win = open_info(running);
	koord const size = win->get_fenstergroesse();
	koord const min = win->get_min_windowsize();
	koord const pane = win->get_freight_pane().get_pos();
	click_on(win->get_chart_button());
	EXPECT_TRUE(win->get_chart_button().pressed);
	EXPECT_TRUE(win->get_chart().is_visible());
	// The window grows by the chart's 155 pixels and one text line, while its minimum size and the
	// freight pane move by 155 only. Hiding the chart has to undo each by its own amount.
	EXPECT_EQ(win->get_fenstergroesse(), size + koord(0, 155 + font_line_height));
	EXPECT_EQ(win->get_min_windowsize(), min + koord(0, 155));
	EXPECT_EQ(win->get_freight_pane().get_pos(), pane + koord(0, 155));
	EXPECT_TRUE(win->get_curve_button(6).is_visible());
	click_on(win->get_curve_button(4));
	EXPECT_TRUE(win->get_chart().is_curve_shown(4));
	click_on(win->get_chart_button());
	EXPECT_EQ(win->get_fenstergroesse(), size);
	EXPECT_EQ(win->get_min_windowsize(), min);
	EXPECT_EQ(win->get_freight_pane().get_pos(), pane);
	EXPECT_FALSE(win->get_curve_button(4).is_visible());
}


TEST_F(convoy_windows, closing_the_window_applies_a_typed_name)
{
	std::string const name = running->get_name();
	struct
	{
		char const* typed;
		bool sent;
	} const cases[] = { { "Express", true }, { "", false }, { nullptr, false } };
	for (auto const& c : cases) {
		// The recorder must exist before win_close(), as the rename is sent while the window
		// closes.
		tool_recorder_t rec;
		convoi_info_t* const win = open_info(running);
		if (c.typed) {
			strcpy(win->get_name_buffer(), c.typed);
		}
		win_close(win);
		ASSERT_EQ(rec.commands.size(), c.sent ? 1u : 0u) << (c.typed ? c.typed : "unchanged");
		if (c.sent) {
			EXPECT_EQ(rec.commands[0].id, wkz_rename_t::tool_id);
			// The parameter is "c", the id, a comma and the name: for id 5 it would read
			// "c5,Express".
			EXPECT_EQ(rec.commands[0].param, "c" + id_of(running) + "," + c.typed);
			EXPECT_EQ(rec.commands[0].player, 0);
		}
	}
	EXPECT_EQ(running->get_name(), name);  // the recorder ran nothing
}


TEST_F(convoy_windows, a_new_name_reaches_the_open_windows)
{
	convoi_info_t* const win = open_info(running);
	open_details(running, 0, 300);
	running->set_name("Night Owl");
	// The edit buffer must hold the new name at once, without a redraw; otherwise closing the
	// window would take the old text for a typed name and send it.
	EXPECT_STREQ(win->get_name_buffer(), running->get_name());
	EXPECT_STREQ(win->get_name(), running->get_name());
	redraw();
	EXPECT_STREQ(details_of(running)->get_name(), running->get_name());
}


TEST_F(convoy_windows, go_home_inserts_the_nearest_depot_the_earlier_of_two_equal)
{
	// A convoy in its depot is where the depot is: here on the road at (7,4).
	parked->set_home_depot(w->world.ground(7, 4)->get_pos());
	koord const at = parked->get_pos().get_2d();
	ASSERT_EQ(at, koord(7, 4));
	// Two depots one square beside the convoy, made in either order.
	for (bool const north_first : { true, false }) {
		// Both depots are one square from (7,4). The first round builds (7,3) and then (7,5), the
		// second the other way round; the one built first must win both times, so neither position
		// nor direction decides.
		strassendepot_t* const first = depot_at(koord(at.x, north_first ? 3 : 5));
		strassendepot_t* const second = depot_at(koord(at.x, north_first ? 5 : 3));
		convoi_info_t* const win = open_info(parked);
		redraw();
		ASSERT_TRUE(win->get_go_home_button().is_enabled());
		recording_news_t news;
		tool_recorder_t rec;
		click_on(win->get_go_home_button());
		ASSERT_EQ(rec.commands.size(), 1u);
		// The copy goes to the depot, inserted before the current entry.
		schedule_t* const expected = parked->get_schedule()->copy();
		ASSERT_TRUE(expected->insert(welt()->lookup(first->get_pos())));
		// Steps the current entry back by one with wrap-around: of 3 entries, 1 becomes 0 and 0
		// becomes 2. Adding the count first keeps the sum from falling below zero.
		expected->set_aktuell((uint8)((expected->get_aktuell() + expected->get_count() - 1) % expected->get_count()));
		cbuffer_t text;
		expected->sprintf_schedule(text);
		// copy() gave this schedule to the test, so it is deleted here once its text has been
		// taken.
		delete expected;
		EXPECT_EQ(rec.commands[0].param, "g," + id_of(parked) + "," + text.get_str());
		EXPECT_TRUE(news.saw("Convoi has been sent\nto the nearest depot\nof appropriate type.\n"));
		EXPECT_FALSE(convoi_info_t::is_searching_depot());
		win_close(win);
		// Both depots go before the next round; one left over would be older than the new pair and
		// could win the search.
		delete first;
		delete second;
	}
}


TEST_F(convoy_windows, go_home_without_a_depot_or_room_in_the_schedule_sends_nothing)
{
	{
		// Player 2 has no depot.
		welt()->change_active_player(2, true);
		// The go-home button is enabled only for the owner, so player 2 has to be at the controls
		// before this window is drawn.
		convoi_info_t* const win = open_info(others);
		redraw();
		recording_news_t news;
		tool_recorder_t rec;
		click_on(win->get_go_home_button());
		EXPECT_TRUE(rec.commands.empty());
		EXPECT_TRUE(news.saw("Home depot not found!\nYou need to send the\nconvoi to the depot\nmanually."));
		win_close(win);
		welt()->change_active_player(0, true);
	}
	{
		parked->set_home_depot(w->world.ground(7, 4)->get_pos());
		schedule_t* const fpl = parked->get_schedule();
		// Fills the schedule with the road squares x = 2 to 11 of row 4, over and over: i = 9
		// gives 11, i = 10 gives 2 again. The loop ends by the count, so a refused append must
		// stop the test or it would go on without progress.
		for (sint16 i = 0; fpl->get_count() < schedule_t::max_entries; i++) {
			ASSERT_TRUE(fpl->append(w->world.ground((sint16)(2 + i % 10), 4)));
		}
		fpl->set_aktuell(1);  // a road square, not the depot
		convoi_info_t* const win = open_info(parked);
		redraw();
		recording_news_t news;
		tool_recorder_t rec;
		click_on(win->get_go_home_button());
		EXPECT_TRUE(rec.commands.empty());
		EXPECT_TRUE(news.saw("Maximum 254 stops\nin a schedule!\n"));
		EXPECT_FALSE(news.saw("Convoi has been sent\nto the nearest depot\nof appropriate type.\n"));
		EXPECT_EQ(fpl->get_count(), schedule_t::max_entries);
	}
}


TEST_F(convoy_windows, go_home_is_disabled_while_the_convoy_heads_for_a_depot)
{
	convoi_info_t* const win = open_info(parked);
	schedule_t* const fpl = parked->get_schedule();
	ASSERT_TRUE(fpl->append(welt()->lookup(w->depot->get_pos())));
	// The depot was appended last, so count - 1 makes it the entry the convoy is heading for.
	fpl->set_aktuell((uint8)(fpl->get_count() - 1));
	gui_recorder_t rec;
	redraw();
	EXPECT_FALSE(win->get_go_home_button().is_enabled());
	EXPECT_TRUE(drew(rec, "FahrtzielDepot"));
	fpl->set_aktuell(0);
	// The button follows the schedule only when the window is drawn, hence a redraw after each
	// change of the current entry.
	redraw();
	EXPECT_TRUE(win->get_go_home_button().is_enabled());
}


// Adds a round trip through a file: write() stores all open windows, the test closes them and
// alters some state, and read() opens them again from the file.
class convoy_windows_saved : public convoy_windows
{
protected:
	// The process id keeps test processes that run at the same time from sharing a file. Tests
	// within one process reuse the name, and TearDown removes the file.
	std::string path() const { return testing::TempDir() + "kol_convoy_windows_" + std::to_string(getpid()); }
	void write(loadsave_t::mode_t mode = loadsave_t::binary)
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path().c_str(), mode, "windows/", "0.112.4"));
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	// Returns false if the stream reports an error after the windows were read. The opening is
	// checked with EXPECT because the ASSERT macros work only in functions that return void.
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
		convoy_windows::TearDown();
	}
};


TEST_F(convoy_windows_saved, both_windows_come_back_with_size_statistics_curves_and_order)
{
	for (loadsave_t::mode_t const mode : { loadsave_t::binary, loadsave_t::xml }) {
		convoi_info_t* const win = open_info(running, 30, 40);
		click_on(win->get_chart_button(), koord(30, 40));
		// Resized after the chart was shown, so the saved size is neither the default nor the
		// default plus the chart.
		win->set_fenstergroesse(win->get_fenstergroesse() + koord(20, 10));
		click_on(win->get_curve_button(1), koord(30, 40));
		click_on(win->get_curve_button(6), koord(30, 40));
		koord const size = win->get_fenstergroesse();
		convoi_detail_t* const details = open_details(parked, 200, 100);
		details->set_fenstergroesse(koord(420, 150));
		redraw();
		umgebung_t::freight_sort_mode = 2;
		write(mode);
		win_close_all(true);
		// Moved away from the saved 2, so that finding 2 again after read() can only come from the
		// file.
		umgebung_t::freight_sort_mode = 0;

		ASSERT_TRUE(read());
		ASSERT_EQ(win_count(), 2u);
		convoi_info_t* const back = info_of(running);
		ASSERT_NE(back, nullptr);
		EXPECT_EQ(win_pos_of(back), koord(30, 40));
		EXPECT_EQ(back->get_fenstergroesse(), size);
		EXPECT_TRUE(back->get_chart_button().pressed);
		EXPECT_TRUE(back->get_chart().is_visible());
		for (int i = 0; i < convoi_info_t::CURVES; i++) {
			EXPECT_EQ(back->get_curve_button(i).pressed, i == 1 || i == 6) << i;
			EXPECT_EQ(back->get_chart().is_curve_shown((unsigned)i), i == 1 || i == 6) << i;
		}
		EXPECT_EQ(umgebung_t::freight_sort_mode, 2);
		EXPECT_EQ(running->get_sortby(), 2);
		EXPECT_STREQ(back->get_sort_button().get_text(), "via Menge");
		convoi_detail_t* const details_back = details_of(parked);
		ASSERT_NE(details_back, nullptr);
		EXPECT_EQ(win_pos_of(details_back), koord(200, 100));
		EXPECT_EQ(details_back->get_fenstergroesse(), koord(420, 150));
		// Hiding the statistics again gives the window its size without them.
		click_on(back->get_chart_button(), koord(30, 40));
		EXPECT_EQ(back->get_fenstergroesse(), size - koord(0, 155 + font_line_height));
		win_close_all(true);
	}
}


TEST_F(convoy_windows_saved, a_details_window_keeps_its_scroll_position)
{
	// Enough vehicles for the pane to scroll.
	for (int i = 0; i < 3; i++) {
		vehikel_t* const v = vehikelbauer_t::baue(w->depot->get_pos(), w->sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		ASSERT_TRUE(parked->add_vehikel(v));
	}
	convoi_detail_t* const details = open_details(parked);
	details->set_fenstergroesse(details->get_min_windowsize());
	redraw();
	details->get_pane().set_scroll_offsets(0, 40);
	// The offset is read back instead of taken as 40, since the pane may limit it. It must be
	// above zero, or the comparison at the end would also hold for a position that was lost.
	sint32 const scrolled = details->get_pane().get_scroll_offset_y();
	ASSERT_GT(scrolled, 0);
	write();
	win_close_all(true);
	ASSERT_TRUE(read());
	ASSERT_NE(details_of(parked), nullptr);
	EXPECT_EQ(details_of(parked)->get_pane().get_scroll_offset_y(), scrolled);
}


TEST_F(convoy_windows_saved, windows_of_a_convoy_gone_are_dropped_and_the_rest_read)
{
	convoihandle_t const doomed = parked_convoy("Lorry");
	open_info(doomed, 10, 10);
	open_details(doomed, 100, 10);
	// This window is opened after the doomed convoy's two. The records of those must still be read
	// to their ends, or the stream would be out of step for the ones that follow.
	open_info(running, 50, 60);
	write();
	win_close_all(true);
	w->convoys.back()->destroy();
	w->convoys.pop_back();

	ASSERT_TRUE(read());
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(info_of(running), nullptr);
}


// The windows of a convoy go with it, before any event reaches them: the
// information window's view shows its front vehicle, gone with it.
TEST_F(convoy_windows, a_window_closes_once_its_convoy_is_gone)
{
	convoihandle_t const doomed = parked_convoy("Bus");
	open_info(doomed);
	open_details(doomed, 300, 0);
	redraw();
	EXPECT_EQ(win_count(), 2u);
	w->convoys.back()->destroy();
	w->convoys.pop_back();
	EXPECT_EQ(win_count(), 0u);
	click(200, 60);
	redraw();
	EXPECT_EQ(win_count(), 0u);
}


TEST_F(convoy_windows, details_and_follow_buttons_show_their_state)
{
	convoi_info_t* const win = open_info(running);
	click_on(win->get_details_button());
	ASSERT_NE(details_of(running), nullptr);
	EXPECT_EQ(win_pos_of(details_of(running)), koord(20, 20));
	uint32 const count = win_count();
	// The details window opened at (20,20) and covers part of this one; without raising it first,
	// the click could land on the details window.
	win_raise(win, false);
	click_on(win->get_details_button());
	EXPECT_EQ(win_count(), count);  // raised, not opened again
	redraw();
	EXPECT_TRUE(win->get_details_button().pressed);
	win_raise(win, false);
	click_on(win->get_follow_button());
	EXPECT_EQ(welt()->get_follow_convoi(), running);
	redraw();
	EXPECT_TRUE(win->get_follow_button().pressed);
	EXPECT_TRUE(win->is_weltpos());
	// The map's own goto gadget toggles it as the button does.
	EXPECT_EQ(win->get_weltpos(true), koord3d::invalid);
	EXPECT_FALSE(welt()->get_follow_convoi().is_bound());
	EXPECT_EQ(win->get_weltpos(false), running->get_pos());
}


TEST_F(convoy_windows, a_rename_runs_for_the_player_at_the_controls)
{
	tool_recorder_t rec;
	convoi_info_t* const win = open_info(running);
	strcpy(win->get_name_buffer(), "Express");
	// Another company takes the controls before the window closes: the
	// command is that company's, and every copy refuses it for this convoy.
	welt()->change_active_player(2, true);
	redraw();
	EXPECT_FALSE(win->get_name_input().is_focusable());
	// The field no longer takes keys, but its buffer still differs from the convoy's name, so
	// closing sends the rename all the same, under the player now in control.
	win_close(win);
	ASSERT_EQ(rec.commands.size(), 1u);
	EXPECT_EQ(rec.commands[0].player, 2);
	welt()->change_active_player(0, true);
}


TEST_F(convoy_windows, the_line_button_shows_the_line_in_the_owners_line_window)
{
	convoi_info_t* const win = open_info(running);
	redraw();
	ASSERT_TRUE(win->is_line_button_shown());
	click_on(win->get_line_button());
	// Line windows are kept apart by player: the magic is 108 plus the owner's number, so 110 for
	// player 2.
	auto* const lines = dynamic_cast<schedule_list_gui_t*>(win_find_magic(108 + w->sp->get_player_nr()));
	ASSERT_NE(lines, nullptr);
	EXPECT_EQ(lines->get_shown_line(), running->get_line());
}


TEST_F(convoy_windows, the_schedule_button_opens_the_schedule_editor_through_the_tool)
{
	convoi_info_t* const win = open_info(running);
	redraw();
	tool_recorder_t rec(true);  // the tool runs
	click_on(win->get_schedule_button());
	ASSERT_FALSE(rec.commands.empty());
	EXPECT_EQ(rec.commands[0].param, "f," + id_of(running));
	// The editor is registered under a magic made from the schedule itself, so this finds the
	// editor of this convoy and not just any.
	EXPECT_NE(win_find_magic(win_magic_of(running->get_schedule())), nullptr);
	EXPECT_EQ(running->get_state(), convoi_t::FAHRPLANEINGABE);
	// While the schedule is edited, go-home logs and sends nothing.
	rec.commands.clear();
	win_raise(win, false);
	click_on(win->get_go_home_button());
	EXPECT_TRUE(rec.commands.empty());
}


// A damaged record may hold any scroll offset: the windows come back
// scrolled within their content.
TEST_F(convoy_windows_saved, scroll_offsets_past_the_ends_of_their_range_are_kept_within_the_content)
{
	for (bool const details : { false, true }) {
		for (sint32 offset : { std::numeric_limits<sint32>::max(), std::numeric_limits<sint32>::min() }) {
			{
				// Writes one window record by hand, field by field. The order and widths must
				// match what the windows read: id, position, type, two flags, convoy and size,
				// then curves, order and chart flag for the information window only, then the two
				// offsets.
				loadsave_t out;
				ASSERT_TRUE(out.wr_open(path().c_str(), loadsave_t::binary, "windows/", "0.112.4"));
				uint32 id = details ? (uint32)convoi_detail_t::MAGIC : (uint32)convoi_info_t::MAGIC;
				out.rdwr_i32(id);
				koord at(10, 20), size(400, 300);
				at.rdwr(&out);
				uint8 type = WIN_PLAIN;
				out.rdwr_i8(type);
				bool flag = false;
				out.rdwr_bool(flag);
				out.rdwr_bool(flag);
				uint16 cnv = running.get_id();
				out.rdwr_i16(cnv);
				size.rdwr(&out);
				if (!details) {
					uint32 curves = 0;
					out.rdwr_i32(curves);
					uint8 sort = 1;
					out.rdwr_i8(sort);
					out.rdwr_bool(flag);
				}
				out.rdwr_i32(offset);
				out.rdwr_i32(offset);
				// Stands where the id of a next window would be and ends the list.
				uint32 end = 0xFFFFFFFFu;
				out.rdwr_i32(end);
				EXPECT_EQ(out.close(), nullptr);
			}
			ASSERT_TRUE(read());
			// Null if the window did not come back, so the ASSERT below reports it instead of the
			// test reading through a null pointer.
			gui_scrollpane_t* const pane = details ? (details_of(running) ? &details_of(running)->get_pane() : nullptr)
			                                       : (info_of(running) ? &info_of(running)->get_freight_pane() : nullptr);
			ASSERT_NE(pane, nullptr) << details << " " << offset;
			EXPECT_GE(pane->get_scroll_offset_x(), 0);
			EXPECT_GE(pane->get_scroll_offset_y(), 0);
			EXPECT_LE(pane->get_scroll_offset_y(), 32767);
			redraw();
			win_close_all(true);
		}
	}
}


// The view shows the convoy's front vehicle; one taken off the convoy and
// sold before the next frame must not be what a click on the view reads.
TEST_F(convoy_windows, a_click_on_the_view_after_the_front_vehicle_went_reads_the_new_front)
{
	vehikel_t* const second = vehikelbauer_t::baue(w->depot->get_pos(), w->sp, nullptr, vehikelbauer_t::get_info("Bus"));
	second->set_flag(ding_t::off_map);
	ASSERT_TRUE(parked->add_vehikel(second));
	convoi_info_t* const win = open_info(parked);
	redraw();
	// remove_vehikel_at() hands the vehicle over and the test deletes it. No redraw follows, so
	// the window has not been drawn since its front vehicle went.
	delete parked->remove_vehikel_at(0);
	// If the map were already centred on the new front vehicle, the last check would pass without
	// the click doing anything.
	ASSERT_NE(welt()->get_world_position(), welt()->calc_world_position(second->get_pos()));
	// The view has no accessor used here, so a point in it is taken from the follow button below:
	// for a button at (300,100) the click goes to x = 310 and 80 pixels below the title bar.
	koord const view = win->get_follow_button().get_pos() - koord(0, 20);
	click(view.x + 10, GUI_TITLEBAR_HEIGHT + view.y);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(second->get_pos()));
}


// A name typed but not confirmed goes with the convoy when the convoy goes
// first: no rename is sent for an id that another convoy may take next.
TEST_F(convoy_windows, a_typed_name_is_not_sent_for_a_convoy_that_goes)
{
	convoihandle_t const doomed = parked_convoy("Bus");
	convoi_info_t* const win = open_info(doomed);
	strcpy(win->get_name_buffer(), "Express");
	tool_recorder_t rec;
	w->convoys.back()->destroy();
	w->convoys.pop_back();
	EXPECT_EQ(win_count(), 0u);
	// The streamed text is evaluated only when the check fails, and then the list has at least one
	// command, so index 0 exists.
	EXPECT_TRUE(rec.commands.empty()) << rec.commands[0].param;
}
