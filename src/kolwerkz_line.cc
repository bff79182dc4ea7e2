// The line commands of the line windows and the schedule editor: new lines,
// deleting, new schedules, withdrawing, and lines from shared schedules.
// They come as text, in a network game from other machines: the line is
// looked up again and only its owner (or the public player) changes it.

#include "kolwerkz.h"

#include <cstdio>
#include <cstdlib>

#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "gui/fahrplan_gui.h"
#include "gui/kolwin.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_list.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tpl/vector_tpl.h"
#include "utils/log.h"

namespace {

char const* trimmed(char const* p)
{
	while (*p > 0 && (unsigned char)*p <= 32) {
		p++;
	}
	return p;
}

char const* past_comma(char const* p)
{
	while (*p && *p != ',') {
		p++;
	}
	return *p ? p + 1 : p;
}

// The schedule editor of a convoy, when one is open.
fahrplan_gui_t* schedule_editor_of(long const convoy_id)
{
	if (convoy_id <= 0 || convoy_id > 0xFFFF) {
		return nullptr;
	}
	convoihandle_t cnv;
	cnv.set_id((uint16)convoy_id);
	if (!cnv.is_bound() || cnv->get_schedule() == nullptr) {
		return nullptr;
	}
	return dynamic_cast<fahrplan_gui_t*>(win_find_magic(win_magic_of(cnv->get_schedule())));
}

// The second number names the convoy whose schedule editor asked for the
// line (0: none), never an address.
void create_line(karte_t* welt, spieler_t* sp, char const* arg, bool local)
{
	int const type = atoi(arg);
	if (!kolline_t::is_valid_type(type)) {
		program_log->warning("wkz_change_line_t::init()", "no line type %d", type);
		return;
	}
	// Every line takes a handle, and a peer may ask again and again.
	if (linehandle_t::is_exhausted()) {
		program_log->warning("wkz_change_line_t::init()", "no line handle left");
		return;
	}
	char const* p = past_comma(arg);
	long convoy_id = 0;
	sscanf(p, "%ld", &convoy_id);
	p = past_comma(p);
	linehandle_t const line = sp->get_line_management().create_line(type, sp);
	// Created even when the text does not parse or calls where the player may
	// not; the line windows show it empty.
	fill_new_schedule(welt, sp, sp, line->get_schedule(), p, local);
	if (!local) {
		return;
	}
	fahrplan_gui_t* const editor = schedule_editor_of(convoy_id);
	if (editor) {
		editor->init_line_selector();  // lists the new line, which matches its schedule
	}
	if (auto* const window = dynamic_cast<schedule_list_gui_t*>(
	        win_find_magic(kollinemgmt_t::LINE_WINDOW_MAGIC + sp->get_player_nr()))) {
		window->select_line(line);
	}
	if (editor == nullptr) {
		line_management_gui_t* const window = new line_management_gui_t(line, sp);
		if (win_open(window, WIN_PLAIN, line_management_gui_t::magic_of(line)) < 0) {
			delete window;
		}
	}
}

// Removed from its owner's manager, which lists it, whoever sent the command.
void delete_line(linehandle_t line)
{
	if (!line.is_bound() || line->count_convoys() != 0 || line->get_besitzer() == nullptr) {
		return;
	}
	if (gui_frame_t* const window = win_find_magic(win_magic_of(line.get_rep()))) {
		win_close(window);
	}
	line->get_besitzer()->get_line_management().destroy_line(line);
}

void change_schedule(karte_t* welt, spieler_t* sp, linehandle_t line, char const* text, bool local)
{
	if (!line.is_bound() || line->get_schedule() == nullptr || line->get_besitzer() == nullptr) {
		return;
	}
	schedule_t* const copy = line->get_schedule()->copy();
	if (!copy->sscanf_schedule(welt, text) ||
	    !schedule_calls_where_allowed(welt, line->get_besitzer(), copy, line->get_schedule()) ||
	    !scenario_check_schedule(welt, sp, copy, local)) {
		delete copy;
		return;
	}
	copy->eingabe_abschliessen();
	line->set_schedule(copy);
	line->get_besitzer()->get_line_management().apply_line_change(line);
}

// The player's convoys without a line, grouped by equal schedules (depots
// left out); every group of two or more becomes one line.
void lines_from_shared_schedules(karte_t* welt, spieler_t* sp)
{
	vector_tpl<convoihandle_t> members;  // in list order, so in group order
	vector_tpl<uint32> group_of;
	uint32 groups = 0;
	for (convoihandle_t const cnv : welt->convoys()) {
		if (!cnv.is_bound() || cnv->get_besitzer() != sp || cnv->get_line().is_bound() || cnv->get_schedule() == nullptr) {
			continue;
		}
		uint32 found = groups;
		for (uint32 g = 0; g < groups && found == groups; g++) {
			for (uint32 i = 0; i < members.get_count(); i++) {
				if (group_of[i] == g && members[i]->get_schedule()->equals_ignoring_depots(welt, cnv->get_schedule())) {
					found = g;
					break;
				}
			}
		}
		if (found == groups) {
			groups++;
		}
		members.append(cnv);
		group_of.append(found);
	}
	for (uint32 g = 0; g < groups; g++) {
		linehandle_t line;
		uint32 size = 0;
		for (uint32 i = 0; i < members.get_count(); i++) {
			size += group_of[i] == g;
		}
		for (uint32 i = 0; size > 1 && i < members.get_count(); i++) {
			if (group_of[i] != g) {
				continue;
			}
			if (!line.is_bound()) {
				schedule_t const* const fpl = members[i]->get_schedule();
				if (!kolline_t::is_valid_type(fpl->get_type()) || linehandle_t::is_exhausted()) {
					break;
				}
				line = sp->get_line_management().create_line_with_schedule(fpl->get_type(), sp, fpl);
			}
			members[i]->set_line(line);  // joins the line's convoys too
		}
	}
}

}  // namespace


bool wkz_change_line_t::init(karte_t* const welt, spieler_t* const sp)
{
	if (default_param == nullptr || sp == nullptr) {
		return false;
	}
	char const* p = trimmed(default_param);
	char const letter = *p;
	if (letter) {
		p = past_comma(p + 1);
	}
	if (*p == 0) {
		program_log->warning("wkz_change_line_t::init()", "too short command \"%s\"", default_param);
		return false;
	}
	linehandle_t line;
	line.set_id((uint16)atoi(p));
	char const* const arg = past_comma(p);
	if (umgebung_t::network_game && line.is_bound() && !spieler_t::permits_access(line->get_besitzer(), sp)) {
		return false;
	}
	switch (letter) {
		case 'c':
			create_line(welt, sp, arg, is_local_execution());
			break;
		case 'd':
			delete_line(line);
			break;
		case 'g':
			change_schedule(welt, sp, line, arg, is_local_execution());
			break;
		case 'u':
			lines_from_shared_schedules(welt, sp);
			break;
		case 'w':
			if (line.is_bound()) {
				line->set_withdraw(atoi(arg) != 0);
			}
			break;
		default:
			break;
	}
	return false;
}
