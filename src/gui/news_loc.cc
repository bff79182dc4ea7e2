/*
 * Opens a message beside a view of the ground at its map position.
 */
#include "news_loc.h"

#include <algorithm>

#include "../boden/grund.h"
#include "../kolgraph16.h"
#include "../kolworld.h"

namespace {

koord3d surface_of(karte_t* welt, koord pos)
{
	grund_t const* const g = welt ? welt->lookup_kartenboden(pos) : nullptr;
	return g ? g->get_pos() : koord3d(pos, 0);
}

// Follows the tile raster but stays at least 64 by 56: a raster of 128 gives 128 by 112.
koord view_size()
{
	sint16 const r = base_tile_raster_width;
	return koord(std::max<sint16>(64, r), std::max<sint16>(56, (sint16)(r * 7 / 8)));
}

} // namespace


news_loc::news_loc(karte_t* const welt, char const* const text, koord const pos, uint16 const colour) :
	news_window(text, colour), view(welt, surface_of(welt, pos), view_size())
{
	place_component(&view, view.get_groesse(), koord(0, 0));
}
