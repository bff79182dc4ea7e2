#ifndef DINGS_WOLKE_H
#define DINGS_WOLKE_H

#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class skin_besch_t;

/**
 * A smoke cloud. So far only the list of smoke skins that clouds draw their
 * images from is here, in registration order and without duplicates.
 */
class wolke_t
{
public:
	// Replaces a listed skin of the same name, else appends it unless it is
	// listed already. Always true.
	static bool register_besch(skin_besch_t const* besch);

	static vector_tpl<skin_besch_t const*> const& get_smoke_skins() { return all_clouds; }

	// Forgets every skin (nothing is freed), for a new object-data set or a test.
	static void clear() { all_clouds.clear(); }

private:
	static vector_tpl<skin_besch_t const*> all_clouds;
};

#endif
