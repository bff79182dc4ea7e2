#ifndef DATAOBJ_MARKER_H
#define DATAOBJ_MARKER_H

#include "../koltypes.h"
#include "../tpl/ptrhashtable_tpl.h"

class grund_t;

/**
 * A set of grounds, as the closed set of searches: one bit per map square
 * for surface grounds, a small table for the other grounds. Surface grounds
 * outside the size it was made for are never marked.
 */
class marker_t
{
public:
	marker_t(int width, int height);
	~marker_t();

	marker_t(marker_t const&) = delete;
	marker_t& operator=(marker_t const&) = delete;

	void init(int width, int height);  // new size, no marks
	void unmarkiere_alle();
	void markiere(grund_t const* gr);  // null: nothing
	bool ist_markiert(grund_t const* gr) const;

	sint32 get_byte_count() const { return byte_count; }
	uint8 const* get_bits() const { return square_bits; }

private:
	// The bit of a surface ground: false outside the marker's size.
	bool bit_of(grund_t const* gr, sint32& byte, uint8& mask) const;

	uint8* square_bits;
	sint32 byte_count;
	sint32 map_width;
	sint32 map_height;
	ptrhashtable_tpl<grund_t const*, bool> other_grounds;
};

#endif
