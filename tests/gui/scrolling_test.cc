// Scrollbars, the scroll pane and the scrolled list, headless.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "gui/components/gui_container.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/scrollbar.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "kolgraph16_prims.h"
#include "pakwriter/pak_pictures.h"
#include "../besch/pak_picture_fixture.h"
#include "gui_test_kit.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

event_t mouse(sint32 cls, uint32 code, int x, int y, uint32 modifiers = 0)
{
	event_t ev(cls);
	ev.event_code = code;
	ev.pos_x = ev.press_x = x;
	ev.pos_y = ev.press_y = y;
	ev.modifiers = modifiers;
	return ev;
}

event_t key_event(uint32 code, uint32 modifiers = 0)
{
	event_t ev(EVC_KEY);
	ev.event_code = code;
	ev.modifiers = modifiers;
	return ev;
}

// Everything a sender reports.
struct heard_t : action_listener_t
{
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		values.push_back(v.number);
		return false;
	}
	std::vector<sint32> values;
};

struct box_t : gui_komponente_t
{
	box_t(koord p, koord s, bool focusable = false) : gui_komponente_t(focusable)
	{
		set_pos(p);
		set_groesse(s);
	}
	bool infowin_event(event_t const* ev) override
	{
		events.push_back(*ev);
		return false;
	}
	void zeichnen(koord) override {}
	std::vector<event_t> events;
};

// A window with one component at (10, 10) of its client area.
struct holder_frame_t : gui_frame_t
{
	explicit holder_frame_t(gui_komponente_t* k) : gui_frame_t("holder")
	{
		k->set_pos(koord(10, 10));
		add_komponente(k);
		set_fenstergroesse(koord(300, 250));
	}
};

} // namespace


class scrolling : public gui_test_t
{
};


TEST_F(scrolling, a_discrete_bar_steps_to_the_last_multiple_that_shows_the_end)
{
	scrollbar_t bar(scrollbar_t::vertical);
	bar.set_groesse(koord(10, 100));
	bar.set_scroll_amount(11);
	bar.set_knob_size(30, 100);
	heard_t heard;
	bar.add_listener(&heard);

	for (int i = 0; i < 9; i++) {
		event_t const wheel = mouse(EVC_PRESS, MOUSE_WHEEL_DOWN, 5, 50);
		EXPECT_FALSE(bar.infowin_event(&wheel));
	}
	// 80 is the end; 77 is the largest multiple of 11 not above 80 + 10.
	EXPECT_EQ(heard.values, (std::vector<sint32>{ 11, 22, 33, 44, 55, 66, 77, 77, 77 }));
	EXPECT_EQ(bar.get_knob_offset(), 77);
	// Laying out again leaves 77: 100 + 10 is not less than 30 + 77.
	bar.set_knob_size(30, 100);
	EXPECT_EQ(bar.get_knob_offset(), 77);
	EXPECT_EQ(heard.values.size(), 9u);

	// Back at 0 a step still reports 0.
	bar.set_knob_offset(0);
	event_t const up = mouse(EVC_PRESS, MOUSE_WHEEL_UP, 5, 50);
	bar.infowin_event(&up);
	EXPECT_EQ(heard.values.back(), 0);
	EXPECT_EQ(heard.values.size(), 10u);
}


TEST_F(scrolling, the_knob_follows_size_content_and_offset)
{
	struct {
		int knob, content, offset;
		bool discrete;
		int amount;
		int want_offset;       // after set_knob_offset
		bool reported;         // the correction was reported
		int want_start, want_length;  // along a 100-pixel bar without arrows
	} const cases[] = {
		{ 50, 20, 0, true, 11, 0, true, 0, 100 },     // everything fits: the knob fills the track (and 0 is reported)
		{ 50, 20, 30, true, 11, 0, true, 0, 100 },    // and an offset is pulled back to 0
		{ 25, 100, 50, true, 11, 50, false, 50, 25 }, // inside the range: stored silently
		{ 25, 100, 90, true, 10, 70, true, 70, 25 },  // beyond the end: end 75, down to a multiple of 10
		{ 25, 100, 90, false, 10, 75, true, 75, 25 }, // continuous: exactly the end
		{ 30, 90, 0, false, 1, 0, false, 0, 33 },     // 30 * 100 / 90 = 33.3
	};
	for (auto const& c : cases) {
		scrollbar_t bar(scrollbar_t::vertical);
		bar.set_groesse(koord(10, 100));
		bar.set_scroll_discrete(c.discrete);
		bar.set_scroll_amount(c.amount);
		bar.set_knob_size(c.knob, c.content);
		heard_t heard;
		bar.add_listener(&heard);
		bar.set_knob_offset(c.offset);
		std::string const what = std::to_string(c.knob) + "/" + std::to_string(c.content) + "@" + std::to_string(c.offset);
		EXPECT_EQ(bar.get_knob_offset(), c.want_offset) << what;
		EXPECT_EQ(heard.values.size(), c.reported ? 1u : 0u) << what;
		EXPECT_EQ(bar.real_knob_position() + 12, c.want_start) << what;
		EXPECT_EQ(bar.get_knob_length(), c.want_length) << what;
	}
}


TEST_F(scrolling, the_wheel_scrolls_the_bar_of_its_direction_and_the_length_alone_changes)
{
	struct {
		scrollbar_t::type orientation;
		uint32 modifiers;
		bool scrolls;
	} const cases[] = {
		{ scrollbar_t::vertical, 0, true },
		{ scrollbar_t::vertical, 1, false },
		{ scrollbar_t::horizontal, 0, false },
		{ scrollbar_t::horizontal, 1, true },
	};
	for (auto const& c : cases) {
		scrollbar_t bar(c.orientation);
		bar.set_groesse(koord(100, 100));
		bar.set_knob_size(10, 100);
		bar.set_scroll_amount(5);
		event_t const wheel = mouse(EVC_PRESS, MOUSE_WHEEL_DOWN, 5, 5, c.modifiers);
		bar.infowin_event(&wheel);
		EXPECT_EQ(bar.get_knob_offset(), c.scrolls ? 5 : 0) << c.orientation << " " << c.modifiers;
	}
	scrollbar_t bar(scrollbar_t::vertical);
	bar.set_groesse(koord(55, 70));
	EXPECT_EQ(bar.get_groesse(), koord(scrollbar_t::bar_thickness, 70));
}


// In a window: the track pages while held until the knob is under the
// pointer, the knob drags with the press position following it, and the
// release brings a discrete offset down to a multiple.
TEST_F(scrolling, the_track_pages_the_knob_drags_and_the_release_rounds)
{
	scrollbar_t bar(scrollbar_t::vertical);
	bar.set_groesse(koord(10, 124));
	bar.set_scroll_amount(10);
	bar.set_knob_size(20, 100);
	heard_t heard;
	bar.add_listener(&heard);
	holder_frame_t* const frame = new holder_frame_t(&bar);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	int const x = 100 + 10 + 2, top = 100 + GUI_TITLEBAR_HEIGHT + 10;

	// A press on the track below the knob pages down; held, it goes on
	// until the knob has reached the pointer at 100 pixels.
	press(x, top + 100);
	EXPECT_EQ(bar.get_knob_offset(), 20);
	hold(2000);
	release(x, top + 100);
	EXPECT_EQ(bar.get_knob_offset(), 80);
	EXPECT_EQ(heard.values.back(), 80);

	// Dragging the knob: 1.24 pixels per unit, the drag measured in units.
	bar.set_knob_offset(0);
	heard.values.clear();
	press(x, top + 5);
	drag_to(x, top + 18);  // 13 units: the knob moves trunc(13 * 1.24 + 0.5) = 16 pixels
	EXPECT_EQ(bar.get_knob_offset(), 13);
	EXPECT_EQ(bar.real_knob_position() + 12, 16);
	drag_to(x, top + 40);  // measured from 5 + 16: 19 units more
	EXPECT_EQ(bar.get_knob_offset(), 32);
	EXPECT_EQ(dispatched.back().ev.press_y, top + 5 + 16);
	drag_to(x, top + 300);  // stops at 100 - 20 + 9
	EXPECT_EQ(bar.get_knob_offset(), 89);
	drag_to(x, top + 310);  // no change, no report
	EXPECT_EQ(dispatched.back().ev.press_y, top + 5 + 99);  // the press followed the knob to its last start
	drag_to(x, top + 320);
	EXPECT_EQ(dispatched.back().ev.press_y, top + 5 + 99);  // and stays
	EXPECT_EQ(heard.values, (std::vector<sint32>{ 13, 32, 89 }));
	release(x, top + 320);
	EXPECT_EQ(bar.get_knob_offset(), 80);
	EXPECT_EQ(heard.values.size(), 3u);  // the rounding is not reported
	win_close(frame);
}


TEST_F(scrolling, the_pane_scrolls_the_focus_into_view_and_follows_its_content)
{
	gui_container_t content;
	content.set_groesse(koord(80, 200));
	box_t first(koord(0, 0), koord(20, 10), true), last(koord(0, 150), koord(20, 20), true);
	content.add_komponente(&first);
	content.add_komponente(&last);
	gui_scrollpane_t pane(&content);
	pane.set_groesse(koord(100, 60));

	// TAB onto the lower box: its bottom edge goes to the visible bottom,
	// which leaves the corner below the bar free (60 - 10).
	event_t const tab = key_event(9);
	pane.infowin_event(&tab);
	pane.infowin_event(&tab);
	ASSERT_EQ(content.get_focus(), &last);
	EXPECT_EQ(pane.get_scroll_offset_y(), 170 - 50);
	event_t const back = key_event(9, 1);
	pane.infowin_event(&back);
	ASSERT_EQ(content.get_focus(), &first);
	EXPECT_EQ(pane.get_scroll_offset_y(), 0);

	// Events reach the content shifted by the offsets.
	pane.set_scroll_offsets(0, 100);
	event_t const click = mouse(EVC_PRESS, MOUSE_LEFT, 5, 55);
	pane.infowin_event(&click);
	ASSERT_FALSE(last.events.empty());
	EXPECT_EQ(last.events.back().press_y, 55 + 100 - 150);
	// The click focused the lower box: its bottom edge comes into view.
	EXPECT_EQ(content.get_focus(), &last);
	EXPECT_EQ(pane.get_scroll_offset_y(), 170 - 50);

	// The content shrinks: the next draw pulls the offset back to its new end,
	// down to a whole line.
	content.set_groesse(koord(80, 120));
	pane.zeichnen(koord(0, 0));
	EXPECT_EQ(pane.get_scroll_offset_y(), 60 - 60 % font_line_height);
	// A content shorter than the pane: the offset stays 0.
	content.set_groesse(koord(80, 30));
	pane.zeichnen(koord(0, 0));
	EXPECT_EQ(pane.get_scroll_offset_y(), 0);
}


TEST_F(scrolling, the_pane_sends_wheel_keys_and_presses_where_they_belong)
{
	struct {
		bool show_x;
		uint32 modifiers;
		bool want_x;
		int want_y;
		bool content_hears;
	} const cases[] = {
		{ false, 0, false, 1, false },
		{ false, 1, false, 0, true },  // no horizontal bar: the content gets it
		{ true, 1, true, 0, false },
		{ true, 0, false, 1, false },
	};
	for (auto const& c : cases) {
		box_t content(koord(0, 0), koord(300, 300));
		gui_scrollpane_t pane(&content);
		pane.set_show_scroll_x(c.show_x);
		pane.set_groesse(koord(100, 100));
		pane.set_scroll_amount_y(1);
		event_t const wheel = mouse(EVC_PRESS, MOUSE_WHEEL_DOWN, 50, 50, c.modifiers);
		pane.infowin_event(&wheel);
		EXPECT_EQ(pane.get_scroll_offset_x() > 0, c.want_x) << c.show_x << c.modifiers;
		EXPECT_EQ(pane.get_scroll_offset_y(), c.want_y) << c.show_x << c.modifiers;
		EXPECT_EQ(!content.events.empty(), c.content_hears) << c.show_x << c.modifiers;
	}

	// A key with the pointer over the bar goes to the content.
	box_t content(koord(0, 0), koord(300, 300));
	gui_scrollpane_t pane(&content);
	pane.set_groesse(koord(100, 100));
	event_t key = key_event('a');
	key.pos_x = key.press_x = 95;
	key.pos_y = key.press_y = 50;
	pane.infowin_event(&key);
	EXPECT_EQ(content.events.size(), 1u);

	// The vertical bar's length: the corner left free, or down to the bottom
	// with the bottom margin (10 - 10 above the bottom). A press in the last
	// rows pages the bar only where the bar reaches.
	for (bool const margin : { false, true }) {
		box_t tall(koord(0, 0), koord(80, 1000));
		gui_scrollpane_t p(&tall);
		p.set_bottom_margin(margin);
		p.set_groesse(koord(100, 100));
		event_t const low = mouse(EVC_PRESS, MOUSE_LEFT, 95, 95);
		p.infowin_event(&low);
		EXPECT_EQ(p.get_scroll_offset_y() > 0, margin) << margin;
		EXPECT_EQ(tall.events.empty(), margin) << margin;
	}
}


namespace {

// An entry that can be told to vanish.
struct entry_t : gui_scrolled_list_t::scrollitem_t
{
	explicit entry_t(std::string t) : scrollitem_t(240), text(std::move(t)) {}
	char const* get_text() const override { return text.c_str(); }
	void set_text(char const*) override {}
	bool is_valid() override { return valid; }
	std::string text;
	bool valid = true;
};

void fill(gui_scrolled_list_t& list, int n)
{
	for (int i = 0; i < n; i++) {
		list.append_element(new entry_t("entry " + std::to_string(i)));
	}
}

} // namespace


TEST_F(scrolling, list_keys_step_the_selection_within_the_entries)
{
	struct {
		int count, selection;
		uint32 key;
		int want;
	} const cases[] = {
		{ 0, -1, 274, -1 },  // an empty list
		{ 0, -1, 273, -1 },
		{ 3, -1, 274, 0 },
		{ 3, 1, 274, 2 },
		{ 3, 2, 274, 2 },    // the last stays, reported again
		{ 3, 0, 273, 0 },    // the first likewise
		{ 3, 2, 273, 1 },
		{ 3, -1, 273, 0 },
	};
	for (auto const& c : cases) {
		gui_scrolled_list_t list(1);
		fill(list, c.count);
		list.set_groesse(koord(100, 100));
		list.set_selection(c.selection);
		heard_t heard;
		list.add_listener(&heard);
		event_t const k = key_event(c.key);
		EXPECT_TRUE(list.infowin_event(&k));
		EXPECT_EQ(list.get_selection(), c.want) << c.count << " " << c.selection << " " << c.key;
		EXPECT_EQ(heard.values, std::vector<sint32>{ c.want }) << c.count << " " << c.selection << " " << c.key;
	}
	gui_scrolled_list_t list(1);
	fill(list, 2);
	EXPECT_EQ(list.get_element(-1), nullptr);
	EXPECT_EQ(list.get_element(2), nullptr);
	EXPECT_NE(list.get_element(1), nullptr);
}


TEST_F(scrolling, list_clicks_select_rows_and_below_the_last_clear)
{
	gui_scrolled_list_t list(1);
	fill(list, 3);
	list.set_groesse(koord(100, 100));
	heard_t heard;
	list.add_listener(&heard);
	int const lh = font_line_height;
	// Rows start 2 pixels below the border's half (1).
	for (auto const& [y, want] : std::vector<std::pair<int, int>>{
	         { 1 + 2 + lh + 1, 1 }, { 1 + 2 + 2 * lh, 2 }, { 2, -1 }, { 1 + 2 + 3 * lh + 1, -1 } }) {
		list.set_selection(0);
		event_t const click = mouse(EVC_PRESS, MOUSE_LEFT, 20, y);
		EXPECT_FALSE(list.infowin_event(&click));  // the container then gives the focus
		EXPECT_EQ(list.get_selection(), want) << y;
		EXPECT_EQ(heard.values.back(), want) << y;
	}
	// A list of type 0 takes no clicks.
	gui_scrolled_list_t fixed(0);
	fill(fixed, 3);
	fixed.set_groesse(koord(100, 100));
	event_t const click = mouse(EVC_PRESS, MOUSE_LEFT, 20, 5);
	fixed.infowin_event(&click);
	EXPECT_EQ(fixed.get_selection(), -1);
}


TEST_F(scrolling, list_sizes_scrolling_and_vanishing_entries)
{
	int const lh = font_line_height;
	gui_scrolled_list_t list(1);
	fill(list, 20);
	EXPECT_EQ(list.fit_size(koord(100, 1)), koord(100, (sint16)(3 * lh + 2 + 2)));
	EXPECT_EQ(list.fit_size(koord(100, 5000)), koord(100, (sint16)(20 * lh + 2 + 2)));

	// Ten rows shown of twenty: the wheel scrolls by one row, a selection far
	// down is centred.
	list.set_groesse(koord(100, (sint16)(10 * lh)));
	event_t const wheel = mouse(EVC_PRESS, MOUSE_WHEEL_DOWN, 20, 20);
	list.infowin_event(&wheel);
	EXPECT_EQ(list.get_sb_offset(), lh);
	list.show_selection(15);
	EXPECT_EQ(list.get_sb_offset(), 15 * lh - 5 * lh);
	EXPECT_EQ(list.set_sb_offset(100000), 10 * lh);  // the end, 10 rows + 4 pixels, down to a whole row
	list.set_sb_offset(0);

	// An entry before the selected one vanishes: the next draw keeps the
	// same entry selected under its new index.
	static_cast<entry_t*>(list.get_element(3))->valid = false;
	list.set_selection(5);
	std::string const selected = list.get_element(5)->get_text();
	list.zeichnen(koord(0, 0));
	EXPECT_EQ(list.get_count(), 19);
	EXPECT_EQ(list.get_selection(), 4);
	EXPECT_EQ(list.get_element(4)->get_text(), selected);
	static_cast<entry_t*>(list.get_element(4))->valid = false;
	list.zeichnen(koord(0, 0));
	EXPECT_EQ(list.get_selection(), -1);

	// Entries that fit hide the bar: the wheel then does nothing.
	gui_scrolled_list_t few(1);
	fill(few, 2);
	few.set_groesse(koord(100, 100));
	few.infowin_event(&wheel);
	EXPECT_EQ(few.get_sb_offset(), 0);
	gui_recorder_t rec;
	few.zeichnen(koord(0, 0));
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(0,0," + std::to_string(100 - scrollbar_t::bar_thickness) + ",100,232,1)"))
	    << rec.log();
}


TEST_F(scrolling, a_list_whose_entries_come_to_fit_shows_them_from_the_top)
{
	int const lh = font_line_height;
	std::string const flags = std::to_string(DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP);
	std::string const first_row = "display_text_proportional_len_clip(7,2," + flags + ",240,-1) \"entry 0\"";

	// Refilled with fewer entries than rows after scrolling to the end: the
	// bar hides, so nothing could scroll them back.
	gui_scrolled_list_t list(1);
	fill(list, 20);
	list.set_groesse(koord(100, (sint16)(10 * lh)));
	list.set_sb_offset(100000);
	ASSERT_GT(list.get_sb_offset(), 0);
	list.clear_elements();
	fill(list, 2);
	{
		gui_recorder_t rec;
		list.zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.has(first_row)) << rec.log();
	}
	EXPECT_EQ(list.get_sb_offset(), 0);

	// Entries that vanish while drawn leave few enough to fit: the next draw
	// shows the rest from the top.
	gui_scrolled_list_t shrinking(1);
	fill(shrinking, 20);
	shrinking.set_groesse(koord(100, (sint16)(10 * lh)));
	shrinking.set_sb_offset(100000);
	for (int i = 2; i < 20; i++) {
		static_cast<entry_t*>(shrinking.get_element(i))->valid = false;
	}
	shrinking.zeichnen(koord(0, 0));
	ASSERT_EQ(shrinking.get_count(), 2);
	gui_recorder_t rec;
	shrinking.zeichnen(koord(0, 0));
	EXPECT_TRUE(rec.has(first_row)) << rec.log();
}

class scrolling_skinned : public gui_test_t
{
protected:
	void TearDown() override
	{
		skinverwaltung_t::clear_roles();
		gui_test_t::TearDown();
	}
	picture_reading_t pictures;
};


// Image 35 gives the thickness, 19 shows the arrows, 20 their extent, 24
// a least knob length of images 33 and 34.
TEST_F(scrolling_skinned, the_skin_sets_thickness_arrows_and_the_least_knob)
{
	std::vector<pak_node_t> images;
	for (int i = 0; i < 36; i++) {
		int w = 4, h = 4;
		if (i == 35) {
			w = 12;
		}
		if (i == 20) {
			w = 10;
			h = 8;
		}
		if (i == 33 || i == 34) {
			h = 5;
		}
		images.push_back(image_node(pak_picture_t(w, h, pak_rgb(i % 32, i / 32, 9))));
	}
	ASSERT_TRUE(read_tree(root_node({ skin_node(obj_menu, "WindowSkin", images) })));
	button_t::load_skin_images();

	scrollbar_t bar(scrollbar_t::vertical);
	EXPECT_EQ(scrollbar_t::bar_thickness, 12);
	bar.set_groesse(koord(12, 100));
	bar.set_knob_size(50, 100);
	// Arrows of 8 + 1 at both ends: a track of 82 pixels from 9.
	EXPECT_EQ(bar.real_knob_position() + 12, 9);
	EXPECT_EQ(bar.get_knob_length(), 41);
	bar.set_knob_size(1, 100);
	EXPECT_EQ(bar.get_knob_length(), 10);  // at least 5 + 5
	// The lower arrow at 100 - 9 + 1 steps forward.
	heard_t heard;
	bar.add_listener(&heard);
	event_t const click = mouse(EVC_PRESS, MOUSE_LEFT, 3, 95);
	bar.infowin_event(&click);
	EXPECT_EQ(heard.values, std::vector<sint32>{ font_line_height });

	// Drawn: the arrows from the skin.
	gui_recorder_t rec;
	bar.zeichnen(koord(0, 0));
	EXPECT_EQ(rec.named("display_color_img").size() >= 2u, true) << rec.log();
	button_t::clear_skin_images();
	scrollbar_t plain(scrollbar_t::horizontal);
	EXPECT_EQ(scrollbar_t::bar_thickness, 10);
}


// A component that reaches past its window, as in a window shrunk to its
// smallest, draws only inside the window's clipping rectangle.
TEST_F(scrolling, components_reaching_past_the_window_draw_only_inside_it)
{
	gui_scrolled_list_t list(1);
	fill(list, 30);
	gui_scrolled_list_t tall(1);  // content that paints
	fill(tall, 30);
	tall.set_groesse(koord(80, 1000));
	gui_scrollpane_t pane(&tall);
	box_t page(koord(0, 0), koord(10, 10));
	gui_tab_panel_t tabs;
	tabs.append_tab(&page, "a rather long first tab title");
	tabs.append_tab(&page, "and a second one");
	gui_komponente_t* const components[] = { &list, &pane, &tabs };
	for (gui_komponente_t* const c : components) {
		c->set_groesse(koord(300, 300));
		uint16 const mark = 0x0821;
		for (int y = 0; y < H; y++) {
			for (int x = 0; x < W; x++) {
				const_cast<uint16*>(dr_headless()->get_pixels())[y * W + x] = mark;
			}
		}
		// The window's body: 100 x 40 pixels from (20, 20).
		display_set_clip_wh(20, 20, 100, 40);
		c->zeichnen(koord(10, 10));
		display_set_clip_wh(0, 0, W, H);
		int outside = 0;
		for (int y = 0; y < H; y++) {
			for (int x = 0; x < W; x++) {
				bool const inside = x >= 20 && x < 120 && y >= 20 && y < 60;
				outside += !inside && pixel(x, y) != mark;
			}
		}
		EXPECT_EQ(outside, 0) << typeid(*c).name();
	}
}
