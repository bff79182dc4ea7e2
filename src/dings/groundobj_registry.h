#ifndef DINGS_GROUNDOBJ_REGISTRY_H
#define DINGS_GROUNDOBJ_REGISTRY_H

#include "../besch/groundobj_besch.h"
#include "../koltools.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

// What the registries of standing and moving ground objects share.
class groundobj_registry_t
{
public:
	// Fills the list with the table's kinds in name order and gives each its
	// position as index; an empty table leaves one empty entry. False then.
	static bool list_by_name(stringhashtable_tpl<groundobj_besch_t*> const& table, vector_tpl<groundobj_besch_t*>& list);

	// A kind that fits, by weight: the first whose running total of fitting
	// weights reaches a synchronised draw below their sum; null when the sum is 0.
	template<class F> static groundobj_besch_t const* pick_by_weight(vector_tpl<groundobj_besch_t*> const& list, F fits)
	{
		uint32 sum = 0;
		for (groundobj_besch_t const* const besch : list) {
			if (besch && fits(besch)) {
				sum += besch->get_distribution_weight();
			}
		}
		if (sum == 0) {
			return nullptr;
		}
		uint32 const r = random_number(sum);
		uint32 total = 0;
		for (groundobj_besch_t const* const besch : list) {
			if (besch && fits(besch)) {
				total += besch->get_distribution_weight();
				if (total >= r) {
					return besch;
				}
			}
		}
		return nullptr;
	}
};

#endif
