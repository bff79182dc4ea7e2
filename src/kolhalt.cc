#include "kolhalt.h"

#include "boden/grund.h"

koord haltestelle_t::get_nearest_tile_pos(koord p) const
{
	koord best = koord::invalid;
	uint32 best_distance = 0xFFFFFFFFu;
	for (tile_t const& t : tiles) {
		koord const k = t.grund->get_pos().get_2d();
		uint32 const d = koord_distance(k, p);
		if (d < best_distance) {
			best_distance = d;
			best = k;
		}
	}
	return best;
}
