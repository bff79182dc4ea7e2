#ifndef KOLGRAPH16_H
#define KOLGRAPH16_H

#include "koltypes.h"

// True once the screen buffer exists and a font with glyphs is loaded.
bool is_display_init();

int display_get_width();
int display_get_height();

#endif
