#ifndef DINGS_GROUNDOBJ_H
#define DINGS_GROUNDOBJ_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

class groundobj_besch_t;

/**
 * A ground object that stands still. So far only the registry of its kinds
 * is here: every kind by name and, once loading is complete, the list of
 * all kinds in name order, whose positions are the kinds' indices (one
 * empty entry when there is none).
 */
class groundobj_t
{
public:
	// Keeps a kind of speed 0 by name; a later one of the name replaces it. Always true.
	static bool register_besch(groundobj_besch_t* besch);

	// Builds the list and the indices. Always true.
	static bool alles_geladen();

	// A kind allowed in the climate (on a slope only one with 16 phases),
	// drawn by weight from the synchronised generator; null when none fits.
	static groundobj_besch_t const* random_groundobj_for_climate(uint8 climate, uint8 slope);

	static vector_tpl<groundobj_besch_t*> const& get_all_besch() { return groundobj_typen; }

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

private:
	static stringhashtable_tpl<groundobj_besch_t*> besch_names;
	static vector_tpl<groundobj_besch_t*> groundobj_typen;
};

#endif
