/*
 * Narrows the base class's area test by roads: the site itself must have none, and at least one
 * square straight beside its four edges must have one.
 */
#include "ai_bauplatz_mit_strasse_sucher.h"

#include "../boden/grund.h"
#include "../kolworld.h"

bool ai_bauplatz_mit_strasse_sucher_t::has_road(koord const k) const
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	// Null ground counts as no road, so the probes outside the site need no bounds check.
	return gr && gr->hat_weg(road_wt);
}


bool ai_bauplatz_mit_strasse_sucher_t::ist_platz_ok(koord const pos, sint16 const w, sint16 const hh,
                                                    climate_bits const cl) const
{
	if (!bauplatz_sucher_t::ist_platz_ok(pos, w, hh, cl)) {
		return false;
	}
	for (sint16 y = 0; y < hh; y++) {
		for (sint16 x = 0; x < w; x++) {
			if (has_road(pos + koord(x, y))) {
				return false;
			}
		}
	}
	// A 2 x 3 site at (5, 5) probes columns 4 and 7 here.
	for (sint16 y = 0; y < hh; y++) {
		if (has_road(pos + koord(-1, y)) || has_road(pos + koord(w, y))) {
			return true;
		}
	}
	for (sint16 x = 0; x < w; x++) {
		if (has_road(pos + koord(x, -1)) || has_road(pos + koord(x, hh))) {
			return true;
		}
	}
	return false;
}
