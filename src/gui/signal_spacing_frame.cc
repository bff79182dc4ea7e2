/*
 * Copies a player's signal options from the tool into three static values and shows them in a
 * number input and two checkboxes. An action updates the static value behind its control, then all
 * three go back to the tool together.
 */
#include "signal_spacing_frame.h"

#include "../dataobj/translator.h"
#include "../kolwerkz.h"

uint8 signal_spacing_frame_t::signal_spacing = 2;
bool signal_spacing_frame_t::remove_signals = true;
bool signal_spacing_frame_t::replace_signals = true;


signal_spacing_frame_t::signal_spacing_frame_t(spieler_t* const sp, wkz_roadsign_t* const tool) :
	gui_frame_t(translator::translate("set signal spacing")), tool(tool), player(sp)
{
	// The statics may still hold another player's values, so they are overwritten before the
	// controls below are filled from them.
	wkz_roadsign_t::signal_info const o = tool->get_signal_options(sp);
	signal_spacing = o.spacing;
	remove_signals = o.remove_intermediate;
	replace_signals = o.replace_other;

	spacing_label.init("signal spacing", koord(10, 14), 240, ALIGN_LEFT);
	spacing_label.set_groesse(koord(10, 50));
	add_komponente(&spacing_label);

	spacing_input.set_pos(koord(140, 12));
	spacing_input.set_groesse(koord(50, 12));
	spacing_input.init(signal_spacing, 1, 50, 1, false);
	spacing_input.add_listener(this);
	add_komponente(&spacing_input);

	remove_button.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "remove interm. signals", koord(10, 28), koord(100, 10));
	remove_button.pressed = remove_signals;
	remove_button.add_listener(this);
	add_komponente(&remove_button);

	replace_button.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "replace other signals", koord(10, 40), koord(100, 10));
	replace_button.pressed = replace_signals;
	replace_button.add_listener(this);
	add_komponente(&replace_button);

	set_fenstergroesse(koord(200, 94));
}


bool signal_spacing_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &spacing_input) {
		// The input's range of 1 to 50 fits into 8 bits, so the cast loses nothing.
		signal_spacing = (uint8)spacing_input.get_number();
	}
	else if (sender == &remove_button) {
		// The static value is flipped first and the button then copies it, so the two cannot drift
		// apart.
		remove_signals = !remove_signals;
		remove_button.pressed = remove_signals;
	}
	else if (sender == &replace_button) {
		replace_signals = !replace_signals;
		replace_button.pressed = replace_signals;
	}
	tool->set_signal_options(player, signal_spacing, remove_signals, replace_signals);
	return true;
}
