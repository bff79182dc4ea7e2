/*
 * A password hash goes to the server and a mask of unlocked companies comes back, both in the same
 * kind of command. On the server, execute lets joined clients and administrators through to
 * check_password, which sets a new password, unlocks the company or counts a wrong guess, then
 * sends the client its mask. On a client, execute hands the mask to apply_mask. Guesses are
 * limited by two counts, one in the connection's socket_info_t and one by address in
 * address_tries.
 */
#include "nwc_auth_player.h"

#include "../gui/ki_kontroll.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../platform/kolsys.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"
#include "address_tries.h"
#include "network.h"
#include "network_socket_list.h"

namespace {

// Company slots that can carry a password; the public player included.
constexpr uint8 COMPANY_SLOTS = karte_t::MAX_PLAYER_COUNT - 1;

// Kept apart from the connections, so a client that connects again from the same address finds its
// wrong guesses still counted.
address_tries_t address_tries(nwc_auth_player_t::ADDRESS_TRY_PERIOD_MS);

spieler_t* company(karte_t* welt, uint8 nr)
{
	return nr < COMPANY_SLOTS ? welt->get_spieler(nr) : nullptr;
}

} // namespace


void nwc_auth_player_t::rdwr()
{
	network_command_t::rdwr();
	for (int i = 0; i < 20; i++) {
		packet->rdwr_byte(hash[i]);
	}
	packet->rdwr_byte(player_nr);
	packet->rdwr_short(unlock);
}


bool nwc_auth_player_t::execute(karte_t* welt)
{
	program_log->message("nwc_auth_player_t::execute", "plnr = %d  unlock = %d  our_client_id = %d", player_nr,
		unlock, (int)our_client_id);
	uint32 const client = get_sending_client();
	// Client 0 is the server's own player: ANSWER in its command marks a mask to apply, any other
	// number a password to check.
	if (!network_is_server() || (client == 0 && player_nr == ANSWER)) {
		apply_mask(welt, unlock);
		ki_kontroll_t::update_open_window();
		return true;
	}
	// Only those in the game, and the administrator, may give a password.
	if (socket_list_t::is_joined(client)
	    || (socket_list_t::is_valid_client_id(client) && socket_list_t::get_client(client).is_admin())) {
		check_password(welt, client);
	}
	ki_kontroll_t::update_open_window();
	return true;
}


void nwc_auth_player_t::check_password(karte_t* welt, uint32 client)
{
	socket_info_t& info = socket_list_t::get_client(client);
	spieler_t* const sp = company(welt, player_nr);
	bool const admin = info.is_admin();
	if (player_nr < COMPANY_SLOTS && (info.is_player_unlocked(player_nr) || admin)) {
		program_log->message("nwc_auth_player_t::execute", "set pwd for plnr = %d", player_nr);
		if (sp && sp->access_password_hash() != hash) {
			sp->access_password_hash() = hash;
			socket_list_t::unlock_player_all(player_nr, hash.empty(), client);
		}
	}
	else if (sp && may_try_password(client) && sp->access_password_hash() == hash) {
		program_log->message("nwc_auth_player_t::execute", "unlock plnr = %d at our_client_id = %d", player_nr,
			(int)our_client_id);
		info.unlock_player(player_nr);
	}
	else if (sp) {
		// Tries refused by may_try_password also end here, even with the right hash, so they keep
		// raising the counts.
		count_wrong_password(client);
	}

	// The server's own player gets no packet; its company object is set directly from the mask of
	// entry 0.
	if (client == 0) {
		if (sp) {
			sp->unlock(socket_list_t::get_client(0).is_player_unlocked(player_nr), false);
		}
		return;
	}
	nwc_auth_player_t answer;
	answer.set_unlock(socket_list_t::get_client(client).player_unlocked);
	socket_list_t::send_to_client(client, answer);
}


bool nwc_auth_player_t::may_try_password(uint32 client)
{
	if (client == 0) {
		return true;
	}
	socket_info_t const& info = socket_list_t::get_client(client);
	// Five wrong guesses use up a connection: counts 0 to 4 pass, 5 does not. Four such
	// connections from one address within the period reach its limit of 20.
	bool const allowed = info.password_tries < TRIES_PER_CONNECTION
	                     && address_tries.tries_of(info.address.address) < TRIES_PER_ADDRESS;
	if (!allowed) {
		// Answered like a wrong guess: the answer tells nothing more.
		program_log->warning("nwc_auth_player_t::execute", "client %u tried too many passwords", (unsigned)client);
	}
	return allowed;
}


void nwc_auth_player_t::count_wrong_password(uint32 client)
{
	if (client == 0) {
		return;
	}
	socket_info_t& info = socket_list_t::get_client(client);
	// Stops at 255 so that the count cannot wrap to 0 and allow new guesses.
	if (info.password_tries < 255) {
		info.password_tries++;
	}
	address_tries.tries_of(info.address.address)++;
}


void nwc_auth_player_t::apply_mask(karte_t* welt, uint16 mask)
{
	// Bit i stands for slot i: mask 5 unlocks slots 0 and 2 and locks the others.
	for (uint8 i = 0; i < COMPANY_SLOTS; i++) {
		if (spieler_t* const sp = welt->get_spieler(i)) {
			sp->unlock((mask & (1u << i)) != 0, false);
		}
	}
}


void nwc_auth_player_t::init_player_lock_server(karte_t* welt)
{
	uint16 unlocked = 0;
	for (uint8 i = 0; i < COMPANY_SLOTS; i++) {
		spieler_t* const sp = welt->get_spieler(i);
		// An empty slot counts as open too, so its bit is set although there is no company to
		// unlock.
		bool const open = !sp || sp->access_password_hash().empty()
		                  || sp->access_password_hash() == welt->get_player_password_hash(i);
		if (open) {
			unlocked = (uint16)(unlocked | (1u << i));
		}
		if (sp) {
			sp->unlock(open, false);
		}
	}
	if (socket_list_t::is_valid_client_id(0)) {
		socket_list_t::get_client(0).player_unlocked = unlocked;
	}
	program_log->message("nwc_auth_player_t::init_player_lock_server", "new = %d", unlocked);
}
