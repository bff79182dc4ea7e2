/*
 * Draws a star for each character of the text and turns a click into a cursor place by counting
 * stars. The cursor is an offset into the text, so clicking and drawing both step with
 * get_next_char; other events go to the base class.
 */
#include "gui_hidden_textinput.h"

#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../platform/kolsys.h"

namespace {

char const* const STAR = "*";

int star_width()
{
	return proportional_string_len_width(STAR, 1);
}

} // namespace


bool gui_hidden_textinput_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class != EVC_PRESS || ev->event_code != MOUSE_LEFT) {
		return gui_textinput_t::infowin_event(ev);
	}
	// Clicks count stars: the cursor goes before the n-th character, never
	// into one.
	int const w = star_width();
	// With a star 8 pixels wide, a click at 20 gives n = 2, the place before the third character.
	int n = w > 0 ? ev->press_x / w : 0;
	uint32 i = 0;
	uint32 const len = length();
	while (n-- > 0 && i < len) {
		i = (uint32)get_next_char(text, i);
	}
	cursor = i;
	blink_start = dr_time();
	return true;
}


void gui_hidden_textinput_t::draw_text_and_cursor(koord const offset, bool, bool const cursor_visible)
{
	int const x = offset.x + pos.x, y = offset.y + pos.y, w = groesse.x, h = groesse.y;
	draw_background(x, y, w, h);
	if (!text) {
		return;
	}
	clip_dimension const saved = display_get_clip_wh();
	int const left = x + 1 > saved.x ? x + 1 : saved.x;
	int const right = x + w - 1 < saved.xx ? x + w - 1 : saved.xx;
	// Long text must not run over the frame, and a field outside the old clip gets width 0.
	display_set_clip_wh(left, saved.y, right > left ? right - left : 0, saved.h);
	int const ty = y + (h - font_line_height) / 2 + 1;
	int sx = x + 2;
	uint32 const len = length() < buffer_size ? length() : buffer_size;
	for (uint32 i = 0; i < len; i = (uint32)get_next_char(text, i)) {
		if (cursor_visible && cursor == i) {
			display_fillbox_wh_clip(sx, y + 1, 1, 11, 215, true);
		}
		display_text_proportional_len_clip(sx, ty, STAR, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, get_color(), -1);
		sx += star_width();
	}
	// The loop ends before this place, so a cursor behind the last star is drawn here.
	if (cursor_visible && cursor >= len) {
		display_fillbox_wh_clip(sx, y + 1, 1, 11, 215, true);
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}
