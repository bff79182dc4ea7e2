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
