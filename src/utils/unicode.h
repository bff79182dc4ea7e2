#ifndef UTILS_UNICODE_H
#define UTILS_UNICODE_H

#include <cstddef>

#include "../koltypes.h"

// Characters are 16-bit code points written as one to three UTF-8 bytes. A
// malformed sequence decodes as its first byte, and decoding goes on after it.

// Decodes the character at text and adds the number of bytes used to len.
utf16 utf8_decode_char(utf8 const* text, uint32& len);

// Writes 1 to 3 bytes (no terminator) and returns how many.
size_t utf8_encode_char(utf16 c, utf8* out);

// The position of the character after the one starting at pos; pos itself
// at the terminator, so stepping never leaves the text.
size_t utf8_get_next_char(utf8 const* text, size_t pos);

// The position of the character before pos; 0 at the start of the text.
size_t utf8_get_prev_char(utf8 const* text, size_t pos);

// The length of the longest start of text that takes at most room bytes
// and ends where a character starts.
size_t utf8_fitting_length(utf8 const* text, size_t room);
// Copies that start of text into out of size bytes, the terminator included.
void utf8_copy_fitting(char* out, size_t size, char const* text);

// The ISO 8859-2 byte of a code point (0xA0..0xFF), or 0 when it has none.
uint8 unicode_to_latin2(utf16 c);

#endif
