#ifndef KOLGRAPH16_TEXT_H
#define KOLGRAPH16_TEXT_H

#include <cstddef>

#include "koltypes.h"

// How texts are stepped through: as UTF-8 or one byte a character.

void display_set_unicode(int use_unicode);  // not 0: texts are UTF-8
bool display_get_unicode();

// The byte position after the character at pos; always at least pos + 1.
size_t get_next_char(char const* text, size_t pos);

// The byte position of the character before pos; 0 at or before the start.
size_t get_prev_char(char const* text, size_t pos);

#endif
