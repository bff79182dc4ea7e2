#ifndef GUI_OPTIONEN_GUI_H
#define GUI_OPTIONEN_GUI_H

#include "components/button.h"
#include "components/gui_divider.h"
#include "gui_frame.h"

class karte_t;

/**
 * The options menu: buttons to the language, colour, display, sound,
 * player and scenario windows, and to loading, saving, a new map and
 * quitting. It does nothing itself but open windows and end the main loop.
 */
class optionen_gui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 9;
	enum { LANGUAGE, COLOUR, DISPLAY, SOUND, PLAYERS, SCENARIO, OPTION_COUNT };

	explicit optionen_gui_t(karte_t* welt);

	char const* get_hilfe_datei() const override { return "options.txt"; }
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	button_t& get_option_button(int i) { return option_buttons[i]; }
	button_t& get_load_button() { return load_button; }
	button_t& get_load_scenario_button() { return load_scenario_button; }
	button_t& get_save_button() { return save_button; }
	button_t& get_new_map_button() { return new_map_button; }
	button_t& get_quit_button() { return quit_button; }

private:
	void open_option(int i);

	button_t option_buttons[OPTION_COUNT];
	button_t load_button;
	button_t load_scenario_button;
	button_t save_button;
	button_t new_map_button;
	button_t quit_button;
	gui_divider_t divider;
	karte_t* welt;
};

#endif
