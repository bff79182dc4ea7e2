// City roads: a road square laid or extended and joined to its neighbours.
#include "kolcity.h"

#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/weg_besch.h"
#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/hang.h"
#include "dataobj/ribi.h"
#include "dings/gebaeude.h"
#include "kolworld.h"
#include <stdlib.h>
#include "utils/log.h"

namespace {

// North, south, east, west, as the city visits them.
ribi_t::ribi const directions[4] = { ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west };

// The road direction of a building of four layouts: south, east, north, west.
ribi_t::ribi const layout_road_dir[4] = { ribi_t::south, ribi_t::east, ribi_t::north, ribi_t::west };

// The square one step towards a single direction.
koord step_of(ribi_t::ribi d)
{
	for (int i = 0; i < 4; i++) {
		if (ribi_t::nsew[i] == d) {
			return koord::nsew[i];
		}
	}
	// Zero or a combination of directions matches no entry and gives no step.
	return koord(0, 0);
}

// The directions a building on the square leaves to a road; false for a
// layout count the road knows nothing of.
bool building_dirs(gebaeude_t const* gb, ribi_t::ribi& allowed)
{
	haus_besch_t const* const besch = gb->get_tile()->get_besch();
	int const layouts = besch->get_all_layouts();
	int const layout = gb->get_tile()->get_layout();
	if (layouts == 4) {
		allowed = layout_road_dir[layout & 3];
		return true;
	}
	if (layouts > 0) {
		// Even layouts open to north and south, odd ones to east and west.
		allowed = ribi_t::doppelt(layout_road_dir[layout & 1]);
		return true;
	}
	// The caller's allowed directions stay as they were.
	return false;
}

// Whether a road on to (with a building) may join from direction d.
bool building_joins(gebaeude_t const* gb, ribi_t::ribi d, koord k)
{
	int const layouts = gb->get_tile()->get_besch()->get_all_layouts();
	int const layout = gb->get_tile()->get_layout();
	if (layouts == 4) {
		// The neighbour's building must face back to the new square: if it faces south, only a
		// road coming from the south, with d north, may join.
		return d == ribi_t::rueckwaerts(layout_road_dir[layout & 3]);
	}
	if (layouts == 2 || layouts == 8 || layouts == 16) {
		return (ribi_t::doppelt(layout_road_dir[layout & 1]) & d) != 0;
	}
	program_log->error("stadt_t::baue_strasse()", "building on road with not directions at %i,%i?!?", k.x, k.y);
	return false;
}

}  // namespace


// Lays or extends a road on k and joins it to neighbouring roads. Without a neighbour to join it
// fails unless forced. A dead end goes on to continue_over_water, whose result is then returned.
bool stadt_t::baue_strasse(koord const k, spieler_t* const sp, bool const forced)
{
	// Without a city road there is nothing to lay: a road without a type
	// would be lost with the next save.
	if (!welt->get_city_road()) {
		return false;
	}
	grund_t* const bd = welt->lookup_kartenboden(k);
	if (!bd || bd->get_typ() != grund_t::boden) {
		return false;
	}
	if (bd->hat_wege() && !bd->hat_weg(road_wt) && !bd->hat_weg(track_wt)) {
		return false;
	}
	if (bd->kann_alle_obj_entfernen(nullptr) != nullptr) {
		return false;
	}
	if (!hang_t::ist_wegbar(bd->get_grund_hang())) {
		sint8 const h = bd->get_hoehe();
		// On a slope unfit for ways, the square is first levelled one step up, then at its own
		// height, the latter only above the ground water.
		if (welt->can_level_square(k, (sint8)(h + 1), true, false)) {
			welt->level_square(nullptr, k, (sint8)(h + 1), true, false);
		}
		else if (h > welt->get_grundwasser() && welt->can_level_square(k, h, false, false)) {
			welt->level_square(nullptr, k, h, false, false);
		}
		else {
			return false;
		}
	}
	// A sloped square can be joined only along its slope. A building found below replaces this
	// choice with its own directions.
	ribi_t::ribi allowed = bd->get_grund_hang() == 0 ? ribi_t::all : ribi_t::doppelt(ribi_from_hang(bd->get_weg_hang()));
	if (gebaeude_t const* const gb = bd->find<gebaeude_t>()) {
		if (gb->get_tile() && !building_dirs(gb, allowed)) {
			program_log->error("stadt_t::baue_strasse()", "building on road with not directions at %i,%i?!?", k.x, k.y);
		}
	}
	if (weg_t const* const track = bd->get_weg(track_wt)) {
		if (!track->is_tram()) {
			// A railway can be crossed only where it runs straight. Removing its directions leaves
			// the road the other axis: a north-south track allows east and west. Trams set no such
			// limit.
			if (!ribi_t::ist_gerade(track->get_ribi_unmasked())) {
				return false;
			}
			allowed &= (ribi_t::ribi)~track->get_ribi_unmasked();
		}
	}

	ribi_t::ribi connection = 0;
	for (ribi_t::ribi const d : directions) {
		grund_t* to = nullptr;
		if (!(allowed & d) || !bd->get_neighbour(to, invalid_wt, d)) {
			continue;
		}
		grund_t::typ const t = to->get_typ();
		if (t == grund_t::fundament || t == grund_t::wasser || !to->ist_karten_boden()) {
			continue;
		}
		// A tunnel mouth can be joined only from the side its slope faces, and a bridge head only
		// if it leads to this square.
		if (t == grund_t::tunnelboden && ribi_from_hang(to->get_grund_hang()) != d) {
			continue;
		}
		if (t == grund_t::brueckenboden) {
			bool const leads_here = to->get_grund_hang() == 0 ? ribi_from_hang(to->get_weg_hang()) == d
			                                                  : ribi_from_hang(to->get_grund_hang()) == ribi_t::rueckwaerts(d);
			if (!leads_here) {
				continue;
			}
		}
		if (!to->hat_weg(road_wt)) {
			continue;
		}
		gebaeude_t const* const gb = to->find<gebaeude_t>();
		if (!gb || !gb->get_tile()) {
			if (!to->get_depot() && wegbauer_t::check_slope(bd, to)) {
				connection |= d;
			}
		}
		else if (building_joins(gb, d, k)) {
			connection |= d;
		}
	}
	for (ribi_t::ribi const d : directions) {
		grund_t* to = nullptr;
		if ((connection & d) && bd->get_neighbour(to, invalid_wt, d)) {
			// The link must exist on both squares: a join to the north gives the northern square
			// the direction south. Its road is certain to exist, as the first pass demanded one.
			to->get_weg(road_wt)->ribi_add(ribi_t::rueckwaerts(d));
			to->calc_bild();
			to->set_flag(grund_t::dirty);
		}
	}
	if (connection == 0 && !forced) {
		return false;
	}
	// Succeeds if a road is already here, which then only gains the new directions; otherwise a
	// new one is built.
	if (!bd->weg_erweitern(road_wt, connection)) {
		strasse_t* const road = new strasse_t(welt);
		road->set_besch(welt->get_city_road());
		road->set_gehweg(true);
		if (bd->neuen_weg_bauen(road, connection, sp) == grund_t::way_refused) {
			// The ground did not take the road, so it still belongs to this method.
			delete road;
			return false;
		}
	}
	bd->calc_bild();

	// With a single connection the road ends here, so the way ahead is opposite: joined to the
	// south, it looks north.
	if (ribi_t::ist_einfach(connection)) {
		return continue_over_water(k, ribi_t::rueckwaerts(connection));
	}
	return true;
}


// Looks one square ahead and bridges water if it can. Having nothing to cross, or finding no
// fitting end, still counts as success; false means water ahead but no bridge type available.
bool stadt_t::continue_over_water(koord const k, ribi_t::ribi const dir)
{
	koord const zv = step_of(dir);
	grund_t const* const beyond = welt->lookup_kartenboden(k + zv);
	if (!beyond) {
		return true;
	}
	weg_t const* const water = beyond->get_weg(water_wt);
	// Open water and a waterway of styp 255 are both bridged; other waterways are left alone.
	bool const river = water && water->get_besch() && water->get_besch()->get_styp() == 255;
	if (!beyond->ist_wasser() && !river) {
		return true;
	}
	bruecke_besch_t const* const bridge = brueckenbauer_t::find_bridge(road_wt, 50, welt->get_timeline_year_month());
	if (!bridge) {
		return false;
	}
	koord3d const start = welt->lookup_kartenboden(k)->get_pos();
	char const* msg = nullptr;
	koord3d end = brueckenbauer_t::finde_ende(welt, nullptr, start, zv, bridge, msg, false, 0);
	// A bridge may end at most 3 squares from k; an end 4 squares away is refused.
	auto too_far = [k](koord3d e) { return abs(e.x - k.x) + abs(e.y - k.y) > 3; };
	if (msg || end == koord3d::invalid || too_far(end)) {
		// The second try needs an empty message, or one left from the first would reject a good
		// end.
		msg = nullptr;
		end = brueckenbauer_t::finde_ende(welt, nullptr, start, zv, bridge, msg, true, 0);
	}
	if (msg || end == koord3d::invalid || too_far(end)) {
		return true;
	}
	brueckenbauer_t::baue(welt, nullptr, start, end, zv, bridge, welt->get_city_road());
	koord const landing = end.get_2d() + zv;
	// The road goes on one square past the bridge end. It is not forced, so it must find a road to
	// join, and it may come back here at the next water.
	baue_strasse(landing, nullptr, false);
	koord const ring[8] = { koord(-1, -1), koord(-1, 0), koord(-1, 1), koord(0, 1), koord(1, 1), koord(1, 0), koord(1, -1), koord(0, -1) };
	uint32 const count = buildings.get_count();
	// Tries the squares around the landing in turn and stops as soon as the city has gained a
	// building.
	for (int i = 0; i < 8 && buildings.get_count() == count; i++) {
		build_house(landing + ring[i]);
	}
	return true;
}
