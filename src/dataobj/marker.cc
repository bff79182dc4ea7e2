/*
 * Remembers which grounds a search has visited. A surface ground maps to one bit by its position,
 * while others are kept by pointer in a hash table. Marking and testing choose between the two by
 * the same check, and clearing empties both.
 */
#include "marker.h"

#include <cstring>

#include "../boden/grund.h"

// The pointer must be null before init, which deletes the old array.
marker_t::marker_t(int width, int height) : square_bits(nullptr), byte_count(0), map_width(0), map_height(0)
{
	init(width, height);
}


marker_t::~marker_t()
{
	delete[] square_bits;
}


void marker_t::init(int width, int height)
{
	if (width < 0 || height < 0) {
		width = height = 0;
	}
	map_width = width;
	map_height = height;
	// Rounded up to whole bytes, so 10 by 5 squares need 7; the 64-bit product cannot overflow.
	byte_count = (sint32)(((sint64)width * height + 7) / 8);
	delete[] square_bits;
	square_bits = byte_count > 0 ? new uint8[byte_count] : nullptr;
	unmarkiere_alle();
}


void marker_t::unmarkiere_alle()
{
	if (square_bits) {
		memset(square_bits, 0, (size_t)byte_count);
	}
	other_grounds.clear();
}


bool marker_t::bit_of(grund_t const* gr, sint32& byte, uint8& mask) const
{
	koord3d const pos = gr->get_pos();
	if (pos.x < 0 || pos.y < 0 || pos.x >= map_width || pos.y >= map_height) {
		return false;
	}
	// With width 10, position (3,2) has index 23: byte 2, mask 0x80.
	sint32 const index = pos.y * map_width + pos.x;
	byte = index / 8;
	mask = (uint8)(1u << (index % 8));
	return true;
}


void marker_t::markiere(grund_t const* gr)
{
	if (!gr) {
		return;
	}
	if (gr->ist_karten_boden()) {
		sint32 byte;
		uint8 mask;
		if (bit_of(gr, byte, mask)) {
			square_bits[byte] |= mask;
		}
		return;
	}
	other_grounds.set(gr, true);
}


bool marker_t::ist_markiert(grund_t const* gr) const
{
	if (!gr) {
		return false;
	}
	if (gr->ist_karten_boden()) {
		sint32 byte;
		uint8 mask;
		return bit_of(gr, byte, mask) && (square_bits[byte] & mask) != 0;
	}
	return other_grounds.get(gr);
}
