#ifndef VEHICLE_FUSSGAENGER_H
#define VEHICLE_FUSSGAENGER_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/weighted_vector_tpl.h"

class fussgaenger_besch_t;

/**
 * A pedestrian. So far only the registry of pedestrian kinds is here: every
 * kind by name and, once loading is complete, the weighted list from which
 * new pedestrians draw their kind, in name order.
 */
class fussgaenger_t
{
public:
	// Keeps a kind by name; a later one of the name replaces it. Always true.
	static bool register_besch(fussgaenger_besch_t const* besch);

	// Builds the weighted list; says so when there is no kind. Always true.
	static bool alles_geladen();

	static fussgaenger_besch_t const* get_besch(char const* name) { return table.get(name); }
	static weighted_vector_tpl<fussgaenger_besch_t const*> const& get_liste() { return liste; }

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

private:
	static stringhashtable_tpl<fussgaenger_besch_t const*> table;
	static weighted_vector_tpl<fussgaenger_besch_t const*> liste;
};

#endif
