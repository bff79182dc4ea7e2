/*
 * Draws one line of text aligned at its x position and registers a tooltip while the mouse is over
 * it. The text is kept as a pointer and read again at each draw, but the size is measured only in
 * set_text_pointer, so a rewritten buffer needs that call again if its width matters.
 */
#include "gui_label.h"

#include <cstring>

#include "../../dataobj/translator.h"
#include "../../kolgraph16.h"
#include "../../utils/kolstring.h"
#include "../kolwin.h"

gui_label_t::gui_label_t(char const* const t, uint8 const colour, align_t const a) :
	gui_komponente_t(false), align(a), color(colour)
{
	set_translated_text(t);
}


void gui_label_t::init(char const* const key, koord const p, uint8 const colour, align_t const a)
{
	set_pos(p);
	set_translated_text(key);
	color = colour;
	align = a;
}


void gui_label_t::set_translated_text(char const* const key)
{
	set_text_pointer(translator::translate(key));
}


void gui_label_t::set_text_pointer(char const* const t)
{
	text = t;
	// Null removes the text but keeps the old size, which the tooltip's hit test goes on using.
	if (t) {
		set_groesse(koord(width_within_16_bits(proportional_string_len_width(t, (size_t)-1)), (sint16)font_line_height));
	}
}


void gui_label_t::draw_money(int const x, int const y) const
{
	char const* split = nullptr;
	if (strchr(text, '$')) {
		// x is where the two parts meet: with '.' as the separator, "1234.50$" puts 1234 to the
		// left of x and .50$ to its right. An amount without a separator splits at the last
		// large-number sign or, failing that, ends at x.
		split = strrchr(text, get_decimal_separator());
		char const* const large = get_large_number_string();
		if (!split && large && *large) {
			split = strrchr(text, large[0]);
		}
	}
	if (!split) {
		display_text_proportional_len_clip(x, y, text, DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP, color, -1);
		return;
	}
	display_text_proportional_len_clip(x, y, split, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, color, -1);
	if (split != text) {
		display_text_proportional_len_clip(x, y, text, DT_ALIGN_RIGHT | DT_DIRTY, color, (long)(split - text));
	}
}


void gui_label_t::zeichnen(koord const offset)
{
	int const x = offset.x + pos.x, y = offset.y + pos.y;
	if (text) {
		switch (align) {
			case ALIGN_MONEY:
				draw_money(x, y);
				break;
			case ALIGN_CENTERED:
				display_text_proportional_len_clip(x, y, text, DT_ALIGN_CENTER | DT_DIRTY | DT_CLIP, color, -1);
				break;
			case ALIGN_RIGHT:
				display_text_proportional_len_clip(x, y, text, DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP, color, -1);
				break;
			default:
				display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, color, -1);
				break;
		}
	}
	// getroffen wants the parent's coordinates, so only offset is taken off the mouse position,
	// not pos.
	if (tooltip && getroffen(get_mouse_x() - offset.x, get_mouse_y() - offset.y)) {
		win_register_tooltip(get_mouse_x() + 16, y + groesse.y + 12, tooltip, this);
	}
}
