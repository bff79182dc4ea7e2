/*
 * Decides nicknames on the server and spreads the news of clients. A request passes through
 * server_checks_nickname(), which may replace the name in the command itself; a kept one goes on
 * to announce_client_event(), which updates the stored name, tells the client and sends out a
 * message tool with the text. The join request builds on the same rdwr() and name check. On a
 * client, execute() stores the name received.
 */
#include "nwc_nick.h"

#include <cstdio>
#include <cstring>

#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/csv.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "network.h"
#include "network_socket_list.h"
#include "nwc_chg_player.h"
#include "nwc_join.h"
#include "nwc_tool.h"
#include "translator.h"
#include "umgebung.h"

namespace {

// Null equals nothing, not even another null.
bool same_text(char const* a, char const* b)
{
	return a && b && strcmp(a, b) == 0;
}

// One comma-separated "__ChatLog__" line of a client event.
void chat_log(char const* kind, uint32 client, socket_info_t const& info, char const* a, char const* b = nullptr)
{
	CSV_t csv;
	csv.add_field(kind);
	csv.add_field((int)client);
	csv.add_field(info.address.address.get_str());
	csv.add_field(a);
	if (b) {
		csv.add_field(b);
	}
	char line[512];
	program_log->warning("__ChatLog__", "%s", escape_control_chars(line, csv.get_str()));
}

// Whether name is the one a refused wish of another client than client
// gets: that name is its client's, which could not be told apart else.
bool is_replacement_of_another(char const* name, uint32 client)
{
	unsigned id = 0;
	char own[32];
	if (!name || sscanf(name, "Client#%u", &id) != 1 || id == client) {
		return false;
	}
	// sscanf() also accepts text behind the number, so the name is rebuilt and compared whole:
	// from client 3, "Client#7" counts as another's, while "Client#7x" and "Client#07" do not.
	snprintf(own, sizeof(own), "Client#%u", id);
	return strcmp(own, name) == 0;
}

} // namespace


void nwc_nick_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_str(nickname);
}


bool nwc_nick_t::server_checks_nickname(uint32 client)
{
	bool taken = !nickname.c_str() || nickname.c_str()[0] == 0 || same_text(nickname.c_str(), "Admin")
	             || is_replacement_of_another(nickname.c_str(), client);
	for (uint32 i = 0; i < socket_list_t::get_count() && !taken; i++) {
		socket_info_t const& info = socket_list_t::get_client(i);
		// The client of a join in progress plays under its name soon.
		bool const joining = info.socket != INVALID_SOCKET && info.socket == nwc_join_t::pending_join_client;
		// Entry 0 counts in whatever state it is; other connections that are neither playing nor
		// joining block no name.
		if (i != client && (i == 0 || info.state == socket_info_t::playing || joining)) {
			taken = same_text(info.address.nickname.c_str(), nickname.c_str());
		}
	}
	if (taken) {
		char name[32];
		snprintf(name, sizeof(name), "Client#%u", (unsigned)client);
		nickname = name;
	}
	return !taken;
}


bool nwc_nick_t::execute(karte_t* welt)
{
	if (!network_is_server()) {
		umgebung_t::nickname = nickname.c_str() ? nickname.c_str() : "(null)";
		return true;
	}
	uint32 const client = get_sending_client();
	// Names are for those in the game.
	if (!socket_list_t::is_joined(client)) {
		return true;
	}
	// A refused wish ends here: the replacement stays in this command and nothing is announced.
	// The join request uses the replacement instead.
	if (server_checks_nickname(client)) {
		announce_client_event(welt, client, EVENT_NICK, nickname.c_str());
	}
	return true;
}


void nwc_nick_t::announce_client_event(karte_t* welt, uint32 client_id, int event, char const* nickname)
{
	if (!socket_list_t::is_valid_client_id(client_id)) {
		return;
	}
	socket_info_t& info = socket_list_t::get_client(client_id);
	int const lang = welt->get_settings().get_names_language();
	char text[512];
	switch (event) {
		case EVENT_NICK: {
			// Asking for the name it already has brings no message.
			if (!nickname || same_text(nickname, info.address.nickname.c_str())) {
				return;
			}
			snprintf(text, sizeof(text), translator::translate("%s now known as %s.", lang),
				info.address.nickname.c_str() ? info.address.nickname.c_str() : "", nickname);
			// Both calls are given info with the old name still in it, so it is overwritten only
			// after them.
			nwc_chg_player_t::rename_player_of_company(info.address, nickname);
			chat_log("namechange", client_id, info, info.address.nickname.c_str(), nickname);
			info.address.nickname = nickname;
			if (client_id == 0) {
				umgebung_t::nickname = nickname;
			}
			else {
				// The client's execute() takes this as its own name.
				nwc_nick_t tell(nickname);
				socket_list_t::send_to_client(client_id, tell);
			}
			break;
		}
		case EVENT_LEAVE:
			snprintf(text, sizeof(text), translator::translate("%s has left.", lang),
				info.address.nickname.c_str() ? info.address.nickname.c_str() : "");
			chat_log("disconnect", client_id, info, info.address.nickname.c_str());
			break;
		case EVENT_JOIN:
			snprintf(text, sizeof(text), translator::translate("Welcome, %s!", lang),
				info.address.nickname.c_str() ? info.address.nickname.c_str() : "");
			chat_log("connect", client_id, info, info.address.nickname.c_str());
			break;
		default:
			return;
	}
	wkz_add_message_t message;
	// The text is already translated, in the language of the game's settings, so a single wording
	// is sent out.
	message.set_default_param(text);
	network_send_to_server(new nwc_tool_t(welt, nullptr, &message, koord3d::invalid, 0, welt->get_map_counter(), true));
}
