#include "kolfab.h"

#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolworld.h"

fabrik_t* fabrik_t::get_fab(karte_t const* welt, koord pos)
{
	grund_t const* const gr = welt->lookup_kartenboden(pos);
	gebaeude_t const* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	return gb ? gb->get_fabrik() : nullptr;
}


vector_tpl<fabrik_t*> const& fabrik_t::factories_in_area(karte_t const* welt, koord min, koord max)
{
	static vector_tpl<fabrik_t*> found;
	found.clear();
	for (sint32 y = min.y; y <= max.y; y++) {
		for (sint32 x = min.x; x <= max.x; x++) {
			if (fabrik_t* const fab = get_fab(welt, koord((sint16)x, (sint16)y))) {
				found.append_unique(fab);
			}
		}
	}
	return found;
}


void fabrik_t::link_halt(karte_t* welt, fabrik_t* fab, halthandle_t halt)
{
	if (planquadrat_t* const plan = welt->access(fab->pos.get_2d())) {
		plan->add_to_haltlist(halt);
	}
}


void fabrik_t::unlink_halt(karte_t* welt, fabrik_t* fab, halthandle_t halt)
{
	if (planquadrat_t* const plan = welt->access(fab->pos.get_2d())) {
		plan->remove_from_haltlist(welt, halt);
	}
}
