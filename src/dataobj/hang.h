#ifndef DATAOBJ_HANG_H
#define DATAOBJ_HANG_H

#include "../koltypes.h"
#include "koord.h"
#include "ribi.h"

/**
 * Slope codes: a 4-bit set of raised corners (1 south-west, 2 south-east,
 * 4 north-east, 8 north-west); 0 is flat. The single slopes 3, 6, 9 and 12
 * carry straight ways. Codes outside 0..15 are not passed.
 */
class hang_t
{
public:
	typedef sint8 typ;

	static bool ist_einfach(typ h) { return (flags[h & 15] & single) != 0; }
	static bool ist_wegbar_ns(typ h) { return (flags[h & 15] & way_ns) != 0; }
	static bool ist_wegbar_ow(typ h) { return (flags[h & 15] & way_ew) != 0; }
	static bool ist_wegbar(typ h) { return (flags[h & 15] & (way_ns | way_ew)) != 0; }

	// The opposite single slope (3 and 12, 6 and 9); 0 for every other code.
	static typ gegenueber(typ h) { return ist_einfach(h) ? (typ)(15 - h) : (typ)0; }

	// A quarter turn of the corners with the map (3 gives 9, 9 gives 12).
	static typ rotate90(typ h) { return (typ)((h & 1) ? ((h >> 1) | 8) : (h >> 1)); }

	// Whether a step (x, y) runs up the single slope.
	static bool is_sloping_upwards(typ h, sint16 x, sint16 y)
	{
		return (h == 3 && y < 0) || (h == 6 && x < 0) || (h == 9 && x > 0) || (h == 12 && y > 0);
	}

private:
	enum { way_ns = 1, way_ew = 2, single = 4 };
	static uint8 const flags[16];
};

// The single slope along a straight step (y < 0: 12, y > 0: 3, x < 0: 9,
// x > 0: 6); 0 for no step and diagonal steps.
hang_t::typ hang_from_koord(koord const& step);

// The single slope whose step points opposite to a single direction.
hang_t::typ hang_from_ribi(ribi_t::ribi r);

#endif
