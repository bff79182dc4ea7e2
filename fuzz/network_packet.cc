// Arbitrary bytes as what a peer sends over one connection: the packets are
// assembled, turned into commands by the factory and carried out as the main
// loop does, on a server (or, with the mode bit, on a client) with a tiny
// world. Nothing may crash, leak or stall, whatever arrives.
//
// Input: one mode byte (bit 0: this copy is a client, bit 1: the peer
// cannot read, so what is sent to it waits in its queue, bit 2: the peer has
// connected but not joined the game, bit 3: the world has a scripted
// scenario), two bytes of the
// companies the peer has unlocked, one byte of this copy's client id when a
// client, then the bytes the peer sends.
//
// KOL_NETWORK_SEEDS=<folder>/ makes the target write inputs there at
// start-up: packets of our own commands, as the seeds of the corpus.
// KOL_NETWORK_LOG=1 writes the program's messages to standard error, to
// follow what an input does. The server's administration password is
// ADMIN_PASSWORD, so that inputs can reach the administration services.

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/checklist.h"
#include "dataobj/network.h"
#include "dataobj/network_address_list.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/nwc_chat.h"
#include "dataobj/nwc_nick.h"
#include "dataobj/nwc_pakset_info.h"
#include "dataobj/nwc_ready.h"
#include "dataobj/nwc_scenario_rules.h"
#include "dataobj/nwc_sync.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/nwc_scenario.h"
#include "dataobj/nwc_service.h"
#include "dataobj/scenario.h"
#include "dataobj/nwc_check.h"
#include "dataobj/nwc_chg_player.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/pwd_hash.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "fuzz_wire.h"
#include "tiny_world.h"
#include "utils/log.h"

namespace {

constexpr uint16 fake_port = 13353;
constexpr size_t header_size = 4;
constexpr size_t max_sent = 60000;  // fits the connection's buffer at once
char const* const ADMIN_PASSWORD = "fuzz-admin";

// Forgets every entry, so that each input starts with the same list.
void clear_socket_list()
{
	socket_list_t::reset();
	vector_tpl<socket_info_t*>& list = socket_list_t::get_list();
	for (socket_info_t* const info : list) {
		delete info;
	}
	list.clear();
}

// The server's or client's network for one input; the peer's end of the
// connection in peer.
struct network_t
{
	int listen_pair[2] = { -1, -1 };  // entry 0 of a server: never connected to
	int link[2] = { -1, -1 };         // ours, the peer's
	uint32 client = 0;
	uint8 own_id;

	network_t(bool is_client, bool joined, uint16 unlocked, uint8 own_id) : own_id(own_id)
	{
		clear_socket_list();
		socketpair(AF_UNIX, SOCK_STREAM, 0, link);
		umgebung_t::network_game = true;
		if (is_client) {
			network_server_port = 0;
			network_set_own_client_id(own_id);
		}
		else {
			socketpair(AF_UNIX, SOCK_STREAM, 0, listen_pair);
			network_server_port = fake_port;
			network_set_own_client_id(0);
			socket_list_t::add_server(listen_pair[0]);
			socket_list_t::get_client(0).player_unlocked = 0x7FFF;
		}
		socket_list_t::add_client(link[0], 0x7F000001u);
		client = socket_list_t::get_client_id(link[0]);
		if (joined) {
			socket_list_t::change_state(client, socket_info_t::playing);
		}
		socket_list_t::get_client(client).player_unlocked = unlocked;
	}
	~network_t()
	{
		network_clear_received_commands();
		karte_t::drop_queued_commands();
		clear_socket_list();  // closes our ends
		if (listen_pair[1] >= 0) {
			close(listen_pair[1]);
		}
		close(link[1]);
		network_server_port = 0;
		umgebung_t::network_game = false;
		network_ban_list().clear();
		nwc_service_t::clear_tries();
		umgebung_t::quit_program = false;
		remove_reload_files();
	}

	// A synchronisation saves and reloads the world in the current folder.
	void remove_reload_files() const
	{
		char name[64];
		snprintf(name, sizeof name, "server%u-network.sve", (unsigned)fake_port);
		remove(name);
		snprintf(name, sizeof name, "server%u-pwdhash.sve", (unsigned)fake_port);
		remove(name);
		snprintf(name, sizeof name, "client%u-network.sve", (unsigned)own_id);
		remove(name);
	}

	bool peer_connected() const
	{
		return socket_list_t::get_count() > client && socket_list_t::get_client(client).socket == link[0];
	}

	void drain_peer() const
	{
		char junk[4096];
		while (recv(link[1], junk, sizeof(junk), MSG_DONTWAIT) > 0) {
		}
	}
};

// What the main loop does with the received commands of one frame.
void run_received(karte_t* welt, network_command_t* cmd)
{
	while (cmd) {
		if (cmd->execute(welt)) {
			delete cmd;
		}
		if (!umgebung_t::network_game) {
			return;  // the game was left
		}
		cmd = network_take_received_command();
	}
}

std::string tool_bytes(karte_t* welt, uint16 id, uint8 player, char const* param, bool init, koord3d pos)
{
	werkzeug_t tool(id);
	tool.set_default_param(param);
	nwc_tool_t cmd(welt, welt->get_spieler(player), &tool, pos, 0, welt->get_map_counter(), init);
	return wire_bytes(cmd);
}

void write_seeds(std::string const& folder, karte_t* welt)
{
	std::string const server(std::string("\x00\x00\x03\x00", header_size));
	std::string const server_locked(std::string("\x00\x00\x00\x00", header_size));
	std::string const client(std::string("\x01\x00\x03\x02", header_size));
	uint32 const mc = welt->get_map_counter();

	std::string const depot = tool_bytes(welt, wkz_change_depot_t::tool_id, 0, "a,2,2,0,0,bus", true, koord3d(2, 2, 0));
	std::string const convoy = tool_bytes(welt, wkz_change_convoi_t::tool_id, 0, "x,1", true, koord3d::invalid);
	std::string const news = tool_bytes(welt, wkz_add_message_t::tool_id, 1, "hello", false, koord3d(1, 1, 0));
	std::string const year = tool_bytes(welt, wkz_step_year_t::tool_id, 1, nullptr, true, koord3d::invalid);
	std::string const error = tool_bytes(welt, wkz_error_message_t::tool_id, 0, "no", false, koord3d(3, 3, 0));
	write_seed(folder, "tool_depot", server, depot);
	write_seed(folder, "tool_convoy", server, convoy);
	write_seed(folder, "tool_news_locked", server_locked, news);
	write_seed(folder, "tool_year", server, year + error);

	nwc_chg_player_t create(0, mc, karte_t::CHANGE_CREATE, 3, 1, false);
	nwc_chg_player_t remove(0, mc, karte_t::CHANGE_DELETE, 0, 0, false);
	nwc_chg_player_t freeplay(0, mc, karte_t::CHANGE_TOGGLE_FREEPLAY, 0, 0, true);
	write_seed(folder, "company_create_remove", server, wire_bytes(create) + wire_bytes(remove) + wire_bytes(freeplay));

	pwd_hash_t secret;
	secret[0] = 0x5A;
	nwc_auth_player_t password(0, secret);
	nwc_auth_player_t unknown(200, secret);
	write_seed(folder, "password", server, wire_bytes(password) + wire_bytes(unknown));

	// What a client receives: the server's checks, answers and stamped commands.
	nwc_check_t check(1, mc, checklist_t(1, 2, 3, 4), 0);
	nwc_auth_player_t answer;
	answer.set_unlock(0x0005);
	write_seed(folder, "client_check_answer", client, wire_bytes(check) + wire_bytes(answer));
	std::string stamped = depot;
	stamped[18] = 1;  // from_server, behind the client id, the step and the map counter
	write_seed(folder, "client_stamped_tool", client, stamped + news);

	nwc_chat_t chat("hi", 0, "someone", nullptr);
	nwc_chat_t whisper("psst", 15, "someone", "Server#0");
	nwc_nick_t nick("newname");
	write_seed(folder, "chat_and_nick", server, wire_bytes(chat) + wire_bytes(whisper) + wire_bytes(nick));
	write_seed(folder, "client_chat", client, wire_bytes(chat) + wire_bytes(whisper) + wire_bytes(nick));

	std::string const unjoined(std::string("\x04\x00\x00\x00", header_size));
	nwc_service_t login(nwc_service_t::SRV_LOGIN_ADMIN, 0, ADMIN_PASSWORD);
	std::string admin = wire_bytes(login);
	for (uint32 service : { nwc_service_t::SRV_GET_CLIENT_LIST, nwc_service_t::SRV_GET_BLACK_LIST,
	                        nwc_service_t::SRV_GET_COMPANY_LIST, nwc_service_t::SRV_UNLOCK_COMPANY,
	                        nwc_service_t::SRV_ADMIN_MSG, nwc_service_t::SRV_KICK_CLIENT }) {
		nwc_service_t cmd(service, 0, "text");
		admin += wire_bytes(cmd);
	}
	nwc_service_t ban(nwc_service_t::SRV_BAN_IP, 0, "10.1.2.3");
	nwc_service_t unban(nwc_service_t::SRV_UNBAN_IP, 0, "10.1.2.3");
	write_seed(folder, "admin_services", unjoined, admin + wire_bytes(ban) + wire_bytes(unban));

	std::string const scripted(std::string("\x08\x00\x03\x00", header_size));
	nwc_scenario_t text(nwc_scenario_t::CALL_SCRIPT, "get_goal_text(0)");
	nwc_scenario_t other(nwc_scenario_t::CALL_SCRIPT_ANSWER, "start()");
	write_seed(folder, "scenario_texts", scripted, wire_bytes(text) + wire_bytes(other));
	std::string const scripted_client(std::string("\x09\x00\x03\x02", header_size));
	nwc_scenario_t answer_text(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_goal_text(0)", "goal");
	nwc_scenario_t won(nwc_scenario_t::UPDATE_WON_LOST, nullptr);
	won.won_mask = 2;
	write_seed(folder, "client_scenario", scripted_client, wire_bytes(answer_text) + wire_bytes(won));

	// A client's ready and its questions about the object data; what a
	// client receives of a synchronisation and of the scenario's rules.
	nwc_ready_t ready(1, mc, checklist_t(1, 2, 3, 4));
	nwc_pakset_info_t ask(nwc_pakset_info_t::CL_INIT);
	nwc_pakset_info_t next(nwc_pakset_info_t::CL_WANT_NEXT);
	nwc_pakset_info_t quit(nwc_pakset_info_t::CL_QUIT);
	write_seed(folder, "ready_and_pakset", unjoined, wire_bytes(ready) + wire_bytes(ask) + wire_bytes(next) + wire_bytes(next) + wire_bytes(quit));
	nwc_sync_t sync(1, mc, 2, mc + 1);
	nwc_scenario_rules_t rule(1, mc);
	rule.set_rule(new scenario_t::forbidden_t(scenario_t::forbidden_t::tool_rule, 0, wkz_remover_t::tool_id, -1), true);
	nwc_scenario_rules_t region(1, mc);
	region.set_rule(new scenario_t::forbidden_t(0, wkz_remover_t::tool_id, -1, koord(1, 1), koord(5, 5), -2, 4), false);
	write_seed(folder, "client_rules_and_sync", scripted_client, wire_bytes(rule) + wire_bytes(region) + wire_bytes(sync));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	umgebung_t::server_admin_pw = ADMIN_PASSWORD;
	if (getenv("KOL_NETWORK_LOG")) {
		init_logging("stderr", true, false, nullptr);
		umgebung_t::debug_level = 3;
	}
	if (char const* const folder = getenv("KOL_NETWORK_SEEDS")) {
		tiny_world_t w(8, 8);
		w.add_players();
		write_seeds(folder, w.get());
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	if (size < header_size) {
		return 0;
	}
	bool const is_client = (data[0] & 1) != 0;
	bool const peer_reads = (data[0] & 2) == 0;
	uint16 const unlocked = (uint16)(data[1] << 8 | data[2]);
	tiny_world_t w(8, 8);
	w.add_players();
	if (data[0] & 8) {
		scenario_t* const scenario = new scenario_t(w.get());
		scenario->set_script(is_client ? scenario_t::SCENARIO_SCRIPTED_REMOTE : scenario_t::SCENARIO_SCRIPTED, nullptr);
		w->set_scenario(scenario);
	}
	bool const joined = (data[0] & 4) == 0;
	network_t net(is_client, joined, unlocked, data[3]);

	size_t const n = size - header_size < max_sent ? size - header_size : max_sent;
	if (n > 0) {
		send(net.link[1], data + header_size, n, MSG_DONTWAIT);
	}
	shutdown(net.link[1], SHUT_WR);

	// Frame by frame, as the main loop runs a network game, until the peer's
	// bytes are used up and it has gone.
	for (int frame = 0; frame < 64 && umgebung_t::network_game; frame++) {
		run_received(w.get(), network_check_activity(w.get(), 0));
		if (!umgebung_t::network_game) {
			break;
		}
		// What is due now, then what the server stamped for the next step.
		w->do_queued_commands();
		if (!umgebung_t::network_game) {
			break;
		}
		w->network_game_set_pause(true, w->get_sync_steps() + 1);
		w->do_queued_commands();
		if (!umgebung_t::network_game) {
			break;
		}
		network_flush_send_queues(0);
		if (peer_reads) {
			net.drain_peer();
		}
		if (!net.peer_connected() && karte_t::get_queued_command_count() == 0) {
			break;
		}
	}
	// The world is made anew for each input: its windows go before it, as
	// the program closes every window before it replaces a world.
	win_close_all(true);
	return 0;
}
