#ifndef KOLGRAPH16_PRIMS_H
#define KOLGRAPH16_PRIMS_H

#include "koltypes.h"

// Geometry, clipping, clip lines, dirty tiles and the geometric primitives.
// Colours are palette colours, shown through the all-day palette.

// The clipping rectangle: drawing happens where x <= px < xx and y <= py < yy.
struct clip_dimension
{
	sint16 x, xx, w, y, yy, h;
};

int display_get_width();                     // the visible width
int display_get_height();
void display_set_visible_width(int w);       // called by the system layer
void display_set_height(int h);              // never above the surface

void display_set_clip_wh(int x, int y, int w, int h);  // trimmed to the screen
clip_dimension display_get_clip_wh();
// The clipping rectangle narrowed to its overlap with (x, y, w, h): what a
// component inside a window clips to, so it never draws past the window.
void display_narrow_clip_wh(int x, int y, int w, int h);

// Clip lines cut image drawing along slanted tile edges.
static constexpr int MAX_POLY_CLIPS = 6;
void add_clip_line(int x0, int y0, int x1, int y1, int mask);  // bits 0-3 directions, bit 4 non-convex
void clear_clip_lines();
void activate_clip_lines(int mask);
int display_clip_line_count();
void init_clip_ranges(int y);                       // before the first row y
void get_xrange_and_step_y(int& xmin, int& xmax);   // the next row's drawable columns [xmin, xmax)

// Dirty tiles: 16 x 16 pixels each, flushed in the frame they are marked and the next.
void mark_rect_dirty_clip(int x1, int y1, int x2, int y2);       // inclusive corners, trimmed
void mark_rect_dirty_unclipped(int x1, int y1, int x2, int y2);  // inclusive, caller keeps it on screen
void display_mark_all_dirty();
bool display_is_tile_dirty(int tx, int ty);   // marked in this frame or the last
void display_flush_buffer();                  // hands runs of dirty tiles to dr_flush_rect
void display_alloc_dirty_tiles(int w, int h); // (re)creates both arrays, all set
void display_free_dirty_tiles();

// Primitives; dirty says whether the covered tiles are marked.
void display_fillbox_wh(int x, int y, int w, int h, uint8 colour, bool dirty);       // screen-clipped
void display_fillbox_wh_clip(int x, int y, int w, int h, uint8 colour, bool dirty);  // rectangle-clipped
void display_vline_wh(int x, int y, int h, uint8 colour, bool dirty);
void display_vline_wh_clip(int x, int y, int h, uint8 colour, bool dirty);
void display_bevel_box(int x, int y, int w, int h, uint8 top_left, uint8 bottom_right);
void display_bevel_box_clip(int x, int y, int w, int h, uint8 top_left, uint8 bottom_right);
void display_blend_wh(int x, int y, int w, int h, uint8 colour, int percent);  // marks nothing
void display_array_wh(int x, int y, int w, int h, uint8 const* colours);
void display_line(int x0, int y0, int x1, int y1, uint8 colour);
void display_dashed_line(int x0, int y0, int x1, int y1, int dash, int gap, uint8 colour);
void display_circle(int x, int y, int radius, uint8 colour);
void display_filled_circle(int x, int y, int radius, uint8 colour);
void display_bezier(int ax, int ay, int bx, int by, int adx, int ady, int bdx, int bdy,
                    uint8 colour, int dash, int gap);
void display_scroll_band(int start_row, int pixels, int height);

// Span trimming shared with image and text drawing.
int clip_span_wh(int& start, int& width, int low, int high);   // the amount cut at the start
bool clip_span_lr(int& start, int& width, int low, int high);  // true when a positive width is left

#endif
