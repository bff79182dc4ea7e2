#ifndef DINGS_WAYOBJ_H
#define DINGS_WAYOBJ_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"

class way_obj_besch_t;

/**
 * An object along a way, such as an overhead line. Only the registry of
 * way-object descriptors is here yet; the object on the map joins it with
 * the objects on tiles. The registry owns the descriptors and their tools.
 */
class wayobj_t
{
public:
	// The fastest overhead line for track; null until alles_geladen, and
	// when there is none.
	inline static way_obj_besch_t const* default_wire = nullptr;

	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool; gives it a way-object tool when its cursor has an
	// icon. Always true.
	static bool register_besch(way_obj_besch_t const* besch);

	// Chooses the default overhead line. Always true.
	static bool alles_geladen();

	static way_obj_besch_t const* find_besch(char const* name);  // null for none

	// The first descriptor of the way type and own kind available in the
	// month (0: any time); null for none.
	static way_obj_besch_t const* wayobj_search(waytype_t wtyp, waytype_t own, uint16 year_month);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();
};

#endif
