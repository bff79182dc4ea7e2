#ifndef GUI_CLIMATE_GUI_H
#define GUI_CLIMATE_GUI_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "gui_frame.h"

class settings_t;

/**
 * The landscape part of a world's settings: water level, mountain height,
 * roughness, snowlines, the height borders of the six land climates, trees
 * and rivers. Every change is written into the settings at once; the
 * summer snowline follows the highest climate border. In a network game
 * the window only shows the values.
 */
class climate_gui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 4;

	explicit climate_gui_t(settings_t* settings);

	char const* get_hilfe_datei() const override { return "climates.txt"; }
	bool has_sticky() const override { return false; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void show_river_number(sint32 n);

	gui_numberinput_t& get_water_input() { return water_input; }
	gui_numberinput_t& get_mountain_input() { return mountain_input; }
	gui_numberinput_t& get_roughness_input() { return roughness_input; }
	gui_numberinput_t& get_winter_snowline_input() { return winter_snowline_input; }
	gui_numberinput_t& get_climate_input(int climate) { return climate_inputs[climate - 1]; }
	gui_numberinput_t& get_rivers_input() { return rivers_input; }
	gui_numberinput_t& get_river_min_input() { return river_min_input; }
	gui_numberinput_t& get_river_max_input() { return river_max_input; }
	button_t& get_no_tree_checkbox() { return no_tree_checkbox; }
	char const* get_summer_snowline_text() const { return summer_snowline_text; }

private:
	sint16 add_row(int label, char const* key, sint16 y);
	sint16 add_input_row(int label, char const* key, gui_numberinput_t& input, sint16 y);
	sint16 highest_border() const;
	void follow_climate_borders();
	void make_read_only();

	settings_t* settings;
	gui_numberinput_t water_input;
	gui_numberinput_t mountain_input;
	gui_numberinput_t roughness_input;
	gui_numberinput_t winter_snowline_input;
	gui_numberinput_t climate_inputs[6];
	gui_label_t row_labels[14];
	gui_label_t summer_snowline_label;
	char summer_snowline_text[16];
	button_t no_tree_checkbox;
	gui_numberinput_t rivers_input;
	gui_numberinput_t river_min_input;
	gui_numberinput_t river_max_input;
};

#endif
