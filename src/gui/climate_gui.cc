/*
 * Shows the landscape settings as labelled rows and writes edits straight back into the settings
 * object it was given. The constructor fills the inputs from the settings and stacks the rows by
 * handing y from one helper to the next. action_triggered finds the edited component by its
 * address, stores the value, asks an open world window for a new preview when water, height or
 * roughness changed, and last calls follow_climate_borders to adjust the snowlines. In a network
 * game the inputs are disabled and edits are ignored.
 */
#include "climate_gui.h"

#include <cmath>
#include <cstdio>

#include "../besch/grund_besch.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "kolwin.h"
#include "welt_gui.h"

namespace {

constexpr sint16 ROW = 14;
constexpr sint16 INPUT_X = 130;

sint32 larger(sint32 a, sint32 b)
{
	return a > b ? a : b;
}

} // namespace


climate_gui_t::climate_gui_t(settings_t* const settings)
	: gui_frame_t(translator::translate("Climate Control")), settings(settings)
{
	summer_snowline_text[0] = 0;
	sint16 y = 10;
	int label = 0;
	water_input.init(settings->get_grundwasser(), -10, 0, gui_numberinput_t::PROGRESS, false);
	y = add_input_row(label++, "Water level", water_input, y);
	mountain_input.init((sint32)settings->get_max_mountain_height(), 0, 320, 10, false);
	y = add_input_row(label++, "Mountain height", mountain_input, y);
	// Maps the roughness to steps of 0.05 counted from 0.4: 0.6 * 20 = 12, less 8 gives step 4,
	// and action_triggered turns 4 back into (4 + 8) / 20 = 0.6. Adding 0.5 before floor keeps a
	// product just under a whole number from losing a step.
	sint32 const roughness = (sint32)std::floor(settings->get_map_roughness() * 20.0 + 0.5) - 8;
	roughness_input.init(roughness, 0, 7, gui_numberinput_t::PROGRESS, false);
	y = (sint16)(add_input_row(label++, "Map roughness", roughness_input, y) + 4);

	add_row(label++, "Summer snowline", y);
	summer_snowline_label.set_color(215);
	summer_snowline_label.set_align(ALIGN_RIGHT);
	summer_snowline_label.set_pos(koord(175, (sint16)(y + 2)));
	snprintf(summer_snowline_text, sizeof(summer_snowline_text), "%d", (int)settings->get_climate_borders()[7]);
	// The label gets the member buffer itself; follow_climate_borders later rewrites only the
	// buffer.
	summer_snowline_label.set_text_pointer(summer_snowline_text);
	add_komponente(&summer_snowline_label);
	y += ROW;

	winter_snowline_input.init(settings->get_winter_snowline(), -10, 24, gui_numberinput_t::PROGRESS, false);
	y = (sint16)(add_input_row(label++, "Winter snowline", winter_snowline_input, y) + 4);
	// Borders 1 to 6 are editable and sit one lower in climate_inputs; entry 7 holds the summer
	// snowline.
	for (int climate = 1; climate <= 6; climate++) {
		gui_numberinput_t& input = climate_inputs[climate - 1];
		input.init(settings->get_climate_borders()[climate], 0, 24, gui_numberinput_t::PROGRESS, false);
		char const* const name = grund_besch_t::get_climate_name(climate);
		y = add_input_row(label++, name ? name : "", input, y);
	}
	// Replaces the fixed range from init: the winter snowline lies between the water level and the
	// highest climate border.
	winter_snowline_input.set_range(water_input.get_number(), highest_border());
	winter_snowline_input.set_number(winter_snowline_input.get_number());

	y = (sint16)(y + 5);
	no_tree_checkbox.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "no tree", koord(10, y));
	no_tree_checkbox.pressed = settings->get_no_trees();
	no_tree_checkbox.add_listener(this);
	add_komponente(&no_tree_checkbox);
	y = (sint16)(y + ROW + 4);

	rivers_input.init(settings->get_river_number(), 0, 1024, gui_numberinput_t::POWER2, false);
	y = add_input_row(label++, "Number of rivers", rivers_input, y);
	sint32 const min_length = settings->get_min_river_length(), max_length = settings->get_max_river_length();
	// The two river lengths stay 16 apart: a maximum of 256 lets the minimum go up to 240.
	// larger() keeps the upper end at 0 when the maximum is below 16.
	river_min_input.init(min_length, 0, larger(16, max_length) - 16, gui_numberinput_t::PROGRESS, false);
	y = add_input_row(label++, "minimum length of rivers", river_min_input, y);
	river_max_input.init(max_length, min_length + 16, 1024, gui_numberinput_t::PROGRESS, false);
	sint16 const last_row = y;
	add_input_row(label++, "maximum length of rivers", river_max_input, y);

	// last_row is the top of the last row, so one more ROW is added for its height.
	set_fenstergroesse(koord(ROW + 10 + 180, (sint16)(last_row + ROW + 10 + GUI_TITLEBAR_HEIGHT)));
	if (umgebung_t::network_game) {
		make_read_only();
	}
}


// Returns the y of the next row. Each row needs its own label index, below the 14 entries of
// row_labels.
sint16 climate_gui_t::add_row(int const label, char const* const key, sint16 const y)
{
	row_labels[label].init(key, koord(10, (sint16)(y + 2)), 240, ALIGN_LEFT);
	add_komponente(&row_labels[label]);
	return (sint16)(y + ROW);
}


sint16 climate_gui_t::add_input_row(int const label, char const* const key, gui_numberinput_t& input, sint16 const y)
{
	add_row(label, key, y);
	input.set_pos(koord(INPUT_X, y));
	input.set_groesse(koord(60, ROW));
	input.add_listener(this);
	add_komponente(&input);
	return (sint16)(y + ROW);
}


void climate_gui_t::make_read_only()
{
	// Every copy of a network game must keep the same landscape settings.
	for (gui_numberinput_t* const input : { &water_input, &mountain_input, &roughness_input, &winter_snowline_input,
	                                        &rivers_input, &river_min_input, &river_max_input }) {
		input->disable();
	}
	for (gui_numberinput_t& input : climate_inputs) {
		input.disable();
	}
	no_tree_checkbox.disable();
}


// Starts from 0, so the result is 0 even if all six borders are negative.
sint16 climate_gui_t::highest_border() const
{
	sint16 h = 0;
	for (int climate = 1; climate <= 6; climate++) {
		sint16 const border = settings->get_climate_borders()[climate];
		h = border > h ? border : h;
	}
	return h;
}


void climate_gui_t::show_river_number(sint32 const n)
{
	rivers_input.set_number((sint16)n);
}


// Entry 7 must be updated before the text is printed from it. The winter snowline is only ever
// lowered here: if the highest border drops from 10 to 6, a snowline of 8 becomes 6, while one of
// 5 stays.
void climate_gui_t::follow_climate_borders()
{
	sint16 const h = highest_border();
	settings->get_climate_borders()[7] = h;
	if (h < settings->get_winter_snowline()) {
		settings->set_winter_snowline(h);
	}
	winter_snowline_input.set_range(water_input.get_number(), h);
	winter_snowline_input.set_number(winter_snowline_input.get_number());
	snprintf(summer_snowline_text, sizeof(summer_snowline_text), "%d", (int)settings->get_climate_borders()[7]);
}


bool climate_gui_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	if (umgebung_t::network_game) {
		return true;
	}
	// Null when no such window is found; the settings are then changed without a preview.
	welt_gui_t* const new_world = dynamic_cast<welt_gui_t*>(win_find_magic(welt_gui_t::MAGIC));
	sint32 const a = (sint32)value.number;
	bool preview_changes = false;
	if (sender == &no_tree_checkbox) {
		no_tree_checkbox.pressed = !no_tree_checkbox.pressed;
		settings->set_no_trees(no_tree_checkbox.pressed);
	}
	else if (sender == &water_input) {
		settings->set_grundwasser((sint16)a);
		preview_changes = true;
	}
	else if (sender == &mountain_input) {
		settings->max_mountain_height = (double)a;
		preview_changes = true;
	}
	else if (sender == &roughness_input) {
		settings->map_roughness = (double)(a + 8) / 20.0;
		preview_changes = true;
	}
	else if (sender == &rivers_input) {
		settings->river_number = (sint16)a;
	}
	else if (sender == &river_min_input) {
		settings->min_river_length = (sint16)a;
		// Moves the other input's limit along: a minimum of 100 makes the maximum start at 116.
		river_max_input.set_range(a + 16, 1024);
	}
	else if (sender == &river_max_input) {
		settings->max_river_length = (sint16)a;
		river_min_input.set_range(0, larger(16, a) - 16);
	}
	else if (sender == &winter_snowline_input) {
		settings->set_winter_snowline((sint16)a);
	}
	else {
		for (int climate = 1; climate <= 6; climate++) {
			if (sender == &climate_inputs[climate - 1]) {
				settings->get_climate_borders()[climate] = (sint16)a;
			}
		}
	}
	if (preview_changes && new_world) {
		new_world->recompute_preview();
	}
	// Runs after every kind of edit, because the water level and the borders both limit the winter
	// snowline.
	follow_climate_borders();
	return true;
}
