#include "help_frame.h"

#include <cstring>

#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../utils/cbuffer.h"

namespace {

enum : uint8 { TEXT_COLOUR = 240, STRONG_COLOUR = 215 };
enum : sint16 { MAX_TEXT_WIDTH = 560, MAX_TEXT_LINES = 40 };

} // namespace


help_frame_t::help_frame_t() :
	gui_frame_t("Help")
{
	set_resizemode(RESIZE_BOTH);
}


void help_frame_t::set_text(char const* new_text, bool resize)
{
	text = new_text;
	break_lines();
	if (!resize) {
		return;
	}
	int width = 0;
	for (line_t const& line : lines) {
		int const w = proportional_string_len_width(line.text.c_str(), strlen(line.text.c_str()));
		width = w > width ? w : width;
	}
	width = width < MAX_TEXT_WIDTH ? width : MAX_TEXT_WIDTH;
	int const shown = lines.get_count() < uint32(MAX_TEXT_LINES) ? int(lines.get_count()) : int(MAX_TEXT_LINES);
	set_fenstergroesse(koord(sint16(width + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT),
	                         sint16(GUI_TITLEBAR_HEIGHT + GUI_MARGIN_TOP + shown * font_line_height + GUI_MARGIN_BOTTOM)));
}


// A tag beginning with "st" switches to strong text, its closing tag back;
// "<br>" ends a line; line feeds are blanks; other tags are dropped.
void help_frame_t::break_lines()
{
	lines.clear();
	cbuffer_t current;
	bool strong = false;
	bool line_strong = false;
	char const* p = text.c_str() ? text.c_str() : "";
	while (*p) {
		if (*p == '<') {
			char const* const end = strchr(p, '>');
			if (!end) {
				break;
			}
			bool const closing = p[1] == '/';
			char const* const name = p + (closing ? 2 : 1);
			if (!closing && strncmp(name, "br", 2) == 0 && name + 2 == end) {
				lines.append(line_t{ plainstring(current.get_str()), line_strong });
				current.clear();
				line_strong = strong;
			}
			else if (strncmp(name, "st", 2) == 0) {
				strong = !closing;
				line_strong |= strong;
			}
			p = end + 1;
			continue;
		}
		char const c[2] = { *p == '\n' ? ' ' : *p, 0 };
		current.append(c);
		p++;
	}
	if (current.len() > 0) {
		lines.append(line_t{ plainstring(current.get_str()), line_strong });
	}
}


void help_frame_t::zeichnen(koord pos, koord size)
{
	gui_frame_t::zeichnen(pos, size);
	int y = pos.y + GUI_TITLEBAR_HEIGHT + GUI_MARGIN_TOP;
	for (line_t const& line : lines) {
		display_text_proportional_len_clip(pos.x + GUI_MARGIN_LEFT, y, line.text.c_str(), DT_ALIGN_LEFT | DT_CLIP,
		                                   line.strong ? STRONG_COLOUR : TEXT_COLOUR, -1);
		y += font_line_height;
	}
}
