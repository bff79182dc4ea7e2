#ifndef GUI_WELT_GUI_H
#define GUI_WELT_GUI_H

#include "../tpl/array2d_tpl.h"
#include "components/button.h"
#include "components/gui_numberinput.h"
#include "gui_frame.h"

class karte_t;
class settings_t;

/**
 * The new world dialog: map number or height map, size, towns, factories,
 * attractions, road length, start year, timeline and beginner mode of the
 * next world, with a preview of its landscape and an estimate of its
 * memory. Every change goes straight into the settings it edits; "Starte
 * Spiel" creates the world from them and keeps them in "default.sve".
 */
class welt_gui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 3;

	// started, when given, is set once the dialog was left for a game: a new
	// world made, or the load dialog opened from it.
	welt_gui_t(karte_t* welt, settings_t* settings, bool* started = nullptr);

	char const* get_hilfe_datei() const override { return "new_world.txt"; }
	bool has_sticky() const override { return false; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void recompute_preview();
	bool update_from_heightfield(char const* filename);
	void rescale_counts();
	void fit_preview_size();

	koord get_preview_size() const { return preview_size; }
	uint8 get_preview_pixel(sint16 x, sint16 y) const { return preview_pixels.at((uint32)x, (uint32)y); }
	bool is_height_map_loaded() const { return height_map_loaded; }

	// The memory a world of the size with that many towns needs, in
	// megabytes; reckoned in 64 bits, so no size wraps it.
	static uint32 memory_estimate(sint64 size_x, sint64 size_y, sint64 towns);

	gui_numberinput_t& get_map_number_input() { return map_number_input; }
	gui_numberinput_t& get_size_x_input() { return size_x_input; }
	gui_numberinput_t& get_size_y_input() { return size_y_input; }
	gui_numberinput_t& get_towns_input() { return towns_input; }
	gui_numberinput_t& get_factories_input() { return factories_input; }
	gui_numberinput_t& get_attractions_input() { return attractions_input; }
	gui_numberinput_t& get_road_length_input() { return road_length_input; }
	gui_numberinput_t& get_start_year_input() { return start_year_input; }
	button_t& get_random_map_button() { return random_map_button; }
	button_t& get_height_map_button() { return height_map_button; }
	button_t& get_timeline_checkbox() { return timeline_checkbox; }
	button_t& get_beginner_checkbox() { return beginner_checkbox; }
	button_t& get_climate_button() { return climate_button; }
	button_t& get_settings_button() { return settings_button; }
	button_t& get_load_game_button() { return load_game_button; }
	button_t& get_load_scenario_button() { return load_scenario_button; }
	button_t& get_start_button() { return start_button; }
	button_t& get_quit_button() { return quit_button; }

private:
	void fit_stored_size();  // brings a stored size past the inputs' limits within them
	void place_input(gui_numberinput_t& input, sint16 x, sint16 y);
	void place_button(button_t& button, char const* text, sint16 x, sint16 y, sint16 w);
	void change_size(bool x_side, sint32 a);
	void toggle_climate_window();
	void start_game();
	void set_texts();
	void follow_river_number();

	settings_t* settings;
	array2d_tpl<unsigned char> preview_pixels{ 64, 64 };
	koord preview_size{ 64, 64 };
	bool height_map_loaded = false;
	double town_spacing = 0, factory_spacing = 0, attraction_spacing = 0, river_spacing = 0;
	int text_language = -1;
	gui_numberinput_t map_number_input, size_x_input, size_y_input;
	button_t random_map_button, height_map_button;
	gui_numberinput_t towns_input, town_size_input, road_length_input, factories_input, attractions_input, start_year_input;
	button_t timeline_checkbox, beginner_checkbox;
	button_t climate_button, settings_button;
	button_t load_game_button, load_scenario_button, start_button, quit_button;
	karte_t* welt;
	bool* started;
};

#endif
