/*
 * Wraps the buffer's text to the component's width and takes the height from the number of lines.
 * Measuring (recalc_size) and drawing (zeichnen) run the same layout, so both break the lines
 * alike, and either brings the height up to date after the text or the width has changed.
 */
#include "gui_fixedwidth_textarea.h"

#include "../../kolgraph16.h"
#include "../../utils/cbuffer.h"

gui_fixedwidth_textarea_t::gui_fixedwidth_textarea_t(cbuffer_t* const buf, sint16 const width, koord const reserved)
	: gui_komponente_t(false), buf(buf), reserved_area(0, 0)
{
	set_fixed_width(width);
	set_corner_reserve(reserved);
}


void gui_fixedwidth_textarea_t::set_fixed_width(sint16 const width)
{
	if (width > 0) {
		// The height is 0 until the next layout. The base version is named because the override
		// here leads back to this method.
		gui_komponente_t::set_groesse(koord(width, 0));
	}
}


void gui_fixedwidth_textarea_t::set_corner_reserve(koord const area)
{
	if (area.x >= 0 && area.y >= 0) {
		reserved_area = area;
	}
}


void gui_fixedwidth_textarea_t::set_groesse(koord const size)
{
	set_fixed_width(size.x);
}


void gui_fixedwidth_textarea_t::recalc_size()
{
	layout(koord(0, 0), false);
}


void gui_fixedwidth_textarea_t::zeichnen(koord const offset)
{
	layout(offset + get_pos(), true);
}


void gui_fixedwidth_textarea_t::layout(koord const origin, bool const draw)
{
	utf8 const* const text = (utf8 const*)buf->get_str();
	utf8 const* line_start = text;
	utf8 const* p = text;
	utf8 const* break_at = text;
	utf8 const* draw_end = text;
	int x = 0, word = 0, y = 0;
	int const width = get_groesse().x;
	// Runs until the drawn part reaches the end too: a last word carried over from the line before
	// still needs its own line.
	while (*p != 0 || p != draw_end) {
		// With width 200, a reserve of 64 by 40 and lines of 14, the lines at 0, 14 and 28 get 136
		// pixels and those from 42 on get 200.
		int const available = y < reserved_area.y ? width - reserved_area.x : width;
		// At least one character per pass, so a narrow width still ends.
		do {
			utf8 const* const before = p;
			uint8 bytes = 0, pixels = 0;
			utf16 const c = get_next_char_with_metrics(p, bytes, pixels);
			// The zero byte ends the text; a zero written in several UTF-8
			// bytes is a character, or the line would restart on it for ever.
			if (*before == 0) {
				p = before;
				break_at = p;
				word = 0;
				break;
			}
			if (c == '\n') {
				break_at = p;
				word = 0;
				break;
			}
			if (c == ' ' || (c >= 0x3000 && c <= 0xFE6F)) {
				if (c != ' ' || x > 0) {
					x += pixels;
				}
				break_at = p;
				word = 0;
			}
			else {
				x += pixels;
				word += pixels;
			}
		} while (x < available);
		draw_end = break_at;
		if (draw_end == line_start) {
			// One word longer than the line: cut where reading stopped.
			draw_end = break_at = p;
			word = 0;
		}
		else if (draw_end[-1] == ' ' || draw_end[-1] == '\n') {
			draw_end--;
		}
		if (draw && draw_end != line_start) {
			display_text_proportional_len_clip(origin.x, origin.y + y, (char const*)line_start,
			                                   DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, draw_end - line_start);
		}
		y += font_line_height;
		line_start = break_at;
		// p is already past the word that did not fit, so the width of that word opens the new
		// line.
		x = word;
		word = 0;
	}
	uint32 const lines = font_line_height > 0 ? (uint32)(y / font_line_height) : 0u;
	sint16 const height = rows_height(lines, font_line_height);
	if (height != get_groesse().y) {
		gui_komponente_t::set_groesse(koord(get_groesse().x, height));
	}
}
