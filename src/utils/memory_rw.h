#ifndef UTILS_MEMORY_RW_H
#define UTILS_MEMORY_RW_H

#include "../koltypes.h"

class plainstring;

/**
 * A binary stream over a block of memory that writes and reads with the same
 * calls. Multi-byte values travel most significant byte first. A value that
 * does not fit before the end of the block is cut and the overflow noted.
 */
class memory_rw_t
{
public:
	memory_rw_t(void* ptr, uint32 max_size, bool saving);

	void rdwr(void* data, uint32 n);      // n raw bytes
	void rdwr_byte(sint8& c);
	void rdwr_byte(uint8& c);
	void rdwr_bool(bool& b);               // one byte; any non-zero byte reads as true
	void rdwr_short(sint16& i);
	void rdwr_short(uint16& i);
	void rdwr_long(sint32& i);
	void rdwr_long(uint32& i);
	void rdwr_longlong(sint64& i);
	// uint16 length, then the bytes without a terminating zero; no text and
	// an empty text both write length 0. Reading frees the old text and
	// gives none for length 0 or a cut stream.
	void rdwr_str(char*& s);
	void rdwr_str(plainstring& s);

	void append(memory_rw_t const& mem);       // the bytes a saving mem has written so far
	void append_tail(memory_rw_t const& mem);  // the bytes a loading mem has not read yet

	bool is_saving() const { return saving; }
	bool is_loading() const { return !saving; }
	bool is_overflow() const { return overflow; }
	uint32 get_current_index() const { return index; }
	void set_index(uint32 new_index) { index = new_index < max_size ? new_index : max_size; }
	void set_max_size(uint32 new_max) { max_size = new_max; index = index < max_size ? index : max_size; }

private:
	void rdwr_be(uint64& value, int bytes);

	uint8* ptr;       // not owned
	uint32 index;     // never above max_size
	uint32 max_size;
	bool saving : 1;
	bool overflow : 1;
};

#endif
