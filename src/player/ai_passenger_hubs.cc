/*
 * Chooses the square where a town's bus traffic meets. hub_place_in_city prefers an own passenger
 * bus stop, found by find_city_hub, and otherwise has find_area_for_hub rate the squares of the
 * town. Nothing is built here, so the answer may be a square without a stop, or koord::invalid.
 */
#include "ai_passenger.h"

#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../kolcity.h"
#include "../koldings.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../utils/log.h"

koord ai_passenger_t::find_area_for_hub(koord const lo, koord const hi, koord const ref) const
{
	karte_t const* const welt = get_welt();
	koord best = koord::invalid;
	uint32 best_dist = 999;
	for (sint32 x = lo.x; x <= hi.x; x++) {
		for (sint32 y = lo.y; y <= hi.y; y++) {
			koord const k((sint16)x, (sint16)y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			// Squares without ground drop out here, so lo and hi may reach past the map edge.
			if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != 0) {
				continue;
			}
			ding_t const* const first = gr->first_shared_obj();
			if (first && first->get_besitzer() && first->get_besitzer() != this) {
				continue;
			}
			uint32 const d = koord_distance(k, ref);
			bool const road = gr->hat_weg(road_wt);
			if (road && gr->is_halt()) {
				halthandle_t const halt = gr->get_halt();
				if (halt.is_bound() && permits_access(halt->get_besitzer(), this)) {
					return k;  // a stop to share beats every other square
				}
			}
			if (d < best_dist && road && !gr->is_halt()) {
				ribi_t::ribi const ribi = gr->get_weg(road_wt)->get_ribi_unmasked();
				// Only straight pieces and dead ends are taken for a stop, not bends or crossings.
				if (ribi_t::ist_gerade(ribi) || ribi_t::ist_einfach(ribi)) {
					best = k;
					best_dist = d;
				}
			}
			else if (d + 2 < best_dist && gr->ist_natur()) {
				// Free land counts 2 farther: a road stop saves building one.
				best = k;
				// Free land at distance 3 counts as 5: it beats a road square at 6 but loses to
				// one at 4.
				best_dist = d + 2;
			}
		}
	}
	program_log->message("ai_passenger_t::find_area_for_hub()", "suggest hub at (%i,%i)", best.x, best.y);
	return best;
}


halthandle_t ai_passenger_t::find_city_hub(stadt_t const* const c) const
{
	if (!c) {
		return halthandle_t();
	}
	koord const lo = c->get_linksoben();
	koord const hi = c->get_rechtsunten();
	// The first match in the list wins. A stop is judged by its first tile, with the town's border
	// squares counted as inside.
	for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
		if (h->get_besitzer() != this || !h->get_pax_enabled() || !(h->get_station_type() & haltestelle_t::busstop)) {
			continue;
		}
		koord const p = h->get_first_tile_pos();
		if (lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y) {
			return h;
		}
	}
	return halthandle_t();
}


koord ai_passenger_t::hub_place_in_city(stadt_t const* const c) const
{
	halthandle_t const hub = find_city_hub(c);
	if (hub.is_bound()) {
		return hub->get_first_tile_pos();
	}
	return c ? find_area_for_hub(c->get_linksoben(), c->get_rechtsunten(), c->get_pos()) : koord::invalid;
}
