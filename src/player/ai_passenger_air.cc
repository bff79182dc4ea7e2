/*
 * Links two towns by plane and builds what is missing at either end. connect_cities_by_air first
 * looks for an airport that a town's bus hub already reaches, then for sites for the missing ones,
 * and starts to build once both ends have a stop or a site. lay_out_airport fits an airport into
 * three by three squares: a cross of taxiways, a bus stop on one corner, a runway along a side
 * away from it and terminals on free taxiway ends. A service_end_t carries stop, hub and site from
 * step to step, and the ferry code shares the lookup and feeder methods.
 */
#include "ai_passenger.h"

#include <algorithm>
#include <cstdlib>

#include "../bauer/brueckenbauer.h"
#include "../bauer/hausbauer.h"
#include "../bauer/tunnelbauer.h"
#include "../bauer/warenbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/airfahrplan.h"
#include "../kolcity.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolplan.h"
#include "../kolworld.h"

namespace {

koord const taxiway_ends[4] = { koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0) };  // north, south, east, west

// Without ground at k the result is koord3d::invalid, so callers need no null test of their own.
koord3d surface_pos(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->get_pos() : koord3d::invalid;
}


// The air way on the ground of k removed with all on it, but for the directions kept.
void remove_air_way(karte_t const* welt, spieler_t* sp, koord k, ribi_t::ribi keep)
{
	if (grund_t* const gr = welt->lookup_kartenboden(k)) {
		gr->remove_way_with_objects(sp, air_wt, keep);
	}
}


// The cross of taxiways through m goes again; the way on m itself stays.
void take_down_taxiways(karte_t const* welt, spieler_t* sp, koord m)
{
	// The four arms lose their way altogether, since nothing is kept there; on m the directions
	// are kept and what stands on the way goes.
	for (koord const d : { koord(0, -1), koord(0, 1), koord(-1, 0), koord(1, 0) }) {
		remove_air_way(welt, sp, m + d, ribi_t::none);
	}
	remove_air_way(welt, sp, m, ribi_t::all);
}


bool build_straight(wegbauer_t& bauer, karte_t const* welt, koord from, koord to)
{
	bauer.calc_straight_route(surface_pos(welt, from), surface_pos(welt, to));
	// The strips laid with this helper are three squares long, so a route of two or fewer means
	// that no straight way was found.
	if (bauer.get_count() <= 2) {
		return false;
	}
	bauer.baue();
	return true;
}

} // namespace


void ai_passenger_t::setup_feeder_road(wegbauer_t& bauer, bool bridges) const
{
	uint16 const month = get_welt()->get_timeline_year_month();
	// The local bus may be missing; the road's own speed chooses the tunnel then.
	weg_besch_t const* const road = wegbauer_t::weg_search(road_wt, 25, month, 0);
	sint32 const speed = bus_besch ? bus_besch->get_geschw() : road ? road->get_topspeed() : 0;
	// With bridges false the bridge type is null and the route has to do without them, as the road
	// from a dock does.
	bauer.route_fuer(wegbauer_t::road, road, tunnelbauer_t::find_tunnel(road_wt, speed, month),
	                 bridges ? brueckenbauer_t::find_bridge(road_wt, speed, month) : nullptr);
	bauer.set_keep_existing_faster_ways(true);
	bauer.set_keep_city_roads(true);
	bauer.set_maximum(10000);
}


halthandle_t ai_passenger_t::city_bus_hub(stadt_t* c)
{
	halthandle_t hub = find_city_hub(c);
	if (hub.is_bound()) {
		return hub;
	}
	haus_besch_t const* const stop =
		hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt, get_welt()->get_timeline_year_month(), 1);
	if (stop) {
		call_general_tool(19, hub_place_in_city(c), stop->get_name());
	}
	// Looked up again instead of trusting the tool: if no stop went up, or it does not count as an
	// own passenger bus stop inside the town, the caller gets an unbound handle.
	return find_city_hub(c);
}


// Finds the airport or dock, chosen by station_bit, that belongs to a hub. If the hub has the bit
// itself, stop is set and hub is left unset, so start_feeder has nothing to do. Otherwise the
// first passenger connection with the bit is taken. With no match stop stays unbound, which tells
// the caller to build.
ai_passenger_t::service_end_t ai_passenger_t::find_service_end(halthandle_t hub, uint32 station_bit) const
{
	service_end_t end;
	if (!hub.is_bound()) {
		return end;
	}
	if (hub->get_station_type() & station_bit) {
		end.stop = hub;  // it serves buses and the far service at once
	}
	else {
		end.hub = hub;
		for (haltestelle_t::connection_t const& c : hub->get_pax_connections()) {
			if (c.halt.is_bound() && (c.halt->get_station_type() & station_bit)) {
				end.stop = c.halt;
				break;
			}
		}
	}
	if (end.stop.is_bound()) {
		// For a dock the site is the dock's own square, because connect_by_ferry reads the coast
		// slope there.
		end.site = station_bit == haltestelle_t::dock ? dock_square(end.stop) : end.stop->get_first_tile_pos();
	}
	return end;
}


// The bus is set down at the hub while the far stop is entry 0 of the schedule, so it drives out
// to the airport or dock first. An end without a hub of its own needs no bus.
void ai_passenger_t::start_feeder(service_end_t const& end, koord far_stop)
{
	if (!end.hub.is_bound() || end.hub == end.stop) {
		return;
	}
	koord const hub = end.hub->get_first_tile_pos();
	koord stops[2] = { far_stop, hub };
	create_bus_transport_vehikel(hub, 1, stops, 2, false);
}


bool ai_passenger_t::connect_cities_by_air(stadt_t* a, stadt_t* b)
{
	vehikel_besch_t const* const plane = search_vehicle(air_wt, 10, 900, warenbauer_t::passenger_goods, false);
	if (!plane || convoihandle_t::is_exhausted()) {
		return false;
	}
	karte_t* const welt = get_welt();
	service_end_t end_a = find_service_end(find_city_hub(a), haltestelle_t::airstop);
	service_end_t end_b = find_service_end(find_city_hub(b), haltestelle_t::airstop);
	// Both sites are found before anything is built, so a town without room for an airport costs
	// nothing.
	for (auto [end, city] : { std::pair{ &end_a, a }, std::pair{ &end_b, b } }) {
		if (!end->stop.is_bound()) {
			end->site = search_airport_site(welt, city);
			if (end->site == koord::invalid) {
				return false;
			}
		}
	}

	if (!end_a.stop.is_bound()) {
		end_a.stop = lay_out_airport(a, end_a.site);
		if (!end_a.stop.is_bound()) {
			return false;
		}
		// The hub comes after the airport, whose road leads to the town's hub place; city_bus_hub
		// builds a stop if the town still has none.
		end_a.hub = city_bus_hub(a);
		if (!end_a.hub.is_bound()) {
			return false;
		}
	}
	if (!end_b.stop.is_bound()) {
		end_b.stop = lay_out_airport(b, end_b.site);
		if (!end_b.stop.is_bound()) {
			// An airport with a passenger connection is in use and stays.
			if (end_a.stop->get_pax_connections().empty()) {
				take_down_airport(end_a.stop);
			}
			return false;
		}
		end_b.hub = city_bus_hub(b);
		if (!end_b.hub.is_bound()) {
			return false;
		}
	}

	// Planes need a square of the stop that has an air way, which a terminal provides. A stop
	// without one gives null here, and no line is made.
	grund_t const* const ga = end_a.stop->find_ground_with_way(air_wt);
	grund_t const* const gb = end_b.stop->find_ground_with_way(air_wt);
	if (!ga || !gb) {
		return false;
	}
	airfahrplan_t fpl;
	fpl.append(ga, 0, 0);
	fpl.append(gb, 90, 0);
	// Entry 1 is current because the first plane is set down at entry 0: it leaves for the other
	// town first and waits there for a load of 90.
	fpl.set_aktuell(1);
	fpl.eingabe_abschliessen();
	linehandle_t const line = get_line_management().create_line_with_schedule(kolline_t::airline, this, &fpl);
	start_convoi_on_line(ga->get_pos(), plane, line);
	start_feeder(end_a, end_a.stop->get_first_tile_pos());
	start_feeder(end_b, end_b.stop->get_first_tile_pos());
	return true;
}


void ai_passenger_t::take_down_airport(halthandle_t airport)
{
	karte_t* const welt = get_welt();
	// The bus stop goes with its road, and the stop's first tile is a terminal then.
	if (grund_t* const gr = welt->lookup_kartenboden(airport->get_first_tile_pos())) {
		gr->remove_way_with_objects(this, road_wt, ribi_t::none);
	}
	// Taking the road away can end the stop, so the handle is tested again before its tiles are
	// read.
	if (!airport.is_bound()) {
		return;
	}
	koord const tile = airport->get_first_tile_pos();
	grund_t const* const gr = welt->lookup_kartenboden(tile);
	weg_t const* const way = gr ? gr->get_weg(air_wt) : nullptr;
	if (!way) {
		return;
	}
	// A terminal stands at the outer end of an arm, and its single direction points to the middle
	// of the cross. With the terminal at (9,10) and direction east, c is (10,10) and the loops
	// clear x 9 to 11 and y 9 to 11.
	koord const c = tile + koord((ribi_t::ribi)way->get_ribi_unmasked());
	for (sint16 y = c.y - 1; y <= c.y + 1; y++) {
		for (sint16 x = c.x - 1; x <= c.x + 1; x++) {
			remove_air_way(welt, this, koord(x, y), ribi_t::none);
		}
	}
}


// The order is levelling, taxiways, road, bus stop, runway, terminals. The result is the halt of
// the bus stop, or an unbound handle on failure. Once the taxiways are begun, a failure takes the
// cross down again; levelled ground stays as it is.
halthandle_t ai_passenger_t::lay_out_airport(stadt_t* c, koord o)
{
	karte_t* const welt = get_welt();
	koord const size = welt->get_size();
	// The margin to the map edge ensures that the squares used below exist, whichever way the area
	// is turned.
	if (o.x <= 5 || o.y <= 5 || o.x + 9 >= size.x || o.y + 9 >= size.y) {
		return halthandle_t();
	}
	uint16 const month = welt->get_timeline_year_month();
	weg_besch_t const* const taxiway = wegbauer_t::weg_search(air_wt, 25, month, 0);
	weg_besch_t const* const runway = wegbauer_t::weg_search(air_wt, 250, month, 1);
	if (!taxiway || !runway) {
		return halthandle_t();
	}
	// The origin moves to the side facing the city; the area keeps its squares.
	koord d(2, 2);
	// With o at (10,10) and the town to the east, o becomes (12,10) and d (-2,2). The area still
	// covers x 10 to 12 and y 10 to 12, but corner 0 now faces the town.
	if (o.x < c->get_linksoben().x) {
		o.x += 2;
		d.x = -2;
	}
	if (o.y < c->get_linksoben().y) {
		o.y += 2;
		d.y = -2;
	}
	koord const h = hub_place_in_city(c);
	if (h == koord::invalid) {
		return halthandle_t();
	}
	grund_t const* const origin = welt->lookup_kartenboden(o);
	// The airport lies at least one level above the water, even if its origin is lower.
	sint8 const z = std::max<sint8>((sint8)(welt->get_grundwasser() + 1), origin->get_hoehe());
	for (sint16 j = 0; j < 3; j++) {
		for (sint16 i = 0; i < 3; i++) {
			// The offsets run 0, 1, 2, or 0, -1, -2 where d is negative.
			if (!welt->level_square(this, o + koord(i * d.x / 2, j * d.y / 2), z, false, false)) {
				return halthandle_t();
			}
		}
	}

	koord const m = o + koord(d.x / 2, d.y / 2);
	wegbauer_t bauer(welt, this);
	bauer.route_fuer(wegbauer_t::air, taxiway);
	bool const cross = build_straight(bauer, welt, m + koord(0, -1), m + koord(0, 1)) &&
	                   build_straight(bauer, welt, m + koord(-1, 0), m + koord(1, 0));
	if (!cross) {
		take_down_taxiways(welt, this, m);
		return halthandle_t();
	}

	koord const corners[4] = { o, o + koord(d.x, 0), o + koord(0, d.y), o + d };
	setup_feeder_road(bauer, true);
	int best = -1;
	uint32 best_length = 9999;
	for (int i = 0; i < 4; i++) {
		bauer.calc_route(surface_pos(welt, corners[i]), surface_pos(welt, h));
		// Storing the count less one makes the test strict: after a route of 12 the limit is 11,
		// so another 12 loses and an 11 wins. Of equal routes the earlier corner stays.
		if (bauer.get_count() >= 2 && bauer.get_count() <= best_length) {
			best = i;
			best_length = bauer.get_count() - 1;
		}
	}
	if (best < 0) {
		take_down_taxiways(welt, this, m);
		return halthandle_t();
	}
	// bauer still holds the route from the last corner tried, so the best one is calculated again
	// before it is built.
	bauer.calc_route(surface_pos(welt, corners[best]), surface_pos(welt, h));
	bauer.baue();
	haus_besch_t const* const stop_besch =
		hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt, month, 1);
	if (!stop_besch || !call_general_tool(19, corners[best], stop_besch->get_name())) {
		take_down_taxiways(welt, this, m);
		return halthandle_t();
	}
	halthandle_t const stop = welt->access(corners[best])->get_halt();
	// The buffer from generate_name belongs to the caller, who releases it with free.
	char* const name = stop->generate_name(corners[best], "Airport");
	stop->set_name(name);
	free(name);

	// The runway takes a side without the bus stop's corner: corners 3 and 1 for best 0, corners 0
	// and 2 for best 1 or 3, corners 0 and 1 for best 2. The middle of that side is a taxiway end,
	// which joins runway and cross.
	koord const runway_from = best == 0 ? corners[3] : corners[0];
	koord const runway_to = best == 0 ? corners[1] : corners[(best % 2) + 1];
	bauer.route_fuer(wegbauer_t::air, runway);
	if (!build_straight(bauer, welt, runway_from, runway_to)) {
		// A levelled free area always takes a runway of three squares.
		take_down_taxiways(welt, this, m);
		return halthandle_t();
	}

	if (haus_besch_t const* const terminal = hausbauer_t::pick_station_building(haus_besch_t::generic_stop, air_wt, month, 0)) {
		// The first pass takes the ends beside the bus stop, the second the rest, so the terminals
		// grow outward from the stop they belong to.
		for (bool const near : { true, false }) {
			for (koord const e : taxiway_ends) {
				koord const k = m + e;
				if ((koord_distance(k, corners[best]) == 1) != near) {
					continue;
				}
				grund_t const* const gr = welt->lookup_kartenboden(k);
				weg_t const* const way = gr ? gr->get_weg(air_wt) : nullptr;
				// The end crossed by the runway has more than one direction and gets no terminal,
				// which keeps the way between runway and cross open.
				if (way && ribi_t::ist_einfach(way->get_ribi_unmasked())) {
					call_general_tool(19, k, terminal->get_name());
				}
			}
		}
	}
	return stop;
}
