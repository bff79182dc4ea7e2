#ifndef GUI_FARBENGUI_H
#define GUI_FARBENGUI_H

#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_image.h"
#include "components/gui_label.h"
#include "components/gui_textarea.h"
#include "gui_frame.h"

class karte_t;
class spieler_t;

/**
 * The choice of a player's two colours: an explanation, a sample in the
 * player's colours and a grid of 28 colour ramps for each colour. A click
 * asks the world to change the colours, as every change of a player does,
 * so all copies of a network game keep the same colours.
 */
class farbengui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr int COLOUR_COUNT = 28;
	static constexpr int COLUMNS = 14;

	explicit farbengui_t(spieler_t* player);

	char const* get_hilfe_datei() const override { return "color.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	button_t const& get_primary_button(int i) const { return primary_buttons[i]; }
	button_t const& get_secondary_button(int i) const { return secondary_buttons[i]; }

private:
	// One grid of boxes from y; the box of colour is shown pressed.
	void place_grid(button_t* boxes, sint16 y, uint8 colour);
	static void press_only(button_t* boxes, int i);
	void send_colours() const;

	spieler_t* owner;
	// The colours the boxes show: in a network game the owner takes a
	// choice only some steps later, so a second click must not send the
	// other colour as it was before the first one.
	uint8 chosen_primary;
	uint8 chosen_secondary;
	cbuffer_t text_buffer;
	gui_textarea_t text_area;
	gui_label_t primary_label;
	gui_label_t secondary_label;
	gui_image_t sample_image;
	button_t primary_buttons[COLOUR_COUNT];
	button_t secondary_buttons[COLOUR_COUNT];
};

#endif
