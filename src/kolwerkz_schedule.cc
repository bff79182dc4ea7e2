// The schedule editor's stop pickers.

#include "kolwerkz.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

bool has_entry_at(schedule_t const* fpl, koord3d pos)
{
	for (uint8 i = 0; fpl && i < fpl->get_count(); i++) {
		if ((*fpl)[i].pos == pos) {
			return true;
		}
	}
	return false;
}

}  // namespace


// On ways and at depots the public player may use everything; a public
// company's schedule stops only at public stops.
char const* check_schedule_ground(grund_t const* gr, spieler_t const* sp, waytype_t wt)
{
	if (gr->is_halt()) {
		halthandle_t const halt = gr->get_halt();
		return !halt.is_bound() || spieler_t::permits_access(sp, halt->get_besitzer()) ? nullptr : not_yours;
	}
	weg_t const* way = gr->get_weg(wt);
	if (way == nullptr && wt == tram_wt) {
		way = gr->get_weg(track_wt);
	}
	if (way) {
		spieler_t const* const owner = way->get_besitzer();
		if (owner && owner->get_player_nr() != 1 && !spieler_t::permits_access(owner, sp)) {
			return not_yours;
		}
	}
	if (ding_t const* const dep = gr->get_depot()) {
		if (!spieler_t::permits_access(dep->get_besitzer(), sp)) {
			return not_yours;
		}
	}
	return nullptr;
}


bool schedule_calls_where_allowed(karte_t const* welt, spieler_t const* owner, schedule_t const* fpl,
                                  schedule_t const* before)
{
	for (uint8 i = 0; i < fpl->get_count(); i++) {
		koord3d const pos = (*fpl)[i].pos;
		if (has_entry_at(before, pos)) {
			continue;
		}
		grund_t const* const gr = welt->lookup(pos);
		if (gr && check_schedule_ground(gr, owner, fpl->get_waytype())) {
			return false;
		}
	}
	return true;
}


char const* wkz_fahrplan_insert_aux(karte_t* welt, spieler_t* sp, koord3d pos, schedule_t* fpl, bool append)
{
	if (fpl == nullptr) {
		program_log->warning("wkz_fahrplan_insert_aux()", "Schedule is (null), doing nothing");
		return nullptr;
	}
	grund_t const* const gr = welt->lookup(pos);
	if (gr == nullptr) {
		return nullptr;
	}
	if (!fpl->is_stop_allowed(gr)) {
		return fpl->fehlermeldung();
	}
	if (char const* const refusal = check_schedule_ground(gr, sp, fpl->get_waytype())) {
		return refusal;
	}
	// A refusal here (kind, or the entry limit) is told by the schedule itself.
	if (append) {
		fpl->append(gr, 0, 0);
	}
	else {
		fpl->insert(gr, 0, 0);
	}
	program_log->message("wkz_fahrplan_insert_aux()", "%s %s, %d entries", append ? "appended" : "inserted", pos.get_str(),
	                     (int)fpl->get_count());
	return nullptr;
}


void fill_new_schedule(karte_t* welt, spieler_t* sp, spieler_t const* owner, schedule_t* fpl, char const* text,
                       bool local)
{
	schedule_t* const parsed = fpl->copy();
	// A new line is asked of the scenario as a changed one is: its convoys
	// would otherwise join it with a schedule the scenario refuses. Empty,
	// it stays as it is made anyway.
	if (parsed->sscanf_schedule(welt, text) && schedule_calls_where_allowed(welt, owner, parsed, nullptr) &&
	    (parsed->empty() || scenario_check_schedule(welt, sp, parsed, local))) {
		fpl->copy_to(parsed);
	}
	delete parsed;
}
