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


koord platzsucher_t::suche_platz(koord const start, sint16 const w, sint16 const hh, climate_bits const cl, bool* const rotate)
{
	sint16 const radius = (sint16)welt->get_size_max();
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
		while (first.next_pos(corner) && second.next_pos(turned)) {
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
	while (first.next_pos(corner)) {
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
