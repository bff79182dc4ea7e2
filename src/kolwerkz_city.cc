// The tools that act on a city's traffic: a private car put on a road.

#include "kolwerkz.h"

#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "dataobj/translator.h"
#include "kolworld.h"
#include "vehicle/stadtauto.h"


char const* wkz_add_citycar_t::get_tooltip(spieler_t const*) const
{
	return translator::translate("Add random citycar");
}


char const* wkz_add_citycar_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	if (stadtauto_t::list_empty()) {
		return "";
	}
	// Only a road the player may remove: an own, public or unowned one.
	grund_t* const gr = lookup_way_ground(sp, welt, pos, road_wt);
	// A car needs a road on which it can go on both ways, and a free one.
	if (!gr || !ribi_t::is_twoway(gr->get_weg_ribi_unmasked(road_wt)) || gr->find<stadtauto_t>()) {
		return "";
	}
	stadtauto_t* const car = new stadtauto_t(welt, gr->get_pos());
	gr->obj_add(car);
	welt->add_sync_steppable(car);
	return nullptr;
}
