/*
 * Builds the options menu in two columns and turns button presses into opened windows or a stop of
 * the main loop. Presses arrive in action_triggered, which hands the left column to open_option
 * and treats the right column itself. The left column leaves the menu open, while loading, saving
 * and choosing a scenario close it first.
 */
#include "optionen_gui.h"

#include "../dataobj/scenario.h"
#include "../dataobj/translator.h"
#include "../kolworld.h"
#include "color_gui.h"
#include "farbengui.h"
#include "ki_kontroll.h"
#include "kolwin.h"
#include "loadsave_frame.h"
#include "scenario_frame.h"
#include "scenario_info.h"
#include "sound_frame.h"
#include "sprachengui.h"

namespace {

// Indexed by the enum in the class: a new option needs its text at the same position here and its
// own case in open_option.
char const* const option_texts[optionen_gui_t::OPTION_COUNT] = {
	"Sprache", "Farbe", "Helligk.", "Sound", "Spieler(mz)", "Scenario",
};

constexpr sint16 ROW = GUI_BUTTON_HEIGHT + GUI_V_SPACE;
constexpr sint16 SECOND_COLUMN = GUI_MARGIN_LEFT + GUI_BUTTON_WIDTH + GUI_H_SPACE;

// Opened under its magic number; an open window of that number comes to the top instead.
void open_window(gui_frame_t* const window, sint32 const magic)
{
	// A negative result means the window was not taken over, so it still belongs to this function
	// and is deleted here.
	if (window && win_open(window, WIN_PLAIN, magic) < 0) {
		delete window;
	}
}

} // namespace


optionen_gui_t::optionen_gui_t(karte_t* const welt) : gui_frame_t(translator::translate("Einstellungen aendern")), welt(welt)
{
	koord const size(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT);
	for (int i = 0; i < OPTION_COUNT; i++) {
		option_buttons[i].init(button_t::BT_ROUNDBOX, option_texts[i], koord(GUI_MARGIN_LEFT, (sint16)(GUI_MARGIN_TOP + ROW * i)), size);
		option_buttons[i].add_listener(this);
		add_komponente(&option_buttons[i]);
	}
	scenario_t const* const scenario = welt ? welt->get_scenario() : nullptr;
	// The button stays in its row but cannot be pressed, since there is no scenario to inform
	// about.
	if (!scenario || !scenario->active()) {
		option_buttons[SCENARIO].disable();
	}

	load_button.init(button_t::BT_ROUNDBOX, "Load game", koord(SECOND_COLUMN, GUI_MARGIN_TOP), size);
	load_scenario_button.init(button_t::BT_ROUNDBOX, "Load scenario", koord(SECOND_COLUMN, GUI_MARGIN_TOP + ROW), size);
	save_button.init(button_t::BT_ROUNDBOX, "Speichern", koord(SECOND_COLUMN, GUI_MARGIN_TOP + 2 * ROW), size);
	divider.init(koord(SECOND_COLUMN, 64 + 7), GUI_BUTTON_WIDTH);
	new_map_button.init(button_t::BT_ROUNDBOX, "Neue Karte", koord(SECOND_COLUMN, 82), size);
	quit_button.init(button_t::BT_ROUNDBOX, "Beenden", koord(SECOND_COLUMN, 100), size);
	for (button_t* const b : { &load_button, &load_scenario_button, &save_button }) {
		b->add_listener(this);
		add_komponente(b);
	}
	add_komponente(&divider);
	for (button_t* const b : { &new_map_button, &quit_button }) {
		b->add_listener(this);
		add_komponente(b);
	}

	// Six rows have five gaps between them, so one GUI_V_SPACE comes off the height again.
	set_fenstergroesse(koord(2 * GUI_BUTTON_WIDTH + GUI_MARGIN_LEFT + GUI_H_SPACE + GUI_MARGIN_RIGHT,
	                         GUI_TITLEBAR_HEIGHT + GUI_MARGIN_TOP + OPTION_COUNT * ROW - GUI_V_SPACE + GUI_MARGIN_BOTTOM));
}


void optionen_gui_t::open_option(int const i)
{
	switch (i) {
		case LANGUAGE:
			open_window(new sprachengui_t(), 2);
			break;
		case COLOUR:
			// Without an active player there are no colours to choose, and the press opens
			// nothing.
			if (spieler_t* const player = welt->get_active_player()) {
				open_window(new farbengui_t(player), 6);
			}
			break;
		case DISPLAY:
			open_window(new color_gui_t(welt), color_gui_t::MAGIC);
			break;
		case SOUND:
			open_window(new sound_frame_t(), sound_frame_t::MAGIC);
			break;
		case PLAYERS:
			open_window(new ki_kontroll_t(welt), ki_kontroll_t::MAGIC);
			break;
		case SCENARIO:
			open_window(new scenario_info_t(welt), scenario_info_t::MAGIC);
			break;
		default:
			break;
	}
}


bool optionen_gui_t::action_triggered(gui_action_creator_t* const komp, value_t)
{
	for (int i = 0; i < OPTION_COUNT; i++) {
		if (komp == &option_buttons[i]) {
			open_option(i);
			return true;
		}
	}
	if (komp == &load_button || komp == &save_button) {
		// Settled in a local before win_close, because no member may be touched from there on.
		bool const load = komp == &load_button;
		karte_t* const world = welt;  // this window may be gone after its close
		win_close(this);
		open_window(new loadsave_frame_t(world, load), load ? loadsave_frame_t::MAGIC_LOAD : loadsave_frame_t::MAGIC_SAVE);
		return true;
	}
	if (komp == &load_scenario_button) {
		karte_t* const world = welt;  // this window may be gone after its close
		win_close(this);
		// Has to run before the scenario window is opened, or that one would be among the windows
		// to close.
		win_close_all(true);
		open_window(new scenario_frame_t(world), scenario_frame_t::MAGIC);
		return true;
	}
	if (komp == &new_map_button) {
		win_close_all(true);
		// The flag tells the two exits apart: false here for a new map, true below for quitting.
		welt->stop_main_loop(false);
		return true;
	}
	if (komp == &quit_button) {
		welt->stop_main_loop(true);
		return true;
	}
	return false;
}
