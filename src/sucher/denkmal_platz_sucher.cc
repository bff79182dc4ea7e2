/*
 * Judges a monument's site one square at a time, called by the base class's ist_platz_ok. The edge
 * test reads b and h, which suche_platz sets before it tests anything.
 */
#include "denkmal_platz_sucher.h"

#include "../boden/grund.h"
#include "../kolworld.h"

bool denkmal_platz_sucher_t::ist_feld_ok(koord const pos, koord const d, climate_bits const cl) const
{
	grund_t const* const gr = welt->lookup_kartenboden(pos + d);
	if (!gr) {
		return false;
	}
	// Bit n stands for climate n: a cl of 5 allows climates 0 and 2.
	if (!((cl >> welt->get_climate(gr->get_hoehe())) & 1)) {
		return false;
	}
	if (gr->get_grund_hang() != 0 || gr->get_typ() != grund_t::boden) {
		return false;
	}
	if (gr->kann_alle_obj_entfernen(nullptr) != nullptr) {
		return false;
	}
	bool const edge = d.x == 0 || d.x == b - 1 || d.y == 0 || d.y == h - 1;
	if (edge) {
		return !gr->hat_wege() || gr->hat_weg(road_wt);
	}
	return gr->ist_natur();
}
