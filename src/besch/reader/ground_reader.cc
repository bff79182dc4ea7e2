#include "ground_reader.h"

#include "../grund_besch.h"

void ground_reader_t::register_obj(obj_besch_t*& slot)
{
	if (!grund_besch_t::register_besch(static_cast<grund_besch_t const*>(slot))) {
		delete_unkept_tree(slot);
	}
	// A kept texture belongs to its slot alone: a later one of its name
	// frees it, and no parent may point to it then.
	slot = nullptr;
}

bool ground_reader_t::successfully_loaded() const
{
	return grund_besch_t::alles_geladen();
}
