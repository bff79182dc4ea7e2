// The news ticker on the headless screen: which texts it keeps, how they
// scroll in and leave, the repaint after a loading screen, the news that
// reach it, and the band's share of the screen and of the clicks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../tiny_world.h"
#include "gui/kolwin.h"
#include "gui/ticker.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_text.h"
#include "kolmesg.h"
#include "loadingscreen.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "player/spieler.h"

namespace {

int const screen_w = 800, screen_h = 600;
int const band = screen_h - 32;  // the band's top line

// An 800 x 600 headless screen with the shipped font and an empty ticker.
struct ticker_screen_t
{
	ticker_screen_t()
	{
		dr_select_backend(dr_backend_kind::headless);
		dr_init(true, true);
		kolgraph_init(screen_w, screen_h, false);
		display_load_font(KOL_SHIPPED_FONT);
		ticker_clear();
	}
	~ticker_screen_t()
	{
		ticker_clear();
		kolgraph_close();
		display_free_font();
		reset_event_layer();
	}
};

uint16 pixel(int x, int y)
{
	return dr_headless()->get_pixels()[y * dr_headless()->get_width() + x];
}

// The screen pixel of a palette colour, drawn into the top left corner.
uint16 pixel_of(uint8 colour)
{
	display_fillbox_wh(0, 0, 1, 1, colour, true);
	return pixel(0, 0);
}

void steps(int n)
{
	for (int i = 0; i < n; i++) {
		ticker_step();
	}
}

// The leftmost column in the band that shows the colour; -1 for none.
int first_column_of(uint8 colour)
{
	uint16 const want = pixel_of(colour);
	for (int x = 0; x < screen_w; x++) {
		for (int y = band + 1; y < band + 16; y++) {
			if (pixel(x, y) == want) {
				return x;
			}
		}
	}
	return -1;
}

// Whether a text of the colour has come in at the right edge.
bool came_in(uint8 colour)
{
	uint16 const want = pixel_of(colour);
	for (int x = screen_w - 3; x < screen_w; x++) {
		for (int y = band + 1; y < band + 16; y++) {
			if (pixel(x, y) == want) {
				return true;
			}
		}
	}
	return false;
}

// The colours pushed with the texts, told apart on the screen.
uint8 const colours[] = { 20, 50, 90, 130, 170 };

} // namespace


TEST(news_ticker, keeps_four_texts_and_drops_repeats)
{
	ticker_screen_t screen;
	struct case_t {
		std::vector<char const*> texts;
		std::vector<bool> shown;
	} const cases[] = {
		{ { "one", "two", "three", "four", "five" }, { true, true, true, true, false } },  // four at the most
		{ { "same", "same" }, { true, false } },
		{ { "longer", "long" }, { true, false } },  // the beginning of the last one
		{ { "long", "longer" }, { true, true } },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.texts.back());
		ticker_clear();
		for (size_t i = 0; i < c.texts.size(); i++) {
			ticker_push(c.texts[i], koord::invalid, colours[i]);
		}
		steps(150);  // all on the screen, none gone yet
		for (size_t i = 0; i < c.texts.size(); i++) {
			EXPECT_EQ(first_column_of(colours[i]) >= 0, c.shown[i]) << i;
		}
	}
}


TEST(news_ticker, texts_are_one_line_of_at_most_250_characters)
{
	ticker_screen_t screen;
	// The text after a first one starts a gap behind it: the steps until it
	// shows tell how wide the first one was made.
	auto const second_starts_at = [](std::string const& first) {
		ticker_clear();
		display_fillbox_wh(0, band, screen_w, 16, 0, true);  // nothing left of the last run
		ticker_push(first.c_str(), koord::invalid, colours[0]);
		ticker_push("next", koord::invalid, colours[1]);
		int n = 0;
		while (!came_in(colours[1]) && n < 2000) {
			ticker_step();
			n++;
		}
		return n < 2000 ? n : -1;
	};
	std::string const long_text(400, 'm');
	struct { std::string given, shown; } const cases[] = {
		{ "a\n  b", "a b" },                            // line breaks and runs of blanks
		{ "  lead", "lead" },                           // leading blanks go
		{ long_text, long_text.substr(0, 250) },
		{ "x" + std::string(248, 'y') + "\xC3\xA9", "x" + std::string(248, 'y') },  // no half character
		{ "x" + std::string(247, 'y') + "\xC3\xA9z", "x" + std::string(247, 'y') + "\xC3\xA9" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.shown.substr(0, 10));
		int const given = second_starts_at(c.given), shown = second_starts_at(c.shown);
		ASSERT_GE(shown, 0);
		EXPECT_EQ(given, shown);
	}
}


TEST(news_ticker, texts_come_in_at_the_right_and_leave_at_the_left)
{
	ticker_screen_t screen;
	EXPECT_TRUE(ticker_is_empty());
	ticker_push("first", koord(3, 4), colours[0]);
	ticker_push("second", koord(5, 6), colours[1]);
	ticker_step();
	// Both start at the right edge, the second a gap after the first.
	int const width = proportional_string_len_width("first", (size_t)-1);
	EXPECT_EQ(ticker_last_position(), koord(3, 4));  // the second is not on the screen yet
	int n = 1;
	while (!came_in(colours[1]) && n < 1000) {
		ticker_step();
		n++;
	}
	EXPECT_EQ(n, (width + 18) / 2 + 1);
	EXPECT_EQ(ticker_last_position(), koord(5, 6));
	// Two pixels a step: both are gone once the second has crossed the screen.
	int const second = proportional_string_len_width("second", (size_t)-1);
	while (!ticker_is_empty() && n < 2000) {
		ticker_step();
		n++;
	}
	EXPECT_TRUE(ticker_is_empty());
	EXPECT_EQ(n, (screen_w + width + 18 + second) / 2 + 1);
}


TEST(news_ticker, a_closing_loading_screen_repaints_the_band)
{
	ticker_screen_t screen;
	ticker_push("news", koord::invalid, colours[0]);
	ticker_step();  // the first step paints the whole band
	uint16 const marker = pixel_of(100);
	display_fillbox_wh(400, band + 8, 1, 1, 100, true);
	ticker_step();
	EXPECT_EQ(pixel(398, band + 8), marker);  // scrolled, not repainted
	{
		loadingscreen_t quiet("Loading", 1, false, true);
	}
	ticker_step();
	EXPECT_NE(pixel(396, band + 8), marker);
	EXPECT_EQ(pixel(396, band + 8), pixel_of(231));
	EXPECT_EQ(pixel(396, band), pixel_of(240));
}


TEST(news_ticker, news_reach_it_by_their_type_in_their_colour)
{
	tiny_world_t world(8, 8);
	world.add_players();
	ticker_screen_t screen;
	message_t news(world.get());
	news.add_msg("crowded stop", koord::invalid, message_t::full, colours[0]);  // not a ticker type
	EXPECT_TRUE(ticker_is_empty());
	spieler_t const* const sp = world->get_spieler(0);
	ASSERT_TRUE(sp);
	news.add_msg("company news at (2,3)", koord::invalid, message_t::company, message_t::PLAYER_COLOUR_FLAG | 0);
	ASSERT_FALSE(ticker_is_empty());
	steps(100);
	EXPECT_GE(first_column_of((uint8)(sp->get_player_color1() + 1)), 0);
	EXPECT_EQ(ticker_last_position(), koord(2, 3));  // found in the text
	news.clear_all();
	EXPECT_TRUE(ticker_is_empty());
}


TEST(news_ticker, its_band_takes_the_clicks_and_shows_the_news_place)
{
	tiny_world_t world(16, 16);
	ticker_screen_t screen;
	win_attach_world(world.get());
	world->set_world_position(koord(1, 1), 0, 0);
	ticker_push("news from (9,10)", koord(9, 10), colours[0]);
	win_redraw_screen(0.0);
	EXPECT_TRUE(win_ticker_shown());

	event_t press(EVC_PRESS);
	press.event_code = MOUSE_LEFT;
	press.pos_x = press.press_x = 300;
	press.pos_y = press.press_y = band + 8;
	EXPECT_TRUE(check_pos_win(&press));
	EXPECT_EQ(world->get_world_position(), koord(9, 10));

	// Once the last text has gone the band is given back.
	ticker_clear();
	win_redraw_screen(0.0);
	EXPECT_FALSE(win_ticker_shown());
	world->set_world_position(koord(1, 1), 0, 0);
	EXPECT_FALSE(check_pos_win(&press));
	EXPECT_EQ(world->get_world_position(), koord(1, 1));
	win_attach_world(nullptr);
}


// A map turn while texts run turns their places too: a click leads to the
// square the news is about, not to the one that now lies where it lay,
// and so do the texts still to come in.
TEST(news_ticker, a_map_turn_turns_the_places_of_the_running_texts)
{
	tiny_world_t world(16, 8);
	ticker_screen_t screen;
	win_attach_world(world.get());
	ticker_push("news from (9,2)", koord(9, 2), colours[0]);
	ticker_push("news from nowhere", koord::invalid, colours[1]);
	ticker_push("news from (3,5)", koord(3, 5), colours[2]);
	steps(1);
	ASSERT_EQ(ticker_last_position(), koord(9, 2));
	world->rotate90();
	EXPECT_EQ(ticker_last_position(), koord(5, 9));
	steps(800);
	EXPECT_EQ(ticker_last_position(), koord(2, 3)) << "the text queued last";
	win_attach_world(nullptr);
}
