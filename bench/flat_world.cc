/*
 * Builds a level karte_t and lays rows of way on it; lay_straight_row looks up the ground that
 * make_flat_world sets on each square.
 */
#include "flat_world.h"

#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "kolplan.h"
#include "kolworld.h"

std::unique_ptr<karte_t> make_flat_world(sint16 const width, sint16 const height)
{
	settings_t s;
	s.set_groesse(width, height);
	auto welt = std::make_unique<karte_t>(s);
	welt->init_felder();
	// Heights belong to grid corners, one more than the squares each way: a 3 x 2 world sets 4 x 3
	// points.
	for (sint16 y = 0; y <= height; y++) {
		for (sint16 x = 0; x <= width; x++) {
			welt->set_grid_hgt(koord(x, y), 0);
		}
	}
	for (sint16 y = 0; y < height; y++) {
		for (sint16 x = 0; x < width; x++) {
			welt->access(x, y)->kartenboden_setzen(new boden_t(welt.get(), koord3d(x, y, 0), 0));
		}
	}
	return welt;
}


void lay_straight_row(karte_t* const welt, sint16 const y, sint32 const max_speed_kmh,
                      std::function<weg_t*()> const& make)
{
	sint16 const width = welt->get_size().x;
	for (sint16 x = 0; x < width; x++) {
		grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
		weg_t* const w = make();
		w->set_pos(gr->get_pos());
		// In a row of width 3 the squares get east, west and east, then west.
		w->set_ribi((x > 0 ? ribi_t::west : 0) | (x + 1 < width ? ribi_t::east : 0));
		w->set_max_speed(max_speed_kmh);
		gr->obj_add(w);
		gr->set_flag(grund_t::has_way1);
	}
}
