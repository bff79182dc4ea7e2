#ifndef KOLGRAPH16_STATE_H
#define KOLGRAPH16_STATE_H

#include "koltypes.h"

// State the renderer's files share; nothing outside the renderer uses it.

typedef uint16 PIXVAL;  // one screen pixel

extern PIXVAL* textur;          // the frame buffer from the system layer; null while closed
extern int disp_width;          // surface width: the row length of textur
extern int disp_actual_width;   // the visible width the program asked for
extern int disp_height;         // the drawn height (lowered while windows draw)
extern int disp_surface_height; // the height of textur's rows

// Blend routines of the surface's format (5-5-5 or 5-6-5).
void display_select_blend_format(bool rgb555);
bool display_is_rgb555();

// The screenshot search starts again from number 00, as at program start.
void display_restart_screenshot_numbering();

#endif
