/*
 * Shows three values of a sign as number inputs and sends a change of one of them as a command.
 * The constructor and update_data copy from the sign to the inputs; action_triggered goes the
 * other way and leaves the sign itself untouched.
 */
#include "trafficlight_info.h"

#include "../dings/roadsign.h"
#include "sign_change.h"

trafficlight_info_t::trafficlight_info_t(roadsign_t* const sign) : ding_infowin_t(sign), roadsign(sign)
{
	// The light's text keeps its last lines free for the inputs.
	sint16 const y = (sint16)(get_fenstergroesse().y - 40);
	place(ns, 10, y, sign->get_ticks_ns(), 1);
	place(ow, 66, y, sign->get_ticks_ow(), 1);
	place(offset, 122, y, sign->get_ticks_offset(), 0);
}


// The upper end is 255 for each input; the two phases start at 1, so neither can be set to zero,
// while the offset may be 0.
void trafficlight_info_t::place(gui_numberinput_t& input, sint16 const x, sint16 const y, sint32 const value,
                                sint32 const minimum)
{
	input.set_pos(koord(x, y));
	input.set_groesse(koord(52, 12));
	input.init(value, minimum, 255, 1, false);
	input.add_listener(this);
	add_komponente(&input);
}


bool trafficlight_info_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	// The number in the middle tells the values apart: 0 is ow, 1 is ns and 2 is the offset.
	if (sender == &ns) {
		send_sign_change(roadsign, 1, value.number);
	}
	else if (sender == &ow) {
		send_sign_change(roadsign, 0, value.number);
	}
	else if (sender == &offset) {
		send_sign_change(roadsign, 2, value.number);
	}
	return true;
}


void trafficlight_info_t::update_data()
{
	ns.set_number(roadsign->get_ticks_ns());
	ow.set_number(roadsign->get_ticks_ow());
	offset.set_number(roadsign->get_ticks_offset());
}
