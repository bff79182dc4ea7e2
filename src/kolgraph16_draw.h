#ifndef KOLGRAPH16_DRAW_H
#define KOLGRAPH16_DRAW_H

#include "kolgraph16_images.h"

// Drawing registered images: plain, in a player's colours, at base size and
// blended. A number at or beyond the table's count draws nothing.

// Transparency word of the blended operations.
enum : uint16 {
	TRANSPARENT25_FLAG = 0x2000,
	TRANSPARENT50_FLAG = 0x4000,
	TRANSPARENT75_FLAG = 0x6000,
	OUTLINE_FLAG       = 0x0800,  // a silhouette in the palette colour of the low byte
};

void display_img(image_id n, int x, int y, bool use_player_copy, bool dirty);
void display_color_img(image_id n, int x, int y, int player, bool day_night, bool dirty);
void display_base_img(image_id n, int x, int y, int player, bool day_night, bool dirty);
void display_img_blend(image_id n, int x, int y, int player, uint16 transparency, bool day_night, bool dirty);
void display_base_img_blend(image_id n, int x, int y, int player, uint16 transparency, bool day_night, bool dirty);
void display_mark_img_dirty(image_id n, int x, int y);

// The image routines of the view that draws: plain, in player colours and
// blended. They start as display_img (player and day/night unused),
// display_color_img and display_img_blend; a view or a test may set others.
typedef void (*display_image_proc)(image_id n, int x, int y, int player, bool day_night, bool dirty);
typedef void (*display_blend_proc)(image_id n, int x, int y, int player, uint16 transparency, bool day_night, bool dirty);
extern display_image_proc display_normal;
extern display_image_proc display_color;
extern display_blend_proc display_blend;

#endif
