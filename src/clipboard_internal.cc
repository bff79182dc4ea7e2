#include "clipboard_internal.h"

#include <cstring>

#include "kolgraph16.h"
#include "utils/kolassert.h"

namespace {

size_t const MAX_SIZE = 4096;

// One byte more than the longest content, which stays 0: measuring a
// character never reads past the array.
char content[MAX_SIZE + 1];
size_t content_length = 0;

} // namespace

/*
 * The content is a byte sequence and may hold zero bytes; it is copied
 * whole. Its length is checked here, at the one place that fills it, so the
 * paste can trust it. Pasting cuts only between characters of the current
 * language, so a UTF-8 text never receives half a character.
 */

// Replaces the content; the old one is gone. A length of 0 empties the
// clipboard.
void clipboard_copy(char const* source, size_t length)
{
	kol_assert(length<MAX_SIZE);
	if (length > 0) {
		memcpy(content, source, length);
	}
	content[length] = 0;
	content_length = length;
}

namespace {

// The longest beginning of the content made of whole characters that fits
// into room bytes. A zero byte of the content is a character of one byte:
// the character step stops at it as at a terminator.
size_t whole_characters_within(size_t room)
{
	size_t n = 0;
	for (;;) {
		size_t const step = get_next_char(content + n, 0);
		size_t const next = n + (step > 0 ? step : 1);
		if (next > room) {
			return n;
		}
		n = next;
	}
}

} // namespace

size_t clipboard_paste(char* insertion_point, size_t room)
{
	size_t const n = content_length <= room ? content_length : whole_characters_within(room);
	if (n == 0) {
		return 0;
	}
	size_t const tail = strlen(insertion_point) + 1;
	memmove(insertion_point + n, insertion_point, tail);
	memcpy(insertion_point, content, n);
	return n;
}
