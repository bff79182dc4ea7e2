// The tab panel, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "gui/components/button.h"
#include "gui/components/gui_container.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "pakwriter/pak_pictures.h"
#include "../besch/pak_picture_fixture.h"
#include "gui_test_kit.h"

namespace {

// Focusable, so that the panel holding it takes the keyboard focus.
struct page_t : gui_komponente_t
{
	page_t() : gui_komponente_t(true) {}
	bool infowin_event(event_t const* ev) override
	{
		events.push_back(*ev);
		return true;
	}
	void zeichnen(koord) override { draws++; }
	std::vector<event_t> events;
	int draws = 0;
};

// A window with one tab panel at (0, 0) of its client area.
struct tab_frame_t : gui_frame_t, action_listener_t
{
	tab_frame_t(int width, int tabs) : gui_frame_t("tabs"), pages(tabs)
	{
		static char const* const titles[] = { "First", "Second", "Third", "Fourth" };
		static char const* const tips[] = { "tip 1", "tip 2", "tip 3", "tip 4" };
		panel.set_pos(koord(0, 0));
		panel.set_groesse(koord((sint16)width, 100));
		for (int i = 0; i < tabs; i++) {
			panel.append_tab(&pages[i], titles[i], nullptr, tips[i]);
		}
		panel.add_listener(this);
		add_komponente(&panel);
		set_fenstergroesse(koord(300, 150));
	}
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		reports.push_back(v.number);
		return false;
	}
	std::vector<page_t> pages;
	gui_tab_panel_t panel;
	std::vector<sint32> reports;
};

int width_of(char const* t)
{
	return proportional_string_len_width(t, (size_t)-1);
}

} // namespace


class tab_panel : public gui_test_t
{
protected:
	static constexpr int X = 100, Y = 100 + GUI_TITLEBAR_HEIGHT;
};


TEST_F(tab_panel, a_header_click_chooses_its_page_and_reports_it)
{
	tab_frame_t* const frame = new tab_frame_t(280, 3);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	gui_tab_panel_t& panel = frame->panel;
	EXPECT_EQ(panel.get_header_size(), koord((sint16)(8 + width_of("First") + width_of("Second") + width_of("Third") + 24), 18));
	// Every page below the header row, as wide as the panel.
	EXPECT_EQ(frame->pages[2].get_pos(), koord(0, 18));
	EXPECT_EQ(frame->pages[2].get_groesse(), koord(280, 82));

	// Headers from x = 4: the second starts at 4 + width of the first + 8.
	int const second = X + 4 + width_of("First") + 8 + 3;
	click(second, Y + 8);
	EXPECT_EQ(panel.get_active_tab_index(), 1);
	EXPECT_EQ(panel.get_aktives_tab(), &frame->pages[1]);
	click(second, Y + 8);  // the active header again: reported again
	EXPECT_EQ(frame->reports, (std::vector<sint32>{ 1, 1 }));

	// Only the active page is drawn, and a press below the row goes to it.
	win_draw_all();
	EXPECT_EQ(frame->pages[1].draws, 1);
	EXPECT_EQ(frame->pages[0].draws + frame->pages[2].draws, 0);
	click(X + 50, Y + 40);
	ASSERT_FALSE(frame->pages[1].events.empty());
	EXPECT_EQ(frame->pages[1].events.back().press_y, 40 - 18);
	for (event_t const& e : frame->pages[0].events) {
		EXPECT_EQ(e.event_class, EVC_WINDOW);  // the first page heard the window's notices only
	}
	EXPECT_EQ(frame->reports.size(), 2u);

	panel.set_active_tab_index(7);
	EXPECT_EQ(panel.get_active_tab_index(), 2);
	win_close(frame);
}


TEST_F(tab_panel, the_first_click_on_a_page_shown_later_works)
{
	// Pages that are containers, as in the depot window; what they hold
	// answers the press (a vehicle list chooses on it).
	struct paged_frame_t : gui_frame_t
	{
		paged_frame_t() : gui_frame_t("pages")
		{
			for (int i = 0; i < 2; i++) {
				items[i].set_pos(koord(10, 10));
				items[i].set_groesse(koord(60, 14));
				pages[i].add_komponente(&items[i]);
			}
			panel.set_groesse(koord(280, 100));
			panel.append_tab(&pages[0], "First", nullptr, nullptr);
			panel.append_tab(&pages[1], "Second", nullptr, nullptr);
			add_komponente(&panel);
			set_fenstergroesse(koord(300, 150));
		}
		gui_container_t pages[2];
		page_t items[2];
		gui_tab_panel_t panel;
	};
	auto presses = [](page_t const& p) {
		int n = 0;
		for (event_t const& e : p.events) {
			n += e.event_class == EVC_PRESS;
		}
		return n;
	};
	paged_frame_t* const frame = new paged_frame_t();
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	click(X + 4 + width_of("First") + 8 + 3, Y + 8);
	ASSERT_EQ(frame->panel.get_active_tab_index(), 1);
	click(X + 15, Y + 18 + 15);
	EXPECT_EQ(presses(frame->items[1]), 1);

	// A component added to a page of an open window hears its first press too.
	page_t late;
	late.set_pos(koord(100, 10));
	late.set_groesse(koord(60, 14));
	frame->pages[1].add_komponente(&late);
	click(X + 105, Y + 18 + 15);
	EXPECT_EQ(presses(late), 1);
	win_close(frame);
}


TEST_F(tab_panel, ctrl_with_page_up_and_down_wraps_without_a_report)
{
	tab_frame_t* const frame = new tab_frame_t(280, 3);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	gui_tab_panel_t& panel = frame->panel;
	click(X + 50, Y + 40);  // the page takes the focus: keys reach the panel
	// Page up ('>') from the first page: the last; page down ('<') from the last: the first.
	struct {
		uint32 key;
		int want;
	} const steps[] = { { 280, 2 }, { 280, 1 }, { 281, 2 }, { 281, 0 }, { 281, 1 } };
	for (auto const& s : steps) {
		key(s.key, 2);
		EXPECT_EQ(panel.get_active_tab_index(), s.want) << s.key;
	}
	// Without ctrl the key goes to the page.
	size_t const heard = frame->pages[1].events.size();
	key(281);
	EXPECT_EQ(panel.get_active_tab_index(), 1);
	EXPECT_EQ(frame->pages[1].events.size(), heard + 1);
	EXPECT_TRUE(frame->reports.empty());
	win_close(frame);
}


TEST_F(tab_panel, headers_wider_than_the_panel_scroll_with_the_arrows)
{
	tab_frame_t* const frame = new tab_frame_t(60, 4);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	gui_tab_panel_t& panel = frame->panel;
	int const right = X + 60 - 10 + 3, left = X + 2 + 3, arrow_y = Y + 5 + 3;
	for (int i = 0; i < 5; i++) {
		click(right, arrow_y);
	}
	EXPECT_EQ(panel.get_first_tab(), 3);  // the last tab is the first shown, no further
	// A header click is measured from 14 when the headers do not fit: the
	// fourth tab's header is the first one now.
	click(X + 14 + 3, Y + 8);
	EXPECT_EQ(panel.get_active_tab_index(), 3);
	for (int i = 0; i < 5; i++) {
		click(left, arrow_y);
	}
	EXPECT_EQ(panel.get_first_tab(), 0);
	EXPECT_EQ(frame->reports, std::vector<sint32>{ 3 });

	// Drawn: the arrows and the short line before the first header.
	gui_recorder_t rec;
	win_draw_all();
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(100," + std::to_string(Y + 17) + ",10,1,215,1)")) << rec.log();
	win_close(frame);

	// A wide panel whose row was shifted keeps its arrows, but clicks are
	// measured from 4 again.
	tab_frame_t* const wide = new tab_frame_t(280, 3);
	ASSERT_GE(win_open_at(100, 100, wide, WIN_PLAIN, -1), 0);
	wide->panel.action_triggered(nullptr, value_t(0L));  // neither arrow: nothing
	EXPECT_EQ(wide->panel.get_first_tab(), 0);
	wide->panel.set_groesse(koord(60, 100));  // the arrows get their places
	click(X + 60 - 10 + 3, arrow_y);
	wide->panel.set_groesse(koord(280, 100));
	EXPECT_EQ(wide->panel.get_first_tab(), 1);
	click(X + 14, Y + 8);  // the second tab's header, from 4 (past the left arrow at 2 to 11)
	EXPECT_EQ(wide->panel.get_active_tab_index(), 1);
	gui_recorder_t rec2;
	win_draw_all();
	EXPECT_TRUE(rec2.has("display_fillbox_wh_clip(100," + std::to_string(Y + 17) + ",10,1,215,1)")) << rec2.log();
	win_close(wide);
}


// Headers whose titles in a font of wide glyphs together pass 16 bits of
// pixels keep the row at the width limit: wrapped round to a negative width
// it seemed to fit, and the arrows to the later headers were gone.
TEST_F(tab_panel, headers_past_sixteen_bits_of_width_stop_at_the_limit)
{
	ASSERT_TRUE(load_wide_font());
	std::string const title(40, 'w');
	ASSERT_GT(4 * width_of(title.c_str()), 32767);
	ASSERT_LT(width_of(title.c_str()), 32767);
	std::vector<page_t> pages(4);
	gui_tab_panel_t panel;
	for (page_t& p : pages) {
		panel.append_tab(&p, title.c_str());
	}
	panel.set_groesse(koord(300, 100));
	EXPECT_EQ(panel.get_header_size().x, 32767);
}


TEST_F(tab_panel, the_header_under_the_pointer_shows_its_tooltip)
{
	tab_frame_t* const frame = new tab_frame_t(280, 3);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	auto tip = [&]() {
		gui_recorder_t rec;
		redraw();
		for (auto const& c : rec.named("display_text_in_bevel_box")) {
			if (c.has_text) {
				return c.text;
			}
		}
		return std::string();
	};
	// Over the second header (measured from 11 + 4 beyond the panel's left edge).
	move_to(X + 11 + 4 + width_of("First") + 8 + 3, Y + 10);
	tip();
	advance(501);
	EXPECT_EQ(tip(), "tip 2");
	// Below the header row no tooltip is asked for.
	move_to(X + 11 + 4 + width_of("First") + 8 + 3, Y + 40);
	tip();
	advance(501);
	EXPECT_EQ(tip(), "");
	win_close(frame);
}


TEST_F(tab_panel, no_tabs_no_page_and_an_image_header)
{
	gui_tab_panel_t empty;
	empty.set_groesse(koord(100, 100));
	EXPECT_EQ(empty.get_aktives_tab(), nullptr);
	EXPECT_FALSE(empty.is_focusable());
	EXPECT_EQ(empty.get_focus(), nullptr);
	event_t ev(EVC_PRESS);
	ev.event_code = MOUSE_LEFT;
	ev.press_x = ev.pos_x = 50;
	ev.press_y = ev.pos_y = 50;
	EXPECT_FALSE(empty.infowin_event(&ev));

	picture_reading_t pictures;
	std::vector<pak_node_t> images;
	for (int i = 0; i < 2; i++) {
		images.push_back(image_node(pak_picture_t(6, 6, pak_rgb(20, i, 9))));
	}
	ASSERT_TRUE(read_tree(root_node({ skin_node(obj_menu, "WindowSkin", images) })));
	skin_besch_t const* const skin = skinverwaltung_t::menu_window_skin;
	ASSERT_NE(skin, nullptr);
	page_t a, b;
	gui_tab_panel_t panel;
	panel.set_groesse(koord(200, 100));
	panel.append_tab(&a, "Text");
	panel.append_tab(&b, "dropped", skin, "an image");
	EXPECT_EQ(panel.get_header_size().x, 8 + width_of("Text") + 8 + 28);
	// The inactive image header blended, centred on its 20 pixels.
	gui_recorder_t rec;
	panel.zeichnen(koord(0, 0));
	auto const blends = rec.named("display_img_blend");
	ASSERT_EQ(blends.size(), 1u) << rec.log();
	EXPECT_EQ(blends[0].args[0], skin->get_bild_nr(0));
	EXPECT_EQ(blends[0].args[1], 8 + width_of("Text") + 8 + 10 - 3);
	skinverwaltung_t::clear_roles();
}
