#ifndef KOLWARE_H
#define KOLWARE_H

#include "koltypes.h"

class ware_besch_t;

/**
 * A packet of goods. So far only the table through which a packet's goods
 * index leads to its descriptor is here; the goods registry fills it.
 */
class ware_t
{
public:
	// Entry i: the descriptor of goods index i; null past the last good and
	// for the empty goods (index 2).
	static ware_besch_t const* descriptor_by_index[256];
};

#endif
