#include "kolhalt.h"

#include "boden/grund.h"
#include "utils/kolassert.h"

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


koord3d haltestelle_t::get_first_tile_pos3d() const
{
	if (tiles.empty()) {
		return koord3d::invalid;
	}
	kol_assert(tiles.front().grund->get_pos().get_2d() == init_pos);
	return tiles.front().grund->get_pos();
}


koord haltestelle_t::get_first_tile_pos() const
{
	return get_first_tile_pos3d().get_2d();
}


char const* haltestelle_t::get_name() const
{
	if (tiles.empty()) {
		return "Unnamed";
	}
	grund_t const* const gr = tiles.front().grund;
	char const* const text = gr ? gr->get_text() : nullptr;
	return text ? text : "Unknown";
}
