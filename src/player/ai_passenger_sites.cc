#include "ai_passenger.h"

#include <algorithm>

#include "../boden/grund.h"
#include "../dataobj/hang.h"
#include "../kolcity.h"
#include "../kolworld.h"

namespace {

// Open water of three squares out and three across in front of the slope at k.
bool open_water_in_front(karte_t const* welt, koord k, koord step)
{
	koord const across(step.y, step.x);
	koord const a = k - step + across;
	koord const b = k - step * 3 - across;
	koord const lo(std::min(a.x, b.x), std::min(a.y, b.y));
	koord const hi(std::max(a.x, b.x), std::max(a.y, b.y));
	return welt->is_within_limits(lo) && welt->is_within_limits(hi) &&
	       welt->is_area_water(lo, koord(hi.x - lo.x + 1, hi.y - lo.y + 1));
}


bool dock_site_ok(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	if (!gr || !gr->ist_natur() || gr->get_hoehe() != welt->get_grundwasser()) {
		return false;
	}
	hang_t::typ const sl = (hang_t::typ)gr->get_grund_hang();
	// A flat square has no water in front to face; docks stand on single slopes.
	if (sl == 0 || !hang_t::ist_wegbar(sl)) {
		return false;
	}
	koord const step(sl);
	if (!open_water_in_front(welt, k, step)) {
		return false;
	}
	grund_t const* const above = welt->lookup_kartenboden(k + step);
	return above && above->ist_natur();
}

} // namespace


koord ai_passenger_t::search_near_city(karte_t const* welt, stadt_t const* c, bool (*site_ok)(karte_t const*, koord))
{
	koord const lo = c->get_linksoben();
	koord const hi = c->get_rechtsunten();
	koord const size = welt->get_size();
	koord result = koord::invalid;
	sint32 best = 999999;
	sint32 const y_end = std::min<sint32>(size.y - 9, hi.y + 10);
	sint32 const x_end = std::min<sint32>(size.x - 9, hi.x + 10);
	for (sint32 y = std::max<sint32>(6, lo.y - 10); y <= y_end; y++) {
		for (sint32 x = std::max<sint32>(6, lo.x - 25); x <= x_end; x++) {
			koord const k((sint16)x, (sint16)y);
			sint32 d = (sint32)koord_distance(k, c->get_pos());
			if (d >= best) {
				continue;
			}
			if (x + 2 < lo.x || y + 2 < lo.y || x >= hi.x || y >= hi.y) {
				d += 5;
			}
			if (d < best && site_ok(welt, k)) {
				result = k;
				best = d;
			}
		}
	}
	return result;
}


koord ai_passenger_t::search_airport_site(karte_t const* welt, stadt_t const* c)
{
	// The window reaches a column and a row nearer the east and south edges
	// than an airport may be laid out; such a site would only be refused.
	return search_near_city(welt, c, [](karte_t const* w, koord k) {
		return k.x + 9 < w->get_size().x && k.y + 9 < w->get_size().y && w->is_area_free(k, 3, 3, nullptr, 255);
	});
}


koord ai_passenger_t::search_dock_site(karte_t const* welt, stadt_t const* c)
{
	return search_near_city(welt, c, dock_site_ok);
}
