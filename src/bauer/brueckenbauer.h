#ifndef BAUER_BRUECKENBAUER_H
#define BAUER_BRUECKENBAUER_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"

class bruecke_besch_t;

/**
 * The bridge builder. Only its registry of bridge descriptors is here yet;
 * building and removing bridges join it with the construction builders. The
 * registry owns the descriptors and their tools.
 */
class brueckenbauer_t
{
public:
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool, and gives it a bridge tool.
	static void register_besch(bruecke_besch_t const* besch);

	static bruecke_besch_t const* get_besch(char const* name);  // null for none

	// The cheapest to maintain of the bridges of a way type that are at least
	// as fast as wanted, else the fastest; with a month other than 0 only
	// those available then. Null for none.
	static bruecke_besch_t const* find_bridge(waytype_t wtyp, sint32 speed, uint16 time);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();
};

#endif
