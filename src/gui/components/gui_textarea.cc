/*
 * Splits the buffer's text into lines, which one helper hands to both measuring and drawing. The
 * constructor measures once; later draws can only widen the area, so recalc_size has to be called
 * to make it narrower.
 */
#include "gui_textarea.h"

#include <cstring>

#include "../../kolgraph16.h"
#include "../../utils/cbuffer.h"
#include "../../utils/log.h"

namespace {

// Calls f(line, length) for each newline-separated line; a final newline
// starts no further line.
template<class F> void for_each_line(char const* text, F f)
{
	// The text a, newline, newline, b gives three lines, the middle one with length 0.
	while (*text) {
		char const* const end = strchr(text, '\n');
		size_t const len = end ? (size_t)(end - text) : strlen(text);
		f(text, len);
		if (!end) {
			return;
		}
		text = end + 1;
	}
}

} // namespace


gui_textarea_t::gui_textarea_t(cbuffer_t* const t) : gui_komponente_t(false), text(t)
{
	recalc_size();
}


void gui_textarea_t::recalc_size()
{
	int w = 1, h = 0;
	uint32 lines = 0;
	for_each_line(text->get_str(), [&](char const* line, size_t len) {
		int const lw = proportional_string_len_width(line, len);
		w = lw > w ? lw : w;
		h += font_line_height;
		lines++;
	});
	program_log->message("gui_textarea_t::recalc_size()", "reset size to %i,%i", w + 10, h);
	set_groesse(koord(width_within_16_bits(w + 10), rows_height(lines, font_line_height)));
}


void gui_textarea_t::zeichnen(koord const offset)
{
	int const x = offset.x + pos.x, y = offset.y + pos.y;
	int w = groesse.x - 10, h = 0;
	uint32 lines = 0;
	for_each_line(text->get_str(), [&](char const* line, size_t len) {
		// Lines that end above 0 in the parent's coordinates count for the height but are neither
		// drawn nor measured: with pos.y at -50 and a line height of 11, the fifth line is the
		// first drawn.
		if (pos.y + h + font_line_height >= 0) {
			int const drawn = display_text_proportional_len_clip(x, y + h, line, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240,
			                                                     (long)len);
			w = drawn > w ? drawn : w;
		}
		h += font_line_height;
		lines++;
	});
	koord const size(width_within_16_bits(w + 10 > groesse.x ? w + 10 : groesse.x), rows_height(lines, font_line_height));
	if (size != groesse) {
		set_groesse(size);
	}
}
