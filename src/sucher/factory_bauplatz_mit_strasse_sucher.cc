/*
 * Checks a city factory's site in one pass over its squares and the strip above and to the left of
 * it, after the base class's area test has passed.
 */
#include "factory_bauplatz_mit_strasse_sucher.h"

#include "../bauer/fabrikbauer.h"
#include "../boden/grund.h"
#include "../kolworld.h"

bool factory_bauplatz_mit_strasse_sucher_t::ist_platz_ok(koord const pos, sint16 const w, sint16 const hh,
                                                         climate_bits const cl) const
{
	if (!bauplatz_sucher_t::ist_platz_ok(pos, w, hh, cl)) {
		return false;
	}
	bool road = false;
	for (sint16 x = -1; x < w; x++) {
		for (sint16 y = -1; y < hh; y++) {
			koord const k = pos + koord(x, y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			if (!gr) {
				return false;
			}
			if (x >= 0 && x < w - 1 && y >= 0 && y < hh - 1) {
				if (gr->get_leitung() || welt->lookup(gr->get_pos() + koord3d(0, 0, 1))) {
					return false;
				}
				continue;
			}
			// Finding a road does not end the loop, since a later square can still refuse the site
			// for a factory or missing ground.
			road = road || gr->hat_weg(road_wt);
			if (fabrikbauer_t::is_factory_at(k.x, k.y)) {
				return false;
			}
		}
	}
	return road;
}
