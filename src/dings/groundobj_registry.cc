/*
 * Sorts the registered kinds by name and numbers them, so the same set gets the same indices
 * whatever the order of registration.
 */
#include "groundobj_registry.h"

#include <cstring>

bool groundobj_registry_t::list_by_name(stringhashtable_tpl<groundobj_besch_t*> const& table,
                                        vector_tpl<groundobj_besch_t*>& list)
{
	list.clear();
	list.resize(table.get_count());
	for (auto const& entry : table) {
		list.insert_ordered(entry.value, [](groundobj_besch_t const* a, groundobj_besch_t const* b) {
			return strcmp(a->get_name(), b->get_name()) < 0;
		});
	}
	for (uint32 i = 0; i < list.get_count(); i++) {
		list[i]->index = (uint16)i;
	}
	// Added after the numbering, which would otherwise write through the null entry.
	if (table.empty()) {
		list.append(nullptr);
		return false;
	}
	return true;
}
