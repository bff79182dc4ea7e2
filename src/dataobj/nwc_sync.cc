#include "nwc_sync.h"

#include <cstdio>
#include <unistd.h>

#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "loadsave.h"
#include "network.h"
#include "network_socket_list.h"
#include "nwc_auth_player.h"
#include "nwc_join.h"
#include "nwc_nick.h"
#include "nwc_ready.h"
#include "umgebung.h"

namespace {

constexpr uint8 COMPANY_SLOTS = karte_t::MAX_PLAYER_COUNT - 1;
char const* const sync_version = "0.112.4";

// Saving and loading with the active player and the open windows.
struct reload_for_sync_t
{
	bool const kept = umgebung_t::reload_for_sync;
	reload_for_sync_t() { umgebung_t::reload_for_sync = true; }
	~reload_for_sync_t() { umgebung_t::reload_for_sync = kept; }
};

} // namespace


bool nwc_sync_t::queued = false;
uint32 nwc_sync_t::queued_step = 0;
uint32 nwc_sync_t::queued_map_counter = 0;


void nwc_sync_t::note_queued(uint32 const step, uint32 const map_counter)
{
	queued = true;
	queued_step = step;
	queued_map_counter = map_counter;
}


bool nwc_sync_t::is_queued(karte_t const* const welt)
{
	// Carried out, the world has the new map counter; dropped with its
	// world, its step passes.
	return queued && welt->get_map_counter() == queued_map_counter && welt->get_sync_steps() <= queued_step;
}


void nwc_sync_t::rdwr()
{
	network_world_command_t::rdwr();
	packet->rdwr_long(client_id);
	packet->rdwr_long(new_map_counter);
	// Only the server synchronises: one from a peer would reload the
	// server's world, or end its game with a step already passed.
	if (packet->is_loading() && network_is_server()) {
		packet->failed();
	}
}


void nwc_sync_t::do_command(karte_t* welt)
{
	program_log->warning("nwc_sync_t::do_command", "sync_steps %d", get_sync_step());
	koord const view = welt->get_world_position();
	sint16 const x_off = welt->get_x_off(), y_off = welt->get_y_off();
	uint8 const active = welt->get_active_player_nr();
	uint16 unlocked = 0;
	for (uint8 i = 0; i < COMPANY_SLOTS; i++) {
		if (spieler_t const* const sp = welt->get_spieler(i); sp && !sp->is_locked()) {
			unlocked = (uint16)(unlocked | (1u << i));
		}
	}
	if (umgebung_t::home_dir && chdir(umgebung_t::home_dir) != 0) {
		program_log->warning("nwc_sync_t::do_command", "cannot change to %s", umgebung_t::home_dir);
	}

	if (network_is_server()) {
		server_reload(welt);
	}
	else {
		client_reload(welt);
	}
	if (!umgebung_t::network_game) {
		return;  // the reload failed and left the game
	}

	welt->set_world_position(view, x_off, y_off);
	welt->change_active_player(active, true);
	for (uint8 i = 0; i < COMPANY_SLOTS; i++) {
		if (spieler_t* const sp = welt->get_spieler(i)) {
			sp->unlock((unlocked & (1u << i)) != 0, false);
		}
	}
}


void nwc_sync_t::client_reload(karte_t* welt)
{
	char name[64];
	snprintf(name, sizeof(name), "client%u-network.sve", (unsigned)network_own_client_id());
	uint32 const step = welt->get_sync_steps();
	{
		reload_for_sync_t const flag;
		if (!welt->speichern(name, loadsave_t::autosave_mode, sync_version, true) || !welt->laden(name)) {
			program_log->warning("nwc_sync_t::do_command", "reload of %s failed", name);
			welt->network_disconnect();
			return;
		}
	}
	welt->network_game_set_pause(true, step);
	welt->set_map_counter(new_map_counter);
	network_send_to_server(new nwc_ready_t(step, welt->get_map_counter(), welt->get_checklist_at(step)));
}


void nwc_sync_t::server_reload(karte_t* welt)
{
	char hashes[64], game[64];
	snprintf(hashes, sizeof(hashes), "server%d-pwdhash.sve", network_server_port);
	snprintf(game, sizeof(game), "server%d-network.sve", network_server_port);
	bool hashes_written = false;
	{
		loadsave_t file;
		// The hashes open every company: no other user of the machine reads them.
		if (file.wr_open(hashes, loadsave_t::save_mode, "hashes", sync_version, true)) {
			welt->rdwr_password_hashes(&file);
			char const* const error = file.close();
			if (error) {
				program_log->warning("nwc_sync_t::do_command", "cannot write %s: %s", hashes, error);
			}
			hashes_written = !error;
		}
	}
	// The game file carries no password hash: a client never learns one.
	uint16 unlocked = 0;
	pwd_hash_t kept[COMPANY_SLOTS];
	for (uint8 i = 0; i < COMPANY_SLOTS; i++) {
		spieler_t* const sp = welt->get_spieler(i);
		if (!sp || sp->access_password_hash().empty()) {
			unlocked = (uint16)(unlocked | (1u << i));
		}
		else {
			kept[i] = sp->access_password_hash();
			sp->access_password_hash().clear();
		}
	}
	uint32 const step = welt->get_sync_steps();
	bool game_sent = false;
	{
		reload_for_sync_t const flag;
		if (!hashes_written || !welt->speichern(game, loadsave_t::save_mode, sync_version, true)) {
			// The world goes on as it is, passwords and all: a game file left
			// by an earlier synchronisation is no state of this world.
			program_log->warning("nwc_sync_t::do_command", "cannot write %s", hashes_written ? game : hashes);
			for (uint8 i = 0; i < COMPANY_SLOTS; i++) {
				if (spieler_t* const sp = welt->get_spieler(i)) {
					if (!kept[i].empty()) {
						sp->access_password_hash() = kept[i];
					}
				}
			}
			// No game will come: the joining client learns it from its closed
			// connection instead of waiting for the game.
			SOCKET const joiner = nwc_join_t::pending_join_client;
			if (joiner != INVALID_SOCKET && socket_list_t::get_socket(client_id) == joiner) {
				program_log->warning("nwc_sync_t::do_command", "the joining client %u is let go", (unsigned)client_id);
				socket_list_t::remove_client(joiner);
			}
		}
		else {
			// Only to the connection that asked to join: once it has gone, its
			// entry may already belong to the next connection.
			bool const joining = nwc_join_t::pending_join_client != INVALID_SOCKET
			                     && socket_list_t::get_socket(client_id) == nwc_join_t::pending_join_client;
			char const* const error = joining ? network_send_file(client_id, game) : "Client closed connection during transfer";
			if (error) {
				program_log->warning("nwc_sync_t::do_command", "send game failed with: %s", error);
			}
			game_sent = !error;
			if (!welt->laden(game)) {
				// The server's own save is unreadable: nobody can follow it.
				program_log->error("nwc_sync_t::do_command", "cannot reload %s", game);
			}
		}
	}
	welt->network_game_set_pause(false, step);
	welt->set_map_counter(new_map_counter);
	nwc_ready_t::remember_map_counter(new_map_counter);
	forget_queued();  // it has had its step

	if (game_sent && socket_list_t::get_socket(client_id) != INVALID_SOCKET) {
		nwc_ready_t ready(step, welt->get_map_counter(), welt->get_checklist_at(step));
		if (ready.send(socket_list_t::get_socket(client_id))) {
			socket_list_t::change_state(client_id, socket_info_t::playing);
			socket_list_t::get_client(client_id).player_unlocked = unlocked;
			nwc_auth_player_t lock;
			lock.set_unlock(unlocked);
			socket_list_t::send_to_client(client_id, lock);
			nwc_nick_t::announce_client_event(welt, client_id, nwc_nick_t::EVENT_JOIN, nullptr);
		}
		else {
			program_log->warning("nwc_sync_t::do_command", "send of NWC_READY failed");
		}
	}
	nwc_join_t::pending_join_client = INVALID_SOCKET;
}
