/*
 * Drives rail vehicles along a route whose track is reserved block by block before the train
 * enters it. The front vehicle asks ist_weg_frei(), which looks at the stored check point and,
 * when a signal or crossing is near, hands over to the rule for that kind of signal; these rules
 * all take track through reserve_block(). Vehicles hold tiles in betrete_feld(), and the last one
 * frees them in verlasse_feld(). The convoy keeps the shared state, namely the route, the next
 * stop index and the next reservation index. The member reserved_halt marks a platform choice and
 * changes how route searches judge tiles, so it has to be set before such a search and cleared
 * before an ordinary one.
 */
#include "waggon.h"

#include "../besch/roadsign_besch.h"
#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/schiene.h"
#include "../dataobj/hang.h"
#include "../dataobj/route.h"
#include "../dataobj/schedule.h"
#include "../dataobj/tramfahrplan.h"
#include "../dataobj/zugfahrplan.h"
#include "../dings/crossing.h"
#include "../dings/roadsign.h"
#include "../dings/signal.h"
#include "../kolconvoi.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

namespace {

// Stands for "none met" in a route index. Being so large, it loses against a real index wherever
// the nearer of signal and crossing is picked.
constexpr uint16 no_index = 65530;
constexpr int all_signals = 100000;  // a walk through every signal (at most 128 tiles)
constexpr int walk_budget = 128;

// The route index of the vehicle's own tile for a route index.
uint16 index_before(uint16 route_index)
{
	// The guard keeps an index of 0 from wrapping around: 0 and 1 both give 0, while 5 gives 4.
	return (uint16)((route_index > 1 ? route_index : 1) - 1);
}

// Passes a missing ground on as a missing signal, so callers need to test only the result.
signal_t* signal_on(grund_t const* gr)
{
	return gr ? gr->find<signal_t>() : nullptr;
}

} // namespace

waggon_t::waggon_t(koord3d const pos, vehikel_besch_t const* const b, spieler_t* const owner, convoi_t* const c) :
	vehikel_t(pos, b, owner)
{
	// Set directly and not through set_convoi(), so building a vehicle neither releases nor
	// rebuilds any reservation.
	cnv = c;
}


waggon_t::~waggon_t()
{
	// Only the front vehicle gives up the track of the whole train, and only while its index still
	// lies on the route; otherwise there is no valid stretch to walk.
	if (ist_erstes && cnv && route_index < cnv->get_route()->get_count()) {
		release_from_last(release_count(), false);
	}
	// A tile left reserved by a vanished vehicle would block every train.
	if (grund_t const* const gr = welt->lookup(get_pos())) {
		if (schiene_t* const sch = static_cast<schiene_t*>(gr->get_weg(get_waytype()))) {
			sch->unreserve(this);
		}
	}
}


// The tram case is taken from the vehicle type, because get_waytype() answers track_wt here for
// trams too. The new schedule passes to the caller.
schedule_t* waggon_t::create_schedule()
{
	if (besch && besch->get_waytype() == tram_wt) {
		return new tramfahrplan_t();
	}
	return new zugfahrplan_t();
}


// Returns only signs that have a description, so callers may use get_besch() on the result without
// a test of their own.
roadsign_t const* waggon_t::find_own_sign(grund_t const* gr) const
{
	weg_t const* const w = gr->get_weg(get_waytype());
	if (!w || !w->has_sign()) {
		return nullptr;
	}
	// A road beside the track may carry a sign of its own: look past it.
	for (uint8 i = 0; i < gr->get_top(); i++) {
		ding_t const* const d = gr->obj_bei(i);
		if (!d || d->get_typ() != ding_t::roadsign) {
			continue;
		}
		roadsign_t const* const rs = static_cast<roadsign_t const*>(d);
		// Tram signs stand on the track that trams share with trains.
		if (rs->get_besch() && as_track_way(rs->get_besch()->get_wtyp()) == get_waytype()) {
			return rs;
		}
	}
	return nullptr;
}


// Asked for each tile by the route searches. Besides the lasting conditions (wire, speed, depot,
// signs) it also demands free track, but only during the platform search of a choose signal.
bool waggon_t::ist_befahrbar(grund_t const* gr) const
{
	// Every rail kind is a schiene_t.
	schiene_t const* const sch = static_cast<schiene_t const*>(gr->get_weg(get_waytype()));
	if (!sch) {
		return false;
	}
	// With a convoy the whole train decides whether a wire is needed; a single vehicle goes by its
	// own engine.
	bool const electric = cnv ? cnv->needs_electrification() : besch->get_engine_type() == vehikel_besch_t::electric;
	if ((electric && !sch->is_electrified()) || sch->get_max_speed() == 0) {
		return false;
	}
	if (ding_t const* const depot = gr->get_depot()) {
		if (depot->get_waytype() != besch->get_waytype() || depot->get_player_nr() != get_player_nr()) {
			return false;
		}
	}
	roadsign_t const* const rs = find_own_sign(gr);
	if (rs) {
		roadsign_besch_t const* const rb = rs->get_besch();
		if (rb->get_min_speed() > 0 && cnv && cnv->get_min_top_speed() < rb->get_min_speed()) {
			return false;
		}
		// The mask holds one bit for each player: player 3 passes only when the bit of value 8 is
		// set.
		if (rb->is_private_way() && (rs->get_player_mask() & (1u << get_player_nr())) == 0) {
			return false;
		}
	}
	// is_weg_frei_choose_signal() sets reserved_halt before its search, which is what switches
	// this mode on. Left set, it would limit ordinary searches of a waiting train to tiles that
	// are free at that moment.
	bool const choose_search = reserved_halt.is_bound() && cnv && cnv->is_waiting();
	// The tile under the vehicle is exempt, so that the search can start from it whatever its sign
	// or reservation.
	if (choose_search && gr->get_pos() != get_pos()) {
		if (rs && (rs->get_besch()->get_flags() & roadsign_besch_t::END_OF_CHOOSE_AREA)) {
			return false;
		}
		return sch->can_reserve(cnv->self);
	}
	return true;
}


// The cost of one tile for the route search: 1 at full speed, more where the way slows the train,
// and much more uphill.
int waggon_t::get_kosten(grund_t const* gr, sint32 const max_speed, koord const from) const
{
	weg_t const* const w = gr->get_weg(get_waytype());
	if (!w) {
		return 999;
	}
	sint32 const way_speed = w->get_max_speed();
	// For a train of speed 100 a way of 100 or more costs 1, one of 50 costs 4 - 150 / 100 = 3,
	// and one of 0 costs 4. A max_speed of 0 takes the first branch, so nothing is divided by
	// zero.
	int costs = way_speed >= max_speed ? 1 : 4 - (3 * way_speed) / max_speed;
	sint8 const slope = gr->get_weg_hang();
	if (slope != 0) {
		koord const d = from - gr->get_pos().get_2d();
		if (hang_t::is_sloping_upwards(slope, d.x, d.y)) {
			// One climbing tile weighs as much as 25 more flat tiles at full speed, so longer
			// level detours win. Going down costs nothing extra.
			costs += 25;
		}
	}
	return costs;
}


// The goal test of the platform search: the far end of a free platform of reserved_halt that is
// long enough for the train. Without a previous tile there is no driving direction, so the first
// tile of a search is never a goal.
bool waggon_t::ist_ziel(grund_t const* gr, grund_t const* prev) const
{
	schiene_t const* const sch = static_cast<schiene_t const*>(gr->get_weg(get_waytype()));
	if (!sch || !cnv || !sch->can_reserve(cnv->self)) {
		return false;
	}
	if (!prev || !reserved_halt.is_bound() || gr->get_halt() != reserved_halt) {
		return false;
	}
	ribi_t::ribi const d = ribi_from_koord(prev->get_pos().get_2d(), gr->get_pos().get_2d());
	if (sch->get_ribi_maske() & d) {
		return false;
	}
	grund_t* next = nullptr;
	// While the stop goes on ahead and may be entered in this direction, the platform's end is not
	// reached yet. Stopping earlier would leave the rear of the train outside.
	if (gr->get_neighbour(next, get_waytype(), d) && next->get_halt() == reserved_halt) {
		weg_t const* const nw = next->get_weg(get_waytype());
		if (nw && (nw->get_ribi_maske() & d) == 0) {
			return false;
		}
	}
	ribi_t::ribi const back = ribi_t::rueckwaerts(d);
	grund_t const* cur = gr;
	// The tile itself counts as the first one: a train four tiles long needs three more behind it,
	// all belonging to the same stop.
	for (uint32 i = 1; i < cnv->get_length_in_tiles(); i++) {
		weg_t const* const w = cur->get_weg(get_waytype());
		grund_t* behind = nullptr;
		if (!w || (w->get_ribi_maske() & d) || !cur->get_neighbour(behind, get_waytype(), back) ||
		    behind->get_halt() != reserved_halt) {
			return false;
		}
		cur = behind;
	}
	return true;
}


grund_t* waggon_t::betrete_feld()
{
	// The base enters the tile first; with no ground there is nothing to book or reserve.
	grund_t* const gr = vehikel_t::betrete_feld();
	if (!gr) {
		return gr;
	}
	if (schiene_t* const sch = static_cast<schiene_t*>(gr->get_weg(get_waytype()))) {
		sch->book(fracht_menge, WAY_STAT_FREIGHT);
		// Each vehicle books its own freight, but the convoy is counted once, by its front
		// vehicle.
		if (ist_erstes) {
			sch->book(1, WAY_STAT_CONVOYS);
		}
		if (cnv) {
			sch->reserve(cnv->self, fahrtrichtung);
		}
	}
	return gr;
}


void waggon_t::verlasse_feld()
{
	vehikel_t::verlasse_feld();
	// Other vehicles of the train still follow over this tile, so only the last one may free it.
	if (!ist_letztes) {
		return;
	}
	grund_t const* const gr = welt->lookup(get_pos());
	schiene_t* const sch = gr ? static_cast<schiene_t*>(gr->get_weg(get_waytype())) : nullptr;
	if (!sch) {
		return;
	}
	sch->unreserve(this);
	// The signal was green for this train; it has to turn red again behind it, or it would go on
	// showing a free block.
	if (sch->has_signal()) {
		if (signal_t* const sig = gr->find<signal_t>()) {
			sig->set_zustand(roadsign_t::rot);
		}
	}
}


// ---- the block reservation ----

bool waggon_t::reserve_block(route_t const* const route, uint16 start_index, uint16& next_signal_index,
                             uint16& next_crossing_index, int count, bool const reserve, bool const force_unreserve) const
{
	// A probe over another route (the following legs of a long-block
	// signal) must not move the convoy's own reservation index.
	bool const own_route = route == cnv->get_route();
	// From here on n is the limit of each index into the route. A start at or behind it reserves
	// nothing and counts as a failure, so callers must treat a signal or crossing on the last tile
	// on its own.
	uint32 const n = route->get_count();
	if (start_index >= n) {
		if (own_route) {
			cnv->set_next_reservation_index((uint16)((n > 1 ? n : 1) - 1));
		}
		return false;
	}
	// The tile under the vehicle is left out of the walk, and therefore also out of the giving
	// back below when the walk fails.
	if (reserve && route->position_bei(start_index) == get_pos()) {
		start_index++;
	}
	else if (!reserve && own_route) {
		// Written before the walk, so that it also holds when the release ends early.
		cnv->set_next_reservation_index(start_index);
	}
	next_signal_index = next_crossing_index = no_index;
	bool success = true;
	bool release_started = false;
	int budget = walk_budget;
	vector_tpl<grund_t*> passed_signals;
	uint32 i = start_index;
	// The count drops at each signal and the walk ends below zero. With a count of 0 and a signal
	// at index 12, tile 12 is still reserved and i ends at 13.
	for (; success && count >= 0 && i < n; i++) {
		grund_t* const gr = welt->lookup(route->position_bei((uint16)i));
		schiene_t* const sch = gr ? static_cast<schiene_t*>(gr->get_weg(get_waytype())) : nullptr;
		if (reserve && !sch) {
			break;  // the track ends here
		}
		if (--budget < 0 && count > 1 && (reserve || !sch || !sch->is_reserved() || !sch->can_reserve(cnv->self))) {
			// Releasing goes on over what the convoy still holds: a walk
			// started behind a long reservation must not leave its far end held.
			break;
		}
		if (reserve) {
			if (sch->has_signal()) {
				// The signal that ends the walk is not collected, since the block behind it has
				// not been taken. With a count of 1 the first signal is collected and the second
				// one ends the walk.
				if (count) {
					passed_signals.append(gr);
				}
				count--;
				next_signal_index = (uint16)i;
			}
			// The direction on a tile runs from the tile before it to the one after it, clamped at
			// both ends: on a route of 10 tiles, tile 9 uses tiles 8 and 9.
			koord3d const& from = route->position_bei((uint16)(i > 1 ? i - 1 : 0));
			koord3d const& to = route->position_bei((uint16)(i + 1 < n ? i + 1 : n - 1));
			if (!sch->reserve(cnv->self, ribi_from_koord(from, to))) {
				// The loop still steps i once more before it ends, so the clean-up range below
				// includes the refused tile.
				success = false;
			}
			if (next_crossing_index == no_index && sch->is_crossing()) {
				next_crossing_index = (uint16)i;
			}
			continue;
		}
		if (!sch) {
			continue;
		}
		if (sch->unreserve(cnv->self)) {
			// Once a held tile was freed, the next one not held marks the end of the reservation.
			// A forced release leaves this flag off and so walks on over gaps.
			release_started = !force_unreserve;
		}
		else if (release_started) {
			return false;  // the convoy's reservation ended before
		}
		if (sch->has_signal()) {
			if (signal_t* const sig = signal_on(gr)) {
				sig->set_zustand(roadsign_t::rot);
			}
		}
		if (sch->is_crossing()) {
			if (crossing_t* const cr = gr->find<crossing_t>()) {
				cr->release_crossing(this);
			}
		}
	}
	if (!reserve) {
		return false;
	}
	if (success) {
		// Signals change only now that the whole walk has succeeded; a failed one leaves them as
		// they were.
		for (grund_t* const gr : passed_signals) {
			if (signal_t* const sig = signal_on(gr)) {
				sig->set_zustand(roadsign_t::gruen);
			}
		}
		if (own_route) {
			// One behind the last tile held, which check_point_after_long_walk() relies on.
			cnv->set_next_reservation_index((uint16)i);
		}
		return true;
	}
	// Give back what this walk took; tiles of other convoys stay theirs.
	for (uint32 j = start_index; j < i; j++) {
		grund_t* const gr = welt->lookup(route->position_bei((uint16)j));
		if (schiene_t* const sch = gr ? static_cast<schiene_t*>(gr->get_weg(get_waytype())) : nullptr) {
			sch->unreserve(cnv->self);
		}
	}
	if (own_route) {
		cnv->set_next_reservation_index(start_index);
	}
	return false;
}


bool waggon_t::reserve(uint16 const start, int const count, uint16& signal_index, uint16& crossing_index)
{
	return reserve_block(cnv->get_route(), start, signal_index, crossing_index, count, true, false);
}


void waggon_t::release(uint16 const start, int const count, bool const forced)
{
	uint16 signal_index, crossing_index;
	reserve_block(cnv->get_route(), start, signal_index, crossing_index, count, false, forced);
}


void waggon_t::release_from_last(int const count, bool const forced)
{
	// Starts at the last vehicle, so that the tiles under the train are given up along with those
	// ahead. Without a last vehicle the own index serves.
	vehikel_t const* const last = cnv->back();
	release(last ? last->get_route_index() : route_index, count, forced);
}


int waggon_t::release_count() const
{
	// After a choose signal the walk ends after 128 tiles, else at the route's end.
	return reserved_halt.is_bound() ? all_signals : 1;
}


uint16 waggon_t::check_point_after_long_walk(uint16 const signal_index) const
{
	// Cut short after 128 tiles without a signal: the train asks again where
	// its tiles end instead of driving on unchecked to the route's end.
	uint16 const held_end = cnv->get_next_reservation_index();
	// Must follow a successful reserve(), which sets held_end. Example: a walk from index 10 on a
	// route of 300 tiles takes 10 to 137, held_end is 138 and the check point becomes 137. When
	// held_end equals the route's count the whole route is held and nothing needs asking again.
	if (signal_index == no_index && held_end > 0 && held_end < cnv->get_route()->get_count()) {
		return (uint16)(held_end - 1);
	}
	return signal_index;
}


sint32 waggon_t::min_top_speed_kmh() const
{
	// 64 bits: a convoy without vehicles has the largest top speed.
	return (sint32)(((sint64)cnv->get_min_top_speed() * 80 + 511) / 1024);
}


// ---- may the train go on ----

bool waggon_t::stop_here(signal_t* const sig, int& restart_speed)
{
	sig->set_zustand(roadsign_t::rot);
	restart_speed = 0;
	return false;
}


bool waggon_t::clear(signal_t* const sig, uint16 const signal_index, uint16 const crossing_index)
{
	sig->set_zustand(roadsign_t::gruen);
	// With the signal at 20 and a crossing at 14 the check point is 14. With neither it is 65530.
	cnv->set_next_stop_index(crossing_index < signal_index ? crossing_index : signal_index);
	return true;
}


// Answers in stages: the start of a standing train, then the very next tile, then the check point.
// The block behind the check point is only asked for when the train has come near it.
bool waggon_t::ist_weg_frei(int& restart_speed, bool)
{
	kol_assert(ist_erstes);
	route_t const* const route = cnv->get_route();
	convoi_t::states const state = cnv->get_state();
	if (state == convoi_t::CAN_START || state == convoi_t::CAN_START_ONE_MONTH ||
	    state == convoi_t::CAN_START_TWO_MONTHS) {
		grund_t const* const here = welt->lookup(get_pos());
		weg_t const* const w = here ? here->get_weg(get_waytype()) : nullptr;
		if (!w || !(w->has_signal() || w->is_crossing())) {
			// A starting train holds nothing ahead yet, so it takes the track from its own tile to
			// the next signal before it moves.
			uint16 s, c;
			if (!reserve(index_before(route_index), 0, s, c)) {
				restart_speed = 0;
				return false;
			}
			cnv->set_next_stop_index(c < s ? c : s);
			return true;
		}
		// Standing on a signal or crossing: to the end of the tile first.
		cnv->set_next_stop_index(index_before(route_index));
		// Once the tile's end is reached, the signal or crossing is handled by the normal check
		// below.
		if (steps < steps_last) {
			return true;
		}
	}

	grund_t const* const next = welt->lookup(pos_next);
	if (!next) {
		cnv->request_new_route();
		return false;
	}
	if (next->get_shared_top() > 250) {
		return false;
	}
	schiene_t const* const sch = static_cast<schiene_t const*>(next->get_weg(get_waytype()));
	if (!sch) {
		// The track ahead is gone: waiting would never end.
		cnv->request_new_route();
		return false;
	}
	// Asked every time, even inside a block reserved before, so the train never enters a tile it
	// could not hold.
	if (!sch->can_reserve(cnv->self)) {
		restart_speed = 0;
		return false;
	}

	// Signed on purpose: a next stop index of 0 gives -1, which the test for a check point behind
	// the train then catches, instead of wrapping to a huge index.
	int const next_block = (int)cnv->get_next_stop_index() - 1;
	if (next_block >= (int)route->get_count()) {
		return true;
	}
	if (next_block + 1 < (int)route_index) {
		// The check point lies behind the train: the block from here. When
		// it is not free the check point stays behind, so that the next ask
		// tries again instead of driving on unchecked to the route's end.
		uint16 s, c;
		if (!reserve(route_index, 0, s, c)) {
			return false;
		}
		cnv->set_next_stop_index(c < s ? c : s);
		return true;
	}
	// With a route index of 10, a check point at 13 is dealt with now and one at 14 is left for
	// later. Asking too early would block track for other trains.
	if (next_block > (int)route_index + 3) {
		return true;
	}

	grund_t* const block_gr = welt->lookup(route->position_bei((uint16)next_block));
	weg_t const* const block_way = block_gr ? block_gr->get_weg(get_waytype()) : nullptr;
	if (!block_way) {
		cnv->request_new_route();
		return false;
	}
	if (block_way->is_crossing()) {
		if (crossing_t* const cr = block_gr->find<crossing_t>()) {
			if (!cr->request_crossing(this)) {
				restart_speed = 0;
				// A closed crossing stops the train in front of it. With a next stop index of 12
				// the crossing is tile 11: an index of 10 may still move, 11 may not.
				return route_index + 1 < cnv->get_next_stop_index();
			}
			// A crossing without a signal ends no block by itself, so the track behind it is taken
			// here. With a signal on the same tile, the signal's rule below does it.
			if (!block_way->has_signal()) {
				// Behind a crossing on the last tile nothing is left to reserve, and
				// reserve_block() would refuse a start there.
				if (next_block + 1 == (int)route->get_count()) {
					cnv->set_next_stop_index(no_index);
					return true;
				}
				uint16 s, c;
				if (!reserve(cnv->get_next_stop_index(), 0, s, c)) {
					program_log->error("waggon_t::ist_weg_frei()", "block not free but was reserved!");
					return false;
				}
				cnv->set_next_stop_index(c < s ? c : s);
			}
		}
	}
	if (block_way->has_signal() && !is_weg_frei_signal((uint16)next_block, restart_speed)) {
		// A red signal still lets the train come up to it. With a next stop index of 12 the signal
		// is on tile 11: an index of 11 may enter it, 12 has to wait.
		return route_index < cnv->get_next_stop_index();
	}
	return true;
}


bool waggon_t::is_weg_frei_signal(uint16 const next_block, int& restart_speed)
{
	grund_t const* const gr = welt->lookup(cnv->get_route()->position_bei(next_block));
	signal_t* const sig = signal_on(gr);
	if (!sig) {
		program_log->error("waggon_t::is_weg_frei_signal()", "called at %s without a signal!",
		                   cnv->get_route()->position_bei(next_block).get_str());
		return true;
	}
	roadsign_besch_t const* const b = sig->get_besch();
	// A signal without a description is treated as a plain one: the next block alone decides.
	if (!b || !(b->is_pre_signal() || b->is_longblock_signal() || b->is_choose_sign())) {
		uint16 s, c;
		if (!reserve((uint16)(next_block + 1), 0, s, c)) {
			return stop_here(sig, restart_speed);
		}
		return clear(sig, s, c);
	}
	if (b->is_pre_signal()) {
		return is_weg_frei_pre_signal(sig, next_block, restart_speed);
	}
	if (b->is_longblock_signal()) {
		return is_weg_frei_longblock_signal(sig, next_block, restart_speed);
	}
	if (b->is_choose_sign()) {
		return is_weg_frei_choose_signal(sig, next_block, restart_speed);
	}
	program_log->error("waggon_t::is_weg_frei_signal()", "falled through at signal at %s", gr->get_pos().get_str());
	return false;
}


bool waggon_t::is_weg_frei_pre_signal(signal_t* const sig, uint16 const next_block, int& restart_speed)
{
	uint16 s, c;
	if (!reserve((uint16)(next_block + 1), 0, s, c)) {
		return stop_here(sig, restart_speed);
	}
	route_t const* const route = cnv->get_route();
	// Asking the next signal also reserves the block behind it, and may go on from there when that
	// is a pre-signal as well. The chain ends because each step starts at a higher index. A signal
	// on the last tile is not asked, since its block would start behind the route and be refused.
	if (s == no_index || s + 1u == route->get_count() || is_weg_frei_signal(s, restart_speed)) {
		// This runs after the nested call has set its own check point and replaces it with the
		// nearer one.
		return clear(sig, s, c);
	}
	// The main signal is red: hold nothing and warn.
	sig->set_zustand(roadsign_t::naechste_rot);
	// Starts behind this signal, so the release does not turn its warning back to plain red.
	release((uint16)(next_block + 1), 0);
	restart_speed = 0;
	return false;
}


bool waggon_t::is_weg_frei_longblock_signal(signal_t* const sig, uint16 const next_block, int& restart_speed)
{
	uint16 s, c;
	if (!reserve((uint16)(next_block + 1), 0, s, c)) {
		return stop_here(sig, restart_speed);
	}
	if (s != no_index) {
		return clear(sig, s, c);
	}
	if (!cnv->is_waiting()) {
		// Route searches only from the slow step.
		restart_speed = -1;
		return false;
	}
	return probe_following_legs(sig, next_block, restart_speed);
}


// Follows the schedule from the route's end, leg by leg, until a leg with a signal shows that the
// train can leave the single track again. The legs are only tested; just the first block is
// reserved.
bool waggon_t::probe_following_legs(signal_t* const sig, uint16 const next_block, int& restart_speed)
{
	schedule_t const* const fpl = cnv->get_schedule();
	uint8 const entries = fpl ? fpl->get_count() : 0;
	uint8 const current = fpl ? fpl->get_aktuell() : 0;
	// With 4 entries and the current one 2, the legs lead to 3, 0 and 1, and the loop ends at 2.
	// With one entry or none, no leg is tested.
	uint8 entry = entries ? (uint8)((current + 1) % entries) : current;
	koord3d leg_start = cnv->get_route()->back();
	sint32 const speed = min_top_speed_kmh();
	while (entry != current) {
		route_t leg;
		// Searches with the route object directly; the calc_route() of this class would give up
		// the track the train holds.
		bool const found = leg.calc_route(welt, leg_start, (*fpl)[entry].pos, this, speed, 8888) != route_t::no_route;
		uint16 s2 = no_index;
		if (!found || !leg_is_free(&leg, s2)) {
			release((uint16)(next_block + 1), 0);
			return stop_here(sig, restart_speed);
		}
		if (s2 < leg.get_count()) {
			break;  // the leg's first signal: free up to there
		}
		leg_start = leg.back();
		entry = (uint8)((entry + 1) % entries);
	}
	uint16 s, c;
	// Walks the caller's block again to get its signal and crossing indices for the check point.
	if (!reserve((uint16)(next_block + 1), 0, s, c)) {
		return stop_here(sig, restart_speed);
	}
	return clear(sig, s, c);
}


bool waggon_t::leg_is_free(route_t const* const leg, uint16& signal_index) const
{
	// The walk of a reservation up to the first signal, asking each square.
	signal_index = no_index;
	uint32 const n = leg->get_count();
	// A leg of a single tile leads nowhere, so it does not count as a free way out.
	if (n <= 1) {
		return false;
	}
	// Index 0 is the end of the leg before. Index 1 is skipped too when the vehicle itself stands
	// there, as in a reservation.
	uint32 i = leg->position_bei(1) == get_pos() ? 2 : 1;
	for (int count = 0; count >= 0 && i < n; i++) {
		grund_t const* const gr = welt->lookup(leg->position_bei((uint16)i));
		schiene_t const* const sch = gr ? static_cast<schiene_t const*>(gr->get_weg(get_waytype())) : nullptr;
		if (!sch) {
			break;  // the track ends here
		}
		if (sch->has_signal()) {
			count--;
			signal_index = (uint16)i;
		}
		// The tile of the signal itself is asked as well, before the count ends the loop.
		if (!sch->can_reserve(cnv->self)) {
			return false;
		}
	}
	return true;
}


bool waggon_t::is_weg_frei_choose_signal(signal_t* const sig, uint16 const start_block, int& restart_speed)
{
	route_t* const route = cnv->access_route();
	grund_t const* const target = welt->lookup(route->back());
	if (!target) {
		cnv->request_new_route();
		return false;
	}
	halthandle_t const target_halt = target->get_halt();
	// A choice is made only when the route reaches the target stop before a gap in the way, a sign
	// that ends the choose area or another choose signal. Otherwise this signal works as a plain
	// one.
	bool choose = target_halt.is_bound();
	reserved_halt = halthandle_t();
	for (uint32 i = start_block + 1u; choose && i < route->get_count(); i++) {
		grund_t const* const gr = welt->lookup(route->position_bei((uint16)i));
		weg_t const* const w = gr ? gr->get_weg(get_waytype()) : nullptr;
		if (!w) {
			choose = false;
			break;
		}
		if (gr->get_halt() == target_halt) {
			reserved_halt = target_halt;
			break;
		}
		roadsign_t const* const rs = find_own_sign(gr);
		if (rs && (rs->get_besch()->get_flags() & roadsign_besch_t::END_OF_CHOOSE_AREA)) {
			choose = false;
		}
		signal_t const* const further = w->has_signal() ? signal_on(gr) : nullptr;
		if (further && further->get_besch() && further->get_besch()->is_choose_sign()) {
			choose = false;
		}
	}

	uint16 s, c;
	if (!choose) {
		if (!reserve((uint16)(start_block + 1), 0, s, c)) {
			return stop_here(sig, restart_speed);
		}
	}
	else {
		reserved_halt = target_halt;
		// The planned platform is tried first. The walk passes every signal up to it, so that the
		// train does not stop halfway in the station throat.
		if (!reserve((uint16)(start_block + 1), all_signals, s, c)) {
			if (!cnv->is_waiting()) {
				// The platform search runs only from the slow step.
				restart_speed = -1;
				reserved_halt = halthandle_t();
				return false;
			}
			route_t platform;
			ribi_t::ribi const dir = ribi_from_koord(get_pos().get_2d(), pos_next.get_2d());
			// This search calls back into ist_befahrbar() and ist_ziel(), which both read
			// reserved_halt; it therefore has to be set by now.
			if (!platform.find_route(welt, route->position_bei(start_block), this, dir, 64)) {
				reserved_halt = halthandle_t();
				return stop_here(sig, restart_speed);
			}
			// The route is kept up to the signal's tile, so the indices the train is using stay
			// valid; only the part behind is replaced.
			route->truncate_after(start_block);
			route->append_route(&platform);
			if (!reserve((uint16)(start_block + 1), all_signals, s, c)) {
				program_log->error("waggon_t::is_weg_frei_choose_signal()", "could not reserved route after find_route!");
				reserved_halt = halthandle_t();
				return stop_here(sig, restart_speed);
			}
		}
		s = check_point_after_long_walk(s);
	}
	return clear(sig, s, c);
}


// ---- convoy and route ----

void waggon_t::set_convoi(convoi_t* const c)
{
	if (c == cnv) {
		return;
	}
	program_log->message("waggon_t::set_convoi()", "new=%p old=%p", (void*)c, (void*)cnv);
	// Read and cleared at once, so the special treatment after loading happens a single time.
	bool const just_loaded = reservation_pending;
	reservation_pending = false;
	if (ist_erstes) {
		route_t const* const old_route = cnv ? cnv->get_route() : nullptr;
		// Also on the last squares of the route: the block ahead runs to its end.
		if (old_route && !old_route->empty() && route_index < old_route->get_count()) {
			// Works on the old convoy's route, so it must come before the base call below switches
			// the convoy.
			release_from_last(all_signals, false);
			reserved_halt = halthandle_t();
		}
		else if (c && c->get_next_reservation_index() == 0) {
			rebuild_reservation(c, just_loaded);
		}
		if (c && just_loaded) {
			restore_chosen_stop(c->get_route());
		}
	}
	vehikel_t::set_convoi(c);
}


void waggon_t::restore_chosen_stop(route_t const* const route)
{
	// The record keeps only that a stop was chosen; a choose signal always
	// chooses the stop at the end of the route it leaves the train.
	grund_t const* const end = route->empty() ? nullptr : welt->lookup(route->back());
	reserved_halt = end ? end->get_halt() : halthandle_t();
}


void waggon_t::rebuild_reservation(convoi_t* const c, bool const just_loaded)
{
	// Set ahead of the base call in set_convoi(), because reserve() works through cnv.
	cnv = c;
	route_t const* const route = c->get_route();
	convoi_t::states const state = c->get_state();
	// Standing on the last tile counts as beyond the route too, as no track is left to reserve.
	bool const beyond = route->empty() || route_index >= route->get_count() || get_pos() == route->back();
	if (beyond && state != convoi_t::INITIAL && state != convoi_t::LOADING && state != convoi_t::SELF_DESTRUCT) {
		at_route_end = true;
		program_log->warning("waggon_t::set_convoi()", "convoi %i had a too high route index! (%i of max %i)",
		                     c->self.get_id(), route_index, (int)route->get_count() - 1);
	}
	// Stays in force when no block is reserved below, so the check point does not lie ahead on
	// track that is not held.
	c->set_next_stop_index(index_before(route_index));
	bool const moving = state == convoi_t::DRIVING || state == convoi_t::LEAVING_DEPOT || state == convoi_t::ENTERING_DEPOT;
	if (at_route_end || !moving) {
		return;
	}
	uint16 s, cr;
	// After loading, the walk may pass signals, since the saved train may have held several
	// blocks; a count above 1 also brings in the limit of 128 tiles. In other cases it ends at the
	// next signal.
	if (reserve(index_before(route_index), just_loaded ? 1001 : 0, s, cr)) {
		s = check_point_after_long_walk(s);
		c->set_next_stop_index(cr < s ? cr : s);
	}
}


void waggon_t::keep_own_crossing()
{
	// The release let go of every crossing on the way, the one under the
	// front car too: it would open to the road under the standing train.
	grund_t const* const here = welt->lookup(get_pos());
	if (crossing_t* const cr = here && here->ist_uebergang() ? here->find<crossing_t>(2) : nullptr) {
		cr->add_to_crossing(this);
	}
}


// Searches without touching the reservation, unlike calc_route().
bool waggon_t::probe_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	return route->calc_route(welt, start, ziel, this, max_speed, 8888) != route_t::no_route;
}


bool waggon_t::calc_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	if (cnv) {
		if (ist_erstes && route_index < cnv->get_route()->get_count()) {
			// Needs the old route and the old reserved_halt, which release_count() reads, so both
			// may change only afterwards.
			release_from_last(release_count(), true);
			keep_own_crossing();
		}
		// Zero marks the reservation as unknown; set_convoi() tests for it before rebuilding the
		// block.
		cnv->set_next_reservation_index(0);
	}
	reserved_halt = halthandle_t();
	// The class name in the call skips virtual dispatch, so an override of probe_route() in a
	// derived kind is not used here.
	return waggon_t::probe_route(start, ziel, max_speed, route);
}
