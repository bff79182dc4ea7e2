/*
 * Keeps a list of owned entries, scrolled by a pixel offset. The bar reports a move through
 * action_triggered; code that moves the knob itself reads the offset back from the bar, so that
 * both agree. fit_scrollbar must follow a change of size or entry count, since it decides whether
 * the bar shows and how large its knob is. Drawing also changes state: it drops invalid entries,
 * corrects the selection and resets an offset that is no longer needed.
 */
#include "gui_scrolled_list.h"

#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../utils/log.h"
#include "../kolwin.h"

gui_scrolled_list_t::gui_scrolled_list_t(int const type) :
	gui_komponente_t(true), list_type(type), border(type == 1 ? 2 : type == 0 ? 4 : 0), sb(scrollbar_t::vertical)
{
	sb.add_listener(this);
	sb.set_knob_offset(0);
	clear_elements();
}


gui_scrolled_list_t::~gui_scrolled_list_t()
{
	while (!entries.empty()) {
		delete entries.remove_first();
	}
}


// Takes ownership: the entry is deleted by clear_elements, by the destructor or by the draw that
// finds it invalid, so it must come from new.
void gui_scrolled_list_t::append_element(scrollitem_t* const item)
{
	entries.append(item);
	fit_scrollbar();
}


void gui_scrolled_list_t::clear_elements()
{
	while (!entries.empty()) {
		delete entries.remove_first();
	}
	fit_scrollbar();
}


gui_scrolled_list_t::scrollitem_t* gui_scrolled_list_t::get_element(int const i) const
{
	if (i < 0 || i >= get_count()) {
		return nullptr;
	}
	return entries.at((uint32)i);
}


int gui_scrolled_list_t::total_height() const
{
	// The extra 2 pixels are the gap above the first row, which the drawing and the click test
	// also count.
	return get_count() * font_line_height + 2;
}


void gui_scrolled_list_t::fit_scrollbar()
{
	sb.set_pos(koord((sint16)(groesse.x - scrollbar_t::bar_thickness), 0));
	if (groesse.y - border < total_height()) {
		sb.set_visible(true);
		sb.set_groesse(koord(scrollbar_t::bar_thickness, (sint16)(groesse.y + border - 1)));
		sb.set_knob_size(groesse.y - border, total_height());
	}
	else {
		sb.set_visible(false);
	}
}


void gui_scrolled_list_t::set_groesse(koord const size)
{
	groesse = size;
	fit_scrollbar();
}


int gui_scrolled_list_t::set_sb_offset(int const o)
{
	sb.set_knob_offset(o);
	offset = sb.get_knob_offset();
	return offset;
}


void gui_scrolled_list_t::show_selection(int const s)
{
	if (s < 0 || s >= get_count()) {
		selection = -1;
		return;
	}
	selection = s;
	program_log->message("gui_scrolled_list_t::show_selection()", "sel=%d, offset=%d, groesse.y=%d", s, offset, groesse.y);
	int const y = s * font_line_height;
	// Scrolls only when the row is not wholly in view, and then centres its top: with rows of 10
	// pixels and a height of 100, entry 30 lies at 300 and asks for offset 250; near the start the
	// request stops at 0.
	if (y < offset || offset + groesse.y < y + font_line_height) {
		int const centred = y - groesse.y / 2;
		sb.set_knob_offset(centred > 0 ? centred : 0);
		offset = sb.get_knob_offset();
	}
}


koord gui_scrolled_list_t::fit_size(koord const request)
{
	int h = request.y;
	if (h > total_height()) {
		h = total_height();
	}
	// The minimum is applied last so that a short list keeps three rows: with rows of 10 pixels,
	// one entry gives 12, raised to 32.
	if (h < 3 * font_line_height + 2) {
		h = 3 * font_line_height + 2;
	}
	koord const size(request.x, (sint16)(h + border));
	set_groesse(size);
	return size;
}


bool gui_scrolled_list_t::action_triggered(gui_action_creator_t*, value_t const value)
{
	offset = value.number;
	return true;
}


bool gui_scrolled_list_t::infowin_event(event_t const* const ev)
{
	int const x = ev->press_x, y = ev->press_y;
	int const b = border / 2;
	int const w = groesse.x - scrollbar_t::bar_thickness + 2;
	if (list_type == 1 && ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT && x <= w && b <= x && x < w - b
	    && b <= y && y < groesse.y - b) {
		int n = y - b + offset - 2;
		// The sign is tested before the division, which would turn -1 into row 0. With rows of 10
		// pixels, b = 1 and offset 30, a press at y = 25 gives 25 - 1 + 30 - 2 = 52, entry 5.
		// Below the last entry n becomes -1, which clears the selection and is reported too.
		n = n < 0 ? -1 : n / font_line_height;
		if (n >= get_count()) {
			n = -1;
		}
		program_log->message("gui_scrolled_list_t::infowin_event()", "selected %i", n);
		selection = n;
		call_listeners(value_t((long)n));
	}
	else if (ev->event_class == EVC_KEY && (ev->event_code == 273 || ev->event_code == 274)) {
		int n;
		if (ev->event_code == 274) {
			n = selection + 1 < get_count() - 1 ? selection + 1 : get_count() - 1;
		}
		else {
			n = selection - 1 > 0 ? selection - 1 : 0;
		}
		show_selection(n);
		// Sends the selection and not n, because show_selection turns an index into -1 when the
		// list is empty.
		call_listeners(value_t((long)selection));
		return true;
	}
	bool const wheel = ev->event_class == EVC_PRESS
	                   && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN);
	if (sb.is_visible() && (sb.getroffen(x, y) || wheel)) {
		event_t copy = *ev;
		translate_event(&copy, -sb.get_pos().x, -sb.get_pos().y);
		return sb.infowin_event(&copy);
	}
	return false;
}


void gui_scrolled_list_t::zeichnen(koord const o)
{
	koord const p = o + pos;
	int const w = groesse.x - scrollbar_t::bar_thickness, h = groesse.y;
	if (!sb.is_visible() && offset != 0) {
		// The entries have come to fit: without a bar nothing could scroll
		// them back into view, so they are shown from the top.
		sb.set_knob_offset(0);
		offset = 0;
	}
	// Clipped like the rest: a dropped list may reach past a shrunk window.
	display_fillbox_wh_clip(p.x, p.y, w, h, 232, true);
	display_bevel_box_clip(p.x, p.y - 1, w, h + 2, 240, 215);
	clip_dimension const saved = display_get_clip_wh();
	display_narrow_clip_wh(p.x + 1, p.y + 1, w - 2, h - 2);
	bool const focused = win_focus_component() == this;
	int r = p.y - offset + 2;
	int i = 0;
	bool removed = false;
	for (auto it = entries.begin(); it != entries.end();) {
		scrollitem_t* const item = *it;
		if (!item->is_valid()) {
			// erase hands back the next position, so the loop goes on without ++it; i is not
			// raised either and so counts the kept entries. With entry 4 selected, removing entry
			// 1 makes the selection 3; removing the selected entry clears it without telling the
			// listeners.
			it = entries.erase(it);
			delete item;
			removed = true;
			if (i == selection) {
				selection = -1;
			}
			else if (i < selection) {
				selection--;
			}
			continue;
		}
		if (i == selection) {
			display_fillbox_wh_clip(p.x + 3, r - 1, w - 5, font_line_height, (uint8)highlight_color, true);
			display_text_proportional_len_clip(p.x + 7, r, item->get_text(), DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP,
			                                   focused ? 215 : 232, -1);
		}
		else {
			display_text_proportional_len_clip(p.x + 7, r, item->get_text(), DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP,
			                                   item->get_color(), -1);
		}
		r += font_line_height;
		i++;
		++it;
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
	if (removed) {
		fit_scrollbar();
	}
	if (sb.is_visible()) {
		sb.zeichnen(p);
	}
}
