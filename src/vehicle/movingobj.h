#ifndef VEHICLE_MOVINGOBJ_H
#define VEHICLE_MOVINGOBJ_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

class groundobj_besch_t;

/**
 * A ground object that wanders over the map. So far only the registry of
 * its kinds is here, built like that of the standing ground objects.
 */
class movingobj_t
{
public:
	// Keeps a kind of speed above 0 by name; a later one of the name replaces it. Always true.
	static bool register_besch(groundobj_besch_t* besch);

	// Builds the list in name order and the indices. Always true.
	static bool alles_geladen();

	// A kind allowed in the climate, drawn by weight; null when none fits.
	static groundobj_besch_t const* random_for_climate(uint8 climate);

	static vector_tpl<groundobj_besch_t*> const& get_all_besch() { return movingobj_typen; }

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

private:
	static stringhashtable_tpl<groundobj_besch_t*> besch_names;
	static vector_tpl<groundobj_besch_t*> movingobj_typen;
};

#endif
