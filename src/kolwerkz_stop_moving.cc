// The stop moving tool: schedule entries of one stop (or platform) point at
// another stop afterwards.

#include "kolwerkz.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

// The tiles of halt carrying a way of wt in the straight line through start
// along its way's axis, from one end of the platform to the other; another
// stop right behind it on the same way has a platform of its own.
void platform_positions(karte_t const* welt, koord3d start, waytype_t wt, halthandle_t halt, vector_tpl<koord3d>& out)
{
	grund_t const* const gr = welt->lookup(start);
	// The start goes in before the ground is checked, so the list holds at least this one position
	// even where the map has no ground.
	out.append(start);
	if (!gr) {
		return;
	}
	// Only a straight north-south way is walked along y. Whatever ist_gerade_ns refuses, a curve
	// or a crossing included, is walked along x.
	koord const axis = ribi_t::ist_gerade_ns(gr->get_weg_ribi_unmasked(wt)) ? koord(0, 1) : koord(1, 0);
	for (int sign : { -1, 1 }) {
		// The height stays that of start, as the step has no z part. On the y axis a start of
		// (5,5,0) tries (5,4,0), (5,3,0) and so on until a square fails, then (5,6,0) onwards. The
		// first square without ground, without wt or of another halt ends that direction, so a gap
		// splits a platform.
		for (koord3d p = start + koord3d(axis * sign, 0);; p = p + koord3d(axis * sign, 0)) {
			grund_t const* const next = welt->lookup(p);
			if (!next || next->get_halt() != halt || !next->hat_weg(wt)) {
				break;
			}
			out.append(p);
		}
	}
}

// Whether an entry of fpl resolves to halt for owner.
bool calls_at(karte_t const* welt, schedule_t const* fpl, spieler_t const* owner, halthandle_t halt)
{
	for (uint8 i = 0; i < fpl->get_count(); i++) {
		if (haltestelle_t::lookup_halt_at(welt, (*fpl)[i].pos, owner) == halt) {
			return true;
		}
	}
	return false;
}

}  // namespace


char const* wkz_stop_moving_t::get_tooltip(spieler_t const*) const { return translator::translate("replace stop"); }


// Sets the three members that the rest of the tool reads: first_wt, second_wt and last_halt. They
// are cleared first, so nothing of an earlier start survives. classify_pos and perform_work both
// call it themselves, so the build does not depend on what the last check left behind.
void wkz_stop_moving_t::read_start(karte_t const* welt, spieler_t const* sp, koord3d const& start)
{
	first_wt = invalid_wt;
	second_wt = invalid_wt;
	last_halt = halthandle_t();
	if (grund_t const* const gr = welt->lookup(start)) {
		// Water is asked first: such a square counts as water_wt alone, and ways on it are not
		// looked at.
		if (gr->ist_wasser()) {
			first_wt = water_wt;
		}
		else if (weg_t const* const way = gr->get_weg_nr(0)) {
			first_wt = way->get_waytype();
			if (weg_t const* const second = gr->get_weg_nr(1)) {
				second_wt = second->get_waytype();
			}
		}
	}
	last_halt = haltestelle_t::lookup_halt_at(welt, start, sp);
}


// Judges both clicks. With an invalid start it is the first one, and any water or way will do;
// otherwise pos is measured against the start that read_start has just examined. A return of 0
// refuses the square.
uint8 wkz_stop_moving_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                      koord3d const& start)
{
	grund_t const* const gr = welt->lookup(pos);
	if (!gr) {
		error = "";
		return 0;
	}
	halthandle_t const halt = haltestelle_t::lookup_halt_at(welt, pos, sp);
	// A water square in a dock's reach stands for the dock.
	bool const dock_water = halt.is_bound() && (halt->get_station_type() & haltestelle_t::dock) && gr->ist_wasser();
	// The lookup can name a halt for a square that is not itself part of a stop. Apart from dock
	// water such a square is refused.
	if (halt.is_bound() && !gr->is_halt() && !dock_water) {
		error = "No suitable ground!";
		return 0;
	}
	if (start == koord3d::invalid) {
		if (gr->ist_wasser() || gr->hat_wege()) {
			return RATE_PAIR;
		}
		error = "No suitable ground!";
		return 0;
	}
	read_start(welt, sp, start);
	// The schedules may point only where the player's convoys may call.
	for (waytype_t const wt : { first_wt, second_wt }) {
		if (char const* const refusal = check_schedule_ground(gr, sp, wt)) {
			error = refusal;
			return 0;
		}
	}
	if (halt.is_bound() != last_halt.is_bound()) {
		error = "Can only move from halt to halt or waypoint to waypoint.";
		return 0;
	}
	// One way type in common is enough here: a start with road and track can be paired with an end
	// that has only track.
	if ((first_wt == water_wt && gr->ist_wasser()) || gr->hat_weg(first_wt) || gr->hat_weg(second_wt)) {
		return RATE_PAIR;
	}
	error = "No suitable ground!";
	return 0;
}


// Entries match in one of two ways: with by_stop, through the halt they resolve to, otherwise
// through a position in old_positions. last_halt must have been set by read_start before. The
// return value tells callers whether the schedule needs any follow-up.
bool wkz_stop_moving_t::replace_entries(karte_t const* welt, schedule_t* fpl, spieler_t const* owner, bool by_stop,
                                        vector_tpl<koord3d> const& old_positions, koord3d end) const
{
	bool changed = false;
	for (uint8 i = 0; i < fpl->get_count(); i++) {
		koord3d const p = (*fpl)[i].pos;
		bool const same_stop = by_stop && haltestelle_t::lookup_halt_at(welt, p, owner) == last_halt;
		if (same_stop || old_positions.is_contained(p)) {
			fpl->set_entry_pos(i, end);
			changed = true;
		}
	}
	return changed;
}


char const* wkz_stop_moving_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                            koord3d const& end)
{
	read_start(welt, sp, start);
	grund_t const* const bd = welt->lookup(end);
	if (!bd) {
		return nullptr;
	}
	halthandle_t const new_halt = haltestelle_t::lookup_halt_at(welt, end, sp);
	waytype_t const types[2] = { first_wt, second_wt };
	// A start with two ways gets one pass for each type that the end carries too. With road and
	// track at the start and only track at the end, the road pass is skipped and the track pass
	// does the work.
	for (waytype_t const wt : types) {
		if (bd->ist_wasser() && wt != water_wt) {
			break;
		}
		if (!bd->ist_wasser() && !bd->hat_weg(wt)) {
			continue;
		}
		// Chooses which entries count as the old stop. Water and air entries match by halt, so
		// old_positions stays empty. Road stops and waypoints match the start square alone. Other
		// types at a halt match the whole platform through start.
		bool const by_stop = (wt == water_wt || wt == air_wt) && last_halt.is_bound();
		vector_tpl<koord3d> old_positions;
		if (!last_halt.is_bound() || wt == road_wt) {
			old_positions.append(start);
		}
		else if (!by_stop) {
			platform_positions(welt, start, wt, last_halt, old_positions);
		}
		move_convoy_entries(welt, sp, bd, by_stop, old_positions, new_halt, end);
		move_line_entries(welt, sp, bd, by_stop, old_positions, end);
	}
	// Raised even if no entry was changed; only an end without ground returns earlier.
	welt->increment_schedule_counter();
	return nullptr;
}


void wkz_stop_moving_t::move_convoy_entries(karte_t* welt, spieler_t* sp, grund_t const* bd, bool by_stop,
                                            vector_tpl<koord3d> const& old_positions, halthandle_t new_halt,
                                            koord3d end) const
{
	for (convoihandle_t const cnv : welt->convoys()) {
		// Convoys with a line are left out because move_line_entries changes the schedule of the
		// line instead.
		if (cnv->get_line().is_bound() || cnv->get_besitzer() != sp) {
			continue;
		}
		schedule_t* const fpl = cnv->get_schedule();
		// replace_entries alters the schedule, so it has to stay last in this condition: a
		// schedule that may not stop at bd is then left untouched.
		if (!fpl || !fpl->is_stop_allowed(bd) || !replace_entries(welt, fpl, cnv->get_besitzer(), by_stop, old_positions, end)) {
			continue;
		}
		// Replacing can put the same position twice in a row: A, B, C with B moved to C becomes A,
		// C, C.
		fpl->remove_repeated_entries();
		// Another square of the old stop may still be called at.
		if (last_halt.is_bound() && !calls_at(welt, fpl, cnv->get_besitzer(), last_halt)) {
			last_halt->remove_convoy(cnv);
		}
		// A waypoint has no halt to register with, so new_halt may be unbound here.
		if (new_halt.is_bound()) {
			new_halt->add_convoy(cnv);
		}
		if (!fpl->ist_abgeschlossen()) {
			cnv->set_schedule(fpl);
		}
	}
}


void wkz_stop_moving_t::move_line_entries(karte_t* welt, spieler_t* sp, grund_t const* bd, bool by_stop,
                                          vector_tpl<koord3d> const& old_positions, koord3d end) const
{
	// Lines belong to a player's line management, so without a player there is nothing to change.
	if (!sp) {
		return;
	}
	vector_tpl<linehandle_t> lines;
	sp->get_line_management().fill_line_list(0, lines);
	for (linehandle_t const line : lines) {
		schedule_t* const fpl = line->get_schedule();
		if (!fpl || !fpl->is_stop_allowed(bd) || !replace_entries(welt, fpl, line->get_besitzer(), by_stop, old_positions, end)) {
			continue;
		}
		fpl->remove_repeated_entries();
		if (last_halt.is_bound()) {
			last_halt->remove_line(line);
		}
		// Comes after the entries are replaced and the repeated ones dropped, so the change is
		// applied with the final schedule.
		sp->get_line_management().apply_line_change(line);
	}
}
