/*
 * Takes a typed password that either unlocks a player or becomes that player's new one, and edits
 * the name when the player's settings are open to the user. Input arrives in action_triggered,
 * which passes a password to take_password and a name to rename_owner. take_password hashes the
 * buffer and wipes it, then sends the hash to the server or settles the matter locally, where
 * may_set decides between setting and checking.
 */
#include "password_frame.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/network.h"
#include "../dataobj/nwc_auth_player.h"
#include "../dataobj/pwd_hash.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolstring.h"
#include "../utils/sha1.h"
#include "kolwin.h"

namespace {

// Whether a player's own settings are open to the user of this copy.
bool may_set(karte_t const* welt, spieler_t const* sp)
{
	if (!sp->is_locked()) {
		return true;
	}
	// A locked player can still be managed from slot 1, but only while slot 1 is the active player
	// and is itself unlocked. Without a world a locked player stays closed.
	spieler_t const* const public_player = welt ? welt->get_spieler(1) : nullptr;
	return welt && welt->get_active_player_nr() == 1 && public_player && !public_player->is_locked();
}

}  // namespace


password_frame_t::password_frame_t(spieler_t* const player) :
	gui_frame_t(translator::translate("Enter Password"), player),
	owner(player),
	password_label(nullptr, 240, ALIGN_LEFT),
	name_label(nullptr, 240, ALIGN_LEFT)
{
	password_buffer[0] = 0;
	name_buffer[0] = 0;
	// Decided once, at construction: the window keeps its input field or its plain label even if
	// the lock changes while it is open.
	name_editable = may_set(owner->get_welt(), owner);
	if (name_editable) {
		strncpy_terminated(name_buffer, owner->get_name(), sizeof(name_buffer));
		name_input.set_text(name_buffer, sizeof(name_buffer));
		name_input.set_pos(koord(10, 4));
		name_input.set_groesse(koord(340, GUI_BUTTON_HEIGHT));
		name_input.add_listener(this);
		add_komponente(&name_input);
	}
	else {
		name_label.set_text_pointer(owner->get_name());
		name_label.set_pos(koord(10, 4));
		add_komponente(&name_label);
	}
	password_label.init("Password", koord(10, GUI_BUTTON_HEIGHT + 10));
	add_komponente(&password_label);
	password_input.set_text(password_buffer, sizeof(password_buffer));
	password_input.set_pos(koord(75, GUI_BUTTON_HEIGHT + 8));
	password_input.set_groesse(koord(275, GUI_BUTTON_HEIGHT));
	password_input.add_listener(this);
	add_komponente(&password_input);
	set_focus(&password_input);
	set_fenstergroesse(koord(360, 2 * GUI_BUTTON_HEIGHT + 28));
}


password_frame_t::~password_frame_t()
{
	wipe_password();
}


// An empty text skips set_from_sha1, so the result is a default-constructed hash and not the
// digest of zero bytes.
pwd_hash_t password_frame_t::hash_of(char const* const text)
{
	SHA1 sha;
	size_t const len = strlen(text);
	sha.AddBytes((unsigned char const*)text, (unsigned)len);
	pwd_hash_t hash;
	if (len > 0) {
		hash.set_from_sha1(sha);
	}
	// The digest's state holds the text's last block.
	explicit_bzero(static_cast<void*>(&sha), sizeof(sha));
	return hash;
}


// A plain memset on a buffer that is about to die may be optimised away, explicit_bzero may not.
// The field is then given the emptied buffer again.
void password_frame_t::wipe_password()
{
	explicit_bzero(password_buffer, sizeof(password_buffer));
	password_input.set_text(password_buffer, sizeof(password_buffer));
}


void password_frame_t::take_password()
{
	// The hash must be taken before the wipe, or each password would count as the empty text.
	pwd_hash_t const hash = hash_of(password_buffer);
	wipe_password();
	karte_t* const welt = owner->get_welt();
	uint8 const nr = owner->get_player_nr();
	welt->store_player_password_hash(nr, hash);
	if (umgebung_t::network_game) {
		// The server decides; until it answers, no further request goes out.
		owner->unlock(!owner->is_locked(), true);
		network_send_to_server(new nwc_auth_player_t(nr, hash));
		return;
	}
	// With the settings open the hash becomes the new password; otherwise it is only an attempt to
	// unlock.
	if (may_set(welt, owner)) {
		owner->access_password_hash() = hash;
		owner->unlock(true, false);
		return;
	}
	owner->check_unlock(hash);
}


void password_frame_t::rename_owner() const
{
	// Player 3 renamed to "Coal" gives "p3,Coal". The buffer holds the longest name, 255
	// characters, plus the prefix.
	char param[300];
	snprintf(param, sizeof(param), "p%u,%s", (unsigned)owner->get_player_nr(), name_buffer);
	run_tool_once(owner->get_welt(), wkz_rename_t::tool_id, param, owner);
}


bool password_frame_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	// An empty password counts only with value 1; other events from an empty field change nothing.
	if (sender == &password_input && (password_buffer[0] != 0 || value.number == 1)) {
		if (owner->is_unlock_pending()) {
			// A request is on its way: neither another one nor closing.
			wipe_password();
			return true;
		}
		take_password();
	}
	if (sender == &name_input) {
		rename_owner();
	}
	// Value 1 closes the window after input in either field. The pending case has already
	// returned, so it leaves the window open.
	if (value.number == 1) {
		win_close(this);
	}
	return true;
}
