#ifndef DINGS_ROADSIGN_H
#define DINGS_ROADSIGN_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"

class roadsign_besch_t;

/**
 * A sign or signal beside a way. Only the registry of sign descriptors is
 * here yet; the sign on the map joins it with the objects on tiles. The
 * registry owns the descriptors and the sign tools it made for them.
 */
class roadsign_t
{
public:
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool; gives it a sign tool when its cursor has an icon. A
	// track signal of exactly the signal flag becomes the standard signal.
	// Always true.
	static bool register_besch(roadsign_besch_t const* besch);

	// Notes when there are no signs at all. Always true.
	static bool alles_geladen();

	static roadsign_besch_t const* find_besch(char const* name);  // null for none

	// The first descriptor of exactly these flags and way type available in
	// the month (0: any time); null for none.
	static roadsign_besch_t const* roadsign_search(uint8 flags, waytype_t wtyp, uint16 year_month);

	// For a loaded signal whose descriptor is missing; null when there is none.
	static roadsign_besch_t const* get_standard_signal() { return standard_signal; }

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();

private:
	inline static roadsign_besch_t const* standard_signal = nullptr;
};

#endif
