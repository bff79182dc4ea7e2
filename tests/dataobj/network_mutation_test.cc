#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../byte_mutator.h"
#include "admin_link.h"
#include "dataobj/checklist.h"
#include "dataobj/network_packet.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/nwc_check.h"
#include "dataobj/nwc_chat.h"
#include "dataobj/nwc_chg_player.h"
#include "dataobj/nwc_game.h"
#include "dataobj/gameinfo.h"
#include "dataobj/loadsave.h"
#include "dataobj/nwc_gameinfo.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_nick.h"
#include "dataobj/nwc_pakset_info.h"
#include "dataobj/nwc_ready.h"
#include "dataobj/nwc_scenario.h"
#include "dataobj/nwc_scenario_rules.h"
#include "dataobj/nwc_service.h"
#include "dataobj/nwc_sync.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/pwd_hash.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "../loadsave_test_util.h"
#include "kolwerkz.h"
#include "kolworld.h"

namespace {

std::string tool_form(karte_t* welt, uint16 tool_id, char const* param, bool init, koord3d pos)
{
	werkzeug_t tool(tool_id);
	tool.set_default_param(param);
	nwc_tool_t cmd(welt, nullptr, &tool, pos, 0, welt->get_map_counter(), init);
	std::string bytes = command_link_t::wire_bytes(cmd);
	bytes[33] = 1;  // the player, the client's company
	return bytes;
}

// The wire form of every command a client sends a server, with texts and
// parameters where it has them.
std::vector<std::string> client_forms(karte_t* welt)
{
	uint32 const mc = welt->get_map_counter();
	std::vector<std::string> forms;
	auto add = [&forms](network_command_t&& cmd) { forms.push_back(command_link_t::wire_bytes(cmd)); };
	add(nwc_nick_t("newname"));
	add(nwc_join_t("Client#1"));
	add(nwc_chat_t("hello there", 1, "someone", nullptr));
	add(nwc_chat_t("psst", 1, "someone", "Server#0"));
	add(nwc_ready_t(0, mc, checklist_t(1, 2, 3, 4)));
	add(nwc_pakset_info_t(nwc_pakset_info_t::CL_INIT));
	add(nwc_pakset_info_t(nwc_pakset_info_t::CL_WANT_NEXT));
	add(nwc_gameinfo_t());
	pwd_hash_t secret;
	secret[0] = 0x5A;
	add(nwc_auth_player_t(1, secret));
	add(nwc_chg_player_t(0, mc, karte_t::CHANGE_CREATE, 3, 1, false));
	add(nwc_chg_player_t(0, mc, karte_t::CHANGE_DELETE, 1, 0, false));
	add(nwc_service_t(nwc_service_t::SRV_LOGIN_ADMIN, 0, "secret"));
	add(nwc_service_t(nwc_service_t::SRV_GET_CLIENT_LIST, 0));
	add(nwc_service_t(nwc_service_t::SRV_KICK_CLIENT, 1));
	add(nwc_service_t(nwc_service_t::SRV_BAN_IP, 0, "10.1.2.3"));
	add(nwc_scenario_t(nwc_scenario_t::CALL_SCRIPT, "get_goal_text(0)"));
	forms.push_back(tool_form(welt, wkz_change_depot_t::tool_id, "a,2,2,0,0,bus", true, koord3d(2, 2, 0)));
	forms.push_back(tool_form(welt, wkz_change_convoi_t::tool_id, "x,1", true, koord3d::invalid));
	forms.push_back(tool_form(welt, wkz_change_line_t::tool_id, "c,0,1,0", true, koord3d::invalid));
	forms.push_back(tool_form(welt, wkz_change_player_t::tool_id, "n,1,Company", true, koord3d::invalid));
	forms.push_back(tool_form(welt, wkz_change_city_t::tool_id, "g1,0", true, koord3d::invalid));
	forms.push_back(tool_form(welt, wkz_rename_t::tool_id, "p1,1,0,Name", true, koord3d::invalid));
	forms.push_back(tool_form(welt, wkz_add_message_t::tool_id, "hello", false, koord3d(1, 1, 0)));
	forms.push_back(tool_form(welt, wkz_remover_t::tool_id, nullptr, false, koord3d(1, 1, 0)));
	return forms;
}

// The size field as the bytes' own length, so that damage reaches the body
// instead of being refused with the header.
std::string with_own_size(std::string bytes)
{
	if (bytes.size() >= PACKET_HEADER_SIZE && bytes.size() <= MAX_PACKET_SIZE) {
		bytes[0] = (char)(bytes.size() >> 8);
		bytes[1] = (char)(bytes.size() & 0xFF);
	}
	return bytes;
}

// One to three commands of the forms, the last one damaged, the others
// damaged or whole, as one peer sends them one after the other.
std::string damaged_run(std::vector<std::string> const& forms, uint32_t seed)
{
	std::mt19937 pick(seed);
	uint32_t const count = 1 + pick() % 3;
	std::string run;
	for (uint32_t i = 0; i < count; i++) {
		std::string const& form = forms[pick() % forms.size()];
		bool const damaged = i + 1 == count || pick() % 2;
		run += damaged ? with_own_size(byte_mutator_t(seed * 3 + i).mutate(form, PACKET_HEADER_SIZE)) : form;
	}
	return run;
}

// The server's frames as its main loop runs them, until nothing is left to do.
void run_server_frames(server_with_clients_t& s)
{
	karte_t* const welt = s.w.get();
	for (int frame = 0; frame < 8 && umgebung_t::network_game; frame++) {
		network_command_t* cmd = network_check_activity(welt, 0);
		while (cmd && umgebung_t::network_game) {
			if (cmd->execute(welt)) {
				delete cmd;
			}
			cmd = network_take_received_command();
		}
		delete cmd;
		s.forget_closed();
		welt->do_queued_commands();
		welt->network_game_set_pause(true, welt->get_sync_steps() + 1);
		welt->do_queued_commands();
		network_flush_send_queues(0);
		for (auto& link : s.links) {
			loopback_pair_t::drain(link->pair.a);
		}
	}
	s.forget_closed();
}

// A join saves the game and the password records to send them.
void remove_server_files()
{
	for (char const* const kind : { "network", "pwdhash" }) {
		char name[64];
		snprintf(name, sizeof name, "server%u-%s.sve", (unsigned)network_server_port, kind);
		remove(name);
	}
}

// The wire form of what a server sends its clients: its checks, answers,
// the commands it stamped for a step and the scenario's rules.
std::vector<std::string> server_forms(karte_t* welt)
{
	uint32 const mc = welt->get_map_counter();
	std::vector<std::string> forms;
	auto add = [&forms](network_command_t&& cmd) { forms.push_back(command_link_t::wire_bytes(cmd)); };
	auto stamped = [&forms](std::string bytes) {
		bytes[18] = 1;  // from the server, behind the client id, the step and the map counter
		forms.push_back(bytes);
	};
	add(nwc_check_t(1, mc, checklist_t(1, 2, 3, 4), 0));
	nwc_auth_player_t answer;
	answer.set_unlock(0x0005);
	add(std::move(answer));
	add(nwc_chat_t("hello there", 1, "someone", nullptr));
	add(nwc_nick_t("Client#2"));
	add(nwc_sync_t(1, mc, 2, mc + 1));
	add(nwc_scenario_t(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_goal_text(0)", "goal"));
	nwc_scenario_rules_t rule(1, mc);
	rule.set_rule(new scenario_t::forbidden_t(scenario_t::forbidden_t::tool_rule, 0, wkz_remover_t::tool_id, -1), true);
	add(std::move(rule));
	nwc_scenario_rules_t region(1, mc);
	region.set_rule(new scenario_t::forbidden_t(0, wkz_remover_t::tool_id, -1, koord(1, 1), koord(5, 5), -2, 4), false);
	add(std::move(region));
	nwc_chg_player_t create(1, mc, karte_t::CHANGE_CREATE, 3, 1, false);
	stamped(command_link_t::wire_bytes(create));
	stamped(tool_form(welt, wkz_change_player_t::tool_id, "n,1,Company", true, koord3d::invalid));
	stamped(tool_form(welt, wkz_rename_t::tool_id, "p1,1,0,Name", true, koord3d::invalid));
	stamped(tool_form(welt, wkz_add_message_t::tool_id, "hello", false, koord3d(1, 1, 0)));
	stamped(tool_form(welt, wkz_change_city_t::tool_id, "g1,0", true, koord3d::invalid));
	return forms;
}

// A client's frames as its main loop runs them, the server on entry 0.
void run_client_frames(karte_t* welt, int server_end)
{
	for (int frame = 0; frame < 8 && umgebung_t::network_game; frame++) {
		network_command_t* cmd = network_check_activity(welt, 0);
		while (cmd && umgebung_t::network_game) {
			if (cmd->execute(welt)) {
				delete cmd;
			}
			cmd = network_take_received_command();
		}
		delete cmd;
		if (!umgebung_t::network_game) {
			break;
		}
		welt->do_queued_commands();
		welt->network_game_set_pause(true, welt->get_sync_steps() + 1);
		welt->do_queued_commands();
		network_flush_send_queues(0);
		loopback_pair_t::drain(server_end);
	}
}

} // namespace


// Seeded damage to runs of the commands a client sends (texts, counts, ids
// and the end cut off), received by a server as its main loop receives it and
// carried out there, from a joined client and from one that has not joined:
// nothing crashes, touches memory it does not own or asks for a huge block.
// A seed that found a fault goes at the front of the list;
// KOL_MUTATION_SEED / KOL_MUTATION_COUNT search on.
TEST(NetworkMutation, DamagedCommandsFromAClientAreRefusedOrCarriedOutSafely)
{
	umgebung_t::server_admin_pw = "secret";
	std::vector<std::string> forms;
	{
		server_with_clients_t s;
		forms = client_forms(s.w.get());
	}
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 150);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "network seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::string const bytes = damaged_run(forms, seed);
		mutation_watch_t::take_largest();
		{
			server_with_clients_t s;
			uint8 const state = seed % 2 ? socket_info_t::connected : socket_info_t::playing;
			size_t const i = s.connect(state, 0x7F000001, "someone");
			socket_list_t::get_client(s.ids[i]).unlock_player(1);
			s.links[i]->send_raw(bytes);
			run_server_frames(s);
			win_close_all(true);
			remove_server_files();
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
	umgebung_t::server_admin_pw = "";
}


// Seeded damage to runs of what a server sends a client (checks, answers, stamped
// commands, synchronisations, the scenario's rules), received and carried
// out by the client as its main loop does: nothing crashes, touches memory
// it does not own or asks for a huge block.
TEST(NetworkMutation, DamagedCommandsFromTheServerAreRefusedOrCarriedOutSafely)
{
	std::vector<std::string> forms;
	{
		tiny_world_t w(4, 4);
		w.add_players();
		network_mode_t client(0);
		forms = server_forms(w.get());
	}
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 150);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "client seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::string const bytes = damaged_run(forms, seed);
		mutation_watch_t::take_largest();
		{
			tiny_world_t w(4, 4);
			w.add_players();
			if (seed % 2) {
				scenario_t* const scenario = new scenario_t(w.get());
				scenario->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
				w->set_scenario(scenario);
			}
			network_mode_t client(0);
			network_set_own_client_id(2);
			command_link_t link;
			socket_list_t::add_client(link.pair.b);
			socket_list_t::change_state(0, socket_info_t::playing);
			link.send_raw(bytes);
			run_client_frames(w.get(), link.pair.a);
			// A connection the client dropped was closed with its entry.
			if (socket_list_t::has_client(link.pair.b)) {
				socket_list_t::get_client(socket_list_t::get_client_id(link.pair.b)).socket = INVALID_SOCKET;
			}
			else {
				link.pair.b = -1;
			}
			network_clear_received_commands();
			karte_t::drop_queued_commands();
			win_close_all(true);
			network_set_own_client_id(0);
			remove("client2-network.sve");
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
}


namespace {

std::string file_bytes(std::string const& name)
{
	std::string bytes;
	if (FILE* const f = fopen(name.c_str(), "rb")) {
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
			bytes.append(buf, n);
		}
		fclose(f);
	}
	return bytes;
}

// What a server that plays by the rules sends a client that joins: the
// accepted join, the synchronisation, the announced game and its bytes.
struct join_answer_t
{
	std::string packets;
	std::string game;
};

join_answer_t join_answer(karte_t* welt)
{
	join_answer_t answer;
	std::string const path = loadsave_test::temp_path("join-answer.sve");
	EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::zipped, "0.112.4", true));
	answer.game = file_bytes(path);
	remove(path.c_str());
	network_mode_t server(13353);
	nwc_join_t join("Client#1");
	std::string join_bytes = command_link_t::wire_bytes(join);
	join_bytes[join_bytes.size() - 2] = 1;  // the client id's last byte
	join_bytes[join_bytes.size() - 1] = 1;  // accepted
	nwc_sync_t sync(1, welt->get_map_counter(), 1, 77);
	nwc_game_t game((uint32)answer.game.size());
	answer.packets = join_bytes + command_link_t::wire_bytes(sync) + command_link_t::wire_bytes(game);
	return answer;
}

// A server's answer to a query of its game information: the command with
// the file's size, then the file.
join_answer_t gameinfo_answer(karte_t* welt)
{
	join_answer_t answer;
	std::string const path = loadsave_test::temp_path("gameinfo-answer.sve");
	loadsave_t file;
	EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml_bzip2, "info", "0.112.4"));
	gameinfo_t info(welt);
	info.rdwr(&file);
	file.close();
	answer.game = file_bytes(path);
	remove(path.c_str());
	nwc_gameinfo_t command;
	answer.packets = command_link_t::wire_bytes(command);
	uint32 const n = (uint32)answer.game.size();
	for (size_t i = 0; i < 4; i++) {  // the size stands behind the client id
		answer.packets[answer.packets.size() - 4 + i] = (char)(n >> (24 - 8 * i));
	}
	return answer;
}

// The bytes of the answer, even seeds damaging the packets, odd ones the file.
std::string damaged_answer(join_answer_t const& answer, uint32_t seed)
{
	return seed % 2 == 0 ? byte_mutator_t(seed).mutate(answer.packets, 0) + answer.game
	                     : byte_mutator_t(seed).mutate(answer.packets + answer.game, answer.packets.size());
}

// A connection whose far end has sent the bytes and closed.
struct answered_link_t
{
	loopback_pair_t pair;
	explicit answered_link_t(std::string const& bytes)
	{
		int const room = (int)bytes.size() * 2 + 65536;
		setsockopt(pair.a, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
		setsockopt(pair.b, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
		EXPECT_EQ(send(pair.a, bytes.data(), bytes.size(), MSG_DONTWAIT), (ssize_t)bytes.size());
		shutdown(pair.a, SHUT_WR);
	}
	// The near end, for a call that takes it over.
	int take()
	{
		int const s = pair.b;
		pair.b = -1;
		return s;
	}
};

} // namespace


// Seeded damage to a server's answers to a join (the join, the
// synchronisation, the game's announced length) or to the game it sends:
// the joining client ends with an error or a game it loads or refuses,
// never a crash, a hang, memory it does not own or a huge block.
TEST(NetworkMutation, DamagedAnswersToAJoinEndInAnErrorOrAGame)
{
	tiny_world_t w(4, 4);
	w.add_players();
	join_answer_t const answer = join_answer(w.get());
	ASSERT_FALSE(answer.game.empty());
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 40);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "join seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::string const stream = damaged_answer(answer, seed);
		mutation_watch_t::take_largest();
		{
			answered_link_t link(stream);
			// The socket list takes the connection, or closes it.
			char const* const error = network_join(link.take(), w.get());
			char name[64];
			snprintf(name, sizeof name, "client%u-network.sve", (unsigned)network_own_client_id());
			if (!error) {
				umgebung_t::network_game = true;
				w->laden(name);
			}
			network_shutdown();
			network_set_own_client_id(0);
			remove(name);
			win_close_all(true);
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
}


// Seeded damage to a server's answer to a query of its game information, or
// to the file behind it: the query ends with an error or a record, never a
// crash, a hang, memory it does not own or a huge block.
TEST(NetworkMutation, DamagedGameInformationEndsInAnErrorOrARecord)
{
	tiny_world_t w(4, 4);
	w.add_players();
	join_answer_t const answer = gameinfo_answer(w.get());
	ASSERT_FALSE(answer.game.empty());
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 40);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "game information seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::string const stream = damaged_answer(answer, seed);
		mutation_watch_t::take_largest();
		{
			answered_link_t link(stream);
			gameinfo_t info(w.get());
			network_query_gameinfo(link.take(), &info);
			network_shutdown();
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
}
