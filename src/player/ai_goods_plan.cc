/*
 * Decides how the link in start, ziel and freight is to be served and where its two stations go.
 * do_plan_link picks vehicles and ways, estimates the number of vehicles and the net cost for rail
 * and road, and tries the cheaper mode first. suche_platz1_platz2 then looks for sites and stores
 * them in platz1, size1, platz2 and size2 for the building states. A count of 255 in count_rail or
 * count_road means that this mode is not available, and later steps rely on that mark. If no sites
 * are found, the link is forbidden and the state moves on.
 */
#include "ai_goods.h"

#include <algorithm>

#include "../bauer/brueckenbauer.h"
#include "../bauer/tunnelbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/fabrik_besch.h"
#include "../besch/fabrik_produkt_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../dataobj/settings.h"
#include "../dings/wayobj.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolintr.h"
#include "../kolworld.h"
#include "../utils/log.h"

namespace {

// Divisors of the estimate come from descriptors and distances; none may be 0.
uint32 at_least_one(sint64 v)
{
	// The wide parameter takes signed and unsigned 32-bit arguments alike: a negative one gives 1,
	// a large unsigned one stays as it is.
	return v < 1 ? 1u : (uint32)v;
}

} // namespace


sint32 ai_goods_t::output_index(fabrik_t const* fab, ware_besch_t const* ware)
{
	for (uint32 i = 0; i < fab->get_ausgang().get_count(); i++) {
		if (fab->get_ausgang()[i].get_typ() == ware) {
			return (sint32)i;
		}
	}
	return -1;
}


// Estimates what the link could carry: the output of start less what it already hands out, capped
// by the base production of ziel. Base 200 with factor 256 gives 51200, shifted 200; with 50
// handed out 150 remain, and a ziel of 100 cuts that to 100. If more is handed out than produced,
// the unsigned difference wraps and the cast turns it negative, which the caller has to check for.
sint32 ai_goods_t::expected_production(bool shifted) const
{
	sint32 const j = output_index(start, freight);
	kol_assert(j >= 0);  // start_ware<ausgang.get_count()
	fabrik_besch_t const* const besch = start->get_besch();
	// The index found in the output stocks is used for the product descriptors too, so both lists
	// must have the same order.
	uint32 p = (uint32)start->get_base_production() * (uint32)besch->get_produkt(j)->get_faktor();
	if (shifted) {
		p >>= 8;
	}
	uint32 const handed_out = (uint32)start->get_ausgang()[(uint32)j].get_stat(1, FAB_GOODS_STAT_FLOW);
	return std::min<sint32>(ziel->get_base_production(), (sint32)(p - handed_out));
}


// Needs start, ziel and freight set and expects state to be NR_PLAN_LINK, since the tests at the
// end take an unchanged state to mean that nothing has been placed yet.
void ai_goods_t::do_plan_link()
{
	karte_t* const welt = get_welt();
	koord const from = start->get_pos().get_2d();
	koord const to = ziel->get_pos().get_2d();
	sint32 const dist = (sint32)koord_distance(from, to);
	sint32 rail_speed = 80;
	// A speed bonus of 10 asks for 110; from 14 up the limit of 130 holds.
	sint32 road_speed = std::min<sint32>(freight->get_speed_bonus() * 5 + 60, 130);
	// A mode that gets no estimate keeps the largest cost and so can't win the comparison below.
	sint32 cost_rail = 2147483647, cost_road = 2147483647;
	sint32 income_rail = 0, income_road = 0;
	INT_CHECK("ai_goods_plan");

	rail_vehicle = rail_transport ? search_vehicle(track_wt, 0, 80, freight, true) : nullptr;
	rail_engine = nullptr;
	rail_weg = nullptr;
	program_log->message("do_ki()", "rail vehicle %p", (void const*)rail_vehicle);
	road_vehicle = road_transport ? search_vehicle(road_wt, 10, road_speed, freight, false) : nullptr;
	road_weg = nullptr;
	program_log->message("do_ki()", "road vehicle %p", (void const*)road_vehicle);
	ship_vehicle = nullptr;
	// A start on water needs a ship. If one is found, the ship state comes first, whichever land
	// transport is chosen.
	if (start->get_besch()->get_platzierung() == fabrik_besch_t::Wasser) {
		ship_vehicle = search_vehicle(water_wt, 0, 20, freight, false);
	}
	INT_CHECK("ai_goods_plan");

	// Nothing to carry is no connection (a negative amount would run
	// through the unsigned divisions as a huge one).
	sint32 const prod = expected_production(true);
	uint32 const uprod = (uint32)prod;
	uint32 const udist = (uint32)dist;

	program_log->message("do_ki()", "check railway");
	count_rail = 255;
	if (rail_vehicle && prod > 0) {
		uint32 const cap = at_least_one(rail_vehicle->get_zuladung());
		rail_speed = std::min<sint32>(51, rail_vehicle->get_geschw());
		// A first guess, made just to size the engine. Production 100 over distance 60 with
		// capacity 20 at speed 50 gives 6000 / 1000 + 1 = 7 cars.
		count_rail = (sint32)((uprod * udist) / (cap * at_least_one(rail_speed)) + 1);
		sint32 const power = count_rail *
		                     (sint32)(rail_vehicle->get_zuladung() * freight->get_weight_per_unit() + rail_vehicle->get_gewicht()) /
		                     1000;
		bool const wire = wayobj_t::default_wire != nullptr;
		rail_engine = search_vehicle(track_wt, (uint32)power, rail_speed, nullptr, wire);
		if (rail_engine) {
			rail_speed = std::min<sint32>(rail_engine->get_geschw(), rail_vehicle->get_geschw());
			rail_weg = wegbauer_t::weg_search(track_wt, rail_speed, welt->get_year_month(), 0);
			if (rail_weg) {
				rail_speed = std::min<sint32>(rail_speed, rail_weg->get_topspeed());
				// Counted again with the speed that engine, car and track allow together, now with
				// half as much again in reserve. The numbers above give 18000 / 2000 = 9; 22 is
				// the limit.
				count_rail = std::min<sint32>(22, (sint32)((uprod * udist * 3) / (cap * at_least_one(rail_speed) * 2)));
				sint32 const pull = (sint32)(rail_engine->get_leistung() * rail_engine->get_gear());
				// Cuts the train to what the engine can pull: a pull of 40960 allows 8 cars.
				if (count_rail * 5120 > pull) {
					count_rail = (sint32)((uint32)pull / 5120);
				}
				// Makes the count odd by rounding up: 8 becomes 9, 9 becomes 11, and 0 becomes 1.
				// The limit of 22 thus ends as 23.
				count_rail = ((count_rail + 1) & 0xFE) + 1;
				program_log->message("ai_goods_t::do_ki()", "Engine %s guess to need %d rail cars %s for route (%s)",
				                     rail_engine->get_name(), count_rail, rail_vehicle->get_name(), rail_weg->get_name());
			}
		}
		// Engine and track are both needed. Resetting the count here lets the later code use
		// rail_engine and rail_weg without a check whenever count_rail is below 255.
		if (!rail_engine || !rail_weg) {
			program_log->message("ai_goods_t::do_ki()", "No railway possible.");
			rail_vehicle = nullptr;
			count_rail = 255;
		}
	}

	INT_CHECK("ai_goods_plan");
	count_road = 255;
	if (road_vehicle && prod > 0) {
		road_speed = road_vehicle->get_geschw();
		road_weg = wegbauer_t::weg_search(road_wt, road_speed, welt->get_year_month(), 0);
		if (!road_weg) {
			program_log->message("ai_goods_t::do_ki()", "No roadway possible.");
		}
		else {
			road_speed = std::min<sint32>(road_speed, road_weg->get_topspeed());
			uint32 const cap = at_least_one(road_vehicle->get_zuladung());
			// Capped at 254 so that a huge estimate isn't read as the mark for no road. Production
			// 100, distance 60, capacity 20 and speed 60 give 6000 / 2400 + 2 = 4.
			count_road = std::min<sint32>(254, (sint32)((uprod * udist) / (cap * at_least_one(road_speed) * 2) + 2));
			program_log->message("ai_goods_t::do_ki()", "guess to need %d road cars %s for route %s", count_road,
			                     road_vehicle->get_name(), road_weg->get_name());
		}
	}

	sint32 const price = freight->get_preis();
	sint32 const bonus = freight->get_speed_bonus();
	if (count_rail <= 254) {
		sint32 const a = (price * rail_vehicle->get_zuladung() * count_rail) / 24;
		// The bonus factor in whole steps: speed 80 gives 8, and speed 130 with a bonus of 20
		// gives 9000 / 1000 = 9.
		sint32 const b = ((rail_speed - 80) * bonus + 8000) / 1000;
		count_rail = std::max<sint32>(3, count_rail);
		uint32 const trip = at_least_one(dist * 2 + count_rail);
		income_rail = (sint32)((uint32)(a * b * rail_speed) / trip);
		cost_rail = (sint32)rail_weg->get_wartung() + (sint32)((uint32)((count_rail + 1) / 2 * 300) / at_least_one(dist)) +
		            (sint32)((uint32)((count_rail * rail_vehicle->get_betriebskosten() + rail_engine->get_betriebskosten()) *
		                              rail_speed) /
		                     trip);
		program_log->message("ai_goods_t::do_ki()", "Netto credits per day for rail transport %.2f (income %.2f)",
		                     cost_rail / 100.0, income_rail / 100.0);
		// From here on the cost is net of income, so a negative value is a profit and the smaller
		// one wins.
		cost_rail -= income_rail;
	}
	if (count_road <= 254) {
		// Short roads get fewer vehicles: distance 8 at speed 60 allows 120 / 60 = 2, however many
		// the production asks for.
		count_road = std::min<sint32>(std::max<sint32>((dist * 15) / at_least_one(road_speed), 2), count_road);
		sint32 const a = (price * road_vehicle->get_zuladung() * count_road) / 24;
		sint32 const b = ((road_speed - 80) * bonus + 8000) / 1000;
		uint32 const trip = at_least_one(dist * 2 + 5);
		cost_road = (sint32)road_weg->get_wartung() + (sint32)(300u / at_least_one(dist)) +
		            (sint32)((uint32)(count_road * road_vehicle->get_betriebskosten() * road_speed) / trip);
		income_road = (sint32)((uint32)(a * b * road_speed) / trip);
		program_log->message("ai_goods_t::do_ki()", "Netto credits per day and km for road transport %.2f (income %.2f)",
		                     cost_road / 100.0, income_road / 100.0);
		cost_road -= income_road;
	}

	if (count_rail < 255 || count_road < 255) {
		// True only if rail was estimated, because cost_rail would otherwise still be the largest
		// value. That makes rail_engine valid here.
		if (cost_rail < cost_road) {
			// Vehicle lengths are in sixteenths of a square, rounded up to whole squares: an
			// engine and 9 cars of 8 each need 95 / 16 = 5.
			sint32 const length = (rail_engine->get_length() + count_rail * rail_vehicle->get_length() + 15) / 16;
			if (suche_platz1_platz2(start, ziel, length)) {
				state = ship_vehicle ? NR_BUILD_SHIP : NR_BUILD_RAIL;
				next_work_step += 10;
			}
		}
		// Reached when road is cheaper and also when rail found no site. If rail did find one,
		// count_road is kept, so the rail builder can still fall back to road.
		if (state == NR_PLAN_LINK && count_road != 255 && suche_platz1_platz2(start, ziel, 0)) {
			count_rail = 255;
			state = ship_vehicle ? NR_BUILD_SHIP : NR_BUILD_ROAD;
			next_work_step += 10;
		}
	}
	if (state == NR_PLAN_LINK) {
		// Must come before ziel is cleared, as it names the link by both ends.
		forbid_connection(start, ziel, freight);
		ziel = nullptr;
		state = NR_CHECK_CONVOYS;
	}
}


void ai_goods_t::grow_square_list(vector_tpl<koord>& list, uint32 d)
{
	// The count is taken before the loop because the list grows inside it; otherwise the new
	// squares would be grown in turn without end. A single square with d = 2 becomes 25.
	uint32 const count = list.get_count();
	sint32 const r = (sint32)d;
	for (uint32 i = 0; i < count; i++) {
		koord const k = list[i];
		for (sint32 dx = -r; dx <= r; dx++) {
			for (sint32 dy = -r; dy <= r; dy++) {
				list.append_unique(koord((sint16)(k.x + dx), (sint16)(k.y + dy)));
			}
		}
	}
}


// Collects flat squares without way or power line where a stop for fab could stand. Squares beside
// existing stops come first; the rest of the coverage area is used if those yield nothing. The
// list stays empty if neither does.
void ai_goods_t::collect_stop_sites(fabrik_t const* fab, vector_tpl<koord3d>& sites) const
{
	karte_t* const welt = get_welt();
	vector_tpl<koord> area;
	fab->get_tile_list(area);
	grow_square_list(area, welt->get_settings().get_station_coverage());
	// One square wider than the area, so that stops just outside it are looked at too.
	vector_tpl<koord> near = area;
	grow_square_list(near, 1);

	vector_tpl<koord> beside_stops;
	for (koord const q : near) {
		halthandle_t const h = halt_at(q);
		if (!h.is_bound() || beside_stops.is_contained(h->get_first_tile_pos())) {
			continue;
		}
		// A stop that already serves the factory counts with all its tiles, another one just with
		// those inside the area.
		bool const serves = h->get_fab_list().is_contained(const_cast<fabrik_t*>(fab));
		for (haltestelle_t::tile_t const& t : h->get_tiles()) {
			koord const k = t.grund->get_pos().get_2d();
			if (serves || area.is_contained(k)) {
				beside_stops.append_unique(k);
			}
		}
	}
	grow_square_list(beside_stops, 1);

	for (vector_tpl<koord> const* squares : { &beside_stops, &area }) {
		for (koord const k : *squares) {
			grund_t const* const gr = welt->lookup_kartenboden(k);
			if (gr && gr->get_grund_hang() == 0 && !gr->hat_wege() && gr->get_leitung() == nullptr) {
				sites.append_unique(gr->get_pos());
			}
		}
		if (!sites.empty()) {
			break;
		}
	}
}


// Finds sites for both ends; a length of 0 asks for road stops, more for straight stations of that
// many squares. The four site members change on success only, but the old markers are gone either
// way.
bool ai_goods_t::suche_platz1_platz2(fabrik_t* qfab, fabrik_t* zfab, int length)
{
	remove_markers(platz1, size1);
	remove_markers(platz2, size2);
	karte_t* const welt = get_welt();
	koord s1 = qfab->get_pos().get_2d();
	koord e1((sint16)length, 0);
	koord s2 = zfab->get_pos().get_2d();
	koord e2((sint16)length, 0);
	bool found = false;
	bool road_route = false;

	if (qfab->get_besch()->get_platzierung() != fabrik_besch_t::Wasser) {
		// A train of vehicles without length asks for no squares too, and
		// may be planned where no road is.
		if (length == 0 && road_weg) {
			vector_tpl<koord3d> l1, l2;
			collect_stop_sites(qfab, l1);
			collect_stop_sites(zfab, l2);
			sint32 const speed = road_weg->get_topspeed();
			uint16 const month = welt->get_year_month();
			wegbauer_t bauer(welt, this);
			bauer.route_fuer(wegbauer_t::road, road_weg, tunnelbauer_t::find_tunnel(road_wt, speed, month),
			                 brueckenbauer_t::find_bridge(road_wt, speed, month));
			bauer.set_keep_existing_faster_ways(true);
			bauer.set_keep_city_roads(true);
			bauer.set_maximum(10000);
			// The router gets the candidates for both ends at once and so picks the pair of stops
			// together with the road between them.
			bauer.calc_route(l1, l2);
			if (bauer.get_count() > 2) {
				koord3d const first = bauer.get_route()[0];
				s1 = first.get_2d();
				s2 = bauer.get_route().back().get_2d();
				// The route may run from either list, and s1 has to be the end at qfab.
				if (!l1.is_contained(first)) {
					std::swap(s1, s2);
				}
				found = true;
				road_route = true;
			}
		}
		if (!found) {
			// Around the squares it stands on, from their corner: its first
			// tile is that corner only in the rotation it was built in.
			koord const size = qfab->tiles_extent(s1);
			found = suche_platz(s1, e1, s2, size);
		}
	}
	else {
		found = suche_hafenplatz(s1, e1, s2);
	}
	// A road route has settled both ends already; otherwise the second site is searched with the
	// first one known.
	if (found && !road_route) {
		koord const size = zfab->tiles_extent(s2);
		found = suche_platz(s2, e2, s1, size);
	}
	INT_CHECK("ai_goods_plan");

	if (!found) {
		program_log->message("ai_t::suche_platz1_platz2()", "no suitable locations found");
		return false;
	}
	platz1 = s1;
	size1 = e1;
	platz2 = s2;
	size2 = e2;
	program_log->message("ai_t::suche_platz1_platz2()", "platz1=%d,%d platz2=%d,%d", platz1.x, platz1.y, platz2.x, platz2.y);
	place_markers(platz1, size1);
	place_markers(platz2, size2);
	return true;
}
