#ifndef BAUER_TUNNELBAUER_H
#define BAUER_TUNNELBAUER_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"

class tunnel_besch_t;

/**
 * The tunnel builder. Only its registry of tunnel descriptors is here yet;
 * building and removing tunnels join it with the construction builders. The
 * registry owns the descriptors and their tools.
 */
class tunnelbauer_t
{
public:
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool, and gives it a tunnel tool.
	static void register_besch(tunnel_besch_t const* besch);

	static tunnel_besch_t const* get_besch(char const* name);  // null for none

	// The cheapest to maintain of the tunnels of a way type that are at least
	// as fast as wanted, else the fastest; with a month other than 0 only
	// those available then. Null for none.
	static tunnel_besch_t const* find_tunnel(waytype_t wtyp, sint32 speed, uint16 time);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();
};

#endif
