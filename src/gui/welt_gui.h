#ifndef GUI_WELT_GUI_H
#define GUI_WELT_GUI_H

#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "gui_frame.h"
#include "components/gui_numberinput.h"

class karte_t;
class settings_t;

/**
 * The new world dialog: map number, size, towns, factories, attractions,
 * road length, start year and timeline of the next world, with a preview
 * of its landscape. Every change goes straight into the settings it edits;
 * "Starte Spiel" creates the world from them.
 */
class welt_gui_t : public gui_frame_t, public action_listener_t
{
public:
	// started, when given, is set once "Starte Spiel" has made the new world.
	welt_gui_t(karte_t* welt, settings_t* settings, bool* started = nullptr);

	char const* get_hilfe_datei() const override { return "new_world.txt"; }
	bool has_sticky() const override { return false; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void recompute_preview();
	void rescale_counts();
	void fit_preview_size();
	koord get_preview_size() const { return preview_size; }
	// The memory the world will need, in megabytes.
	static uint32 memory_estimate(sint32 size_x, sint32 size_y, sint32 towns);

	gui_numberinput_t& get_size_x_input() { return size_x_input; }
	gui_numberinput_t& get_towns_input() { return towns_input; }

private:
	void start_game();
	void set_texts();

	settings_t* settings;
	vector_tpl<uint8> preview_pixels;
	koord preview_size{ 64, 64 };
	double town_spacing = 0, factory_spacing = 0, attraction_spacing = 0;
	int text_language = -1;
	gui_numberinput_t map_number_input, size_x_input, size_y_input;
	button_t random_map_button;
	gui_numberinput_t towns_input, town_size_input, road_length_input, factories_input, attractions_input, start_year_input;
	button_t timeline_checkbox;
	button_t start_button, quit_button;
	karte_t* welt;
	bool* started;
};

#endif
