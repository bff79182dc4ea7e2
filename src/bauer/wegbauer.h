#ifndef BAUER_WEGBAUER_H
#define BAUER_WEGBAUER_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"

class weg_besch_t;

/**
 * The way builder. Only its registry of way descriptors is here yet; the
 * route search and the building join it with the construction builders.
 * The registry owns the descriptors and the builder tools it creates.
 */
class wegbauer_t
{
public:
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool; creates a way tool when the cursor has an icon.
	// Always true.
	static bool register_besch(weg_besch_t const* besch);

	// Chooses the default descriptor of every way kind. Always true.
	static bool alles_geladen();

	// The descriptor of that name; with a month other than 0 only when it is
	// available then.
	static weg_besch_t const* get_besch(char const* name, uint16 time = 0);

	// The best buildable descriptor of a way type and system type (255: any)
	// for a speed: the fastest not above it, else the slowest; with a month
	// other than 0 those available then come first. Way type 7 finds tram
	// tracks. Null when there is none.
	static weg_besch_t const* weg_search(waytype_t wtyp, sint32 speed_limit, uint16 time, uint8 styp);

	// Whether any descriptor of the way type is available in the month; always
	// with month 0.
	static bool waytype_available(waytype_t wtyp, uint16 time);

	// The descriptor of the way type retired last, and the one introduced
	// first (the first met among equals); null for none.
	static weg_besch_t const* get_latest_way(waytype_t wtyp);
	static weg_besch_t const* get_earliest_way(waytype_t wtyp);

	// Frees every descriptor and tool and clears the defaults (a new object
	// data set, or a test).
	static void clear_besch();
};

#endif
