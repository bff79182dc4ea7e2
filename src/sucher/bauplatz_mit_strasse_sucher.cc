/*
 * Adds three demands to the base class's area test: a road on the rim, nothing above the inner
 * squares and, if asked for, distance from special buildings and cities. One pass over the squares
 * settles the first two, and find_dist_next_special comes last.
 */
#include "bauplatz_mit_strasse_sucher.h"

#include <stdlib.h>

#include "../besch/haus_besch.h"
#include "../boden/grund.h"
#include "../dings/gebaeude.h"
#include "../dings/leitung.h"
#include "../kolcity.h"
#include "../kolworld.h"

namespace {

int manhattan(koord a, koord b)
{
	return abs(a.x - b.x) + abs(a.y - b.y);
}

}  // namespace


int bauplatz_mit_strasse_sucher_t::find_dist_next_special(koord const pos) const
{
	int dist = welt->get_size().x * welt->get_size().y;
	for (gebaeude_t* const gb : welt->get_ausflugsziele()) {
		int const d = manhattan(gb->get_pos().get_2d(), pos);
		dist = d < dist ? d : dist;
	}
	for (stadt_t* const city : welt->get_staedte()) {
		int const d = manhattan(city->get_pos(), pos);
		dist = d < dist ? d : dist;
	}
	return dist;
}


bool bauplatz_mit_strasse_sucher_t::ist_platz_ok(koord const pos, sint16 const w, sint16 const hh, climate_bits const cl) const
{
	if (!bauplatz_sucher_t::ist_platz_ok(pos, w, hh, cl)) {
		return false;
	}
	bool road = false;
	// Starts one row and column before the site but ends inside it: a 3 x 3 site visits -1 to 2,
	// and only offsets 0 and 1 are inner.
	for (sint16 x = -1; x < w; x++) {
		for (sint16 y = -1; y < hh; y++) {
			grund_t const* const gr = welt->lookup_kartenboden(pos + koord(x, y));
			if (!gr) {
				// A site in the map's first row or column fails here, as its strip at -1 has no
				// ground.
				return false;
			}
			if (x >= 0 && x < w - 1 && y >= 0 && y < hh - 1) {
				if (gr->get_leitung() || welt->lookup(gr->get_pos() + koord3d(0, 0, 1))) {
					return false;
				}
				continue;
			}
			if (keep_special_distance) {
				gebaeude_t const* const gb = gr->find<gebaeude_t>();
				if (gb && gb->get_tile()) {
					uint32 const utyp = (uint32)gb->get_tile()->get_besch()->get_utyp();
					if (utyp >= 1 && utyp <= 7) {
						return false;
					}
				}
			}
			road = road || gr->hat_weg(road_wt);
		}
	}
	if (!road) {
		return false;
	}
	if (keep_special_distance) {
		// The distance counts from the top-left corner, so the size is added: 2 x 3 with a setting
		// of 4 needs 9.
		return find_dist_next_special(pos) >= w + hh + welt->get_settings().get_special_building_distance();
	}
	return true;
}
