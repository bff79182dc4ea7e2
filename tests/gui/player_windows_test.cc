// The player colour and password windows: what they show, and that every
// change goes the world's way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "dataobj/pwd_hash.h"
#include "dataobj/umgebung.h"
#include "gui/farbengui.h"
#include "gui/kolwin.h"
#include "gui/money_frame.h"
#include "gui/password_frame.h"
#include "gui/schedule_list.h"
#include "gui/signal_spacing_frame.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "gui_test_kit.h"

namespace {

class player_windows : public gui_world_test_t
{
protected:
	// A click in the middle of a component of an open window.
	bool click_on(gui_frame_t* frame, gui_komponente_t const& k)
	{
		koord const p = win_pos_of(frame) + koord(0, GUI_TITLEBAR_HEIGHT) + k.get_pos() + k.get_groesse() / 2;
		return click(p.x, p.y);
	}
	void type(char const* text)
	{
		for (char const* c = text; *c; c++) {
			key((uint8)*c);
		}
	}
	static std::string hex(pwd_hash_t const& h)
	{
		std::string out;
		char two[3];
		for (int i = 0; i < 20; i++) {
			snprintf(two, sizeof(two), "%02x", h[i]);
			out += two;
		}
		return out;
	}
};

struct network_game_t
{
	network_game_t() { umgebung_t::network_game = true; }
	~network_game_t() { umgebung_t::network_game = false; }
};

}  // namespace

TEST_F(player_windows, the_colour_boxes_show_the_colours_and_send_a_change)
{
	spieler_t* const anna = world->player(0);
	anna->set_player_color(48, 96);
	farbengui_t* const window = new farbengui_t(anna);
	ASSERT_GE(win_open(window, WIN_PLAIN, 6), 0);
	EXPECT_EQ(window->get_fenstergroesse().x, 268);
	for (int i = 0; i < farbengui_t::COLOUR_COUNT; i++) {
		EXPECT_EQ(window->get_primary_button(i).pressed, i == 6) << i;
		EXPECT_EQ(window->get_secondary_button(i).pressed, i == 12) << i;
		EXPECT_EQ(window->get_primary_button(i).background_colour, 8 * i + 4);
	}

	{
		tool_recorder_t tools(true);
		EXPECT_TRUE(click_on(window, window->get_secondary_button(27)));
		ASSERT_EQ(tools.commands.size(), 1u);
		EXPECT_EQ(tools.commands[0].id, wkz_change_player_t::tool_id);
		EXPECT_EQ(tools.commands[0].param, "c,0,48,216");
		EXPECT_EQ(tools.commands[0].player, 0);
	}
	EXPECT_EQ(anna->get_player_color1(), 48);
	EXPECT_EQ(anna->get_player_color2(), 216);
	EXPECT_TRUE(window->get_secondary_button(27).pressed);
	EXPECT_FALSE(window->get_secondary_button(12).pressed);
	EXPECT_TRUE(window->get_primary_button(6).pressed);

	// Anything but a box sends nothing.
	tool_recorder_t tools;
	EXPECT_FALSE(window->action_triggered(nullptr, value_t(0L)));
	click(win_pos_of(window).x + 12, win_pos_of(window).y + GUI_TITLEBAR_HEIGHT + 12);
	EXPECT_TRUE(tools.commands.empty());
	win_close(window);
}

// In a network game the colours change some steps after the click: a
// second click must not send the first colour back as it was.
TEST_F(player_windows, two_quick_choices_keep_each_other)
{
	spieler_t* const anna = world->player(0);
	anna->set_player_color(48, 96);
	farbengui_t* const window = new farbengui_t(anna);
	ASSERT_GE(win_open(window, WIN_PLAIN, 6), 0);
	tool_recorder_t tools;  // nothing is carried out yet
	EXPECT_TRUE(click_on(window, window->get_primary_button(3)));
	EXPECT_TRUE(click_on(window, window->get_secondary_button(5)));
	EXPECT_TRUE(click_on(window, window->get_primary_button(3)));
	ASSERT_EQ(tools.commands.size(), 3u);
	EXPECT_EQ(tools.commands[0].param, "c,0,24,96");
	EXPECT_EQ(tools.commands[1].param, "c,0,24,40");
	EXPECT_EQ(tools.commands[2].param, "c,0,24,40");
	win_close(window);
}

TEST_F(player_windows, a_password_is_its_sha1_digest)
{
	EXPECT_EQ(hex(password_frame_t::hash_of("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
	EXPECT_EQ(hex(password_frame_t::hash_of("The quick brown fox jumps over the lazy dog")),
	          "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
	EXPECT_TRUE(password_frame_t::hash_of("").empty());
	EXPECT_EQ(password_frame_t::hash_of("secret"), password_frame_t::hash_of("secret"));
}

TEST_F(player_windows, a_password_sets_or_unlocks_and_is_wiped)
{
	spieler_t* const bert = world->player(2);
	pwd_hash_t const secret = password_frame_t::hash_of("secret");

	// An unlocked player: the text becomes its password, given here by
	// moving the focus away, which leaves the window open.
	password_frame_t* window = new password_frame_t(bert);
	ASSERT_GE(win_open_at(-1, -1, window, WIN_PLAIN, 142), 0);
	EXPECT_TRUE(window->is_name_editable());
	type("secret");
	EXPECT_STREQ(window->get_password_text(), "secret");
	EXPECT_TRUE(click_on(window, window->get_name_input()));
	EXPECT_EQ(bert->access_password_hash(), secret);
	EXPECT_EQ(world->get()->get_player_password_hash(2), secret);
	EXPECT_FALSE(bert->is_locked());
	EXPECT_TRUE(win_is_shown(window));
	char const* const text = window->get_password_text();
	EXPECT_TRUE(std::all_of(text, text + 256, [](char c) { return c == 0; })) << "wiped after hashing";
	win_close_all(true);

	// Locked: a wrong text leaves it locked, the right one unlocks.
	bert->unlock(false);
	struct case_t { char const* typed; bool locked_after; };
	for (case_t const c : { case_t{ "Secret", true }, case_t{ "secret", false } }) {
		window = new password_frame_t(bert);
		ASSERT_GE(win_open_at(-1, -1, window, WIN_PLAIN, 142), 0);
		EXPECT_FALSE(window->is_name_editable()) << "a locked player's name is only shown";
		type(c.typed);
		key(13);
		EXPECT_EQ(bert->is_locked(), c.locked_after) << c.typed;
		EXPECT_EQ(bert->access_password_hash(), secret) << "unchanged";
		win_close_all(true);
	}

	// An empty text is no password: it unlocks only a player without one.
	bert->unlock(false);
	window = new password_frame_t(bert);
	ASSERT_GE(win_open_at(-1, -1, window, WIN_PLAIN, 142), 0);
	type("x");
	key(8);
	key(13);
	EXPECT_TRUE(bert->is_locked());
	bert->access_password_hash().clear();
	bert->unlock(false);
	window = new password_frame_t(bert);
	ASSERT_GE(win_open_at(-1, -1, window, WIN_PLAIN, 142), 0);
	type("x");
	key(8);
	key(13);
	EXPECT_FALSE(bert->is_locked());
	EXPECT_TRUE(bert->access_password_hash().empty());
}

TEST_F(player_windows, a_pending_unlock_takes_no_further_password)
{
	spieler_t* const bert = world->player(2);
	bert->unlock(false, true);  // locked, the server not yet answered
	password_frame_t* const window = new password_frame_t(bert);
	ASSERT_GE(win_open_at(-1, -1, window, WIN_PLAIN, 142), 0);
	world->get()->store_player_password_hash(2, pwd_hash_t());
	type("guess");
	key(13);
	EXPECT_TRUE(win_is_shown(window)) << "Return does not close it";
	EXPECT_TRUE(world->get()->get_player_password_hash(2).empty()) << "nothing hashed or sent";
	EXPECT_TRUE(bert->is_locked());
	EXPECT_TRUE(bert->is_unlock_pending());
	EXPECT_EQ(window->get_password_text()[0], 0);

	// In a network game the request marks the player pending and keeps its lock.
	bert->unlock(false, false);
	network_game_t net;
	EXPECT_TRUE(click_on(window, window->get_password_input()));  // Return took the focus
	type("guess");
	EXPECT_STREQ(window->get_password_text(), "guess");
	key(13);
	EXPECT_TRUE(bert->is_locked());
	EXPECT_TRUE(bert->is_unlock_pending());
	EXPECT_EQ(world->get()->get_player_password_hash(2), password_frame_t::hash_of("guess"));
}

TEST_F(player_windows, the_name_goes_to_the_rename_tool)
{
	spieler_t* const bert = world->player(2);
	password_frame_t* const window = new password_frame_t(bert);
	ASSERT_GE(win_open_at(-1, -1, window, WIN_PLAIN, 142), 0);
	tool_recorder_t tools(true);
	// A changed name, then the focus elsewhere: renamed, the window stays.
	EXPECT_TRUE(click_on(window, window->get_name_input()));
	key(279);  // end
	type("!");
	EXPECT_TRUE(click_on(window, window->get_password_input()));
	ASSERT_EQ(tools.commands.size(), 1u);
	EXPECT_EQ(tools.commands[0].id, wkz_rename_t::tool_id);
	EXPECT_EQ(tools.commands[0].param, "p2,player 1!");
	EXPECT_EQ(tools.commands[0].player, 2);
	EXPECT_STREQ(bert->get_name(), "player 1!");
	EXPECT_TRUE(win_is_shown(window));
	// A password given by focus change does not close it either.
	type("pw");
	EXPECT_TRUE(click_on(window, window->get_name_input()));
	EXPECT_EQ(bert->access_password_hash(), password_frame_t::hash_of("pw"));
	EXPECT_TRUE(win_is_shown(window));
	// Return in the name field renames and closes.
	type("?");
	key(13);
	EXPECT_EQ(tools.commands.back().param, "p2,player 1!?");
	EXPECT_FALSE(win_is_shown(window));
}

// A tool for a locked player opens its password window instead.
TEST_F(player_windows, a_locked_player_gets_the_password_window_first)
{
	spieler_t* const bert = world->player(2);
	bert->unlock(false);
	wkz_headquarter_t tool;
	world->get()->set_werkzeug(&tool, bert);
	EXPECT_NE(dynamic_cast<password_frame_t*>(win_find_magic(142)), nullptr);
	// The player command is exempt.
	win_close_all(true);
	wkz_change_player_t colours;
	colours.set_default_param("c,2,16,24");
	world->get()->set_werkzeug(&colours, bert);
	EXPECT_EQ(win_find_magic(142), nullptr);
	EXPECT_EQ(bert->get_player_color1(), 16);
}

// A player that goes takes every window that shows or acts for it along, so
// that none is drawn or used with it gone; the other players' windows stay.
TEST_F(player_windows, a_dissolved_player_takes_its_windows_along)
{
	spieler_t* const anna = world->player(0);
	spieler_t* const bert = world->player(2);
	wkz_roadsign_t tool;
	gui_frame_t* const annas = new money_frame_t(anna);
	ASSERT_GE(win_open(annas, WIN_PLAIN, 1000), 0);
	gui_frame_t* const berts[] = { new money_frame_t(bert), new schedule_list_gui_t(bert),
		new signal_spacing_frame_t(bert, &tool), new farbengui_t(bert) };
	sint32 const first_magic = 2000;
	for (size_t i = 0; i < std::size(berts); i++) {
		ASSERT_GE(win_open(berts[i], WIN_PLAIN, first_magic + (sint32)i), 0) << i;
	}
	uint32 const open = win_count();

	world->get()->dissolve_player(2);
	EXPECT_EQ(world->get()->get_spieler(2), nullptr);
	EXPECT_EQ(win_count(), open - std::size(berts));
	for (size_t i = 0; i < std::size(berts); i++) {
		EXPECT_EQ(win_find_magic(first_magic + (sint32)i), nullptr) << i;
	}
	EXPECT_TRUE(win_is_shown(annas));
	win_draw_all();
	win_close_all(true);
}

// A world that goes closes its players' windows first; a window of no
// player stays.
TEST_F(player_windows, a_world_that_goes_takes_its_players_windows_along)
{
	ASSERT_GE(win_open(new money_frame_t(world->player(2)), WIN_PLAIN, 2000), 0);
	ASSERT_GE(win_open(new schedule_list_gui_t(world->player(0)), WIN_PLAIN, 2001), 0);
	gui_frame_t* const plain = new gui_frame_t("plain");
	ASSERT_GE(win_open(plain, WIN_PLAIN, 2002), 0);
	world.reset();
	EXPECT_EQ(win_find_magic(2000), nullptr);
	EXPECT_EQ(win_find_magic(2001), nullptr);
	EXPECT_EQ(win_find_magic(2002), plain);
	win_close_all(true);
}
