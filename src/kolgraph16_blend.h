#ifndef KOLGRAPH16_BLEND_H
#define KOLGRAPH16_BLEND_H

#include "koltypes.h"

// The blends at 25, 50 and 75 % (level 1, 2, 3) of the surface's format:
// destination = source * k + destination * (1 - k), by shifts and masks.

typedef void (*blend_colour_fn)(uint16* dst, uint16 colour, int len);                    // one colour
typedef void (*blend_pixels_fn)(uint16* dst, uint16 const* src, int len);                // screen pixels
typedef void (*blend_translated_fn)(uint16* dst, uint16 const* words, uint16 const* map, int len);  // pixel words

blend_colour_fn colour_blend_routine(int level);
blend_pixels_fn image_blend_routine(int level);
blend_translated_fn translated_blend_routine(int level);

#endif
