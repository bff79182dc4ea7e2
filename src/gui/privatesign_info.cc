/*
 * Shows one check box per player slot on a private-way sign and turns a click into a command that
 * changes the sign's 16-bit player mask. follow_players matches names and enabled states to the
 * present players before each event and each drawing, while update_data copies the mask into the
 * boxes.
 */
#include "privatesign_info.h"

#include "../dings/roadsign.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "sign_change.h"

privatesign_info_t::privatesign_info_t(roadsign_t* const sign) : ding_infowin_t(sign), roadsign(sign)
{
	// The sign's text keeps its last lines free for the check boxes.
	koord const size = get_fenstergroesse();
	// Box 0 sits 15 text lines above the lower margin and box 14 one line above it.
	for (int i = 0; i < button_count; i++) {
		button_t& b = buttons[i];
		b.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "",
		       koord(4, (sint16)(size.y + (i - button_count) * font_line_height - 25)));
		b.set_no_translate(true);
		b.add_listener(this);
		add_komponente(&b);
	}
	follow_players();
	update_data();
}


void privatesign_info_t::follow_players()
{
	karte_t const* const welt = roadsign->get_welt();
	sint16 const width = (sint16)(get_fenstergroesse().x - 18);
	for (int i = 0; i < button_count; i++) {
		button_t& b = buttons[i];
		// The name lives in the player: a box keeps no text of one gone.
		spieler_t const* const sp = welt ? welt->get_spieler((uint8)i) : nullptr;
		char const* const name = sp ? sp->get_name() : "";
		// This compares pointers, not characters, so a name stored at a new address is picked up
		// even if it reads the same.
		if (b.get_text() != name) {
			b.set_text(name);
		}
		if (sp) {
			b.enable();
		}
		else {
			b.disable();
		}
		b.set_groesse(koord(width, 14));
	}
}


bool privatesign_info_t::infowin_event(event_t const* const ev)
{
	// Refreshed before the base class handles the event, since a player may have gone since the
	// last drawing.
	follow_players();
	return ding_infowin_t::infowin_event(ev);
}


void privatesign_info_t::zeichnen(koord const pos, koord const size)
{
	follow_players();
	ding_infowin_t::zeichnen(pos, size);
}


bool privatesign_info_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	karte_t const* const welt = roadsign->get_welt();
	// For anyone but the sign's owner the click is consumed and no command is sent.
	if (welt->get_active_player() != roadsign->get_besitzer()) {
		return true;
	}
	for (int i = 0; i < button_count; i++) {
		if (sender != &buttons[i] || welt->get_spieler((uint8)i) == nullptr) {
			continue;
		}
		// The mask travels as two bytes: selector 1 carries slots 0 to 7, selector 0 the rest.
		// With mask 0x0003, a click on box 10 gives 0x0403 and sends 4 with selector 0.
		uint16 const mask = (uint16)(roadsign->get_player_mask() ^ (1u << i));
		if (i < 8) {
			send_sign_change(roadsign, 1, mask & 255);
		}
		else {
			send_sign_change(roadsign, 0, (mask >> 8) & 255);
		}
		buttons[i].pressed = (mask >> i) & 1;
		break;
	}
	return true;
}


void privatesign_info_t::update_data()
{
	uint16 const mask = roadsign->get_player_mask();
	for (int i = 0; i < button_count; i++) {
		buttons[i].pressed = (mask >> i) & 1;
	}
}
