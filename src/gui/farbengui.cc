/*
 * Builds two grids of colour boxes and turns a click on one into a player command. The constructor
 * stacks the parts downwards, deriving each height from the part above. A click presses the new
 * box at once and stores its colour, then sends both stored colours; the owner is read here but
 * not written.
 */
#include "farbengui.h"

#include <cstdio>

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"

namespace {

constexpr sint16 step = GUI_BUTTON_HEIGHT + GUI_H_SPACE;
// Fourteen boxes have thirteen gaps between them, so the last column adds no gap.
constexpr sint16 grid_width = farbengui_t::COLUMNS * GUI_BUTTON_HEIGHT + (farbengui_t::COLUMNS - 1) * GUI_H_SPACE;

}  // namespace


farbengui_t::farbengui_t(spieler_t* const player) :
	gui_frame_t(translator::translate("Farbe"), player),
	owner(player),
	chosen_primary(player->get_player_color1()),
	chosen_secondary(player->get_player_color2()),
	text_area(&text_buffer),
	primary_label(nullptr, 240, ALIGN_LEFT),
	secondary_label(nullptr, 240, ALIGN_LEFT),
	sample_image(skin_besch_t::bild_nr_of(skinverwaltung_t::symbol_color_options, 0), player->get_player_nr())
{
	text_buffer.clear();
	text_buffer.append(translator::translate("COLOR_CHOOSE\n"));
	text_area.set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
	// The area reads text_buffer, so its size can be computed just after the text has been filled
	// in. The layout below depends on that size.
	text_area.recalc_size();
	add_komponente(&text_area);

	sample_image.set_pos(koord(GUI_MARGIN_LEFT + grid_width - sample_image.get_groesse().x, GUI_MARGIN_TOP));
	add_komponente(&sample_image);

	// Text and sample stand side by side, so the taller one decides where the first grid begins.
	sint16 const top = text_area.get_groesse().y > sample_image.get_groesse().y ? text_area.get_groesse().y : sample_image.get_groesse().y;
	sint16 y = (sint16)(GUI_MARGIN_TOP + GUI_V_SPACE + top - font_line_height);
	primary_label.init("Your primary color:", koord(GUI_MARGIN_LEFT, y));
	add_komponente(&primary_label);
	y = (sint16)(y + font_line_height + GUI_V_SPACE);
	place_grid(primary_buttons, y, owner->get_player_color1());

	// Skips the two rows of boxes with the gap between them, then leaves room before the next
	// label.
	y = (sint16)(y + 2 * GUI_BUTTON_HEIGHT + GUI_H_SPACE + GUI_V_SPACE + font_line_height);
	secondary_label.init("Your secondary color:", koord(GUI_MARGIN_LEFT, y));
	add_komponente(&secondary_label);
	y = (sint16)(y + font_line_height + GUI_V_SPACE);
	place_grid(secondary_buttons, y, owner->get_player_color2());

	set_fenstergroesse(koord(GUI_MARGIN_LEFT + grid_width + GUI_MARGIN_RIGHT,
		y + 2 * GUI_BUTTON_HEIGHT + GUI_H_SPACE + GUI_MARGIN_BOTTOM + GUI_TITLEBAR_HEIGHT));
}


void farbengui_t::place_grid(button_t* const boxes, sint16 const y, uint8 const colour)
{
	for (int i = 0; i < COLOUR_COUNT; i++) {
		// Box 16, for example, lands in column 2 of row 1.
		koord const pos(GUI_MARGIN_LEFT + (i % COLUMNS) * step, y + (i / COLUMNS) * step);
		boxes[i].init(button_t::BT_BOX | button_t::BT_STATE, "", pos, koord(GUI_BUTTON_HEIGHT, GUI_BUTTON_HEIGHT));
		// A ramp spans eight colour indices and the box shows one from its middle: box 3 stands
		// for 24 to 31 and is painted with 28.
		boxes[i].background_colour = (uint16)(8 * i + 4);
		boxes[i].add_listener(this);
		add_komponente(&boxes[i]);
	}
	// Any shade of a ramp finds its box, as the division drops the remainder: 24 and 27 both press
	// box 3.
	press_only(boxes, colour / 8);
}


void farbengui_t::press_only(button_t* const boxes, int const i)
{
	for (int k = 0; k < COLOUR_COUNT; k++) {
		boxes[k].pressed = k == i;
	}
}


// The colours change with the player command on every copy of the game.
void farbengui_t::send_colours() const
{
	char param[64];
	// The command carries both colours, so the one not clicked is sent along as stored. Player 2
	// with boxes 3 and 10 gives "c,2,24,80".
	snprintf(param, sizeof(param), "c,%i,%i,%i", owner->get_player_nr(), chosen_primary, chosen_secondary);
	run_tool_once(owner->get_welt(), wkz_change_player_t::tool_id, param, owner);
}


bool farbengui_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (int i = 0; i < COLOUR_COUNT; i++) {
		if (sender == &primary_buttons[i]) {
			press_only(primary_buttons, i);
			// The first index of the ramp is stored, not the shade painted on the box. The highest
			// is 8 * 27 = 216, which fits in a uint8.
			chosen_primary = (uint8)(8 * i);
			send_colours();
			return true;
		}
		if (sender == &secondary_buttons[i]) {
			press_only(secondary_buttons, i);
			chosen_secondary = (uint8)(8 * i);
			send_colours();
			return true;
		}
	}
	return false;
}
