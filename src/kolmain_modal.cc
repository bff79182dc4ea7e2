// The windows that start-up needs answered: the object-data chooser, the
// language question, the start window and the new-world dialog.

#include "kolmain.h"

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/gui_frame.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "gui/pakselector.h"
#include "gui/sprachengui.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "utils/log.h"

bool modal_never_done()
{
	return false;
}


bool modal_pak_chosen()
{
	char const* const folder = umgebung_t::pak_file_path.c_str();
	return folder && *folder;
}


bool modal_language_chosen()
{
	return translator::get_language() != -1;
}


namespace {

// Clicks never reach what the main menu bar covers.
void keep_below_menu_bar(event_t& ev)
{
	sint16 const bar = werkzeug_t::toolbar_tool.get_count() ? werkzeug_t::toolbar_tool[0]->iconsize.y : 0;
	if (ev.pos_y < bar) {
		ev.pos_y = bar;
	}
	if (ev.press_y < bar) {
		ev.press_y = bar;
	}
}

// With a world: the world steps behind the window, a frame at a time.
event_t run_with_world(gui_frame_t* const gui, karte_t* const welt, bool (*stop)())
{
	welt->set_paused(false);
	welt->stamp_loop_time();
	welt->reset_timer();
	uint32 const fps = umgebung_t::fps ? umgebung_t::fps : 1;
	uint32 const frame_time = 1000 / fps > 25 ? 1000 / fps : 25;
	uint32 next_frame = dr_time() + frame_time;
	int countdown = 5;
	event_t ev;
	while (win_is_shown(gui) && !umgebung_t::quit_program && !stop()) {
		do {
			program_log->debug("zeige_banner", "calling win_poll_event");
			win_poll_event(&ev);
			keep_below_menu_bar(ev);
			gui_frame_t* const top = win_top_frame();
			if (ev.event_class == EVC_KEY && ev.event_code == 256 && top && top->get_hilfe_datei()) {
				help_frame_t::open_help(top->get_hilfe_datei());
				continue;
			}
			program_log->debug("zeige_banner", "calling check_pos_win");
			check_pos_win(&ev);
			if (ev.event_class == EVC_SYSTEM && ev.event_code == SYSTEM_QUIT) {
				umgebung_t::quit_program = true;
				break;
			}
			dr_sleep(5);
		} while ((sint32)(dr_time() - next_frame) < 0);
		program_log->debug("zeige_banner", "calling welt->sync_step");
		welt->sync_step((long)frame_time, true, true);
		program_log->debug("zeige_banner", "calling welt->step");
		if (--countdown == -1) {
			welt->step();
			countdown = 5;
		}
		next_frame += frame_time;
	}
	return ev;
}

// Without a world: only the window on a blank screen.
event_t run_without_world(gui_frame_t* const gui, bool (*stop)())
{
	display_show_pointer(true);
	dr_show_pointer(true);
	dr_busy_pointer(false);
	display_fillbox_wh(0, 0, display_get_width(), display_get_height(), 240, true);
	event_t ev;
	while (win_is_shown(gui) && !umgebung_t::quit_program && !stop()) {
		dr_sleep(50);
		dr_prepare_flush();
		gui->zeichnen(win_pos_of(gui), gui->get_fenstergroesse());
		dr_flush();
		poll_event(&ev);
		if (ev.event_class != EVC_SYSTEM) {
			check_pos_win(&ev);
		}
		else if (ev.event_code == SYSTEM_RESIZE) {
			dr_prepare_flush();
			kolgraph_resize(ev.pos_x, ev.pos_y);
			display_fillbox_wh(0, 0, display_get_width(), display_get_height(), 240, true);
			dr_flush();
		}
		else if (ev.event_code == SYSTEM_QUIT) {
			umgebung_t::quit_program = true;
			break;
		}
	}
	dr_busy_pointer(true);
	dr_prepare_flush();
	display_fillbox_wh(0, 0, display_get_width(), display_get_height(), 240, true);
	dr_flush();
	return ev;
}

} // namespace


void modal_dialogue(gui_frame_t* const gui, sint32 const window_id, karte_t* const welt, bool (*stop)())
{
	if (display_get_width() == 0) {
		program_log->error("modal_dialogue()", "called without a display driver => nothing will be shown!");
		umgebung_t::quit_program = true;
		// The window was handed over; nobody else would free it.
		delete gui;
		return;
	}
	koord const size = gui->get_fenstergroesse();
	int const x = (display_get_width() - size.x) / 2, y = (display_get_height() - size.y) / 2;
	if (win_open_at(x, y, gui, WIN_PLAIN, window_id) < 0) {
		delete gui;
		return;
	}
	event_t ev = welt ? run_with_world(gui, welt, stop) : run_without_world(gui, stop);
	// The release of the click that answered stays out of the event stream;
	// a request to end that comes before it is not swallowed with it.
	if (ev.event_class == EVC_PRESS && ev.event_code == MOUSE_LEFT) {
		do {
			wait_event(&ev);
			if (ev.event_class == EVC_SYSTEM && ev.event_code == SYSTEM_QUIT) {
				umgebung_t::quit_program = true;
				return;
			}
		} while (!(ev.event_class == EVC_RELEASE && ev.event_code == MOUSE_LEFT));
	}
}


void ask_pak_set()
{
	pakselector_t* const chooser = new pakselector_t();
	chooser->fill_list();
	if (!chooser->has_pak()) {
		delete chooser;
		return;
	}
	win_close_all(true);
	modal_dialogue(chooser, -1, nullptr, modal_pak_chosen);
	// A chooser that chose by itself is still open.
	win_close_all(true);
}


void ask_language()
{
	if (display_get_width() == 0) {
		program_log->warning("ask_language", "No language selected, will use english!");
		translator::set_language("en");
		return;
	}
	sprachengui_t* const window = new sprachengui_t();
	win_close_all(true);
	modal_dialogue(window, -1, nullptr, modal_language_chosen);
	win_close(window);
}
