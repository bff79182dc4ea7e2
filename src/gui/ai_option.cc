/*
 * Shows a computer player's settings and turns input into text commands for the player-changing
 * tool. Input does not write to the player here; the display follows the player's own state, which
 * is read again at each drawing. Only the constructor calls the setters directly, to find out
 * which kinds can be changed. The kind number links the texts, the checkboxes, the shown flags and
 * the command, so all must keep the order of the enum.
 */
#include "ai_option.h"

#include <cstdio>

#include "../dataobj/translator.h"
#include "../kolfont.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/ai.h"

namespace {

// Indexed by kind, in the order ROAD, RAIL, WATER, AIR.
char const* const kind_texts[ai_option_t::KIND_COUNT] = { "road vehicle", "rail car", "water vehicle", "airplane" };

} // namespace


bool ai_option_t::has_kind(ai_t const* const ai, int const kind)
{
	switch (kind) {
		case ROAD: return ai->has_road_transport();
		case RAIL: return ai->has_rail_transport();
		case WATER: return ai->has_ship_transport();
		case AIR: return ai->has_air_transport();
		default: return false;
	}
}


void ai_option_t::set_kind(ai_t* const ai, int const kind, bool const on)
{
	switch (kind) {
		case ROAD: ai->set_road_transport(on); break;
		case RAIL: ai->set_rail_transport(on); break;
		case WATER: ai->set_ship_transport(on); break;
		case AIR: ai->set_air_transport(on); break;
		default: break;
	}
}


ai_option_t::ai_option_t(spieler_t* const sp) :
	gui_frame_t(translator::translate("Configure AI"), sp),
	speed_label("construction speed", 240, ALIGN_LEFT),
	ai(static_cast<ai_t*>(sp))
{
	speed_label.set_pos(koord(10, 4));
	add_komponente(&speed_label);
	sint16 y = (sint16)(font_line_height + 4);
	speed_input.init(ai->get_construction_speed(), 25, 1000000, gui_numberinput_t::POWER2, false);
	speed_input.set_pos(koord(10, y));
	speed_input.set_groesse(koord(120, 14));
	speed_input.add_listener(this);
	add_komponente(&speed_input);
	y = (sint16)(y + 14 + 4);

	for (int kind = 0; kind < KIND_COUNT; kind++) {
		button_t& check = checks[kind];
		check.init(button_t::BT_CHECKBOX | button_t::BT_STATE, kind_texts[kind], koord(10, y), koord(120, 14));
		check.add_listener(this);
		bool const p = has_kind(ai, kind);
		check.pressed = p;
		// A kind the player refuses keeps its value whatever it is told: the
		// probe is undone at once, before anything else runs.
		set_kind(ai, kind, !p);
		bool const changeable = has_kind(ai, kind) != p;
		if (changeable) {
			set_kind(ai, kind, p);
		}
		else if (!has_kind(ai, kind)) {
			// The row position is not advanced, so a kind left out leaves no gap in the window.
			shown[kind] = false;
			continue;
		}
		else {
			check.disable();
		}
		shown[kind] = true;
		add_komponente(&check);
		y = (sint16)(y + 14 + 2);
	}
	set_fenstergroesse(koord(140, (sint16)(y + 18)));
}


void ai_option_t::send(char const* const param) const
{
	karte_t* const welt = ai->get_welt();
	// The command is issued by the active player, while the parameter names the computer player it
	// changes.
	run_tool_once(welt, wkz_change_player_t::tool_id, param, welt ? welt->get_active_player() : nullptr);
}


void ai_option_t::zeichnen(koord const pos, koord const size)
{
	// A change sent in a network game comes back some steps later.
	for (int kind = 0; kind < KIND_COUNT; kind++) {
		// Must come before the frame is drawn, or the boxes would show the state of the previous
		// drawing.
		checks[kind].pressed = has_kind(ai, kind);
	}
	gui_frame_t::zeichnen(pos, size);
}


bool ai_option_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	char param[48];
	int const nr = ai->get_player_nr();
	if (komp == &speed_input) {
		// Setting player 3 to a speed of 400 gives "s,3,400".
		snprintf(param, sizeof(param), "s,%i,%i", nr, (int)value.number);
		send(param);
		return true;
	}
	for (int kind = 0; kind < KIND_COUNT; kind++) {
		if (komp == &checks[kind]) {
			// Asks for the opposite of the state on display: a ticked road box of player 3 gives
			// "t,3,0,0".
			snprintf(param, sizeof(param), "t,%i,%i,%i", nr, kind, checks[kind].pressed ? 0 : 1);
			send(param);
			// The box goes back to what the player reports, so a change refused or still under way
			// is not shown as made.
			checks[kind].pressed = has_kind(ai, kind);
		}
	}
	return true;
}
