/*
 * Builds the ship leg and the truck leg of a goods connection and picks the state that follows
 * each. Both work on platz1 and platz2, the two ends kept in the player, and both place their
 * stops first, then make one line with its schedule, then start the vehicles on it. Where there is
 * a water leg it comes first: it moves platz1 from the shore to the land above, and the land leg
 * starts from there. A failure in either leads to NR_UNDO_LINK.
 */
#include "ai_goods.h"

#include <algorithm>

#include "../bauer/hausbauer.h"
#include "../bauer/vehikelbauer.h"
#include "../besch/fabrik_besch.h"
#include "../besch/fabrik_produkt_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../dataobj/autofahrplan.h"
#include "../dataobj/hang.h"
#include "../dataobj/schifffahrplan.h"
#include "../dataobj/settings.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"

namespace {

// A square without ground, such as one off the map, gives koord3d::invalid, which callers have to
// test for before they use the position.
koord3d surface_pos(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->get_pos() : koord3d::invalid;
}

// Ships bought for one water leg at most: the estimate is rough, and a
// fleet beyond this would only crowd the dock.
constexpr uint32 max_ships = 20;

} // namespace


void ai_goods_t::build_road_connection()
{
	// Without its stops no line runs: announced, it would be planned and
	// announced again every cycle.
	if (!create_simple_road_transport(platz1, size1, platz2, size2, road_weg) ||
	    !create_road_transport_vehikel(start, count_road)) {
		state = NR_UNDO_LINK;
		return;
	}
	state = NR_ROAD_OPENED;
}


bool ai_goods_t::create_road_transport_vehikel(fabrik_t const* fab, sint32 count)
{
	// Asked before anything is built, so that running out of line handles leaves no stops behind.
	if (linehandle_t::is_exhausted()) {
		return false;  // the trucks run on a line of their own
	}
	karte_t* const welt = get_welt();
	haus_besch_t const* const stop =
		hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt, welt->get_year_month(), 4);
	if (!stop || !call_general_tool(19, platz1, stop->get_name()) || !call_general_tool(19, platz2, stop->get_name())) {
		return false;
	}
	koord3d const g1 = surface_pos(welt, platz1);
	koord3d const g2 = surface_pos(welt, platz2);
	koord const f = fab->get_pos().get_2d();
	// Squared distances are enough to compare, so no root is taken. With the factory at (10,10),
	// platz1 at (12,10) and platz2 at (20,10) it compares 4 with 100 and platz1 is the loading
	// end; on a tie it is platz1 too.
	auto sq = [](koord a, koord b) { return (sint32)(a.x - b.x) * (a.x - b.x) + (sint32)(a.y - b.y) * (a.y - b.y); };
	bool const near2 = sq(f, platz2) < sq(f, platz1);
	koord3d const s = near2 ? g2 : g1;
	grund_t const* const sgr = welt->lookup(s);
	if (!sgr) {
		return false;
	}
	// The trucks start one square along the road from the loading stop, in the direction its way
	// leads.
	koord3d const gs = surface_pos(welt, s.get_2d() + koord((ribi_t::ribi)sgr->get_weg_ribi_unmasked(road_wt)));
	if (gs == koord3d::invalid) {
		return false;
	}

	// Only the stop nearer the factory asks for a full load (100), and it is also the current
	// entry, so that new trucks go there first. The entries stay in the order platz1, platz2
	// whichever end loads.
	autofahrplan_t fpl;
	fpl.append(welt->lookup(g1), near2 ? 0 : 100, 0);
	fpl.append(welt->lookup(g2), near2 ? 100 : 0, 0);
	fpl.set_aktuell(near2 ? 1 : 0);
	fpl.eingabe_abschliessen();
	linehandle_t const line = get_line_management().create_line_with_schedule(kolline_t::truckline, this, &fpl);

	// Where the road runs on through the stop the trucks start on its
	// square, beside its way and building: no more than it holds.
	for (sint32 i = 0; i < count && !convoihandle_t::is_exhausted(); i++) {
		if (!start_line_convoy(line, gs, road_vehicle, nullptr).is_bound()) {
			break;
		}
	}
	return true;
}


// Ships needed to carry prod over dist, rounded down plus one, so at least 1 and at most
// max_ships. Speeds below 20 count as 20 and a capacity of 0 as 1, which keeps the divisor above
// zero. Distance 100, amount 50, capacity 100 and speed 40 give 5000 / 4000 + 1 = 2 ships. The
// products are formed in 64 bits, as 32 could overflow.
uint32 ai_goods_t::ship_count(uint32 dist, uint32 prod, uint32 capacity, uint32 speed)
{
	uint64 const need = ((uint64)dist * prod) / ((uint64)std::max<uint32>(1, capacity) * std::max<uint32>(20, speed)) + 1;
	return (uint32)std::min<uint64>(max_ships, need);
}


void ai_goods_t::build_water_leg()
{
	// The amount is shifted as the estimate shifts it: unshifted it
	// would ask for about 256 times the ships.
	sint32 const prod = expected_production(true);
	if (prod <= 0) {
		state = NR_CHECK_CONVOYS;
		return;
	}
	// Kept before the ships are built, because create_ship_transport_vehikel() moves platz1
	// inland. The later undo finds the dock by this square.
	harbour_pos = platz1;
	uint32 const ships = ship_count(koord_distance(harbour_pos, start->get_pos().get_2d()), (uint32)prod,
	                                ship_vehicle->get_zuladung(), ship_vehicle->get_geschw());
	if (!create_ship_transport_vehikel(start, (sint32)ships)) {
		ship_vehicle = nullptr;
		state = NR_UNDO_LINK;
		return;
	}
	// Rail is taken only with a rail vehicle and a count_rail of at most 254; 255 means road.
	bool const road = rail_vehicle == nullptr || count_rail > 254;
	planquadrat_t const* const pl = get_welt()->access(harbour_pos);
	halthandle_t const dock = pl ? pl->get_halt() : halthandle_t();
	if (dock.is_bound() && dock->get_fab_list().is_contained(ziel)) {
		// The dock serves the consumer itself: no land leg.
		grund_t* const gr = get_welt()->lookup_kartenboden(platz2);
		if (gr) {
			gr->obj_loesche_alle(this);
		}
		state = road ? NR_ROAD_OPENED : NR_RAIL_OPENED;
		return;
	}
	state = road ? NR_BUILD_ROAD : NR_BUILD_RAIL;
}


bool ai_goods_t::create_ship_transport_vehikel(fabrik_t const* fab, sint32 count)
{
	karte_t* const welt = get_welt();
	vehikel_besch_t const* second = nullptr;
	if (ship_vehicle->get_leistung() == 0) {
		// An unpowered barge runs with what may pull or follow it.
		second = ship_vehicle;
		// With a predecessor, that one becomes ship_vehicle and the barge follows as second.
		// Otherwise the barge stays in front and its first successor follows. A barge with neither
		// cannot be used.
		if (ship_vehicle->get_vorgaenger_count() != 0 && ship_vehicle->get_vorgaenger(0)) {
			ship_vehicle = ship_vehicle->get_vorgaenger(0);
		}
		else if (ship_vehicle->get_nachfolger_count() >= 1 && ship_vehicle->get_nachfolger(0)) {
			second = ship_vehicle->get_nachfolger(0);
		}
		else {
			return false;
		}
	}
	program_log->message("ai_goods_t::create_ship_transport_vehikel()", "for %i ships", count);
	if (convoihandle_t::is_exhausted()) {
		return false;
	}
	grund_t* const g = welt->lookup_kartenboden(platz1);
	if (!g) {
		return false;
	}
	g->obj_loesche_alle(this);
	haus_besch_t const* const dock =
		hausbauer_t::pick_station_building(haus_besch_t::hafen, water_wt, welt->get_year_month(), 4);
	if (!dock || !call_general_tool(19, platz1, dock->get_name())) {
		return false;
	}
	halthandle_t const h = haltestelle_t::lookup_halt_at(welt, g->get_pos(), this);
	koord const dir((hang_t::typ)g->get_grund_hang());
	// Goes out from the shore by the length of the dock, against the direction of the slope. With
	// platz1 (10,10), dir (0,1) and length 2, w0 is (10,8).
	koord const w0 = platz1 - dir * dock->get_groesse(0).x;
	koord best = w0;
	sint32 const c = welt->get_settings().get_station_coverage();
	for (sint32 y = w0.y - c; y <= w0.y + c; y++) {
		for (sint32 x = w0.x - c; x <= w0.x + c; x++) {
			koord const k((sint16)x, (sint16)y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			// A square counts only if it is open water belonging to the stop just built and holds
			// no depot. Without such a square farther from platz2, w0 stays.
			if (gr && gr->ist_wasser() && halt_at(k) == h && !gr->get_depot() &&
			    koord_distance(best, platz2) < koord_distance(k, platz2)) {
				best = k;
			}
		}
	}
	if (best == koord::invalid || !welt->lookup_kartenboden(best)) {
		return false;
	}
	// The dock must be entry 0 and the factory entry 1: the code that takes docks down finds the
	// line by looking up the stop at entry 0. Ships start at the factory, so entry 1 is the
	// current one.
	schifffahrplan_t fpl;
	fpl.append(welt->lookup_kartenboden(best), 0, 0);
	fpl.append(welt->lookup(fab->get_pos()), 100, 0);
	fpl.set_aktuell(1);
	fpl.eingabe_abschliessen();
	linehandle_t const line = get_line_management().create_line_with_schedule(kolline_t::shipline, this, &fpl);
	for (sint32 i = 0; i < count; i++) {
		if (convoihandle_t::is_exhausted()) {
			return i > 0;
		}
		start_line_convoy(line, fab->get_pos(), ship_vehicle, second);
	}
	remove_markers(platz1, size1);
	remove_markers(platz2, size2);
	grund_t const* const shore = welt->lookup_kartenboden(platz1);
	platz1 = platz1 + koord((hang_t::typ)shore->get_grund_hang());
	return true;
}
