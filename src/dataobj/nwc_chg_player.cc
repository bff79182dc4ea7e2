#include "nwc_chg_player.h"

#include "../kolworld.h"
#include "network_socket_list.h"


void nwc_chg_player_t::rdwr()
{
	network_broadcast_world_command_t::rdwr();
	packet->rdwr_byte(action);
	packet->rdwr_byte(player_nr);
	packet->rdwr_short(param);
	packet->rdwr_bool(from_script);
}


network_broadcast_world_command_t* nwc_chg_player_t::clone(karte_t* welt)
{
	uint32 const sender = get_sending_client();
	if (!socket_list_t::is_valid_client_id(sender)) {
		return nullptr;
	}
	bool const script = from_script && sender == 0;
	bool const public_unlocked = socket_list_t::get_client(sender).is_player_unlocked(1) || script;
	if (!welt->apply_player_change(action, player_nr, param, public_unlocked, false)) {
		return nullptr;
	}
	return new nwc_chg_player_t(get_sync_step(), get_map_counter(), action, player_nr, param, false);
}


void nwc_chg_player_t::do_command(karte_t* welt)
{
	// The server has tested the right already.
	welt->apply_player_change(action, player_nr, param, true, true);
	if (action == karte_t::CHANGE_CREATE || action == karte_t::CHANGE_DELETE) {
		socket_list_t::unlock_player_all(player_nr, true, 0xFFFFFFFFu);
	}
}
