#include "line_management_gui.h"

#include "../dataobj/loadsave.h"
#include "../dataobj/schedule.h"
#include "../kolevent.h"
#include "../kolline.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "kolwin.h"
#include "reliefkarte.h"

namespace {

// The line's schedule copied for the editor; the editor owns the copy.
schedule_t* copy_of_schedule(linehandle_t const line)
{
	return line->get_schedule()->copy();
}

} // namespace


line_management_gui_t::line_management_gui_t(linehandle_t const line, spieler_t* const sp) :
	fahrplan_gui_t(copy_of_schedule(line), sp, convoihandle_t()),
	edited_line(line)
{
	if (line->count_convoys() > 0) {
		reliefkarte_t::get_karte()->set_convoi(line->get_convoy(0));
	}
	show_line_selector(false);
}


line_management_gui_t::line_management_gui_t(karte_t* const w) : fahrplan_gui_t(w)
{
	show_line_selector(false);
}


line_management_gui_t::~line_management_gui_t()
{
	// The copy of the line's schedule is this window's own.
	delete get_target_schedule();
}


sint32 line_management_gui_t::magic_of(linehandle_t const line)
{
	return win_magic_of(line.get_rep());
}


void line_management_gui_t::send_schedule()
{
	cbuffer_t buf;
	buf.printf("g,%i,", (int)edited_line.get_id());
	get_working_copy()->sprintf_schedule(buf);
	run_tool_once(welt, wkz_change_line_t::tool_id, buf.get_str(), edited_line->get_besitzer());
}


bool line_management_gui_t::infowin_event(event_t const* const ev)
{
	if (get_owner() == nullptr || welt == nullptr) {
		return false;
	}
	if (!edited_line.is_bound()) {
		win_close(this);
		return false;
	}
	if (fahrplan_gui_t::infowin_event(ev)) {
		return true;
	}
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE) {
		send_schedule();
	}
	return false;
}


void line_management_gui_t::map_rotate90(sint16 const y_size)
{
	fahrplan_gui_t::map_rotate90(y_size);
	// The copy of the line's schedule is this window's own, so no one else
	// turns it; a saved editor is restored only while it equals the line's.
	if (schedule_t* const target = get_target_schedule()) {
		target->rotate90(y_size);
	}
}


void line_management_gui_t::rdwr(loadsave_t* const file)
{
	koord size = get_fenstergroesse();
	size.rdwr(file);
	uint8 player_nr = edited_line.is_bound() && edited_line->get_besitzer() ? edited_line->get_besitzer()->get_player_nr() : 0;
	file->rdwr_i8(player_nr);
	kolline_t::rdwr_line_handle(file, edited_line);
	rdwr_schedules(file);
	if (file->is_saving()) {
		return;
	}
	// A restored editor is opened for the line; this placeholder goes.
	spieler_t* const sp = welt && player_nr < karte_t::MAX_PLAYER_COUNT ? welt->get_spieler(player_nr) : nullptr;
	linehandle_t const line = edited_line;
	if (!file->is_error() && sp != nullptr && line.is_bound() &&
	    line->get_schedule()->equals_ignoring_depots(welt, get_target_schedule())) {
		line_management_gui_t* const w = new line_management_gui_t(line, sp);
		koord const at = win_pos_of(this);
		if (win_open_at(at.x, at.y, w, WIN_PLAIN, magic_of(line)) < 0) {
			delete w;
		}
		else {
			w->set_fenstergroesse(size);
			w->get_working_copy()->copy_to(get_working_copy());
		}
	}
	else if (sp == nullptr) {
		// A record of a player that is gone is skipped.
		program_log->error("line_management_gui_t::rdwr", "Could not restore schedule window for line id %i of player %i",
		                   (int)line.get_id(), (int)player_nr);
	}
	else {
		program_log->error("line_management_gui_t::rdwr", "Could not restore schedule window for line id %i",
		                   (int)line.get_id());
	}
	edited_line = linehandle_t();
	drop_read_schedules();
}
