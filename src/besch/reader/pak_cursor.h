#ifndef BESCH_READER_PAK_CURSOR_H
#define BESCH_READER_PAK_CURSOR_H

#include <cstddef>

#include "../../koltypes.h"

/**
 * A read position in pak data that knows where the data ends. A read that
 * asks for more than is left reads nothing, yields zero, marks the cursor
 * overrun and leaves it at the end, so a decoder never touches bytes beyond
 * its node and a reader checks once, after decoding, whether the data sufficed.
 */
class pak_cursor_t
{
public:
	pak_cursor_t() : pos(nullptr), end(nullptr), overrun(false) {}
	pak_cursor_t(void const* data, size_t size) :
		pos(static_cast<uint8 const*>(data)), end(static_cast<uint8 const*>(data) + size), overrun(false) {}

	size_t get_left() const { return (size_t)(end - pos); }   // bytes not yet read
	bool is_overrun() const { return overrun; }              // some read asked for too much
	uint8 const* get_pos() const { return pos; }

	// Copies n bytes and advances; false (nothing copied) when fewer are left.
	bool read(void* dest, size_t n);

	// Advances by n bytes; false when fewer are left.
	bool skip(size_t n);

	// The next n bytes as a cursor of their own; this cursor moves past them.
	// An empty, overrun cursor when fewer are left.
	pak_cursor_t take(size_t n);

	// The next n bytes without moving; null when fewer are left.
	uint8 const* peek(size_t n) const { return n <= get_left() ? pos : nullptr; }

private:
	friend uint8 decode_uint8(pak_cursor_t& p);
	friend uint16 decode_uint16(pak_cursor_t& p);
	friend uint32 decode_uint32(pak_cursor_t& p);

	void set_overrun() { overrun = true; pos = end; }

	uint8 const* pos;
	uint8 const* end;
	bool overrun;
};

// Little-endian field decoders; each advances the cursor by its width. Signed
// fields are read with these and taken as the signed type of the same width.
uint8 decode_uint8(pak_cursor_t& p);
uint16 decode_uint16(pak_cursor_t& p);
uint32 decode_uint32(pak_cursor_t& p);

inline sint8 decode_sint8(pak_cursor_t& p) { return (sint8)decode_uint8(p); }
inline sint16 decode_sint16(pak_cursor_t& p) { return (sint16)decode_uint16(p); }
inline sint32 decode_sint32(pak_cursor_t& p) { return (sint32)decode_uint32(p); }

#endif
