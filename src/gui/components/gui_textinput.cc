/*
 * Turns key and mouse events into edits of the owner's buffer and draws the result. cursor and
 * anchor are byte indices, and the text between them is the selection; when they are equal there
 * is none. key_event first brings both back within the text, then edits through delete_selection,
 * insert_bytes or the clipboard and sets changed, which decides whether the listeners hear of the
 * edit. Drawing goes from zeichnen through draw_with_focus, which times the blinking, to the
 * virtual draw_text_and_cursor, which also adjusts view_offset to keep the cursor in view.
 */
#include "gui_textinput.h"

#include <cstdio>
#include <cstring>

#include "../../clipboard_internal.h"
#include "../../dataobj/translator.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../platform/kolsys.h"
#include "../../utils/log.h"
#include "../../utils/unicode.h"
#include "../kolwin.h"

namespace {

// The clipboard holds at most this many bytes.
uint32 const CLIPBOARD_LIMIT = 4095;
// A typed character's bytes, without a terminator.
uint32 const CHARACTER_LIMIT = 7;

// The longest beginning of text made of whole characters, at most limit bytes.
uint32 whole_characters_within(char const* text, uint32 length, uint32 limit)
{
	uint32 n = 0;
	while (n < length) {
		// Stops before a character that would cross the limit: with characters of 2 bytes and a
		// limit of 5 the result is 4.
		uint32 const next = (uint32)get_next_char(text, n);
		if (next > limit || next > length) {
			break;
		}
		n = next;
	}
	return n;
}

} // namespace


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


void gui_textinput_t::keep_within_text()
{
	uint32 const len = length();
	cursor = cursor < len ? cursor : len;
	anchor = anchor < len ? anchor : len;
}


uint32 gui_textinput_t::room() const
{
	// The terminator counts as used: abc in a buffer of 8 leaves 4. Comparing first keeps the
	// unsigned difference from wrapping.
	uint32 const used = length() + 1;
	return buffer_size > used ? buffer_size - used : 0;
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
		// Compares with the middle of the character, so a click goes to the nearer edge: with
		// characters 8 wide and no view_offset, x = 12 gives index 1 and x = 14 gives index 2.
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
	// The extra byte takes the terminator along: in abcdef with start 2 and end 4, the 3 bytes of
	// ef and its terminator move and abef is left. The ranges can overlap, hence memmove.
	memmove(text + start, text + end, length() - end + 1);
	cursor = anchor = start;
	changed = true;
	return true;
}


void gui_textinput_t::insert_bytes(char const* const bytes, uint32 const n)
{
	// A character that does not fit is dropped whole, so no partial multi-byte sequence gets into
	// the text.
	if (n == 0 || n > room()) {
		return;
	}
	memmove(text + cursor + n, text + cursor, length() - cursor + 1);
	memcpy(text + cursor, bytes, n);
	cursor += n;
	anchor = cursor;
}


void gui_textinput_t::insert_character(uint32 const code)
{
	char bytes[CHARACTER_LIMIT + 1];
	uint32 n = 1;
	if (code < 128) {
		bytes[0] = (char)code;
		insert_bytes(bytes, n);
		return;
	}
	char key[16];
	snprintf(key, sizeof(key), "CHR%X", code);
	char const* const translated = translator::translate(key);
	// Getting the same pointer back is taken as no translation; code 228, for example, asks for
	// CHRE4.
	if (translated != key) {
		// A longer translation is cut after its last whole character.
		n = whole_characters_within(translated, (uint32)strlen(translated), CHARACTER_LIMIT);
		memcpy(bytes, translated, n);
	}
	else if (display_get_unicode()) {
		n = (uint32)utf8_encode_char((utf16)code, reinterpret_cast<utf8*>(bytes));
	}
	else if (code < 256) {
		bytes[0] = (char)code;
	}
	else {
		uint8 const latin2 = unicode_to_latin2((utf16)code);
		// Without a Latin-2 byte the code is folded into 128 to 255, so it cannot turn into an
		// ASCII character: 8364 gives 44 + 128 = 172.
		bytes[0] = (char)(latin2 ? latin2 : (code % 128) + 128);
	}
	insert_bytes(bytes, n);
}


void gui_textinput_t::clipboard_key(uint32 const code)
{
	uint32 const start = cursor < anchor ? cursor : anchor;
	uint32 const end = cursor < anchor ? anchor : cursor;
	if (code == 22) {
		// Deleting first frees the selected bytes for room() and puts the cursor where the paste
		// goes.
		delete_selection();
		uint32 const n = (uint32)clipboard_paste(text + cursor, room());
		cursor += n;
		anchor = cursor;
		changed = true;
		return;
	}
	// Checked after pasting, so an input that refuses copying still accepts a paste.
	if (!may_copy()) {
		return;
	}
	if (end > start) {
		clipboard_copy(text + start, whole_characters_within(text + start, end - start, CLIPBOARD_LIMIT));
	}
	if (code == 24) {
		delete_selection();
		changed = true;
	}
}


void gui_textinput_t::move_cursor(uint32 const code, bool const ctrl)
{
	uint32 const len = length();
	switch (code) {
		case 275:
			if (cursor < len && !ctrl) {
				cursor = (uint32)get_next_char(text, cursor);
			}
			else if (cursor < len) {
				// Skips the rest of the word and then the blanks, ending where the next word
				// starts: in ab, two blanks, cd the cursor goes from 0 to 4.
				while (cursor < len && !blank_at(cursor)) {
					cursor = (uint32)get_next_char(text, cursor);
				}
				while (cursor < len && blank_at(cursor)) {
					cursor = (uint32)get_next_char(text, cursor);
				}
			}
			break;
		case 276:
			if (cursor > 0 && !ctrl) {
				cursor = (uint32)get_prev_char(text, cursor);
			}
			else if (cursor > 0) {
				while (cursor > 0 && blank_at((uint32)get_prev_char(text, cursor))) {
					cursor = (uint32)get_prev_char(text, cursor);
				}
				while (cursor > 0 && !blank_at((uint32)get_prev_char(text, cursor))) {
					cursor = (uint32)get_prev_char(text, cursor);
				}
			}
			break;
		case 278:
			cursor = 0;
			break;
		default:
			cursor = len;
			break;
	}
}


bool gui_textinput_t::key_event(event_t const* const ev)
{
	if (!text) {
		program_log->message("gui_textinput_t::infowin_event", "called but text is NULL");
		return true;
	}
	keep_within_text();
	uint32 const len = length();
	bool const shift = (ev->modifiers & 1) != 0;
	bool const ctrl = (ev->modifiers & 2) != 0;
	uint32 const code = ev->event_code;
	switch (code) {
		case 27:
			return false;
		case 13:
			if (changed) {
				// Cleared before the call, so that losing the focus afterwards does not report the
				// same edit again.
				changed = false;
				call_listeners(value_t(1L));
			}
			cursor = len;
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
				changed = true;
			}
			break;
		case 127:
			changed |= len > 0;
			if (!delete_selection() && cursor < len) {
				uint32 const after = (uint32)get_next_char(text, cursor);
				memmove(text + cursor, text + after, len - after + 1);
				changed = true;
			}
			break;
		case 275: case 276: case 278: case 279:
			move_cursor(code, ctrl);
			if (!shift) {
				anchor = cursor;
			}
			break;
		case 273: case 274:
			break;
		case 3: case 22: case 24:
			if (ctrl) {
				clipboard_key(code);
			}
			break;
		case 1:
			if (ctrl) {
				cursor = len;
				anchor = 0;
			}
			break;
		default:
			if (code >= 32) {
				delete_selection();
				changed = true;
				insert_character(code);
			}
			break;
	}
	blink_start = dr_time();
	return true;
}


void gui_textinput_t::select_word()
{
	if (!text) {
		return;
	}
	keep_within_text();
	uint32 const len = length();
	// The selection spreads from the cursor to the nearest blanks or the ends of the text: in foo
	// bar with the cursor at 5, the anchor goes to 4 and the cursor to 7.
	anchor = cursor;
	while (anchor > 0 && !blank_at((uint32)get_prev_char(text, anchor))) {
		anchor = (uint32)get_prev_char(text, anchor);
	}
	while (cursor < len && !blank_at(cursor)) {
		cursor = (uint32)get_next_char(text, cursor);
	}
}


bool gui_textinput_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_KEY) {
		return key_event(ev);
	}
	bool const left = ev->event_code == MOUSE_LEFT;
	switch (ev->event_class) {
		case EVC_PRESS:
			if (!left) {
				return false;
			}
			cursor = anchor = cursor_pos_at(ev->press_x);
			blink_start = dr_time();
			return true;
		case EVC_DRAG:
			if (!left) {
				return false;
			}
			// Only the cursor moves; the anchor stays where the press put it, which makes the
			// selection.
			cursor = cursor_pos_at(ev->pos_x);
			blink_start = dr_time();
			return true;
		case EVC_DOUBLE_CLICK:
			if (left) {
				select_word();
			}
			return false;
		case EVC_TRIPLE_CLICK:
			if (left) {
				cursor = length();
				anchor = 0;
			}
			return false;
		case EVC_WINDOW:
			if (ev->event_code != WIN_FOCUS_LOST) {
				return false;
			}
			if (changed) {
				call_listeners(value_t(0L));
			}
			return true;
		default:
			return false;
	}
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
	// One bit of the elapsed time switches the cursor: it shows for 512 units of dr_time, then
	// hides for 512.
	bool const visible = has_focus && ((dr_time() - blink_start) & 512) == 0;
	draw_text_and_cursor(offset, has_focus, visible);
}


void gui_textinput_t::draw_background(int const x, int const y, int const w, int const h) const
{
	display_fillbox_wh_clip(x + 1, y + 1, w - 2, h - 2, 230, true);
	display_bevel_box_clip(x, y, w, h, 229, 233);
}


void gui_textinput_t::draw_text_and_cursor(koord const offset, bool const cursor_active, bool const cursor_visible)
{
	int const x = offset.x + pos.x, y = offset.y + pos.y, w = groesse.x, h = groesse.y;
	draw_background(x, y, w, h);
	if (!text) {
		return;
	}
	keep_within_text();
	int const tw = proportional_string_len_width(text, (size_t)-1);
	int const vw = w - 3;
	// Without the focus cp is 0, which brings a long text back to its beginning.
	int const cp = cursor_active ? proportional_string_len_width(text, cursor) : 0;
	if (tw > vw) {
		// A short text with alignment 2 leaves a negative offset, which a long one must not start
		// from.
		view_offset = view_offset > 0 ? view_offset : 0;
		// With vw at 100 and the cursor at 150, view_offset rises from 0 to 50. If the text then
		// shrinks to 120, the last check lowers it to 20, so that no gap opens at the right.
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
		// With alignment 2 the offset is negative and moves the text to the right: 40 - 100 = -60.
		view_offset = (sint16)(alignment == 2 ? tw - vw : 0);
	}
	clip_dimension const saved = display_get_clip_wh();
	int const cx0 = x + 1 > saved.x ? x + 1 : saved.x;
	int const cy0 = y + 1 > saved.y ? y + 1 : saved.y;
	int const cx1 = x + w - 1 < saved.x + saved.w ? x + w - 1 : saved.x + saved.w;
	int const cy1 = y + h - 1 < saved.y + saved.h ? y + h - 1 : saved.y + saved.h;
	// Leaves before the clip is changed, so there is nothing to restore.
	if (cx1 <= cx0 || cy1 <= cy0) {
		return;
	}
	display_set_clip_wh(cx0, cy0, cx1 - cx0, cy1 - cy0);
	int const tx = x - view_offset + 2;
	int const ty = y + (h - font_line_height) / 2 + 1;
	display_text_proportional_len_clip(tx, ty, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, color, -1);
	if (cursor_active && cursor != anchor) {
		uint32 const start = cursor < anchor ? cursor : anchor;
		uint32 const end = cursor < anchor ? anchor : cursor;
		int const s = proportional_string_len_width(text, start);
		int const sw = proportional_string_len_width(text + start, end - start);
		display_fillbox_wh_clip(tx + s, y + 1, sw, 11, 210, true);
		display_text_proportional_len_clip(tx + s, ty, text + start, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 213,
		                                   (long)(end - start));
	}
	if (cursor_visible) {
		display_fillbox_wh_clip(x - view_offset + cp + 1, y + 1, 1, 11, 215, true);
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}
