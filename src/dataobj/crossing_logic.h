#ifndef DATAOBJ_CROSSING_LOGIC_H
#define DATAOBJ_CROSSING_LOGIC_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"
#include "../tpl/minivec_tpl.h"

class kreuzung_besch_t;

/**
 * The state machine of a row of level crossings. Only its registry of
 * crossing descriptors is here yet: one list per unordered pair of way types
 * 0 to 8, by falling speed of way 1, then of way 2, then rising name. The
 * crossing logic itself joins it with the map's ways.
 */
class crossing_logic_t
{
public:
	// Enters the descriptor in the list of its pair of way types, replacing
	// (and freeing) those of its name there. False, and nothing kept, for a
	// pair that has no list.
	static bool register_besch(kreuzung_besch_t const* besch);

	// The best descriptor for a way of type w1 wanting speed1 crossing one of
	// type w2 wanting speed2, available in the month (0: any time); null for
	// none. The speeds are matched to the way types, not to the order.
	static kreuzung_besch_t const* get_crossing(waytype_t w1, waytype_t w2, sint32 speed1, sint32 speed2,
	                                            uint16 year_month);

	// Frees every registered descriptor (a new object data set, or a test).
	static void clear_besch();

private:
	static constexpr int pair_count = 36;

	// The list index of the pair a < b, or -1 for a pair without crossings.
	static int pair_index(int a, int b);

	inline static minivec_tpl<kreuzung_besch_t const*> descriptors_by_pair[pair_count];
};

#endif
