/*
 * Builds a grid of checkboxes, one row per message type and four columns, from the flag masks of
 * the world's message list. A button's index is type * 4 + column, and both the constructor and
 * action_triggered rely on it. The masks are read once on opening; a click flips one bit and hands
 * the masks back.
 */
#include "message_option.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"
#include "../kolmesg.h"
#include "../kolworld.h"

karte_t* message_option_t::welt = nullptr;

namespace {

sint16 const column_x[4] = { 10, 148, 168, 188 };

uint16 legend_image()
{
	skin_besch_t const* const skin = skinverwaltung_t::symbol_message_options;
	return skin ? skin->get_bild_nr(0) : (uint16)0xFFFF;
}

} // namespace


message_option_t::message_option_t(karte_t* const world) :
	gui_frame_t(translator::translate("Mailbox Options")), text_area(&text), legend(legend_image(), 0)
{
	welt = world;
	int const L = font_line_height;
	text.clear();
	text.append(translator::translate("MessageOptionsText"));
	text_area.set_pos(koord(10 + GUI_BUTTON_HEIGHT + 4, (sint16)((GUI_BUTTON_HEIGHT - L) / 2 + 10)));
	text_area.recalc_size();
	add_komponente(&text_area);
	legend.set_pos(koord(138, 0));
	add_komponente(&legend);

	// Without a world or message list the masks stay 0, which shows the first column ticked and
	// the others empty.
	if (welt && welt->get_message()) {
		welt->get_message()->get_flags(&ticker_mask, &window_mask, &timed_window_mask, &ignore_mask);
	}
	for (int i = 0; i < TYPES; i++) {
		// Rows sit on every second text line: with L = 10, row 0 is at y 20 and row 10 at 220.
		sint16 const y = (sint16)((2 * i + 1) * L + 10);
		// The first column is inverted: a set bit in ignore_mask leaves its box empty.
		bool const pressed[4] = { (ignore_mask & (1 << i)) == 0, (ticker_mask & (1 << i)) != 0,
		                          (timed_window_mask & (1 << i)) != 0, (window_mask & (1 << i)) != 0 };
		for (int c = 0; c < 4; c++) {
			button_t& b = option_buttons[i * 4 + c];
			b.set_pos(koord(column_x[c], y));
			b.set_button_type(button_t::BT_CHECKBOX | button_t::BT_STATE);
			b.pressed = pressed[c];
			b.add_listener(this);
			add_komponente(&b);
		}
	}
	set_fenstergroesse(koord(208, (sint16)(GUI_TITLEBAR_HEIGHT + 10 + 21 * L + GUI_BUTTON_HEIGHT + 10)));
}


bool message_option_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (int i = 0; i < TYPES; i++) {
		// Same column order as pressed in the constructor: button 14 is type 3, column 2, and
		// flips 0x8 in timed_window_mask.
		sint32* const masks[4] = { &ignore_mask, &ticker_mask, &timed_window_mask, &window_mask };
		for (int c = 0; c < 4; c++) {
			button_t& b = option_buttons[i * 4 + c];
			if (sender != &b) {
				continue;
			}
			b.pressed = !b.pressed;
			*masks[c] ^= 1 << i;
		}
	}
	if (welt && welt->get_message()) {
		welt->get_message()->set_flags(ticker_mask, window_mask, timed_window_mask, ignore_mask);
	}
	return true;
}
