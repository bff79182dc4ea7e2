/*
 * Sets up a ferry from a town to another town or to a stop on the water. connect_by_ferry finds a
 * dock or a coast site for both ends and tests the sea route, then builds roads and docks and
 * starts the ship line and the feeder buses. Searching and testing come before building, so two
 * places that ships cannot link cost nothing. The coast slope sets the layout: the land square
 * lies one step up from the dock, the water square one step down.
 */
#include "ai_passenger.h"

#include <cstdlib>

#include "../bauer/hausbauer.h"
#include "../bauer/vehikelbauer.h"
#include "../bauer/warenbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../dataobj/hang.h"
#include "../dataobj/route.h"
#include "../dataobj/schifffahrplan.h"
#include "../dataobj/settings.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../vehicle/kolvehikel.h"

namespace {

// The step up the coast slope of the ground at k; (0,0) on flat ground.
koord slope_step(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? koord((hang_t::typ)gr->get_grund_hang()) : koord(0, 0);
}


bool ships_can_sail(karte_t* welt, spieler_t* sp, koord from, koord to)
{
	sint8 const z = welt->get_grundwasser();
	// The probe is built on a pointer to this description, which therefore has to outlive it.
	vehikel_besch_t const probe_besch((uint8)water_wt, 500, vehikel_besch_t::diesel);
	vehikel_t* const probe = vehikelbauer_t::baue(koord3d(from, z), sp, nullptr, &probe_besch);
	// The probe serves the route search alone and stands on no square; the flag says so before it
	// is deleted.
	probe->set_flag(ding_t::off_map);
	route_t route;
	bool const found = route.calc_route(welt, koord3d(from, z), koord3d(to, z), probe, 0, 0) == route_t::route_found;
	delete probe;
	return found;
}


// The free water square covered first by the dock within the coverage of
// around that is strictly nearer to far than around itself.
koord water_stop_near(karte_t const* welt, koord around, halthandle_t dock, koord far)
{
	sint16 const c = (sint16)welt->get_settings().get_station_coverage();
	// If no square qualifies, around itself is the answer. Of equally near squares the first one
	// found stays.
	koord best = around;
	for (sint16 y = around.y - c; y <= around.y + c; y++) {
		for (sint16 x = around.x - c; x <= around.x + c; x++) {
			koord const k(x, y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			if (!gr || !gr->ist_wasser() || gr->get_halt().is_bound()) {
				continue;
			}
			planquadrat_t const* const pl = welt->access(k);
			// Squares that another stop covers first are left out, as are squares without any stop
			// in reach.
			if (pl->get_haltlist_count() == 0 || pl->get_haltlist()[0] != dock) {
				continue;
			}
			if (koord_distance(k, far) < koord_distance(best, far)) {
				best = k;
			}
		}
	}
	return best;
}

} // namespace


// Needs the road to q to be there already, since the bus stop on land is built on it before the
// dock. Success means a halt of dock type on the slope and a bus hub in the town.
bool ai_passenger_t::build_dock_for(stadt_t* city, service_end_t& end, koord step)
{
	karte_t* const welt = get_welt();
	uint16 const month = welt->get_timeline_year_month();
	koord const q = end.site + step;
	haus_besch_t const* const stop = hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt, month, 1);
	if (!stop || !call_general_tool(19, q, stop->get_name())) {
		return false;
	}
	halthandle_t const land = welt->access(q)->get_halt();
	if (land.is_bound()) {
		char* const name = land->generate_name(q, "Dock");
		land->set_name(name);
		free(name);
	}
	haus_besch_t const* const dock = hausbauer_t::pick_station_building(haus_besch_t::hafen, water_wt, month, 0);
	grund_t* const slope = welt->lookup_kartenboden(end.site);
	if (dock && slope) {
		// Whatever stands on the slope goes first to make room for the dock.
		slope->obj_loesche_alle(this);
		call_general_tool(19, end.site, dock->get_name());
	}
	// The halt found on the slope, not the result of the tool, shows whether the dock was built.
	end.stop = welt->access(end.site)->get_halt();
	if (!end.stop.is_bound() || !(end.stop->get_station_type() & haltestelle_t::dock)) {
		return false;
	}
	end.hub = city_bus_hub(city);
	return end.hub.is_bound();
}


bool ai_passenger_t::road_from_dock(stadt_t* city, koord q)
{
	koord const r = hub_place_in_city(city);
	// The land square is itself the hub place, so there is no road to build.
	if (q == r) {
		return true;
	}
	karte_t* const welt = get_welt();
	grund_t const* const from = welt->lookup_kartenboden(q);
	grund_t const* const to = welt->lookup_kartenboden(r);
	if (!from || !to) {
		return false;
	}
	wegbauer_t bauer(welt, this);
	setup_feeder_road(bauer, false);
	bauer.calc_route(from->get_pos(), to->get_pos());
	// As in build_straight, two squares or fewer count as no route.
	if (bauer.get_count() <= 2) {
		return false;
	}
	bauer.baue();
	return true;
}


bool ai_passenger_t::connect_by_ferry(stadt_t* s, koord target)
{
	vehikel_besch_t const* const ship = search_vehicle(water_wt, 10, 40, warenbauer_t::passenger_goods, false);
	if (!ship || convoihandle_t::is_exhausted()) {
		return false;
	}
	karte_t* const welt = get_welt();
	grund_t const* const g = welt->lookup_kartenboden(target);
	if (!g) {
		return false;
	}
	gebaeude_t const* const b = g->find<gebaeude_t>();
	// A town hall at target gives the town e. With any other target e stays null, and the square
	// must then be a stop on water.
	stadt_t* const e = b && b->ist_rathaus() ? b->get_stadt() : nullptr;
	if (!e && !(g->is_halt() && g->ist_wasser())) {
		return false;
	}

	service_end_t start = find_service_end(find_city_hub(s), haltestelle_t::dock);
	bool const new_start = !start.stop.is_bound();
	if (new_start) {
		start.site = search_dock_site(welt, s);
	}
	if (start.site == koord::invalid) {
		return false;
	}
	service_end_t end = find_service_end(e ? find_city_hub(e) : g->get_halt(), haltestelle_t::dock);
	bool const new_end = !end.stop.is_bound();
	if (new_end && e) {
		end.site = search_dock_site(welt, e);
	}
	if (end.site == koord::invalid) {
		return false;
	}

	// A site at (20,20) with step (0,-1) has its water square at (20,21) and its land square, for
	// road and bus stop, at (20,19).
	koord const step_s = slope_step(welt, start.site);
	koord const step_e = slope_step(welt, end.site);
	koord w_s = start.site - step_s;
	koord w_e = end.site - step_e;
	if (!ships_can_sail(welt, this, w_s, w_e)) {
		return false;
	}
	// The roads come before the docks because build_dock_for puts a bus stop on the land square.
	if (new_start && !road_from_dock(s, start.site + step_s)) {
		return false;
	}
	if (new_end && !road_from_dock(e, end.site + step_e)) {
		return false;
	}
	if (new_start && !build_dock_for(s, start, step_s)) {
		return false;
	}
	if (new_end && !build_dock_for(e, end, step_e)) {
		return false;
	}

	// Ships call at a free water square nearer to the other end if the dock covers one, which
	// shortens the trip. This has to wait until the docks stand, since the search goes by their
	// coverage.
	w_s = water_stop_near(welt, w_s, start.stop, end.site);
	w_e = water_stop_near(welt, w_e, end.stop, start.site);
	schifffahrplan_t fpl;
	fpl.append(welt->lookup_kartenboden(w_s), 0, 0);
	fpl.append(welt->lookup_kartenboden(w_e), 90, 0);
	// The ship is set down at entry 0, so it heads for entry 1 and waits there for a load of 90.
	fpl.set_aktuell(1);
	fpl.eingabe_abschliessen();
	linehandle_t const line = get_line_management().create_line_with_schedule(kolline_t::shipline, this, &fpl);
	start_convoi_on_line(koord3d(w_s, welt->get_grundwasser()), ship, line);

	// Nothing happens for an end without a separate hub, such as a dock that serves buses itself.
	start_feeder(start, start.site + step_s);
	start_feeder(end, end.site + step_e);
	return true;
}
