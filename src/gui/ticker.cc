#include "ticker.h"

#include <cstring>

#include "../kolgraph16.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../tpl/slist_tpl.h"

namespace {

struct ticker_node_t
{
	char text[256];
	koord pos;
	uint16 colour;
	sint16 x;      // screen x of the text's left end
	sint32 width;  // its width in pixels
};

size_t const max_text = 250;
uint32 const max_queued = 4;
sint16 const gap = 18;

slist_tpl<ticker_node_t> ticker_queue;  // oldest (leftmost) first
sint16 ticker_next_x = 0;
bool ticker_full_redraw = false;
koord ticker_last_pos = koord::invalid;

int band_y()
{
	return display_get_height() - 32;
}

// The text routine knows palette colours only: a player colour draws in its palette shade.
uint8 text_colour(uint16 colour)
{
	return (uint8)(colour & 0xFF);
}

// The text in one line: line breaks become blanks, leading blanks go and runs
// of blanks shrink to one; at most 250 bytes, never cutting a character apart.
void one_line(char const* text, char* out)
{
	size_t n = 0;
	for (char const* p = text; *p && n < max_text; p++) {
		char const c = *p == '\n' ? ' ' : *p;
		if (c == ' ' && (n == 0 || out[n - 1] == ' ')) {
			continue;
		}
		out[n++] = c;
	}
	if (n == max_text) {
		// A UTF-8 sequence cut at its end goes whole.
		size_t start = n - 1;
		while (start > 0 && ((unsigned char)out[start] & 0xC0) == 0x80) {
			start--;
		}
		unsigned char const lead = (unsigned char)out[start];
		size_t const length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
		if (start + length > n) {
			n = start;
		}
	}
	out[n] = 0;
}

// Moves every text 2 pixels on and draws those that have come onto the screen.
void move_and_draw()
{
	int const w = display_get_width();
	int const y = band_y() + 4;
	for (ticker_node_t& n : ticker_queue) {
		n.x = (sint16)(n.x - 2);
		if (n.x < w) {
			display_text_proportional_len_clip(n.x, y, n.text, DT_ALIGN_LEFT | DT_CLIP | DT_DIRTY, text_colour(n.colour), -1);
			ticker_last_pos = n.pos;
		}
	}
}

} // namespace


void ticker_push(char const* text, koord pos, uint16 colour)
{
	if (ticker_queue.empty()) {
		ticker_full_redraw = true;
		ticker_next_x = (sint16)display_get_width();
		ticker_last_pos = koord::invalid;
	}
	if (ticker_queue.get_count() >= max_queued) {
		return;
	}
	ticker_node_t n;
	one_line(text ? text : "", n.text);
	if (!ticker_queue.empty() && strncmp(ticker_queue.back().text, n.text, strlen(n.text)) == 0) {
		return;
	}
	n.pos = pos;
	n.colour = colour;
	n.x = ticker_next_x;
	n.width = proportional_string_len_width(n.text, (size_t)-1);
	ticker_next_x = (sint16)(ticker_next_x + n.width + gap);
	ticker_queue.append(n);
}


bool ticker_is_empty()
{
	return ticker_queue.empty();
}


void ticker_set_full_redraw(bool on)
{
	ticker_full_redraw = on;
}


koord ticker_last_position()
{
	return ticker_last_pos;
}


void ticker_clear()
{
	ticker_queue.clear();
}


void ticker_rotate90(sint16 const y_size)
{
	for (ticker_node_t& n : ticker_queue) {
		n.pos.rotate90(y_size);
	}
	ticker_last_pos.rotate90(y_size);
}


void ticker_repaint()
{
	if (ticker_queue.empty()) {
		return;
	}
	int const w = display_get_width();
	int const y = band_y();
	display_fillbox_wh(0, y, w, 1, 240, true);
	display_fillbox_wh(0, y + 1, w, 15, 231, true);
	clip_dimension const saved = display_get_clip_wh();
	display_set_clip_wh(0, y + 1, w, 15);
	move_and_draw();
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}


void ticker_step()
{
	if (ticker_queue.empty()) {
		return;
	}
	int const w = display_get_width();
	if (ticker_full_redraw) {
		ticker_repaint();
	}
	else {
		// Only the columns that come in at the right are drawn; the rest moves.
		int const y = band_y();
		display_scroll_band(y + 4, 2, 12);
		// The moved pixels reach the screen only where marked.
		mark_rect_dirty_clip(0, y + 4, w - 1, y + 15);
		display_fillbox_wh(w - 2, y + 1, 2, 15, 231, true);
		clip_dimension const saved = display_get_clip_wh();
		display_set_clip_wh(w - 3, y + 1, 3, 15);
		move_and_draw();
		display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
	}
	while (!ticker_queue.empty() && ticker_queue.front().x + ticker_queue.front().width < 0) {
		ticker_queue.remove_first();
	}
	if (ticker_next_x > w) {
		ticker_next_x = (sint16)(ticker_next_x - 2);
	}
	ticker_full_redraw = false;
}
