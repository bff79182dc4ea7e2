// The convoy's schedule and its line: taking a new schedule, joining and
// leaving lines, and following a line whose schedule changed.

#include "kolconvoi.h"

#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"


bool convoi_t::is_depot_at(koord3d const pos) const
{
	karte_t const* const w = welt();
	grund_t const* const gr = w != nullptr ? w->lookup(pos) : nullptr;
	return gr != nullptr && gr->get_depot() != nullptr;
}


bool convoi_t::same_stop(koord3d const a, koord3d const b) const
{
	if (a == b) {
		return true;
	}
	karte_t const* const w = welt();
	if (w == nullptr) {
		return false;
	}
	halthandle_t const halt = haltestelle_t::lookup_halt_at(w, a, besitzer);
	return halt.is_bound() && halt == haltestelle_t::lookup_halt_at(w, b, besitzer);
}


void convoi_t::tell_stops(void (haltestelle_t::*op)(convoihandle_t)) const
{
	karte_t const* const w = welt();
	if (fpl == nullptr || w == nullptr) {
		return;
	}
	for (uint8 i = 0; i < fpl->get_count(); i++) {
		halthandle_t const halt = haltestelle_t::lookup_halt_at(w, (*fpl)[i].pos, besitzer);
		if (halt.is_bound()) {
			(halt.get_rep()->*op)(self);
		}
	}
}


void convoi_t::register_stops()
{
	tell_stops(&haltestelle_t::add_convoy);
}


void convoi_t::unregister_stops()
{
	tell_stops(&haltestelle_t::remove_convoy);
}


bool convoi_t::set_schedule(schedule_t* const f)
{
	if (state == SELF_DESTRUCT) {
		return false;
	}
	states const old_state = state;
	state = INITIAL;  // nothing drives while the schedule is exchanged
	program_log->message("convoi_t::set_schedule()", "new=%p, old=%p", (void*)f, (void*)fpl);
	kol_assert(f != NULL);
	if (f != fpl) {
		karte_t* const w = welt();
		bool stops_changed = false;
		if (line.is_bound()) {
			if (w == nullptr || !f->equals_ignoring_depots(w, line->get_schedule())) {
				unset_line();
				stops_changed = true;
			}
		}
		else if (w == nullptr || !f->equals_ignoring_depots(w, fpl)) {
			unregister_stops();
			stops_changed = true;
		}
		// The convoy is the schedule's one owner: the old one goes, edited or
		// not. Its editor goes first, sending nothing: it would name a
		// schedule that no longer exists. An open editor's schedule may count
		// as finished already (a line chosen in the depot window, an editor
		// restored from a savegame).
		close_schedule_editor();
		delete fpl;
		fpl = f;
		if (stops_changed) {
			register_stops();
			if (w != nullptr) {
				w->increment_schedule_counter();
			}
		}
	}
	validate_freight();
	state = old_state == INITIAL ? INITIAL : FAHRPLANEINGABE;
	if (front() != nullptr) {
		alte_richtung = front()->get_fahrtrichtung();
	}
	wait_lock = 0;
	return true;
}


schedule_t* convoi_t::get_or_create_schedule()
{
	if (fpl == nullptr && front() != nullptr) {
		fpl = front()->create_schedule();
		fpl->eingabe_abschliessen();
	}
	return fpl;
}


void convoi_t::set_line(linehandle_t const l)
{
	if (!l.is_bound()) {
		return;
	}
	if (line.is_bound()) {
		unset_line();
	}
	else {
		unregister_stops();
		karte_t* const w = welt();
		if (fpl != nullptr && !fpl->empty() && w != nullptr) {
			w->increment_schedule_counter();
		}
	}
	line_update = l;
	apply_line_update();
}


void convoi_t::unset_line()
{
	if (!line.is_bound()) {
		return;
	}
	program_log->message("convoi_t::unset_line()", "removing old destinations from line=%d, fpl=%p", line.get_id(),
	                     (void*)fpl);
	line->remove_convoy(self);
	line = linehandle_t();
	line_update = linehandle_t();
}


void convoi_t::apply_line_update()
{
	if (!line_update.is_bound()) {
		return;
	}
	if (get_or_create_schedule() == nullptr) {
		// No vehicle to make one of its kind: the line's kind serves.
		fpl = line_update->get_schedule()->copy();
	}
	line_update_t const how = follow_line_update(fpl);
	if (!line.is_bound()) {
		line_update->add_convoy(self);
	}
	line = line_update;
	line_update = linehandle_t();
	if (state != INITIAL) {
		validate_freight();
	}
	state_after_line_update(how, state, wait_lock);
}


schedule_t* convoi_t::schedule_after_line_update(line_update_t& how) const
{
	schedule_t* s = nullptr;
	if (fpl != nullptr) {
		s = fpl->copy();
	}
	else if (front() != nullptr) {
		s = front()->create_schedule();
		s->eingabe_abschliessen();
	}
	else {
		s = line_update->get_schedule()->copy();
	}
	how = follow_line_update(s);
	return s;
}


convoi_t::line_update_t convoi_t::follow_line_update(schedule_t* const s) const
{
	schedule_t const* const nw = line_update->get_schedule();
	uint8 cur = s->get_aktuell();
	line_update_t how;
	koord3d depot_pos = koord3d::invalid;
	if (s->empty() || nw->empty()) {
		cur = 0;
	}
	else {
		koord3d pos = s->get_current_eintrag().pos;
		if (cur < nw->get_count() && same_stop(pos, (*nw)[cur].pos)) {
			how.same = true;
		}
		else {
			if (is_depot_at(pos)) {
				// Heading for a depot: the depot stays the next entry after the change.
				how.depot = true;
				depot_pos = pos;
				s->remove_current_entry();
				pos = s->get_current_eintrag().pos;
			}
			if (s->empty()) {
				cur = 0;
			}
			else {
				cur = best_entry_of(s, nw, pos, cur);
				how.same = same_stop(pos, (*nw)[cur].pos);
			}
		}
	}

	bool const was_finished = s->ist_abgeschlossen();
	s->copy_to(nw);
	s->set_aktuell(cur);
	// Whether the schedule is being edited is the convoy's own state: a new
	// line's schedule, never through an editor, counts as unfinished, and
	// taken over it would keep the convoy waiting for an editor it has not.
	if (was_finished) {
		s->eingabe_abschliessen();
	}
	else {
		s->eingabe_beginnen();
	}
	if (how.depot) {
		karte_t const* const w = welt();
		grund_t const* const gr = w->lookup(depot_pos);
		if (gr != nullptr && s->insert(gr, 0, 0)) {
			s->set_aktuell((uint8)((s->get_aktuell() + s->get_count() - 1) % s->get_count()));
		}
	}
	return how;
}


void convoi_t::state_after_line_update(line_update_t const how, states& st, sint32& lock)
{
	// A convoy being dismantled stays so: a line change must not send it off again.
	if (st == INITIAL || st == SELF_DESTRUCT) {
		return;
	}
	if (!how.same && !how.depot) {
		st = FAHRPLANEINGABE;  // a new route once the schedule is confirmed
	}
	if (st != LOADING) {
		lock = 0;
	}
}


uint8 convoi_t::best_entry_of(schedule_t const* const own_fpl, schedule_t const* const nw, koord3d const pos,
                              uint8 const cur) const
{
	// The next entries weigh more than the current one: they tell where on
	// the new schedule the convoy is.
	schedule_t const& f = *own_fpl;
	uint8 const own = f.get_count();
	koord3d const ahead[4] = { pos, f[(uint8)((cur + 1) % own)].pos, f[(uint8)((cur + 2) % own)].pos,
	                           f[(uint8)((cur + 3) % own)].pos };
	int const weight[4] = { 3, 4, 2, 1 };
	uint8 const n = nw->get_count();
	int best_score = 0;
	uint8 best = nw->get_aktuell();
	for (uint8 i = 0; i < n; i++) {
		int score = 0;
		uint8 first_match = 255;
		for (int k = 0; k < 4; k++) {
			uint8 const j = (uint8)((i + k) % n);
			if (same_stop(ahead[k], (*nw)[j].pos)) {
				score += weight[k];
				if (first_match == 255) {
					first_match = j;
				}
			}
		}
		if (score > best_score) {
			best_score = score;
			best = first_match;
		}
	}
	return best;
}


void convoi_t::validate_freight()
{
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel[i]->remove_stale_freight();
	}
	update_loading_level();
	freight_list_dirty = true;
}

