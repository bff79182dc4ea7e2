/*
 * Builds the rows of the climate page from a settings object and writes edited values back to it.
 * The init method stores the settings pointer, adds the rows and registers the page as listener on
 * part of the number inputs; a change of one of those makes action_triggered call read on the
 * stored pointer. Rows are taken back by position, so init and read must go through them in the
 * same order and under the same new_world_open conditions. The init method must run before read,
 * which uses the winter input and snowline label that init creates.
 */
#include "settings_climates_stats.h"

#include "../besch/grund_besch.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "kolwin.h"
#include "welt_gui.h"

namespace {

sint32 larger(sint32 a, sint32 b)
{
	return a > b ? a : b;
}

char const* climate_name(int climate)
{
	char const* const name = grund_besch_t::get_climate_name(climate);
	return name ? name : "";
}

} // namespace


settings_climates_stats_t::settings_climates_stats_t() : settings_stats_t(this) {}


void settings_climates_stats_t::show_snowline(sint16 const highest)
{
	// The text lives in a member because the label is given a pointer to it, so it has to outlive
	// this call.
	snowline_text.clear();
	snowline_text.printf("%s %i", translator::translate("Summer snowline"), (int)highest);
	snowline_label->set_text_pointer(snowline_text.get_str());
}


void settings_climates_stats_t::init(settings_t* const settings)
{
	page_settings = settings;
	start_page();
	sint16 const water = settings->get_grundwasser();
	if (new_world_open) {
		add_number_row("Water level", water, -10, 0, 0, false);
		add_number_row("Mountain height", (sint32)settings->get_max_mountain_height(), 0, 320, 10, false);
		// The roughness is shown as a whole step: 0.6 gives 12 + 0.5 - 8 = 4.5, cut to 4. The
		// added 0.5 rounds to the nearest step, and read turns 4 back into (4 + 8) / 20 = 0.6.
		add_number_row("Map roughness", (sint32)(settings->get_map_roughness() * 20.0 + 0.5 - 8.0), 0, 7, 0, false);
	}
	add_gap();
	snowline_label = add_label_row("Summer snowline");
	// The upper bound of 24 is provisional, as the highest border is known only after the loop
	// below.
	winter_input = add_number_row("Winter snowline", settings->get_winter_snowline(), water, 24, 0, false);
	add_gap();
	sint16 highest = 0;
	for (int climate = 1; climate <= 6; climate++) {
		sint16 const border = settings->get_climate_borders()[climate];
		add_number_row(climate_name(climate), border, water, 24, 0, false);
		highest = border > highest ? border : highest;
	}
	// The winter snow lies no higher than the summer snow; water level as
	// the lowest, as in the climate window, so a snowline below 0 stays.
	winter_input->set_range(water, highest);
	show_snowline(highest);
	add_gap();
	if (new_world_open) {
		add_number_row("Number of rivers", settings->get_river_number(), 0, 1024, 0, false);
		sint32 const max_length = settings->get_max_river_length();
		// The two river lengths are kept 16 apart: with a maximum of 256 the minimum may reach
		// 240. A maximum below 16 gives an upper bound of 0, not a negative one.
		add_number_row("minimum length of rivers", settings->get_min_river_length(), 0, larger(16, max_length) - 16, 0, false);
		add_number_row("maximum length of rivers", max_length, settings->get_min_river_length() + 16, 8196, 0, false);
	}
	// Registration happens here, before the tree and forest rows are added, so changing one of
	// those later inputs does not call action_triggered through this loop.
	for (gui_numberinput_t* const input : number_inputs) {
		input->add_listener(this);
	}
	add_gap();
	add_check_row("no tree", settings->get_no_trees());
	if (new_world_open) {
		add_number_row("forest_base_size", settings->get_forest_base_size(), 10, 255, 1, false);
		add_number_row("forest_map_size_divisor", settings->get_forest_map_size_divisor(), 2, 255, 1, false);
		add_number_row("forest_count_divisor", settings->get_forest_count_divisor(), 2, 255, 1, false);
		add_number_row("forest_inverse_spare_tree_density", settings->get_forest_inverse_spare_tree_density(), 33, 10000,
		               10, false);
	}
	add_number_row("max_no_of_trees_on_square", settings->get_max_no_of_trees_on_square(), 1, 5, 1, true);
	if (new_world_open) {
		add_number_row("tree_climates", settings->get_tree_climates(), 0, 255, 1, false);
		add_number_row("no_tree_climates", settings->get_no_tree_climates(), 0, 255, 1, false);
	}
	finish_page();
}


void settings_climates_stats_t::read(settings_t* const settings)
{
	reader_t rows(*this);
	sint32 v = 0;
	if (new_world_open) {
		rows.number(settings->grundwasser);
		if (rows.next_number(v)) {
			settings->max_mountain_height = (double)v;
		}
		if (rows.next_number(v)) {
			settings->map_roughness = (double)(v + 8) / 20.0;
		}
	}
	rows.number(settings->winter_snowline);
	bool borders_edited = false;
	for (int climate = 1; climate <= 6; climate++) {
		// The non-short-circuiting |= matters: each of the six rows must be taken even after one
		// reported an edit, or the rows that follow would be read into the wrong settings.
		borders_edited |= rows.number(settings->climate_borders[climate]);
	}
	// Starting at 0 means the summer snowline never falls below 0, even if all six borders are
	// negative.
	sint16 highest = 0;
	for (int climate = 1; climate <= 6; climate++) {
		sint16 const border = settings->climate_borders[climate];
		highest = border > highest ? border : highest;
	}
	if (borders_edited) {
		// The summer snowline is the highest border, and winter snow lies no higher.
		settings->climate_borders[7] = highest;
		if (settings->winter_snowline > highest) {
			settings->winter_snowline = highest;
		}
	}
	// The lower bound is the smaller of water level and highest border, so the range cannot turn
	// upside down: water at 3 and a highest border of 2 give 2 to 2.
	winter_input->set_range(settings->get_grundwasser() < highest ? settings->get_grundwasser() : highest, highest);
	show_snowline(highest);
	if (new_world_open) {
		rows.number(settings->river_number);
		rows.number(settings->min_river_length);
		rows.number(settings->max_river_length);
	}
	rows.check(settings->no_trees);
	if (new_world_open) {
		rows.number(settings->forest_base_size);
		rows.number(settings->forest_map_size_divisor);
		rows.number(settings->forest_count_divisor);
		rows.number(settings->forest_inverse_spare_tree_density);
	}
	rows.number(settings->max_no_of_trees_on_square);
	if (new_world_open) {
		rows.number(settings->tree_climates);
		rows.number(settings->no_tree_climates);
	}
}


bool settings_climates_stats_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	welt_gui_t* const new_world = dynamic_cast<welt_gui_t*>(win_find_magic(welt_gui_t::MAGIC));
	// Without a preceding init there are no settings to write to, and a read-only page leaves them
	// untouched.
	if (read_only || page_settings == nullptr) {
		return true;
	}
	read(page_settings);
	if (new_world && new_world_open) {
		uint32 n = 0;
		for (gui_numberinput_t* const input : number_inputs) {
			// With new_world_open set, init adds water level, mountain height and roughness first,
			// so only the first three inputs call for a new preview. A row inserted before them
			// would shift this count.
			if (n++ >= 3) {
				break;
			}
			if (static_cast<gui_action_creator_t*>(input) == sender) {
				new_world->recompute_preview();
				break;
			}
		}
	}
	return true;
}
