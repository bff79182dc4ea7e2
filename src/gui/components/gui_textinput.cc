#include "gui_textinput.h"

#include <cstring>

#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../platform/kolsys.h"
#include "../../utils/log.h"
#include "../kolwin.h"

void gui_textinput_t::set_text(char* const t, size_t const size)
{
	text = t;
	buffer_size = (uint32)size;
	cursor = length();
	anchor = 0;
	changed = false;
}


uint32 gui_textinput_t::length() const
{
	return text ? (uint32)strlen(text) : 0;
}


uint32 gui_textinput_t::cursor_pos_at(int const x) const
{
	if (!text) {
		return 0;
	}
	int width = 0;
	uint32 i = 0;
	while (text[i]) {
		size_t const next = get_next_char(text, i);
		int const cw = proportional_string_len_width(text + i, next - i);
		if (width + cw / 2 >= view_offset + x - 1) {
			break;
		}
		width += cw;
		i = (uint32)next;
	}
	return i;
}


bool gui_textinput_t::delete_selection()
{
	if (cursor == anchor) {
		return false;
	}
	uint32 const start = cursor < anchor ? cursor : anchor;
	uint32 const end = cursor < anchor ? anchor : cursor;
	memmove(text + start, text + end, length() - end + 1);
	cursor = anchor = start;
	changed = true;
	return true;
}


void gui_textinput_t::insert_byte(char const c)
{
	uint32 const len = length();
	if (len + 1 >= buffer_size) {
		return;
	}
	memmove(text + cursor + 1, text + cursor, len - cursor + 1);
	text[cursor] = c;
	cursor++;
	anchor = cursor;
}


bool gui_textinput_t::key_event(event_t const* const ev)
{
	if (!text) {
		program_log->message("gui_textinput_t::infowin_event", "called but text is NULL");
		return true;
	}
	uint32 const len = length();
	bool const shift = (ev->modifiers & 1) != 0;
	switch (ev->event_code) {
		case 27:
			return false;
		case 13:
			if (changed) {
				changed = false;
				call_listeners(value_t(1L));
			}
			cursor = length();
			anchor = 0;
			return false;
		case 9:
			cursor = len;
			anchor = 0;
			return false;
		case 8:
			changed |= len > 0;
			if (!delete_selection() && cursor > 0) {
				uint32 const before = (uint32)get_prev_char(text, cursor);
				memmove(text + before, text + cursor, len - cursor + 1);
				cursor = anchor = before;
			}
			break;
		case 127:
			changed |= len > 0;
			if (!delete_selection() && cursor < len) {
				uint32 const after = (uint32)get_next_char(text, cursor);
				memmove(text + cursor, text + after, len - after + 1);
			}
			break;
		case 275: case 276: case 278: case 279:
			if (ev->event_code == 275 && cursor < len) {
				cursor = (uint32)get_next_char(text, cursor);
			}
			else if (ev->event_code == 276 && cursor > 0) {
				cursor = (uint32)get_prev_char(text, cursor);
			}
			else if (ev->event_code == 278) {
				cursor = 0;
			}
			else if (ev->event_code == 279) {
				cursor = len;
			}
			if (!shift) {
				anchor = cursor;
			}
			break;
		case 273: case 274:
			break;
		default:
			if (ev->event_code >= 32 && ev->event_code < 256) {
				delete_selection();
				changed = true;
				insert_byte((char)ev->event_code);
			}
			break;
	}
	blink_start = dr_time();
	return true;
}


bool gui_textinput_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_KEY) {
		return key_event(ev);
	}
	if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT) {
		cursor = anchor = cursor_pos_at(ev->press_x);
		blink_start = dr_time();
		return true;
	}
	if (ev->event_class == EVC_DRAG && ev->event_code == MOUSE_LEFT) {
		cursor = cursor_pos_at(ev->pos_x);
		blink_start = dr_time();
		return true;
	}
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_FOCUS_LOST) {
		if (changed) {
			call_listeners(value_t(0L));
		}
		return true;
	}
	return false;
}


void gui_textinput_t::zeichnen(koord const offset)
{
	draw_with_focus(offset, win_focus_component() == this);
}


void gui_textinput_t::draw_with_focus(koord const offset, bool const has_focus)
{
	if (has_focus != had_focus) {
		had_focus = has_focus;
		if (has_focus) {
			blink_start = dr_time();
		}
	}
	bool const visible = has_focus && ((dr_time() - blink_start) & 512) == 0;
	draw_text_and_cursor(offset, has_focus, visible);
}


void gui_textinput_t::draw_text_and_cursor(koord const offset, bool const cursor_active, bool const cursor_visible)
{
	int const x = offset.x + pos.x, y = offset.y + pos.y, w = groesse.x, h = groesse.y;
	display_fillbox_wh_clip(x + 1, y + 1, w - 2, h - 2, 230, true);
	display_bevel_box_clip(x, y, w, h, 229, 233);
	if (!text) {
		return;
	}
	int const tw = proportional_string_len_width(text, (size_t)-1);
	int const vw = w - 3;
	int const cp = cursor_active ? proportional_string_len_width(text, cursor) : 0;
	if (tw > vw) {
		view_offset = view_offset > 0 ? view_offset : 0;
		if (cp - view_offset > vw) {
			view_offset = (sint16)(cp - vw);
		}
		else if (cp < view_offset) {
			view_offset = (sint16)cp;
		}
		if (view_offset + vw > tw) {
			view_offset = (sint16)(tw - vw);
		}
	}
	else {
		view_offset = (sint16)(alignment == 2 ? tw - vw : 0);
	}
	clip_dimension const saved = display_get_clip_wh();
	int const cx0 = x + 1 > saved.x ? x + 1 : saved.x;
	int const cy0 = y + 1 > saved.y ? y + 1 : saved.y;
	int const cx1 = x + w - 1 < saved.x + saved.w ? x + w - 1 : saved.x + saved.w;
	int const cy1 = y + h - 1 < saved.y + saved.h ? y + h - 1 : saved.y + saved.h;
	if (cx1 <= cx0 || cy1 <= cy0) {
		return;
	}
	display_set_clip_wh(cx0, cy0, cx1 - cx0, cy1 - cy0);
	int const tx = x - view_offset + 2;
	display_text_proportional_len_clip(tx, y + (h - font_line_height) / 2 + 1, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, color, -1);
	if (cursor_active && cursor != anchor) {
		uint32 const start = cursor < anchor ? cursor : anchor;
		uint32 const end = cursor < anchor ? anchor : cursor;
		int const s = proportional_string_len_width(text, start);
		int const sw = proportional_string_len_width(text + start, end - start);
		display_fillbox_wh_clip(tx + s, y + 1, sw, 11, 210, true);
		display_text_proportional_len_clip(tx + s, y + (h - font_line_height) / 2 + 1, text + start,
		                                   DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 213, (long)(end - start));
	}
	if (cursor_visible) {
		display_fillbox_wh_clip(x - view_offset + cp + 1, y + 1, 1, 11, 215, true);
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}
