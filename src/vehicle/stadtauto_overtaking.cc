// Overtaking of city cars: whether the road ahead lets a car pass a slower
// road user, and the lane it is drawn in meanwhile.
#include <algorithm>

#include "../besch/roadsign_besch.h"
#include "../besch/stadtauto_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dings/roadsign.h"
#include "../kolworld.h"
#include "stadtauto.h"

namespace {

sint32 kmh_to_speed(sint32 kmh) { return kmh * 1024 / 80; }

// The tile after gr at pos, going on in w's directions within mask. At a
// junction, or where that tile is missing, the one road leading on other
// than back to prev; ok is false when there are two.
grund_t* next_ground(karte_t const* welt, grund_t const* gr, weg_t const* w, koord3d pos, ribi_t::ribi mask, koord prev,
                     bool& ok)
{
	ok = true;
	ribi_t::ribi const dirs = w->get_ribi_unmasked();
	koord3d ahead = pos;
	ahead += koord((unsigned char)(dirs & mask));
	grund_t* next = welt->lookup(ahead);
	if (next && !ribi_t::is_threeway(dirs)) {
		return next;
	}
	next = nullptr;
	for (ribi_t::ribi const d : ribi_t::nsew) {
		grund_t* n = nullptr;
		if (pos.get_2d() + koord(d) == prev || !gr->get_neighbour(n, road_wt, d)) {
			continue;
		}
		if (next) {
			ok = false;
			return nullptr;
		}
		next = n;
	}
	return next;
}

} // namespace


bool stadtauto_t::has_blocker(grund_t const* gr, overtaker_t const* other) const
{
	overtaker_t const* const self = this;
	for (uint8 i = 1; i < gr->get_top(); i++) {
		vehikel_basis_t* const v = ding_cast<vehikel_basis_t>(gr->obj_bei(i));
		if (!v) {
			continue;
		}
		overtaker_t const* const ov = v->get_overtaker();
		if (ov ? (ov != self && ov != other) : (v->get_waytype() == road_wt && v->get_typ() != fussgaenger)) {
			return true;
		}
	}
	return false;
}


bool stadtauto_t::can_overtake(overtaker_t* other, int const other_speed, short const steps_other)
{
	if (!other->can_be_overtaken()) {
		return false;
	}
	if (other_speed == 0) {
		return can_overtake_standing(other, steps_other);
	}
	return can_overtake_moving(other, other_speed, steps_other);
}


bool stadtauto_t::can_overtake_standing(overtaker_t const* other, short const steps_other)
{
	grund_t const* const gr = welt->lookup(get_pos());
	weg_t const* const w = gr ? gr->get_weg(road_wt) : nullptr;
	if (!w) {
		return false;
	}
	koord const step((unsigned char)(fahrtrichtung & w->get_ribi_unmasked()));
	if (step == koord(0, 0)) {
		return false;  // the road does not lead the car's way
	}
	int const n = (steps_other - 1) / 256;
	koord3d p = get_pos();
	for (int i = 0; i < n + 2; i++) {
		p += step;
		grund_t const* const g = welt->lookup(p);
		weg_t const* const road = g ? g->get_weg(road_wt) : nullptr;
		if (!road || road->is_crossing() || ribi_t::is_threeway(road->get_ribi_unmasked()) || has_blocker(g, other)) {
			return false;
		}
	}
	set_tiles_overtaking((sint8)(n + 3));
	return true;
}


bool stadtauto_t::can_overtake_moving(overtaker_t* other, int const other_speed, short const steps_other)
{
	int const diff = current_speed - other_speed;
	if (diff < 64 || !besch) {
		return false;
	}
	int const top = besch->get_geschw();
	sint64 distance = (sint64)current_speed * (steps_other + 160) / std::max(top - other_speed, diff);
	grund_t const* gr = welt->lookup(get_pos());
	weg_t const* w = gr ? gr->get_weg(road_wt) : nullptr;
	if (!w) {
		return false;
	}
	int const diagonal = get_diagonal_vehicle_steps_per_tile();
	ribi_t::ribi mask = (ribi_t::ribi)(fahrtrichtung & w->get_ribi_unmasked());
	koord prev = get_pos().get_2d();
	koord3d pos = get_pos();
	int tiles = 0;
	sint64 time = 0;
	bool ok = true;

	// The stretch of road the manoeuvre takes.
	while (distance > 0) {
		if (gr->get_weg_yoff() > 0) {
			pos.z++;
		}
		if (w->has_sign() && w->get_ribi() == w->get_ribi_unmasked()) {
			roadsign_t const* const rs = gr->find<roadsign_t>();
			roadsign_besch_t const* const sign = rs ? rs->get_besch() : nullptr;
			if (sign && (top < sign->get_min_speed() || sign->is_private_way() || sign->is_traffic_light())) {
				return false;
			}
		}
		if (w->is_crossing() || kmh_to_speed(w->get_max_speed()) < top) {
			return false;
		}
		int const step = ribi_t::ist_gerade(w->get_ribi_unmasked()) ? 256 : diagonal;
		distance -= step;
		time += step;
		tiles++;
		if (tiles > 126) {
			return false;  // longer than the tile count of the manoeuvre holds
		}
		grund_t* const next = next_ground(welt, gr, w, pos, mask, prev, ok);
		prev = pos.get_2d();
		if (!ok || !next || !next->get_weg(road_wt) || has_blocker(gr, other)) {
			return false;
		}
		pos = next->get_pos();
		gr = next;
		w = next->get_weg(road_wt);
		mask = (ribi_t::ribi)(w->get_ribi_unmasked() & ~ribi_from_koord(pos.get_2d(), prev));
	}

	// Oncoming traffic on the road beyond, for as long as the manoeuvre lasts.
	time = time * 65536 / current_speed;
	do {
		sint32 const limit = kmh_to_speed(w->get_max_speed());
		if (limit <= 0) {
			return false;  // nothing may drive there: no room to pass
		}
		time -= (ribi_t::ist_gerade(w->get_ribi_unmasked()) ? 16777216 : (sint64)diagonal * 65536) / limit;
		if (gr->get_weg_yoff() > 0) {
			pos.z++;
		}
		grund_t* const next = next_ground(welt, gr, w, pos, mask, prev, ok);
		if (!ok) {
			return false;
		}
		koord const prevprev = prev;
		prev = pos.get_2d();
		if (!next || !next->get_weg(road_wt)) {
			break;
		}
		ribi_t::ribi const oncoming = ribi_t::rueckwaerts(calc_richtung(prevprev, next->get_pos().get_2d()));
		for (uint8 i = 0; i < gr->get_top(); i++) {
			vehikel_basis_t* const v = ding_cast<vehikel_basis_t>(gr->obj_bei(i));
			if (v && v->get_fahrtrichtung() == oncoming && v->get_overtaker()) {
				return false;
			}
		}
		pos = next->get_pos();
		gr = next;
		w = next->get_weg(road_wt);
		mask = (ribi_t::ribi)(w->get_ribi_unmasked() & ~ribi_from_koord(pos.get_2d(), prev));
	} while (time > 0);

	set_tiles_overtaking((sint8)(tiles + 1));
	other->set_tiles_overtaking((sint8)(-1 - tiles / 2));
	return true;
}
