// Joining a server, the transfer of whole files over a connection and the
// query of a server's game information.

#include "network.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/select.h>
#include <sys/socket.h>

#include "../kolworld.h"
#include "../loadingscreen.h"
#include "../platform/kolsys.h"
#include "../utils/log.h"
#include "gameinfo.h"
#include "loadsave.h"
#include "network_cmd.h"
#include "network_socket_list.h"
#include "nwc_game.h"
#include "nwc_gameinfo.h"
#include "nwc_join.h"
#include "nwc_sync.h"
#include "translator.h"
#include "umgebung.h"

namespace {

// Waits up to timeout_ms for readable bytes on s.
bool readable(SOCKET s, uint32 timeout_ms)
{
	if (s < 0 || s >= FD_SETSIZE) {
		return false;
	}
	fd_set set;
	FD_ZERO(&set);
	FD_SET(s, &set);
	timeval tv;
	tv.tv_sec = (time_t)(timeout_ms / 1000);
	tv.tv_usec = (suseconds_t)((timeout_ms % 1000) * 1000);
	return select(s + 1, &set, nullptr, nullptr, &tv) == 1;
}

// Polls up to tries times for a command of the wanted id; others that come
// meanwhile are dropped. None when the tries ran out or the connection went.
network_command_t* wait_for_command(karte_t* welt, SOCKET s, uint16 id, int tries, int timeout_ms, bool& other)
{
	other = false;
	for (int i = 0; i < tries; i++) {
		network_command_t* const nwc = network_check_activity(welt, timeout_ms);
		if (nwc && nwc->get_id() == id) {
			return nwc;
		}
		if (nwc) {
			other = true;
			delete nwc;
		}
		else {
			other = false;
		}
		if (!socket_list_t::has_client(s)) {
			return nullptr;  // the server has gone: waiting longer tells nothing
		}
	}
	return nullptr;
}

} // namespace


char const* network_receive_file(SOCKET s, char const* name, sint32 length)
{
	uint32 const bytes = length > 0 ? (uint32)length : 0;
	return network_receive_file(s, name, length, NETWORK_TRANSFER_TIME_MS + bytes / 32);
}


char const* network_receive_file(SOCKET s, char const* name, sint32 length, uint32 time_limit_ms)
{
	remove(name);
	program_log->message("network_receive_file", "File size %li", (long)length);
	if (length <= 0) {
		return nullptr;
	}
	// A server names the size: one that names more than any game needs
	// would fill the disk.
	if ((uint32)length > NETWORK_MAX_FILE_SIZE) {
		program_log->warning("network_receive_file", "refused a file of %li bytes", (long)length);
		return "Not enough bytes transferred";
	}
	loadingscreen_t ls(translator::translate("Transferring game ..."), (uint32)length, true, true);
	FILE* const f = fopen(name, "wb");
	if (!f) {
		program_log->warning("network_receive_file", "cannot write %s: %s", name, strerror(errno));
	}
	sint32 received = 0;
	bool stored = f != nullptr;
	// Bounded waits: a server that stops sending cannot hold the client.
	uint32 const deadline = dr_time() + time_limit_ms;
	while (f && received < length) {
		uint32 const now = dr_time();
		if ((sint32)(deadline - now) <= 0) {
			program_log->warning("network_receive_file", "transfer took too long");
			break;
		}
		uint32 const left = deadline - now;
		uint32 const wait = left < NETWORK_PIECE_TIME_MS ? left : NETWORK_PIECE_TIME_MS;
		if (!readable(s, wait)) {
			program_log->warning("network_receive_file", "no data for %u ms", (unsigned)wait);
			break;
		}
		char buf[4096];
		sint32 const want = length - received < (sint32)sizeof(buf) ? length - received : (sint32)sizeof(buf);
		ssize_t const r = recv(s, buf, (size_t)want, 0);
		if (r <= 0) {
			if (r < 0) {
				program_log->warning("network_receive_file", "recv failed with %i", (int)r);
			}
			break;
		}
		if (fwrite(buf, 1, (size_t)r, f) != (size_t)r) {
			program_log->warning("network_receive_file", "cannot write %s: %s", name, strerror(errno));
			stored = false;
			break;
		}
		received += (sint32)r;
		ls.set_progress((uint32)received);
	}
	// The last bytes reach the disk only as the file closes: a full disk
	// shows there, and a game cut short must not pass for one received.
	if (f && fclose(f) != 0 && stored) {
		program_log->warning("network_receive_file", "cannot write %s: %s", name, strerror(errno));
		stored = false;
	}
	return received < length || !stored ? "Not enough bytes transferred" : nullptr;
}


char const* network_send_file(uint32 client_id, char const* name)
{
	FILE* const f = fopen(name, "rb");
	if (!f) {
		program_log->warning("network_send_file", "could not open file %s", name);
		return "Could not open file";
	}
	fseek(f, 0, SEEK_END);
	long const length = ftell(f);
	fseek(f, 0, SEEK_SET);
	char const* error = nullptr;
	nwc_game_t game(length > 0 ? (uint32)length : 0);
	SOCKET const s = socket_list_t::get_socket(client_id);
	if (s == INVALID_SOCKET || !game.send(s)) {
		error = "Client closed connection during transfer";
	}
	else if (length > 0) {
		loadingscreen_t ls(translator::translate("Transferring game ..."), (uint32)length, true, true);
		long sent_total = 0;
		char buf[1024];
		// The server waits for nobody while it sends: a client that takes the
		// game at a trickle gets no more time than a receiver gives a sender.
		uint32 const deadline = dr_time() + NETWORK_TRANSFER_TIME_MS + (uint32)length / 32;
		// Exactly the length announced: bytes beyond it would be read as
		// packets by the client.
		while (sent_total < length) {
			size_t const want = length - sent_total < (long)sizeof(buf) ? (size_t)(length - sent_total) : sizeof(buf);
			size_t const n = fread(buf, 1, want, f);
			if (n == 0) {
				// The file has shrunk: the client would wait for bytes that
				// never come, so it learns from its closed connection.
				program_log->warning("network_send_file", "%s ended after %ld of %ld bytes", name, sent_total, length);
				socket_list_t::remove_client(s);
				error = "Client closed connection during transfer";
				break;
			}
			uint16 sent = 0;
			if ((sint32)(deadline - dr_time()) <= 0) {
				program_log->warning("network_send_file", "transfer took too long");
				socket_list_t::remove_client(s);
				error = "Client closed connection during transfer";
				break;
			}
			if (!network_send_data(s, buf, (uint16)n, sent, 250)) {
				socket_list_t::remove_client(s);
				error = "Client closed connection during transfer";
				break;
			}
			sent_total += (long)n;
			ls.set_progress((uint32)sent_total);
		}
	}
	fclose(f);
	return error;
}


char const* network_connect(char const* address, karte_t* welt)
{
	char const* err = nullptr;
	SOCKET const s = network_open_address(address, err);
	if (s == INVALID_SOCKET) {
		return err;
	}
	return network_join(s, welt);
}


char const* network_join(SOCKET s, karte_t* welt)
{
	char const* err = nullptr;
	{
		nwc_join_t join(umgebung_t::nickname.c_str());
		if (!join.send(s)) {
			network_close_socket(s);
			return "send of NWC_JOIN failed";
		}
	}
	socket_list_t::reset();
	socket_list_t::add_client(s, 0);
	uint32 const entry = socket_list_t::get_client_id(s);

	bool other = false;
	network_command_t* nwc = wait_for_command(welt, s, network_command_t::NWC_JOIN, 5, NETWORK_JOIN_WAIT_MS, other);
	nwc_join_t* const join = dynamic_cast<nwc_join_t*>(nwc);
	if (!nwc) {
		err = other ? "Protocol error (expected NWC_JOIN)" : "Server did not respond!";
	}
	else if (!join) {
		err = "Protocol error (expected NWC_JOIN)";
	}
	else if (join->get_accepted() != 1) {
		err = "Server busy";
	}
	else {
		// The server may have changed the name.
		umgebung_t::nickname = join->get_nickname() ? join->get_nickname() : "";
		network_set_own_client_id(join->get_client_id());
	}
	delete nwc;

	if (!err) {
		nwc = wait_for_command(welt, s, network_command_t::NWC_SYNC, 5, NETWORK_JOIN_WAIT_MS, other);
		if (nwc_sync_t const* const sync = dynamic_cast<nwc_sync_t const*>(nwc)) {
			welt->set_map_counter(sync->get_new_map_counter());
		}
		else {
			err = "Protocol error (expected NWC_SYNC)";
		}
		delete nwc;
	}
	if (!err) {
		nwc = wait_for_command(welt, s, network_command_t::NWC_GAME, 2, NETWORK_GAME_WAIT_MS, other);
		if (nwc_game_t const* const game = dynamic_cast<nwc_game_t const*>(nwc)) {
			char name[64];
			snprintf(name, sizeof(name), "client%u-network.sve", (unsigned)network_own_client_id());
			err = network_receive_file(s, name, (sint32)game->get_file_size());
			if (game->get_file_size() > 0x7FFFFFFFu) {
				err = "Not enough bytes transferred";
			}
		}
		else {
			err = "Protocol error (expected NWC_GAME)";
		}
		delete nwc;
	}
	if (err) {
		program_log->warning("network_connect", "%s", err);
		if (!socket_list_t::remove_client(s)) {
			network_close_socket(s);
		}
		return err;
	}
	socket_list_t::change_state(entry, socket_info_t::playing);
	return nullptr;
}


char const* network_gameinfo(char const* address, gameinfo_t* info)
{
	char const* err = nullptr;
	SOCKET const s = network_open_address(address, err);
	if (s == INVALID_SOCKET) {
		return err;
	}
	return network_query_gameinfo(s, info);
}


char const* network_query_gameinfo(SOCKET s, gameinfo_t* info)
{
	char const* err = nullptr;
	{
		nwc_gameinfo_t query;
		if (!query.send(s)) {
			network_close_socket(s);
			return "send of NWC_GAMEINFO failed";
		}
	}
	socket_list_t::add_client(s, 0);
	network_command_t* const nwc = network_check_activity(nullptr, NETWORK_JOIN_WAIT_MS);
	nwc_gameinfo_t const* const answer = dynamic_cast<nwc_gameinfo_t const*>(nwc);
	if (!nwc) {
		err = "Server did not respond!";
	}
	else if (!answer) {
		err = "Protocoll error (expected NWC_GAMEINFO)";
	}
	else if (answer->get_file_size() == 0) {
		err = "Server busy";
	}
	else if (answer->get_file_size() > NETWORK_MAX_GAMEINFO_SIZE) {
		// Waiting for it could take hours and fill the disk.
		program_log->warning("network_gameinfo", "refused game information of %u bytes",
			(unsigned)answer->get_file_size());
		err = "Server sent broken game information";
	}
	else {
		char name[64];
		snprintf(name, sizeof(name), "client%u-network.sve", (unsigned)answer->get_file_size());
		// A record of some kilobytes: a server that trickles it would hold
		// the list, and the whole program, for as long as a savegame takes.
		err = network_receive_file(s, name, (sint32)answer->get_file_size(), NETWORK_GAMEINFO_TIME_MS);
		if (answer->get_file_size() > 0x7FFFFFFFu) {
			err = "Not enough bytes transferred";
		}
		loadsave_t file;
		if (file.rd_open(name)) {
			gameinfo_t const read(&file);
			if (file.is_error()) {
				err = err ? err : "Server sent broken game information";
			}
			else {
				*info = read;
			}
			file.close();
		}
		else if (!err) {
			err = "Server sent broken game information";
		}
		remove(name);
	}
	delete nwc;
	if (!socket_list_t::remove_client(s)) {
		network_close_socket(s);
	}
	if (err) {
		program_log->warning("network_gameinfo", "%s", err);
	}
	return err;
}
