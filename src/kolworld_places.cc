// Where new buildings and cities fit, and the road next to a town hall.
#include "kolworld.h"

#include "boden/grund.h"
#include "utils/log.h"

// Tests whether a rectangle of ground can be built on, and scans the map column by column for the
// positions where one fits. The test reports the row that blocked it, and the scan uses that row
// to skip starts that must fail too. A separate search near a town hall returns the first road
// tile it meets, or koord3d::invalid.
bool karte_t::is_area_free(koord pos, sint16 w, sint16 h, int* last_y, uint16 climates) const
{
	if (pos.x < 0 || pos.y < 0 || pos.x + w >= size.x || pos.y + h >= size.y) {
		return false;
	}
	grund_t const* const origin = lookup_kartenboden(pos);
	if (!origin) {
		return false;
	}
	sint8 const reference = origin->get_grund_hang() ? highest_corner_hgt(pos) : origin->get_hoehe();
	// Rows run from the bottom up so that last_y names the lowest blocked row, which gives the
	// longest skip.
	for (sint16 y = (sint16)(pos.y + h - 1); y >= pos.y; y--) {
		for (sint16 x = pos.x; x < pos.x + w; x++) {
			grund_t const* const gr = lookup_kartenboden(koord(x, y));
			bool ok = gr != nullptr;
			if (ok) {
				// A slope counts one level above its base: base 4 matches a reference of 5.
				sint8 const hgt = gr->get_grund_hang() ? (sint8)(gr->get_hoehe() + 1) : gr->get_hoehe();
				ok = hgt == reference && gr->ist_natur() && gr->kann_alle_obj_entfernen(nullptr) == nullptr
				  && ((climates >> get_climate(gr->get_hoehe())) & 1);
			}
			if (!ok) {
				if (last_y) {
					*last_y = y;
				}
				return false;
			}
		}
	}
	return true;
}


// The caller owns the returned list, which is empty rather than null when nothing fits.
slist_tpl<koord>* karte_t::finde_plaetze(sint16 w, sint16 h, uint16 climates, sint16 old_x, sint16 old_y) const
{
	slist_tpl<koord>* const list = new slist_tpl<koord>();
	program_log->message("karte_t::finde_plaetze()", "for size (%i,%i) in map (%i,%i)", w, h, size.x, size.y);
	for (sint16 x = 0; x < size.x - w; x++) {
		for (sint16 y = (sint16)(x < old_x ? old_y : 0); y < size.y - h; y++) {
			int failed = y;
			if (is_area_free(koord(x, y), w, h, &failed, climates)) {
				list->insert(koord(x, y));
			}
			else {
				// With h = 3 and y = 5, a blocked row 7 also spoils starts 6 and 7; the loop's
				// increment resumes at 8.
				y = (sint16)failed;
			}
		}
	}
	return list;
}


koord3d karte_t::road_near_townhall(koord pos, koord hall_size) const
{
	koord k = pos + koord(-1, -1);
	koord dir(1, 0);
	sint32 const sx = hall_size.x, sy = hall_size.y;
	for (sint32 n = 0; n < 2 * (sx + sy) + 4; n++) {
		grund_t const* const gr = lookup_kartenboden(k);
		// A hall at (0,0) starts the search at (-1,-1), off the map, hence the null test.
		if (gr && gr->hat_weg(road_wt)) {
			return gr->get_pos();
		}
		k += dir;
		if (n == sx + 1) {
			dir = koord(0, 1);
		}
		else if (n == sx + sy + 2) {
			dir = koord(-1, 0);
		}
		else if (n == 2 * sx + sy + 3) {
			dir = koord(0, -1);
		}
	}
	return koord3d::invalid;
}
