/*
 * Converts between UTF-8 bytes and 16-bit code points, steps through UTF-8 text by character, and
 * maps code points to ISO 8859-2. Stepping relies on continuation bytes having the form 10xxxxxx,
 * so a character's start can be found from either direction. Cutting text to a size builds on the
 * backward step and so never splits a well-formed character.
 */
#include "unicode.h"

#include <cstring>

namespace {

bool is_continuation(utf8 b)
{
	return (b & 0xC0) == 0x80;
}

// The code points of ISO 8859-2's bytes 0xA0 to 0xFF.
utf16 const latin2_upper_half[96] = {
	0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
	0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
	0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
	0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
	0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
	0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

} // namespace

utf16 utf8_decode_char(utf8 const* text, uint32& len)
{
	utf8 const b0 = text[0];
	// For example, C5 81 gives (5 << 6) | 1 = 0x141. A terminator is no continuation byte, so a
	// sequence cut short by the end of the text falls through to the single-byte case.
	if (b0 >= 0xC0 && b0 <= 0xDF && is_continuation(text[1])) {
		len += 2;
		return (utf16)(((b0 & 0x1F) << 6) | (text[1] & 0x3F));
	}
	// text[1] is checked first: a terminator there stops us reading text[2].
	if (b0 >= 0xE0 && b0 <= 0xEF && is_continuation(text[1]) && is_continuation(text[2])) {
		len += 3;
		// The marker bits of b0 need no mask: shifted by 12 they lie above bit 15 and the cast
		// drops them.
		return (utf16)((b0 << 12) | ((text[1] & 0x3F) << 6) | (text[2] & 0x3F));
	}
	len += 1;
	return b0;
}

size_t utf8_encode_char(utf16 c, utf8* out)
{
	if (c < 0x80) {
		out[0] = (utf8)c;
		return 1;
	}
	if (c < 0x800) {
		out[0] = (utf8)(0xC0 | (c >> 6));
		out[1] = (utf8)(0x80 | (c & 0x3F));
		return 2;
	}
	out[0] = (utf8)(0xE0 | (c >> 12));
	out[1] = (utf8)(0x80 | ((c >> 6) & 0x3F));
	out[2] = (utf8)(0x80 | (c & 0x3F));
	return 3;
}

size_t utf8_get_next_char(utf8 const* text, size_t pos)
{
	if (text[pos] == 0) {
		return pos;  // the terminator has no character after it
	}
	pos++;
	// The terminator ends this loop too, as it is no continuation byte.
	while (is_continuation(text[pos])) {
		pos++;
	}
	return pos;
}

size_t utf8_get_prev_char(utf8 const* text, size_t pos)
{
	if (pos == 0) {
		return 0;
	}
	pos--;
	while (pos > 0 && is_continuation(text[pos])) {
		pos--;
	}
	return pos;
}

// With the bytes 61 C5 81 and room 2, the count stops at 2, where 81 continues a character;
// stepping back from there gives 1, so C5 is left out as well.
size_t utf8_fitting_length(utf8 const* text, size_t room)
{
	size_t length = 0;
	while (length < room && text[length]) {
		length++;
	}
	if (text[length] == 0) {
		return length;
	}
	// The byte after the room: a continuation belongs to the character cut.
	return utf8_get_prev_char(text, length + 1);
}

// size must be at least 1, because one byte is set aside for the terminator.
void utf8_copy_fitting(char* const out, size_t const size, char const* const text)
{
	size_t const length = utf8_fitting_length(reinterpret_cast<utf8 const*>(text), size - 1);
	memcpy(out, text, length);
	out[length] = 0;
}

uint8 unicode_to_latin2(utf16 c)
{
	// The index gives the byte: 0x0141 stands at index 3 and becomes 0xA3. Code points below 0xA0,
	// ASCII included, are not in the table and give 0.
	for (int i = 0; i < 96; i++) {
		if (latin2_upper_half[i] == c) {
			return (uint8)(0xA0 + i);
		}
	}
	return 0;
}
