/*
 * Runs the bus lines and fits fleets to demand. create_bus_transport_vehikel makes a line between
 * given stops with the bus already chosen, while create_city_bus_line starts at a hub and has
 * extend_city_bus_line walk the streets, build stops and add them to the schedule. check_lines
 * later goes through the bus and air lines and acts on at most one per call: it drops a line
 * without vehicles, replaces obsolete vehicles, or adds or removes one by load. bus_besch is
 * shared state here, since starting a town line replaces it.
 */
#include "ai_passenger.h"

#include "../bauer/hausbauer.h"
#include "../bauer/vehikelbauer.h"
#include "../bauer/warenbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/autofahrplan.h"
#include "../dataobj/settings.h"
#include "../kolconvoi.h"
#include "../koldings.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolplan.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"

namespace {

constexpr int station_tool = 19;

// A square without a road gives no directions, so the street walk cannot go on from it.
ribi_t::ribi road_ribi(grund_t const* gr)
{
	weg_t const* const weg = gr->get_weg(road_wt);
	return weg ? weg->get_ribi() : ribi_t::none;
}

} // namespace


void ai_passenger_t::create_bus_transport_vehikel(koord const startpos, int const anz_vehikel, koord const* const stops,
                                                  int const anzahl, bool const do_wait)
{
	program_log->message("ai_passenger_t::create_bus_transport_vehikel()", "bus at (%i,%i)", startpos.x, startpos.y);
	karte_t* const welt = get_welt();
	grund_t const* const start = welt->lookup_kartenboden(startpos);
	if (!start || !bus_besch || linehandle_t::is_exhausted()) {
		return;
	}
	autofahrplan_t fpl;
	for (int i = 0; i < anzahl; i++) {
		grund_t const* const gr = welt->lookup_kartenboden(stops[i]);
		if (gr) {
			// With do_wait the entries after the first ask for a minimum load of 10; the first
			// asks for none.
			fpl.append(gr, i >= 1 && do_wait ? 10 : 0, 0);
		}
	}
	// A bus that starts on the first stop heads for the second. One that starts elsewhere, like a
	// feeder set down at the hub, heads for entry 0.
	fpl.set_aktuell(anzahl > 0 && stops[0] == startpos ? 1 : 0);
	fpl.eingabe_abschliessen();
	linehandle_t const line = get_line_management().create_line_with_schedule(kolline_t::truckline, this, &fpl);
	for (int i = 0; i < anz_vehikel && !convoihandle_t::is_exhausted(); i++) {
		if (!start_convoi_on_line(start->get_pos(), bus_besch, line).is_bound()) {
			break;  // the start square holds no more
		}
	}
}


void ai_passenger_t::create_city_bus_line(koord const hub, int const max_stops)
{
	if (convoihandle_t::is_exhausted() || linehandle_t::is_exhausted()) {
		return;
	}
	karte_t* const welt = get_welt();
	// The street walk marks the squares it has seen, and marks left from earlier would close
	// streets to it.
	welt->unmarkiere_alle();
	grund_t* const gr = welt->lookup_kartenboden(hub);
	if (!gr) {
		return;
	}
	linehandle_t const line = get_line_management().create_line(kolline_t::truckline, this);
	// This is the line's own schedule, so the stops added by extend_city_bus_line are counted in
	// the test further down.
	schedule_t* const fpl = line->get_schedule();
	fpl->append(gr, 0, 0);
	extend_city_bus_line(line, gr, max_stops);
	fpl->eingabe_abschliessen();
	// Replaces the bus chosen for the long line and can leave bus_besch null, so code that runs
	// later has to test it or choose again.
	bus_besch = search_vehicle(road_wt, 1, 50, warenbauer_t::passenger_goods, false);
	if (fpl->get_count() < 2 || !bus_besch) {
		// No second stop, or no small bus to run: the line would stand empty.
		get_line_management().destroy_line(line);
		return;
	}
	start_convoi_on_line(gr->get_pos(), bus_besch, line);
}


namespace {

// One square of the street walk and the directions still to try from it.
struct street_step_t
{
	grund_t* gr;
	ribi_t::ribi ribi;
	uint8 next;  // index into the direction order
};

} // namespace


// Walks the road net from start and puts stops on straight pieces that have houses around and few
// squares covered so far. The caller must have cleared the marks and entered the hub in the
// schedule, because the hub counts towards max_stops.
void ai_passenger_t::extend_city_bus_line(linehandle_t const line, grund_t* const start, int const max_stops)
{
	// Depth first with a stack of its own: a town's streets can join the
	// whole road net, far too deep for the call stack.
	static ribi_t::ribi const order[4] = { ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west };
	karte_t* const welt = get_welt();
	schedule_t* const fpl = line->get_schedule();
	sint16 const c = (sint16)welt->get_settings().get_station_coverage();
	sint32 const side = 2 * c + 1;
	haus_besch_t const* stop = nullptr;

	vector_tpl<street_step_t> stack;
	if (fpl->get_count() >= max_stops) {
		return;
	}
	stack.append({ start, road_ribi(start), 0 });
	while (!stack.empty()) {
		// This reference points into the stack, and append or pop_back may make it invalid;
		// nothing may read top after either of them.
		street_step_t& top = stack[stack.get_count() - 1];
		if (top.next >= 4) {
			stack.pop_back();
			continue;
		}
		// The index moves on before the tests, so a direction that is refused is not tried again
		// from this square.
		ribi_t::ribi const dir = order[top.next++];
		grund_t* next = nullptr;
		if (!(top.ribi & dir) || !top.gr->get_neighbour(next, road_wt, dir) || welt->ist_markiert(next)) {
			continue;
		}
		ding_t const* const first = next->obj_bei(0);
		// A road square whose first object belongs to a player who grants no access is neither
		// marked nor entered.
		if (first && !permits_access(first->get_besitzer(), this)) {
			continue;
		}
		// Marking at the first visit is what lets the walk end on ring roads.
		welt->markiere(next);
		ribi_t::ribi const next_ribi = road_ribi(next);
		// Bends, crossings and dead ends get no stop and no house count; the walk just passes
		// through them.
		if (ribi_t::ist_gerade(next_ribi)) {
			sint32 own = 0;
			sint32 houses = 0;
			koord const at = next->get_pos().get_2d();
			for (sint32 y = at.y - c; y <= at.y + c; y++) {
				for (sint32 x = at.x - c; x <= at.x + c; x++) {
					planquadrat_t const* const pl = welt->lookup(koord((sint16)x, (sint16)y));
					if (!pl) {
						continue;
					}
					for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
						halthandle_t const h = pl->get_haltlist()[i];
						if (h.is_bound() && h->is_enabled((uint8)0) && h->get_besitzer() == this) {
							// A square counts once, however many own stops cover it.
							own++;
							break;
						}
					}
					grund_t const* const ground = pl->get_kartenboden();
					houses += ground && ground->get_typ() == grund_t::fundament;
				}
			}
			// With a coverage of 2, side is 5 and 25 / 3 gives 8: a stop needs fewer than 8 of the
			// 25 squares covered by own stops, and at least 3 squares with houses.
			if (own < side * side / 3 && houses > 2) {
				if (!stop) {
					stop = hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt,
					                                          welt->get_timeline_year_month(), 1);
				}
				if (stop && call_general_tool(station_tool, at, stop->get_name())) {
					fpl->append(next, 0, 0);
				}
			}
			if (houses == 0) {
				// No house near this street: the walk turns back from where it came.
				stack.pop_back();
				continue;
			}
		}
		// At the limit no further square is stacked, and the loop ends when those already stacked
		// have used up their directions.
		if (fpl->get_count() < max_stops) {
			stack.append({ next, next_ribi, 0 });
		}
	}
}


void ai_passenger_t::check_lines()
{
	vector_tpl<linehandle_t> lines;
	get_line_management().fill_line_list(0, lines);
	uint32 const n = lines.get_count();
	// The loop returns after the first line it changes, so a random start gives the lines further
	// back their turn.
	uint32 const first = random_number(n);
	for (uint32 i = 0; i < n; i++) {
		linehandle_t const line = lines[(first + i) % n];
		if (line->get_linetype() != kolline_t::truckline && line->get_linetype() != kolline_t::airline) {
			continue;
		}
		// This also clears lines whose first vehicle could not be placed, which
		// create_city_bus_line does not test.
		if (line->count_convoys() == 0) {
			get_line_management().destroy_line(line);
			return;
		}
		if (line->get_schedule()->empty() || !line->get_convoy(0)->front()) {
			continue;  // nowhere to place a new vehicle, nothing to copy
		}
		if (renew_old_vehicles(line) || fit_fleet_to_load(line)) {
			return;
		}
	}
}


// Acts on a line that makes a loss, has at least two vehicles and runs in a game with a timeline.
// New vehicles start first, until they match the capacity of the obsolete ones or no more can be
// placed. Three old buses of 50 give cap 150, so two new ones of 80 are started.
bool ai_passenger_t::renew_old_vehicles(linehandle_t const line)
{
	karte_t* const welt = get_welt();
	if (line->get_finance_history(0, kolline_t::LINE_PROFIT) >= 0 || !welt->use_timeline() || line->count_convoys() < 2) {
		return false;
	}
	vector_tpl<convoihandle_t> old;
	uint32 cap = 0;
	for (uint32 i = 0; i < line->count_convoys(); i++) {
		convoihandle_t const cnv = line->get_convoy(i);
		if (cnv->has_obsolete_vehicles() && cnv->front()) {
			old.append(cnv);
			cap += cnv->front()->get_besch()->get_zuladung();
		}
	}
	if (cap == 0) {
		return false;
	}
	vehikel_besch_t const* const was = line->get_convoy(0)->front()->get_besch();
	waytype_t const wt = was->get_waytype();
	uint16 const month = welt->get_year_month();
	vehikel_besch_t const* const now = vehikelbauer_t::vehikel_search(
		wt, month, 50, welt->get_average_speed(wt), warenbauer_t::passenger_goods, false, true);
	// A vehicle without capacity would leave added at 0, and the loop below would go on until no
	// more could be placed.
	if (!now || now->is_retired(month) || now == was || now->get_zuladung() == 0) {
		return false;
	}
	koord3d const pos = (*line->get_schedule())[0].pos;
	uint32 added = 0;
	while (added < cap && !convoihandle_t::is_exhausted() && start_convoi_on_line(pos, now, line).is_bound()) {
		added += now->get_zuladung();
	}
	if (added == 0) {
		return false;  // no room at the first stop: the old ones carry on
	}
	// One new vehicle is enough for the old ones to go, even if added did not reach cap.
	for (convoihandle_t const& cnv : old) {
		cnv->begin_self_destruct();
	}
	return true;
}


bool ai_passenger_t::fit_fleet_to_load(linehandle_t const line)
{
	sint64 const free = line->get_finance_history(0, kolline_t::LINE_CAPACITY);
	sint64 const carried = line->get_finance_history(0, kolline_t::LINE_TRANSPORTED_GOODS);
	sint64 total = 0;
	sint64 scaled = 0;
	// Figures that overflow come only from a damaged game: such a line is passed over.
	if (__builtin_add_overflow(free, carried, &total) || total == 0 ||
	    __builtin_mul_overflow(free, (sint64)100, &scaled)) {
		return false;
	}
	// Multiplying first keeps the percentage exact enough in whole numbers: 20 free and 280
	// carried give 2000 / 300 = 6, so a vehicle is added, while 30 and 270 give 10 and change
	// nothing.
	sint64 const free_share = scaled / total;
	if (free_share <= 9 && !convoihandle_t::is_exhausted()) {
		schedule_t const* const fpl = line->get_schedule();
		convoihandle_t const cnv =
			start_convoi_on_line((*fpl)[0].pos, line->get_convoy(0)->front()->get_besch(), line);
		if (!cnv.is_bound()) {
			return false;  // the first stop holds no more vehicles
		}
		// Matches the schedule from connect_cities_by_air, with a load of 90 at entry 1. The new
		// plane is already in the count, so the second, fourth and so on get the loads swapped.
		if (line->get_linetype() != kolline_t::truckline && fpl->get_count() > 1 && (*fpl)[1].minimum_load == 90 &&
		    line->count_convoys() % 2 == 0) {
			// Every second aircraft waits at the other end, so both ends see departures.
			cnv->get_schedule()->set_entry_load(0, 90);
			cnv->get_schedule()->set_entry_load(1, 0);
		}
		return true;
	}
	// The last vehicle stays, because check_lines destroys a line that has none.
	if (free_share > 40 && line->count_convoys() >= 2) {
		line->get_convoy(0)->begin_self_destruct();
		return true;
	}
	return false;
}
