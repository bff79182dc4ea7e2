#ifndef GUI_TRAFFICLIGHT_INFO_H
#define GUI_TRAFFICLIGHT_INFO_H

#include "components/gui_numberinput.h"
#include "ding_infowin.h"

class roadsign_t;

/**
 * The window of a traffic light: the sign's information with inputs for
 * the lengths of its two phases and its offset in the cycle. A changed
 * input goes to the world as a command; the light itself decides.
 */
class trafficlight_info_t : public ding_infowin_t, public action_listener_t
{
public:
	explicit trafficlight_info_t(roadsign_t* sign);

	char const* get_hilfe_datei() const override { return "trafficlight_info.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The inputs show the light's values again, sending nothing.
	void update_data();

	gui_numberinput_t& get_ns() { return ns; }
	gui_numberinput_t& get_ow() { return ow; }
	gui_numberinput_t& get_offset() { return offset; }

private:
	void place(gui_numberinput_t& input, sint16 x, sint16 y, sint32 value, sint32 minimum);

	roadsign_t* roadsign;
	gui_numberinput_t ns;
	gui_numberinput_t ow;
	gui_numberinput_t offset;
};

#endif
