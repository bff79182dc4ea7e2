/*
 * Draws stacked gauge segments from the left or the bottom, then fills the rest with colour 229.
 */
#include "gui_speedbar.h"

#include <algorithm>

#include "../../kolgraph16.h"

void gui_speedbar_t::add_value(sint32 const* const value, uint8 const colour)
{
	// Only the pointer is kept, so the value must outlive its use here.
	values.insert(info_t{ colour, value });
}


void gui_speedbar_t::zeichnen(koord const offset)
{
	int const x = offset.x + pos.x;
	int const y = offset.y + pos.y;
	int const w = groesse.x;
	int const h = groesse.y;
	if (!vertical) {
		int from = 0;
		for (info_t const& i : values) {
			// A value above scale is cut to it, and the 64-bit product keeps large values from
			// overflowing: 150 at scale 100 and w 60 gives 60.
			int const to = (int)((sint64)std::min(*i.value, scale) * w / scale);
			if (to > from) {
				display_fillbox_wh_clip(x + from, y, to - from, h, (uint8)i.colour, true);
				from = to + 1;
			}
		}
		if (from < w) {
			display_fillbox_wh_clip(x + from, y, w - from, h, 229, true);
		}
		return;
	}
	int from = h;
	for (info_t const& i : values) {
		int const to = h - (int)((sint64)std::min(*i.value, scale) * h / scale);
		if (to < from) {
			display_fillbox_wh_clip(x, y + to, w, from - to, (uint8)i.colour, true);
			from = to - 1;
		}
	}
	if (from > 0) {
		display_fillbox_wh_clip(x, y, w, from, 229, true);
	}
}
