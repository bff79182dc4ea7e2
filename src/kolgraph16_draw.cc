/*
 * Draws registered images into the screen buffer from run data, clipped to the rectangle and, in
 * some routines, to the clip lines. A drawing call brings the cached copy up to date or picks the
 * base data, adds the image's offset, trims the rows and hands the rest to a row walker, with a
 * small operation that copies, translates or blends each run. Cached copies hold finished screen
 * pixels; base and zoomed data hold pixel words and go through active_colour_map, which
 * activate_player_color must set beforehand.
 */
#include "kolgraph16_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kolgraph16_blend.h"
#include "kolgraph16_colours.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_sink.h"
#include "kolgraph16_state.h"

namespace {

// Walks one row of run data starting at column col; calls run(col, pixels, n)
// for every run and gives the start of the next row.
template<class F>
inline uint16 const* walk_row(uint16 const* sp, int col, F&& run)
{
	// A row is a skip, a count, the pixels, then a further skip or 0 as its end. With col 0, the
	// words 3, 2, A, B, 4, 1, C, 0 give runs at columns 3 and 9. The first skip is read outside
	// the loop because it may be 0 without ending the row.
	col += *sp++;
	while (true) {
		uint16 const n = *sp++;
		run(col, sp, (int)n);
		sp += n;
		col += n;
		uint16 const next = *sp++;
		if (next == 0) {
			return sp;
		}
		col += next;
	}
}

uint16 const* skip_rows(uint16 const* sp, int rows)
{
	// Rows differ in length, so the start of a later one is found by walking those before it.
	while (rows-- > 0) {
		sp = walk_row(sp, 0, [](int, uint16 const*, int) {});
	}
	return sp;
}

// Calls op(dst, src, len) for the part of a run inside [lo, hi).
template<class Op>
inline void clipped_run(PIXVAL* row, int col, uint16 const* sp, int n, int lo, int hi, Op& op)
{
	if (col + n <= lo || col >= hi) {
		return;
	}
	// With lo = 10 and hi = 20, a run of 5 at column 8 gives from = 2 and to = 5: three pixels, at
	// columns 10 to 12.
	int const from = std::max(lo - col, 0);
	int const to = std::min(n, hi - col);
	if (to <= from) {
		return;  // bounds of negative width (a rectangle right of the screen) hold nothing
	}
	op(row + col + from, sp + from, to - from);
}

// Rows clipped to the rectangle's columns.
template<class Op>
void rows_wc(uint16 const* sp, PIXVAL* row, int x, int h, Op op)
{
	clip_dimension const clip = display_get_clip_wh();
	for (; h > 0; h--, row += disp_width) {
		sp = walk_row(sp, x, [&](int col, uint16 const* px, int n) { clipped_run(row, col, px, n, clip.x, clip.xx, op); });
	}
}

// Rows clipped by the clip lines as well.
template<class Op>
void rows_cl(uint16 const* sp, PIXVAL* row, int x, int y, int h, Op op)
{
	// This sets the row from which get_xrange_and_step_y starts; each call of that then moves on
	// one row, so it must be made once per row.
	init_clip_ranges(y);
	for (; h > 0; h--, row += disp_width) {
		int lo, hi;
		get_xrange_and_step_y(lo, hi);
		sp = walk_row(sp, x, [&](int col, uint16 const* px, int n) {
			// With an empty range the row is still walked, since the walk yields the start of the
			// next one.
			if (lo < hi) {
				clipped_run(row, col, px, n, lo, hi, op);
			}
		});
	}
}

// Rows lying wholly inside the rectangle: runs copied as blocks.
void rows_nc(uint16 const* sp, PIXVAL* row, int x, int h)
{
	for (; h > 0; h--, row += disp_width) {
		// No bounds are tested here: the caller has checked that the box lies within the
		// rectangle, and no run reaches past the box.
		sp = walk_row(sp, x, [row](int col, uint16 const* px, int n) { memcpy(row + col, px, (size_t)n * sizeof(PIXVAL)); });
	}
}

struct copy_op
{
	void operator()(PIXVAL* dst, uint16 const* src, int n) const { memcpy(dst, src, (size_t)n * sizeof(PIXVAL)); }
};

struct translate_op
{
	uint16 const* map;
	void operator()(PIXVAL* dst, uint16 const* src, int n) const
	{
		for (int i = 0; i < n; i++) {
			dst[i] = map[src[i]];
		}
	}
};

struct colour_blend_op
{
	blend_colour_fn blend;
	PIXVAL colour;
	// The source pixels are ignored; the runs serve as the shape of the silhouette.
	void operator()(PIXVAL* dst, uint16 const*, int n) const { blend(dst, colour, n); }
};

struct image_blend_op
{
	blend_pixels_fn blend;
	void operator()(PIXVAL* dst, uint16 const* src, int n) const { blend(dst, src, n); }
};

struct translated_blend_op
{
	blend_translated_fn blend;
	uint16 const* map;
	void operator()(PIXVAL* dst, uint16 const* src, int n) const { blend(dst, src, map, n); }
};

// Trims y and h to the rectangle's rows; false when nothing is left. sp
// then points at the first row to draw.
bool trim_rows(uint16 const*& sp, int& y, int& h)
{
	clip_dimension const clip = display_get_clip_wh();
	// The bottom is cut first, so that the cut at the top is measured against the rows that
	// remain. With clip.y = 0, y = -3 and h = 10, three rows are skipped and seven are drawn from
	// y = 0.
	if (y + h > clip.yy) {
		h = clip.yy - y;
	}
	if (h <= 0) {
		return false;
	}
	if (y < clip.y) {
		int const cut = clip.y - y;
		if (cut >= h) {
			return false;
		}
		sp = skip_rows(sp, cut);
		y = clip.y;
		h -= cut;
	}
	return true;
}

inline PIXVAL* screen_row(int y)
{
	return textur + (size_t)y * disp_width;
}

inline bool overlaps_clip(int x, int y, int w, int h)
{
	clip_dimension const clip = display_get_clip_wh();
	return x < clip.xx && y < clip.yy && clip.x < x + w && clip.y < y + h;
}

// Draws run data translated through the active colour map (player colours
// on the fly).
void draw_translated(uint16 const* sp, int x, int y, int h)
{
	if (!trim_rows(sp, y, h)) {
		return;
	}
	// The operation keeps the map's address as it is now, so the player's colours must be active
	// before this call.
	translate_op const op{ active_colour_map };
	if (display_clip_line_count() > 0) {
		rows_cl(sp, screen_row(y), x, y, h, op);
	}
	else {
		rows_wc(sp, screen_row(y), x, h, op);
	}
}

void refresh_image(image_id n)
{
	// rezoom_img frees the recoded copy and may change the size, so a recode has to follow it.
	if (images[n].recode_flags & FLAG_REZOOM) {
		rezoom_img(n);
		recode_img(n);
	}
	else if (images[n].recode_flags & FLAG_RECODE) {
		recode_img(n);
	}
}

inline int blend_level(uint16 transparency)
{
	// Bits 13 and 14 hold the level: 0x2000 gives 1, 0x6000 gives 3. OUTLINE_FLAG and the colour
	// byte lie below and are shifted out.
	return (transparency >> 13) & 3;
}

template<class Op>
void draw_blended(uint16 const* sp, int x, int y, int w, int h, bool dirty, Op op)
{
	// The callers have trimmed the rows already; what remains is to decide by columns whether the
	// image lies inside, across an edge or wholly outside.
	clip_dimension const clip = display_get_clip_wh();
	if (clip.x <= x && x + w <= clip.xx) {
		if (dirty) {
			// The corners are inclusive, hence the - 1: x = 10 and w = 4 mark columns 10 to 13.
			mark_rect_dirty_unclipped(x, y, x + w - 1, y + h - 1);
		}
		rows_wc(sp, screen_row(y), x, h, op);
	}
	else if (x < clip.xx && clip.x < x + w) {
		rows_wc(sp, screen_row(y), x, h, op);
		if (dirty) {
			mark_rect_dirty_clip(x, y, x + w - 1, y + h - 1);
		}
	}
}

} // namespace

void display_img(image_id n, int x, int y, bool use_player_copy, bool dirty)
{
	display_sink_scope_t const sink_scope("display_img", { n, x, y, use_player_copy, dirty });
	if (display_sink) {
		display_sink->image(display_sink_t::plain, n, x, y, -1, 0, dirty);
	}
	if (n >= anz_images || !textur) {
		return;
	}
	uint16 const* sp;
	if (use_player_copy) {
		// The player copy is taken as it stands; display_color_img has checked or rebuilt it
		// before asking for it.
		sp = images[n].player_data;
		if (!sp) {
			printf("CImg %i failed!\n", n);
			return;
		}
	}
	else {
		// Refreshing comes before the offset and size are read, because rezoom_img rewrites them.
		refresh_image(n);
		sp = images[n].data;
		if (!sp) {
			printf("Img %i failed!\n", n);
			return;
		}
	}
	imd const& im = images[n];
	y += im.y;
	int h = im.h;
	if (!trim_rows(sp, y, h)) {
		return;
	}
	x += im.x;
	int const w = im.w;
	clip_dimension const clip = display_get_clip_wh();
	if (display_clip_line_count() > 0) {
		rows_cl(sp, screen_row(y), x, y, h, copy_op{});
		if (dirty) {
			mark_rect_dirty_clip(x, y, x + w - 1, y + h - 1);
		}
	}
	else if (clip.x <= x && x + w <= clip.xx) {
		if (dirty) {
			mark_rect_dirty_unclipped(x, y, x + w - 1, y + h - 1);
		}
		rows_nc(sp, screen_row(y), x, h);
	}
	else if (x < clip.xx && clip.x < x + w) {
		rows_wc(sp, screen_row(y), x, h, copy_op{});
		if (dirty) {
			mark_rect_dirty_clip(x, y, x + w - 1, y + h - 1);
		}
	}
}

void display_color_img(image_id n, int x, int y, int player, bool day_night, bool dirty)
{
	display_sink_scope_t const sink_scope("display_color_img", { n, x, y, player, day_night, dirty });
	if (display_sink) {
		display_sink->image(display_sink_t::player_colour, n, x, y, player, 0, dirty);
	}
	if (n >= anz_images || !textur) {
		return;
	}
	// Rezooming first also discards an outdated player copy, so the checks below see the current
	// state.
	if (images[n].recode_flags & FLAG_REZOOM) {
		rezoom_img(n);
	}
	// Bit 7 asks for player 0's colours; a player copy made under such a
	// number would later pass for the player in its low bits.
	if (player & 0x80) {
		player = 0;
	}
	imd& im = images[n];
	// The cached copies are made through the day/night map; at shift 0 they also stand in for an
	// all-day request.
	if (day_night || display_get_night_shift() == 0) {
		// The cached copies serve.
		if (player == 0 || !(im.recode_flags & FLAG_HAS_PLAYER_COLOUR)) {
			display_img(n, x, y, false, dirty);
			return;
		}
		// One player copy is kept per image, for the first player drawn after it was marked. If
		// player 3 filled it, player 5 fails the next test and is translated on the fly below.
		// Player 0 has used the plain copy, which recode_img makes with that player's colours.
		if ((im.player_flags & 0x7F) == 0) {
			recode_color_img(n, player);
		}
		if ((im.player_flags & 0x7F) == player) {
			display_img(n, x, y, true, dirty);
			return;
		}
	}
	x += im.x;
	y += im.y;
	int const w = im.w;
	int const h = im.h;
	if (!overlaps_clip(x, y, w, h)) {
		return;
	}
	if (dirty) {
		mark_rect_dirty_clip(x, y, x + w - 1, y + h - 1);
	}
	activate_player_color(player, day_night);
	// An image shown unscaled has no zoom_data; its base_data then goes with the base sizes that
	// rezoom_img stored.
	bool const zoomed = tile_raster_width != base_tile_raster_width && im.zoom_data;
	draw_translated(zoomed ? im.zoom_data : im.base_data, x, y, h);
}

void display_base_img(image_id n, int x, int y, int player, bool day_night, bool dirty)
{
	display_sink_scope_t const sink_scope("display_base_img", { n, x, y, player, day_night, dirty });
	if (tile_raster_width == base_tile_raster_width) {
		display_color_img(n, x, y, player, day_night, dirty);
		return;
	}
	if (n >= anz_images || !textur || images[n].base_h <= 0) {
		return;
	}
	// Away from base size no cached copy is used: the pixel words are translated straight from
	// base_data, whatever the zoom.
	imd const& im = images[n];
	x += im.base_x;
	y += im.base_y;
	int const w = im.base_w;
	int const h = im.base_h;
	if (!overlaps_clip(x, y, w, h)) {
		return;
	}
	if (dirty) {
		mark_rect_dirty_clip(x, y, x + w - 1, y + h - 1);
	}
	activate_player_color(player & 0x80 ? 0 : player, day_night);
	draw_translated(im.base_data, x, y, h);
}

void display_img_blend(image_id n, int x, int y, int player, uint16 transparency, bool day_night, bool dirty)
{
	display_sink_scope_t const sink_scope("display_img_blend", { n, x, y, player, transparency, day_night, dirty });
	if (display_sink) {
		display_sink->image(display_sink_t::blended, n, x, y, 0, transparency, dirty);
	}
	if (n >= anz_images || !textur) {
		return;
	}
	int const level = blend_level(transparency);
	if (level == 0) {
		return;  // no level given: nothing sensible to blend
	}
	refresh_image(n);
	imd const& im = images[n];
	uint16 const* sp = im.data;
	if (!sp) {
		return;
	}
	y += im.y;
	int h = im.h;
	if (!trim_rows(sp, y, h)) {
		return;
	}
	x += im.x;
	// For example, 0x4820 is level 2 with OUTLINE_FLAG and palette entry 0x20.
	if (transparency & OUTLINE_FLAG) {
		PIXVAL const colour = palette_map_day_night[transparency & 0xFF];
		draw_blended(sp, x, y, im.w, h, dirty, colour_blend_op{ colour_blend_routine(level), colour });
	}
	else {
		draw_blended(sp, x, y, im.w, h, dirty, image_blend_op{ image_blend_routine(level) });
	}
}

void display_base_img_blend(image_id n, int x, int y, int player, uint16 transparency, bool day_night, bool dirty)
{
	display_sink_scope_t const sink_scope("display_base_img_blend", { n, x, y, player, transparency, day_night, dirty });
	if (tile_raster_width == base_tile_raster_width) {
		display_img_blend(n, x, y, player, transparency, day_night, dirty);
		return;
	}
	if (n >= anz_images || !textur || images[n].base_h <= 0) {
		return;
	}
	int const level = blend_level(transparency);
	if (level == 0) {
		return;
	}
	imd const& im = images[n];
	x += im.base_x;
	y += im.base_y;
	int h = im.base_h;
	if (!overlaps_clip(x, y, im.base_w, h)) {
		return;
	}
	uint16 const* sp = im.base_data;
	if (!trim_rows(sp, y, h)) {
		return;
	}
	if (transparency & OUTLINE_FLAG) {
		PIXVAL const colour = palette_map_day_night[transparency & 0xFF];
		draw_blended(sp, x, y, im.base_w, h, dirty, colour_blend_op{ colour_blend_routine(level), colour });
	}
	else {
		// The map must be loaded before its address goes into the operation on the next line. The
		// outline above needs no map, as its colour comes from the palette.
		activate_player_color(player & 0x80 ? 0 : player, day_night);
		draw_blended(sp, x, y, im.base_w, h, dirty, translated_blend_op{ translated_blend_routine(level), active_colour_map });
	}
}

void display_mark_img_dirty(image_id n, int x, int y)
{
	display_sink_scope_t const sink_scope("display_mark_img_dirty", { n, x, y });
	if (display_sink) {
		display_sink->mark_img_dirty(n, x, y);
	}
	if (n >= anz_images) {
		return;
	}
	imd const& im = images[n];
	x += im.x;
	y += im.y;
	mark_rect_dirty_clip(x, y, x + im.w - 1, y + im.h - 1);
}


namespace {

// Adapts display_img to the common signature: player and day/night are dropped, and the plain copy
// is chosen.
void display_plain(image_id n, int x, int y, int, bool, bool dirty)
{
	display_img(n, x, y, false, dirty);
}

} // namespace

display_image_proc display_normal = display_plain;
display_image_proc display_color = display_color_img;
display_blend_proc display_blend = display_img_blend;
