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

#endif
