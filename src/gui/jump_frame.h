#ifndef GUI_JUMP_FRAME_H
#define GUI_JUMP_FRAME_H

#include "components/button.h"
#include "components/gui_divider.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class karte_t;

/**
 * Coordinates typed as "x,y": Enter or the button moves the main view to
 * that square at its lowest corner; the dialog stays open.
 */
class jump_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { MAGIC = 156 };

	explicit jump_frame_t(karte_t* welt);

	char const* get_hilfe_datei() const override { return "jump_frame.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	gui_textinput_t& get_input() { return input; }
	button_t& get_jump_button() { return jump_button; }
	char const* get_text() const { return buf; }

private:
	char buf[64];
	gui_textinput_t input;
	gui_divider_t divider;
	button_t jump_button;
	karte_t* welt;
};

#endif
