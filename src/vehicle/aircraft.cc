#include "aircraft.h"

#include <algorithm>

#include "../besch/vehikel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/schiene.h"
#include "../dataobj/airfahrplan.h"
#include "../dataobj/route.h"
#include "../dataobj/umgebung.h"
#include "../kolconvoi.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_images.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

namespace {

// The holding circle: 16 unit steps that come back to their first square.
constexpr sint16 circle_steps[16][2] = {
	{ 0, 1 }, { 0, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 1, 0 }, { 0, -1 }, { 1, 0 },
	{ 0, -1 }, { 0, -1 }, { -1, 0 }, { 0, -1 }, { -1, 0 }, { -1, 0 }, { 0, 1 }, { -1, 0 },
};

schiene_t* air_way(grund_t const* gr)
{
	return gr ? static_cast<schiene_t*>(gr->get_weg(air_wt)) : nullptr;
}

bool is_runway(weg_t const* w)
{
	return w && w->get_besch() && w->get_besch()->get_styp() == 1;
}

int sign_of(int v)
{
	return (v > 0) - (v < 0);
}

} // namespace

aircraft_t::aircraft_t(koord3d const pos, vehikel_besch_t const* const b, spieler_t* const owner, convoi_t* const c) :
	vehikel_t(pos, b, owner),
	state(taxi),
	flying_height(0),
	goal_height(pos.z),
	flight_values{ -1, -1, -1 },
	runway_end_dirs(ribi_t::none),
	takeoff_index(unset_index),
	touchdown_index(unset_index),
	parking_search_index(unset_index)
{
	cnv = c;
}


aircraft_t::~aircraft_t()
{
	// Both where it flies and where its shadow is.
	mark_image_dirty(bild, (sint16)(-flying_height - hoff - 2));
	mark_image_dirty(bild, 0);
}


schedule_t* aircraft_t::create_schedule()
{
	return new airfahrplan_t();
}


uint16 aircraft_t::get_bild() const
{
	return is_on_ground() ? bild : IMG_NONE;
}


uint16 aircraft_t::get_outline_bild() const
{
	return is_on_ground() ? IMG_NONE : bild;
}


char const* aircraft_t::ist_entfernbar(spieler_t const*)
{
	return is_on_ground() ? "Fahrzeuge koennen so nicht entfernt werden" : nullptr;
}


bool aircraft_t::ist_befahrbar(grund_t const* gr) const
{
	switch (state) {
		case taxi:
		case parking_search:
		case goal_taxi_search: {
			weg_t const* const w = gr->get_weg(air_wt);
			return w && w->get_max_speed() > 0;
		}
		case takeoff_roll:
		case in_flight:
		case landing_approach:
		case holding:
			return true;
		default:
			return false;
	}
}


ribi_t::ribi aircraft_t::get_ribi(grund_t const* gr) const
{
	weg_t const* const w = gr->get_weg(air_wt);
	switch (state) {
		case taxi:
		case parking_search:
			return w ? gr->get_weg_ribi(air_wt) : ribi_t::none;
		case takeoff_roll:
		case landing_approach: {
			if (!w) {
				return ribi_t::all;
			}
			ribi_t::ribi const r = gr->get_weg_ribi(air_wt);
			return r ? r : ribi_t::all;
		}
		case in_flight:
		case holding:
			return ribi_t::all;
		case goal_taxi_search: {
			if (!w) {
				return ribi_t::none;
			}
			ribi_t::ribi const mask = w->get_ribi_maske();
			return mask ? (ribi_t::ribi)(w->get_ribi_unmasked() & mask) : w->get_ribi_unmasked();
		}
		default:
			return ribi_t::none;
	}
}


int aircraft_t::get_kosten(grund_t const* gr, sint32, koord) const
{
	weg_t const* const w = gr->get_weg(air_wt);
	if (state == in_flight) {
		return !w ? 1 : is_runway(w) ? 0 : 25;
	}
	kol_assert(w);
	return is_runway(w) ? 2 : 3;
}


bool aircraft_t::ist_ziel(grund_t const* gr, grund_t const*) const
{
	if (state == parking_search && reserved_halt.is_bound()) {
		// A stand of the stop that this convoy may take.
		return gr->get_halt() == reserved_halt && reserved_halt->is_reservable(gr, cnv->self);
	}
	weg_t const* const w = gr->get_weg(air_wt);
	if (!is_runway(w)) {
		return false;
	}
	ribi_t::ribi const r = w->get_ribi_unmasked();
	return ribi_t::ist_einfach(r) && (r & runway_end_dirs) != 0;
}


bool aircraft_t::reserve_runway(uint32 a, uint32 b, bool const reserve)
{
	route_t const* const route = cnv->get_route();
	if (route->empty()) {
		return false;
	}
	bool ok = true;
	bool any = false;
	for (uint32 i = a; ok && i < b && i < route->get_count(); i++) {
		schiene_t* const sch = air_way(welt->lookup(route->position_bei((uint16)i)));
		if (reserve) {
			if (!sch) {
				if (!any) {
					a = i;
					continue;
				}
				b = i;
				break;
			}
			if (!sch->reserve(cnv->self, ribi_t::none)) {
				ok = false;
				b = i;
				break;
			}
			any = true;
			if (i > a && ribi_t::ist_einfach(sch->get_ribi_unmasked())) {
				return true;
			}
		}
		else {
			if (!sch) {
				continue;
			}
			if (sch->get_reserved_convoi() == cnv->self) {
				sch->unreserve(cnv->self);
				any = true;
			}
			else if (any) {
				return true;
			}
		}
	}
	if (reserve && !ok) {
		for (uint32 i = a; i < b; i++) {
			if (schiene_t* const sch = air_way(welt->lookup(route->position_bei((uint16)i)))) {
				sch->unreserve(cnv->self);
			}
		}
	}
	return ok;
}


bool aircraft_t::plane_on_runway(uint32 const a, uint32 const b) const
{
	route_t const* const route = cnv->get_route();
	bool any = false;
	for (uint32 i = a; i < b && i < route->get_count(); i++) {
		grund_t const* const gr = welt->lookup(route->position_bei((uint16)i));
		schiene_t const* const sch = air_way(gr);
		if (!sch) {
			if (any) {
				return false;
			}
			continue;
		}
		if (other_on_ground(gr)) {
			return true;
		}
		if (any && ribi_t::ist_einfach(sch->get_ribi_unmasked())) {
			return false;
		}
		any = true;
	}
	return false;
}


bool aircraft_t::other_on_ground(grund_t const* const gr) const
{
	for (uint8 i = 0; i < gr->get_top(); i++) {
		ding_t const* const d = gr->obj_bei(i);
		aircraft_t const* const plane = d && d->get_typ() == aircraft ? static_cast<aircraft_t const*>(d) : nullptr;
		// One of its own convoy behind it is no other plane.
		if (plane && plane != this && plane->get_convoi() != cnv && plane->is_on_ground()) {
			return true;
		}
	}
	return false;
}


bool aircraft_t::claim_runway(uint32 const a, uint32 const b)
{
	// A plane that has landed taxis off the runway without holding it. Only
	// a plane in the air waits for it: one on the ground may be what the
	// other waits for.
	return !plane_on_runway(a, b) && reserve_runway(a, b, true);
}


bool aircraft_t::landing_run_intact(route_t const* const route) const
{
	if (touchdown_index == unset_index || parking_search_index == unset_index) {
		return true;  // no landing on this route
	}
	for (sint32 i = touchdown_index; i <= parking_search_index && i < (sint32)route->get_count(); i++) {
		if (!air_way(welt->lookup(route->position_bei((uint16)i)))) {
			return false;
		}
	}
	return true;
}


bool aircraft_t::plan_fits(route_t const* const route) const
{
	sint32 const count = (sint32)route->get_count();
	bool const takeoff_fits = takeoff_index == unset_index || (takeoff_index >= 0 && takeoff_index < count);
	bool const landing_unset = touchdown_index == unset_index && parking_search_index == unset_index;
	// The circle of 16 squares and the approach point before it lie on the
	// route; the stand search ends the landing run, not before its touchdown.
	bool const landing_fits = landing_unset || (touchdown_index >= 19 && touchdown_index < count &&
	                                            parking_search_index >= touchdown_index && parking_search_index < count);
	// Rolling for take-off and landing count their squares from these points.
	bool const state_fits = (state != takeoff_roll || takeoff_index != unset_index) &&
	                        (state != landing_approach || touchdown_index != unset_index);
	return takeoff_fits && landing_fits && state_fits;
}


bool aircraft_t::append_runway_run(route_t* const route, koord3d const end, koord3d& last)
{
	last = end;
	weg_t const* const w = welt->lookup(end) ? welt->lookup(end)->get_weg(air_wt) : nullptr;
	koord const d(w ? (unsigned char)w->get_ribi_unmasked() : (unsigned char)0);
	if (d == koord(0, 0)) {
		return true;
	}
	ribi_t::ribi const back = ribi_t::rueckwaerts(ribi_from_koord(d));
	int counter = 3;
	for (sint16 k = 1;; k++) {
		koord const sq(end.x + d.x * k, end.y + d.y * k);
		grund_t const* const gr = welt->lookup_kartenboden(sq);
		if (!gr) {
			return k > 1;
		}
		if (route) {
			route->append(gr->get_pos());
		}
		last = gr->get_pos();
		weg_t const* const aw = gr->get_weg(air_wt);
		if (counter < 3 || !aw || (aw->get_ribi_unmasked() & back) == 0) {
			counter--;
		}
		if (counter == 0) {
			return true;
		}
	}
}


bool aircraft_t::calc_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	if (ist_erstes && cnv) {
		release_stand();
		// Taxiing along the runway to its take-off end, the plane holds it already.
		if (takeoff_index != unset_index && (sint32)route_index < touchdown_index - 21 && state != in_flight) {
			reserve_runway((uint32)takeoff_index, (uint32)takeoff_index + 100, false);
		}
		else if ((sint32)route_index >= touchdown_index - 3 && state != taxi) {
			// Granted at the end of the circle, the landing runway is held
			// over the approach point already.
			reserve_runway((uint32)touchdown_index, (uint32)parking_search_index + 1, false);
		}
	}
	reserved_halt = halthandle_t();
	return plan_route(start, ziel, max_speed, route);
}


bool aircraft_t::probe_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	flight_state const old_state = state;
	sint16 const old_flying_height = flying_height;
	sint16 const old_goal_height = goal_height;
	ribi_t::ribi const old_dirs = runway_end_dirs;
	koord3d const old_takeoff_end = takeoff_runway_end;
	koord3d const old_landing_end = landing_runway_end;
	sint32 const old_takeoff = takeoff_index;
	sint32 const old_touchdown = touchdown_index;
	sint32 const old_parking = parking_search_index;
	bool const found = plan_route(start, ziel, max_speed, route);
	state = old_state;
	flying_height = old_flying_height;
	goal_height = old_goal_height;
	runway_end_dirs = old_dirs;
	takeoff_runway_end = old_takeoff_end;
	landing_runway_end = old_landing_end;
	takeoff_index = old_takeoff;
	touchdown_index = old_touchdown;
	parking_search_index = old_parking;
	return found;
}


bool aircraft_t::plan_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	takeoff_index = touchdown_index = parking_search_index = unset_index;
	sint32 const th = umgebung_t::tile_height;

	// A plane in the air plans from the air, whatever air way lies below it:
	// it must not drop onto a runway or a taxiway it happens to fly over.
	bool const airborne = start == get_pos() && !is_on_ground();
	weg_t const* const start_way =
		airborne ? nullptr : welt->lookup(start) ? welt->lookup(start)->get_weg(air_wt) : nullptr;
	if (start_way) {
		state = taxi;
		if (route->calc_route(welt, start, ziel, this, max_speed, 0) != route_t::no_route) {
			return true;  // taxiing all the way
		}
	}
	if (!start_way || (is_runway(start_way) && ribi_t::ist_einfach(start_way->get_ribi_unmasked()))) {
		takeoff_runway_end = start;
		route->clear();
		route->append(start);
	}
	else {
		state = taxi;
		runway_end_dirs = ribi_t::north | ribi_t::east;
		program_log->message("aircraft_t::calc_route()", "search runway start near (%s)", start.get_str());
		if (!route->find_route(welt, start, this, ribi_t::all, 100)) {
			program_log->message("aircraft_t::calc_route()", "failed");
			return false;
		}
		takeoff_runway_end = route->back();
	}

	state = goal_taxi_search;
	runway_end_dirs = ribi_t::south | ribi_t::west;
	route_t end_route;
	bool const goal_on_ground = end_route.find_route(welt, ziel, this, ribi_t::all, 100);
	if (goal_on_ground) {
		landing_runway_end = end_route.back();
	}
	else {
		grund_t const* const gz = welt->lookup(ziel);
		if (!gz || gz->get_weg(air_wt)) {
			return false;
		}
		landing_runway_end = ziel;
	}

	if (start_way) {
		takeoff_index = (sint32)route->get_count() - 1;
		koord3d last = takeoff_runway_end;
		weg_t const* const tw = welt->lookup(takeoff_runway_end)->get_weg(air_wt);
		koord const d(tw ? (unsigned char)tw->get_ribi_unmasked() : (unsigned char)0);
		if (d == koord(0, 0)) {
			program_log->error("aircraft_t::calc_route()",
			                   "Invalid route calculation: start is on a single direction field ...");
		}
		else {
			if (!append_runway_run(route, takeoff_runway_end, last)) {
				program_log->error("aircraft_t::calc_route()", "out of map!");
				return false;
			}
			koord const e = route->back().get_2d();
			koord shift(0, 0);
			if (d.x != 0 && sign_of(d.x) != sign_of(landing_runway_end.x - takeoff_runway_end.x)) {
				shift = koord(0, (sint16)(landing_runway_end.y > takeoff_runway_end.y ? 1 : -1));
			}
			else if (d.y != 0 && sign_of(d.y) != sign_of(landing_runway_end.y - takeoff_runway_end.y)) {
				shift = koord((sint16)(landing_runway_end.x > takeoff_runway_end.x ? 1 : -1), 0);
			}
			if (shift != koord(0, 0)) {
				for (sint16 k = 1; k <= 2; k++) {
					if (grund_t const* const g = welt->lookup_kartenboden(koord(e.x + shift.x * k, e.y + shift.y * k))) {
						route->append(g->get_pos());
					}
				}
			}
		}
		state = taxi;
		flying_height = 0;
		goal_height = (sint16)(get_pos().z * th);
	}
	else {
		route->clear();
		route->append(get_pos());
		state = in_flight;
		if (flying_height == 0) {
			flying_height = (sint16)(3 * th);
		}
		takeoff_index = 0;
		goal_height = (sint16)((get_pos().z + 3) * th);
	}

	koord3d approach = landing_runway_end;
	if (goal_on_ground) {
		append_runway_run(nullptr, landing_runway_end, approach);
	}
	if (!route->append_straight_route(welt, approach)) {
		program_log->error("aircraft_t::calc_route()", "No straight route found!");
		return false;
	}
	if (!goal_on_ground) {
		return true;
	}

	weg_t const* const lw = welt->lookup(landing_runway_end)->get_weg(air_wt);
	ribi_t::ribi const ld = lw ? lw->get_ribi_unmasked() : ribi_t::none;
	int const first = ld == ribi_t::east ? 12 : ld == ribi_t::south ? 8 : ld == ribi_t::west ? 4 : 0;
	koord sq = approach.get_2d();
	for (int i = 0; i < 16; i++) {
		sint16 const* const st = circle_steps[(first + i) % 16];
		sq = koord((sint16)(sq.x + st[0]), (sint16)(sq.y + st[1]));
		grund_t const* const g = welt->lookup_kartenboden(sq);
		if (!g) {
			route->clear();
			program_log->error("aircraft_t::calc_route()", "airport too close to the edge! (Cannot go to %i,%i!)", sq.x, sq.y);
			return false;
		}
		route->append(g->get_pos());
	}
	touchdown_index = (sint32)route->get_count() + 2;
	route->append_straight_route(welt, landing_runway_end);
	parking_search_index = (sint32)route->get_count() - 1;
	for (sint32 i = (sint32)end_route.get_count() - 2; i >= 0; i--) {
		route->append(end_route.position_bei((uint16)i));
	}
	if (!landing_run_intact(route)) {
		program_log->message("aircraft_t::calc_route()", "no runway to land on at (%s)", landing_runway_end.get_str());
		return false;
	}
	return true;
}


bool aircraft_t::find_route_to_stop_position()
{
	if (reserved_halt.is_bound()) {
		return true;
	}
	route_t* const route = cnv->access_route();
	grund_t const* const end = welt->lookup(route->back());
	reserved_halt = end ? end->get_halt() : halthandle_t();
	if (!reserved_halt.is_bound()) {
		return true;
	}
	if (!air_way(welt->lookup(route->position_bei((uint16)parking_search_index)))) {
		reserved_halt = halthandle_t();
		program_log->message("aircraft_t::find_route_to_stop_position()", "no runway found at (%s)",
		                     route->position_bei((uint16)parking_search_index).get_str());
		return true;
	}
	if (!reserved_halt->has_free_position(air_wt, cnv->self, aircraft)) {
		reserved_halt = halthandle_t();
		program_log->message("aircraft_t::find_route_to_stop_position()", "no free prosition found!");
		return false;
	}
	if (!cnv->is_waiting()) {
		reserved_halt = halthandle_t();
		return false;
	}
	flight_state const old = state;
	state = parking_search;
	route_t target;
	bool const found = target.find_route(welt, route->position_bei((uint16)parking_search_index), this, ribi_t::all, 100);
	state = old;
	if (!found) {
		program_log->message("aircraft_t::find_route_to_stop_position()", "found no route to free one");
		reserved_halt = halthandle_t();
		return false;
	}
	if (grund_t* const stand = welt->lookup(target.back())) {
		reserved_halt->reserve_position(stand, cnv->self);
	}
	route->truncate_after((uint32)parking_search_index);
	route->append_route(&target);
	return true;
}


bool aircraft_t::ist_weg_frei(int& resume_speed, bool)
{
	resume_speed = -1;
	grund_t const* const gr = welt->lookup(pos_next);
	if (!gr) {
		cnv->request_new_route();
		return false;
	}
	if (gr->get_shared_top() > 250) {
		return false;
	}
	sint32 const count = (sint32)cnv->get_route()->get_count();
	sint32 const ri = route_index;
	// From its first square on: a plane that waits on the runway or right
	// beside it holds the runway before it rolls onto it.
	if (0 < ri && ri < takeoff_index && takeoff_index < count - 1) {
		if (other_on_ground(gr)) {
			resume_speed = 0;
			return false;
		}
		weg_t const* const w = gr->get_weg(air_wt);
		if (!w) {
			cnv->request_new_route();
			return false;
		}
		if (is_runway(w) && !reserve_runway((uint32)takeoff_index, (uint32)takeoff_index + 100, true)) {
			resume_speed = 0;
			return false;
		}
		return true;
	}
	// A plane waiting on the take-off end itself is at the take-off point too.
	bool const at_takeoff = ri == takeoff_index || (takeoff_index == 0 && ri == 1);
	if (state == taxi && at_takeoff) {
		// Held already when it taxied along the runway; taken here when it
		// came straight onto the take-off end. A plane that has landed may
		// still taxi over it: the run waits until none stands there.
		if (!reserve_runway((uint32)takeoff_index, (uint32)takeoff_index + 100, true) ||
		    plane_on_runway((uint32)takeoff_index, (uint32)takeoff_index + 100)) {
			resume_speed = 0;
			return false;
		}
		state = takeoff_roll;
		resume_speed = 0;
		return false;
	}
	if (touchdown_index != unset_index && ri == touchdown_index - 3) {
		if (!landing_run_intact(cnv->get_route())) {
			cnv->request_new_route();
			return true;
		}
		if (claim_runway((uint32)touchdown_index, (uint32)parking_search_index + 1)) {
			state = landing_approach;
		}
		else {
			route_index = (uint16)(route_index - 16);  // once more round the circle
		}
		return true;
	}
	if (touchdown_index != unset_index && ri == touchdown_index - 19 && state != holding) {
		if (!landing_run_intact(cnv->get_route())) {
			// The runway was cut since the flight was planned: a new plan,
			// or no route and a word to the owner, instead of landing on the gap.
			cnv->request_new_route();
			return true;
		}
		if (claim_runway((uint32)touchdown_index, (uint32)parking_search_index + 1)) {
			route_index = (uint16)(route_index + 16);
			state = landing_approach;
		}
		else {
			state = holding;
			cnv->must_recalc_data();
			if (ist_erstes) {
				cnv->must_recalc_data_front();
			}
		}
	}
	if (ri == parking_search_index && state == landing_approach && !reserved_halt.is_bound()) {
		if (!cnv->is_waiting()) {
			return false;
		}
		if (find_route_to_stop_position()) {
			reserve_runway((uint32)touchdown_index, (uint32)parking_search_index + 1, false);
			state = taxi;
			return true;
		}
		resume_speed = 0;
		return false;
	}
	if (state == parking_search) {
		state = taxi;
	}
	// A plane on the stand it taxis to holds it up; one on a stand it only
	// passes may wait for it to clear the way, as on any taxiway.
	if (state == taxi && gr->is_halt() && pos_next == cnv->get_route()->back() && other_on_ground(gr)) {
		resume_speed = 0;
		return false;
	}
	return true;
}


sint32 aircraft_t::step_towards_goal(sint32 const height) const
{
	sint32 const th = umgebung_t::tile_height;
	if (height < goal_height) {
		return ((height + th) / th) * th;
	}
	if (height > goal_height) {
		return height - th;
	}
	return height;
}


sint32 aircraft_t::taxi_speed() const
{
	return kmh_to_speed(std::min<sint32>(60, besch->get_geschw() / 4));
}


grund_t* aircraft_t::hop()
{
	if (!get_flag(dirty)) {
		mark_image_dirty(bild, (sint16)(-flying_height - hoff - 2));
	}
	sint32 const th = umgebung_t::tile_height;
	sint32 const h_cur = get_pos().z * th;
	sint32 const h_next = pos_next.z * th;
	sint32 const ri = route_index;
	sint32 limit = no_speed_limit;
	sint32 friction = 0;
	switch (state) {
		case in_flight: {
			sint32 const h = step_towards_goal(flying_height + h_cur);
			flying_height = (sint16)(h - h_next);
			if (goal_height - h_next > 5 * th) {
				goal_height = (sint16)(goal_height - 2 * th);
			}
			else if (goal_height - h_next < 2 * th) {
				goal_height = (sint16)(goal_height + 2 * th);
			}
			break;
		}
		case takeoff_roll: {
			flying_height = 0;
			goal_height = (sint16)h_cur;
			friction = std::max<sint32>(1, 28 / ((ri - takeoff_index) * 2 + 1));
			weg_t const* const w = air_way(welt->lookup(get_pos()));
			bool const far_end = ri > takeoff_index + 1 && w && ribi_t::ist_einfach(w->get_ribi_unmasked());
			if (!is_runway(w) || far_end || cnv->get_akt_speed() > third_of_top_speed()) {
				state = in_flight;
				friction = 1;
				reserve_runway((uint32)takeoff_index, (uint32)takeoff_index + 100, false);
				flying_height = (sint16)(h_cur - h_next);
				goal_height = (sint16)(h_cur + 3 * th);
			}
			break;
		}
		case landing_approach: {
			limit = third_of_top_speed();
			friction = 8;
			sint32 const h = step_towards_goal(flying_height + h_cur);
			if (ri < touchdown_index) {
				sint32 const h_t = cnv->get_route()->position_bei((uint16)touchdown_index).z * th;
				sint32 const glide = h_t + (touchdown_index - ri - 1) * th;
				if (h < h_t + th) {
					goal_height = (sint16)(h_t + th);
				}
				else if (h + h_next - h_cur > glide) {
					goal_height = (sint16)glide;
				}
			}
			else {
				goal_height = (sint16)h_next;
				if (h == h_next) {
					sint32 const vt = taxi_speed();
					if (cnv->get_akt_speed() <= vt) {
						limit = vt;
						friction = 16;
					}
					else {
						sint32 const d = parking_search_index - ri;
						limit = std::min<sint32>(third_of_top_speed(), d * d * vt);
						sint32 const rest = std::max<sint32>(0, 6 - d);
						friction = std::max<sint32>(8, std::min<sint32>(besch->get_geschw() / 12, 4 * rest * rest + 8));
					}
				}
			}
			flying_height = (sint16)(h - h_next);
			break;
		}
		case holding:
			limit = third_of_top_speed();
			friction = 4;
			flying_height = (sint16)(flying_height + h_cur - h_next);
			break;
		default:
			limit = taxi_speed();
			friction = 16;
			flying_height = 0;
			goal_height = (sint16)h_next;
			break;
	}
	grund_t* const gr = vehikel_t::hop();
	speed_limit = limit;
	frictionfactor = (sint16)friction;
	return gr;
}


grund_t* aircraft_t::betrete_feld()
{
	grund_t* const gr = vehikel_t::betrete_feld();
	if (gr && is_on_ground()) {
		if (weg_t* const w = gr->get_weg(air_wt)) {
			w->book(fracht_menge, WAY_STAT_FREIGHT);
			if (ist_erstes) {
				w->book(1, WAY_STAT_CONVOYS);
			}
		}
	}
	return gr;
}


void aircraft_t::display_after_image(sint16 xpos, sint16 ypos, bool const is_global) const
{
	if (bild == IMG_NONE || is_on_ground()) {
		vehikel_t::display_after_image(xpos, ypos, is_global);
		return;
	}
	sint32 const th = umgebung_t::tile_height;
	sint32 const slice = grund_t::underground_mode == grund_t::ugm_level ? grund_t::underground_level : 127;
	if (get_pos().z + flying_height / th - 1 > slice) {
		return;
	}
	sint32 const t = goal_height - get_pos().z * th;
	sint32 drawn = flying_height;
	if (flying_height < t) {
		drawn = flying_height + ((steps * th) >> 8);
	}
	else if (flying_height > t) {
		drawn = flying_height - ((steps * th) >> 8);
	}
	int x = xpos + ((get_xoff() * tile_raster_width) >> 6);
	int y = ypos + (((get_yoff() - drawn - hoff - 2) * tile_raster_width) >> 6);
	get_screen_offset(x, y, tile_raster_width);
	display_color_img(bild, x, y, get_player_nr(), true, get_flag(dirty));
	vehikel_t::display_after_image(xpos, (sint16)(ypos - (((drawn - hoff - 2) * tile_raster_width) >> 6)), is_global);
}


sint32 aircraft_t::third_of_top_speed() const
{
	return besch->get_geschw() * 1024 / 240;
}


bool aircraft_t::took_runway_taxiing() const
{
	if (state != taxi) {
		return false;
	}
	// It asks for each square when it reaches the end of the one before and
	// moves on at once; only at its start does it stand after asking. From
	// route index 1 on a runway square asked for is the runway taken.
	bool const on_runway = is_runway(air_way(welt->lookup(get_pos())));
	bool const started_onto_runway = route_index == 1 && cnv->get_state() == convoi_t::DRIVING &&
	                                 is_runway(air_way(welt->lookup(pos_next)));
	return (on_runway && route_index >= 2) || started_onto_runway;
}


void aircraft_t::hold_runways(bool const reserve)
{
	route_t const* const r = cnv->get_route();
	if (r->empty()) {
		return;
	}
	// Releasing, the take-off runway counts until four squares before the
	// touchdown; holding it again after loading, until the climb is well under way.
	sint32 const takeoff_end = touchdown_index == unset_index ? unset_index : touchdown_index - (reserve ? 21 : 4);
	// The landing runway is held from the end of the circle on; after loading
	// it is taken again by a plane that stands on it or was granted it in the air.
	sint32 const landing_from = touchdown_index - (reserve ? 1 : 3);
	bool const granted = reserve && state == landing_approach;
	// Releasing, the take-off runway counts from the start; holding it again,
	// from the take-off end on, or before it for a plane that took it taxiing.
	sint32 const takeoff_from = !reserve || took_runway_taxiing() ? 0 : takeoff_index;
	if (takeoff_index != unset_index && (sint32)route_index >= takeoff_from && (sint32)route_index < takeoff_end &&
	    state != in_flight) {
		reserve_runway((uint32)takeoff_index, (uint32)takeoff_index + 100, reserve);
	}
	else if (touchdown_index != unset_index && ((sint32)route_index >= landing_from || granted) && state != taxi) {
		reserve_runway((uint32)touchdown_index, (uint32)parking_search_index + 1, reserve);
	}
}


void aircraft_t::release_stand()
{
	route_t const* const r = cnv->get_route();
	if (reserved_halt.is_bound() && !r->empty()) {
		if (grund_t* const gr = welt->lookup(r->back())) {
			reserved_halt->unreserve_position(gr, cnv->self);
		}
	}
	reserved_halt = halthandle_t();
}


void aircraft_t::set_convoi(convoi_t* const c)
{
	program_log->message("aircraft_t::set_convoi()", "%p", (void*)c);
	if (ist_erstes && cnv) {
		// The stand at the route's end and the runway in use are given up.
		release_stand();
		hold_runways(false);
	}
	if (!c) {
		vehikel_t::set_convoi(nullptr);
		return;
	}
	bool const had_convoy = cnv != nullptr || reservation_pending;
	reservation_pending = false;
	vehikel_t::set_convoi(c);
	if (!ist_erstes) {
		return;
	}
	route_t const* const r = cnv->get_route();
	bool const check_plan = plan_loaded;
	plan_loaded = false;
	if (check_plan && !r->empty() && !plan_fits(r)) {
		// A damaged savegame: flying on or taxiing to the route's end,
		// where the convoy plans anew, is a sound way on.
		program_log->error("aircraft_t::set_convoi()", "flight plan does not fit the route of convoy %i at (%s)",
		                   cnv->self.get_id(), get_pos().get_str());
		state = is_on_ground() ? taxi : in_flight;
		takeoff_index = touchdown_index = parking_search_index = unset_index;
	}
	if (had_convoy && !r->empty()) {
		reserved_halt = haltestelle_t::lookup_halt_at(welt, r->back(), get_besitzer());
		if (reserved_halt.is_bound()) {
			if (grund_t* const gr = welt->lookup(r->back())) {
				reserved_halt->reserve_position(gr, cnv->self);
			}
		}
	}
	// Runway reservations are not saved: a plane on the runway or about to
	// taxi onto it, or one that was granted the landing runway and is coming
	// down, takes it again.
	if (is_runway(air_way(welt->lookup(get_pos()))) || took_runway_taxiing() || state == landing_approach) {
		hold_runways(true);
	}
}
