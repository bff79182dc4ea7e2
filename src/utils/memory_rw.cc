/*
 * Moves values between variables and a memory block, with saving choosing the direction. Every
 * transfer ends in rdwr, which limits it to the space left and advances index; integers get there
 * through rdwr_be. overflow stays set once raised, so a caller can run a whole sequence and test
 * it at the end.
 */
#include "memory_rw.h"

#include <cstring>

#include "kolassert.h"
#include "plainstring.h"

memory_rw_t::memory_rw_t(void* ptr_, uint32 max_size_, bool saving_) :
	ptr((uint8*)ptr_),
	index(0),
	max_size(max_size_),
	saving(saving_),
	overflow(false)
{
}

void memory_rw_t::rdwr(void* data, uint32 n)
{
	// index never exceeds max_size, so the subtraction cannot wrap, whereas index + n could. With
	// max_size 10, index 8 and n 4, two bytes are moved.
	if (n > max_size - index) {
		overflow = true;
		n = max_size - index;
	}
	if (n == 0) {
		return;
	}
	if (saving) {
		memcpy(ptr + index, data, n);
	}
	else {
		memcpy(data, ptr + index, n);
	}
	index += n;
}

void memory_rw_t::rdwr_byte(sint8& c)
{
	rdwr(&c, 1);
}

void memory_rw_t::rdwr_byte(uint8& c)
{
	rdwr(&c, 1);
}

void memory_rw_t::rdwr_bool(bool& b)
{
	uint8 byte = b ? 1 : 0;
	rdwr_byte(byte);
	if (!saving) {
		b = byte != 0;
	}
}

// Byte by byte, so the stream's bytes are the same on every machine. A cut
// value keeps what was read of it.
void memory_rw_t::rdwr_be(uint64& value, int bytes)
{
	uint8 data[8];
	// Filled when loading too, so bytes missing from a cut read keep the old value: 0x1234 with
	// only the byte 0xAB left becomes 0xAB34.
	for (int i = 0; i < bytes; i++) {
		data[i] = (uint8)(value >> (8 * (bytes - 1 - i)));
	}
	rdwr(data, (uint32)bytes);
	if (!saving) {
		value = 0;
		for (int i = 0; i < bytes; i++) {
			value = (value << 8) | data[i];
		}
	}
}

void memory_rw_t::rdwr_short(sint16& i)
{
	uint16 u = (uint16)i;
	rdwr_short(u);
	i = (sint16)u;
}

void memory_rw_t::rdwr_short(uint16& i)
{
	uint64 v = i;
	rdwr_be(v, 2);
	i = (uint16)v;
}

void memory_rw_t::rdwr_long(sint32& i)
{
	uint32 u = (uint32)i;
	rdwr_long(u);
	i = (sint32)u;
}

void memory_rw_t::rdwr_long(uint32& i)
{
	uint64 v = i;
	rdwr_be(v, 4);
	i = (uint32)v;
}

void memory_rw_t::rdwr_longlong(sint64& i)
{
	uint64 v = (uint64)i;
	rdwr_be(v, 8);
	i = (sint64)v;
}

void memory_rw_t::rdwr_str(char*& s)
{
	uint16 len = 0;
	if (saving) {
		len = s ? (uint16)strlen(s) : 0;
	}
	rdwr_short(len);
	if (saving) {
		if (len > 0 && !overflow) {
			rdwr(s, len);
		}
		return;
	}
	// When loading, s must be null or come from new[]; an uninitialised pointer would be freed
	// here.
	delete[] s;
	s = nullptr;
	if (len == 0 || overflow) {
		return;
	}
	// Zeroed first: a cut read leaves a terminated text of what came.
	s = new char[len + 1]();
	rdwr(s, len);
}

void memory_rw_t::rdwr_str(plainstring& s)
{
	char* text = nullptr;
	if (saving) {
		text = const_cast<char*>(s.c_str());
		rdwr_str(text);
		return;
	}
	rdwr_str(text);
	// Loading never yields null: a null text was saved as length 0 and comes back as "".
	s = text ? text : "";
	delete[] text;
}

void memory_rw_t::append(memory_rw_t const& mem)
{
	kol_assert(saving && mem.saving);
	rdwr(mem.ptr, mem.index);
}

void memory_rw_t::append_tail(memory_rw_t const& mem)
{
	kol_assert(saving && !mem.saving);
	// mem's own read position does not move, so its tail can still be read afterwards.
	rdwr(mem.ptr + mem.index, mem.max_size - mem.index);
}
