#ifndef KOLGRAPH16_IMAGES_H
#define KOLGRAPH16_IMAGES_H

#include "koltypes.h"

struct pic_header_t;

// The image table: every registered picture by its 16-bit number, with its
// copy at the current zoom and its copies in screen pixels, refreshed lazily
// on the first draw after a zoom, night or colour change. Works without an
// open display.

typedef uint16 image_id;
static constexpr image_id IMG_LEER = 0xFFFF;  // no image

// recode_flags
enum : uint8 {
	FLAG_ZOOMABLE = 1,
	FLAG_HAS_PLAYER_COLOUR = 2,
	FLAG_REZOOM = 4,
	FLAG_RECODE = 8,
	FLAG_POSITION_CHANGED = 16,
};
static constexpr uint8 NEED_PLAYER_RECODE = 128;  // player_flags: player_data is stale

struct imd
{
	sint16 base_x, base_y, base_w, base_h;  // at base size
	sint16 x, y, w, h;                      // at the current zoom
	uint32 len;                             // words of the current run data
	uint8 recode_flags;
	uint8 player_flags;                     // whose colours player_data holds
	uint16* data;                           // current run data in screen pixels, player 0; owned
	uint16* zoom_data;                      // run data at the current zoom; owned; null at base size
	uint16 const* base_data;                // as registered; owned by the descriptor
	uint16* player_data;                    // data in player_flags' colours; owned
};

extern imd* images;
extern image_id anz_images;    // count
extern image_id alloc_images;  // capacity

extern sint16 base_tile_raster_width;  // one tile at base size
extern sint16 tile_raster_width;       // one tile at the current zoom
extern sint16 current_tile_width;      // one tile in the view that draws; set by each view,
                                       // else the main view's tile_raster_width

static constexpr int ZOOM_LEVELS = 10;
extern int const zoom_num[ZOOM_LEVELS];
extern int const zoom_den[ZOOM_LEVELS];
static constexpr int ZOOM_NEUTRAL = 3;  // 1:1

void register_image(pic_header_t* pic);             // writes the number (or IMG_LEER) into pic
void display_free_all_images_above(image_id count); // frees the derived copies, never the base data
inline void free_images_from(image_id count) { display_free_all_images_above(count); }
void display_free_image_table();                    // every image and the table itself

void display_get_base_image_offset(image_id n, int& x, int& y, int& w, int& h);
void display_get_image_offset(image_id n, int& x, int& y, int& w, int& h);
void display_set_base_image_offset(image_id n, int dx, int dy);

sint16 display_set_base_raster_width(sint16 width);  // the previous base width
inline sint16 set_base_raster_width(sint16 width) { return display_set_base_raster_width(width); }
void set_zoom_factor(int index);
int get_zoom_factor();
bool zoom_factor_up();    // false at the largest level
bool zoom_factor_down();  // false at the smallest level, or below a tile width of 2

void rezoom_img(image_id n);
void recode_img(image_id n);
void recode_color_img(image_id n, int player);
void mark_images_for_rezoom();
void mark_images_for_recode();

#endif
