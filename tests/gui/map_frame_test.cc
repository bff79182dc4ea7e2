// The minimap window: its size and layout, the mode buttons, zooming and
// scrolling, and its saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "gui/map_frame.h"
#include "gui/reliefkarte.h"
#include "gui_test_kit.h"
#include "minimap_fixture.h"
#include "kolwerkz.h"
#include "../loadsave_test_util.h"

namespace {

class map_window : public gui_world_test_t
{
protected:
	void SetUp() override
	{
		gui_world_test_t::SetUp();
		map_frame_t::reset_class_state();
		umgebung_t::minimap_mode = reliefkarte_t::MODE_TOWNS;
		fresh_minimap(nullptr);
	}
	void TearDown() override
	{
		win_close_all(true);
		map_frame_t::reset_class_state();
		gui_world_test_t::TearDown();
	}

	static koord zoom()
	{
		sint16 d, f;
		reliefkarte_t::get_karte()->get_zoom_factors(d, f);
		return koord(d, f);
	}

	// The record of the window, written as a game of the version writes it.
	std::string save(map_frame_t& window, char const* version)
	{
		std::string const file = loadsave_test::temp_path(version);
		loadsave_t out;
		EXPECT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "map/", version));
		window.rdwr(&out);
		EXPECT_EQ(out.close(), nullptr);
		return file;
	}
	void load(map_frame_t& window, std::string const& file)
	{
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(file.c_str()));
		window.rdwr(&in);
		EXPECT_FALSE(in.is_error());
		in.close();
	}
};

} // namespace

TEST_F(map_window, opens_at_its_size_above_its_minimum)
{
	map_frame_t window(world->get());
	EXPECT_EQ(window.get_fenstergroesse(), koord(400, 278));
	EXPECT_EQ(window.get_min_windowsize(), koord(298, 112));
	EXPECT_EQ(window.get_rdwr_id(), 5u);
	EXPECT_EQ(window.get_resizemode(), RESIZE_BOTH);
	EXPECT_TRUE(window.has_min_sizer());
	EXPECT_EQ(window.get_scroll_pane().get_pos(), koord(0, 36));

	// The legend: four columns of mode buttons at 400 pixels, one when narrow.
	window.set_legend_shown(true);
	EXPECT_EQ(window.get_mode_button(5).get_pos(), koord(10 + 96, 50 + 16));
	EXPECT_EQ(window.get_scroll_pane().get_pos().y, 36 + 14 + 16 * 6 + 4);
	EXPECT_TRUE(window.get_networks_button().is_visible());
	window.set_fenstergroesse(koord(500, 520));
	window.resize_by(koord(0, 0));
	EXPECT_EQ(window.get_mode_button(6).get_pos(), koord(10 + 96, 50 + 16));  // five columns
	koord const last = window.get_fenstergroesse();
	window.set_min_windowsize(koord(50, 50));
	window.set_fenstergroesse(koord(60, 520));
	window.resize_by(koord(0, 0));
	EXPECT_EQ(window.get_mode_button(1).get_pos(), koord(10, 50 + 16));
	EXPECT_EQ(window.get_mode_button(21).get_pos(), koord(10, 50 + 21 * 16));

	// The next window takes the last one's size and toggles.
	window.set_fenstergroesse(last);
	map_frame_t next(world->get());
	EXPECT_EQ(next.get_fenstergroesse(), last);
	EXPECT_TRUE(next.get_legend_button().pressed);
	EXPECT_TRUE(next.get_mode_button(0).is_visible());
}


TEST_F(map_window, mode_buttons_exclude_their_group_only)
{
	map_frame_t window(world->get());
	auto press = [&](char const* text) {
		for (int i = 0; i < map_frame_t::MODE_BUTTON_COUNT; i++) {
			if (std::string(window.get_mode_button(i).get_text()) == text) {
				window.action_triggered(&window.get_mode_button(i), value_t(0L));
				return;
			}
		}
		ADD_FAILURE() << text;
	};
	auto pressed = [&](char const* text) {
		for (int i = 0; i < map_frame_t::MODE_BUTTON_COUNT; i++) {
			if (std::string(window.get_mode_button(i).get_text()) == text) {
				return window.get_mode_button(i).pressed;
			}
		}
		return false;
	};
	press("Factories");
	window.action_triggered(&window.get_networks_button(), value_t(0L));
	press("Passagiere");
	press("Post");
	EXPECT_FALSE(pressed("Passagiere"));
	EXPECT_TRUE(pressed("Post"));
	press("Service");
	press("Status");
	EXPECT_FALSE(pressed("Service"));
	EXPECT_TRUE(pressed("Status"));
	EXPECT_TRUE(pressed("Towns"));
	EXPECT_TRUE(pressed("Factories"));
	EXPECT_TRUE(window.get_networks_button().pressed);
	uint32 const mode = reliefkarte_t::MODE_TOWNS | reliefkarte_t::MODE_FACTORIES | reliefkarte_t::MODE_LINES |
	                    reliefkarte_t::MODE_MAIL | reliefkarte_t::MODE_STATUS;
	EXPECT_EQ(umgebung_t::minimap_mode, mode);
	EXPECT_EQ(reliefkarte_t::get_mode(), mode);
	// A pressed one released leaves no base mode at all.
	press("Post");
	EXPECT_EQ(umgebung_t::minimap_mode, mode & ~reliefkarte_t::MODE_MAIL);
	EXPECT_EQ(window.get_mode_button(7).background_colour, 175);
	EXPECT_EQ(window.get_mode_button(9).background_colour, 73);
	EXPECT_EQ(window.get_mode_button(9).text_colour, 215);
}


// The wheel zooms anywhere in the window, a right click without moving
// scrolls nothing, and fitting a map stops at the smallest zoom.
TEST_F(map_window, wheel_right_click_and_fit)
{
	map_frame_t* const window = new map_frame_t(world->get());
	ASSERT_GE(win_open_at(20, 20, window, WIN_PLAIN, 5), 0);
	redraw();
	koord const button = window->get_legend_button().get_pos() + koord(20 + 5, 20 + 16 + 5);
	EXPECT_TRUE(press(button.x, button.y, MOUSE_WHEEL_UP));
	EXPECT_EQ(zoom(), koord(1, 2));
	EXPECT_TRUE(press(button.x, button.y, MOUSE_WHEEL_DOWN));
	EXPECT_EQ(zoom(), koord(1, 1));

	koord const map = window->get_scroll_pane().get_pos() + koord(20 + 4, 20 + 16 + 4);
	window->get_scroll_pane().set_scroll_offsets(0, 0);
	press(map.x, map.y, MOUSE_RIGHT);
	release(map.x, map.y, MOUSE_RIGHT);
	EXPECT_EQ(window->get_scroll_pane().get_scroll_offset_x(), 0);
	EXPECT_EQ(window->get_scroll_pane().get_scroll_offset_y(), 0);

	// An 8 x 8 map fits a large pane at the largest zoom, a low one at 6:1
	// (48 pixels below the 50 that a 60-pixel pane shows besides its bar).
	window->fit();
	EXPECT_EQ(zoom(), koord(1, 16));
	window->set_fenstergroesse(window->get_min_windowsize());
	window->resize_by(koord(0, 0));
	ASSERT_EQ(window->get_scroll_pane().get_groesse().y, 60);
	window->fit();
	EXPECT_EQ(zoom(), koord(1, 6));
}


// A left double click on the map centres the pane on the main view's
// position (which its first click moved to the square clicked); a right
// double click anywhere in the window fits the map.
TEST_F(map_window, double_clicks_centre_on_the_view_and_fit)
{
	map_frame_t* const window = new map_frame_t(world->get());
	ASSERT_GE(win_open_at(20, 20, window, WIN_PLAIN, 5), 0);
	window->set_fenstergroesse(window->get_min_windowsize());
	window->resize_by(koord(0, 0));
	while (zoom() != koord(1, 16)) {
		ASSERT_TRUE(reliefkarte_t::get_karte()->change_zoom(true));
	}
	redraw();
	gui_scrollpane_t& pane = window->get_scroll_pane();
	pane.set_scroll_offsets(0, 1000);
	int const bottom = pane.get_scroll_offset_y();
	ASSERT_GT(bottom, 20);
	koord const map = pane.get_pos() + koord(20 + 4, 20 + 16 + 4);
	EXPECT_TRUE(double_click(map.x, map.y));
	EXPECT_EQ(dispatched.back().ev.event_class, EVC_DOUBLE_CLICK);
	koord p = world->get()->get_world_position();
	reliefkarte_t::get_karte()->karte_to_screen(p);
	koord const size = pane.get_groesse();
	EXPECT_EQ(pane.get_scroll_offset_x(), std::max(0, p.x - size.x / 2));
	EXPECT_EQ(pane.get_scroll_offset_y(), std::max(0, p.y - size.y / 2));
	EXPECT_LT(pane.get_scroll_offset_y(), bottom);

	advance(1000);
	EXPECT_TRUE(double_click(map.x, map.y, MOUSE_RIGHT));
	EXPECT_EQ(zoom(), koord(1, 6));
}


// A right drag over the map scrolls it by twice the movement.
TEST_F(map_window, a_right_drag_scrolls_the_map)
{
	map_frame_t* const window = new map_frame_t(world->get());
	ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, 5), 0);
	while (window->zoom_step(true)) {
	}
	window->set_fenstergroesse(koord(300, 140));  // a pane of 88 rows over 128
	window->resize_by(koord(0, 0));
	redraw();
	window->get_scroll_pane().set_scroll_offsets(0, 0);
	gui_scrollpane_t const& pane = window->get_scroll_pane();
	koord const start = pane.get_pos() + koord(5, 16 + 5);
	press(start.x, start.y, MOUSE_RIGHT);
	event_t ev(EVC_DRAG);
	ev.event_code = MOUSE_RIGHT;
	ev.press_x = start.x;
	ev.press_y = start.y;
	ev.pos_x = start.x + 3;
	ev.pos_y = start.y + 4;
	EXPECT_TRUE(window->infowin_event(&ev));
	EXPECT_EQ(pane.get_scroll_offset_x(), 0);  // the map is narrower than the pane
	EXPECT_EQ(pane.get_scroll_offset_y(), 8);
	// Reversed scrolling drags the other way, never below 0.
	umgebung_t::scroll_multiplier = -1;
	EXPECT_TRUE(window->infowin_event(&ev));
	EXPECT_EQ(pane.get_scroll_offset_y(), 0);
	umgebung_t::scroll_multiplier = 1;
	release(start.x, start.y, MOUSE_RIGHT);
}


TEST_F(map_window, the_record_comes_back_as_it_was_written)
{
	std::string file;
	{
		map_frame_t window(world->get());
		window.set_legend_shown(true);
		window.set_scale_shown(true);
		window.zoom_step(true);
		window.action_triggered(&window.get_isometric_button(), value_t(0L));
		umgebung_t::minimap_mode = reliefkarte_t::MODE_MAIL | reliefkarte_t::MODE_LINES;
		window.set_fenstergroesse(koord(420, 380));
		window.resize_by(koord(0, 0));
		file = save(window, "0.112.4");
	}
	map_frame_t::reset_class_state();
	umgebung_t::minimap_mode = 0;
	reliefkarte_t* const m = reliefkarte_t::get_karte();
	m->isometric = false;
	m->change_zoom(false);
	map_frame_t window(world->get());
	load(window, file);
	EXPECT_TRUE(m->isometric);
	EXPECT_EQ(zoom(), koord(1, 2));
	EXPECT_EQ(umgebung_t::minimap_mode, (uint32)(reliefkarte_t::MODE_MAIL | reliefkarte_t::MODE_LINES));
	EXPECT_TRUE(map_frame_t::legend_shown);
	EXPECT_TRUE(window.get_legend_button().pressed);
	EXPECT_TRUE(map_frame_t::scale_shown);
	EXPECT_FALSE(map_frame_t::industry_shown);
	EXPECT_EQ(window.get_fenstergroesse(), koord(420, 380));
	EXPECT_TRUE(window.get_networks_button().pressed);
	EXPECT_TRUE(window.get_mode_button(7).pressed);
	m->isometric = false;
}


// A record whose scale and industry flags a new window did not have: their
// buttons show the state read, and the first press of each hides what it shows.
TEST_F(map_window, restored_scale_and_industry_buttons_follow_the_record)
{
	std::string file;
	{
		map_frame_t window(world->get());
		window.set_scale_shown(true);
		window.set_industry_shown(true);
		file = save(window, "0.112.4");
	}
	map_frame_t::reset_class_state();
	map_frame_t window(world->get());
	ASSERT_FALSE(window.get_scale_button().pressed);
	load(window, file);
	ASSERT_TRUE(map_frame_t::scale_shown);
	ASSERT_TRUE(map_frame_t::industry_shown);
	EXPECT_TRUE(window.get_scale_button().pressed);
	EXPECT_TRUE(window.get_industry_button().pressed);
	koord const loaded = window.get_fenstergroesse();
	window.action_triggered(&window.get_scale_button(), value_t(0L));
	EXPECT_FALSE(map_frame_t::scale_shown);
	window.action_triggered(&window.get_industry_button(), value_t(0L));
	EXPECT_FALSE(map_frame_t::industry_shown);
	EXPECT_LT(window.get_fenstergroesse().y, loaded.y);
	window.action_triggered(&window.get_scale_button(), value_t(0L));
	window.action_triggered(&window.get_industry_button(), value_t(0L));
	EXPECT_TRUE(map_frame_t::scale_shown);
	EXPECT_TRUE(map_frame_t::industry_shown);
	EXPECT_EQ(window.get_fenstergroesse(), loaded);
}


// An older record keeps one base mode as a bit number and two flags apart.
TEST_F(map_window, an_older_record_gives_the_mode_of_its_bit_number)
{
	struct case_t { sint8 number; uint32 mode; };
	for (case_t const c : { case_t{ 2, 0x4 }, case_t{ -3, 0 }, case_t{ 40, 0 }, case_t{ 70, 0x40 } }) {
		std::string const file = loadsave_test::temp_path("old");
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "map/", "0.111.3"));
			ASSERT_EQ(out.get_version(), 111003u);
			bool t = true, f = false;
			out.rdwr_bool(f);  // isometric
			out.rdwr_bool(t);  // networks
			out.rdwr_bool(t);  // factories
			sint16 zoom_out = 1, zoom_in = 1;
			out.rdwr_i16(zoom_out);
			out.rdwr_i16(zoom_in);
			out.rdwr_bool(f);
			out.rdwr_bool(f);
			out.rdwr_bool(f);
			sint8 n = c.number;
			out.rdwr_i8(n);
			koord size(400, 278);
			size.rdwr(&out);
			sint32 x = 0, y = 0;
			out.rdwr_i32(x);
			out.rdwr_i32(y);
			EXPECT_EQ(out.close(), nullptr);
		}
		map_frame_t window(world->get());
		load(window, file);
		EXPECT_EQ(umgebung_t::minimap_mode, c.mode | reliefkarte_t::MODE_LINES | reliefkarte_t::MODE_FACTORIES)
			<< (int)c.number;
	}
}


// A damaged record: a zoom of 0 would divide by zero, offsets and a size
// far outside are brought back, also when its legend flag makes the window
// lay out its mode buttons anew.
TEST_F(map_window, a_damaged_record_is_brought_into_range)
{
	for (bool legend : { false, true }) {
		std::string const file = loadsave_test::temp_path("bad");
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "map/", "0.112.4"));
			bool f = false;
			out.rdwr_bool(f);
			sint16 zoom_out = 0, zoom_in = -4;
			out.rdwr_i16(zoom_out);
			out.rdwr_i16(zoom_in);
			out.rdwr_bool(legend);
			out.rdwr_bool(f);
			out.rdwr_bool(f);
			uint32 mode = 1;
			out.rdwr_i32(mode);
			koord size(-5, 30000);
			size.rdwr(&out);
			sint32 x = -100000, y = 2000000000;
			out.rdwr_i32(x);
			out.rdwr_i32(y);
			EXPECT_EQ(out.close(), nullptr);
		}
		map_frame_t::reset_class_state();
		map_frame_t* const window = new map_frame_t(world->get());
		ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, 5), 0);
		load(*window, file);
		EXPECT_EQ(zoom(), koord(1, 1));
		EXPECT_EQ(window->get_fenstergroesse().x, window->get_min_windowsize().x) << legend;
		EXPECT_LE(window->get_fenstergroesse().y, H) << legend;
		EXPECT_GE(window->get_scroll_pane().get_scroll_offset_x(), 0);
		EXPECT_LE(window->get_scroll_pane().get_scroll_offset_y(), reliefkarte_t::get_karte()->get_groesse().y);
		redraw();  // draws without dividing by zero
		win_close_all(true);
	}
}


// The window section of a game brings the window back under its id.
TEST_F(map_window, a_saved_game_restores_the_window)
{
	std::string const file = loadsave_test::temp_path("section");
	{
		map_frame_t* const window = new map_frame_t(world->get());
		ASSERT_GE(win_open_at(30, 40, window, WIN_PLAIN, 5), 0);
		window->zoom_step(true);
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	win_close_all(true);
	reliefkarte_t::get_karte()->change_zoom(false);
	ASSERT_EQ(win_find_magic(5), nullptr);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(file.c_str()));
	rdwr_all_win(&in);
	EXPECT_FALSE(in.is_error());
	in.close();
	map_frame_t* const back = dynamic_cast<map_frame_t*>(win_find_magic(5));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(win_pos_of(back), koord(30, 40));
	EXPECT_EQ(zoom(), koord(1, 2));
	// Closing it stops the world's updates of the picture.
	redraw();
	EXPECT_TRUE(reliefkarte_t::is_visible());
	win_close(back);
	EXPECT_FALSE(reliefkarte_t::is_visible());
}


// The minimap tool opens the window once and closes it again.
TEST_F(map_window, the_tool_opens_and_closes_it)
{
	wkz_minimap_t tool;
	tool.init(world->get(), world->player(0));
	gui_frame_t* const open = win_find_magic(5);
	ASSERT_NE(dynamic_cast<map_frame_t*>(open), nullptr);
	EXPECT_TRUE(tool.is_selected(world->get()));
	tool.init(world->get(), world->player(0));
	EXPECT_EQ(win_find_magic(5), open);
	EXPECT_EQ(win_count(), 1u);
	tool.exit(world->get(), world->player(0));
	EXPECT_EQ(win_find_magic(5), nullptr);
}
