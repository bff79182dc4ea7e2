#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/translator.h"
#include "gui/components/button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_container.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "utils/kolstring.h"
#include "gui_test_kit.h"

namespace {

struct focusable_t : gui_komponente_t
{
	focusable_t() : gui_komponente_t(true) { set_groesse(koord(10, 10)); }
	void zeichnen(koord) override {}
};

// Hears actions and says whether it takes them.
struct listener_t : action_listener_t
{
	listener_t(std::vector<char>* log, char name, bool takes) : log(log), name(name), takes(takes) {}
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		log->push_back(name);
		values.push_back(v);
		return takes;
	}
	std::vector<char>* log;
	char name;
	bool takes;
	std::vector<value_t> values;
};

event_t key_event(uint32 code, uint32 modifiers = 0)
{
	event_t ev(EVC_KEY);
	ev.event_code = code;
	ev.modifiers = modifiers;
	return ev;
}

// A window with one component, opened at (100, 100).
struct one_component_frame_t : gui_frame_t, action_listener_t
{
	explicit one_component_frame_t(gui_komponente_t* k) : gui_frame_t("one")
	{
		add_komponente(k);
		set_fenstergroesse(koord(200, 100));
	}
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		values.push_back(v.number);
		return true;
	}
	std::vector<sint32> values;
};

} // namespace


TEST(gui_container, tab_walks_nested_containers_in_adding_order)
{
	gui_container_t outer;
	focusable_t x, n1, n2, z;
	gui_container_t nested;
	nested.set_pos(koord(20, 0));
	nested.add_komponente(&n1);
	nested.add_komponente(&n2);
	outer.add_komponente(&x);
	outer.add_komponente(&nested);
	outer.add_komponente(&z);

	event_t tab = key_event(9);
	std::vector<gui_komponente_t*> seen;
	for (int i = 0; i < 6; i++) {
		outer.infowin_event(&tab);
		seen.push_back(outer.get_focus());
	}
	EXPECT_EQ(seen, (std::vector<gui_komponente_t*>{ &x, &n1, &n2, &z, nullptr, &x }));
	EXPECT_EQ(outer.get_focus_pos(), koord(0, 0));

	// Backwards from no focus: the last added first, into the nested one from its end.
	gui_container_t back;
	focusable_t a, b;
	gui_container_t inner;
	inner.add_komponente(&a);
	inner.add_komponente(&b);
	focusable_t c;
	back.add_komponente(&inner);
	back.add_komponente(&c);
	event_t shift_tab = key_event(9, 1);
	seen.clear();
	for (int i = 0; i < 4; i++) {
		back.infowin_event(&shift_tab);
		seen.push_back(back.get_focus());
	}
	EXPECT_EQ(seen, (std::vector<gui_komponente_t*>{ &c, &b, &a, nullptr }));

	// Nothing focusable: TAB is not taken.
	gui_container_t empty;
	gui_container_t plain_child;
	empty.add_komponente(&plain_child);
	EXPECT_FALSE(empty.infowin_event(&tab));
	EXPECT_EQ(empty.get_focus(), nullptr);
}


TEST(gui_container, only_a_change_during_a_dispatch_stops_it)
{
	// Hears pointer events; may add a component to its container on one.
	struct hearing_t : gui_komponente_t
	{
		hearing_t() : gui_komponente_t(false) { set_groesse(koord(10, 10)); }
		bool infowin_event(event_t const*) override
		{
			heard++;
			if (adds) {
				owner->add_komponente(adds);
				adds = nullptr;
			}
			return false;
		}
		void zeichnen(koord) override {}
		int heard = 0;
		gui_container_t* owner = nullptr;
		gui_komponente_t* adds = nullptr;
	};
	event_t press(EVC_PRESS);
	press.event_code = MOUSE_LEFT;
	press.press_x = press.pos_x = 5;
	press.press_y = press.pos_y = 5;

	// Built outside any dispatch, as windows and tab pages are: the first
	// click reaches its children.
	gui_container_t c;
	hearing_t older, newer, added;
	c.add_komponente(&older);
	c.add_komponente(&newer);
	c.infowin_event(&press);
	EXPECT_EQ(older.heard, 1);
	EXPECT_EQ(newer.heard, 1);

	// A child that adds a component while it hears the event stops the
	// dispatch: the next child is not offered it, the next event goes on.
	older.owner = &c;
	older.adds = &added;
	c.infowin_event(&press);
	EXPECT_EQ(older.heard, 2);
	EXPECT_EQ(newer.heard, 1);
	c.infowin_event(&press);
	EXPECT_EQ(newer.heard, 2);
	EXPECT_EQ(added.heard, 1);
}


TEST(gui_container, a_child_gone_while_it_hears_an_event_is_not_touched_again)
{
	// Removes itself from its container while it hears an event and is then
	// deleted, as a window does that rebuilds its components from a listener.
	struct leaving_t : gui_komponente_t
	{
		explicit leaving_t(gui_container_t* owner) : gui_komponente_t(true), owner(owner)
		{
			set_groesse(koord(10, 10));
		}
		bool infowin_event(event_t const*) override
		{
			owner->remove_komponente(this);
			delete this;
			return true;
		}
		void zeichnen(koord) override {}
		gui_container_t* owner;
	};
	event_t press(EVC_PRESS);
	press.event_code = MOUSE_LEFT;
	press.press_x = press.pos_x = 5;
	press.press_y = press.pos_y = 5;
	event_t notice(EVC_WINDOW);
	notice.event_code = WIN_OPEN;
	event_t key = key_event('x');

	for (event_t const* ev : { &press, &notice, &key }) {
		gui_container_t c;
		focusable_t stays;
		stays.set_pos(koord(50, 50));
		c.add_komponente(&stays);
		leaving_t* const leaving = new leaving_t(&c);
		c.add_komponente(leaving);
		c.set_focus(leaving);
		c.infowin_event(ev);
		// The one left keeps the container working; no focus points at the gone one.
		EXPECT_EQ(c.get_focus(), nullptr);
		c.set_focus(&stays);
		EXPECT_EQ(c.get_focus(), &stays);
	}
}

TEST(gui_action_creator, the_listener_added_last_hears_first)
{
	std::vector<char> log;
	listener_t a(&log, 'A', false), b(&log, 'B', false), taker(&log, 'T', true);
	gui_action_creator_t sender;
	sender.call_listeners(value_t(1L));  // nobody listens: nothing happens
	sender.add_listener(&a);
	sender.add_listener(&b);
	sender.call_listeners(value_t(7L));
	EXPECT_EQ(log, (std::vector<char>{ 'B', 'A' }));
	EXPECT_EQ(a.values.back().number, 7);

	sender.add_listener(&taker);
	sender.add_listener(&a);  // twice: heard twice unless taken on the way
	log.clear();
	sender.call_listeners(value_t(0L));
	EXPECT_EQ(log, (std::vector<char>{ 'A', 'T' }));
}


class gui_components : public gui_test_t {};

TEST_F(gui_components, resizing_stays_within_the_mode_and_the_minimum)
{
	gui_frame_t* const frame = new gui_frame_t("sized");
	EXPECT_EQ(frame->get_fenstergroesse(), koord(200, 100));
	EXPECT_EQ(frame->get_client_windowsize(), koord(200, 84));
	EXPECT_EQ(frame->get_titelcolor(), 154);
	ASSERT_GE(win_open_at(50, 50, frame, WIN_PLAIN, -1), 0);

	struct { resize_modes mode; koord min; int dx, dy; koord size; int press_dx, press_dy; } const cases[] = {
		{ RESIZE_NONE, koord(0, 0), 30, 30, koord(200, 100), 0, 0 },
		{ RESIZE_VERTICAL, koord(0, 0), 30, 30, koord(200, 130), 0, 30 },
		{ RESIZE_HORIZONTAL, koord(0, 0), 30, 30, koord(230, 100), 30, 0 },
		// Shrinking stops at the minimum; the press position moves only by the change made.
		{ RESIZE_BOTH, koord(180, 90), -50, -50, koord(180, 90), -20, -10 },
	};
	for (auto const& c : cases) {
		frame->set_fenstergroesse(koord(200, 100));
		frame->set_min_windowsize(c.min);
		frame->set_resizemode(c.mode);
		reset_event_layer();
		// The press in the corner, then a drag by (dx, dy): the press position is where the pointer started.
		event_t ev(EVC_WINDOW_RESIZE);
		ev.press_x = 240;
		ev.press_y = 140;
		ev.pos_x = 240 + c.dx;
		ev.pos_y = 140 + c.dy;
		EXPECT_TRUE(frame->infowin_event(&ev));
		EXPECT_EQ(frame->get_fenstergroesse(), c.size) << c.mode;
		// The event layer's press position (-1 after a reset) moved by the change made.
		event_t probe;
		poll_event(&probe);
		EXPECT_EQ(probe.press_x, -1 + c.press_dx) << c.mode;
		EXPECT_EQ(probe.press_y, -1 + c.press_dy) << c.mode;
	}
	// A larger minimum waits for the next size change or the minimum-size event.
	frame->set_resizemode(RESIZE_BOTH);
	frame->set_min_windowsize(koord(250, 150));
	EXPECT_EQ(frame->get_fenstergroesse(), koord(180, 90));
	event_t min(EVC_WINDOW_MIN_SIZE);
	frame->infowin_event(&min);
	EXPECT_EQ(frame->get_fenstergroesse(), koord(250, 150));
	win_close(frame);
}

TEST_F(gui_components, a_button_fires_on_a_release_inside_only_and_repeats_while_held)
{
	button_t plain;
	plain.init(button_t::BT_ROUNDBOX, "Go", koord(10, 10), koord(60, 14));
	button_t repeat;
	repeat.init(button_t::BT_REPEAT_RIGHT, nullptr, koord(100, 10));
	one_component_frame_t* const frame = new one_component_frame_t(&plain);
	frame->add_komponente(&repeat);
	plain.add_listener(frame);
	repeat.add_listener(frame);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	int const bx = 100 + 10 + 5, by = 100 + GUI_TITLEBAR_HEIGHT + 10 + 5;

	click(bx, by);
	EXPECT_EQ(frame->values, std::vector<sint32>{ 0 });
	EXPECT_FALSE(plain.pressed);

	// In, out and released outside: neither fires nor stays pressed.
	press(bx, by);
	EXPECT_TRUE(plain.pressed);
	drag_to(bx + 100, by + 40);
	release(bx + 100, by + 40);
	EXPECT_EQ(frame->values.size(), 1u);
	EXPECT_FALSE(plain.pressed);
	// Pressed outside and released inside: nothing.
	press(bx + 100, by + 40);
	drag_to(bx, by);
	release(bx, by);
	EXPECT_EQ(frame->values.size(), 1u);

	// A repeating arrow: value 1 once 400 ms have passed, then each time 100 more have, and 0 on release.
	frame->values.clear();
	int const rx = 100 + 100 + 3, ry = by;
	press(rx, ry);
	hold(400);
	EXPECT_TRUE(frame->values.empty());
	hold(1);
	EXPECT_EQ(frame->values, std::vector<sint32>{ 1 });
	hold(100);
	EXPECT_EQ(frame->values.size(), 1u);
	hold(1);
	EXPECT_EQ(frame->values.size(), 2u);
	hold(202);
	EXPECT_EQ(frame->values.size(), 4u);
	release(rx, ry);
	EXPECT_EQ(frame->values, (std::vector<sint32>{ 1, 1, 1, 1, 0 }));
	win_close(frame);
}


TEST_F(gui_components, buttons_kinds_sizes_focus_and_the_position_button)
{
	struct { int type; char const* text; koord size; bool focusable; } const kinds[] = {
		{ button_t::BT_CHECKBOX, nullptr, koord(10, 10), true },
		{ button_t::BT_CHECKBOX, "abc", koord((sint16)(proportional_string_len_width("abc", (size_t)-1) + 16), 10), true },
		{ button_t::BT_ROUNDBOX, "x", koord(0, GUI_BUTTON_HEIGHT), true },
		{ button_t::BT_ARROW_LEFT, nullptr, koord(10, 10), false },
		{ button_t::BT_POSBUTTON, nullptr, koord(10, 10), false },
		{ button_t::BT_SCROLLBAR_V, nullptr, koord(0, 0), false },
	};
	for (auto const& k : kinds) {
		button_t b;
		b.init(k.type, k.text, koord(0, 0));
		EXPECT_EQ(b.get_groesse(), k.size) << k.type;
		EXPECT_EQ(b.is_focusable(), k.focusable) << k.type;
	}
	button_t disabled;
	disabled.init(button_t::BT_BOX, "off", koord(0, 0), koord(40, 14));
	disabled.disable();
	EXPECT_FALSE(disabled.is_focusable());
	EXPECT_EQ(disabled.get_focus(), nullptr);

	button_t pos;
	pos.init(button_t::BT_POSBUTTON, nullptr, koord(10, 10));
	pos.set_targetpos(koord(3, 4));
	struct target_t : action_listener_t
	{
		bool action_triggered(gui_action_creator_t*, value_t v) override
		{
			got = *static_cast<koord const*>(v.pointer);
			return true;
		}
		koord got{ -1, -1 };
	} target;
	pos.add_listener(&target);
	button_t box;
	box.init(button_t::BT_CHECKBOX | button_t::BT_AUTOMATIC, nullptr, koord(10, 40));
	one_component_frame_t* const frame = new one_component_frame_t(&pos);
	frame->add_komponente(&box);
	box.add_listener(frame);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	click(100 + 15, 100 + GUI_TITLEBAR_HEIGHT + 15);
	EXPECT_EQ(target.got, koord(3, 4));

	// An automatic check box toggles on each press and fires on each release.
	int const cx = 100 + 12, cy = 100 + GUI_TITLEBAR_HEIGHT + 42;
	click(cx, cy);
	EXPECT_TRUE(box.pressed);
	click(cx, cy);
	EXPECT_FALSE(box.pressed);
	EXPECT_EQ(frame->values, (std::vector<sint32>{ 0, 0 }));
	// Focused by the click, it fires on the space key.
	key(' ');
	EXPECT_EQ(frame->values.size(), 3u);
	win_close(frame);
}


TEST_F(gui_components, buttons_every_kind_draws_its_fallback_without_a_skin)
{
	struct { int type; std::vector<std::string> lines; } const kinds[] = {
		{ button_t::BT_CHECKBOX, { "display_fillbox_wh_clip(10,20,11,11,240,1)", "display_fillbox_wh_clip(11,21,9,9,230,1)" } },
		{ button_t::BT_BOX, { "display_bevel_box_clip(10,20,40,14,15,212)", "display_fillbox_wh_clip(11,21,38,12,232,0)" } },
		{ button_t::BT_ROUNDBOX, { "display_fillbox_wh_clip(10,20,40,1,215,1)", "display_vline_wh_clip(11,21,12,233,1)" } },
		{ button_t::BT_ARROW_LEFT, { "display_text_in_bevel_box(10,25,14,0,232,240,1) \"<\"" } },
		{ button_t::BT_ARROW_RIGHT, { "display_text_in_bevel_box(10,25,14,0,232,240,1) \">\"" } },
		{ button_t::BT_ARROW_UP, { "display_text_in_bevel_box(10,25,14,0,232,240,1) \"+\"" } },
		{ button_t::BT_ARROW_DOWN, { "display_text_in_bevel_box(10,25,14,0,232,240,1) \"+\"" } },
		{ button_t::BT_SCROLLBAR_H, { "mark_rect_dirty_clip(10,20,49,33)", "display_fillbox_wh_clip(11,21,37,11,232,0)",
		                              "display_fillbox_wh_clip(10,33,40,1,240,0)" } },
	};
	for (auto const& k : kinds) {
		button_t b;
		b.init(k.type, k.type == button_t::BT_BOX || k.type == button_t::BT_ROUNDBOX ? "ok" : nullptr, koord(10, 20));
		if (k.type == button_t::BT_BOX || k.type == button_t::BT_ROUNDBOX || k.type == button_t::BT_SCROLLBAR_H) {
			b.set_groesse(koord(40, 14));
		}
		gui_recorder_t rec;
		b.zeichnen(koord(0, 0));
		for (std::string const& line : k.lines) {
			EXPECT_TRUE(rec.has(line)) << k.type << ": " << line << "\n" << rec.log();
		}
	}
	// Disabled texts are colour 11.
	button_t off;
	off.init(button_t::BT_BOX, "off", koord(0, 0), koord(40, 14));
	off.disable();
	gui_recorder_t rec;
	off.zeichnen(koord(0, 0));
	ASSERT_EQ(rec.named("display_text_proportional_len_clip").size(), 1u);
	EXPECT_EQ(rec.named("display_text_proportional_len_clip")[0].args[3], 11);
}


TEST_F(gui_components, labels_images_and_dividers)
{
	gui_label_t none(nullptr);
	EXPECT_STREQ(none.get_text_pointer(), "(null)");
	gui_label_t label("abc");
	koord const size = label.get_groesse();
	EXPECT_EQ(size, koord((sint16)proportional_string_len_width("abc", (size_t)-1), (sint16)font_line_height));
	label.set_text_pointer(nullptr);
	EXPECT_EQ(label.get_groesse(), size);
	{
		gui_recorder_t rec;
		label.zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.calls.empty());
	}

	// Money lines up at the decimal separator, only when the text has "$".
	char const saved_separator = get_decimal_separator();
	set_decimal_separator(',');
	gui_label_t money("1.234,56$", 240, ALIGN_MONEY);
	money.set_pos(koord(100, 5));
	{
		gui_recorder_t rec;
		money.zeichnen(koord(0, 0));
		auto const texts = rec.named("display_text_proportional_len_clip");
		ASSERT_EQ(texts.size(), 2u) << rec.log();
		EXPECT_EQ(texts[0].str(), "display_text_proportional_len_clip(100,5," + std::to_string(DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP) + ",240,-1) \",56$\"");
		EXPECT_EQ(texts[1].str(), "display_text_proportional_len_clip(100,5," + std::to_string(DT_ALIGN_RIGHT | DT_DIRTY) + ",240,5) \"1.234,56$\"");
	}
	gui_label_t plain_number("1.234,56", 240, ALIGN_MONEY);
	{
		gui_recorder_t rec;
		plain_number.zeichnen(koord(0, 0));
		auto const texts = rec.named("display_text_proportional_len_clip");
		ASSERT_EQ(texts.size(), 1u);
		EXPECT_EQ(texts[0].args[2], DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP);
	}
	set_decimal_separator(saved_separator);

	gui_image_t image(0xFFFF, 0);
	EXPECT_EQ(image.get_groesse(), koord(0, 0));
	gui_divider_t divider;
	divider.init(koord(4, 6), 100);
	EXPECT_EQ(divider.get_groesse(), koord(100, 2));
	gui_recorder_t rec;
	divider.zeichnen(koord(10, 10));
	EXPECT_EQ(rec.log(), "display_bevel_box_clip(14,16,100,2,229,233)\n");
}


// A label or check button text past 16 bits of pixels in a font of wide
// glyphs keeps its width at the limit instead of wrapping round to a
// negative size.
TEST_F(gui_components, a_label_or_check_button_past_sixteen_bits_of_width_stops_at_the_limit)
{
	ASSERT_TRUE(load_wide_font());
	std::string const text(200, 'w');
	ASSERT_GT(proportional_string_len_width(text.c_str(), (size_t)-1), 32767);
	gui_label_t label(text.c_str());
	EXPECT_EQ(label.get_groesse().x, 32767);
	button_t check;
	check.set_no_translate(true);
	check.init(button_t::BT_CHECKBOX, text.c_str(), koord(0, 0));
	EXPECT_EQ(check.get_groesse().x, 32767);
	// The same when the text is there before the button becomes a check button.
	button_t later;
	later.set_no_translate(true);
	later.set_text(text.c_str());
	later.set_button_type(button_t::BT_CHECKBOX);
	EXPECT_EQ(later.get_groesse().x, 32767);
}

namespace {

// An entry whose text can be edited in the combo box.
struct named_item_t : gui_scrolled_list_t::scrollitem_t
{
	named_item_t(std::string name, bool editable) : scrollitem_t(240), name(std::move(name)), editable(editable) {}
	char const* get_text() const override { return name.c_str(); }
	void set_text(char const* t) override { name = t; }
	bool is_editable() override { return editable; }
	std::string name;
	bool editable;
};

// A window holding one combo box of three entries at (10, 10) of its client area.
struct combo_frame_t : gui_frame_t, action_listener_t
{
	explicit combo_frame_t(bool editable = false) : gui_frame_t("combo")
	{
		combo.set_pos(koord(10, 10));
		combo.set_groesse(koord(120, GUI_BUTTON_HEIGHT));
		for (char const* n : { "X", "Y", "Z" }) {
			combo.append_element(new named_item_t(n, editable));
		}
		combo.add_listener(this);
		add_komponente(&combo);
		set_fenstergroesse(koord(200, 150));
	}
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		reports.push_back(v.number);
		return false;
	}
	gui_combobox_t combo;
	std::vector<sint32> reports;
};

} // namespace


TEST_F(gui_components, the_combo_box_steps_with_and_without_wrapping)
{
	combo_frame_t* const frame = new combo_frame_t();
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	int const top = 100 + GUI_TITLEBAR_HEIGHT + 10;
	int const right_arrow = 100 + 10 + 120 - 10 - 2 + 3;
	frame->combo.set_selection(2);

	// The right arrow released inside: past the end to the first entry.
	click(right_arrow, top + 5);
	EXPECT_EQ(frame->combo.get_selection(), 0);
	EXPECT_EQ(frame->reports, std::vector<sint32>{ 0 });

	frame->combo.set_wrapping(false);
	frame->combo.set_selection(2);
	click(right_arrow, top + 5);
	EXPECT_EQ(frame->combo.get_selection(), 2);
	EXPECT_EQ(frame->reports.back(), 2);

	// The up key at the first entry, wrapping: the last one. Keys right after an
	// arrow's press are the arrow's, so press the field first.
	frame->combo.set_wrapping(true);
	frame->combo.set_selection(0);
	frame->reports.clear();
	click(100 + 10 + 40, top + 5);  // opens the list
	click(100 + 10 + 40, top + 5);  // a click on the top row closes it again, unreported
	EXPECT_FALSE(frame->combo.is_dropped());
	EXPECT_TRUE(frame->reports.empty());
	key(273);
	EXPECT_EQ(frame->combo.get_selection(), 2);
	EXPECT_EQ(frame->reports, std::vector<sint32>{ 2 });
	win_close(frame);
}


TEST_F(gui_components, the_combo_box_list_picks_once_and_edits_names)
{
	combo_frame_t* const frame = new combo_frame_t(true);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	int const x = 100 + 10 + 40, top = 100 + GUI_TITLEBAR_HEIGHT + 10;
	click(x, top + 5);
	ASSERT_TRUE(frame->combo.is_dropped());
	EXPECT_GT(frame->combo.get_groesse().y, GUI_BUTTON_HEIGHT);
	// The second row of the list below the box: row 1.
	int const row_y = top + 16 + 2 + font_line_height + font_line_height / 2;
	click(x, row_y);
	EXPECT_FALSE(frame->combo.is_dropped());
	EXPECT_EQ(frame->combo.get_selection(), 1);
	EXPECT_EQ(frame->reports, std::vector<sint32>{ 1 });
	EXPECT_EQ(frame->combo.get_groesse().y, GUI_BUTTON_HEIGHT);

	// Typing a name for the editable entry and RETURN renames it.
	for (char c : std::string("ee")) {
		key((uint32)c);
	}
	key(13);
	// The entry itself took the name: selected anew, its text is shown.
	frame->combo.set_selection(0);
	frame->combo.set_selection(1);
	gui_recorder_t rec;
	win_draw_all();
	bool shown = false;
	for (auto const& t : rec.named("display_text_proportional_len_clip")) {
		shown |= t.text == "ee";
	}
	EXPECT_TRUE(shown) << rec.log();
	win_close(frame);
}


TEST_F(gui_components, the_combo_box_arrows_hold_the_keys_and_focus_loss_closes_the_list)
{
	combo_frame_t* const frame = new combo_frame_t();
	button_t other;
	other.init(button_t::BT_ROUNDBOX, "other", koord(10, 100), koord(60, 14));
	frame->add_komponente(&other);
	// Keys reach a window with the press position of the screen: at (0, 0) it is the window's.
	ASSERT_GE(win_open_at(0, 0, frame, WIN_PLAIN, -1), 0);
	int const top = GUI_TITLEBAR_HEIGHT + 10;
	frame->combo.set_selection(1);
	// A click on the left arrow steps back and focuses the box; the keys after it are the arrow's.
	click(10 + 3, top + 5);
	EXPECT_EQ(frame->combo.get_selection(), 0);
	key(274);
	EXPECT_EQ(frame->combo.get_selection(), 0);
	EXPECT_EQ(frame->reports, std::vector<sint32>{ 0 });

	// Open, then the focus goes to another component: the list closes unreported.
	click(10 + 40, top + 5);
	ASSERT_TRUE(frame->combo.is_dropped());
	click(15, GUI_TITLEBAR_HEIGHT + 105);
	EXPECT_FALSE(frame->combo.is_dropped());
	EXPECT_EQ(frame->combo.get_groesse().y, GUI_BUTTON_HEIGHT);
	EXPECT_EQ(frame->reports, std::vector<sint32>{ 0 });
	win_close(frame);
}
