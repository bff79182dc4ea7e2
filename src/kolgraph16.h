#ifndef KOLGRAPH16_H
#define KOLGRAPH16_H

#include "koltypes.h"

// True once the screen buffer exists and a font with glyphs is loaded.
bool is_display_init();

int display_get_width();
int display_get_height();

// Texts are measured and drawn as UTF-8 when the argument is not 0, else as
// 8-bit characters.
void display_set_unicode(int use_unicode);

// The byte position of the character after the one at pos: behind its
// continuation bytes in UTF-8, else pos + 1.
size_t get_next_char(char const* text, size_t pos);

#endif
