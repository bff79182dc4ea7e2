// The city window: the two destination maps and their layout, the month
// rollover, clicks on the maps, the statistics buttons, the growth switch
// and the rename sent as tool commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "gui/kolwin.h"
#include "gui/reliefkarte.h"
#include "gui/stadt_info.h"
#include "kolcity.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "gui_test_kit.h"
#include "../factory_world_fixture.h"

namespace {

class city_window : public gui_test_t
{
protected:
	void TearDown() override
	{
		reset_gui_state();
		w.reset();
		gui_test_t::TearDown();
	}
	// The demo object data in a world of the size, with a city at its middle.
	stadt_t* make_world(sint16 width, sint16 height)
	{
		reset_gui_state();
		w.reset();
		w = std::make_unique<factory_world_t>(width, height);
		win_attach_world(w->welt());
		stadt_t* const city = new stadt_t(w->world->player(1), koord((sint16)(width / 2), (sint16)(height / 2)), 0);
		w->welt()->insert_city(city);
		return city;
	}
	stadt_info_t* open(stadt_t* city)
	{
		city->zeige_info();
		return dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(city)));
	}

	std::unique_ptr<factory_world_t> w;
};

} // namespace


// Side by side when the world's shape fits the space, stacked when it is
// much wider; never a side below 16 pixels.
TEST_F(city_window, the_maps_stand_side_by_side_or_stacked)
{
	struct case_t { koord world, window, map, offset; };
	case_t const cases[] = {
		{ koord(64, 32), koord(403, 342), koord(128, 64), koord(132, 0) },  // twice as wide: side by side
		{ koord(128, 8), koord(400, 256), koord(257, 16), koord(0, 20) },   // very wide: stacked, 16 high
		{ koord(8, 128), koord(400, 256), koord(16, 0), koord(20, 0) },     // very high: 16 wide, as high as the space
	};
	for (case_t const& c : cases) {
		stadt_t* const city = make_world(c.world.x, c.world.y);
		stadt_info_t* const win = open(city);
		ASSERT_NE(win, nullptr);
		win->set_fenstergroesse(c.window);
		win->resize_by(koord(0, 0));
		// The space beside the text: at least the checkbox's line.
		sint16 const space = (sint16)(8 * font_line_height + 14 + 6 + font_line_height - 4);
		koord const map(c.map.x, c.map.y ? c.map.y : space);
		EXPECT_EQ(win->get_map_size(), map) << c.world.x << "x" << c.world.y;
		EXPECT_EQ(win->get_second_map_offset(), c.offset) << c.world.x << "x" << c.world.y;
		EXPECT_EQ(win->get_old_map().get_width(), (uint32)c.map.x);
		EXPECT_EQ(win->get_new_map().get_height(), (uint32)map.y);
	}
}


// A destination cell paints a block of (size - 1) / 256 + 1 pixels; at the
// first draw of a new month the second map moves to the first and the
// second shows only the new month's marks.
TEST_F(city_window, destinations_paint_blocks_and_roll_over_with_the_month)
{
	stadt_t* const city = make_world(64, 32);
	stadt_info_t* const win = open(city);
	win->set_fenstergroesse(koord(1200, 700));
	win->resize_by(koord(0, 0));
	koord const m = win->get_map_size();
	ASSERT_GT(m.x, 512) << "blocks of three pixels";
	uint8 const ground = win->get_new_map().at(0, 0);
	koord const square(32, 16);
	city->mark_destination(square, 145);
	redraw();
	uint32 const x0 = 128 * (uint32)m.x / 256, y0 = 128 * (uint32)m.y / 256;
	uint32 const bw = (uint32)(m.x - 1) / 256 + 1;
	EXPECT_EQ(bw, 3u);
	for (uint32 dx = 0; dx < bw; dx++) {
		EXPECT_EQ(win->get_new_map().at(x0 + dx, y0), 145) << dx;
	}
	EXPECT_NE(win->get_new_map().at(x0 + bw, y0), 145);
	EXPECT_NE(win->get_old_map().at(x0, y0), 145) << "last month had no marks";

	city->neuer_monat(false);
	redraw();
	city->mark_destination(koord(4, 4), 99);
	redraw();
	EXPECT_EQ(win->get_old_map().at(x0, y0), 145) << "the former second map";
	EXPECT_NE(win->get_new_map().at(x0, y0), 145);
	EXPECT_EQ(win->get_new_map().at(4 * 256 / 64 * (uint32)m.x / 256, 4 * 256 / 32 * (uint32)m.y / 256), 99);
	EXPECT_EQ(win->get_new_map().at(0, 0), ground);

	// At most 256 pixels: one pixel per cell.
	win->set_fenstergroesse(koord(403, 342));
	win->resize_by(koord(0, 0));
	EXPECT_LE(win->get_map_size().x, 256);
}


// A window not drawn across month changes (rolled up, or the screen behind
// in fast forward) still shows last month's marks on the first map and only
// this month's on the second, however many marks the new month brought.
TEST_F(city_window, maps_follow_months_that_passed_while_not_drawn)
{
	stadt_t* const city = make_world(64, 64);
	stadt_info_t* const win = open(city);
	ASSERT_LE(win->get_map_size().x, 256) << "one pixel per cell";
	auto pixel = [&](array2d_tpl<uint8> const& map, koord square) {
		return map.at((uint32)(square.x * 4 * win->get_map_size().x / 256), (uint32)(square.y * 4 * win->get_map_size().y / 256));
	};
	auto mark = [&](std::initializer_list<koord> squares, uint8 colour) {
		for (koord const k : squares) {
			city->mark_destination(k, colour);
		}
	};
	koord const a(4, 4), b(10, 10), c(20, 20), d(30, 30), e(40, 40), f(50, 50), g(60, 60);
	mark({ a }, 145);
	redraw();
	ASSERT_EQ(pixel(win->get_new_map(), a), 145);

	// One month, with more marks than the window saw in the last one.
	w->welt()->neuer_monat();
	mark({ b, c, d }, 77);
	redraw();
	EXPECT_EQ(pixel(win->get_old_map(), a), 145) << "last month's mark";
	EXPECT_NE(pixel(win->get_new_map(), a), 145) << "last month's mark on this month's map";
	EXPECT_EQ(pixel(win->get_new_map(), d), 77);

	// Two months.
	w->welt()->neuer_monat();
	mark({ e }, 99);
	w->welt()->neuer_monat();
	mark({ f, g, a, b, c }, 55);
	redraw();
	EXPECT_EQ(pixel(win->get_old_map(), e), 99) << "last month's mark";
	EXPECT_NE(pixel(win->get_old_map(), d), 77) << "a mark of two months ago";
	EXPECT_NE(pixel(win->get_new_map(), e), 99);
	EXPECT_NE(pixel(win->get_new_map(), d), 77);
	EXPECT_EQ(pixel(win->get_new_map(), g), 55);
}


// A left click or drag on either map moves the view there; the gap between
// the maps and the space beside them do nothing.
TEST_F(city_window, clicks_on_the_maps_move_the_view)
{
	stadt_t* const city = make_world(64, 32);
	stadt_info_t* const win = open(city);
	win_move_to(win, 0, 40);
	ASSERT_EQ(win->get_map_size(), koord(128, 64));
	koord const origin(0, 40);
	struct case_t { int x, y; bool moves; koord square; };
	case_t const cases[] = {
		{ 138 + 64, 20 + 32, true, koord(32, 16) },             // the first map's middle
		{ 138 + 132 + 64, 20 + 16, true, koord(32, 8) },        // the second map
		{ 138 + 129, 20 + 10, false, koord(0, 0) },             // the gap
		{ 100, 30, false, koord(0, 0) },                        // left of the maps
		{ 138 + 10, 20 + 64 + 2, false, koord(0, 0) },          // below them
	};
	for (case_t const& c : cases) {
		advance(1000);  // no double clicks
		pump_once();
		w->welt()->set_world_position(koord(1, 1), 0, 0);
		click(origin.x + c.x, origin.y + c.y);
		EXPECT_EQ(w->welt()->get_world_position(), c.moves ? c.square : koord(1, 1)) << c.x << "," << c.y;
	}
	advance(1000);
	pump_once();
	w->welt()->set_world_position(koord(1, 1), 0, 0);
	press(origin.x + 140, origin.y + 22);
	drag_to(origin.x + 138 + 100, origin.y + 20 + 40);
	EXPECT_EQ(w->welt()->get_world_position(), koord(50, 20)) << "a drag moves it on";
	release(origin.x + 138 + 100, origin.y + 20 + 40);
}


// Statistic buttons: four columns at the minimum width, one row of ten from
// 962 on; a button shows its curve in both charts and the city keeps it.
TEST_F(city_window, statistics_buttons_and_their_curves)
{
	stadt_t* const city = make_world(32, 24);
	// The query of the town hall opens the city's window.
	w->welt()->lookup_kartenboden(city->get_pos())->find<gebaeude_t>()->zeige_info();
	stadt_info_t* win = dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(city)));
	ASSERT_NE(win, nullptr);
	win->set_fenstergroesse(koord(400, 256));
	win->resize_by(koord(0, 0));
	EXPECT_EQ(win->get_curve_button(4).get_pos(), koord(2, (sint16)(256 - 64 + 16 - 1)));
	EXPECT_EQ(win->get_curve_button(9).get_pos(), koord(96 + 2, (sint16)(256 - 64 + 32 - 1)));
	win->set_fenstergroesse(koord(962, 400));
	win->resize_by(koord(0, 0));
	EXPECT_EQ(win->get_curve_button(9).get_pos(), koord(9 * 96 + 2, (sint16)(400 - 32 - 1)));

	uint32 const before = city->get_chart_curves();
	win->action_triggered(&win->get_curve_button(5), value_t(0L));
	EXPECT_EQ(city->get_chart_curves(), before | (1u << 5));
	EXPECT_TRUE(win->get_curve_button(5).pressed);
	win_close(win);
	win = open(city);
	EXPECT_TRUE(win->get_curve_button(5).pressed) << "the mask belongs to the city";
	win->action_triggered(&win->get_curve_button(0), value_t(0L));
	EXPECT_EQ(city->get_chart_curves() & 1u, before & 1u ? 0u : 1u);
}


// The growth switch and the rename go out as tools for the public player;
// the window follows once they have run.
TEST_F(city_window, growth_switch_and_rename_are_tool_commands)
{
	// The tables before the object data's builders join them.
	create_tool_tables();
	stadt_t* const city = make_world(32, 24);
	{
		tool_recorder_t tools(true);
		stadt_info_t* const win = open(city);
		ASSERT_TRUE(win->get_allow_growth().pressed);
		win->action_triggered(&win->get_allow_growth(), value_t(0L));
		ASSERT_EQ(tools.commands.size(), 1u);
		EXPECT_EQ(tools.commands[0].id, 0x201E);
		EXPECT_EQ(tools.commands[0].param, "g16,12,0");
		EXPECT_EQ(tools.commands[0].player, 1);
		EXPECT_FALSE(city->get_citygrowth());
		EXPECT_FALSE(win->get_allow_growth().pressed) << "updated by the tool";

		strcpy(win->get_name_buffer(), "Neustadt");
		EXPECT_STREQ(win->get_name(), "Neustadt") << "the title shows what is typed";
		win_close(win);
		ASSERT_EQ(tools.commands.size(), 2u);
		EXPECT_EQ(tools.commands[1].id, 0x201F);
		EXPECT_EQ(tools.commands[1].param, "t0,Neustadt");
		EXPECT_STREQ(city->get_name(), "Neustadt");
	}
	{
		tool_recorder_t tools;
		stadt_info_t* const win = open(city);
		win->get_name_buffer()[0] = 0;
		win_close(win);
		EXPECT_TRUE(tools.commands.empty()) << "a cleared field sends nothing";
	}
	// The city's removal closes its window.
	ASSERT_NE(open(city), nullptr);
	w->welt()->rem_stadt(city);
	EXPECT_EQ(win_count(), 0u);
	reset_gui_state();
	w.reset();
	free_tool_tables();
}


// A name longer than the field (a script's or another copy's rename) is
// taken whole characters at a time; closing the window untouched keeps it,
// and a name typed in its place is sent.
TEST_F(city_window, a_long_name_is_taken_whole_characters_and_can_be_replaced)
{
	create_tool_tables();
	bool const unicode = display_get_unicode();
	display_set_unicode(1);
	stadt_t* const city = make_world(32, 24);
	std::string long_name;
	for (int i = 0; i < 150; i++) {
		long_name += "\xC3\x84";  // 300 bytes of two-byte characters
	}
	city->set_name(long_name.c_str());
	{
		tool_recorder_t tools(true);
		stadt_info_t* const win = open(city);
		std::string const shown = win->get_name_buffer();
		EXPECT_EQ(shown.size(), 254u) << "no character cut apart";
		EXPECT_EQ(long_name.compare(0, shown.size(), shown), 0);
		win->update_data();
		win_close(win);
		EXPECT_TRUE(tools.commands.empty()) << "the untouched name is not cut";
		EXPECT_EQ(city->get_name(), long_name);

		stadt_info_t* const again = open(city);
		strcpy(again->get_name_buffer(), "Kurz");
		win_close(again);
		ASSERT_EQ(tools.commands.size(), 1u);
		EXPECT_EQ(tools.commands[0].param, "t0,Kurz");
		EXPECT_STREQ(city->get_name(), "Kurz");
	}
	display_set_unicode(unicode);
	reset_gui_state();
	w.reset();
	free_tool_tables();
}


// The rename command another copy may send: one that names no city by a
// plain index within the list changes no name.
TEST_F(city_window, a_rename_command_without_a_proper_city_index_renames_nothing)
{
	create_tool_tables();
	stadt_t* const city = make_world(32, 24);
	city->set_name("Altstadt");
	for (char const* const param : { "t65536,Evil", "t,Evil", "tx,Evil", "t-65536,Evil", "t0x0,Evil", "t 0,Evil", "t1,Evil",
	                                 "t4294967296,Evil" }) {
		run_tool_once(w->welt(), 0x201F, param, w->welt()->get_spieler(1));
		EXPECT_STREQ(city->get_name(), "Altstadt") << param;
	}
	run_tool_once(w->welt(), 0x201F, "t0,Neu,stadt", w->welt()->get_spieler(1));
	EXPECT_STREQ(city->get_name(), "Neu,stadt") << "the name is all after the first comma";
	run_tool_once(w->welt(), 0x201F, "t0,Evil", w->welt()->get_spieler(0));
	EXPECT_STREQ(city->get_name(), "Neu,stadt") << "only for the public player";
	reset_gui_state();
	w.reset();
	free_tool_tables();
}


// A rename the world refuses (here the public player is locked) leaves the
// city's name in the field, and a name typed again once it may is sent.
TEST_F(city_window, a_refused_rename_shows_the_real_name_again)
{
	create_tool_tables();
	stadt_t* const city = make_world(32, 24);
	city->set_name("Altstadt");
	spieler_t* const pub = w->welt()->get_spieler(1);
	stadt_info_t* const win = open(city);
	pub->unlock(false);
	strcpy(win->get_name_buffer(), "Neustadt");
	win->action_triggered(&win->get_name_input(), value_t(1L));
	EXPECT_STREQ(city->get_name(), "Altstadt");
	EXPECT_STREQ(win->get_name(), "Altstadt") << "the title shows the city's name";
	win_close_magic(140 + 1);  // the password window the world asked with

	pub->unlock(true);
	strcpy(win->get_name_buffer(), "Neustadt");
	win->action_triggered(&win->get_name_input(), value_t(1L));
	EXPECT_STREQ(city->get_name(), "Neustadt");
	win_close(win);
	reset_gui_state();
	w.reset();
	free_tool_tables();
}
