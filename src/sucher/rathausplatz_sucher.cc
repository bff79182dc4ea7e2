/*
 * Tests one square of a town hall's site, first for what the whole site needs (flat ground,
 * climate, one height) and then by its place. Squares in the road row follow the rules for roads,
 * the rest those for building ground. The row is found from road_side and from b and h, which
 * suche_platz must have set.
 */
#include "rathausplatz_sucher.h"

#include "../boden/grund.h"
#include "../dataobj/ribi.h"
#include "../kolworld.h"

bool rathausplatz_sucher_t::ist_feld_ok(koord const pos, koord const d, climate_bits const cl) const
{
	grund_t const* const gr = welt->lookup_kartenboden(pos + d);
	if (!gr || gr->get_grund_hang() != 0) {
		return false;
	}
	if (!((cl >> welt->get_climate(gr->get_hoehe())) & 1)) {
		return false;
	}
	// Comparing each square with the top-left one is enough to make the whole site level.
	if (d.x > 0 || d.y > 0) {
		grund_t const* const origin = welt->lookup_kartenboden(pos);
		if (!origin || origin->get_hoehe() != gr->get_hoehe()) {
			return false;
		}
	}
	bool const road_row = ((road_side & ribi_t::south) && d.y == h - 1) || ((road_side & ribi_t::west) && d.x == 0)
		|| ((road_side & ribi_t::north) && d.y == 0) || ((road_side & ribi_t::east) && d.x == b - 1);
	if (road_row) {
		// A city grows from no square of the map's outermost row or column:
		// its only road there would leave it nothing to build from.
		koord const k = pos + d;
		// On a map 64 squares wide last.x is 63, so road squares may lie in columns 1 to 62.
		koord const last = welt->get_size() - koord(1, 1);
		if (k.x <= 0 || k.y <= 0 || k.x >= last.x || k.y >= last.y) {
			return false;
		}
		// A road alone passes, but not one that shares its square with a second way.
		bool const way_ok = !gr->hat_wege() || (gr->hat_weg(road_wt) && !gr->get_weg_nr(1));
		return gr->get_typ() == grund_t::boden && way_ok && !gr->is_halt() && gr->kann_alle_obj_entfernen(nullptr) == nullptr;
	}
	bool const ground_ok = (gr->get_typ() == grund_t::boden && gr->ist_natur()) || gr->get_typ() == grund_t::fundament;
	return ground_ok && gr->kann_alle_obj_entfernen(nullptr) == nullptr;
}
