#ifndef GUI_PRIVATESIGN_INFO_H
#define GUI_PRIVATESIGN_INFO_H

#include "components/button.h"
#include "ding_infowin.h"

class roadsign_t;

/**
 * The window of a private-way sign: the sign's information and one check
 * box per player slot saying whether that player's vehicles may pass.
 * Only the sign's owner changes the permissions, through a command to the
 * world; the window shows the new state at once.
 */
class privatesign_info_t : public ding_infowin_t, public action_listener_t
{
public:
	static constexpr int button_count = 15;

	explicit privatesign_info_t(roadsign_t* sign);

	char const* get_hilfe_datei() const override { return "privatesign_info.txt"; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The check boxes show the sign's permissions again, sending nothing.
	void update_data();

	button_t& get_button(int i) { return buttons[i]; }

private:
	// Each slot's box names the player there now, enabled only for one:
	// players come and go while the window is open.
	void follow_players();

	roadsign_t* roadsign;
	button_t buttons[button_count];
};

#endif
