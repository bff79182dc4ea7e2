/*
 * Lays out, draws and hit-tests a grid of image cells inside a fixed border. recalc_size derives
 * the height from the width, the cell size and the entry count; drawing and hit-testing then
 * derive columns and rows from the resulting size, so it has to run again after one of these
 * changes. Painting and clicking share image_index_at, so the highlighted cell is the one a click
 * reports.
 */
#include "gui_image_list.h"

#include <cstdio>

#include "../../kolevent.h"
#include "../../kolgraph16.h"

namespace {
constexpr int BORDER = 4;
}


void gui_image_list_t::recalc_size()
{
	int columns = grid.x > 0 ? (groesse.x - 2 * BORDER) / grid.x : 1;
	if (columns < 1) {
		columns = 1;
	}
	// Rounds up so that a partly filled row counts: width 108 and cells of 32 by 32 give (108 - 8)
	// / 32 = 3 columns, 7 entries give (7 + 2) / 3 = 3 rows, and the height becomes 3 * 32 + 8 =
	// 104.
	int rows = ((int)images->get_count() + columns - 1) / columns;
	if (rows < 1) {
		rows = 1;
	}
	// A size holds 16 bits: a longer list ends at the last whole row that fits.
	int const most = grid.y > 0 ? (32767 - 2 * BORDER) / grid.y : rows;
	if (rows > most) {
		rows = most;
	}
	set_groesse(koord(groesse.x, (sint16)(grid.y * rows + 2 * BORDER)));
}


int gui_image_list_t::image_index_at(koord const offset, int const x, int const y) const
{
	int const cx = x - (offset.x + pos.x + BORDER);
	int const cy = y - (offset.y + pos.y + BORDER);
	int const w = groesse.x - 2 * BORDER;
	int const h = groesse.y - 2 * BORDER;
	// Negative distances must be refused before the division, which truncates towards zero and
	// would put -5 into cell 0; a zero cell size would divide by zero.
	if (cx < 0 || cy < 0 || cx >= w || cy >= h || grid.x <= 0 || grid.y <= 0) {
		return -1;
	}
	int const row = cy / grid.y;
	int const column = cx / grid.x;
	int const columns = w / grid.x;
	int const rows = h / grid.y;
	// Past the last whole column (or row) the index would name the first
	// cell of the next row (or column), which is drawn elsewhere.
	if ((row_major && column >= columns) || (!row_major && row >= rows)) {
		return -1;
	}
	int const index = row_major ? column + columns * row : row + rows * column;
	if (index >= (int)images->get_count() || (*images)[(uint32)index]->image == 0xFFFF) {
		return -1;
	}
	return index;
}


bool gui_image_list_t::infowin_event(event_t const* const ev)
{
	// The event is already in the component's own coordinates, so passing -pos cancels the pos
	// that image_index_at adds.
	int const index = image_index_at(koord((sint16)-pos.x, (sint16)-pos.y), ev->pos_x, ev->pos_y);
	if (index < 0) {
		return false;
	}
	bool const left = (ev->event_class == EVC_PRESS || ev->event_class == EVC_DOUBLE_CLICK) &&
		ev->event_code == MOUSE_LEFT;
	if (!left) {
		return false;
	}
	call_listeners(value_t((long)index));
	return true;
}


void gui_image_list_t::draw_entry(image_data_t const& e, int const cx, int const cy, bool const hovered) const
{
	if (e.lcolor != 255) {
		display_fillbox_wh_clip(cx + 1, cy + grid.y - 5, grid.x / 2 - 1, 4, e.lcolor, true);
	}
	if (e.rcolor != 255) {
		display_fillbox_wh_clip(cx + grid.x / 2, cy + grid.y - 5, grid.x - grid.x / 2 - 1, 4, e.rcolor, true);
	}
	if (hovered) {
		display_bevel_box_clip(cx, cy, grid.x, grid.y, 233, 229);
	}
	display_base_img(e.image, cx + placement.x, cy + placement.y, player_nr, false, true);
	if (e.count <= 0) {
		return;
	}
	char text[16];
	snprintf(text, sizeof(text), "%d", e.count);
	int const flags = DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP;
	// Nine copies shifted around (2, -2) form an outline, over which the last call writes the
	// count itself.
	for (int dy = -3; dy <= -1; dy++) {
		for (int dx = 1; dx <= 3; dx++) {
			display_text_proportional_len_clip(cx + dx, cy + dy, text, flags, 240, -1);
		}
	}
	display_text_proportional_len_clip(cx + 2, cy - 2, text, flags, 215, -1);
}


void gui_image_list_t::zeichnen(koord const offset)
{
	if (grid.x <= 0 || grid.y <= 0) {
		return;
	}
	int const columns = (groesse.x - 2 * BORDER) / grid.x;
	int const rows = (groesse.y - 2 * BORDER) / grid.y;
	int const hovered = image_index_at(offset, get_mouse_x(), get_mouse_y());
	int const x0 = offset.x + pos.x + BORDER;
	int const y0 = offset.y + pos.y + BORDER;
	int const row_end = x0 + grid.x * columns;
	int const column_end = y0 + grid.y * rows;
	int cx = x0;
	int cy = y0;
	for (uint32 i = 0; i < images->get_count(); i++) {
		image_data_t const& e = *(*images)[i];
		// An empty cell still moves the position on, so that entry i stays in the cell
		// image_index_at computes for it.
		if (e.count >= 0) {
			draw_entry(e, cx, cy, (int)i == hovered);
		}
		if (row_major) {
			cx += grid.x;
			if (cx >= row_end) {
				cx = x0;
				cy += grid.y;
			}
		}
		else {
			cy += grid.y;
			if (cy >= column_end) {
				cy = y0;
				cx += grid.x;
			}
		}
	}
}
