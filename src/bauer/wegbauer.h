#ifndef BAUER_WEGBAUER_H
#define BAUER_WEGBAUER_H

#include "../koltypes.h"

class weg_besch_t;

/**
 * The way builder. Only its registry of way descriptors is here yet; the
 * route search and the building join it with the construction builders.
 */
class wegbauer_t
{
public:
	// Keeps the descriptor under its name; an earlier one of that name is
	// replaced (the caller owns both). Always true.
	static bool register_besch(weg_besch_t const* besch);

	// The descriptor of that name; with a month count other than 0 only
	// when it is introduced at or before it and not yet retired.
	static weg_besch_t const* get_besch(char const* name, uint16 time = 0);

	// Forgets every registered descriptor (they are not deleted).
	static void clear_besch();
};

#endif
