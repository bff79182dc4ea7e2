#ifndef GUI_TICKER_H
#define GUI_TICKER_H

#include "../dataobj/koord.h"
#include "../koltypes.h"

// The news ticker: short texts scrolling from right to left in a band of 16
// pixel rows just above the status bar (at display height - 32). One ticker
// for the program; the screen redraw advances it while texts are queued.

// Queues a text (at most four; a text that begins the last queued one is
// dropped) with the map position it refers to and its colour (bit 15: a
// player colour, whose palette shade is the low byte).
void ticker_push(char const* text, koord pos, uint16 colour);
bool ticker_is_empty();
// Moves the band 2 pixels to the left and draws what comes in at the right.
void ticker_step();
// Repaints the whole band (and advances it), as after a change of the display size.
void ticker_repaint();
void ticker_set_full_redraw(bool on);
// The map position of the text drawn last; invalid while none was drawn.
koord ticker_last_position();
// Empties the queue; the band is not repainted.
void ticker_clear();
// Turns the places of the queued texts (and of the text drawn last) with the
// map, for its new largest x coordinate.
void ticker_rotate90(sint16 y_size);

#endif
