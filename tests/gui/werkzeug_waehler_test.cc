#include <gtest/gtest.h>

#include <vector>

#include "../graphics_fixture.h"
#include "../tiny_world.h"
#include "dataobj/umgebung.h"
#include "gui_test_kit.h"
#include "kolevent.h"
#include "gui/kolwin.h"
#include "gui/werkzeug_waehler.h"
#include "kolgraph16_images.h"
#include "kolmenu.h"
#include "kolwerkz.h"

namespace {

class palette_icons : public graphics_test
{
};

// The box around the pixels of one colour, as width and height.
std::pair<int, int> extent_of(std::vector<uint16> const& pixels, int w, uint16 colour)
{
	int x0 = w, y0 = 1 << 20, x1 = -1, y1 = -1;
	for (size_t i = 0; i < pixels.size(); i++) {
		if (pixels[i] == colour) {
			int const x = (int)(i % (size_t)w), y = (int)(i / (size_t)w);
			x0 = std::min(x0, x);
			x1 = std::max(x1, x);
			y0 = std::min(y0, y);
			y1 = std::max(y1, y);
		}
	}
	return x1 < 0 ? std::make_pair(0, 0) : std::make_pair(x1 - x0 + 1, y1 - y0 + 1);
}

} // namespace


TEST_F(palette_icons, icons_keep_their_size_at_every_zoom)
{
	// A 16 x 16 icon, zoomable as every icon of the object data is.
	std::vector<std::vector<uint16>> rows(16, std::vector<uint16>(16, 0x7C00));
	test_image_t icon(rows);
	image_id const n = icon.reg();
	wkz_dummy_t tool;
	tool.set_icon(n);
	werkzeug_waehler_t palette(nullptr, "", "", 1, koord(16, 16), true);
	palette.add_tool(&tool);
	uint16 const red = screen(0x7C00);
	for (int const zoom : { 0, ZOOM_NEUTRAL, 9 }) {
		SCOPED_TRACE(zoom);
		set_zoom_factor(zoom);
		clear(0);
		palette.zeichnen(koord(0, 0), palette.get_fenstergroesse());
		std::pair<int, int> const size = extent_of(area(0, 0, W, H), W, red);
		EXPECT_EQ(size.first, 16);
		EXPECT_EQ(size.second, 16);
	}
	set_zoom_factor(ZOOM_NEUTRAL);
}


namespace {

// Palettes laid out on an 800 x 600 display with 32-pixel icons.
class palette_layout : public testing::Test
{
protected:
	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		kolgraph_init(800, 600, false);
		for (wkz_dummy_t& t : tools) {
			t.set_icon(1);
		}
	}
	void TearDown() override
	{
		umgebung_t::toolbar_max_width = 0;
		umgebung_t::toolbar_max_height = 0;
		kolgraph_close();
	}
	void fill(werkzeug_waehler_t& p, int n)
	{
		for (int i = 0; i < n; i++) {
			p.add_tool(&tools[i]);
		}
	}
	event_t window_event(uint32 cls, uint32 code, int x = 0, int y = 0) const
	{
		event_t ev{};
		ev.event_class = cls;
		ev.event_code = code;
		ev.pos_x = ev.press_x = x;
		ev.pos_y = ev.press_y = y;
		return ev;
	}

	wkz_dummy_t tools[40];
};

} // namespace


TEST_F(palette_layout, wrapping_follows_the_display_width_and_the_width_limit)
{
	struct case_t { int tools; uint8 max_width; bool wrap; uint16 columns; koord size; };
	case_t const cases[] = {
		{ 23, 0, true, 23, koord(23 * 32, 32 + 16) },    // 800 / 32 - 2 = 23 fit in one row
		{ 24, 0, true, 12, koord(12 * 32, 64 + 16) },    // one more: two rows of 12
		{ 24, 0, false, 24, koord(24 * 32, 32 + 16) },   // the main menu bar never wraps
		{ 10, 2, true, 3, koord(3 * 32, 4 * 32 + 16) },  // a limit below 3 still keeps 3
		{ 10, 4, true, 4, koord(4 * 32, 3 * 32 + 16) },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(testing::Message() << c.tools << " tools, max " << (int)c.max_width);
		umgebung_t::toolbar_max_width = c.max_width;
		werkzeug_waehler_t p(nullptr, "", "", 1, koord(32, 32), c.wrap);
		fill(p, c.tools);
		EXPECT_EQ(p.get_columns(), c.columns);
		EXPECT_EQ(p.get_fenstergroesse(), c.size);
		EXPECT_EQ(p.get_rows(), 600 / 32 - 3);
	}
	// Emptied, the palette is a bare title bar again; an icon size of 0 is taken as 32.
	werkzeug_waehler_t p(nullptr, "", "", 1, koord(0, 0), true);
	fill(p, 3);
	EXPECT_EQ(p.get_fenstergroesse(), koord(3 * 32, 32 + 16));
	p.clear_tools();
	EXPECT_EQ(p.get_fenstergroesse(), koord(80, 16));
	EXPECT_EQ(p.get_columns(), 0);
}


TEST_F(palette_layout, paging_stops_at_both_ends)
{
	umgebung_t::toolbar_max_width = 4;
	umgebung_t::toolbar_max_height = 2;
	werkzeug_waehler_t p(nullptr, "", "", 1, koord(32, 32), true);
	fill(p, 20);  // pages of 8: tools 0, 8 and 16 start them
	ASSERT_TRUE(p.has_next());
	struct step_t { uint32 code; uint32 first; };
	step_t const steps[] = {
		{ 2, 0 },   // back from the first page stays
		{ 1, 8 },
		{ 1, 16 },  // the last page holds 4 tools
		{ 1, 16 },  // forward from the last page stays
		{ 2, 8 },
		{ 2, 0 },
	};
	for (step_t const& s : steps) {
		event_t ev = window_event(EVC_WINDOW_PAGE, s.code);
		EXPECT_FALSE(p.infowin_event(&ev));
		EXPECT_EQ(p.get_first_shown(), s.first) << s.code;
		EXPECT_EQ(p.get_fenstergroesse(), koord(4 * 32, 2 * 32 + 16)) << s.code;
	}
	// Without more tools than a page there are no page gadgets.
	werkzeug_waehler_t small(nullptr, "", "", 1, koord(32, 32), true);
	fill(small, 8);
	EXPECT_FALSE(small.has_next());
}


TEST_F(palette_layout, empty_cells_let_clicks_through_but_a_release_in_the_grid_is_taken)
{
	tiny_world_t world(8, 8);
	world.add_players();
	umgebung_t::toolbar_max_width = 4;
	werkzeug_waehler_t p(world.get(), "", "", 1, koord(32, 32), true);
	fill(p, 6);  // rows of 4: the second row holds two tools
	struct hit_t { int x, y; bool hit; };
	hit_t const hits[] = {
		{ 5, 5, true },              // title bar
		{ 4 * 32 - 1, 5, true },
		{ 4 * 32, 5, false },        // right of the title bar
		{ 32 + 5, 16 + 32 + 5, true },
		{ 2 * 32 + 5, 16 + 32 + 5, false },  // empty cell at the end of the last row
		{ -1, 20, false },
	};
	for (hit_t const& h : hits) {
		EXPECT_EQ(p.getroffen(h.x, h.y), h.hit) << h.x << "," << h.y;
	}
	tool_recorder_t recorder;
	event_t in_empty = window_event(EVC_RELEASE, MOUSE_LEFT, 2 * 32 + 5, 16 + 32 + 5);
	EXPECT_TRUE(p.infowin_event(&in_empty));
	EXPECT_TRUE(recorder.commands.empty());
	event_t on_tool = window_event(EVC_RELEASE, MOUSE_LEFT, 32 + 5, 16 + 32 + 5);
	EXPECT_TRUE(p.infowin_event(&on_tool));
	ASSERT_EQ(recorder.commands.size(), 1u);
	event_t press = window_event(EVC_PRESS, MOUSE_LEFT, 32 + 5, 16 + 5);
	EXPECT_FALSE(p.infowin_event(&press));
	event_t outside = window_event(EVC_RELEASE, MOUSE_LEFT, 4 * 32 + 5, 16 + 5);
	EXPECT_FALSE(p.infowin_event(&outside));
	EXPECT_EQ(recorder.commands.size(), 1u);
}


namespace {

class palette_tooltips : public gui_test_t
{
protected:
	bool shows(char const* text)
	{
		gui_recorder_t rec;
		redraw();
		for (auto const& c : rec.named("display_text_in_bevel_box")) {
			if (c.text == text) {
				return true;
			}
		}
		return false;
	}
};

} // namespace


TEST_F(palette_tooltips, the_icon_under_the_pointer_tells_its_tool)
{
	wkz_messages_t mailbox;
	mailbox.set_icon(1);
	wkz_dummy_t other;
	other.set_icon(1);
	umgebung_t::toolbar_max_width = 4;
	werkzeug_waehler_t* const palette = new werkzeug_waehler_t(nullptr, "", "", 1, koord(32, 32), true);
	palette->add_tool(&other);
	palette->add_tool(&mailbox);
	ASSERT_GE(win_open_at(100, 100, palette, WIN_PLAIN | WIN_KEEP_FRAME, 262320), 0);
	move_to(100 + 32 + 5, 100 + 16 + 5);
	shows("Mailbox");
	advance(600);
	EXPECT_TRUE(shows("Mailbox"));
	// Over the title bar no icon speaks.
	move_to(100 + 32 + 5, 100 + 5);
	shows("Mailbox");
	advance(600);
	EXPECT_FALSE(shows("Mailbox"));
	win_close(palette);
	delete palette;
	umgebung_t::toolbar_max_width = 0;
}


// The window manager hands a release to the window where the button went
// down: one dragged from an icon to below a paged palette lands on no cell
// of the page, and must not select a tool of a page the player never saw.
TEST_F(palette_layout, a_release_below_a_page_selects_no_hidden_tool)
{
	tiny_world_t world(8, 8);
	world.add_players();
	umgebung_t::toolbar_max_width = 4;
	umgebung_t::toolbar_max_height = 1;
	werkzeug_waehler_t p(world.get(), "", "", 1, koord(32, 32), true);
	fill(p, 8);  // one row of 4 a page: tools 4 to 7 wait on the second
	ASSERT_TRUE(p.has_next());
	ASSERT_EQ(p.get_fenstergroesse(), koord(4 * 32, 32 + 16));
	tool_recorder_t recorder;
	for (int row = 1; row <= 3; row++) {
		event_t below = window_event(EVC_RELEASE, MOUSE_LEFT, 5, 16 + row * 32 + 5);
		below.press_y = 16 + 5;
		EXPECT_FALSE(p.infowin_event(&below)) << row;
	}
	EXPECT_TRUE(recorder.commands.empty());
	event_t on_page = window_event(EVC_RELEASE, MOUSE_LEFT, 3 * 32 + 5, 16 + 5);
	EXPECT_TRUE(p.infowin_event(&on_page));
	EXPECT_EQ(recorder.commands.size(), 1u);
}
