/*
 * Keeps the crossing descriptors sorted and runs one shared state for a row of crossings.
 * join_crossings collects the row from the map, leaves it a single logic and lets recalc_state
 * fill the vehicle lists. After that a vehicle asks with request_crossing, is entered by
 * add_to_crossing and leaves by release_crossing; these move the state through change_state, which
 * tells the member crossings. A way 2 vehicle that was let in but is not entered yet is remembered
 * in closing_requester, which keeps the row closed for it. The map pointer is static and set by
 * join_crossings.
 */
#include "crossing_logic.h"

#include <cstring>

#include "../besch/kreuzung_besch.h"
#include "../besch/reader/obj_reader.h"
#include "../boden/grund.h"
#include "../dings/crossing.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "../vehicle/vehikel_basis.h"
#include "translator.h"

namespace {

// Whether a new descriptor goes before an entry of its list.
bool precedes(kreuzung_besch_t const* neu, kreuzung_besch_t const* entry)
{
	if (entry->get_maxspeed(0) != neu->get_maxspeed(0)) {
		return entry->get_maxspeed(0) < neu->get_maxspeed(0);
	}
	if (entry->get_maxspeed(1) != neu->get_maxspeed(1)) {
		return entry->get_maxspeed(1) < neu->get_maxspeed(1);
	}
	return strcmp(neu->get_name(), entry->get_name()) < 0;
}

// Whether a candidate's speed for one way replaces the pick's: fast enough
// and not faster than the pick, or at least as fast as a pick that is too slow.
bool better_speed(sint32 candidate, sint32 pick, sint32 wanted)
{
	// With 100 wanted, a pick of 160 gives way to 120, and a pick of 80 to 90 or to 120; a pick of
	// 120 stays against 160 and against 90. Equal speeds count as better.
	return (candidate >= wanted && pick >= candidate) || (wanted >= pick && candidate >= pick);
}

} // namespace

// Numbers the pairs row by row: (0,1) gives 0 + 1 - 1 = 0, (0,8) gives 7, (1,2) gives 9 + 2 - 3 =
// 8 and (7,8) gives 63 + 8 - 36 = 35, the last of the 36 lists. Two equal types give -1, as the
// caller has to pass the smaller one first.
int crossing_logic_t::pair_index(int a, int b)
{
	if (a < 0 || a > 7 || b > 8 || a >= b) {
		return -1;
	}
	return a * 9 + b - (a + 1) * (a + 2) / 2;
}

bool crossing_logic_t::register_besch(kreuzung_besch_t const* besch)
{
	char const* const who = "crossing_logic_t::register_besch()";
	int const w1 = besch->get_waytype(0), w2 = besch->get_waytype(1);
	int const index = pair_index(w1 < w2 ? w1 : w2, w1 < w2 ? w2 : w1);
	if (index < 0) {
		return false;
	}
	minivec_tpl<kreuzung_besch_t const*>& list = descriptors_by_pair[index];
	// The index moves on only when nothing is removed, because remove_at brings the next entry to
	// the same place.
	for (uint8 i = 0; i < list.get_count();) {
		kreuzung_besch_t const* const old = list[i];
		if (strcmp(old->get_name(), besch->get_name()) != 0) {
			i++;
			continue;
		}
		program_log->warning(who, "Object %s was overlaid by addon!", besch->get_name());
		list.remove_at(i);
		obj_reader_t::delete_replaced(const_cast<kreuzung_besch_t*>(old));
	}
	// The places are counted in a uint8. Entries of the same name are gone by now, so replacing
	// one works in a full list too.
	if (list.get_count() == 255) {
		program_log->warning(who, "too many crossings of way types %d and %d; %s is left out", w1, w2, besch->get_name());
		return false;
	}
	program_log->message(who, "%s", besch->get_name());
	uint8 at = 0;
	while (at < list.get_count() && !precedes(besch, list[at])) {
		at++;
	}
	list.insert_at(at, besch);
	return true;
}

kreuzung_besch_t const* crossing_logic_t::get_crossing(waytype_t w1, waytype_t w2, sint32 speed1, sint32 speed2,
                                                       uint16 year_month)
{
	int const index = pair_index(w1 < w2 ? w1 : w2, w1 < w2 ? w2 : w1);
	if (index < 0) {
		return nullptr;
	}
	// The descriptors give the smaller way type first.
	int const i1 = w1 > w2 ? 1 : 0;
	int const i2 = w2 > w1 ? 1 : 0;
	kreuzung_besch_t const* pick = nullptr;
	for (kreuzung_besch_t const* const test : descriptors_by_pair[index]) {
		if (!test->is_available(year_month)) {
			continue;
		}
		// The first available descriptor is taken whatever its speeds, so the result can be slower
		// than wanted. A later one must be better for both ways at once; of two with equal speeds
		// the later in the list wins.
		if (!pick || (better_speed(test->get_maxspeed(i1), pick->get_maxspeed(i1), speed1) &&
		              better_speed(test->get_maxspeed(i2), pick->get_maxspeed(i2), speed2))) {
			pick = test;
		}
	}
	return pick;
}

void crossing_logic_t::clear_besch()
{
	for (minivec_tpl<kreuzung_besch_t const*>& list : descriptors_by_pair) {
		for (kreuzung_besch_t const* const besch : list) {
			// The lists own their descriptors. They are freed first and the list is cleared after,
			// so no pointer to a freed one remains.
			obj_reader_t::delete_replaced(const_cast<kreuzung_besch_t*>(besch));
		}
		list.clear();
	}
}


// ---- the state machine of a row ----

namespace {

char const* const state_texts[4] = { "invalid", "open", "request closing", "closed" };

// The step along the row: west when way 2 runs north-south, else north.
koord row_step(crossing_t const* cr)
{
	return cr->get_dir() ? koord(-1, 0) : koord(0, -1);
}

// The crossing at a position when it is of the same kind as cr and runs
// the same way: one turned the other way beside a row (a way ending on it)
// heads a row of its own across this one.
crossing_t* same_kind_at(karte_t* welt, koord3d pos, crossing_t const* cr)
{
	grund_t const* const gr = welt->lookup(pos);
	if (!gr) {
		return nullptr;
	}
	crossing_t* const found = gr->find<crossing_t>(0);
	if (!found) {
		return nullptr;
	}
	kreuzung_besch_t const* const a = found->get_besch();
	kreuzung_besch_t const* const b = cr->get_besch();
	bool const same_kind = a->get_waytype(0) == b->get_waytype(0) && a->get_waytype(1) == b->get_waytype(1);
	return same_kind && found->get_dir() == cr->get_dir() ? found : nullptr;
}

koord3d offset(koord3d p, koord d, int times)
{
	return koord3d((sint16)(p.x + d.x * times), (sint16)(p.y + d.y * times), p.z);
}

} // namespace

crossing_logic_t::crossing_logic_t(kreuzung_besch_t const* besch) :
	closing_requester(nullptr),
	zustand(crossing_invalid),
	crossing_besch(besch)
{
}


char const* crossing_logic_t::get_state_text(crossing_state_t s)
{
	// The cast turns a negative value into a large one, so a single comparison covers both ends.
	return (unsigned)s < 4 ? state_texts[s] : "";
}


void crossing_logic_t::info(cbuffer_t& buf) const
{
	kol_assert((unsigned)zustand < 4);  // a damaged state must not index past the texts
	buf.printf("%s%u%s%u%s%s\n", translator::translate("\nway1 reserved by"), (unsigned)vehicles_on_way1.get_count(),
	           translator::translate("\nway2 reserved by"), (unsigned)vehicles_on_way2.get_count(),
	           translator::translate("cars.\nstate"), translator::translate(state_texts[zustand]));
}


int crossing_logic_t::way_of(vehikel_basis_t const* v) const
{
	waytype_t const wt = v->get_waytype();
	if (wt == crossing_besch->get_waytype(0)) {
		return 1;
	}
	return wt == crossing_besch->get_waytype(1) ? 2 : 0;
}


void crossing_logic_t::change_state(crossing_state_t new_state)
{
	// The bell comes before the test for an unchanged state, so it also sounds when a further way
	// 2 vehicle asks at a closed row. It needs a member crossing, whose position is where the
	// sound is played.
	if (new_state == crossing_closed && crossing_besch->get_sound() >= 0 && world && !world->is_fast_forward() &&
	    member_crossings.get_count() > 0) {
		world->play_sound_at(member_crossings[0]->get_pos().get_2d(), (uint16)crossing_besch->get_sound());
	}
	if (new_state == zustand) {
		return;
	}
	zustand = new_state;
	for (crossing_t* const cr : member_crossings) {
		cr->state_changed();
	}
}


bool crossing_logic_t::request_crossing(vehikel_basis_t const* v)
{
	switch (way_of(v)) {
		case 1:
			// A vehicle of way 1 may enter an open row with nothing on way 2. One already on the
			// row may go on in other states too, so that it can clear the row instead of standing
			// on it.
			if (vehicles_on_way2.empty() && zustand == crossing_open) {
				return true;
			}
			return vehicles_on_way1.is_contained(v);
		case 2:
			// With way 1 still occupied the request is refused, but the new state keeps further
			// way 1 vehicles out. The release of the last one then closes the row, and a repeated
			// request succeeds.
			if (!vehicles_on_way1.empty()) {
				change_state(crossing_request_closing);
				return false;
			}
			// Until add_to_crossing enters this vehicle it is on no list; the note keeps
			// release_crossing from opening the row before it arrives.
			closing_requester = v;
			change_state(crossing_closed);
			return true;
		default:
			return true;
	}
}


void crossing_logic_t::add_to_crossing(vehikel_basis_t const* v)
{
	// Pedestrians are not counted, so they do not hold up the closing.
	if (v->get_typ() == ding_t::fussgaenger) {
		return;
	}
	switch (way_of(v)) {
		case 1:
			vehicles_on_way1.append_unique(v);
			break;
		case 2:
			vehicles_on_way2.append_unique(v);
			if (closing_requester == v) {
				closing_requester = nullptr;
			}
			change_state(crossing_closed);
			break;
		default:
			break;
	}
}


void crossing_logic_t::release_crossing(vehikel_basis_t const* v)
{
	if (way_of(v) == 1) {
		vehicles_on_way1.remove(v);
		// The last vehicle of way 1 has left: the closing asked for in request_crossing is carried
		// out here.
		if (zustand == crossing_request_closing && vehicles_on_way1.empty()) {
			change_state(crossing_closed);
		}
		return;
	}
	vehicles_on_way2.remove(v);
	if (closing_requester == v) {
		closing_requester = nullptr;
	}
	// The row opens when way 2 is empty and no admitted vehicle is still on its way.
	if (vehicles_on_way2.empty() && !closing_requester) {
		change_state(crossing_open);
	}
}


void crossing_logic_t::recalc_state()
{
	if (!member_crossings.empty() && world) {
		vehicles_on_way1.clear();
		vehicles_on_way2.clear();
		for (crossing_t* const cr : member_crossings) {
			grund_t const* const gr = world->lookup(cr->get_pos());
			if (!gr) {
				continue;
			}
			// Places 0 to 2 hold the two ways and the crossing.
			for (uint8 i = 3; i < gr->get_top(); i++) {
				ding_t* const d = gr->obj_bei(i);
				// is_moving has to be asked first, since the cast to a vehicle below tests
				// nothing.
				if (d && d->is_moving()) {
					add_to_crossing(static_cast<vehikel_basis_t const*>(d));
				}
			}
		}
	}
	closing_requester = nullptr;
	// Only an invalid state is decided here; others are kept. A way 2 vehicle found above has
	// closed the row already, through add_to_crossing.
	if (zustand == crossing_invalid) {
		change_state(vehicles_on_way2.empty() ? crossing_open : crossing_closed);
	}
}


void crossing_logic_t::append_crossing(crossing_t* cr)
{
	member_crossings.append_unique(cr);
}


void crossing_logic_t::join_crossings(karte_t* welt, crossing_t* start, crossing_state_t state)
{
	world = welt;
	vector_tpl<crossing_t*> row;
	row.append(start);
	koord const s = row_step(start);
	// Walks away from start in both directions, up to the first square without a matching
	// crossing.
	for (int dir : { 1, -1 }) {
		for (int i = 1;; i++) {
			crossing_t* const cr = same_kind_at(welt, offset(start->get_pos(), s, dir * i), start);
			if (!cr) {
				break;
			}
			row.append(cr);
		}
	}
	vector_tpl<crossing_logic_t*> logics;
	for (crossing_t* const cr : row) {
		if (cr->get_logic()) {
			logics.append_unique(cr->get_logic());
		}
	}
	crossing_logic_t* logic = nullptr;
	if (logics.empty()) {
		logic = new crossing_logic_t(start->get_besch());
	}
	else {
		// The last logic found survives. The crossings of the row still point to the deleted ones
		// until the loop below gives them the survivor.
		logic = logics.back();
		for (uint32 i = 0; i + 1 < logics.get_count(); i++) {
			delete logics[i];
		}
	}
	for (crossing_t* const cr : row) {
		cr->set_logic(logic);
		logic->append_crossing(cr);
	}
	// The state is set before recalculating: crossing_invalid lets the vehicles decide, while
	// another state stands unless a way 2 vehicle is found.
	logic->change_state(state);
	logic->recalc_state();
}


void crossing_logic_t::remove_crossing(crossing_t* cr)
{
	member_crossings.remove(cr);
	if (member_crossings.empty()) {
		// The object is gone after this, so neither this method nor its caller may touch the logic
		// again.
		delete this;
		return;
	}
	koord const s = row_step(cr);
	karte_t* const welt = world;
	// Without a neighbour at step -1 the rest of the row lies on one side and keeps this logic. In
	// a row from x = 3 to 7 with steps of -1 in x, removing the crossing at 5 finds 6 here; those
	// at 4 and 3 then move to the new logic.
	if (welt && same_kind_at(welt, offset(cr->get_pos(), s, -1), cr)) {
		// cr had neighbours on both sides: those beyond it form a row of their own.
		crossing_logic_t* split = nullptr;
		for (int i = 1;; i++) {
			crossing_t* const found_cr = same_kind_at(welt, offset(cr->get_pos(), s, i), cr);
			if (!found_cr) {
				break;
			}
			kol_assert(this==found_cr->get_logic());
			if (!split) {
				split = new crossing_logic_t(cr->get_besch());
			}
			member_crossings.remove(found_cr);
			found_cr->set_logic(split);
			split->append_crossing(found_cr);
		}
		if (split) {
			split->change_state(crossing_invalid);
			split->recalc_state();
		}
	}
	// The vehicles may now belong to the other part, so the state is decided afresh from those on
	// the remaining crossings.
	change_state(crossing_invalid);
	recalc_state();
}
