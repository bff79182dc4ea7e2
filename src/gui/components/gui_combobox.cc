/*
 * Combines an editable text field, two arrows and a drop-down list into one selection box. Changes
 * of selection pass through set_selection, which saves an edited name to the old entry before it
 * loads the new one. edit_text is the field's buffer and edit_text_before the text as loaded;
 * comparing them with the entry tells typing apart from a change made elsewhere. Arrow steps reach
 * the listeners at once, a pick from the list only when collapse runs.
 */
#include "gui_combobox.h"

#include <cstring>

#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../utils/log.h"
#include "../gui_frame.h"
#include "../kolwin.h"

namespace {

char const* const closing = "gui_combobox_t::infowin_event()";

bool is_left(event_t const* ev)
{
	return (ev->event_class == EVC_PRESS || ev->event_class == EVC_RELEASE || ev->event_class == EVC_DRAG)
	       && ev->event_code == MOUSE_LEFT;
}

bool is_left_release(event_t const* ev)
{
	return ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT;
}

bool is_wheel(event_t const* ev)
{
	return ev->event_class == EVC_PRESS && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN);
}

} // namespace


gui_combobox_t::gui_combobox_t() : gui_komponente_t(true), drop_list(1)
{
	edit_text[0] = 0;
	edit_text_before[0] = 0;
	prev_button.init(button_t::BT_ARROW_LEFT, nullptr, koord(0, 2));
	next_button.init(button_t::BT_ARROW_RIGHT, nullptr, koord(0, 2));
	text_field.add_listener(this);
	drop_list.add_listener(this);
	drop_list.set_visible(false);
	set_groesse(groesse);
	max_open_size = koord(0, (sint16)(10 * font_line_height));
	drop_list.set_highlight_color(0);
}


void gui_combobox_t::set_groesse(koord const size)
{
	sint16 const pw = prev_button.get_groesse().x, nw = next_button.get_groesse().x;
	// The field's position includes pos while the arrows' do not, matching the offsets zeichnen
	// passes. With size 120 and arrows 10 wide, the field spans 12 to 106 and the right arrow
	// starts at 108.
	text_field.set_pos(pos + koord((sint16)(pw + 2), 0));
	text_field.set_groesse(koord((sint16)(size.x - pw - nw - 6), GUI_BUTTON_HEIGHT));
	next_button.set_pos(koord((sint16)(size.x - nw - 2), 2));
	gui_komponente_t::set_groesse(size);
}


void gui_combobox_t::set_max_open_size(koord const size)
{
	max_open_size = size;
	// 16 is the height kept for the closed box above the list.
	drop_list.fit_size(koord(groesse.x, (sint16)(size.y - 16)));
	if (drop_list.is_visible()) {
		set_groesse(drop_list.get_groesse() + koord(0, 16));
	}
}


void gui_combobox_t::append_element(gui_scrolled_list_t::scrollitem_t* const item)
{
	drop_list.append_element(item);
	set_max_open_size(max_open_size);
}


gui_scrolled_list_t::scrollitem_t* gui_combobox_t::selected_entry() const
{
	return drop_list.get_element(drop_list.get_selection());
}


void gui_combobox_t::load_edit_text()
{
	if (gui_scrolled_list_t::scrollitem_t* const item = selected_entry()) {
		if (item->is_valid() && strncmp(item->get_text(), edit_text, 127) != 0) {
			strncpy(edit_text, item->get_text(), 127);
			// strncpy writes no terminator when the entry's text has 127 or more characters.
			edit_text[127] = 0;
			text_field.set_text(edit_text, sizeof(edit_text));
		}
	}
	else {
		edit_text[0] = 0;
		text_field.set_text(edit_text, 0);
		drop_list.set_selection(-1);
	}
	memcpy(edit_text_before, edit_text, sizeof(edit_text));
}


void gui_combobox_t::store_edit_text()
{
	gui_scrolled_list_t::scrollitem_t* const item = selected_entry();
	// Writes only if the entry still has the text that was loaded and the field differs from it.
	// If "A" was loaded, "B" typed, and the entry has meanwhile become "C", then "C" stays.
	if (item && item->is_valid() && item->is_editable() && strncmp(item->get_text(), edit_text_before, 127) == 0
	    && strncmp(item->get_text(), edit_text, 127) != 0) {
		item->set_text(edit_text);
	}
}


void gui_combobox_t::set_selection(int const s)
{
	// Must come before the selection moves, because it writes to the entry selected at that
	// moment.
	store_edit_text();
	if (drop_list.is_visible()) {
		drop_list.show_selection(s);
	}
	else {
		drop_list.set_selection(s);
	}
	load_edit_text();
}


void gui_combobox_t::step(bool const forward)
{
	int const count = drop_list.get_count();
	int const sel = drop_list.get_selection();
	int n;
	if (forward) {
		// With 5 entries, a step forward from 4 goes to 0 when wrapping and otherwise stays at 4;
		// with nothing selected (-1) it goes to 0.
		n = sel < count - 1 ? sel + 1 : (wrapping ? 0 : count - 1);
	}
	else {
		n = sel < 1 ? (wrapping ? count - 1 : 0) : sel - 1;
	}
	set_selection(n);
	call_listeners(value_t((long)drop_list.get_selection()));
}


void gui_combobox_t::collapse()
{
	// Only a pick from the list sets this flag, so closing without one reports nothing.
	if (report_selection) {
		call_listeners(value_t((long)drop_list.get_selection()));
		report_selection = false;
	}
	drop_list.set_visible(false);
	set_groesse(koord(groesse.x, GUI_BUTTON_HEIGHT));
	open_on_click = true;
}


void gui_combobox_t::open()
{
	drop_list.set_visible(true);
	drop_list.set_pos(pos + koord(0, 16));
	drop_list.fit_size(koord(groesse.x, (sint16)(max_open_size.y - 16)));
	set_groesse(drop_list.get_groesse() + koord(0, 16));
	int const sel = drop_list.get_selection();
	gui_scrolled_list_t::scrollitem_t* const item = drop_list.get_element(sel);
	drop_list.show_selection(item && item->is_valid() ? sel : 0);
}


// A press on an arrow holds every event until the next press elsewhere.
bool gui_combobox_t::arrow_event(button_t& arrow, event_t const* const ev, bool const forward)
{
	arrow.pressed = (ev->buttons & MOUSE_LEFT) != 0;
	if (is_left_release(ev)) {
		arrow.pressed = false;
		step(forward);
	}
	return true;
}


bool gui_combobox_t::infowin_event(event_t const* const ev)
{
	if (drop_list.is_visible() && is_wheel(ev)) {
		drop_list.infowin_event(ev);
		return true;
	}
	if (!drop_list.is_visible()) {
		program_log->message("event", "%d,%d", ev->press_x, ev->press_y);
		// Tested with the press position, not the current one, so an arrow also gets the release
		// when the mouse has moved off it.
		if (prev_button.getroffen(ev->press_x, ev->press_y)) {
			program_log->message("event", "HOWDY!");
			return arrow_event(prev_button, ev, false);
		}
		if (next_button.getroffen(ev->press_x, ev->press_y)) {
			return arrow_event(next_button, ev, true);
		}
	}
	if (ev->event_class == EVC_KEY && (ev->event_code == 273 || ev->event_code == 274)) {
		step(ev->event_code == 274);
		return true;
	}
	if (ev->event_class == EVC_KEY && ev->event_code == 13 && drop_list.is_visible()) {
		// No return here: the key goes on to the text field below if the entry is editable.
		collapse();
	}
	if (!is_left(ev)) {
		if (ev->event_class == EVC_WINDOW && (ev->event_code == WIN_CLOSE || ev->event_code == WIN_FOCUS_LOST)) {
			program_log->message(closing, "close");
			text_field.infowin_event(ev);
			drop_list.set_visible(false);
			collapse();
			set_groesse(koord(groesse.x, GUI_BUTTON_HEIGHT));
			return true;
		}
		gui_scrolled_list_t::scrollitem_t* const item = selected_entry();
		if (!item || item->is_editable()) {
			event_t copy = *ev;
			// Moves the event from the box's coordinates into the field's: with an arrow 10 wide,
			// x = 30 becomes 18. An entry that is not editable gets no event at all.
			translate_event(&copy, -(prev_button.get_groesse().x + 2), 0);
			return text_field.infowin_event(&copy);
		}
		return true;
	}
	if (open_on_click) {
		// The flag lasts until the release of the opening click, so that release cannot fall
		// through and close the list again.
		if (is_left_release(ev)) {
			open_on_click = false;
		}
		open();
		return true;
	}
	if (!drop_list.is_visible()) {
		return true;
	}
	// The list's position includes pos, so pos is added for the hit test; the list itself gets the
	// event moved up by the 16 pixels of the box.
	if (drop_list.getroffen(ev->press_x + pos.x, ev->press_y + pos.y)) {
		event_t copy = *ev;
		translate_event(&copy, 0, -16);
		drop_list.infowin_event(&copy);
		// A release that picked nothing, such as one after scrolling, leaves the list open.
		if (report_selection && is_left_release(ev)) {
			collapse();
		}
	}
	else if (is_left_release(ev)) {
		program_log->message(closing, "close");
		collapse();
	}
	return true;
}


bool gui_combobox_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	if (sender == &drop_list) {
		program_log->message(closing, "scroll selected %i", value.number);
		// Set before the selection changes, but listeners are told only in collapse, once the
		// mouse button is released.
		report_selection = true;
		set_selection(value.number);
	}
	else if (sender == &text_field) {
		store_edit_text();
	}
	return false;
}


void gui_combobox_t::zeichnen(koord const offset)
{
	gui_scrolled_list_t::scrollitem_t* const item = selected_entry();
	// The entry was renamed elsewhere since it was loaded: its new text replaces whatever is in
	// the field.
	if (item && item->is_valid() && strncmp(item->get_text(), edit_text_before, 127) != 0) {
		load_edit_text();
	}
	bool const editable = !item || item->is_editable();
	text_field.draw_with_focus(offset, win_focus_component() == this && editable);
	if (drop_list.is_visible()) {
		drop_list.zeichnen(offset);
		// The arrows are left out while the list is open, just as infowin_event ignores them then.
		return;
	}
	prev_button.zeichnen(offset + pos);
	next_button.zeichnen(offset + pos);
}
