/*
 * Searches outward from a start square for a rectangle that the virtual tests accept. suche_platz
 * tests the start itself, then takes corners from pos_liste_wh_t and hands them to ist_platz_ok,
 * which may ask ist_feld_ok for single squares. A long search without success is cut short by
 * any_site, a plain scan of the same corners.
 */
#include "platzsucher.h"

#include "../kolintr.h"
#include "../kolworld.h"
#include "pos_liste.h"

bool platzsucher_t::ist_feld_ok(koord, koord, climate_bits) const
{
	return true;
}


bool platzsucher_t::ist_platz_ok(koord const pos, sint16 const w, sint16 const hh, climate_bits const cl) const
{
	// Only the top-left corner is checked against the map; squares reaching over the far edges are
	// left to ist_feld_ok.
	if (!welt->is_within_limits(pos)) {
		return false;
	}
	for (sint16 y = (sint16)(hh - 1); y >= 0; y--) {
		for (sint16 x = (sint16)(w - 1); x >= 0; x--) {
			if (!ist_feld_ok(pos, koord(x, y), cl)) {
				return false;
			}
		}
	}
	return true;
}


namespace {

// Corners tried before the finder asks whether the map holds a site at all.
uint32 const corners_before_scan = 4096;

}  // namespace


bool platzsucher_t::any_site(koord start, sint16 radius, sint16 w, sint16 hh, climate_bits cl) const
{
	koord const map = welt->get_size();
	// The spiral also gives corners up to w - 1 left of the radius, so the scan must too: start
	// 10, radius 4 and w 3 give columns 4 to 14, cut to the map.
	sint32 const x0 = start.x - radius - w + 1 > 0 ? start.x - radius - w + 1 : 0;
	sint32 const y0 = start.y - radius - hh + 1 > 0 ? start.y - radius - hh + 1 : 0;
	sint32 const x1 = start.x + radius < map.x - 1 ? start.x + radius : map.x - 1;
	sint32 const y1 = start.y + radius < map.y - 1 ? start.y + radius : map.y - 1;
	for (sint32 y = y0; y <= y1; y++) {
		for (sint32 x = x0; x <= x1; x++) {
			if (ist_platz_ok(koord((sint16)x, (sint16)y), w, hh, cl)) {
				return true;
			}
		}
		INT_CHECK("platzsucher");
	}
	return false;
}


koord platzsucher_t::suche_platz(koord const start, sint16 const w, sint16 const hh, climate_bits const cl, bool* const rotate)
{
	sint16 const radius = (sint16)welt->get_size_max();
	// Must be set before the first test, because overrides of ist_feld_ok read them.
	b = w;
	h = hh;
	pos_liste_wh_t first(radius, w, hh);
	koord corner;
	if (rotate && *rotate && w != hh) {
		pos_liste_wh_t second(radius, hh, w);
		if (ist_platz_ok(start, w, hh, cl)) {
			*rotate = false;
			return start;
		}
		if (ist_platz_ok(start, hh, w, cl)) {
			*rotate = true;
			return start;
		}
		koord turned;
		uint32 tried = 0;
		while (first.next_pos(corner) && second.next_pos(turned)) {
			// The spiral costs more than the tests: without a site anywhere it ends here.
			if (++tried == corners_before_scan && !any_site(start, radius, w, hh, cl) && !any_site(start, radius, hh, w, cl)) {
				return koord::invalid;
			}
			if (ist_platz_ok(start + corner, w, hh, cl)) {
				*rotate = false;
				return start + corner;
			}
			if (ist_platz_ok(start + turned, hh, w, cl)) {
				*rotate = true;
				return start + turned;
			}
			INT_CHECK("platzsucher");
		}
		return koord::invalid;
	}
	if (ist_platz_ok(start, w, hh, cl)) {
		return start;
	}
	uint32 tried = 0;
	while (first.next_pos(corner)) {
		// The equality makes the scan run at most once. If it finds a site the spiral still goes
		// on, as the scan does not tell which one is nearest.
		if (++tried == corners_before_scan && !any_site(start, radius, w, hh, cl)) {
			return koord::invalid;
		}
		if (ist_platz_ok(start + corner, w, hh, cl)) {
			if (rotate) {
				*rotate = false;
			}
			return start + corner;
		}
		INT_CHECK("platzsucher");
	}
	return koord::invalid;
}


bool bauplatz_sucher_t::ist_platz_ok(koord const pos, sint16 const w, sint16 const hh, climate_bits const cl) const
{
	return welt->is_area_free(pos, w, hh, nullptr, cl);
}
