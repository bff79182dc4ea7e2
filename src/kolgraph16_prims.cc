/*
 * Draws boxes, lines, circles, curves and blends straight into textur, and keeps the state that
 * limits and reports this drawing. Apart from the curve, which is built from lines, a primitive
 * first tells display_sink its untrimmed arguments, then trims itself to the screen or to
 * clip_rect, writes pixels and, where asked, marks the 16 x 16 tiles it touched.
 * display_flush_buffer hands marked tiles to the system layer and swaps the two tile arrays, so it
 * belongs at the end of a frame. Clip lines are a separate path: add and activate them, call
 * init_clip_ranges for the first row, then get_xrange_and_step_y once per row, top to bottom.
 */
#include "kolgraph16_prims.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kolgraph16_blend.h"
#include "kolgraph16_colours.h"
#include "kolgraph16_sink.h"
#include "kolgraph16_state.h"
#include "kolmem.h"
#include "platform/kolsys.h"

PIXVAL* textur = nullptr;
int disp_width = 0;
int disp_actual_width = 0;
int disp_height = 0;
int disp_surface_height = 0;

namespace {

// All zero is an empty rectangle, so nothing that clips to it draws before display_set_clip_wh is
// called.
clip_dimension clip_rect = { 0, 0, 0, 0, 0, 0 };

// Dirty tiles: bit (x + y * tiles_per_line), least significant bit first.
uint8* tile_dirty = nullptr;
// Marks of the frame before; a tile counts as dirty while either array has its bit.
uint8* tile_dirty_old = nullptr;
int tiles_per_line = 0;
int tile_lines = 0;
int tile_bytes = 0;

// A clip line in 16.16 fixed point, with the state of the row being drawn.
struct clip_line_t
{
	sint32 x0, y0, dx, dy;
	sint32 sdx, sdy;   // per step of the longer extent
	sint32 inc;        // offset of the first pixel past the line
	bool non_convex;
};

// The moving part of a clip line, kept apart from clip_line_t so that init_clip_ranges can start
// the same lines again at another row.
struct xrange_t
{
	sint32 sx, sy;     // current position on the line
	sint32 row;
	bool nc_active;    // non-convex handling on
};

clip_line_t clip_lines[MAX_POLY_CLIPS];
// Bits 0-3 of the mask given to add_clip_line. Bit 4 goes into the line's non_convex instead, so a
// line takes part only through a direction bit.
uint8 clip_masks[MAX_POLY_CLIPS];
xrange_t clip_ranges[MAX_POLY_CLIPS];
int clip_count = 0;
// 15 turns on the four direction bits and leaves bit 4, non-convex handling, off.
uint8 active_mask = 15;

inline PIXVAL day_colour(uint8 colour)
{
	return palette_map_all_day[colour];
}

// Tile (3, 2) with 40 tiles a line is bit 83: byte 10, bit 3. Nothing is checked here; the caller
// keeps the tile inside the arrays.
inline void set_tile(int x, int y)
{
	int const bit = x + y * tiles_per_line;
	tile_dirty[bit >> 3] |= (uint8)(1u << (bit & 7));
}

void clip_from_to(clip_line_t& l, int x0, int y0, int x1, int y1, bool non_convex)
{
	l = clip_line_t{};
	l.x0 = x0;
	l.y0 = y0;
	l.dx = x1 - x0;
	l.dy = y1 - y0;
	l.non_convex = non_convex;
	sint32 const steps = std::max(std::abs(l.dx), std::abs(l.dy));
	// Both ends equal: the steps stay zero instead of dividing by zero, and position_on_line and
	// apply_line test for that.
	if (steps == 0) {
		return;
	}
	l.sdx = (l.dx << 16) / steps;
	l.sdy = (l.dy << 16) / steps;
	// A flat line covers several columns in a row, and inc jumps past all of them. From (0, 0) to
	// (32, 16) sdx is 65536, sdy 32768 and inc 131072, two whole pixels. Where dx is below dy, one
	// pixel is enough.
	if (l.dy > 0) {
		l.inc = l.dx < l.dy ? 65536 : (l.dx << 16) / l.dy;
	}
	else if (l.dy < 0) {
		// An upward line bounds the exclusive right end, so 0 will do unless dx is at least as
		// negative as dy: dx = -32, dy = -16 gives 65536 - 131072, one pixel to the left.
		l.inc = l.dy < l.dx ? 0 : 65536 - (l.dx << 16) / l.dy;
	}
}

// Jumps to the range's row without walking; t is the number of steps from the line's start in
// whole steps. For the line (0, 0) to (32, 16) and row 3, t = 196608 / 32768 = 6, which puts sx at
// column 6 + 2 = 8 and sy at row 3.
void position_on_line(clip_line_t const& l, xrange_t& r)
{
	// sdy is also 0 for a line so flat that dy << 16 is less than the longer extent; t would then
	// divide by zero.
	if (l.dy == 0 || l.sdy == 0) {
		return;
	}
	sint64 const t = ((sint64)(r.row - l.y0) << 16) / l.sdy;
	r.sx = (sint32)(l.sdx * t + l.inc + ((sint64)l.x0 << 16));
	r.sy = (sint32)(l.sdy * t + ((sint64)l.y0 << 16));
}

void get_x_range(clip_line_t const& l, xrange_t& r, int y)
{
	r.row = y;
	r.nc_active = false;
	// A non-convex line whose ends both lie below the row is not positioned yet; inc_y does that
	// once the row reaches its upper end.
	if (l.non_convex && (active_mask & 16) && y < l.y0 && y < l.y0 + l.dy) {
		r.nc_active = true;
	}
	else {
		position_on_line(l, r);
	}
}

// Walks the line to the range's row and narrows [xmin, xmax) by it.
void apply_line(clip_line_t const& l, xrange_t& r, int& xmin, int& xmax)
{
	if (l.dy == 0 || l.sdy == 0) {
		// A horizontal line cuts whole rows: those below it when it runs to the right, those above
		// it when it runs to the left. 1 and -1 form an empty range that stays empty, as further
		// lines only raise xmin or lower xmax.
		if ((sint64)l.dx * (r.row - l.y0) > 0) {
			xmin = 1;
			xmax = -1;
		}
	}
	else if (l.dy < 0) {
		// sdy is negative here, so subtracting walks against the line's direction and down the
		// screen.
		while ((r.sy >> 16) < r.row) {
			r.sx -= l.sdx;
			r.sy -= l.sdy;
		}
		xmax = std::min(xmax, (int)(r.sx >> 16));
	}
	else {
		// On the line (0, 0) to (32, 16) sdy is half a row, so each new row takes two steps: xmin
		// goes from 8 at row 3 to 10 at row 4.
		while ((r.sy >> 16) < r.row) {
			r.sx += l.sdx;
			r.sy += l.sdy;
		}
		xmin = std::max(xmin, (int)(r.sx >> 16));
	}
}

void inc_y(clip_line_t const& l, xrange_t& r, int& xmin, int& xmax)
{
	r.row++;
	if (!r.nc_active) {
		apply_line(l, r, xmin, xmax);
		return;
	}
	// The row has reached the line's upper end: from here on the slanted edge itself cuts.
	if (r.row >= std::min(l.y0, l.y0 + l.dy)) {
		r.nc_active = false;
		position_on_line(l, r);
		apply_line(l, r, xmin, xmax);
	}
	else if (l.dy < 0) {
		// Above the upper end the cut runs straight up from it. With dy < 0 that end is the line's
		// second point, otherwise its first.
		xmax = std::min(xmax, (int)(l.x0 + l.dx));
	}
	else {
		xmin = std::max(xmin, (int)(l.x0 + 1));
	}
}

// Callers test textur themselves, once per shape rather than once per pixel.
inline void plot_clipped(int x, int y, PIXVAL colour, bool dirty)
{
	if (x >= clip_rect.x && x < clip_rect.xx && y >= clip_rect.y && y < clip_rect.yy) {
		textur[y * disp_width + x] = colour;
		if (dirty) {
			mark_rect_dirty_unclipped(x, y, x, y);
		}
	}
}

// Does no trimming: the caller passes a rectangle it has already trimmed and has checked that
// textur is not null.
void fill_rows(int x, int y, int w, int h, PIXVAL colour)
{
	for (int row = 0; row < h; row++) {
		PIXVAL* p = textur + (y + row) * disp_width + x;
		for (int i = 0; i < w; i++) {
			p[i] = colour;
		}
	}
}

void fillbox_bounded(int x, int y, int w, int h, uint8 colour, bool dirty, int left, int right, int top, int bottom)
{
	if (!textur) {
		return;
	}
	if (!clip_span_lr(x, w, left, right) || !clip_span_lr(y, h, top, bottom)) {
		return;
	}
	// Marked after trimming and with inclusive corners, hence the - 1; a box that is trimmed away
	// altogether marks nothing.
	if (dirty) {
		mark_rect_dirty_unclipped(x, y, x + w - 1, y + h - 1);
	}
	fill_rows(x, y, w, h, day_colour(colour));
}

void vline_bounded(int x, int y, int h, uint8 colour, bool dirty, int left, int right, int top, int bottom)
{
	if (x < left || x >= right) {
		return;
	}
	fillbox_bounded(x, y, 1, h, colour, dirty, left, right, top, bottom);
}

// The record holds 16 bits: a trimmed span starting beyond their end, or one
// whose negative width reaches further than they do, would wrap round into
// one across the screen. It stays as empty and inside them instead.
void keep_span_in_16_bits(int& start, int& width)
{
	// Bounding width by start keeps their sum, stored as xx or yy, within 0 to 0x7FFF too. On a
	// surface 800 wide, x = 40000 and w = 100 arrive as 40000 and -39200 and leave as 32767 and
	// -32767: the end is 0, so no pixel passes x <= px < xx.
	start = std::clamp(start, 0, 0x7FFF);
	width = std::clamp(width, -start, 0x7FFF - start);
}

} // namespace

// Cuts the end first, then the start. -5 with width 20 in [0, 800) becomes 0 with width 15 and
// returns 5, which display_array_wh uses to skip source columns. A span wholly outside can come
// back with a negative width, so a caller that goes on to draw tests for width <= 0.
int clip_span_wh(int& start, int& width, int low, int high)
{
	if (width <= 0) {
		width = 0;
		return 0;
	}
	if (start + width > high) {
		width = high - start;
	}
	if (start < low) {
		int const cut = low - start;
		width -= cut;
		start = low;
		return cut;
	}
	return 0;
}

bool clip_span_lr(int& start, int& width, int low, int high)
{
	int end = start + width;
	if (start < high && low < end) {
		start = std::max(start, low);
		end = std::min(end, high);
		width = end - start;
		// A negative width passes the overlap test when both ends lie inside, so the sign is
		// tested here: start 5 and width -2 in [0, 100) give end 3 and false.
		return width > 0;
	}
	width = 0;
	return false;
}

int display_get_width()
{
	return disp_actual_width;
}

int display_get_height()
{
	return disp_height;
}

void display_set_visible_width(int w)
{
	disp_actual_width = w;
}

void display_set_height(int h)
{
	// clip_rect is not trimmed again here; the next display_set_clip_wh uses the new height.
	disp_height = std::max(0, std::min(h, disp_surface_height));
}

void display_set_clip_wh(int x, int y, int w, int h)
{
	display_sink_scope_t const sink_scope("display_set_clip_wh", { x, y, w, h });
	clip_span_wh(x, w, 0, disp_width);
	clip_span_wh(y, h, 0, disp_height);
	// Has to follow the trimming and precede the casts below, which would otherwise drop the upper
	// bits.
	keep_span_in_16_bits(x, w);
	keep_span_in_16_bits(y, h);
	clip_rect.x = (sint16)x;
	clip_rect.w = (sint16)w;
	clip_rect.xx = (sint16)(x + w);
	clip_rect.y = (sint16)y;
	clip_rect.h = (sint16)h;
	clip_rect.yy = (sint16)(y + h);
}

clip_dimension display_get_clip_wh()
{
	return clip_rect;
}

// A rectangle that misses the current one gives x1 < x0 or y1 < y0, which the max with 0 turns
// into an empty size. The wider rectangle is not kept: a caller that needs it again takes
// display_get_clip_wh first.
void display_narrow_clip_wh(int x, int y, int w, int h)
{
	int const x0 = std::max<int>(x, clip_rect.x), y0 = std::max<int>(y, clip_rect.y);
	int const x1 = std::min<int>(x + w, clip_rect.xx), y1 = std::min<int>(y + h, clip_rect.yy);
	display_set_clip_wh(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void add_clip_line(int x0, int y0, int x1, int y1, int mask)
{
	if (display_sink) {
		display_sink->add_clip_line(x0, y0, x1, y1, mask);
	}
	// Lines past the limit are reported to the observer but cut nothing.
	if (clip_count >= MAX_POLY_CLIPS) {
		return;
	}
	clip_from_to(clip_lines[clip_count], x0, y0, x1, y1, (mask & 16) != 0);
	clip_masks[clip_count] = (uint8)(mask & 15);
	clip_count++;
}

void clear_clip_lines()
{
	if (display_sink) {
		display_sink->clear_clip_lines();
	}
	clip_count = 0;
	// Back to the starting mask, so that bit 4 does not carry over to the next set of lines.
	active_mask = 15;
}

// Call this before init_clip_ranges, which prepares only the lines active at that moment; a line
// turned on afterwards would step from an old range.
void activate_clip_lines(int mask)
{
	if (display_sink) {
		display_sink->activate_clip_lines(mask);
	}
	active_mask = (uint8)mask;
}

int display_clip_line_count()
{
	return clip_count;
}

void init_clip_ranges(int y)
{
	for (int i = 0; i < clip_count; i++) {
		if (clip_masks[i] & active_mask) {
			// One row early, because inc_y advances the row before it narrows the range.
			get_x_range(clip_lines[i], clip_ranges[i], y - 1);
		}
	}
}

// Starts from the clipping rectangle and lets each active line narrow it. A row that is cut away
// entirely comes back with xmin >= xmax.
void get_xrange_and_step_y(int& xmin, int& xmax)
{
	xmin = clip_rect.x;
	xmax = clip_rect.xx;
	for (int i = 0; i < clip_count; i++) {
		if (clip_masks[i] & active_mask) {
			inc_y(clip_lines[i], clip_ranges[i], xmin, xmax);
		}
	}
}

void display_alloc_dirty_tiles(int w, int h)
{
	display_free_dirty_tiles();
	// Rounded up so that partial tiles at the right and bottom count: 800 x 600 gives 50 by 38
	// tiles, 1900 bits in 238 bytes. A negative size counts as 0.
	tiles_per_line = (std::max(w, 0) + 15) / 16;
	tile_lines = (std::max(h, 0) + 15) / 16;
	tile_bytes = (tiles_per_line * tile_lines + 7) / 8;
	tile_dirty = (uint8*)xmalloc((size_t)tile_bytes);
	tile_dirty_old = (uint8*)xmalloc((size_t)tile_bytes);
	display_mark_all_dirty();
}

void display_free_dirty_tiles()
{
	xmalloc_free(tile_dirty);
	xmalloc_free(tile_dirty_old);
	tile_dirty = tile_dirty_old = nullptr;
	tiles_per_line = tile_lines = tile_bytes = 0;
}

void mark_rect_dirty_unclipped(int x1, int y1, int x2, int y2)
{
	display_sink_scope_t const sink_scope("mark_rect_dirty_unclipped", { x1, y1, x2, y2 });
	if (!tile_dirty) {
		return;
	}
	// The arrays were made for the surface: stay inside them whatever the caller says.
	int const tx1 = std::max(x1 >> 4, 0);
	int const ty1 = std::max(y1 >> 4, 0);
	int const tx2 = std::min(x2 >> 4, tiles_per_line - 1);
	int const ty2 = std::min(y2 >> 4, tile_lines - 1);
	// Corners are inclusive: pixels 10 to 40 cover tiles 0 to 2. A rectangle off the left side
	// leaves the loop empty, since x2 = -1 gives tx2 = -1.
	for (int ty = ty1; ty <= ty2; ty++) {
		for (int tx = tx1; tx <= tx2; tx++) {
			set_tile(tx, ty);
		}
	}
}

void mark_rect_dirty_clip(int x1, int y1, int x2, int y2)
{
	display_sink_scope_t const sink_scope("mark_rect_dirty_clip", { x1, y1, x2, y2 });
	if (display_sink) {
		display_sink->mark_dirty(x1, y1, x2, y2);
	}
	// The lower bound is the drawn height, so rows below a lowered disp_height are not marked.
	if (x2 < 0 || y2 < 0 || x1 >= disp_width || y1 >= disp_height) {
		return;
	}
	x1 = std::max(x1, 0);
	y1 = std::max(y1, 0);
	x2 = std::min(x2, disp_width - 1);
	y2 = std::min(y2, disp_height - 1);
	mark_rect_dirty_unclipped(x1, y1, x2, y2);
}

void display_mark_all_dirty()
{
	display_sink_scope_t const sink_scope("display_mark_all_dirty", {});
	if (tile_dirty) {
		memset(tile_dirty, 0xFF, (size_t)tile_bytes);
		// Filling both also gives freshly allocated arrays their first contents, which
		// display_flush_buffer reads together.
		memset(tile_dirty_old, 0xFF, (size_t)tile_bytes);
	}
}

bool display_is_tile_dirty(int tx, int ty)
{
	if (!tile_dirty || tx < 0 || ty < 0 || tx >= tiles_per_line || ty >= tile_lines) {
		return false;
	}
	int const bit = tx + ty * tiles_per_line;
	return ((tile_dirty[bit >> 3] | tile_dirty_old[bit >> 3]) >> (bit & 7)) & 1;
}

void display_flush_buffer()
{
	if (!tile_dirty) {
		return;
	}
	for (int ty = 0; ty < tile_lines; ty++) {
		int tx = 0;
		while (tx < tiles_per_line) {
			int const bit = tx + ty * tiles_per_line;
			// The shortcut needs a byte boundary, and a row need not start on one: with 50 tiles a
			// line, row 1 starts at bit 50 and its first whole byte is at tx = 6.
			if ((bit & 7) == 0 && tx + 8 <= tiles_per_line && (tile_dirty[bit >> 3] | tile_dirty_old[bit >> 3]) == 0) {
				tx += 8;  // eight clean tiles at once
				continue;
			}
			if (!display_is_tile_dirty(tx, ty)) {
				tx++;
				continue;
			}
			int last = tx;
			while (last + 1 < tiles_per_line && display_is_tile_dirty(last + 1, ty)) {
				last++;
			}
			// Tiles 3 to 5 go out as one call with x = 48 and width 48. Whole tiles are passed, so
			// with 600 pixel rows the last tile line runs from 592 up to 608.
			dr_flush_rect(tx * 16, ty * 16, (last - tx + 1) * 16, 16);
			tx = last + 2;  // the tile after the run is clean
		}
	}
	// This frame's marks become the old ones and count once more at the next flush. The marks of
	// the frame before have had both turns, so their array is cleared and reused.
	uint8* const previous = tile_dirty_old;
	tile_dirty_old = tile_dirty;
	tile_dirty = previous;
	memset(tile_dirty, 0, (size_t)tile_bytes);
}

void display_fillbox_wh(int x, int y, int w, int h, uint8 colour, bool dirty)
{
	display_sink_scope_t const sink_scope("display_fillbox_wh", { x, y, w, h, colour, dirty });
	if (display_sink) {
		display_sink->fillbox(x, y, w, h, colour, dirty);
	}
	fillbox_bounded(x, y, w, h, colour, dirty, 0, disp_width, 0, disp_height);
}

void display_fillbox_wh_clip(int x, int y, int w, int h, uint8 colour, bool dirty)
{
	display_sink_scope_t const sink_scope("display_fillbox_wh_clip", { x, y, w, h, colour, dirty });
	if (display_sink) {
		display_sink->fillbox(x, y, w, h, colour, dirty);
	}
	fillbox_bounded(x, y, w, h, colour, dirty, clip_rect.x, clip_rect.xx, clip_rect.y, clip_rect.yy);
}

void display_vline_wh(int x, int y, int h, uint8 colour, bool dirty)
{
	display_sink_scope_t const sink_scope("display_vline_wh", { x, y, h, colour, dirty });
	vline_bounded(x, y, h, colour, dirty, 0, disp_width, 0, disp_height);
}

void display_vline_wh_clip(int x, int y, int h, uint8 colour, bool dirty)
{
	display_sink_scope_t const sink_scope("display_vline_wh_clip", { x, y, h, colour, dirty });
	vline_bounded(x, y, h, colour, dirty, clip_rect.x, clip_rect.xx, clip_rect.y, clip_rect.yy);
}

void display_bevel_box(int x, int y, int w, int h, uint8 top_left, uint8 bottom_right)
{
	display_sink_scope_t const sink_scope("display_bevel_box", { x, y, w, h, top_left, bottom_right });
	display_fillbox_wh(x, y, w, 1, top_left, true);
	display_fillbox_wh(x, y + h - 1, w, 1, bottom_right, true);
	// The sides leave out the first and last row, so the top right corner keeps top_left and the
	// bottom left one bottom_right. At h = 2 they have no height and are dropped by the trimming.
	display_vline_wh(x, y + 1, h - 2, top_left, true);
	display_vline_wh(x + w - 1, y + 1, h - 2, bottom_right, true);
}

void display_bevel_box_clip(int x, int y, int w, int h, uint8 top_left, uint8 bottom_right)
{
	display_sink_scope_t const sink_scope("display_bevel_box_clip", { x, y, w, h, top_left, bottom_right });
	display_fillbox_wh_clip(x, y, w, 1, top_left, true);
	display_fillbox_wh_clip(x, y + h - 1, w, 1, bottom_right, true);
	display_vline_wh_clip(x, y + 1, h - 2, top_left, true);
	display_vline_wh_clip(x + w - 1, y + 1, h - 2, bottom_right, true);
}

void display_blend_wh(int x, int y, int w, int h, uint8 colour, int percent)
{
	display_sink_scope_t const sink_scope("display_blend_wh", { x, y, w, h, colour, percent });
	if (!textur || !clip_span_lr(x, w, clip_rect.x, clip_rect.xx) || !clip_span_lr(y, h, clip_rect.y, clip_rect.yy)) {
		return;
	}
	// Percent becomes 64ths so that the mix can divide by a shift: 40 gives 25, and values outside
	// 0 to 100 end at 0 or 64.
	int const level = std::max(0, std::min(64, percent * 64 / 100));
	if (level == 0) {
		return;
	}
	PIXVAL const c = day_colour(colour);
	if (level == 64) {
		fill_rows(x, y, w, h, c);
		return;
	}
	// 25, 50 and 75 percent give 16, 32 and 48; these use row routines, numbered 1 to 3.
	if (level == 16 || level == 32 || level == 48) {
		blend_colour_fn const blend = colour_blend_routine(level / 16);
		for (int row = 0; row < h; row++) {
			blend(textur + (y + row) * disp_width + x, c, w);
		}
		return;
	}
	// Channel by channel: new = old + (colour - old) * level / 64.
	bool const rgb555 = display_is_rgb555();
	// Green starts at bit 5 in both formats; its width differs, and with it the place of red.
	int const gshift = 5, rshift = rgb555 ? 10 : 11;
	int const gmask = rgb555 ? 31 : 63;
	int const cr = (c >> rshift) & 31, cg = (c >> gshift) & gmask, cb = c & 31;
	for (int row = 0; row < h; row++) {
		PIXVAL* p = textur + (y + row) * disp_width + x;
		for (int i = 0; i < w; i++) {
			int const r = (p[i] >> rshift) & 31, g = (p[i] >> gshift) & gmask, b = p[i] & 31;
			// With r = 10, cr = 31 and level 25, 21 * 25 = 525 shifts to 8 and gives 18. Negative
			// differences round down, yet the result stays between the two colours, so no channel
			// spills into its neighbour.
			int const nr = r + (((cr - r) * level) >> 6);
			int const ng = g + (((cg - g) * level) >> 6);
			int const nb = b + (((cb - b) * level) >> 6);
			p[i] = (PIXVAL)((nr << rshift) | (ng << gshift) | nb);
		}
	}
}

void display_array_wh(int x, int y, int w, int h, uint8 const* colours)
{
	display_sink_scope_t const sink_scope("display_array_wh", { x, y, w, h });
	if (!textur || !colours) {
		return;
	}
	// The source keeps its full row length however much is cut: with w = 10 and 3 columns cut at
	// the left, row 2 is read from colours + 23.
	int const row_length = w;
	int cw = w, ch = h;
	int const cut_x = clip_span_wh(x, cw, clip_rect.x, clip_rect.xx);
	int const cut_y = clip_span_wh(y, ch, clip_rect.y, clip_rect.yy);
	if (cw <= 0 || ch <= 0) {
		return;
	}
	mark_rect_dirty_unclipped(x, y, x + cw - 1, y + ch - 1);
	for (int row = 0; row < ch; row++) {
		uint8 const* src = colours + (size_t)(cut_y + row) * row_length + cut_x;
		PIXVAL* p = textur + (y + row) * disp_width + x;
		for (int i = 0; i < cw; i++) {
			p[i] = day_colour(src[i]);
		}
	}
}

namespace {

// Steps along a line in 16.16 fixed point; calls plot for each of the steps + 1 points.
template<class F>
void walk_line(int x0, int y0, int x1, int y1, F plot)
{
	int const dx = x1 - x0, dy = y1 - y0;
	// At least 1, so that a line with equal ends does not divide by zero; its single point is then
	// plotted twice.
	int const steps = std::max(1, std::max(std::abs(dx), std::abs(dy)));
	// 64 bits: far ends of a line would overflow 16.16 in 32.
	sint64 const xs = ((sint64)dx * 65536) / steps, ys = ((sint64)dy * 65536) / steps;
	sint64 xp = (sint64)x0 * 65536, yp = (sint64)y0 * 65536;
	for (int i = 0; i <= steps; i++) {
		plot((int)(xp >> 16), (int)(yp >> 16));
		xp += xs;
		yp += ys;
	}
}

} // namespace

void display_line(int x0, int y0, int x1, int y1, uint8 colour)
{
	display_sink_scope_t const sink_scope("display_line", { x0, y0, x1, y1, colour });
	if (!textur) {
		return;
	}
	PIXVAL const c = day_colour(colour);
	walk_line(x0, y0, x1, y1, [c](int x, int y) { plot_clipped(x, y, c, true); });
}

void display_dashed_line(int x0, int y0, int x1, int y1, int dash, int gap, uint8 colour)
{
	display_sink_scope_t const sink_scope("display_dashed_line", { x0, y0, x1, y1, dash, gap, colour });
	if (!textur) {
		return;
	}
	PIXVAL const c = day_colour(colour);
	int counter = 0;
	bool drawing = true;
	walk_line(x0, y0, x1, y1, [&](int x, int y) {
		// The point that completes a count already belongs to the next state: dash 3 and gap 2
		// draw points 1-2, skip 3-4, draw 5-7 and skip 8-9.
		counter++;
		if (drawing && counter == dash) {
			drawing = false;
			counter = 0;
		}
		// Tested second so that gap 0 switches back on at the same point, which gives a solid
		// line. dash 0 is solid too, since counter is at least 1 when it is compared with dash.
		if (!drawing && counter == gap) {
			drawing = true;
			counter = 0;
		}
		if (drawing) {
			plot_clipped(x, y, c, true);
		}
	});
}

void display_circle(int cx, int cy, int r, uint8 colour)
{
	display_sink_scope_t const sink_scope("display_circle", { cx, cy, r, colour });
	if (!textur) {
		return;
	}
	PIXVAL const c = day_colour(colour);
	// Integers trace one eighth of the circle and the rest is mirrored. The sign of f decides
	// whether y drops as x grows: radius 3 visits (0, 3), (1, 3) and (2, 2), then stops because x
	// has reached y.
	int f = 1 - r, ddx = 1, ddy = -2 * r, x = 0, y = r;
	plot_clipped(cx, cy + r, c, true);
	plot_clipped(cx, cy - r, c, true);
	plot_clipped(cx + r, cy, c, true);
	plot_clipped(cx - r, cy, c, true);
	while (x < y) {
		if (f >= 0) {
			y--;
			ddy += 2;
			f += ddy;
		}
		x++;
		ddx += 2;
		f += ddx;
		plot_clipped(cx + x, cy + y, c, true);
		plot_clipped(cx - x, cy + y, c, true);
		plot_clipped(cx + x, cy - y, c, true);
		plot_clipped(cx - x, cy - y, c, true);
		plot_clipped(cx + y, cy + x, c, true);
		plot_clipped(cx - y, cy + x, c, true);
		plot_clipped(cx + y, cy - x, c, true);
		plot_clipped(cx - y, cy - x, c, true);
	}
}

void display_filled_circle(int cx, int cy, int r, uint8 colour)
{
	display_sink_scope_t const sink_scope("display_filled_circle", { cx, cy, r, colour });
	if (!textur) {
		return;
	}
	PIXVAL const c = day_colour(colour);
	int f = 1 - r, ddx = 1, ddy = -2 * r, x = 0, y = r;
	display_fillbox_wh_clip(cx - r, cy, 2 * r + 1, 1, colour, false);
	plot_clipped(cx, cy + r, c, false);
	plot_clipped(cx, cy - r, c, false);
	plot_clipped(cx + r, cy, c, false);
	plot_clipped(cx - r, cy, c, false);
	while (x < y) {
		if (f >= 0) {
			y--;
			ddy += 2;
			f += ddy;
		}
		x++;
		ddx += 2;
		f += ddx;
		display_fillbox_wh_clip(cx - x, cy + y, 2 * x, 1, colour, false);
		display_fillbox_wh_clip(cx - x, cy - y, 2 * x, 1, colour, false);
		display_fillbox_wh_clip(cx - y, cy + x, 2 * y, 1, colour, false);
		display_fillbox_wh_clip(cx - y, cy - x, 2 * y, 1, colour, false);
	}
	// One mark for the bounding square replaces a mark per span, which is why the spans above pass
	// false. It is trimmed to the screen, not to clip_rect.
	mark_rect_dirty_clip(cx - r, cy - r, cx + r + 1, cy + r + 1);
}

// Joins 33 points of a cubic curve with 32 straight pieces; adx, ady and bdx, bdy are offsets from
// the end points to their control points. Each piece is a separate call, so a dash pattern starts
// afresh in it.
void display_bezier(int ax, int ay, int bx, int by, int adx, int ady, int bdx, int bdy,
                    uint8 colour, int dash, int gap)
{
	int const cx = ax + adx, cy = ay + ady, dx = bx + bdx, dy = by + bdy;
	int px = ax, py = ay;
	for (sint64 i = 0; i <= 32; i++) {
		sint64 const w = 32 - i;
		// The weights add up to 32 * 32 * 32 = 1 << 15, hence the shift. At i = 16 they are 4096,
		// 12288, 12288 and 4096, so x is (ax + 3 * cx + 3 * dx + bx) / 8. i has 64 bits because a
		// coordinate of 100000 times 32768 does not fit in 32.
		int const x = (int)((ax * w * w * w + 3 * cx * w * w * i + 3 * dx * w * i * i + bx * i * i * i) >> 15);
		int const y = (int)((ay * w * w * w + 3 * cy * w * w * i + 3 * dy * w * i * i + by * i * i * i) >> 15);
		if (i > 0) {
			if (dash != 0 || gap != 0) {
				display_dashed_line(x, y, px, py, dash, gap, colour);
			}
			else {
				display_line(x, y, px, py, colour);
			}
		}
		px = x;
		py = y;
	}
}

// The shift counts pixels, not rows: with disp_width 800, 800 moves the band up one row, while 3
// moves it left and passes the first three pixels of a row to the end of the row above. The tail
// of the band keeps its old content and no tile is marked; both are left to the caller.
void display_scroll_band(int start_row, int pixels, int height)
{
	display_sink_scope_t const sink_scope("display_scroll_band", { start_row, pixels, height });
	if (!textur || start_row < 0 || start_row >= disp_surface_height || height <= 0 || pixels < 0) {
		return;
	}
	height = std::min(height, disp_surface_height - start_row);
	size_t const total = (size_t)height * (size_t)disp_width;
	if ((size_t)pixels >= total) {
		return;
	}
	PIXVAL* const band = textur + (size_t)start_row * disp_width;
	// The ranges overlap when pixels is less than half the band, which memcpy does not allow.
	memmove(band, band + pixels, (total - pixels) * sizeof(PIXVAL));
}
