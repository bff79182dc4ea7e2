// The town hall: built at founding and replaced by the type of the city's
// size as it grows, in place or on a new site with a road in front.
#include "kolcity.h"

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "kolmesg.h"
#include "koltools.h"
#include "kolworld.h"
#include "sucher/rathausplatz_sucher.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

namespace {

// Road sides of a layout (layout & 3): south, east, north, west.
ribi_t::ribi const road_side_of_layout[4] = { ribi_t::south, ribi_t::east, ribi_t::north, ribi_t::west };

// False also for a square without ground, so callers may ask beyond the map edge.
bool has_road(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr && gr->hat_weg(road_wt);
}

}  // namespace


// Builds houses on the free squares of a rectangle, used for the gap a relocated town hall leaves
// behind. Squares that are not natural ground or hold an object that cannot be removed are
// skipped.
void stadt_t::fill_empty_spots(koord const origin, koord const size)
{
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			koord const k = origin + koord(x, y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			if (!gr || !gr->ist_natur() || gr->kann_alle_obj_entfernen(nullptr) != nullptr) {
				continue;
			}
			// A slope with other ground at the height of its highest corner is left alone.
			if (gr->get_grund_hang() != 0 && welt->lookup(koord3d(k, welt->highest_corner_hgt(k)))) {
				continue;
			}
			program_log->message("stadt_t::check_bau_rathaus()", "fill empty spot at (%s)", k.get_str());
			build_house(k);
		}
	}
}


// Lays the road along the hall's front; both ends are offsets from site. A hall one square wide
// has equal ends and gets a single road square. For a longer front, both ends must have ground, as
// their positions are read unchecked.
void stadt_t::build_townhall_road(koord const site, koord const road_from, koord const road_to)
{
	if (road_from == road_to) {
		baue_strasse(site + road_from, nullptr, true);
		return;
	}
	if (!welt->get_city_road()) {
		return;  // no road to lay, as for a single square
	}
	wegbauer_t bauigel(welt, nullptr);
	bauigel.route_fuer(wegbauer_t::road, welt->get_city_road());
	bauigel.set_build_sidewalk(true);
	bauigel.calc_straight_route(welt->lookup_kartenboden(site + road_from)->get_pos(),
	                            welt->lookup_kartenboden(site + road_to)->get_pos());
	bauigel.baue();
}


// Links the road of the former hall to the new one. townhall_road must already name the new site's
// road, or the route would lead to the old place.
void stadt_t::join_old_road(koord const old_road)
{
	grund_t const* const from = welt->lookup_kartenboden(old_road);
	grund_t const* const to = welt->lookup_kartenboden(townhall_road);
	if (!from || !to || !welt->get_city_road()) {
		return;
	}
	wegbauer_t bauigel(welt, nullptr);
	// Unlike the road in front of the hall, this route may also reshape the terrain.
	bauigel.route_fuer(wegbauer_t::road | wegbauer_t::terraform_flag, welt->get_city_road());
	bauigel.calc_route(from->get_pos(), to->get_pos());
	bauigel.baue();
}


// Chooses the hall type for the number of citizens and compares it with the hall standing at pos.
// A new type is put in the old place if it fits there; otherwise the gap is filled with houses and
// a new site is searched. Afterwards pos, the name sign and townhall_road are brought in line with
// the result, because the next call looks for the hall at pos.
void stadt_t::check_bau_rathaus(bool const new_town)
{
	char const* const who = "stadt_t::check_bau_rathaus()";
	uint16 const now = welt->get_timeline_year_month();
	haus_besch_t const* const besch = hausbauer_t::pick_special((uint32)citizens, haus_besch_t::rathaus, now, citizens == 0,
		welt->get_climate(welt->highest_corner_hgt(pos)));
	// No suitable type: a standing hall simply stays.
	if (!besch) {
		return;
	}
	grund_t* gr = welt->lookup_kartenboden(pos);
	gebaeude_t* gb = gr ? ding_cast<gebaeude_t>(gr->first_obj()) : nullptr;
	bool const new_site = !gb || !gb->ist_rathaus();
	// Assumes a move for any standing hall until the size check below finds that the new type
	// fits.
	bool moving = !new_site;
	koord old_road = koord::invalid;
	koord site = pos;
	int layout = 0;
	program_log->message("check_bau_rathaus()", "bev=%d, new=%d name=%s", citizens, new_site, get_name());

	if (citizens != 0 && !new_site) {
		haus_besch_t const* const old = gb->get_tile()->get_besch();
		// The level decides whether the hall is due for replacement, not the type itself.
		if (old->get_level() == besch->get_level()) {
			program_log->message(who, "town hall already ok.");
			return;
		}
		layout = gb->get_tile()->get_layout();
		sint8 const old_z = gb->get_pos().z;
		// pos may be any square of the hall, so the tile's offset leads back to its origin.
		koord old_origin = pos - gb->get_tile()->get_offset();
		site = old_origin;
		// A type with a single layout that is not square may stand turned, which its layout number
		// cannot tell. The loop finds the turn by looking for the hall's opposite corner.
		if (old->get_all_layouts() == 1 && old->get_b() != old->get_h()) {
			koord c(old->get_b() - 1, old->get_h() - 1);
			for (int i = 0; i < 4; i++) {
				grund_t const* const corner = welt->lookup_kartenboden(pos + c);
				gebaeude_t const* const other = corner ? ding_cast<gebaeude_t>(corner->first_obj()) : nullptr;
				if (other && other->get_tile() && other->get_tile()->get_besch() == old && other->get_stadt() == this) {
					layout = i;
					// Takes the smaller coordinate on each axis as origin. For a 3 x 2 hall c runs
					// through (2,1), (-1,2), (-2,-1) and (1,-2); a hit at i = 1 gives the origin
					// pos + (-1,0).
					site = old_origin = pos + koord(i == 0 || i == 3 ? 0 : c.x, i == 2 || i == 3 ? c.y : 0);
					break;
				}
				// A quarter turn of the corner offset.
				c = koord((sint16)-c.y, c.x);
			}
		}
		koord const old_size = old->get_groesse(layout);
		// In place the new hall keeps the standing layout: a type without it
		// would be built in another one, across the squares beside the site.
		bool const fits = besch->get_all_layouts() > layout && besch->get_b(layout) <= old_size.x && besch->get_h(layout) <= old_size.y;
		if (!fits) {
			// The old road has to be noted now, while the layout and size of the old hall are at
			// hand. If townhall_road no longer has a road, the squares on two opposite sides are
			// tried.
			if (welt->is_within_limits(townhall_road) && has_road(welt, townhall_road)) {
				old_road = townhall_road;
			}
			else {
				koord const c = layout == 0 ? koord(0, old->get_h(0)) : koord(old->get_b(0), 0);
				old_road = has_road(welt, pos + c) ? pos + c : has_road(welt, pos - c) ? pos - c : koord::invalid;
			}
		}
		else {
			// Keeps the front at the existing road on the south or east side. If the depth shrinks
			// from 3 to 2 in layout 0, y moves by +1. Layouts 2 and 3 face the side of the origin
			// and need no shift.
			if (layout == 0) {
				site.y = (sint16)(site.y - (besch->get_h(0) - old_size.y));
			}
			else if (layout == 1) {
				site.x = (sint16)(site.x - (besch->get_b(1) - old_size.x));
			}
			moving = false;
		}
		program_log->message(who, "delete townhall at (%s)", old_origin.get_str());
		hausbauer_t::remove_building(welt, nullptr, gb);
		// The removed building must not be used through this pointer any more.
		gb = nullptr;
		if (!moving) {
			koord const size = besch->get_groesse(layout);
			for (sint16 y = 0; y < size.y; y++) {
				for (sint16 x = 0; x < size.x; x++) {
					grund_t* const g = welt->lookup_kartenboden(site + koord(x, y));
					if (g && g->ist_natur()) {
						// Levels the cleared squares at the old hall's height, so that the new
						// hall stands on even ground.
						g->set_grund_hang(0);
						g->set_pos(koord3d(site + koord(x, y), old_z));
					}
				}
			}
		}
		else {
			fill_empty_spots(old_origin, old_size);
		}
	}

	// A hall replaced in place keeps its layout, which was checked against the new type above; on
	// a new site any layout is drawn.
	layout = !new_site && !moving ? layout % besch->get_all_layouts() : (int)random_number(besch->get_all_layouts());
	sint16 const w = besch->get_b(layout), h = besch->get_h(layout);
	bool const in_place = !new_site && !moving;
	ribi_t::ribi const side = road_side_of_layout[layout & 3];
	koord road_from, road_to, hall_offset(0, 0);
	switch (layout & 3) {
		case 0: road_from = koord(0, h); road_to = koord((sint16)(w - 1), h); break;
		case 1: road_from = koord(w, 0); road_to = koord(w, (sint16)(h - 1)); break;
		// Here the road lies on the low side. On a new site it takes the first row of the area
		// found and the hall moves down by one; in place the site already is the hall's origin.
		case 2:
			road_from = koord(0, in_place ? -1 : 0);
			road_to = koord((sint16)(w - 1), in_place ? -1 : 0);
			hall_offset = in_place ? koord(0, 0) : koord(0, 1);
			break;
		default:
			road_from = koord(in_place ? -1 : 0, 0);
			road_to = koord(in_place ? -1 : 0, (sint16)(h - 1));
			hall_offset = in_place ? koord(0, 0) : koord(1, 0);
			break;
	}
	if (!in_place) {
		bool const east_west = side == ribi_t::east || side == ribi_t::west;
		rathausplatz_sucher_t finder(welt, side);
		// The area includes one extra row or column for the road: a 3 x 2 hall facing south needs
		// 3 x 3.
		site = finder.suche_platz(pos, east_west ? (sint16)(w + 1) : w, east_west ? h : (sint16)(h + 1),
		                          (climate_bits)besch->get_allowed_climate_bits());
	}
	if (site == koord::invalid) {
		program_log->error(who, "no better postion found!");
		return;
	}
	koord const hall = site + hall_offset;
	gb = hausbauer_t::baue(welt, owner, welt->lookup_kartenboden(hall)->get_pos(), layout, besch);
	program_log->message(who, "use layout=%i", layout);
	add_gebaeude_to_stadt(gb, false);
	grund_t const* const site_ground = welt->lookup_kartenboden(site);
	program_log->message("new townhall", "add townhall (bev=%i, ptr=%p)", (int)buildings.get_sum_weight(),
	                     site_ground ? (void*)site_ground->first_obj() : nullptr);

	if (new_town) {
		welt->lookup_kartenboden(hall)->set_text(get_name());
	}
	else {
		cbuffer_t buf;
		buf.printf(translator::translate("%s wasted\nyour money with a\nnew townhall\nwhen it reached\n%i inhabitants."), get_name(),
		           get_einwohner());
		welt->get_message()->add_msg(buf.get_str(), site, message_t::city, 209, besch->get_tile(layout, 0, 0)->get_hintergrund(0, 0, 0));
	}
	if (new_site || moving) {
		build_townhall_road(site, road_from, road_to);
		// Must be set before join_old_road(), which uses it as the target.
		townhall_road = site + road_from;
	}
	if (moving && old_road != koord::invalid) {
		join_old_road(old_road);
	}
	else if (new_site) {
		// The city starts with a margin around its hall: a 3 x 2 hall at (10,10) gives the limits
		// (8,8) and (15,14), before clamp_limits().
		linksoben = hall - koord(2, 2);
		rechtsunten = hall + koord(w, h) + koord(2, 2);
		clamp_limits();
	}
	// The name sign moves along with pos; otherwise the old square would go on showing the city's
	// name.
	if (pos != hall) {
		if (grund_t* const old_ground = welt->lookup_kartenboden(pos)) {
			old_ground->set_text(nullptr);
		}
		pos = hall;
		welt->lookup_kartenboden(pos)->set_text(get_name());
	}
}
