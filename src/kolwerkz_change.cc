#include "kolwerkz.h"

#include <cstdio>
#include <cstdlib>

#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "dataobj/scenario.h"
#include "dataobj/schedule.h"
#include "gui/depot_frame.h"
#include "gui/line_management_gui.h"
#include "gui/news_sink.h"
#include "gui/kolwin.h"
#include "gui/schedule_list.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tpl/vector_tpl.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

// The convoy, depot and line commands come as text from windows and, in a
// network game, from other machines: every id and position is looked up
// again here, and only what the acting player may use is changed.

namespace {

char const* trimmed(char const* p)
{
	while (*p > 0 && (unsigned char)*p <= 32) {
		p++;
	}
	return p;
}

// The text after the n-th comma; empty when there are fewer commas.
char const* after_commas(char const* p, int n)
{
	for (int i = 0; i < n; i++) {
		while (*p && *p != ',') {
			p++;
		}
		if (*p == 0) {
			return p;
		}
		p++;
	}
	return p;
}

void change_schedule(karte_t* welt, spieler_t* sp, convoihandle_t cnv, char const* text, bool local)
{
	schedule_t* const fpl = cnv->get_or_create_schedule();
	if (fpl == nullptr) {
		return;
	}
	schedule_t* const copy = fpl->copy();
	copy->eingabe_abschliessen();
	// The text passes the schedule's own checks of kind, form, count and map,
	// and names only grounds the convoy's company may call at.
	if (!copy->sscanf_schedule(welt, text) || !schedule_calls_where_allowed(welt, cnv->get_besitzer(), copy, fpl) ||
	    !scenario_check_schedule(welt, sp, copy, local) || !cnv->set_schedule(copy)) {
		delete copy;
	}
}

// The schedule editor hands its schedule back as it closes, and nothing
// else ends the editing: a schedule or line it sent that was refused (by
// the scenario, or a line that changed or went since) would leave the
// convoy waiting in schedule input for ever, where no editor may open
// again. It keeps the schedule it has, as for an editor that sent none.
void end_schedule_editing(convoihandle_t cnv)
{
	schedule_t* const fpl = cnv.is_bound() ? cnv->get_schedule() : nullptr;
	if (fpl && !fpl->ist_abgeschlossen()) {
		fpl->eingabe_abschliessen();
	}
}

// False when the line's type does not match: the command stops there.
bool change_line(convoihandle_t cnv, char const* text)
{
	sint16 line_id = 0;
	sint16 index = 0;
	int const read = sscanf(text, "%hi,%hi", &line_id, &index);
	linehandle_t line;
	line.set_id((uint16)line_id);
	if (read < 1 || !line.is_bound()) {
		return true;
	}
	// A command names the line by id only: another player's line is not ours to join.
	if (line->get_besitzer() != cnv->get_besitzer()) {
		program_log->warning("wkz_change_convoi_t::init", "line %u belongs to another player", (unsigned)line.get_id());
		return false;
	}
	schedule_t* const fpl = cnv->get_or_create_schedule();
	schedule_t const* const line_fpl = line->get_schedule();
	if (fpl && line_fpl && fpl->get_type() != line_fpl->get_type()) {
		program_log->warning("wkz_change_convoi_t::init", "types of convoi and line do not match");
		return false;
	}
	if (read < 2) {
		index = line_fpl ? line_fpl->get_aktuell() : 0;
	}
	// An entry the line's schedule does not have is refused, not wrapped round.
	uint8 const count = line_fpl ? line_fpl->get_count() : 0;
	if (index < 0 || (count > 0 && index >= count) || (count == 0 && index > 0)) {
		program_log->warning("wkz_change_convoi_t::init", "line %u has no entry %d", (unsigned)line.get_id(), index);
		return false;
	}
	cnv->set_line(line);
	if (schedule_t* const own = cnv->get_schedule()) {
		own->set_aktuell((uint8)index);
		own->eingabe_abschliessen();
	}
	return true;
}

// The descriptors a, i or s works on: the type with its fixed successors
// (a), its fixed predecessors (i), or both (s).
vector_tpl<vehikel_besch_t const*> coupled_chain(vehikel_besch_t const* first, char letter)
{
	vector_tpl<vehikel_besch_t const*> list;
	if (letter == 'i' || letter == 's') {
		for (vehikel_besch_t const* cur = first; cur->get_vorgaenger_count() == 1;) {
			cur = cur->get_vorgaenger(0);
			if (cur == nullptr || list.is_contained(cur)) {
				break;
			}
			list.insert_at(0, cur);
		}
	}
	for (vehikel_besch_t const* cur = first; cur != nullptr;) {
		list.append(cur);
		if (cur->get_nachfolger_count() != 1 || (letter == 'i' && cur == first)) {
			break;
		}
		cur = cur->get_nachfolger(0);
		if (list.is_contained(cur)) {
			break;
		}
	}
	return list;
}

// The group from start up to the first vehicle not coupled to the next
// one goes to the store; the whole convoy (or R from 0) is taken apart.
void remove_vehicles(depot_t* dep, convoihandle_t cnv, char letter, int start)
{
	uint32 const n = cnv->get_vehikel_anzahl();
	if (start < 0 || (uint32)start >= n) {
		return;
	}
	uint32 j = (uint32)start;
	while (j < n) {
		vehikel_besch_t const* const besch = cnv->get_vehikel((uint16)j)->get_besch();
		j++;
		if (besch->get_nachfolger_count() != 1) {
			break;
		}
	}
	if (n == j - (uint32)start || (letter == 'R' && start == 0)) {
		dep->break_up_convoi(cnv, false);
	}
	else if (letter == 'R') {
		dep->remove_vehicles_from(cnv, (uint16)start);
	}
	else {
		for (uint32 k = (uint32)start; k < j; k++) {
			dep->remove_vehicle_at(cnv, (uint16)start);
		}
	}
}

void sell_chain(depot_t* dep, vector_tpl<vehikel_besch_t const*> const& list)
{
	for (vehikel_besch_t const* const besch : list) {
		if (vehikel_t* const v = dep->find_oldest_vehicle(besch)) {
			dep->sell_vehicle(v);
		}
	}
}

// A new vehicle of a type is for sale as the depot window offers it: not
// before its introduction, and after its retirement only where the game
// allows obsolete vehicles.
bool for_sale(karte_t const* welt, vehikel_besch_t const* besch)
{
	uint16 const month = welt->get_timeline_year_month();
	return !besch->is_future(month) &&
	       (!besch->is_retired(month) || welt->get_settings().get_allow_buying_obsolete_vehicles());
}

// A copy buys what the depot does not store: the window asks the same.
bool may_copy(karte_t const* welt, depot_t* dep, convoihandle_t cnv)
{
	return welt->get_timeline_year_month() == 0 || welt->get_settings().get_allow_buying_obsolete_vehicles() ||
	       dep->can_copy_convoi(cnv);
}

uint32 stored_count(depot_t const* dep, vehikel_besch_t const* besch)
{
	uint32 n = 0;
	for (vehikel_t const* const v : dep->get_vehicle_list()) {
		n += v->get_besch() == besch;
	}
	return n;
}

// How often the first `end` entries of the list name the type.
uint32 count_in(vector_tpl<vehikel_besch_t const*> const& list, vehikel_besch_t const* besch, uint32 end)
{
	uint32 n = 0;
	for (uint32 k = 0; k < end; k++) {
		n += list[k] == besch;
	}
	return n;
}

// False when no convoy could be made: then nothing else happens.
bool add_chain(karte_t const* welt, depot_t* dep, convoihandle_t cnv, vector_tpl<vehikel_besch_t const*> const& list,
               bool infront, bool local)
{
	dep->clear_command_pending();
	// The type comes by name, from another machine too: a chain with a type
	// no longer (or not yet) sold and not stored is not begun. A chain may
	// name a type more than once, and each one needs its own stored vehicle.
	for (uint32 k = 0; k < list.get_count(); k++) {
		vehikel_besch_t const* const besch = list[k];
		if (!for_sale(welt, besch) && stored_count(dep, besch) < count_in(list, besch, k + 1)) {
			return true;
		}
	}
	if (!cnv.is_bound()) {
		if (convoihandle_t::is_exhausted()) {
			if (local) {
				news_sink_t::show_timed("Convoi handles exhausted!");
			}
			return false;
		}
		cnv = dep->add_convoi(local);
		cnv->set_name(list[0]->get_name(), true);
	}
	if (cnv->get_vehikel_anzahl() + list.get_count() > dep->get_max_convoi_length()) {
		return true;  // too long for this depot: nothing added
	}
	for (uint32 k = 0; k < list.get_count(); k++) {
		vehikel_besch_t const* const besch = list[infront ? list.get_count() - 1 - k : k];
		vehikel_t* v = dep->find_stored_vehicle(besch, true);
		if (v == nullptr) {
			v = dep->buy_vehicle(besch);
		}
		dep->append_vehicle(cnv, v, infront, local);
	}
	return true;
}

void new_line(karte_t* welt, spieler_t* sp, depot_t* dep, char const* text, bool local)
{
	spieler_t* const owner = dep->get_besitzer();
	if (owner == nullptr || linehandle_t::is_exhausted()) {
		return;
	}
	linehandle_t const line = owner->get_line_management().create_line(dep->get_line_type(), owner);
	// Created even when the text does not parse or calls where the owner may
	// not; the window shows it empty.
	fill_new_schedule(welt, sp, owner, line->get_schedule(), text, local);
	depot_frame_t* const win = dep->get_window();
	// The player who asked edits the new line's schedule at once.
	if (win && local && sp == welt->get_active_player()) {
		sint32 const magic = line_management_gui_t::magic_of(line);
		if (!win_find_magic(magic)) {
			line_management_gui_t* const editor = new line_management_gui_t(line, owner);
			if (win_open(editor, WIN_PLAIN, magic) < 0) {
				delete editor;
			}
		}
	}
	if (win) {
		if (local) {
			win->set_selected_line(line);
			win->apply_line();
		}
		win->update_data();
	}
	program_log->message("depot_frame_t::new_line()", "id=%d", line.get_id());
	if (auto* const lines = dynamic_cast<schedule_list_gui_t*>(
	        win_find_magic(kollinemgmt_t::LINE_WINDOW_MAGIC + owner->get_player_nr()))) {
		lines->update_data(line);
	}
}

}  // namespace


bool scenario_check_schedule(karte_t* welt, spieler_t* sp, schedule_t* fpl, bool local)
{
	scenario_t* const scenario = welt->get_scenario();
	if (!scenario || !scenario->is_scripted()) {
		return true;
	}
	char const* const refusal = scenario->is_schedule_allowed(sp, fpl);
	if (!refusal) {
		return true;
	}
	if (*refusal && local) {
		news_sink_t::show_timed(refusal);
	}
	return false;
}


bool wkz_change_convoi_t::init(karte_t* const welt, spieler_t* const sp)
{
	char const* const who = "wkz_change_convoi_t::init";
	if (default_param == nullptr) {
		return false;
	}
	char const* const p = trimmed(default_param);
	char letter = 0;
	sint16 id = 0;
	sscanf(p, "%c,%hi", &letter, &id);
	char const* const arg = after_commas(p, 2);
	convoihandle_t cnv;
	cnv.set_id((uint16)id);
	if (!cnv.is_bound()) {
		program_log->warning(who, "no convoy with id=%d found", id);
		return false;
	}
	// Only the owner, or the public player, changes a convoy, in every game.
	if (!spieler_t::permits_access(cnv->get_besitzer(), sp)) {
		program_log->warning(who, "convoy %d belongs to another player", id);
		return false;
	}
	switch (letter) {
		case 'f':
			cnv->get_or_create_schedule();  // a convoy fresh from its depot may have none yet
			cnv->open_schedule_window(is_local_execution());
			break;
		case 'g':
			// No text: the editor went without handing its schedule back.
			if (*arg != 0) {
				change_schedule(welt, sp, cnv, arg, is_local_execution());
			}
			end_schedule_editing(cnv);
			break;
		case 'l': {
			bool const went_on = change_line(cnv, arg);
			end_schedule_editing(cnv);
			if (!went_on) {
				return false;
			}
			break;
		}
		case 'n':
			cnv->set_no_load(!cnv->get_no_load());
			if (!cnv->get_no_load()) {
				cnv->set_withdraw(false);
			}
			break;
		case 's': {
			int const state = atoi(arg);
			// Only its depot starts a convoy that stands in it: a state set
			// here would send it off while the depot still keeps it. A
			// convoy being taken apart stays so.
			if (state >= 1 && state < convoi_t::MAX_STATES && !cnv->in_depot() &&
			    cnv->get_state() != convoi_t::SELF_DESTRUCT) {
				cnv->set_state((uint16)state);
				if (state == convoi_t::FAHRPLANEINGABE && cnv->get_schedule()) {
					cnv->get_schedule()->eingabe_beginnen();
				}
			}
			break;
		}
		case 'w':
			cnv->set_withdraw(!cnv->get_withdraw());
			// A convoy that carries nothing and stands in no depot is taken apart at once.
			if (!cnv.is_bound()) {
				return false;
			}
			cnv->set_no_load(cnv->get_withdraw());
			break;
		case 'x': {
			grund_t* const gr = welt->lookup(cnv->get_pos());
			depot_t* const dep = gr && cnv->get_state() == convoi_t::INITIAL ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
			if (dep) {
				dep->break_up_convoi(cnv, true);
			}
			else {
				cnv->begin_self_destruct();
			}
			return false;
		}
		default:
			break;
	}
	if ((letter == 'g' || letter == 'l') && cnv->in_depot()) {
		grund_t* const gr = welt->lookup(cnv->get_home_depot());
		depot_t* const dep = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
		if (depot_frame_t* const win = dep ? dep->get_window() : nullptr) {
			win->update_data();
		}
	}
	return false;
}


bool wkz_change_depot_t::init(karte_t* const welt, spieler_t* const sp)
{
	char const* const who = "wkz_change_depot_t::init";
	if (default_param == nullptr) {
		return false;
	}
	char const* const p = trimmed(default_param);
	char letter = 0;
	sint16 x = -1, y = -1, z = -1, id = 0;
	sscanf(p, "%c,%hi,%hi,%hi,%hi", &letter, &x, &y, &z, &id);
	char const* const arg = after_commas(p, 5);
	koord3d const pos(x, y, (sint8)z);
	grund_t* const gr = welt->lookup(pos);
	depot_t* const dep = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
	if (dep == nullptr) {
		program_log->warning(who, "no depot found at (%s)", pos.get_str());
		return false;
	}
	// The depot's owner, or the public player, works there: a public depot
	// is no company's to spend the public player's money in or to sell from.
	if (!spieler_t::permits_access(dep->get_besitzer(), sp)) {
		program_log->warning(who, "depot at (%s) belongs to another player", pos.get_str());
		return false;
	}
	convoihandle_t cnv;
	cnv.set_id((uint16)id);
	// A named convoy must stand in this depot, and only its owner copies it.
	if (cnv.is_bound() && !dep->get_convoy_list().is_contained(cnv)) {
		program_log->warning(who, "convoy %d is not in the depot at (%s)", id, pos.get_str());
		return false;
	}
	if (letter == 'c' && cnv.is_bound() && sp != nullptr && cnv->get_besitzer() != sp) {
		program_log->warning(who, "convoy %d belongs to another player", id);
		return false;
	}
	bool const local = is_local_execution();
	switch (letter) {
		case 'B':
			dep->start_all_convoys();
			break;
		case 'b':
			if (cnv.is_bound()) {
				dep->start_convoi(cnv, local);
			}
			break;
		case 'c':
			if (cnv.is_bound()) {
				if (convoihandle_t::is_exhausted()) {
					if (local) {
						news_sink_t::show_timed("Convoi handles exhausted!");
					}
				}
				else if (may_copy(welt, dep, cnv)) {
					dep->copy_convoi(cnv, local);
				}
			}
			break;
		case 'd':
			dep->break_up_convoi(cnv, false);
			break;
		case 'v':
			dep->break_up_convoi(cnv, true);
			break;
		case 'l':
			new_line(welt, sp, dep, arg, local);
			break;
		case 'r':
		case 'R':
			if (cnv.is_bound()) {
				remove_vehicles(dep, cnv, letter, atoi(arg));
			}
			dep->rebuild_window_lists();
			break;
		case 'a':
		case 'i':
		case 's': {
			vehikel_besch_t const* besch = vehikelbauer_t::get_info(arg);
			// The name may come from another machine: a depot buys only the
			// kinds it offers, never a train in a bus garage, and sells the
			// stored ones of its list.
			bool const known = besch && (letter == 's' ? dep->get_vehicle_type().is_contained(besch) : dep->offers(besch));
			if (besch && !known) {
				program_log->warning(who, "depot at (%s) has no vehicle %s", pos.get_str(), besch->get_name());
				besch = nullptr;
			}
			if (letter != 's') {
				// Refused or not, the window that asked waits no longer.
				dep->clear_command_pending();
			}
			if (besch != nullptr) {
				vector_tpl<vehikel_besch_t const*> const list = coupled_chain(besch, letter);
				if (letter == 's') {
					sell_chain(dep, list);
				}
				else if (!add_chain(welt, dep, cnv, list, letter == 'i', local)) {
					return false;
				}
			}
			dep->rebuild_window_lists();
			break;
		}
		default:
			break;
	}
	return false;
}
