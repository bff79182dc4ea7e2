// Driving of convoys: route search, placing the vehicles on a new route
// (driving on or gathering and turning), the track reservation hooks, the
// per-frame physics and overtaking on roads.

#include "kolconvoi.h"

#include "besch/roadsign_besch.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "bauer/warenbauer.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "dings/crossing.h"
#include "dings/roadsign.h"
#include "kolhalt.h"
#include "kolintr.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"
#include "vehicle/waggon.h"

namespace {

// The largest signed 32-bit value, so that the minimum in recalc_drive_data falls to the other
// limit.
sint32 const no_limit = 2147483647;

// Null stands for no ground, no such way, or a way that is not a rail track; callers use it to
// pass over roads and the like without a check of their own.
schiene_t* track_under(grund_t const* gr, waytype_t wt)
{
	return gr ? dynamic_cast<schiene_t*>(gr->get_weg(wt)) : nullptr;
}

// Length units of a tile: 16 on a straight way, fewer through a curve.
uint32 tile_length_units(grund_t const* gr, waytype_t wt)
{
	weg_t const* const w = gr ? gr->get_weg(wt) : nullptr;
	// A tile without the way counts as straight, so the length check of a standing convoy still
	// gets a usable figure.
	if (w == nullptr || ribi_t::ist_gerade(w->get_ribi_unmasked())) {
		return 16;
	}
	return 8192u / vehikel_basis_t::get_diagonal_multiplier();
}

// The same distinction as above in vehicle steps. The way must not be null.
uint32 tile_steps(weg_t const* w)
{
	return ribi_t::ist_gerade(w->get_ribi_unmasked()) ? 256u : vehikel_basis_t::get_diagonal_vehicle_steps_per_tile();
}

}  // namespace


// Looks for a way from the front vehicle to the current schedule entry. On success the vehicles
// are already placed on the new route and may even be driving; on failure the convoy is in
// NO_ROUTE with a wait set.
bool convoi_t::search_route()
{
	if (anz_vehikel == 0) {
		return false;
	}
	koord3d const start = front()->get_pos();
	koord3d ziel = fpl->get_current_eintrag().pos;
	if (start == ziel) {
		// Already at its stop: on to the stop's far end along the old route.
		halthandle_t const halt = haltestelle_t::lookup_halt_at(welt(), start, besitzer);
		if (halt.is_bound() && route.is_contained(start)) {
			// Stops at the first tile that is not of the same halt. Standing on route tile 4 of a
			// halt that covers 4 to 6, the convoy gets tile 6 as its target.
			for (uint32 i = route.index_of(start); i < route.get_count(); i++) {
				grund_t const* const gr = welt()->lookup(route.position_bei((uint16)i));
				if (!gr || gr->get_halt() != halt) {
					break;
				}
				ziel = gr->get_pos();
			}
		}
	}
	if (front()->calc_route(start, ziel, speed_to_kmh(min_top_speed), &route)) {
		advance_on_route();
		return true;
	}
	// The search gave up the track ahead and under the train: the train
	// still stands on it, and no other may be let in.
	if (front()->get_waytype() != air_wt) {
		reserve_tiles_under_vehicles();
	}
	// The owner is told only on entering the state, so repeated failed searches do not repeat the
	// message.
	if (state != NO_ROUTE) {
		state = NO_ROUTE;
		notify_owner(ziel);
	}
	wait_lock = 25000;
	return false;
}


// Starts the convoy on a freshly found route in one of two ways. From a depot all vehicles are set
// on the first tile and moved out. Elsewhere the convoy drives on as it stands, if
// go_alte_richtung allows it, or is gathered on the first tile and drawn out again.
void convoi_t::advance_on_route()
{
	sp_soll = 0;
	set_tiles_overtaking(0);
	// The route indices are about to change, so the stop distance and the limits have to be
	// computed again before the next physics step.
	recalc_data_front = true;
	recalc_data = true;
	bool target_reached = false;
	grund_t const* const start_gr = welt()->lookup(route.front());
	if (start_gr != nullptr && start_gr->get_depot() != nullptr) {
		for (uint8 i = 0; i < anz_vehikel; i++) {
			vehikel_t* const v = vehikel[i];
			if (grund_t* const gr = welt()->lookup(v->get_pos())) {
				// The old tile has to be given up completely, with its crossing and track
				// reservation, before the vehicle is entered on the first route tile.
				gr->obj_remove(v);
				if (gr->ist_uebergang()) {
					if (crossing_t* const cr = gr->find<crossing_t>(2)) {
						cr->release_crossing(v);
					}
				}
				if (schiene_t* const sch = track_under(gr, v->get_waytype())) {
					sch->unreserve(self);
				}
			}
			v->place_on_route(0, true);
			v->betrete_feld();
		}
		// Half a tile out of the doors, the front one not yet checking the way.
		vehikel[0]->set_erstes(false);
		vehikel[0]->darf_rauchen(false);
		depot_steps = 0;
		for (uint8 i = 0; i < anz_vehikel; i++) {
			// 524288 is 8 * 65536: eight of the 16 length units of a straight tile, in the
			// fixed-point form that gather_and_drive_out uses too.
			vehikel[i]->drive_distance(524288);
		}
		vehikel[0]->set_erstes(true);
		vehikel[0]->darf_rauchen(true);
		state = CAN_START;
	}
	else {
		// Reached with a positive depot_steps, the convoy is gathered without trying to drive on.
		// When go_alte_richtung returns true, the vehicles already carry their new route indices
		// and nothing needs moving.
		if (depot_steps > 0 || !go_alte_richtung()) {
			target_reached = gather_and_drive_out();
		}
		if (target_reached) {
			destination_reached();
		}
		else {
			state = CAN_START;
			// A convoy whose way is free starts at once; otherwise it stays in CAN_START.
			int restart_speed = -1;
			if (front()->ist_weg_frei(restart_speed, false)) {
				state = DRIVING;
				if (haltestelle_t::lookup_halt_at(welt(), route.front(), besitzer).is_bound()) {
					front()->play_sound();
				}
			}
		}
	}
	// Skipped once destination_reached has run, as the convoy is then no longer setting out on
	// this route.
	if (front()->get_waytype() != air_wt && !target_reached) {
		reserve_tiles_under_vehicles();
	}
	wait_lock = 0;
	INT_CHECK("kolconvoi_drive");
}


void convoi_t::reserve_tiles_under_vehicles()
{
	for (uint8 i = 0; i < anz_vehikel; i++) {
		schiene_t* const sch = track_under(welt()->lookup(vehikel[i]->get_pos()), vehikel[i]->get_waytype());
		if (sch == nullptr) {
			// The first vehicle not on a rail track ends the loop, so a road convoy costs one
			// lookup.
			break;
		}
		sch->reserve(self, ribi_t::none);
	}
}


// Puts all vehicles on the first route tile and pulls them apart: the front one drives t length
// units, each follower as far as the one before it minus that one's length. Returns true if the
// front vehicle could not cover its distance, which means that the route ended.
bool convoi_t::gather_and_drive_out()
{
	uint32 const before_last = place_vehicles_at(route.front(), 0);
	uint32 const last_len = back()->get_besch()->get_length();
	ribi_t::ribi const dir = front()->get_fahrtrichtung();
	uint32 t;
	// Three vehicles of length 8 give before_last = 16. Towards south or east t is 16 + 8 = 24,
	// and they drive 24, 16 and 8 units; in the other directions t is 17, and they drive 17, 9 and
	// 1.
	if (dir == ribi_t::south || dir == ribi_t::east) {
		uint32 const part = before_last % 16;
		t = before_last + (part == 0 ? last_len : (part - 1 < last_len ? part - 1 : last_len));
	}
	else {
		t = before_last + 1;
	}
	t = t < 1 ? 1 : t;
	bool target_reached = false;
	// While it is not marked as the first vehicle, the front one does not check the way ahead; the
	// mark has to be restored after the loop.
	vehikel[0]->set_erstes(false);
	uint32 d = t * 65536;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t* const v = vehikel[i];
		v->darf_rauchen(false);
		uint32 const covered = v->drive_distance(d);
		v->darf_rauchen(true);
		if (i == 0 && covered < d) {
			target_reached = true;
		}
		uint32 const len = (uint32)v->get_besch()->get_length() * 65536;
		// The distances are unsigned, so the subtraction below would wrap to a huge one if the
		// vehicle had covered less than its length. The vehicles still to come then stay on the
		// first tile.
		if (d < len || covered < len) {
			break;
		}
		d = covered - len;
	}
	vehikel[0]->set_erstes(true);
	return target_reached;
}


// Takes every vehicle off the map and sets it on one tile with route index i. The result is the
// length of all but the last vehicle, which is the distance the front must gain for the last one
// to stand at the start.
uint32 convoi_t::place_vehicles_at(koord3d const start, uint16 const i)
{
	uint32 length = 0;
	for (uint8 n = 0; n < anz_vehikel; n++) {
		vehikel_t* const v = vehikel[n];
		depot_steps = -1;
		grund_t* const gr = welt()->lookup(v->get_pos());
		// Only a vehicle that is really on its tile is removed, and its track is released with it.
		if (gr != nullptr && gr->obj_ist_da(v)) {
			v->mark_image_dirty(v->get_bild(), v->get_hoff());
			v->leave_map();
			if (schiene_t* const sch = track_under(gr, v->get_waytype())) {
				sch->unreserve(self);
			}
		}
		v->set_pos(start);
		v->place_on_route(i, true);
		if (grund_t* const to = welt()->lookup(start)) {
			v->set_pos(start);
			v->betrete_feld();
			// Standing on a crossing, as a vehicle driven onto it does.
			if (crossing_t* const cr = to->ist_uebergang() ? to->find<crossing_t>(2) : nullptr) {
				cr->add_to_crossing(v);
			}
		}
		if (n + 1 < anz_vehikel) {
			length += v->get_besch()->get_length();
		}
	}
	return length;
}


// Checks that the convoy stands on the map in a shape it can drive on from: each vehicle on ground
// and within one tile of the one before, headed along its way, and the whole stretched far enough
// for its length. False makes the caller gather it again.
bool convoi_t::standing_convoy_is_sound(uint32 const needed)
{
	char const* const who = "convoi_t::go_alte_richtung()";
	uint32 covered = 24;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		koord3d const pos = v->get_pos();
		grund_t const* const gr = welt()->lookup(pos);
		koord3d const prev = i > 0 ? vehikel[i - 1]->get_pos() : pos;
		// Diagonal neighbours pass, as both differences are 1. The front vehicle is compared with
		// itself, so for it only the ground counts.
		if (gr == nullptr || abs(pos.x - prev.x) >= 2 || abs(pos.y - prev.y) >= 2) {
			program_log->warning(who, "broken convoy (id %i) found => fixing!", self.get_id());
			return false;
		}
		weg_t const* const w = gr->get_weg(v->get_waytype());
		// Directions are compared on straight ways only; in a curve a vehicle may face a direction
		// that the way does not list.
		if (w != nullptr && ribi_t::ist_gerade(w->get_ribi_unmasked()) &&
		    (w->get_ribi_unmasked() & v->get_fahrtrichtung()) != v->get_fahrtrichtung()) {
			program_log->warning(who, "convoy with wrong vehicle directions (id %i) found => fixing!", self.get_id());
			return false;
		}
		if (i > 0 && prev != pos) {
			grund_t const* const prev_gr = welt()->lookup(prev);
			uint32 const manhattan = (uint32)(abs(pos.x - prev.x) + abs(pos.y - prev.y));
			// Ten vehicles of length 16 need 15 + 160 - 16 = 159. Spread over eight straight steps
			// they reach 24 + 128 + 16 = 168 and pass; over seven they reach 152 and are too
			// short.
			covered += tile_length_units(prev_gr, vehikel[i - 1]->get_waytype()) * manhattan;
		}
	}
	vehikel_t const* const last = back();
	uint16 const reach = (uint16)(tile_length_units(welt()->lookup(last->get_pos()), last->get_waytype()) + covered);
	if (reach < needed) {
		program_log->warning(who, "convoy too short (id %i) => fixing!", self.get_id());
		return false;
	}
	return true;
}


// True means that the convoy can drive on without being moved: the tiles under it have been put
// before the route and each vehicle has its index there. Refusals after that step leave the added
// tiles in the route, so the gathering then begins at the new first tile.
bool convoi_t::go_alte_richtung()
{
	uint32 const count = route.get_count();
	if (route.empty()) {
		return false;
	}
	koord const first = route.position_bei(0).get_2d();
	// Looks two tiles ahead, or to the end of a shorter route, so that a bend right at the start
	// shows in the direction.
	koord const ahead = route.position_bei((uint16)(count - 1 < 2 ? count - 1 : 2)).get_2d();
	// A convoy that came in heading east and is to leave west has east as the reverse of its new
	// direction, which overlaps the old one: it must turn.
	if (ribi_t::rueckwaerts(vehikel_basis_t::calc_richtung(first, ahead)) & alte_richtung) {
		akt_speed = 8;  // it turns back
		return false;
	}
	uint32 const needed = 15 + get_length() - back()->get_besch()->get_length();
	if (!standing_convoy_is_sound(needed)) {
		akt_speed = 8;
		return false;
	}
	// With needed = 31 this is 31 / 16 + 4 = 5, so route tiles 1 to 4 are searched for the
	// convoy's own vehicles.
	uint32 const ahead_end = needed / 16 + 4 < count ? needed / 16 + 4 : count;
	for (uint32 k = 1; k < ahead_end; k++) {
		for (uint8 i = 0; i < anz_vehikel; i++) {
			if (vehikel[i]->get_pos() == route.position_bei((uint16)k)) {
				akt_speed = 8;  // part of it already stands on the way ahead
				return false;
			}
		}
	}
	kol_assert(front()->get_pos() == route.front());
	grund_t const* const gr = welt()->lookup(route.front());
	if (gr != nullptr && gr->get_depot() != nullptr) {
		return false;
	}
	// The tiles behind the front vehicle become the start of the route.
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		// Several vehicles can share a tile, so the first two route tiles are compared to keep a
		// tile from being entered twice in a row.
		if (v->get_pos() != route.position_bei(0) && v->get_pos() != route.position_bei(1)) {
			route.prepend(v->get_pos());
		}
		// A vehicle longer than half a tile can leave a tile between itself and the next vehicle;
		// the tile it came from closes that gap in the route.
		if (v->get_besch()->get_length() > 8 && i + 1 < anz_vehikel && v->get_pos_prev() != route.position_bei(0) &&
		    v->get_pos_prev() != route.position_bei(1)) {
			route.prepend(v->get_pos_prev());
		}
	}
	uint32 const new_count = route.get_count();
	// Bounds the search for each vehicle to the start of the route. A vehicle not found there
	// means that the convoy does not lie on the route as assumed.
	uint32 const search_end = needed / 8 < new_count - 1 ? needed / 8 : new_count - 1;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t* const v = vehikel[i];
		uint32 k = 0;
		while (k <= search_end && route.position_bei((uint16)k) != v->get_pos()) {
			k++;
		}
		if (k > search_end) {
			return false;
		}
		v->place_on_route((uint16)k, false);
	}
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		ribi_t::ribi const placed = vehikel_basis_t::calc_richtung(v->get_pos().get_2d(), v->get_pos_next().get_2d());
		// In a convoy of several vehicles the front one may already point another way, provided
		// its step is straight; all others must face along the route as they stand.
		bool const exempt = i == 0 && anz_vehikel > 1 && !ribi_t::ist_kurve(placed);
		if (!exempt && placed != v->get_fahrtrichtung()) {
			return false;
		}
	}
	return true;
}


// Releases the tracks only for a rail convoy whose front vehicle belongs to it; without a route or
// vehicles there is nothing to go by.
void convoi_t::unreserve_route()
{
	if (route.empty() || anz_vehikel == 0 || front()->get_convoi() != this ||
	    dynamic_cast<waggon_t const*>(front()) == nullptr) {
		return;
	}
	// What the convoy holds from its last vehicle on: its reservation ends
	// before the reservation index, one tile more for the tile it stands on.
	uint32 const from = back()->get_route_index();
	// Added in 32 bits, so an index of 65535 does not wrap to 0. With the last vehicle at 3 and a
	// reservation index of 7, tiles 3 to 7 are released.
	uint32 const end = (uint32)next_reservation_index + 1u;
	uint32 const until = end < route.get_count() ? end : route.get_count();
	for (uint32 i = from; i < until; i++) {
		if (schiene_t* const sch = track_under(welt()->lookup(route.position_bei((uint16)i)), front()->get_waytype())) {
			sch->unreserve(self);
		}
	}
}


// Reserves again what the indices say the convoy holds, from its last vehicle up to but not
// including the reservation index: last vehicle at 3 and index 7 give tiles 3 to 6. In other
// states than those tested nothing is reserved.
void convoi_t::reserve_route()
{
	if (route.empty() || anz_vehikel == 0 || !(is_waiting() || state == DRIVING || state == LEAVING_DEPOT)) {
		return;
	}
	uint32 const count = route.get_count();
	for (uint32 i = back()->get_route_index(); i + 1 <= next_reservation_index && i < count; i++) {
		schiene_t* const sch = track_under(welt()->lookup(route.position_bei((uint16)i)), front()->get_waytype());
		if (sch == nullptr) {
			continue;
		}
		// The direction runs from the tile before to the tile after. At the ends of the route the
		// tile itself stands in for the missing neighbour.
		koord const from = route.position_bei((uint16)((i > 1 ? i : 1) - 1)).get_2d();
		koord const to = route.position_bei((uint16)(i + 1 < count ? i + 1 : count - 1)).get_2d();
		sch->reserve(self, ribi_from_koord(from, to));
	}
}


void convoi_t::set_next_stop_index(uint16 n)
{
	// 65530 is treated as the end of the route. If that end is a halt, a route of 20 tiles gives n
	// = 18 and a stored index of 19, the last tile; otherwise the number stays far beyond the
	// route and no stop slows the convoy.
	if (n == 65530 && route.get_count() >= 2) {
		spieler_t const* const sp = besitzer;
		if (sp != nullptr && haltestelle_t::lookup_halt_at(sp->get_welt(), route.back(), sp).is_bound()) {
			n = (uint16)(route.get_count() - 2);
		}
	}
	next_stop_index = (uint16)(n + 1);
}


void convoi_t::set_next_reservation_index(uint16 const n)
{
	// Here the same mark becomes the index of the last route tile.
	next_reservation_index = n == 65530 ? (uint16)(route.get_count() - 1) : n;
}


// One physics step: refreshes the limits if they are marked stale, turns force minus resistance
// into a change of speed, then brings the speed down towards the target. The refresh must come
// first, as weight and target are read right after it.
void convoi_t::update_acceleration(long const delta_t)
{
	if (recalc_data) {
		recalc_drive_data();
	}
	// Without weight there is nothing to divide by, so the speed simply rises by a fixed amount.
	if (sum_gesamtgewicht == 0) {
		akt_speed += 16;
	}
	else {
		sint64 const v = akt_speed;
		sint64 const w = sum_gesamtgewicht;
		// The drag in 128 bits: on the speed of a damaged game, or the weights
		// of a damaged pak file, it passes 64. Taken as 32 bits it is what 64
		// would give wherever they hold it.
		__int128 const air = (((__int128)sum_friction_weight * v / 3125 + 1) * v) / 2048;
		sint64 const rolling = (w * 64) / 1000;
		// Above the target speed the engine gives nothing, and only the resistance works.
		sint64 const force = v > akt_speed_soll ? 0 : sum_gear_and_power;
		sint64 const dv = (sint64)(sint32)(force - air - rolling) * delta_t * 1000 / w + speed_remainder;
		// The speed changes in whole units of 4096; the rest is carried into the next call, so
		// that weak forces on short frames are not lost. A dv of 10000 adds 2 and keeps 1808.
		speed_remainder = (sint32)(dv & 4095);
		sint64 const next = v + (dv >> 12);
		// A sixteenth of the target is the floor, which keeps a convoy too weak for its load
		// creeping on: a target of 320 never lets it fall below 20 here.
		sint64 const lowest = akt_speed_soll / 16;
		// Beyond 32 bits the speed would wrap to a wild one, backwards perhaps.
		akt_speed = (sint32)(next < lowest ? lowest : next > INT32_MAX ? INT32_MAX : next);
	}
	if (akt_speed > akt_speed_soll) {
		// Braking is gradual but bounded. With a target of 320, a speed of 700 loses 24 and is
		// then cut to 320 + 256 = 576, while 340 goes straight to 320.
		if (akt_speed > akt_speed_soll + 24) {
			akt_speed -= 24;
			if (akt_speed > akt_speed_soll + 256) {
				akt_speed = akt_speed_soll + 256;
			}
		}
		else {
			akt_speed = akt_speed_soll;
		}
	}
	if (akt_speed > record_speed) {
		record_speed = akt_speed;
		if (anz_vehikel > 0) {
			record_position = vehikel[0]->get_pos().get_2d();
		}
	}
}


// Sums the weights and takes the lowest limit of the vehicles, then sets the target speed. The
// stop distance is looked at only when the front flag is set, and each such pass also adds one
// sample to the speed average.
void convoi_t::recalc_drive_data()
{
	speed_limit = min_top_speed;
	sum_gesamtgewicht = 0;
	sum_friction_weight = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		speed_limit = v->get_speed_limit() < speed_limit ? v->get_speed_limit() : speed_limit;
		sum_gesamtgewicht += v->get_gesamtgewicht();
		// In 64 bits: a weight near the largest there is times its friction passes 32.
		sum_friction_weight += (sint64)v->get_frictionfactor() * v->get_gesamtgewicht();
	}
	if (recalc_data_front) {
		uint16 const front_index = anz_vehikel > 0 ? vehikel[0]->get_route_index() : 0;
		// With the front at index 10, stop indices 9 to 12 give d = 0 to 3 and limits of 320 to
		// 2560. From 4 on there is no limit; a front vehicle further past the stop makes d wrap to
		// a huge number and gets none either.
		uint32 const d = (uint32)((sint32)next_stop_index - (sint32)front_index + 1);
		static sint32 const approach[4] = { 320, 640, 1280, 2560 };
		stop_approach_speed = d < 4 ? approach[d] : no_limit;
		sint32 const sample = min_top_speed < speed_limit ? min_top_speed : speed_limit;
		speed_sample_count++;
		speed_sample_sum += (uint32)speed_to_kmh(sample);
		recalc_data_front = false;
	}
	akt_speed_soll = speed_limit < stop_approach_speed ? speed_limit : stop_approach_speed;
	recalc_data = false;
}


// Estimates the speed the power allows with a full load and, for convoys that can overtake, with
// the present one. Aircraft and empty convoys keep the top speed.
void convoi_t::calc_full_load_speed()
{
	full_load_speed_kmh = speed_to_kmh(min_top_speed);
	if (anz_vehikel == 0 || front()->get_waytype() == air_wt) {
		return;
	}
	sint64 current = 0;
	sint64 full = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		vehikel_besch_t const* const b = v->get_besch();
		current += v->get_gesamtgewicht();
		full += b->get_gewicht();
		ware_besch_t const* const ware = b->get_ware();
		if (ware != nullptr && ware != warenbauer_t::none_goods) {
			// Goods of category 0 count as a full hold at their unit weight; for other categories
			// the weight of the freight now on board is used.
			full += ware->get_catg() == 0 ? (sint64)b->get_zuladung() * ware->get_weight_per_unit()
			                              : (sint64)v->calc_freight_weight();
		}
	}
	if (current <= 0) {
		return;
	}
	// Weights go from kilograms to tonnes and are at least 1, as they become divisors.
	sint64 const d = current / 1000 > 1 ? current / 1000 : 1;
	sint64 const e = full / 1000 > 1 ? full / 1000 : 1;
	sint64 const power = sum_gear_and_power / 64;
	sint32 const top_kmh = speed_to_kmh(min_top_speed);
	// What the power reaches against the weight (in tonnes), at most the top speed.
	auto const reachable = [power, top_kmh](sint64 tonnes) -> sint32 {
		// This works out to 50 * sqrt(power / tonnes - 1) km/h. Power 500 against 100 tonnes gives
		// x = (1280 - 256) * 256 = 262144, root 512 and 100 km/h. The power must not be below the
		// tonnes, or x turns negative; both callers test that first.
		sint64 const x = ((power * 256 / tonnes) - 256) * 256;
		sint32 const kmh = (sint32)(integer_sqrt((uint32)x) * 50 / 256);
		return kmh < top_kmh ? kmh : top_kmh;
	};
	full_load_speed_kmh = power < e ? 1 : reachable(e);
	if (front()->get_overtaker() != nullptr) {
		max_power_speed = power < d ? 12 : kmh_to_speed(reachable(d));
	}
}


// Has two modes. Normally any road user other than the two convoys involved blocks the tile,
// pedestrians excepted. With opposite_only just vehicles heading against dir count, which is the
// test for the oncoming lane.
bool convoi_t::blocks_overtaking(grund_t const* gr, overtaker_t const* other, bool opposite_only, ribi_t::ribi dir) const
{
	for (uint8 i = 0; i < gr->get_top(); i++) {
		vehikel_basis_t* const v = ding_cast<vehikel_basis_t>(gr->obj_bei(i));
		if (v == nullptr) {
			continue;
		}
		overtaker_t const* const o = v->get_overtaker();
		if (opposite_only) {
			if (o != nullptr && (v->get_fahrtrichtung() & ribi_t::rueckwaerts(dir)) != 0) {
				return true;
			}
			continue;
		}
		if (o == this || o == other) {
			continue;
		}
		if (o != nullptr || (v->get_waytype() == road_wt && v->get_typ() != ding_t::fussgaenger)) {
			return true;
		}
	}
	return false;
}


// Entry point for an overtaking attempt. On success the chosen method has already set the tile
// count of the manoeuvre, so a true result must be followed by the overtaking itself.
bool convoi_t::can_overtake(overtaker_t* const other, int const other_speed, short const steps_other)
{
	vehikel_t* const v = front();
	if (v == nullptr || v->get_waytype() != road_wt || !other->can_be_overtaken()) {
		return false;
	}
	return other_speed == 0 ? overtake_standing(other, steps_other) : overtake_moving(other, other_speed, steps_other);
}


// A road tile the manoeuvre may use: a road, no crossing, no junction.
static weg_t const* plain_road(grund_t const* gr)
{
	weg_t const* const w = gr ? gr->get_weg(road_wt) : nullptr;
	if (w == nullptr || gr->ist_uebergang() || ribi_t::is_threeway(w->get_ribi_unmasked())) {
		return nullptr;
	}
	return w;
}


bool convoi_t::overtake_standing(overtaker_t* const other, short const steps_other)
{
	vehikel_t const* const v = front();
	// The tiles that must be free, counted from the front's route index: steps_other = 300 and a
	// length of one tile give 299 / 256 + 1 + 1 = 3.
	sint32 const n = (steps_other - 1) / 256 + (sint32)get_length_in_tiles() + 1;
	grund_t const* const here = welt()->lookup(v->get_pos());
	if (here == nullptr || here->get_weg(road_wt) == nullptr) {
		return false;
	}
	uint32 const index = v->get_route_index();
	if (n >= 1 && index + (uint32)n >= route.get_count()) {
		return false;
	}
	for (sint32 k = 0; k < n; k++) {
		grund_t const* const gr = welt()->lookup(route.position_bei((uint16)(index + k)));
		if (plain_road(gr) == nullptr || blocks_overtaking(gr, other, false, ribi_t::none)) {
			return false;
		}
	}
	convoi_t const* const other_cnv = dynamic_cast<convoi_t const*>(other);
	// An overtaken vehicle that is no convoy counts with length 0. Two convoys of length 16 give 1
	// + 1 + 2 = 4 tiles.
	sint32 const other_len = other_cnv ? (sint32)other_cnv->get_length() : 0;
	set_tiles_overtaking((sint8)(other_len / 16 + (sint32)get_length() / 16 + 2));
	return true;
}


// Walks the route twice: first over the tiles needed to get past, then over those an oncoming
// vehicle could cross in the same time. Nothing is set on either vehicle until both walks succeed.
bool convoi_t::overtake_moving(overtaker_t* const other, int const other_speed, short const steps_other)
{
	vehikel_t const* const v = front();
	sint32 const diff = akt_speed - other_speed;
	// A small difference would stretch the manoeuvre without end; it also keeps the divisor below
	// above zero.
	if (diff <= 63) {
		return false;
	}
	sint64 const gap = (sint64)v->get_steps() + get_length_in_steps() + steps_other - 256;
	// The gap closes only at the difference in speed: at 640 against 320, a gap of 512 steps takes
	// 640 * 512 / 320 = 1024 steps of road. A negative gap becomes a distance so long that the
	// walk is refused.
	sint64 distance = gap < 0 ? (sint64)0xFFFFFFFFu : (sint64)akt_speed * gap / diff;
	sint64 time = 0;
	sint32 tiles = 0;
	uint32 index = v->get_route_index();
	uint32 const count = route.get_count();
	grund_t const* gr = welt()->lookup(v->get_pos());
	while (distance > 0) {
		weg_t const* const w = plain_road(gr);
		// A slope, or a limit below the present speed, would upset the computed distance, which
		// assumes constant speed.
		if (w == nullptr || gr->get_weg_hang() != 0 || kmh_to_speed(w->get_max_speed()) < akt_speed) {
			return false;
		}
		if (w->has_sign()) {
			roadsign_t const* const rs = gr->find<roadsign_t>();
			if (rs != nullptr && (rs->get_besch()->is_choose_sign() || rs->get_besch()->is_traffic_light())) {
				return false;
			}
		}
		uint32 const len = tile_steps(w);
		distance -= len;
		time += len;
		if (blocks_overtaking(gr, other, false, ribi_t::none)) {
			return false;
		}
		tiles++;
		if (tiles > 126) {
			return false;  // longer than the tile count of the manoeuvre holds
		}
		// Leaves before fetching another tile, so that index still points at the first tile the
		// second walk has to check.
		if (distance <= 0) {
			break;
		}
		if (index >= count) {
			return false;
		}
		gr = welt()->lookup(route.position_bei((uint16)index++));
	}
	// The oncoming lane must stay clear for as long as the manoeuvre lasts.
	sint64 clear_time = time * 65536 / akt_speed;
	while (clear_time > 0) {
		if (index >= count) {
			return false;
		}
		koord3d const pos = route.position_bei((uint16)index);
		koord const from = route.position_bei((uint16)(index > 0 ? index - 1 : 0)).get_2d();
		index++;
		grund_t const* const next = welt()->lookup(pos);
		weg_t const* const w = next ? next->get_weg(road_wt) : nullptr;
		if (w == nullptr || ribi_t::is_threeway(w->get_ribi_unmasked()) || w->get_max_speed() <= 0) {
			return false;
		}
		sint64 const tile_time = ribi_t::ist_gerade(w->get_ribi_unmasked()) ? 16777216 : (sint64)tile_steps(w) * 65536;
		clear_time -= tile_time / kmh_to_speed(w->get_max_speed());
		if (blocks_overtaking(next, other, true, vehikel_basis_t::calc_richtung(from, pos.get_2d()))) {
			return false;
		}
	}
	set_tiles_overtaking((sint8)(tiles + 1));
	// The other vehicle gets a negative count, which sets it apart from the one overtaking. Its
	// share follows from its speed: at 320 against 640 over 4 tiles it covers 2, so it is given
	// -3.
	other->set_tiles_overtaking((sint8)(-(((akt_speed - diff) * tiles / akt_speed) + 1)));
	return true;
}
