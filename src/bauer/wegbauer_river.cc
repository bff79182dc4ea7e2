// Building a river along a found route: the bed dug into the land, water
// ways from the junction up to the spring, and the river below widened.
#include "wegbauer.h"

#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/route.h"
#include "../dataobj/umgebung.h"
#include "../kolworld.h"
#include "fluss_fahrer.h"

#include <algorithm>

namespace {

// The river below a junction becomes one class wider, down to the sea.
void widen_downstream(karte_t* welt, koord3d junction)
{
	uint8 const classes = umgebung_t::river_type_count;
	if (classes < 2) {
		return;
	}
	grund_t const* const start = welt->lookup_kartenboden(junction.get_2d());
	fluss_fahrer_t driver;
	route_t downstream;
	if (!start || !downstream.find_route(welt, start->get_pos(), &driver, ribi_t::all, 0x7FFFFFFF)) {
		return;
	}
	for (uint32 i = 0; i < downstream.get_count(); i++) {
		grund_t const* const gr = welt->lookup(downstream.position_bei((uint16)i));
		weg_t* const weg = gr ? gr->get_weg(water_wt) : nullptr;
		if (!weg) {
			continue;
		}
		for (int t = classes - 1; t >= 1; t--) {
			if (wegbauer_t::get_besch(umgebung_t::river_type[t]) != weg->get_besch()) {
				continue;
			}
			// A class the object data lack (a configuration of other data) leaves the river as it is.
			if (weg_besch_t const* const wider = wegbauer_t::get_besch(umgebung_t::river_type[t - 1])) {
				weg->set_besch(wider);
				weg->calc_bild();
			}
			break;
		}
	}
}

} // namespace

void wegbauer_t::build_river()
{
	uint32 const n = route.get_count();
	sint8 const water = welt->get_grundwasser();
	uint32 junction = 0;
	for (uint32 k = 0; k < n; k++) {
		grund_t const* const gr = welt->lookup(route[k]);
		if (gr && (gr->hat_weg(water_wt) || gr->get_hoehe() == water)) {
			junction = k;
		}
	}
	if (junction + 1 >= n) {
		return;
	}
	sint8 const bottom = route[junction].z;
	auto const bed_height = [bottom](koord3d const& k) { return (sint8)std::max<sint32>(k.z - 1, bottom); };

	// Segment by segment: each covers the positions not higher than its first.
	uint32 end = n;
	uint32 i = junction;
	while (i < n) {
		sint8 const top = route[i].z;
		uint32 k = i;
		bool stuck = false;
		while (k < n && route[k].z <= top) {
			bool const ok = welt->can_level_square(route[k].get_2d(), bed_height(route[k]), false, false);
			k++;
			if (!ok) {
				stuck = true;
				break;
			}
		}
		for (uint32 m = i; m < k; m++) {
			welt->level_square(nullptr, route[m].get_2d(), bed_height(route[m]), false, false);
		}
		if (stuck) {
			end = k;
			break;
		}
		i = k;
	}
	if (end - 1 <= junction) {
		return;
	}
	for (uint32 k = junction; k < end; k++) {
		grund_t* const gr = welt->lookup_kartenboden(route[k].get_2d());
		if (!gr || gr->ist_wasser()) {
			continue;
		}
		// The spring points only back down the river.
		ribi_t::ribi const ribi = k == end - 1 ? ribi_from_koord(route[k - 1] - route[k]) : route.get_adjacent_ribi(k);
		if (gr->weg_erweitern(water_wt, ribi)) {
			continue;
		}
		weg_t* const weg = weg_t::alloc(water_wt);
		weg->set_besch(besch);
		if (gr->neuen_weg_bauen(weg, ribi, nullptr) == grund_t::way_refused) {
			weg->set_flag(ding_t::off_map);
			delete weg;
		}
	}
	widen_downstream(welt, route[junction]);
}
