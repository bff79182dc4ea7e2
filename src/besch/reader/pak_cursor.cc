/*
 * Moves through pak bytes behind one bounds check per request, so a request that is too long
 * touches no data and leaves a lasting overrun mark.
 */
#include "pak_cursor.h"

#include <cstring>

bool pak_cursor_t::read(void* dest, size_t n)
{
	if (n > get_left()) {
		set_overrun();
		return false;
	}
	// With n = 0 the pointers may be null, which memcpy does not allow.
	if (n) {
		memcpy(dest, pos, n);
	}
	pos += n;
	return true;
}

bool pak_cursor_t::skip(size_t n)
{
	if (n > get_left()) {
		set_overrun();
		return false;
	}
	pos += n;
	return true;
}

pak_cursor_t pak_cursor_t::take(size_t n)
{
	if (n > get_left()) {
		set_overrun();
		pak_cursor_t empty;
		// The part is marked as well, so code that holds only the part still sees the failure.
		empty.overrun = true;
		return empty;
	}
	pak_cursor_t const part(pos, n);
	pos += n;
	return part;
}

uint8 decode_uint8(pak_cursor_t& p)
{
	if (p.get_left() < 1) {
		p.set_overrun();
		return 0;
	}
	return *p.pos++;
}

uint16 decode_uint16(pak_cursor_t& p)
{
	if (p.get_left() < 2) {
		p.set_overrun();
		return 0;
	}
	uint16 const v = (uint16)(p.pos[0] | p.pos[1] << 8);
	p.pos += 2;
	return v;
}

uint32 decode_uint32(pak_cursor_t& p)
{
	if (p.get_left() < 4) {
		p.set_overrun();
		return 0;
	}
	// Widened before shifting: a byte promoted to int could reach the sign bit at << 24.
	uint32 const v = (uint32)p.pos[0] | (uint32)p.pos[1] << 8 | (uint32)p.pos[2] << 16 | (uint32)p.pos[3] << 24;
	p.pos += 4;
	return v;
}
