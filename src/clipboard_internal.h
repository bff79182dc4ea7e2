#ifndef CLIPBOARD_INTERNAL_H
#define CLIPBOARD_INTERNAL_H

#include <cstddef>

// One piece of copied text kept inside the program; the platform's
// clipboard is not used.

// Makes length bytes of source (no terminator needed; below 4096) the
// clipboard's content.
void clipboard_copy(char const* source, size_t length);

// Inserts the content into the zero-terminated text at insertion_point,
// at most room bytes of it and only whole characters; returns the bytes
// inserted.
size_t clipboard_paste(char* insertion_point, size_t room);

#endif
