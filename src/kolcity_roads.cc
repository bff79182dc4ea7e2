// City roads: a road square laid or extended and joined to its neighbours.
#include "kolcity.h"

#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/hang.h"
#include "dataobj/ribi.h"
#include "dings/gebaeude.h"
#include "kolworld.h"
#include "utils/log.h"

namespace {

// North, south, east, west, as the city visits them.
ribi_t::ribi const directions[4] = { ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west };

// The road direction of a building of four layouts: south, east, north, west.
ribi_t::ribi const layout_road_dir[4] = { ribi_t::south, ribi_t::east, ribi_t::north, ribi_t::west };

// A way slope across the step from one ground to the next stops a road.
bool slope_fits(grund_t const* gr, ribi_t::ribi dir)
{
	sint8 const slope = gr->get_weg_hang();
	return slope == 0 || ribi_t::doppelt(ribi_from_hang(slope)) == ribi_t::doppelt(dir);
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
		allowed = ribi_t::doppelt(layout_road_dir[layout & 1]);
		return true;
	}
	return false;
}

// Whether a road on to (with a building) may join from direction d.
bool building_joins(gebaeude_t const* gb, ribi_t::ribi d, koord k)
{
	int const layouts = gb->get_tile()->get_besch()->get_all_layouts();
	int const layout = gb->get_tile()->get_layout();
	if (layouts == 4) {
		return d == ribi_t::rueckwaerts(layout_road_dir[layout & 3]);
	}
	if (layouts == 2 || layouts == 8 || layouts == 16) {
		return (ribi_t::doppelt(layout_road_dir[layout & 1]) & d) != 0;
	}
	program_log->error("stadt_t::baue_strasse()", "building on road with not directions at %i,%i?!?", k.x, k.y);
	return false;
}

}  // namespace


bool stadt_t::baue_strasse(koord const k, spieler_t* const sp, bool const forced)
{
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
	ribi_t::ribi allowed = bd->get_grund_hang() == 0 ? ribi_t::all : ribi_t::doppelt(ribi_from_hang(bd->get_weg_hang()));
	if (gebaeude_t const* const gb = bd->find<gebaeude_t>()) {
		if (gb->get_tile() && !building_dirs(gb, allowed)) {
			program_log->error("stadt_t::baue_strasse()", "building on road with not directions at %i,%i?!?", k.x, k.y);
		}
	}
	if (weg_t const* const track = bd->get_weg(track_wt)) {
		if (track->get_besch()->get_styp() != 7) {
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
			if (!to->get_depot() && slope_fits(bd, d) && slope_fits(to, d)) {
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
			to->get_weg(road_wt)->ribi_add(ribi_t::rueckwaerts(d));
			to->calc_bild();
			to->set_flag(grund_t::dirty);
		}
	}
	if (connection == 0 && !forced) {
		return false;
	}
	if (!bd->weg_erweitern(road_wt, connection)) {
		strasse_t* const road = new strasse_t(welt);
		road->set_besch(welt->get_city_road());
		road->set_gehweg(true);
		if (bd->neuen_weg_bauen(road, connection, sp) == grund_t::way_refused) {
			delete road;
			return false;
		}
	}
	bd->calc_bild();

	// A dead end at water is continued by a short bridge here once the
	// bridge builder finds bridge ends and builds bridges.
	return true;
}
