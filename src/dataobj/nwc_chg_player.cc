/*
 * Founds, removes or otherwise changes a company through a broadcast command, and keeps a record
 * by slot of who founded and who played each one. clone tests a request and returns the copy to
 * broadcast, or null to drop it; do_command then carries the change out. The founder's connection
 * data passes from clone to do_command in pending_company_creator, which rdwr leaves out, so it
 * never goes over the wire.
 */
#include "nwc_chg_player.h"

#include "../gui/ki_kontroll.h"
#include "../kolworld.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "network.h"

// Each slot owns its record; null means that no founder is known.
connection_info_t* nwc_chg_player_t::company_creator[COMPANY_SLOTS];
slist_tpl<connection_info_t> nwc_chg_player_t::company_played_by[COMPANY_SLOTS];


nwc_chg_player_t::~nwc_chg_player_t()
{
	// Still set only when do_command has not passed it on to company_creator.
	delete pending_company_creator;
}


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
	if (!socket_list_t::is_joined(sender)) {
		return nullptr;  // a connection that has not joined founds no company
	}
	// The flag in the packet counts only from client 0; a remote client cannot claim it.
	bool const script = from_script && sender == 0;
	socket_info_t const& info = socket_list_t::get_client(sender);
	bool const public_unlocked = info.is_player_unlocked(1) || script;
	// Removing a company is for whoever may act as it or as the public
	// player; the world itself asks for no right.
	if (action == karte_t::CHANGE_DELETE && sender != 0 && !public_unlocked && !info.is_player_unlocked(player_nr)) {
		program_log->warning("nwc_chg_player_t::clone", "client %d not allowed to remove player %d", (int)sender,
			player_nr);
		return nullptr;
	}
	if (!welt->apply_player_change(action, player_nr, param, public_unlocked, false)) {
		return nullptr;
	}
	nwc_chg_player_t* const c = new nwc_chg_player_t(get_sync_step(), get_map_counter(), action, player_nr, param, false);
	if (action == karte_t::CHANGE_CREATE) {
		connection_info_t const& who = info.address;
		// A copy, as the entry of the connection may change or go before do_command runs.
		c->pending_company_creator = new connection_info_t(who);
		char name[256];
		program_log->warning("nwc_chg_player_t::clone", "pending_company_creator for %d is set to %s/%s", player_nr,
			who.address.get_str(), escape_control_chars(name, who.nickname.c_str()));
	}
	return c;
}


void nwc_chg_player_t::do_command(karte_t* welt)
{
	// The server has tested the right already; the slot may have changed
	// since, by a command of the same steps.
	if (!welt->apply_player_change(action, player_nr, param, true, true)) {
		return;
	}
	if (network_is_server() && action == karte_t::CHANGE_CREATE && player_nr < COMPANY_SLOTS) {
		delete company_creator[player_nr];
		company_creator[player_nr] = pending_company_creator;
		// Ownership has moved to the slot; left set, the destructor would free the record the slot
		// still points to.
		pending_company_creator = nullptr;
		if (connection_info_t const* const who = company_creator[player_nr]) {
			char name[256];
			program_log->warning("nwc_chg_player_t::do_command", "company_creator for %d is set to %s/%s", player_nr,
				who->address.get_str(), escape_control_chars(name, who->nickname.c_str()));
		}
	}
	if (action == karte_t::CHANGE_CREATE || action == karte_t::CHANGE_DELETE) {
		// Founding and removing open the slot to everybody, as clearing a password does, so locks
		// of its former company do not stay.
		socket_list_t::unlock_player_all(player_nr, true, 0xFFFFFFFFu);
	}
	ki_kontroll_t::update_open_window();
}


connection_info_t const* nwc_chg_player_t::get_company_creator(uint8 nr)
{
	return nr < COMPANY_SLOTS ? company_creator[nr] : nullptr;
}


slist_tpl<connection_info_t> const& nwc_chg_player_t::get_company_played_by(uint8 nr)
{
	// The caller gets a reference, so a number out of range needs a list that outlives the call.
	static slist_tpl<connection_info_t> const nobody;
	return nr < COMPANY_SLOTS ? company_played_by[nr] : nobody;
}


void nwc_chg_player_t::company_played_by_add(uint8 nr, connection_info_t const& who)
{
	if (nr < COMPANY_SLOTS) {
		company_played_by[nr].append_unique(who);
	}
}


void nwc_chg_player_t::rename_player_of_company(connection_info_t const& who, char const* nickname)
{
	// One person may have played for several companies, so the search does not end at a match.
	for (slist_tpl<connection_info_t>& list : company_played_by) {
		for (connection_info_t& entry : list) {
			if (entry == who) {
				entry.nickname = nickname;
			}
		}
	}
}


void nwc_chg_player_t::forget_company(uint8 nr)
{
	if (nr >= COMPANY_SLOTS) {
		return;
	}
	delete company_creator[nr];
	// Without this, get_company_creator would return the freed record and the next delete would
	// free it again.
	company_creator[nr] = nullptr;
	company_played_by[nr].clear();
}
