#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/components/button.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "gui/ticker.h"
#include "kolgraph16.h"
#include "kolmenu.h"
#include "koltools.h"
#include "gui_test_kit.h"

namespace {

// A window whose one component registers a tooltip while drawn.
struct tip_frame_t : gui_frame_t
{
	tip_frame_t() : gui_frame_t("tips")
	{
		button.init(button_t::BT_ROUNDBOX, "b", koord(10, 10), koord(60, 14));
		button.set_tooltip_text("Helpful");
		add_komponente(&button);
	}
	button_t button;
};

// A window with help and a map position, so it shows more gadgets.
struct gadget_frame_t : gui_frame_t
{
	gadget_frame_t() : gui_frame_t("Gadgets") {}
	char const* get_hilfe_datei() const override { return "help.txt"; }
	koord3d get_weltpos(bool) override { return koord3d(3, 4, 0); }
};

// A window whose button selects a tool for the world.
struct tool_frame_t : gui_frame_t, action_listener_t
{
	tool_frame_t(karte_t* welt, spieler_t* sp) : gui_frame_t("tools"), welt(welt), sp(sp)
	{
		button.init(button_t::BT_ROUNDBOX, "Do", koord(10, 10), koord(60, 14));
		button.add_listener(this);
		add_komponente(&button);
	}
	bool action_triggered(gui_action_creator_t*, value_t) override
	{
		werkzeug_t* const tool = werkzeug_t::general_tool[0];
		tool->set_default_param("param");
		welt->set_werkzeug(tool, sp);
		tool->set_default_param(nullptr);
		return true;
	}
	karte_t* welt;
	spieler_t* sp;
	button_t button;
};

} // namespace


class window_drawing : public gui_test_t {};

TEST_F(window_drawing, automatic_placement_keeps_the_window_above_the_pointer)
{
	move_to(400, 300);
	gui_frame_t* const frame = new gui_frame_t("auto");
	ASSERT_GE(win_open(frame, WIN_PLAIN, -1), 0);
	EXPECT_EQ(win_pos_of(frame), koord(300, 168));
	// Near the top the window keeps below the tool bar (none here: y 0).
	move_to(5, 20);
	gui_frame_t* const top = new gui_frame_t("top");
	ASSERT_GE(win_open(top, WIN_PLAIN, -1), 0);
	EXPECT_EQ(win_pos_of(top), koord(0, 0));
	// Stacked windows lie at the left edge, one below the other.
	gui_frame_t* const s1 = new gui_frame_t("s1");
	gui_frame_t* const s2 = new gui_frame_t("s2");
	ASSERT_GE(win_open(s1, WIN_STACKED, -1), 0);
	ASSERT_GE(win_open(s2, WIN_STACKED, -1), 0);
	EXPECT_EQ(win_pos_of(s1), koord(0, 0));
	EXPECT_EQ(win_pos_of(s2), koord(0, 100));
}


TEST_F(window_drawing, title_bars_in_the_colours_of_top_and_lower_windows)
{
	gui_frame_t* const lower = new gui_frame_t("Lower");
	gui_frame_t* const upper = new gui_frame_t("Upper");
	ASSERT_GE(win_open_at(10, 40, lower, WIN_PLAIN, -1), 0);
	ASSERT_GE(win_open_at(300, 40, upper, WIN_PLAIN, -1), 0);
	gui_recorder_t rec;
	win_draw_all();
	// Title colour 154 without owner: the top window's bar 153, a lower one's 156.
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(300,41,200,14,153,0)")) << rec.log();
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(10,41,200,14,156,0)"));
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(300,40,200,1,154,0)"));
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(300,55,200,1,240,0)"));
	int const text_y = 40 + (16 - font_ascent) / 2;
	std::string const flags = std::to_string(DT_ALIGN_LEFT | DT_CLIP);
	// Close and pin gadgets on the left: the title starts after them.
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(336," + std::to_string(text_y) + "," + flags + ",215,-1) \"Upper\"")) << rec.log();
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(46," + std::to_string(text_y) + "," + flags + ",209,-1) \"Lower\""));
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(304,44," + flags + ",240,-1) \"X\""));
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(320,44," + flags + ",240,-1) \"s\""));
	// The body without a skin: colour 230 inside the borders, also on the memory surface.
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(301,56,198,84,230,1)"));
	EXPECT_TRUE(rec.has("display_vline_wh(300,56,84,233,0)"));
	EXPECT_TRUE(rec.has("display_vline_wh(499,56,84,229,0)"));
	EXPECT_TRUE(rec.has("display_fillbox_wh(300,139,200,1,229,0)"));
	EXPECT_EQ(pixel(400, 100), colour_pixel(230));
	EXPECT_EQ(pixel(400, 48), colour_pixel(153));
	EXPECT_EQ(pixel(100, 48), colour_pixel(156));
}


TEST_F(window_drawing, gadgets_on_the_right_pins_and_the_map_position)
{
	umgebung_t::window_buttons_right = true;
	gadget_frame_t* const frame = new gadget_frame_t();
	ASSERT_GE(win_open_at(100, 40, frame, WIN_PLAIN, -1), 0);
	gui_recorder_t rec;
	win_draw_all();
	std::string const flags = std::to_string(DT_ALIGN_LEFT | DT_CLIP);
	// Close at x + 180, help at x + 164, then go-to and pin further left; the title at x + 4.
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(284,44," + flags + ",240,-1) \"X\"")) << rec.log();
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(268,44," + flags + ",240,-1) \"?\""));
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(252,44," + flags + ",240,-1) \"*\""));
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(236,44," + flags + ",240,-1) \"s\""));
	auto const texts = rec.named("display_text_proportional_len_clip");
	bool title = false, position = false;
	for (auto const& t : texts) {
		title |= t.text == "Gadgets" && t.args[0] == 104;
		position |= t.text == "(3,4)";
	}
	EXPECT_TRUE(title);
	EXPECT_TRUE(position);

	// Pinned by its gadget: drawn "S" and pressed.
	EXPECT_TRUE(click(236 + 2, 45));
	rec.clear();
	win_draw_all();
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(236,44," + flags + ",240,-1) \"S\"")) << rec.log();
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(233,41,14,14,159,0)")) << rec.log();
	win_close_all(false);
	EXPECT_EQ(win_count(), 1u);
}


TEST_F(window_drawing, resize_corner_and_the_top_window_frame)
{
	umgebung_t::window_frame_active = true;
	gui_frame_t* const frame = new gui_frame_t("resizable");
	frame->set_resizemode(RESIZE_BOTH);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	gui_recorder_t rec;
	win_draw_all();
	EXPECT_TRUE(rec.has("display_bevel_box(99,99,202,102,153,154)")) << rec.log();
	// Twelve rows, the first empty: 66 pixels inside the lower right 11 x 11.
	auto const rows = rec.named("display_fillbox_wh");
	int pixels = 0;
	for (auto const& r : rows) {
		if (r.args[1] >= 188 && r.args[1] < 200 && r.args[3] == 1 && r.args[0] >= 289) {
			pixels += r.args[2];
			EXPECT_EQ(r.args[4], (r.args[1] - 188) % 2 ? 240 : 233);
		}
	}
	EXPECT_EQ(pixels, 66);
	EXPECT_EQ(pixel(299, 199), colour_pixel(240));  // row 11, odd
	EXPECT_EQ(pixel(299, 198), colour_pixel(233));

	// Rolled up by a right click on the title: only the title bar, an 18-pixel frame.
	click(200, 105, MOUSE_RIGHT);
	rec.clear();
	win_draw_all();
	EXPECT_TRUE(rec.has("display_bevel_box(99,99,202,18,153,154)")) << rec.log();
	EXPECT_TRUE(rec.named("display_fillbox_wh").empty());
	click(200, 105, MOUSE_RIGHT);
}


TEST_F(window_drawing, tooltips_after_their_delay_for_their_duration)
{
	tip_frame_t* const frame = new tip_frame_t();
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	int const bx = 100 + 15, by = 100 + GUI_TITLEBAR_HEIGHT + 15;
	move_to(bx, by);
	auto shown = [&]() {
		gui_recorder_t rec;
		redraw();
		for (auto const& c : rec.named("display_text_in_bevel_box")) {
			if (c.text == "Helpful") {
				return true;
			}
		}
		return false;
	};
	EXPECT_FALSE(shown());  // registered now
	advance(500);
	EXPECT_FALSE(shown());
	advance(1);
	EXPECT_TRUE(shown());
	advance(4999);
	EXPECT_TRUE(shown());  // 5500 ms after the first registration
	advance(1);
	EXPECT_FALSE(shown());
	advance(1000);
	EXPECT_FALSE(shown());  // gone although still registered

	// A press resets the timer; the pointer elsewhere stops the registration.
	move_to(bx + 150, by + 50);
	EXPECT_FALSE(shown());
	move_to(bx, by);
	shown();
	advance(600);
	EXPECT_TRUE(shown());
	press(bx, by);
	EXPECT_FALSE(shown());
	release(bx, by);
}


TEST_F(window_drawing, only_the_window_under_the_pointer_registers_tooltips)
{
	tip_frame_t* const lower = new tip_frame_t();
	ASSERT_GE(win_open_at(100, 100, lower, WIN_PLAIN, -1), 0);
	gui_frame_t* const cover = new gui_frame_t("cover");
	ASSERT_GE(win_open_at(100, 100, cover, WIN_PLAIN, -1), 0);
	move_to(115, 131);
	redraw();
	advance(600);
	gui_recorder_t rec;
	redraw();
	EXPECT_TRUE(rec.named("display_text_in_bevel_box").empty()) << rec.log();

	// Direct texts: moved left to end at the screen edge, and below the tool bar.
	win_close(cover);
	win_set_fixed_tooltip("fixed text");
	move_to(630, 2);
	rec.clear();
	redraw();
	auto const boxes = rec.named("display_text_in_bevel_box");
	ASSERT_EQ(boxes.size(), 1u);
	int const width = proportional_string_len_width("fixed text", (size_t)-1) + 7;
	EXPECT_EQ(boxes[0].args[0], W - width);
	EXPECT_EQ(boxes[0].args[1], 7);
	EXPECT_EQ(boxes[0].args[2], width);
}


TEST_F(window_drawing, moving_snaps_to_neighbours_and_stops_at_the_edges)
{
	gui_frame_t* const fixed = new gui_frame_t("fixed");
	gui_frame_t* const moved = new gui_frame_t("moved");
	ASSERT_GE(win_open_at(100, 100, fixed, WIN_PLAIN, -1), 0);
	ASSERT_GE(win_open_at(320, 100, moved, WIN_PLAIN, -1), 0);
	// Dragged to 5 pixels right of the other window's right edge: it touches it.
	press(400, 105);
	drag_to(385, 110);
	release(385, 110);
	EXPECT_EQ(win_pos_of(moved), koord(300, 105));
	// Far left: 8 pixels stay on screen; far down: the top 24 above the lower edge.
	umgebung_t::window_snap_distance = 0;
	press(350, 110);
	drag_to(-500, 900);
	release(-500, 900);
	EXPECT_EQ(win_pos_of(moved), koord(8 - 200, H - 24));
}


TEST_F(window_drawing, a_window_sends_its_tool_through_the_world)
{
	tiny_world_t world(8, 8);
	world.add_players();
	create_tool_tables();
	tool_recorder_t tools;
	tool_frame_t* const frame = new tool_frame_t(world.get(), world.player(0));
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	click(100 + 15, 100 + GUI_TITLEBAR_HEIGHT + 15);
	ASSERT_EQ(tools.commands.size(), 1u);
	EXPECT_EQ(tools.commands[0].id, werkzeug_t::general_tool[0]->get_id());
	EXPECT_EQ(tools.commands[0].param, "param");
	EXPECT_EQ(tools.commands[0].player, 0);
	win_close(frame);
	free_tool_tables();
}


class status_bar : public gui_world_test_t {};

TEST_F(status_bar, date_money_and_the_windows_above_it)
{
	gui_frame_t* const frame = new gui_frame_t("low");
	ASSERT_GE(win_open_at(10, 400, frame, WIN_PLAIN, -1), 0);
	gui_recorder_t rec;
	redraw(-12.5);
	EXPECT_TRUE(rec.has("display_fillbox_wh(0,464,640,1,233,0)")) << rec.log();
	EXPECT_TRUE(rec.has("display_fillbox_wh(0,465,640,15,230,0)"));
	bool money = false;
	for (auto const& t : rec.named("display_text_proportional_len_clip")) {
		money |= t.args[3] == 131 && t.args[1] == H - 12;
	}
	EXPECT_TRUE(money);
	// The window's body was clipped above the bar: nothing drawn below row 463.
	for (auto const& c : rec.named("display_set_clip_wh")) {
		if (c.args[0] == 11 && c.args[1] == 416) {
			EXPECT_EQ(c.args[3], 84);
		}
	}
	EXPECT_EQ(pixel(50, 470), colour_pixel(230));
	EXPECT_EQ(pixel(50, 464), colour_pixel(233));

	// The season's name as tooltip when the pointer is at the bar's left end.
	move_to(5, 470);
	redraw();
	rec.clear();
	redraw();
	auto const boxes = rec.named("display_text_in_bevel_box");
	ASSERT_EQ(boxes.size(), 1u) << rec.log();
	EXPECT_EQ(boxes[0].args[1], H - 25);
	win_close(frame);
}


// While a two-click tool holds its first position, the information text
// tells how far the pointer is from it.
TEST_F(status_bar, the_text_shows_the_pointer_offset_from_a_two_click_start)
{
	karte_t* const welt = world->get();
	welt->set_zeiger(new zeiger_t(welt, koord3d::invalid, nullptr));
	welt->get_zeiger()->move_to(koord3d(2, 3, 0));
	auto const status = [&] {
		gui_recorder_t rec;
		redraw();
		for (auto const& t : rec.named("display_text_proportional_len_clip")) {
			if (t.text.rfind("(2,3,0)", 0) == 0) {
				return t.text;
			}
		}
		return std::string("none");
	};
	EXPECT_EQ(status().find("-("), std::string::npos);
	welt->set_two_click_start(koord3d(5, 2, 0));
	EXPECT_NE(status().find("-(3,-1)"), std::string::npos) << status();
	// At the start itself there is no offset to show.
	welt->set_two_click_start(koord3d(2, 3, 0));
	EXPECT_EQ(status().find("-("), std::string::npos) << status();
	welt->get_zeiger()->move_to(koord3d::invalid);
}


// The clock shows the time of the month for every month length the settings
// allow: half through the longest month it is noon, minutes and all.
TEST_F(status_bar, the_clock_of_a_long_month)
{
	karte_t* const welt = world->get();
	uint8 const show = umgebung_t::show_month;
	uint32 const shift = welt->get_ticks_per_world_month_shift();
	uint32 const ticks = welt->get_zeit_ms();
	umgebung_t::show_month = 1;  // a whole month is one day
	auto const clock_shown = [&](char const* wanted) {
		gui_recorder_t rec;
		redraw();
		for (auto const& t : rec.named("display_text_proportional_len_clip")) {
			if (t.text.find(wanted) != std::string::npos) {
				return true;
			}
		}
		return false;
	};
	for (uint32 const bits : { 18u, 24u }) {
		welt->set_ticks_per_world_month_shift(bits);
		welt->set_ticks((1u << bits) * 3 + (1u << (bits - 1)));
		EXPECT_TRUE(clock_shown("12:00h")) << bits;
	}
	welt->set_ticks_per_world_month_shift(shift);
	welt->set_ticks(ticks);
	umgebung_t::show_month = show;
}
