/*
 * Lets the player change how the world is displayed and shows timing figures below the controls.
 * Most controls write directly to global settings in umgebung_t or grund_t, while traffic level
 * and the two pedestrian switches belong to the world and go through run_tool after
 * may_change_world agrees. action_triggered identifies the control by its address and marks the
 * world dirty at the end. zeichnen copies most states back into the check boxes before drawing, so
 * changes made elsewhere show up too. Buttons and inputs are addressed by the enums of the class,
 * which also index the tables below.
 */
#include "color_gui.h"

#include <cstdio>
#include <cstring>

#include "../boden/grund.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dings/baum.h"
#include "../dings/zeiger.h"
#include "../kolgraph16.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolintr.h"
#include "../kolmenu.h"
#include "../kolmenu_toolbar.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolstring.h"

namespace {

constexpr sint16 WIDTH = 220;
constexpr sint16 HEIGHT = 351;
constexpr int TEXT_FLAGS = DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP;

struct button_place_t
{
	int type;
	char const* text;
	sint16 x, y;
};

// Check boxes whose pressed state this window sets, and arrows.
constexpr int CHECK = button_t::BT_CHECKBOX | button_t::BT_STATE;

// Entries must stand in the order of the button enum, since the constructor pairs them by index.
// The x of the two right-hand arrows is only a start value; place_right_aligned sets it again from
// the real window width.
button_place_t const button_places[color_gui_t::BUTTON_COUNT] = {
	{ CHECK, "show grid", 10, 6 },
	{ CHECK, "underground mode", 10, 19 },
	{ CHECK, "sliced underground mode", 10, 32 },
	{ CHECK, "8WORLD_CHOOSE", 10, 45 },
	{ CHECK, "4LIGHT_CHOOSE", 10, 71 },
	{ CHECK, "hide transparent", 10, 101 },
	{ CHECK, "hide trees", 10, 114 },
	{ CHECK, "Smart hide objects", 10, 140 },
	{ button_t::BT_ARROW_LEFT, "", 10, 127 },
	{ button_t::BT_ARROW_RIGHT, "", WIDTH - 22, 127 },
	{ CHECK, "transparent station coverage", 10, 157 },
	{ CHECK, "show station coverage", 10, 170 },
	{ button_t::BT_ARROW_RIGHT, "", 10, 183 },
	{ CHECK, "show waiting bars", 10, 196 },
	{ CHECK, "6LIGHT_CHOOSE", 10, 213 },
	{ CHECK, "5LIGHT_CHOOSE", 10, 226 },
	{ button_t::BT_ARROW_LEFT, "", 10, 252 },
	{ button_t::BT_ARROW_RIGHT, "", WIDTH - 22, 252 },
	{ CHECK, "Highlite schedule", 10, 265 },
};

// The order components join the window.
struct added_t
{
	bool input;
	int index;
};

// Kept apart from button_places because inputs and buttons are mixed here. A component missing
// from this table would be created but never added to the window.
added_t const adding_order[] = {
	{ false, color_gui_t::GRID }, { false, color_gui_t::UNDERGROUND }, { false, color_gui_t::SLICED },
	{ true, color_gui_t::SLICE }, { false, color_gui_t::DAY_NIGHT }, { true, color_gui_t::DARKNESS },
	{ false, color_gui_t::INVERT_SCROLL }, { true, color_gui_t::SCROLL }, { false, color_gui_t::HIDE_TRANSPARENT },
	{ false, color_gui_t::HIDE_TREES }, { false, color_gui_t::SMART_HIDE }, { true, color_gui_t::HIDE_RANGE },
	{ false, color_gui_t::BUILDINGS_LEFT }, { false, color_gui_t::BUILDINGS_RIGHT },
	{ false, color_gui_t::TRANSPARENT_COVERAGE }, { false, color_gui_t::SHOW_COVERAGE },
	{ false, color_gui_t::NAME_STYLE }, { false, color_gui_t::WAITING_BARS },
	{ false, color_gui_t::RANDOM_PEDESTRIANS }, { false, color_gui_t::STOP_PEDESTRIANS },
	{ true, color_gui_t::TRAFFIC }, { false, color_gui_t::TOOLTIPS_LEFT }, { false, color_gui_t::TOOLTIPS_RIGHT },
	{ false, color_gui_t::SCHEDULE },
};

// The tool keeps only a pointer to its parameter.
char traffic_param[16];

char const* const building_modes[3] = { "no buildings hidden", "hide city building", "hide all building" };
char const* const tooltip_modes[3] = { "convoi error tooltips", "convoi mouseover tooltips", "all convoi tooltips" };

// A number input: its value first, then its range, as the window has always set them.
void setup_input(gui_numberinput_t& input, sint32 const value, sint32 const min, sint32 const max, sint16 const width)
{
	input.set_number(value);
	input.set_range(min, max);
	input.set_groesse(koord(width, 13));
}

} // namespace


// Integer thresholds at three quarters and half of the target. For a target of 25 they are 18 and
// 12: 18 or more gives 215, 13 to 17 gives 171, and 12 or less gives 131.
uint8 color_gui_t::fps_colour(uint32 const fps, uint32 const target)
{
	if (fps < 3 * target / 4) {
		return fps > target / 2 ? 171 : 131;
	}
	return 215;
}


// Takes tenths: above 3.0 gives 215, from 2.1 to 3.0 gives 171, and anything below 2.1 gives 131.
uint8 color_gui_t::simloops_colour(uint32 const tenths)
{
	if (tenths > 30) {
		return 215;
	}
	return tenths < 21 ? 131 : 171;
}


color_gui_t::color_gui_t(karte_t* const welt) : gui_frame_t(translator::translate("Helligk. u. Farben")), welt(welt)
{
	for (int i = 0; i < BUTTON_COUNT; i++) {
		button_place_t const& place = button_places[i];
		buttons[i].init(place.type, place.text, koord(place.x, place.y));
		buttons[i].add_listener(this);
	}
	buttons[SMART_HIDE].set_tooltip_text("hide objects under cursor");
	buttons[NAME_STYLE].set_tooltip_text("show station names");

	// Outside the sliced view the stored level is not in use, so the input starts at the height of
	// the cursor, or at 0 when there is none.
	sint32 slice = grund_t::underground_level;
	if (grund_t::underground_mode != grund_t::ugm_level) {
		zeiger_t const* const cursor = welt->get_zeiger();
		slice = cursor ? cursor->get_pos().z : 0;
	}
	setup_input(inputs[SLICE], slice, welt->get_settings().get_grundwasser() - 10, 32, 50);
	setup_input(inputs[DARKNESS], umgebung_t::daynight_level, 0, 9, 40);
	// The sign of scroll_multiplier holds the inversion and its size the speed: -3 shows as 3 with
	// the invert box pressed.
	sint32 const scroll = umgebung_t::scroll_multiplier;
	setup_input(inputs[SCROLL], scroll < 0 ? -scroll : scroll, 1, 9, 40);
	setup_input(inputs[HIDE_RANGE], umgebung_t::cursor_hide_range, 0, 10, 45);
	setup_input(inputs[TRAFFIC], welt->get_settings().get_verkehr_level(), 0, 16, 45);
	for (gui_numberinput_t& input : inputs) {
		input.add_listener(this);
	}

	// Day and night, inverted scrolling, hide transparent and transparent coverage are read only
	// here; zeichnen does not refresh them. Their branches in action_triggered must therefore flip
	// the box together with the setting.
	buttons[DAY_NIGHT].pressed = umgebung_t::day_night_cycle;
	buttons[INVERT_SCROLL].pressed = umgebung_t::scroll_multiplier < 0;
	buttons[HIDE_TRANSPARENT].pressed = umgebung_t::hide_transparent;
	buttons[TRANSPARENT_COVERAGE].pressed = umgebung_t::transparent_station_coverage;
	// Bit 1 of show_names switches the waiting bars, bit 0 the names, and the bits above hold the
	// name style.
	buttons[WAITING_BARS].pressed = (umgebung_t::show_names & 2) != 0;
	buttons[RANDOM_PEDESTRIANS].pressed = welt->get_settings().get_random_pedestrians();
	buttons[STOP_PEDESTRIANS].pressed = welt->get_settings().get_show_pax() != 0;

	for (added_t const& a : adding_order) {
		if (a.input) {
			add_komponente(&inputs[a.index]);
		}
		else {
			add_komponente(&buttons[a.index]);
		}
	}
	set_resizemode(RESIZE_HORIZONTAL);
	set_min_windowsize(koord(WIDTH, HEIGHT));
	// Also places the right-aligned controls, through the override below; the inputs have no
	// position before this call.
	set_fenstergroesse(koord(WIDTH, HEIGHT));
}


// Offsets count from the right edge: at the starting width of 220 the slice input lands at x = 160
// and the right arrows at 198.
void color_gui_t::place_right_aligned()
{
	sint16 const w = get_fenstergroesse().x;
	inputs[SLICE].set_pos(koord((sint16)(w - 60), 31));
	inputs[DARKNESS].set_pos(koord((sint16)(w - 50), 57));
	inputs[SCROLL].set_pos(koord((sint16)(w - 50), 83));
	inputs[TRAFFIC].set_pos(koord((sint16)(w - 55), 238));
	inputs[HIDE_RANGE].set_pos(koord((sint16)(w - 55), 139));
	buttons[TOOLTIPS_RIGHT].set_pos(koord((sint16)(w - 22), 252));
	buttons[BUILDINGS_RIGHT].set_pos(koord((sint16)(w - 22), 127));
}


void color_gui_t::set_fenstergroesse(koord const size)
{
	// The base class must take the size first, because place_right_aligned reads the width back
	// from the window.
	gui_frame_t::set_fenstergroesse(size);
	place_right_aligned();
}


// Outside network games every player may. In a network game it takes an active player with number
// 1; without an active player the answer is no.
bool color_gui_t::may_change_world() const
{
	spieler_t const* const active = welt->get_active_player();
	return !umgebung_t::network_game || (active && active->get_player_nr() == 1);
}


void color_gui_t::run_tool(uint16 const id, char const* const param) const
{
	run_tool_once(welt, id, param, welt->get_active_player());
}


bool color_gui_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	sint32 const v = value.number;
	if (komp == &inputs[DARKNESS]) {
		umgebung_t::daynight_level = (sint8)v;
	}
	else if (komp == &inputs[TRAFFIC]) {
		if (may_change_world()) {
			// The text goes into the file-wide buffer, not a local one, because it must outlive
			// this call.
			snprintf(traffic_param, sizeof(traffic_param), "%li", (long)v);
			run_tool(wkz_traffic_level_t::tool_id, traffic_param);
		}
		else {
			// The input already shows the number the player entered, so a refused change puts the
			// world's level back.
			inputs[TRAFFIC].set_number(welt->get_settings().get_verkehr_level());
		}
	}
	else if (komp == &inputs[SCROLL]) {
		// Input values are positive, so the sign has to be restored from the invert box.
		umgebung_t::scroll_multiplier = (sint16)(buttons[INVERT_SCROLL].pressed ? -v : v);
	}
	else if (komp == &inputs[HIDE_RANGE]) {
		umgebung_t::cursor_hide_range = (uint16)inputs[HIDE_RANGE].get_number();
	}
	else if (komp == &buttons[TOOLTIPS_LEFT]) {
		// Adding 2 modulo 3 steps back without going below zero: 0 becomes 2, 2 becomes 1, 1
		// becomes 0. The right arrow adds 1 to step forward.
		umgebung_t::show_vehicle_states = (uint8)((umgebung_t::show_vehicle_states + 2) % 3);
	}
	else if (komp == &buttons[TOOLTIPS_RIGHT]) {
		umgebung_t::show_vehicle_states = (uint8)((umgebung_t::show_vehicle_states + 1) % 3);
	}
	else if (komp == &buttons[INVERT_SCROLL]) {
		buttons[INVERT_SCROLL].pressed = !buttons[INVERT_SCROLL].pressed;
		umgebung_t::scroll_multiplier = (sint16)-umgebung_t::scroll_multiplier;
	}
	else if (komp == &buttons[STOP_PEDESTRIANS]) {
		// The box is not touched here; zeichnen reads its state from the world's settings, so it
		// changes only once the tool has taken effect.
		if (may_change_world()) {
			run_tool(wkz_toggle_pax_station_t::tool_id, nullptr);
		}
	}
	else if (komp == &buttons[RANDOM_PEDESTRIANS]) {
		if (may_change_world()) {
			run_tool(wkz_toggle_pedestrians_t::tool_id, nullptr);
		}
	}
	else if (komp == &buttons[DAY_NIGHT]) {
		umgebung_t::day_night_cycle = !umgebung_t::day_night_cycle;
		buttons[DAY_NIGHT].pressed = !buttons[DAY_NIGHT].pressed;
	}
	else if (komp == &buttons[HIDE_TRANSPARENT]) {
		umgebung_t::hide_transparent = !umgebung_t::hide_transparent;
		buttons[HIDE_TRANSPARENT].pressed = !buttons[HIDE_TRANSPARENT].pressed;
		// Called after the flag has changed, as in the tree branch below.
		baum_t::recalc_outline_color();
	}
	else if (komp == &buttons[HIDE_TREES]) {
		umgebung_t::hide_trees = !umgebung_t::hide_trees;
		baum_t::recalc_outline_color();
	}
	else if (komp == &buttons[BUILDINGS_LEFT]) {
		umgebung_t::hide_buildings = (uint8)((umgebung_t::hide_buildings + 2) % 3);
	}
	else if (komp == &buttons[BUILDINGS_RIGHT]) {
		umgebung_t::hide_buildings = (uint8)((umgebung_t::hide_buildings + 1) % 3);
	}
	else if (komp == &buttons[TRANSPARENT_COVERAGE]) {
		umgebung_t::transparent_station_coverage = !umgebung_t::transparent_station_coverage;
		buttons[TRANSPARENT_COVERAGE].pressed = !buttons[TRANSPARENT_COVERAGE].pressed;
	}
	else if (komp == &buttons[SHOW_COVERAGE]) {
		umgebung_t::show_station_coverage = umgebung_t::show_station_coverage ? 0 : 1;
	}
	else if (komp == &buttons[UNDERGROUND] || komp == &buttons[SLICED]) {
		// Both boxes share this path: pressing the active one returns to ugm_none, pressing the
		// other switches modes directly. The box then follows the mode actually reached, and
		// zeichnen updates its neighbour.
		uint8 const mode = komp == &buttons[UNDERGROUND] ? grund_t::ugm_all : grund_t::ugm_level;
		button_t& check = buttons[komp == &buttons[UNDERGROUND] ? UNDERGROUND : SLICED];
		grund_t::set_underground_mode(check.pressed ? (uint8)grund_t::ugm_none : mode, (sint8)inputs[SLICE].get_number());
		check.pressed = grund_t::underground_mode == mode;
		welt->update_map();
		refresh_toolbars(welt);
	}
	else if (komp == &buttons[GRID]) {
		grund_t::toggle_grid();
	}
	else if (komp == &buttons[NAME_STYLE]) {
		// Each click moves on one step: names off, style 0, style 1, style 2, off again. The value
		// runs 0, 1, 5, 9, 0, or 2, 3, 7, 11, 2 with waiting bars on; bit 1 survives every step.
		sint32& names = umgebung_t::show_names;
		if ((names & 1) == 0) {
			names = (names & 2) | 1;
		}
		else if ((names >> 2) >= 2) {
			// A style past the last, as a hand-edited file may give, is drawn as the last.
			names &= 2;
		}
		else {
			names += 4;
		}
	}
	else if (komp == &buttons[WAITING_BARS]) {
		umgebung_t::show_names ^= 2;
	}
	else if (komp == &buttons[SMART_HIDE]) {
		// With a hide range of 0 this cannot be switched on, so the box is set from the result
		// instead of being toggled.
		umgebung_t::hide_under_cursor = !umgebung_t::hide_under_cursor && umgebung_t::cursor_hide_range != 0;
		buttons[SMART_HIDE].pressed = umgebung_t::hide_under_cursor;
		refresh_toolbars(welt);
	}
	else if (komp == &buttons[SCHEDULE]) {
		umgebung_t::visualize_schedule = !umgebung_t::visualize_schedule;
		buttons[SCHEDULE].pressed = umgebung_t::visualize_schedule;
	}
	else if (komp == &inputs[SLICE]) {
		// In other modes the number only waits in the input; it is handed to set_underground_mode
		// when the sliced view is switched on.
		if (grund_t::underground_mode == grund_t::ugm_level) {
			grund_t::underground_level = (sint8)inputs[SLICE].get_number();
			welt->update_map();
		}
	}
	// Reached by every branch, even those that changed nothing.
	welt->set_dirty();
	return true;
}


// Draws the translated text in the current name style, in the active player's colours or around
// colour 155 without a player. Any style of 2 or more takes the default case, which puts a
// coloured square before the text.
void color_gui_t::draw_name_sample(int const x, int const y) const
{
	spieler_t const* const active = welt->get_active_player();
	uint8 const c = active ? (uint8)(active->get_player_color1() + 4) : 155;
	char const* const text = translator::translate("show station names");
	int const text_width = proportional_string_len_width(text, strlen(text));
	switch (umgebung_t::show_names >> 2) {
		case 0:
			display_text_in_bevel_box(x, y + font_line_height / 2, text_width + 7, 0, c, 240, text, true);
			break;
		case 1:
			display_outlined_text(x, y, (uint8)(c + 1), 240, text, true);
			break;
		default:
			display_bevel_box_clip(x, y, font_line_height, font_line_height, (uint8)(c - 2), (uint8)(c + 2));
			display_fillbox_wh_clip(x + 1, y + 1, font_line_height - 2, font_line_height - 2, c, true);
			display_outlined_text(x + 32 - 16, y, 171, 240, text, true);
			break;
	}
}


void color_gui_t::zeichnen(koord const pos, koord const size)
{
	settings_t const& settings = welt->get_settings();
	// These states can change outside this window, through tools for example, so they are fetched
	// before the base class draws the buttons.
	buttons[STOP_PEDESTRIANS].pressed = settings.get_show_pax() != 0;
	buttons[RANDOM_PEDESTRIANS].pressed = settings.get_random_pedestrians();
	buttons[HIDE_TREES].pressed = umgebung_t::hide_trees;
	buttons[SMART_HIDE].pressed = umgebung_t::hide_under_cursor;
	buttons[SHOW_COVERAGE].pressed = umgebung_t::show_station_coverage != 0;
	buttons[GRID].pressed = grund_t::show_grid;
	buttons[WAITING_BARS].pressed = (umgebung_t::show_names & 2) != 0;
	buttons[SCHEDULE].pressed = umgebung_t::visualize_schedule;
	buttons[UNDERGROUND].pressed = grund_t::underground_mode == grund_t::ugm_all;
	buttons[SLICED].pressed = grund_t::underground_mode == grund_t::ugm_level;

	gui_frame_t::zeichnen(pos, size);

	int const x = pos.x;
	int const y = pos.y + GUI_TITLEBAR_HEIGHT;
	koord const arrow = buttons[NAME_STYLE].get_pos();
	// No sample is drawn while station names are off; only the arrow remains.
	if (umgebung_t::show_names & 1) {
		draw_name_sample(x + arrow.x + 16, y + arrow.y);
	}
	for (int const line : { 98, 154, 210, 279 }) {
		display_bevel_box_clip(x + 10, y + line, size.x - 20, 0, 229, 233);
	}
	display_text_proportional_len_clip(x + 10, y + 59, translator::translate("1LIGHT_CHOOSE"), TEXT_FLAGS, 240, -1);
	display_text_proportional_len_clip(x + 10, y + 85, translator::translate("3LIGHT_CHOOSE"), TEXT_FLAGS, 240, -1);
	display_text_proportional_len_clip(x + 10, y + 240, translator::translate("6WORLD_CHOOSE"), TEXT_FLAGS, 240, -1);
	// The modulo keeps the index inside the three texts whatever value the setting holds.
	display_text_proportional_len_clip(x + 26, y + 128, translator::translate(building_modes[umgebung_t::hide_buildings % 3]),
	                                   TEXT_FLAGS, 240, -1);
	display_text_proportional_len_clip(x + 26, y + 253,
	                                   translator::translate(tooltip_modes[umgebung_t::show_vehicle_states % 3]), TEXT_FLAGS,
	                                   240, -1);

	char value[64];
	struct status_t
	{
		int y;
		char const* label;
		uint8 colour;
	};
	// Fast forward is judged against 10 frames per second: 7 or more gives 215, 6 gives 171, 5 or
	// less gives 131.
	uint32 const target = welt->is_fast_forward() ? 10 : umgebung_t::fps;
	uint32 const tenths = welt->get_kolloops();
	status_t const lines[4] = {
		{ 282, "Frame time:", 215 },
		{ 295, "Idle:", 215 },
		{ 308, "FPS:", fps_colour(welt->get_realFPS(), target) },
		{ 321, "Kol:", simloops_colour(tenths) },
	};
	for (int i = 0; i < 4; i++) {
		switch (i) {
			case 0: snprintf(value, sizeof(value), "%ld ms", (long)(get_frame_time() / 16)); break;
			case 1: snprintf(value, sizeof(value), "%d ms", (int)welt->get_schlaf_zeit()); break;
			case 2: snprintf(value, sizeof(value), "%d fps%s", (int)welt->get_realFPS(), welt->is_simple_drawing() ? "*" : ""); break;
			// Prints tenths without floating point: 25 becomes 2 and 5 around the decimal
			// separator of the language.
			default: snprintf(value, sizeof(value), "%d%c%d", (int)(tenths / 10), get_decimal_separator(), (int)(tenths % 10)); break;
		}
		int const w = display_text_proportional_len_clip(x + 10, y + lines[i].y, translator::translate(lines[i].label), TEXT_FLAGS,
		                                                 240, -1);
		// The returned label width places the value 5 pixels behind it, so translations of
		// different length do not overlap it.
		display_text_proportional_len_clip(x + 10 + w + 5, y + lines[i].y, value, TEXT_FLAGS, lines[i].colour, -1);
	}
}
