// The mailbox, its rows and its options window: tabs by game, the filtered
// rows following new messages, clicks on rows, the chat line, the masks the
// options write, and both windows saved with the game.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "../dataobj/command_link.h"
#include "dataobj/loadsave.h"
#include "dataobj/nwc_chat.h"
#include "dataobj/scenario.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "gui/message_frame.h"
#include "gui/message_option.h"
#include "gui/news_img.h"
#include "gui/news_loc.h"
#include "gui/news_window_sink.h"
#include "gui/ticker.h"
#include "kolevent.h"
#include "kolgraph16_text.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "gui_test_kit.h"

namespace {

// Shared fixture for the mailbox tests. Some tests put the window or its row list on the stack and
// feed it events and draws directly; others open it through the window list. `at()` and `row_y()`
// turn a row number into a mouse event that lands on that row.
class mailbox : public gui_world_test_t
{
protected:
	// The two settings are static and would leak into the next test. They are put back here and
	// not at the end of a test, because a failing ASSERT leaves the test body early.
	void TearDown() override
	{
		umgebung_t::network_game = false;
		umgebung_t::show_month = 0;
		win_close_all(true);
		gui_world_test_t::TearDown();
	}
	message_t& news() { return *world->get()->get_message(); }
	// Press and release point are the same, so the event reads as a click in place and not as a
	// drag from elsewhere.
	event_t at(uint32 cls, uint32 code, int x, int y, sint32 buttons = 0) const
	{
		event_t ev(cls);
		ev.event_code = code;
		ev.pos_x = ev.press_x = x;
		ev.pos_y = ev.press_y = y;
		ev.buttons = buttons;
		return ev;
	}
	// Rows are one pixel higher than the font line. The 2 puts the point inside the row instead of
	// on its upper edge.
	int row_y(int row) const { return row * (font_line_height + 1) + 2; }
	// The process id keeps test runs that share a temp directory from overwriting each other's
	// file.
	std::string path(char const* name) const
	{
		return testing::TempDir() + "kol_mailbox_" + std::to_string(getpid()) + name;
	}

	news_window_sink_t sink;
};

} // namespace


TEST_F(mailbox, tabs_follow_the_game)
{
	// One bit per message type, 1 << type; -1 has all bits set and so lets every type through. A
	// tab may join types: 0x14 is bits 2 and 4, and bit 2 is the city type.
	std::vector<sint32> const plain = { -1, 0x8, 0x300, 0x80, 0x14, 0x2, 0x41 };
	{
		message_frame_t box(world->get());
		std::vector<sint32> const masks(box.get_tab_masks().begin(), box.get_tab_masks().end());
		EXPECT_EQ(masks, plain);
		EXPECT_EQ(box.get_tab_panel().get_count(), 7);
		EXPECT_EQ(box.get_fenstergroesse().x, 400);
	}
	// Set before the window is built, since the tabs and the focus are looked at straight after
	// construction.
	umgebung_t::network_game = true;
	{
		message_frame_t box(world->get());
		ASSERT_GE(box.get_tab_masks().get_count(), 2u);
		EXPECT_EQ(box.get_tab_masks()[1], 0x20) << "chat second in a network game";
		EXPECT_EQ(box.get_tab_panel().get_count(), 8);
		EXPECT_EQ(box.get_focus(), &box.get_chat_input());
	}
	// Off again, so that the eighth tab below can only come from the scenario and not from the
	// chat.
	umgebung_t::network_game = false;
	karte_t* const welt = world->get();
	if (!welt->get_scenario()) {
		welt->set_scenario(new scenario_t(welt));
	}
	welt->get_scenario()->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	{
		message_frame_t box(world->get());
		ASSERT_EQ(box.get_tab_masks().get_count(), 8u);
		EXPECT_EQ(box.get_tab_masks()[1], 0x400) << "a scripted scenario's tab";
		EXPECT_EQ(box.get_focus(), nullptr) << "no chat line outside network games";
	}
	welt->get_scenario()->stop();
}


TEST_F(mailbox, a_filtered_tab_lists_new_messages_that_pass)
{
	news().add_msg("old problem", koord::invalid, message_t::problems);
	news().add_msg("old town", koord::invalid, message_t::city);
	// Types with their window bit set, such as problems, open a news window as they arrive. These
	// are closed so that only the mailbox is under test.
	win_close_all(true);
	message_frame_t box(world->get());
	message_stats_t& stats = box.get_stats();
	EXPECT_EQ(stats.get_shown_list().get_count(), 2u);

	box.get_scroll_pane().set_scroll_offsets(0, 0);
	// The value is the tab index. Index 1 carries mask 0x8, which becomes the filter of the rows.
	EXPECT_TRUE(box.action_triggered(&box.get_tab_panel(), value_t(1L)));  // "Problems_msg"
	EXPECT_EQ(stats.get_filter(), 0x8);
	ASSERT_EQ(stats.get_shown_list().get_count(), 1u);
	EXPECT_FALSE(stats.set_filter(0x8)) << "the same filter again changes nothing";
	// Of the negative values -1 means all messages; -2 is turned down.
	EXPECT_FALSE(stats.set_filter(-2));

	news().add_msg("new problem", koord::invalid, message_t::problems);
	news().add_msg("new town", koord::invalid, message_t::city);
	win_close_all(true);
	// Drawing is what brings the new messages into the rows. Of the two added, the town message
	// fails mask 0x8, so the list grows from 1 to 2, newest first.
	stats.zeichnen(koord(0, 0));
	ASSERT_EQ(stats.get_shown_list().get_count(), 2u);
	EXPECT_STREQ(stats.get_shown_list().front()->msg, "new problem");
	EXPECT_EQ(stats.get_groesse().y, 2 * (font_line_height + 1));

	// Back to all messages: two old, two new and the newest make 5 rows, and the height follows
	// the row count at the next draw.
	stats.set_filter(-1);
	news().add_msg("newest", koord::invalid, message_t::general);
	win_close_all(true);
	stats.zeichnen(koord(0, 0));
	EXPECT_EQ(stats.get_shown_list().get_count(), 5u);
	EXPECT_EQ(stats.get_groesse().y, 5 * (font_line_height + 1));
}


// A scenario clears the messages of the map it loaded, whose mailbox came back
// open on a filtered tab: the tab must show the new list, not the freed one.
TEST_F(mailbox, a_filtered_tab_follows_a_cleared_message_list)
{
	news().add_msg("old problem", koord::invalid, message_t::problems);
	news().add_msg("old problem 2", koord::invalid, message_t::problems);
	win_close_all(true);
	message_frame_t box(world->get());
	message_stats_t& stats = box.get_stats();
	ASSERT_TRUE(stats.set_filter(0x8));
	ASSERT_EQ(stats.get_shown_list().get_count(), 2u);

	// The two shown rows refer to messages that are gone after this call, so the next draw must
	// drop them before it reads any text.
	news().clear_all();
	stats.zeichnen(koord(0, 0));
	EXPECT_EQ(stats.get_shown_list().get_count(), 0u);
	EXPECT_EQ(stats.get_groesse().y, 0);

	// Cleared while already empty and refilled with no draw between. Two of the three messages
	// pass, so the rows must be gathered from the start of the new list.
	news().clear_all();
	news().add_msg("fresh problem", koord::invalid, message_t::problems);
	news().add_msg("fresh town", koord::invalid, message_t::city);
	news().add_msg("fresh problem 2", koord::invalid, message_t::problems);
	win_close_all(true);
	stats.zeichnen(koord(0, 0));
	ASSERT_EQ(stats.get_shown_list().get_count(), 2u);
	EXPECT_STREQ(stats.get_shown_list().front()->msg, "fresh problem 2");

	// A click reads the rows too, before any drawing.
	news().clear_all();
	// Row 0 was a real message at the last draw. The handler has to bring the rows up to date
	// before it looks up what was clicked.
	event_t const release = at(EVC_RELEASE, MOUSE_LEFT, 20, row_y(0));
	stats.infowin_event(&release);
	EXPECT_EQ(stats.get_shown_list().get_count(), 0u);
}


// The list lets its oldest messages go once no save could hold them: a
// filtered tab takes its rows again instead of keeping the freed ones.
TEST_F(mailbox, a_filtered_tab_follows_the_oldest_messages_going)
{
	// With no bit set in any mask the many messages of the loop go to the list without opening
	// windows, so no closing is needed afterwards.
	news().set_flags(0, 0, 0, 0);
	message_frame_t box(world->get());
	message_stats_t& stats = box.get_stats();
	ASSERT_TRUE(stats.set_filter(1 << message_t::general));
	// The loop runs to MAX_SAVED inclusive, one message more than the list keeps. "news 0" is the
	// one that goes, which leaves "news 1" as the last row.
	for (int i = 0; i <= message_t::MAX_SAVED; i++) {
		news().add_msg(("news " + std::to_string(i)).c_str(), koord::invalid, message_t::general);
	}
	stats.zeichnen(koord(0, 0));
	ASSERT_EQ(stats.get_shown_list().get_count(), (uint32)message_t::MAX_SAVED);
	EXPECT_STREQ(stats.get_shown_list().front()->msg, ("news " + std::to_string(message_t::MAX_SAVED)).c_str());
	EXPECT_STREQ(stats.get_shown_list().back()->msg, "news 1");
}


TEST_F(mailbox, rows_draw_their_date_and_one_line_of_text)
{
	news().add_msg("two\nlines", koord::invalid, message_t::general, 147);
	win_close_all(true);
	umgebung_t::show_month = 0;
	message_stats_t stats(world->get());
	{
		gui_recorder_t rec;
		stats.zeichnen(koord(0, 0));
		// Without a date the text starts at x 14. The line break is drawn as a space and 147 is
		// the colour given to add_msg.
		EXPECT_TRUE(rec.has("display_text_proportional_len_clip(14,2,12,147,-1) \"two lines\"")) << rec.log();
	}
	umgebung_t::show_month = 4;
	// The time is a count of months, year * 12 + month from 0. Plain / and % are enough for the
	// expected text here, as the date is not before year 0.
	sint32 const m = news().get_list().front()->time;
	char date[32];
	message_stats_t::date_text(date, sizeof(date), m);
	EXPECT_EQ(std::string(date), "(" + std::to_string(m % 12 + 1) + "." + std::to_string(m / 12) + ")");
	{
		gui_recorder_t rec;
		stats.zeichnen(koord(0, 0));
		// The date moves the text right by its own width plus 8: from 14 to width + 22.
		int const after_date = proportional_string_len_width(date, strlen(date)) + 22;
		EXPECT_TRUE(rec.has("display_text_proportional_len_clip(" + std::to_string(after_date) + ",2,12,147,-1) \"two lines\""))
			<< rec.log();
	}
	// Before year 0 the count of months is negative: the month stays 1 to 12.
	struct case_t { uint8 format; sint32 months; char const* text; };
	// The year is rounded down, not towards zero: -1 is -1 * 12 + 11, so month 12 of year -1, and
	// -58 is -5 * 12 + 2, so month 3 of year -5. Plain division would give month 0 of year 0 for
	// -1.
	for (case_t const c : { case_t{ 1, 2001 * 12 + 2, "(3/2001)" }, case_t{ 2, 2001 * 12 + 2, "(2001/3)" },
	                        case_t{ 7, 2001 * 12 + 2, "(3.2001)" }, case_t{ 8, 2001 * 12 + 2, "" },
	                        case_t{ 0, 2001 * 12 + 2, "" }, case_t{ 1, -1, "(12/-1)" }, case_t{ 1, -12, "(1/-1)" },
	                        case_t{ 2, -5 * 12 + 2, "(-5/3)" }, case_t{ 1, 0, "(1/0)" } }) {
		umgebung_t::show_month = c.format;
		message_stats_t::date_text(date, sizeof(date), c.months);
		// The buffer still holds the text of the case before, so an empty result shows that
		// date_text ends the string also when it has no date to write.
		EXPECT_STREQ(date, c.text) << (int)c.format << " " << c.months;
	}
}


TEST_F(mailbox, a_row_click_opens_the_message_or_moves_the_view)
{
	karte_t* const welt = world->get();
	// Newest first: "nowhere" becomes row 0 and "at a place" row 1.
	news().add_msg("at a place", koord(3, 4), message_t::general);
	news().add_msg("nowhere", koord::invalid, message_t::general);
	win_close_all(true);
	message_stats_t stats(welt);

	// x 5 lies on the position button of a row, x 40 on its text. Holding the button just marks
	// the row; the release acts and takes the mark away.
	event_t held = at(EVC_DRAG, 0, 5, row_y(1), 1);
	EXPECT_FALSE(stats.infowin_event(&held));
	EXPECT_EQ(stats.get_pressed_row(), 1);

	event_t text_click = at(EVC_RELEASE, MOUSE_LEFT, 40, row_y(0));
	stats.infowin_event(&text_click);
	EXPECT_EQ(stats.get_pressed_row(), -1);
	ASSERT_EQ(win_count(), 1u);
	EXPECT_NE(dynamic_cast<news_img*>(win_top_frame()), nullptr);

	event_t place_text = at(EVC_RELEASE, MOUSE_LEFT, 40, row_y(1));
	stats.infowin_event(&place_text);
	ASSERT_EQ(win_count(), 2u);
	EXPECT_NE(dynamic_cast<news_loc*>(win_top_frame()), nullptr);

	// The message has a place, so the view moves there and no window is added to the two already
	// open.
	event_t position_button = at(EVC_RELEASE, MOUSE_LEFT, 5, row_y(1));
	stats.infowin_event(&position_button);
	EXPECT_EQ(win_count(), 2u);
	EXPECT_EQ(welt->get_world_position(), welt->calc_world_position(koord3d(3, 4, welt->lowest_corner_hgt(koord(3, 4)))));

	// Without a place the position button opens the message; below the rows nothing happens.
	event_t button_nowhere = at(EVC_RELEASE, MOUSE_LEFT, 5, row_y(0));
	stats.infowin_event(&button_nowhere);
	EXPECT_EQ(win_count(), 3u);
	// Two messages fill rows 0 and 1, so row 5 is beyond the end of the list.
	event_t below = at(EVC_RELEASE, MOUSE_LEFT, 40, row_y(5));
	stats.infowin_event(&below);
	event_t right_nowhere = at(EVC_RELEASE, MOUSE_RIGHT, 40, row_y(0));
	stats.infowin_event(&right_nowhere);
	EXPECT_EQ(win_count(), 3u);

	// A place off the map (a damaged savegame): the view stays, the text opens alone.
	news().add_msg("off the map", koord(900, 900), message_t::general);
	// Taken before the click, since the view was already moved by the earlier one. The newest
	// message is now row 0.
	koord const view = welt->get_world_position();
	event_t button_off = at(EVC_RELEASE, MOUSE_LEFT, 5, row_y(0));
	stats.infowin_event(&button_off);
	EXPECT_EQ(welt->get_world_position(), view);
	ASSERT_EQ(win_count(), 4u);
	EXPECT_NE(dynamic_cast<news_img*>(win_top_frame()), nullptr);
	EXPECT_EQ(win_top_frame()->get_weltpos(false), koord3d::invalid);
}


TEST_F(mailbox, the_chat_line_is_sent_and_emptied_and_options_open)
{
	umgebung_t::network_game = true;
	// Allocated with new, unlike the stack windows above, because it is handed to the window list;
	// TearDown closes it there.
	message_frame_t* const box = new message_frame_t(world->get());
	ASSERT_GE(win_open(box, WIN_PLAIN, message_frame_t::MAGIC), 0);
	EXPECT_TRUE(box->action_triggered(&box->get_chat_input(), value_t(0L)));  // empty: nothing
	EXPECT_STREQ(box->get_chat_text(), "");
	snprintf(box->get_chat_text(), 256, "hello");
	box->action_triggered(&box->get_chat_input(), value_t(0L));
	EXPECT_STREQ(box->get_chat_text(), "");

	box->action_triggered(&box->get_options_button(), value_t(0L));
	gui_frame_t* const options = win_find_magic(message_option_t::MAGIC);
	ASSERT_NE(dynamic_cast<message_option_t*>(options), nullptr);
	EXPECT_EQ(win_pos_of(options).x, 320);  // the height is kept on the screen
}


// A nickname too long for the chat command beside the text goes cut: the
// server names the speaker anyway, and the text must not stay behind.
TEST_F(mailbox, the_chat_line_goes_with_a_nickname_too_long_for_it)
{
	network_mode_t const client(0);
	command_link_t server;
	// The client entry gets one end of the link, so what the chat line sends can be read back from
	// the other end.
	uint32 const id = add_playing_client(server.pair.a);
	umgebung_t::nickname = std::string(8180, 'n').c_str();
	message_frame_t* const box = new message_frame_t(world->get());
	ASSERT_GE(win_open(box, WIN_PLAIN, message_frame_t::MAGIC), 0);
	snprintf(box->get_chat_text(), 256, "hello");
	box->action_triggered(&box->get_chat_input(), value_t(0L));
	// The command waits in a send queue; without the flush there would be nothing to receive.
	network_flush_send_queues(0);
	std::unique_ptr<network_command_t> const got(network_command_t::read_from_packet(server.receive()));
	// The client entry gives up the link's socket before the checks, because a failing ASSERT
	// would leave the test and skip this line.
	socket_list_t::get_client(id).socket = INVALID_SOCKET;
	auto const* const chat = dynamic_cast<nwc_chat_t const*>(got.get());
	ASSERT_NE(chat, nullptr);
	EXPECT_STREQ(chat->get_message(), "hello");
	// Ten of the 8180 characters are cut, while the five of the text arrive whole.
	EXPECT_EQ(std::string(chat->get_clientname()), std::string(8170, 'n'));
}


TEST_F(mailbox, option_masks_drop_tick_or_open_messages)
{
	message_option_t options(world->get());
	EXPECT_TRUE(options.get_button(message_t::problems, message_option_t::KEEP).pressed);
	EXPECT_TRUE(options.get_button(message_t::problems, message_option_t::WINDOW).pressed);
	EXPECT_FALSE(options.get_button(message_t::full, message_option_t::TICKER).pressed);
	sint32 masks[4];
	// The masks are copies, so they must be fetched again after each button.
	auto read = [&] { news().get_flags(&masks[0], &masks[1], &masks[2], &masks[3]); };

	// Twice the same button: the masks as they were.
	options.action_triggered(&options.get_button(message_t::city, message_option_t::TICKER), value_t(0L));
	read();
	// City is bit 2, so its button takes 0x4 out: 0xFF7F becomes 0xFF7B. The missing 0x80 is the
	// type `full`, whose ticker button starts unpressed.
	EXPECT_EQ(masks[0], 0xFF7F & ~0x4);
	options.action_triggered(&options.get_button(message_t::city, message_option_t::TICKER), value_t(0L));
	read();
	EXPECT_EQ(masks[0], 0xFF7F);
	EXPECT_TRUE(options.get_button(message_t::city, message_option_t::TICKER).pressed);

	// Not kept: no entry, no ticker, no window.
	options.action_triggered(&options.get_button(message_t::problems, message_option_t::KEEP), value_t(0L));
	// Counted after the button but before the message, so an entry that was kept would show up as
	// one more.
	uint32 const listed = news().get_list().get_count();
	news().add_msg("dropped", koord::invalid, message_t::problems);
	EXPECT_EQ(news().get_list().get_count(), listed);
	EXPECT_TRUE(ticker_is_empty());
	EXPECT_EQ(win_count(), 0u);

	// Ticker on for the crowded type; a window and a timed window: one that stays.
	options.action_triggered(&options.get_button(message_t::full, message_option_t::TICKER), value_t(0L));
	options.action_triggered(&options.get_button(message_t::full, message_option_t::WINDOW), value_t(0L));
	news().add_msg("crowded", koord::invalid, message_t::full);
	EXPECT_FALSE(ticker_is_empty());
	ASSERT_EQ(win_count(), 1u);
	for (int i = 0; i < 200; i++) {
		win_age_timed();
	}
	EXPECT_EQ(win_count(), 1u) << "the window bit keeps it open";
}


TEST_F(mailbox, both_windows_come_back_and_a_lost_tab_leaves_all)
{
	// City messages pass mask 0x14 as well as -1, so all 30 rows are there in each case and an
	// offset of 12 has something to scroll over.
	for (int i = 0; i < 30; i++) {
		news().add_msg("a town grew", koord::invalid, message_t::city);
	}
	win_close_all(true);
	std::string const file = path(".sve");
	struct case_t { sint16 saved_tab; sint32 filter; koord size; sint32 scroll_y; sint32 shown_y; };
	// Tab 4 is "Town_msg"; 12 and -3 are tabs of no game; a size below the least is raised to it,
	// a scroll offset before the first row starts at the first row.
	koord const least = message_frame_t(world->get()).get_min_windowsize();
	// Tab 4 exists and brings its filter 0x14 back. For 12 and -3 the window falls back to tab 0
	// with filter -1, yet the rest of the record, such as the chat text, is still taken over.
	for (case_t const c : { case_t{ 4, 0x14, koord(300, 200), 12, 12 }, case_t{ 12, -1, koord(300, 200), 12, 12 },
	                        case_t{ -3, -1, koord(-5, 20), -5000, 0 } }) {
		SCOPED_TRACE(c.saved_tab);
		{
			// The record is written by hand to hold values a real window would not have. Its order
			// is fixed: id, position, window type, two flags, then the window's own data: size,
			// chat text, tab and the two scroll offsets.
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
			uint32 id = message_frame_t::MAGIC;
			out.rdwr_i32(id);
			koord p(30, 40);
			p.rdwr(&out);
			uint8 t = WIN_PLAIN;
			out.rdwr_i8(t);
			bool f = false;
			out.rdwr_bool(f);
			out.rdwr_bool(f);
			koord size = c.size;
			size.rdwr(&out);
			char chat[256] = "half a line";
			out.rdwr_str(chat, sizeof(chat));
			sint16 tab = c.saved_tab;
			out.rdwr_i16(tab);
			sint32 x = 0, y = c.scroll_y;
			out.rdwr_i32(x);
			out.rdwr_i32(y);
			// The options window has no data of its own. If it read more than this header, it
			// would swallow the end mark that follows.
			id = message_option_t::MAGIC;
			out.rdwr_i32(id);
			p.rdwr(&out);
			out.rdwr_i8(t);
			out.rdwr_bool(f);
			out.rdwr_bool(f);
			// This id ends the list of windows.
			uint32 end = 0xFFFFFFFFu;
			out.rdwr_i32(end);
			EXPECT_EQ(out.close(), nullptr);
		}
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(file.c_str()));
		rdwr_all_win(&in);
		EXPECT_FALSE(in.is_error());
		in.close();
		auto* const box = dynamic_cast<message_frame_t*>(win_find_magic(message_frame_t::MAGIC));
		ASSERT_NE(box, nullptr);
		EXPECT_NE(dynamic_cast<message_option_t*>(win_find_magic(message_option_t::MAGIC)), nullptr);
		EXPECT_EQ(box->get_stats().get_filter(), c.filter);
		EXPECT_EQ(box->get_tab_panel().get_active_tab_index(), c.filter == -1 ? 0 : c.saved_tab);
		EXPECT_EQ(box->get_fenstergroesse(), c.size.x < 0 ? least : c.size);
		EXPECT_STREQ(box->get_chat_text(), "half a line");
		EXPECT_EQ(box->get_scroll_pane().get_scroll_offset_y(), c.shown_y);
		EXPECT_EQ(box->get_scroll_pane().get_scroll_offset_x(), 0);
		// Both windows must be gone before the next case, or win_find_magic could find the ones of
		// this case.
		win_close_all(true);
	}
	remove(file.c_str());
}
