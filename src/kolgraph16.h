#ifndef KOLGRAPH16_H
#define KOLGRAPH16_H

#include "koltypes.h"
#include "kolgraph16_colours.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_text.h"

// The 16-bit software renderer: opening and closing the screen, following
// resizes, the pointer and screenshots. Its parts: colours, primitives,
// the image table, image drawing and text.

// True once the screen buffer exists and a font with glyphs is loaded.
bool is_display_init();

void kolgraph_init(int width, int height, bool fullscreen);  // ends the program when no window opens
void kolgraph_close();
void kolgraph_resize(int width, int height);

void display_move_pointer(int x, int y);
void display_show_pointer(bool visible);
void display_show_busy_pointer(bool busy);
int get_mouse_x();
int get_mouse_y();

// Saves the rectangle (trimmed to the screen) as the next free
// screenshot/kolscrNN.bmp; false when nothing could be written.
bool display_snapshot(int x, int y, int w, int h);

#endif
