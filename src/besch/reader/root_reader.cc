/*
 * Frees the top node but not its children, and clears its slot.
 */
#include "root_reader.h"

void root_reader_t::register_obj(obj_besch_t*& slot)
{
	delete_node(slot);
	slot = nullptr;
}
