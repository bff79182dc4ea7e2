// Players of the world: dissolving, changes of players and the active player.

#include "kolworld.h"
#include "kolmenu_toolbar.h"

#include <cstdio>

#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dataobj/network.h"
#include "dataobj/scenario.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_chg_player.h"
#include "gui/ki_kontroll.h"
#include "gui/kolwin.h"
#include "gui/reliefkarte.h"
#include "gui/news_sink.h"
#include "kolmesg.h"
#include "player/spieler.h"
#include "dings/zeiger.h"
#include "kolwerkz.h"
#include "utils/log.h"

void karte_t::dissolve_player(uint8 nr)
{
	if (nr == 1 || nr >= MAX_PLAYER_COUNT - 1 || !spieler[nr]) {
		return;
	}
	// Its windows go first, while what they show is still there.
	win_close_of_player(spieler[nr]);
	// Its stops, ways and buildings join the liquidation with the players' monthly work.
	spieler[nr]->ai_bankrupt();
	reliefkarte_t::player_gone(spieler[nr]);
	delete spieler[nr];
	spieler[nr] = nullptr;
	nwc_chg_player_t::forget_company(nr);
	if (scenario) {
		scenario->forget_player(nr);
	}
	settings.set_player_type(nr, 0);
	if (nr == 0) {
		create_player(0, 1);  // slot 0 is never left empty
		if (network_is_server()) {
			// The new company has no password: the server's record of who
			// may act as it follows, as it does for a company founded by command.
			socket_list_t::unlock_player_all(0, true, socket_list_t::get_count());
		}
	}
	if (nr == active_player_nr) {
		active_player_nr = 0;
		if (network_server_port == 0) {
			news_sink_t::show_plain("Bankrott:\n\nDu bist bankrott.\n");
		}
	}
}


bool karte_t::apply_player_change(uint8 kind, uint8 nr, uint16 param, bool public_unlocked, bool exec)
{
	switch (kind) {
		case CHANGE_TOGGLE_FREEPLAY:
			if (!public_unlocked || !settings.get_allow_player_change()) {
				return false;
			}
			if (exec) {
				settings.set_freeplay(!settings.is_freeplay());
			}
			return true;
		case CHANGE_DELETE:
			// The public player is never dissolved: a removal of it is refused,
			// or every copy would unlock it for a change that did nothing.
			if (nr == 1 || nr >= MAX_PLAYER_COUNT - 1 || !spieler[nr]) {
				return false;
			}
			if (exec) {
				dissolve_player(nr);
			}
			return true;
		case CHANGE_CREATE:
			if (!(param == 1 || public_unlocked) || param >= 4 || nr >= MAX_PLAYER_COUNT - 1 || spieler[nr]) {
				return false;
			}
			if (exec) {
				create_player(nr, (uint8)param);
				if (param != 1 && spieler[nr]) {
					spieler[nr]->set_active(true);
					settings.set_player_active(nr, spieler[nr]->is_active());
				}
			}
			return true;
		default:
			return false;
	}
}


void karte_t::request_player_change(uint8 kind, uint8 nr, uint16 param, bool unlocked)
{
	if (umgebung_t::network_game) {
		// The server decides from its own record whether this client unlocked
		// the public player; the flag counts only for the server's own scripts.
		network_send_to_server(new nwc_chg_player_t(sync_steps, map_counter, kind, nr, param, unlocked));
		return;
	}
	bool const public_unlocked = (spieler[1] && !spieler[1]->is_locked()) || unlocked;
	apply_player_change(kind, nr, param, public_unlocked, true);
	ki_kontroll_t::update_open_window();
}


spieler_t* karte_t::change_active_player(uint8 nr, bool silent)
{
	uint8 chosen = nr;
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		uint8 const slot = (uint8)((nr + i) % MAX_PLAYER_COUNT);
		if (spieler[slot]) {
			chosen = slot;
			break;
		}
	}
	koord3d const cursor_at = zeiger ? zeiger->get_pos() : koord3d::invalid;
	if (!settings.get_allow_player_change() && spieler[1] && spieler[1]->is_locked()) {
		active_player_nr = 0;
		if (chosen != 0) {
			news_sink_t::show_timed("On this map, you are not\nallowed to change player!\n");
		}
		cursor_for_active_tool(cursor_at);
		return spieler[0];
	}
	if (zeiger) {
		zeiger->move_to(koord3d::invalid);
	}
	// The tool the last player had selected is done with.
	if (werkzeug_t* const previous = werkzeug[active_player_nr % MAX_PLAYER_COUNT]) {
		previous->flags |= werkzeug_t::WFL_LOCAL;
		previous->exit(this, spieler[active_player_nr % MAX_PLAYER_COUNT]);
		previous->flags = 0;
	}
	active_player_nr = chosen;
	refresh_toolbars(this);
	if (!silent && spieler[chosen]) {
		char buf[512];
		snprintf(buf, sizeof(buf), translator::translate("Now active as %s.\n"), spieler[chosen]->get_name());
		message->add_msg(buf, koord::invalid, message_t::company | message_t::local_flag,
			(uint16)(chosen | message_t::PLAYER_COLOUR_FLAG), 0xFFFF);
	}
	set_dirty();
	cursor_for_active_tool(cursor_at);
	return spieler[chosen];
}


void karte_t::cursor_for_active_tool(koord3d const pos)
{
	if (!zeiger) {
		return;
	}
	if (werkzeug_t* const tool = werkzeug[active_player_nr % MAX_PLAYER_COUNT]) {
		zeiger->move_to(koord3d::invalid);
		tool->setup_cursor(zeiger);
	}
	zeiger->move_to(pos);
}


void karte_t::rdwr_password_hashes(loadsave_t* file)
{
	for (uint8 i = 0; i < MAX_PLAYER_COUNT - 1; i++) {
		pwd_hash_t dropped;
		pwd_hash_t& hash = spieler[i] ? spieler[i]->access_password_hash() : dropped;
		for (int b = 0; b < 20; b++) {
			file->rdwr_i8(hash[b]);
		}
	}
}


void karte_t::clear_password_hashes()
{
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		player_password_hash[i].clear();
		if (spieler[i]) {
			spieler[i]->check_unlock(player_password_hash[i]);
		}
	}
}
