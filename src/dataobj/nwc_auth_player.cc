#include "nwc_auth_player.h"

#include "../kolworld.h"
#include "../player/spieler.h"
#include "network_socket_list.h"
#include "nwc_join.h"

int nwc_join_t::pending_join_client = -1;


void nwc_auth_player_t::init_player_lock_server(karte_t* welt)
{
	uint16 unlocked = 0;
	for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT - 1; i++) {
		spieler_t* const sp = welt->get_spieler(i);
		bool const open = !sp || sp->access_password_hash().empty()
		                  || sp->access_password_hash() == welt->get_player_password_hash(i);
		if (open) {
			unlocked = (uint16)(unlocked | (1u << i));
		}
		if (sp) {
			sp->unlock(open, false);
		}
	}
	socket_list_t::get_client(0).player_unlocked = unlocked;
}
