#ifndef GUI_SIGNAL_SPACING_FRAME_H
#define GUI_SIGNAL_SPACING_FRAME_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "gui_frame.h"

class spieler_t;
class wkz_roadsign_t;

/**
 * The small window in which a player sets how the signal tool places
 * signals along a track: the spacing, and whether signals in between are
 * removed and signals of another kind replaced. It changes nothing in the
 * world; every change goes to the tool's options of that player at once.
 */
class signal_spacing_frame_t : public gui_frame_t, public action_listener_t
{
public:
	signal_spacing_frame_t(spieler_t* sp, wkz_roadsign_t* tool);

	char const* get_hilfe_datei() const override { return "signal_spacing.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	// Drawn without an owner's colours, but it sets the player's options.
	bool belongs_to(spieler_t const* sp) const override { return sp && player == sp; }

	// The values the last window showed, shared by all such windows.
	static uint8 signal_spacing;
	static bool remove_signals;
	static bool replace_signals;

	gui_numberinput_t& get_spacing_input() { return spacing_input; }
	button_t& get_remove_button() { return remove_button; }
	button_t& get_replace_button() { return replace_button; }

private:
	wkz_roadsign_t* tool;
	gui_numberinput_t spacing_input;
	gui_label_t spacing_label;
	button_t remove_button;
	button_t replace_button;
	spieler_t* player;
};

#endif
