/*
 * Steers a road vehicle of a convoy: which roads it may use and at what cost, where it stops, and
 * whether the way ahead is free. Planning goes through calc_route or probe_route; while driving,
 * the front vehicle's ist_weg_frei checks signs, crossings, junctions and traffic, and hands a
 * blocker to pass_or_wait. The shared state is reserved_halt, bound while stop tiles are held at
 * the end of the convoy's route. Those tiles are found again from that route, so they must be
 * given back before it is replaced or the convoy is left.
 */
#include "automobil.h"

#include "../besch/roadsign_besch.h"
#include "../besch/stadtauto_besch.h"
#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/autofahrplan.h"
#include "../dataobj/hang.h"
#include "../dataobj/route.h"
#include "../dataobj/translator.h"
#include "../dings/crossing.h"
#include "../dings/roadsign.h"
#include "../kolconvoi.h"
#include "../kolhalt.h"
#include "../kolmesg.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "stadtauto.h"

namespace {

// The convoys whose front vehicles are asking the vehicle ahead whether it
// can move, innermost last.
vector_tpl<convoi_t const*> asking_ahead;

}  // namespace


automobil_t::automobil_t(koord3d const pos, vehikel_besch_t const* const b, spieler_t* const owner, convoi_t* const c) :
	vehikel_t(pos, b, owner)
{
	// Assigned directly and not through set_convoi, so building a vehicle reserves no stop tiles.
	cnv = c;
	left_hand = welt->get_settings().is_drive_left();
}


schedule_t* automobil_t::create_schedule()
{
	return new autofahrplan_t();
}


roadsign_t const* automobil_t::find_sign(grund_t const* gr)
{
	weg_t const* const w = gr->get_weg(road_wt);
	if (!w || !w->has_sign()) {
		return nullptr;
	}
	// A tram track beside the road may carry a sign of its own: look past it.
	for (uint8 i = 0; i < gr->get_top(); i++) {
		ding_t const* const d = gr->obj_bei(i);
		if (d && d->get_typ() == ding_t::roadsign) {
			roadsign_t const* const rs = static_cast<roadsign_t const*>(d);
			// Signs without a descriptor are skipped here, which is why callers may use
			// get_besch() of the result unchecked.
			if (rs->get_besch() && rs->get_besch()->get_wtyp() == road_wt) {
				return rs;
			}
		}
	}
	return nullptr;
}


bool automobil_t::ist_befahrbar(grund_t const* gr) const
{
	weg_t const* const w = gr->get_weg(road_wt);
	if (!w || w->get_max_speed() == 0) {
		return false;
	}
	// Within a convoy the need for a wire is the convoy's as a whole, so an unpowered trailer is
	// held to it too; a lone vehicle answers for its own engine.
	bool const electric = cnv ? cnv->needs_electrification() : besch->get_engine_type() == vehikel_besch_t::electric;
	if (electric && !w->is_electrified()) {
		return false;
	}
	roadsign_t const* const rs = find_sign(gr);
	if (!rs) {
		return true;
	}
	roadsign_besch_t const* const rb = rs->get_besch();
	if (rb->get_min_speed() > 0 && rb->get_min_speed() > kmh_to_speed(besch->get_geschw())) {
		return false;
	}
	// The mask holds one bit per player number: player 3 may pass only when bit 3, value 8, is
	// set.
	if (rb->is_private_way() && (rs->get_player_mask() & (1u << get_player_nr())) == 0) {
		return false;
	}
	// Closes the choose area only to the search in choose_stop_position, which binds reserved_halt
	// first and runs while the convoy waits. calc_route clears reserved_halt before planning, so
	// ordinary routes pass this sign.
	if (reserved_halt.is_bound() && cnv && cnv->is_waiting() && (rb->get_flags() & roadsign_besch_t::END_OF_CHOOSE_AREA)) {
		return false;
	}
	return true;
}


int automobil_t::get_kosten(grund_t const* gr, sint32 const max_speed, koord const from) const
{
	weg_t const* const w = gr->get_weg(road_wt);
	if (!w) {
		return 0xFFFF;
	}
	sint32 const way_speed = w->get_max_speed();
	// Ranges from 1 for a road that is fast enough to 4 for a very slow one. With max_speed 100, a
	// road of 80 gives 4 - 240/100 = 2 and one of 30 gives 4 - 90/100 = 4, as the division drops
	// the fraction.
	int costs = way_speed >= max_speed ? 1 : 4 - (3 * way_speed) / max_speed;
	// The threshold doubles with each further bit of month length, keeping pace with the longer
	// counting period: 2 << 2 = 8 convoys at 18 bits, 32 at 20.
	if (w->get_statistics(WAY_STAT_CONVOYS) > (2 << (welt->get_settings().get_bits_per_month() - 16))) {
		costs++;
	}
	sint8 const slope = gr->get_weg_hang();
	if (slope != 0) {
		koord const d = from - gr->get_pos().get_2d();
		if (hang_t::is_sloping_upwards(slope, d.x, d.y)) {
			// Dwarfs the other terms: one climb weighs as much as fifteen flat, quiet squares of
			// full speed.
			costs += 15;
		}
	}
	return costs;
}


bool automobil_t::ist_ziel(grund_t const* gr, grund_t const* prev) const
{
	// The goal of a choose-sign search: the far end of the reserved stop with
	// room for the whole convoy behind it.
	if (!reserved_halt.is_bound() || !cnv || gr->get_halt() != reserved_halt ||
	    !reserved_halt->is_reservable(gr, cnv->self) || !prev) {
		return false;
	}
	ribi_t::ribi const d = ribi_from_koord(prev->get_pos().get_2d(), gr->get_pos().get_2d());
	weg_t const* const w = gr->get_weg(road_wt);
	// A masked direction may not be driven, so the stop tile cannot be entered from prev.
	if (!w || (w->get_ribi_maske() & d)) {
		return false;
	}
	grund_t* next = nullptr;
	// If the tile straight ahead belongs to the same stop and is free as well, this is not yet the
	// far end; stopping here would waste room in front.
	if (gr->get_neighbour(next, road_wt, d) && next->get_halt() == reserved_halt &&
	    reserved_halt->is_reservable(next, cnv->self)) {
		return false;
	}
	grund_t const* cur = gr;
	ribi_t::ribi const back = ribi_t::rueckwaerts(d);
	// Starts at 1 because gr itself holds the first tile of the convoy: a length of 3 needs two
	// more free stop tiles in a straight line behind, and a length of 1 needs none.
	for (uint32 i = 1; i < cnv->get_length_in_tiles(); i++) {
		grund_t* behind = nullptr;
		if (!cur->get_neighbour(behind, road_wt, back) || behind->get_halt() != reserved_halt ||
		    !reserved_halt->is_reservable(behind, cnv->self)) {
			return false;
		}
		cur = behind;
	}
	return true;
}


// Leaves reserved_halt and its tiles alone and sends no message, unlike calc_route. It also works
// without a convoy, with length 0. A stop that is too short still counts as reachable.
bool automobil_t::probe_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	sint32 const length = cnv ? (sint32)cnv->get_length_in_tiles() : 0;
	return route->calc_route(welt, start, ziel, this, max_speed, length) != route_t::no_route;
}


bool automobil_t::calc_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	kol_assert(cnv);
	left_hand = welt->get_settings().is_drive_left();
	// Also before the first move: a bus waiting to start may already hold
	// the positions a choose sign gave it. Only its own are given back.
	if (ist_erstes && reserved_halt.is_bound()) {
		// Must come before the planning below: the tiles are looked up on the convoy's present
		// route, which the new one may overwrite.
		reserve_end_tiles(cnv->get_route(), false);
	}
	reserved_halt = halthandle_t();
	route_t::route_result_t const r =
		route->calc_route(welt, start, ziel, this, max_speed, (sint32)cnv->get_length_in_tiles());
	// Too short a stop is only reported; the route stays usable and the result is true.
	if (r == route_t::stop_too_short) {
		tell_stop_too_short(ziel);
	}
	return r != route_t::no_route;
}


void automobil_t::tell_stop_too_short(koord3d const ziel) const
{
	message_t* const news = welt->get_message();
	spieler_t const* const owner = cnv->get_besitzer();
	if (!news || !owner) {
		return;
	}
	// A language file's pattern is used only when it takes the same value.
	char const* const key = "Vehicle %s cannot choose because stop too short!";
	char const* format = translator::translate(key);
	if (!cbuffer_t::check_format_strings(key, format)) {
		format = key;
	}
	cbuffer_t buf;
	buf.printf(format, cnv->get_name());
	// The descriptor's picture: what the bus shows now depends on this copy's view.
	news->add_msg(buf.get_str(), ziel.get_2d(), message_t::traffic_jams,
	              (uint16)(welt->sp2num(owner) | message_t::PLAYER_COLOUR_FLAG), cnv->front()->get_basis_bild());
}


// Needs reserved_halt bound and cnv set. With 10 squares and a convoy of 3 tiles it handles
// indices 9, 8 and 7; with 2 squares only index 1, and with an empty route nothing.
void automobil_t::reserve_end_tiles(route_t const* r, bool const reserve)
{
	uint32 const count = r->get_count();
	uint32 const len = cnv->get_length_in_tiles();
	// One tile for each tile of the convoy, back from the end; never the start.
	for (uint32 i = 0; i < len && i + 1 < count; i++) {
		grund_t* const gr = welt->lookup(r->position_bei((uint16)(count - 1 - i)));
		if (!gr) {
			continue;
		}
		if (reserve) {
			reserved_halt->reserve_position(gr, cnv->self);
		}
		else {
			reserved_halt->unreserve_position(gr, cnv->self);
		}
	}
}


void automobil_t::set_convoi(convoi_t* const c)
{
	program_log->message("automobil_t::set_convoi()", "%p", (void*)c);
	if (c) {
		// Tells rejoining from joining for the first time: only a vehicle that had a convoy, or
		// has a reservation pending, takes up the tiles at the route's end again.
		bool const had_convoy = cnv != nullptr || reservation_pending;
		reservation_pending = false;
		vehikel_t::set_convoi(c);
		route_t const* const r = cnv->get_route();
		// A route of a single square has only its start, which reserve_end_tiles leaves out.
		if (had_convoy && ist_erstes && r->get_count() >= 2) {
			reserved_halt = haltestelle_t::lookup_halt_at(welt, r->back(), get_besitzer());
			if (reserved_halt.is_bound()) {
				reserve_end_tiles(r, true);
			}
		}
		return;
	}
	// Done while cnv is still set, since giving the tiles back needs the convoy's route, length
	// and handle.
	if (cnv && ist_erstes && reserved_halt.is_bound()) {
		reserve_end_tiles(cnv->get_route(), false);
		reserved_halt = halthandle_t();
	}
	vehikel_t::set_convoi(nullptr);
}


// Returns true when the convoy may drive on, either to its old goal or to a newly chosen one. On
// false, reserved_halt is unbound again, so apply_signs repeats the choice at the next attempt;
// resume_speed is then -1 if the convoy was not yet waiting, otherwise 0.
bool automobil_t::choose_stop_position(int& resume_speed, ribi_t::ribi const start_dir, uint32 const start_index)
{
	route_t* const r = cnv->access_route();
	reserved_halt = haltestelle_t::lookup_halt_at(welt, r->back(), get_besitzer());
	if (!reserved_halt.is_bound()) {
		return true;  // the route ends at no stop: the sign does not matter
	}
	// The route's end may stay when every stop tile the convoy needs there is free.
	uint32 const count = r->get_count();
	uint32 const len = cnv->get_length_in_tiles();
	bool verdict = true;
	for (uint32 i = 0; verdict && i < len && i + 1 < count; i++) {
		grund_t const* const gr = welt->lookup(r->position_bei((uint16)(count - 1 - i)));
		// Squares outside the stop need no reservation and do not count against the old goal.
		if (gr && gr->is_halt()) {
			verdict = reserved_halt->is_reservable(gr, cnv->self);
		}
	}
	if (verdict) {
		reserve_end_tiles(r, true);
		return true;
	}
	if (!cnv->is_waiting()) {
		// It stops in front of the sign first.
		resume_speed = -1;
		reserved_halt = halthandle_t();
		return false;
	}
	// Spares the route search when the stop has no free position at all.
	if (!reserved_halt->has_free_position(road_wt, cnv->self, automobil)) {
		resume_speed = 0;
		reserved_halt = halthandle_t();
		return false;
	}
	route_t target;
	// The search relies on reserved_halt being bound already: ist_ziel accepts only tiles of that
	// stop, and ist_befahrbar ends the search area by it.
	if (!target.find_route(welt, r->position_bei((uint16)start_index), this, start_dir, 33)) {
		reserved_halt = halthandle_t();
		resume_speed = 0;
		return false;
	}
	reserve_end_tiles(&target, true);
	// Everything up to the sign's square is kept, so the convoy's route_index stays valid; only
	// the part behind it is exchanged. Callers must read the route's length afresh.
	r->truncate_after(start_index);
	r->append_route(&target);
	return true;
}


overtaker_t* automobil_t::get_overtaker()
{
	// The convoy overtakes as a whole. Without one this is null, which pass_or_wait checks for.
	return cnv;
}


void automobil_t::get_screen_offset(int& xoff, int& yoff, sint16 const raster_width) const
{
	vehikel_t::get_screen_offset(xoff, yoff, raster_width);
	if (!cnv) {
		return;
	}
	koord const o = get_overtaking_offset(ribi_t::get_dir(get_travel_direction()));
	if (cnv->is_overtaking()) {
		// Offsets are given for a raster width of 64 and scaled from there: an offset of 10
		// becomes 20 at width 128.
		xoff += (o.x * raster_width) >> 6;
		yoff += (o.y * raster_width) >> 6;
	}
	else if (cnv->is_overtaken()) {
		// The overtaken convoy gives way by a fifth in the opposite direction, so 20 pixels for
		// the one become 4 for the other.
		xoff -= ((o.x * raster_width) >> 6) / 5;
		yoff -= ((o.y * raster_width) >> 6) / 5;
	}
}


grund_t* automobil_t::betrete_feld()
{
	grund_t* const gr = vehikel_t::betrete_feld();
	if (gr) {
		if (weg_t* const w = gr->get_weg(road_wt)) {
			// Each vehicle books its own load, but the convoy is counted once, by its front
			// vehicle; get_kosten reads that count as traffic.
			w->book(fracht_menge, WAY_STAT_FREIGHT);
			if (ist_erstes) {
				w->book(1, WAY_STAT_CONVOYS);
				if (cnv) {
					cnv->update_tiles_overtaking();
				}
			}
		}
	}
	// Read again on every square, so a changed driving side reaches vehicles already under way.
	left_hand = welt->get_settings().is_drive_left();
	return gr;
}


bool automobil_t::is_red_light(grund_t const* gr, ribi_t::ribi const dir, int& resume_speed)
{
	roadsign_t const* const rs = find_sign(gr);
	// The light is red for dir when none of its directions is among those the sign currently
	// shows.
	if (rs && rs->get_besch()->is_traffic_light() && (rs->get_dir() & dir) == 0) {
		resume_speed = 16;
		return true;
	}
	return false;
}


bool automobil_t::apply_signs(grund_t const* gr, ribi_t::ribi const dir, uint32 const index, int& resume_speed,
                              bool const probe_only)
{
	if (is_red_light(gr, dir, resume_speed)) {
		return false;
	}
	roadsign_t const* const rs = find_sign(gr);
	// Once a stop is bound the choice is made, and further choose signs on the way are passed
	// without a new one.
	if (rs && rs->is_free_route(dir) && !reserved_halt.is_bound()) {
		// Choosing would reserve tiles and rewrite the route, which a mere question must not do,
		// so the answer is "not free".
		if (probe_only) {
			return false;
		}
		return choose_stop_position(resume_speed, dir, index);
	}
	return true;
}


// Whether the convoy must look beyond this square before entering it, so as not to stop on the
// junction. The square must have a road, which may_drive_onto has checked beforehand.
bool automobil_t::is_junction_block(grund_t const* gr, ribi_t::ribi const dir90, ribi_t::ribi const next90) const
{
	weg_t const* const w = gr->get_weg(road_wt);
	ribi_t::ribi const arms = w->get_ribi_unmasked();
	if (!ribi_t::is_threeway(arms)) {
		return false;
	}
	ribi_t::ribi const lane_side = left_hand ? ribi_t::rotate90l(dir90) : ribi_t::rotate90(dir90);
	// An arm on the side of the own lane, or a turn, makes the square one to keep clear. Going
	// straight past an arm on the other side does so only at a traffic light.
	if ((arms & lane_side) || dir90 != next90) {
		return true;
	}
	roadsign_t const* const rs = find_sign(gr);
	return rs && rs->get_besch()->is_traffic_light();
}


bool automobil_t::may_drive_onto(grund_t const* const gr, bool const probe_only)
{
	if (!gr || !gr->get_weg(road_wt)) {
		// The square or its road is gone: waiting would never end.
		if (!probe_only) {
			cnv->request_new_route();
		}
		return false;
	}
	// An overfull square only makes the vehicle wait; no new route is requested for it.
	return gr->get_shared_top() <= 250;
}


bool automobil_t::ist_weg_frei(int& resume_speed, bool const probe_only)
{
	// The front vehicle decides for the whole convoy; the others follow.
	if (!ist_erstes) {
		return true;
	}
	grund_t const* const here = welt->lookup(get_pos());
	// A vehicle standing on a crossing has to get off it, so nothing ahead may hold it back. A
	// probe goes on, as it wants to know whether there is really room.
	if (here && here->ist_uebergang() && !probe_only) {
		return true;
	}
	grund_t const* gr = welt->lookup(pos_next);
	if (!may_drive_onto(gr, probe_only)) {
		return false;
	}
	koord const cur_sq = get_pos().get_2d();
	koord const next_sq = pos_next.get_2d();
	if (!apply_signs(gr, calc_richtung(cur_sq, next_sq), route_index, resume_speed, probe_only)) {
		return false;
	}
	route_t const* const r = cnv->get_route();
	// Read after apply_signs, which may have replaced the end of the route.
	uint32 count = r->get_count();
	uint32 test_index = route_index + 1u;
	koord3d const after = test_index < count ? r->position_bei((uint16)test_index) : pos_next;
	ribi_t::ribi curr90 = calc_richtung(cur_sq, next_sq);
	ribi_t::ribi next_dir = calc_richtung(cur_sq, after.get_2d());
	ribi_t::ribi next90 = calc_richtung(next_sq, after.get_2d());
	ribi_t::ribi curr_dir = fahrtrichtung;
	if (cnv->is_overtaking()) {
		// In the overtaking lane nothing ahead counts but a crossing: the
		// manoeuvre's last tiles were judged for oncoming traffic only.
		crossing_t* const cr = gr->ist_uebergang() ? gr->find<crossing_t>(2) : nullptr;
		if (cr && !cr->request_crossing(this)) {
			resume_speed = 0;
			return false;
		}
		return true;
	}
	vehikel_basis_t* dt = find_blocking_vehicle(gr, cnv, curr_dir, next_dir, next90);
	bool crossing = gr->ist_uebergang();
	bool junction = is_junction_block(gr, curr90, next90);
	// Looks past crossings and junctions until an ordinary square or a vehicle is found, at most
	// three squares beyond pos_next: with route_index 7 these are 8, 9 and 10.
	while (!dt && (crossing || junction) && test_index < count && test_index < route_index + 4u) {
		if (crossing) {
			crossing_t* const cr = gr->find<crossing_t>(2);
			if (cr && !cr->request_crossing(this)) {
				resume_speed = 0;
				return false;
			}
		}
		koord3d const p = r->position_bei((uint16)test_index);
		gr = welt->lookup(p);
		if (!may_drive_onto(gr, probe_only)) {
			return false;
		}
		curr_dir = next_dir;
		curr90 = next90;
		if (test_index + 1 < count) {
			koord const n = r->position_bei((uint16)(test_index + 1)).get_2d();
			next_dir = calc_richtung(r->position_bei((uint16)(test_index - 1)).get_2d(), n);
			next90 = calc_richtung(p.get_2d(), n);
			dt = find_blocking_vehicle(gr, cnv, curr_dir, next_dir, next90);
		}
		else {
			// There is no square after the last one, so the direction of entry stands in for the
			// onward direction.
			next90 = calc_richtung(r->position_bei((uint16)(test_index - 1)).get_2d(), p.get_2d());
			if (curr_dir == next90 || !gr->is_halt()) {
				dt = find_blocking_vehicle(gr, cnv, curr_dir, next90, ribi_t::none);
			}
		}
		if (!apply_signs(gr, curr90, test_index, resume_speed, probe_only)) {
			return false;
		}
		count = r->get_count();  // a choose sign here may have given the route a new end
		crossing = gr->ist_uebergang();
		junction = is_junction_block(gr, curr90, next90);
		test_index++;
	}
	if (!dt && crossing && test_index >= count) {
		// The route ends on this crossing (a waypoint there): it is driven onto all the same.
		crossing_t* const cr = gr->find<crossing_t>(2);
		if (cr && !cr->request_crossing(this)) {
			resume_speed = 0;
			return false;
		}
	}
	// The blocker stands on an ordinary square behind the junction. If its convoy is about to
	// move, the room will open up and this one may enter; so its front vehicle is asked, as a
	// probe.
	if (dt && test_index > route_index + 1u && !crossing && !junction && dt->get_typ() == automobil) {
		convoi_t* const other = static_cast<automobil_t*>(dt)->get_convoi();
		vehikel_t* const front = other ? static_cast<vehikel_t*>(other->front()) : nullptr;
		// A convoy already asking further up this chain waits for the one
		// asked: a ring of queues behind junctions is stuck, not free.
		if (front && front->get_route_index() < other->get_route()->get_count() && !asking_ahead.is_contained(other)) {
			// Entered before the question and removed after it, since the question may recurse. If
			// A asks B, B asks C and C is blocked by A, C finds A in the list, does not ask again
			// and answers no.
			asking_ahead.append(cnv);
			int dummy = -1;
			bool const moves = front->ist_weg_frei(dummy, true);
			asking_ahead.pop_back();
			if (moves) {
				return true;
			}
		}
	}
	// Overtaking and waiting change the convoy's state, so a probe only reports whether something
	// is in the way.
	if (dt && !probe_only) {
		return pass_or_wait(dt, test_index, resume_speed);
	}
	return dt == nullptr;
}


bool automobil_t::pass_or_wait(vehikel_basis_t* const dt, uint32 const test_index, int& resume_speed)
{
	// Behind a stuck vehicle the convoy stops entirely, and its waiting time starts afresh.
	if (dt->is_stuck()) {
		resume_speed = 0;
		cnv->set_tiles_overtaking(0);
		cnv->reset_waiting();
		return false;
	}
	overtaker_t* const over = dt->get_overtaker();
	// Overtaking is considered only when the blocker is on the very next square, that is, when no
	// junction or crossing was looked across.
	if (test_index == route_index + 1u && over && !over->is_overtaken()) {
		if (over->is_overtaking()) {
			return true;  // it follows the one who overtakes
		}
		if (dt->get_typ() == automobil) {
			convoi_t* const other = static_cast<automobil_t*>(dt)->get_convoi();
			if (other) {
				// A convoy that is loading stands still, so it is passed as an obstacle of speed
				// 0.
				int const speed = other->get_state() == convoi_t::LOADING ? 0 : other->get_max_power_speed();
				short const steps = (short)(other->get_length_in_steps() + other->front()->get_steps());
				if (cnv->can_overtake(other, speed, steps)) {
					return true;
				}
			}
		}
		else if (dt->get_typ() == verkehr) {
			stadtauto_besch_t const* const car = static_cast<stadtauto_t const*>(dt)->get_besch();
			if (cnv->can_overtake(over, car ? car->get_geschw() : 0, 256)) {
				return true;
			}
		}
	}
	// With no chance to overtake, it falls back to three quarters of its present speed, 80
	// becoming 60, and any overtaking is called off.
	resume_speed = (cnv->get_akt_speed() * 3) / 4;
	cnv->set_tiles_overtaking(0);
	return false;
}
