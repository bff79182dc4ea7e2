#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "../besch/pak_test_support.h"
#include "admin_link.h"
#include "dataobj/network_address_list.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/nwc_chat.h"
#include "dataobj/nwc_chg_player.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_service.h"
#include "dataobj/nwc_sync.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "http_test_server.h"
#include "kolmesg.h"
#include "player/spieler.h"

namespace {

// The server's administration password for one test.
struct admin_password_t
{
	plainstring kept = umgebung_t::server_admin_pw;
	explicit admin_password_t(char const* pw)
	{
		umgebung_t::server_admin_pw = pw;
		nwc_service_t::clear_tries();
	}
	~admin_password_t()
	{
		umgebung_t::server_admin_pw = kept;
		nwc_service_t::clear_tries();
	}
};

// The login answer's number, or -1 when there was no answer.
sint64 login(server_with_clients_t& s, size_t i, char const* password)
{
	nwc_service_t cmd(nwc_service_t::SRV_LOGIN_ADMIN, 0, password);
	s.from(i, cmd);
	auto const a = s.answer_as<nwc_service_t>(i);
	if (!a) {
		return -1;
	}
	EXPECT_EQ(a->get_service(), (uint32)nwc_service_t::SRV_LOGIN_ADMIN);
	return a->get_number();
}

// A logged-in administrator's connection.
size_t admin(server_with_clients_t& s)
{
	size_t const i = s.connect(socket_info_t::connected);
	EXPECT_EQ(login(s, i, "secret"), (sint64)s.ids[i]);
	return i;
}

std::unique_ptr<nwc_service_t> ask(server_with_clients_t& s, size_t i, uint32 service, uint32 number = 0,
                                   char const* text = nullptr)
{
	nwc_service_t cmd(service, number, text);
	s.from(i, cmd);
	return s.answer_as<nwc_service_t>(i);
}

} // namespace


// Without a password every login fails; with one, only the right text
// logs in, and the answer is the client's id. The login of a connection
// that has not joined is a state change, which the count of connected
// clients follows; a player stays one.
TEST(NetworkService, LoginAnswersTheClientIdOnlyForTheRightPassword)
{
	struct {
		char const* configured;
		char const* given;
		bool ok;
	} const cases[] = {
		{ "", "", false }, { "", nullptr, false }, { "", "anything", false },
		{ "secret", nullptr, false }, { "secret", "", false }, { "secret", "Secret", false },
		{ "secret", "secret ", false }, { "secret", "secret", true },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(std::string(c.configured) + " / " + (c.given ? c.given : "(none)"));
		admin_password_t pw(c.configured);
		server_with_clients_t s;
		size_t const i = s.connect(socket_info_t::connected);
		EXPECT_EQ(login(s, i, c.given), c.ok ? (sint64)s.ids[i] : 0);
		EXPECT_EQ(socket_list_t::get_client(s.ids[i]).state, c.ok ? socket_info_t::admin : socket_info_t::connected);
		EXPECT_EQ(socket_list_t::get_connected_clients(), c.ok ? 0u : 1u);
	}

	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const player = s.connect(socket_info_t::playing);
	EXPECT_EQ(socket_list_t::get_playing_clients(), 1u);
	EXPECT_EQ(login(s, player, "secret"), (sint64)s.ids[player]);
	EXPECT_EQ(socket_list_t::get_playing_clients(), 1u) << "a player stays in the game";
	socket_list_t::remove_client(s.links[player]->pair.b);
	s.forget_closed();
	EXPECT_EQ(socket_list_t::get_connected_clients(), 0u);
	EXPECT_EQ(socket_list_t::get_playing_clients(), 0u);
}


// A player who logs in as administrator goes on playing: the game's commands
// still reach it, its companies stay unlocked, and when it goes its departure
// is told like any player's (which also ends the editing it left open).
TEST(NetworkService, APlayerLoggedInAsAdministratorStaysAPlayer)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "player");
	uint32 const id = s.ids[p];
	socket_list_t::get_client(id).unlock_player(0);
	ASSERT_EQ(login(s, p, "secret"), (sint64)id);
	EXPECT_TRUE(socket_list_t::is_joined(id));
	EXPECT_TRUE(socket_list_t::get_client(id).is_player_unlocked(0));
	EXPECT_NE(ask(s, p, nwc_service_t::SRV_GET_CLIENT_LIST), nullptr) << "it has the administrator's services";

	nwc_chat_t chat("to all", 1, "Server#0", nullptr);
	chat.pack();
	socket_list_t::send_all(&chat, true);
	EXPECT_NE(s.answer_as<nwc_chat_t>(p), nullptr) << "the game's commands reach it";

	socket_list_t::remove_client(s.links[p]->pair.b);
	s.forget_closed();
	EXPECT_EQ(socket_list_t::get_client(id).state, socket_info_t::has_left);
	network_clear_received_commands();
	s.w.get()->after_network_frame();
	std::unique_ptr<network_command_t> const news(network_take_received_command());
	auto const* const tool = dynamic_cast<nwc_tool_t const*>(news.get());
	ASSERT_NE(tool, nullptr);
	EXPECT_STREQ(tool->get_default_param(), "player has left.");
	EXPECT_FALSE(socket_list_t::get_client(id).is_active());
}


// A connection has a few tries, an address a few more; after them even
// the right password is answered as a wrong one.
TEST(NetworkService, LoginTriesAreLimited)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const first = s.connect(socket_info_t::connected, 0x0A000001);
	for (uint32 t = 0; t < nwc_service_t::TRIES_PER_CONNECTION; t++) {
		EXPECT_EQ(login(s, first, "guess"), 0);
	}
	log_capture_t log;
	EXPECT_EQ(login(s, first, "secret"), 0);
	EXPECT_TRUE(log.contains("tried too many administrator passwords"));
	EXPECT_NE(socket_list_t::get_client(s.ids[first]).state, socket_info_t::admin);

	// New connections from the same address share its tries.
	uint32 tried = nwc_service_t::TRIES_PER_CONNECTION;
	while (tried < nwc_service_t::TRIES_PER_ADDRESS) {
		size_t const next = s.connect(socket_info_t::connected, 0x0A000001);
		EXPECT_EQ(login(s, next, "guess"), 0);
		tried++;
	}
	size_t const late = s.connect(socket_info_t::connected, 0x0A000001);
	EXPECT_EQ(login(s, late, "secret"), 0);
	size_t const elsewhere = s.connect(socket_info_t::connected, 0x0A000002);
	EXPECT_EQ(login(s, elsewhere, "secret"), (sint64)s.ids[elsewhere]);
}


// Every service but the login is the administrator's, the announcement
// too: a connection that has not logged in gets no answer and changes
// nothing.
TEST(NetworkService, EveryOtherServiceNeedsTheAdministrator)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const player = s.connect(socket_info_t::playing, 0x0A000001, "player");
	size_t const other = s.connect(socket_info_t::playing, 0x0A000002, "other");
	s.w.player(3)->access_password_hash()[0] = 1;
	for (uint32 service = nwc_service_t::SRV_ANNOUNCE_SERVER; service < nwc_service_t::SRV_COUNT; service++) {
		SCOPED_TRACE(service);
		log_capture_t log;
		uint32 const number = service == nwc_service_t::SRV_KICK_CLIENT || service == nwc_service_t::SRV_BAN_CLIENT
		                      ? s.ids[other] : 3;
		EXPECT_EQ(ask(s, player, service, number, "10.0.0.2"), nullptr);
		EXPECT_TRUE(log.contains("is no administrator"));
		EXPECT_FALSE(log.contains("status: 0"));
	}
	EXPECT_TRUE(s.connected(other));
	EXPECT_TRUE(network_ban_list().empty());
	EXPECT_FALSE(s.w->is_loop_end_requested());
	EXPECT_FALSE(s.w.player(3)->access_password_hash().empty());
	EXPECT_EQ(network_take_received_command(), nullptr);
	EXPECT_EQ(s.answer(other), nullptr);

	// The administrator's announcement reaches the server list.
	size_t const a = admin(s);
	http_test_server_t list({ { "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" } });
	plainstring const kept = umgebung_t::server_list_service;
	sint32 const announce = umgebung_t::server_announce;
	umgebung_t::server_list_service = list.address().c_str();
	umgebung_t::server_announce = 1;
	EXPECT_EQ(ask(s, a, nwc_service_t::SRV_ANNOUNCE_SERVER), nullptr);
	umgebung_t::server_announce = announce;
	umgebung_t::server_list_service = kept;
	EXPECT_EQ(list.received().rfind("POST /announce HTTP/1.1\r\n", 0), 0u);
	EXPECT_NE(list.received().find("&rev="), std::string::npos) << list.received();
}


// Listing, kicking and banning clients, and the ban list.
TEST(NetworkService, ClientsAreListedKickedAndBanned)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p1 = s.connect(socket_info_t::playing, 0x0A000001, "one");
	size_t const p1_again = s.connect(socket_info_t::playing, 0x0A000001, "one again");
	size_t const waiting = s.connect(socket_info_t::connected, 0x0A000003);
	size_t const p2 = s.connect(socket_info_t::playing, 0x0A000002, "two");

	auto const list = ask(s, a, nwc_service_t::SRV_GET_CLIENT_LIST);
	ASSERT_NE(list, nullptr);
	ASSERT_NE(list->get_client_list(), nullptr);
	auto const& entries = *list->get_client_list();
	ASSERT_EQ(entries.get_count(), socket_list_t::get_count());
	EXPECT_EQ(entries[s.ids[a]]->state, socket_info_t::admin);
	EXPECT_EQ(entries[s.ids[p2]]->state, socket_info_t::playing);
	EXPECT_EQ(entries[s.ids[p2]]->address.address.get_ip(), 0x0A000002u);
	EXPECT_EQ(entries[s.ids[waiting]]->state, socket_info_t::connected);

	// Kicking removes a playing client only, and ids without a connection
	// or of the listening sockets are nobody.
	for (uint32 nobody : { s.ids[waiting], 0u, 999u }) {
		EXPECT_EQ(ask(s, a, nwc_service_t::SRV_KICK_CLIENT, nobody), nullptr);
		EXPECT_EQ(ask(s, a, nwc_service_t::SRV_BAN_CLIENT, nobody == s.ids[waiting] ? 999u : nobody), nullptr);
	}
	EXPECT_TRUE(s.connected(waiting));
	EXPECT_TRUE(network_ban_list().empty());
	ask(s, a, nwc_service_t::SRV_KICK_CLIENT, s.ids[p2]);
	EXPECT_FALSE(s.connected(p2));
	EXPECT_TRUE(network_ban_list().empty());

	// A ban removes every connection of the address and bans it.
	ask(s, a, nwc_service_t::SRV_BAN_CLIENT, s.ids[p1]);
	EXPECT_FALSE(s.connected(p1));
	EXPECT_FALSE(s.connected(p1_again));
	EXPECT_TRUE(s.connected(a));
	EXPECT_TRUE(s.connected(waiting));
	EXPECT_TRUE(network_ban_list().contains(net_address_t(0x0A000001)));

	// Addresses by text; what reads as no address changes nothing.
	ask(s, a, nwc_service_t::SRV_BAN_IP, 0, "192.168.7.1");
	for (char const* bad : { "", "nonsense", "0.0.0.0" }) {
		ask(s, a, nwc_service_t::SRV_BAN_IP, 0, bad);
		ask(s, a, nwc_service_t::SRV_UNBAN_IP, 0, bad);
	}
	auto const bans = ask(s, a, nwc_service_t::SRV_GET_BLACK_LIST);
	ASSERT_NE(bans, nullptr);
	ASSERT_NE(bans->get_ban_list(), nullptr);
	ASSERT_EQ(bans->get_ban_list()->get_count(), 2u);
	EXPECT_EQ((*bans->get_ban_list())[1], net_address_t("192.168.7.1"));
	ask(s, a, nwc_service_t::SRV_UNBAN_IP, 0, "192.168.7.1");
	EXPECT_EQ(network_ban_list().get_count(), 1u);
	network_ban_list().clear();
}


// An address is on the ban list once however often it is banned, so that
// one lift lets it in again.
TEST(NetworkService, ABanGivenTwiceIsLiftedOnce)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "one");
	ask(s, a, nwc_service_t::SRV_BAN_CLIENT, s.ids[p]);
	for (char const* text : { "10.0.0.1", "10.0.0.1", "10.1", "10.1" }) {
		ask(s, a, nwc_service_t::SRV_BAN_IP, 0, text);
	}
	auto const bans = ask(s, a, nwc_service_t::SRV_GET_BLACK_LIST);
	ASSERT_NE(bans, nullptr);
	ASSERT_NE(bans->get_ban_list(), nullptr);
	EXPECT_EQ(bans->get_ban_list()->get_count(), 2u);

	ask(s, a, nwc_service_t::SRV_UNBAN_IP, 0, "10.0.0.1");
	ask(s, a, nwc_service_t::SRV_UNBAN_IP, 0, "10.1");
	EXPECT_FALSE(network_ban_list().contains(net_address_t(0x0A000001)));
	EXPECT_FALSE(network_ban_list().contains(net_address_t(0x0A010203)));
	EXPECT_TRUE(network_ban_list().empty());
	network_ban_list().clear();
}


// A banned address is refused at once when it connects again.
TEST(NetworkService, ABannedAddressIsRefusedAtConnect)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	ask(s, a, nwc_service_t::SRV_BAN_IP, 0, "127.0.0.1");
	char const* err = nullptr;
	SOCKET const c = network_open_address(("127.0.0.1:" + std::to_string(network_server_port)).c_str(), err);
	ASSERT_NE(c, INVALID_SOCKET) << err;
	uint32 const before = socket_list_t::get_client_entries_in_use();
	for (int i = 0; i < 20; i++) {
		delete network_check_activity(s.w.get(), 10);
	}
	EXPECT_EQ(socket_list_t::get_client_entries_in_use(), before);
	char byte;
	EXPECT_EQ(recv(c, &byte, 1, 0), 0) << "closed by the server";
	close(c);
	network_ban_list().clear();
}


// The administrator's message reaches every client once, as "Admin" of the
// public company, and shows on the server.
TEST(NetworkService, AdministratorMessages)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "player");
	log_capture_t log;
	EXPECT_EQ(ask(s, a, nwc_service_t::SRV_ADMIN_MSG, 0, "server restarts soon"), nullptr);
	auto const chat = s.answer_as<nwc_chat_t>(p);
	ASSERT_NE(chat, nullptr);
	EXPECT_STREQ(chat->get_message(), "server restarts soon");
	EXPECT_STREQ(chat->get_clientname(), "Admin");
	EXPECT_EQ(chat->get_player_nr(), 1);
	EXPECT_EQ(s.answer(p), nullptr) << "once";
	EXPECT_EQ(network_take_received_command(), nullptr);
	ASSERT_FALSE(s.w->get_message()->get_list().empty());
	EXPECT_EQ(std::string(s.w->get_message()->get_list().front()->msg).find("Admin <"), 0u);
	EXPECT_TRUE(log.contains("__ChatLog__:\tadminmsg,server restarts soon"));
	ask(s, a, nwc_service_t::SRV_ADMIN_MSG, 0, nullptr);
	EXPECT_EQ(s.answer(p), nullptr);

	// A message that fills the administrator's packet does not fit the
	// chat command: it reaches the players cut where a character starts,
	// as the server shows it.
	std::string full;
	for (int i = 0; i < 4086; i++) {
		full += "\xc3\xa4";
	}
	ask(s, a, nwc_service_t::SRV_ADMIN_MSG, 0, full.c_str());
	auto const long_one = s.answer_as<nwc_chat_t>(p);
	ASSERT_NE(long_one, nullptr);
	std::string const text = long_one->get_message();
	EXPECT_GT(text.size(), 8100u);
	EXPECT_LT(text.size(), full.size());
	EXPECT_EQ(text, full.substr(0, text.size()));
	EXPECT_EQ(text.size() % 2, 0u);
}


// Shutting down ends the main loop and the program; a resynchronisation
// goes to every copy unless the world is paused.
TEST(NetworkService, ShutdownAndResynchronisation)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "player");
	s.w->set_paused(false);
	ask(s, a, nwc_service_t::SRV_FORCE_SYNC);
	// A server reads no synchronisation: the wire form tells what a client gets.
	std::string const sync = s.raw_answer(p);
	ASSERT_EQ(server_with_clients_t::id_of(sync), network_command_t::NWC_SYNC);
	EXPECT_EQ(server_with_clients_t::long_at(sync, 10), s.w->get_sync_steps() + 1);  // after the sender's id
	EXPECT_EQ(server_with_clients_t::long_at(sync, 18), 0xFFFFFFFFu);                // the client id: every copy
	std::unique_ptr<network_command_t> const own(network_take_received_command());
	EXPECT_NE(dynamic_cast<nwc_sync_t*>(own.get()), nullptr);

	s.w->set_paused(true);
	ask(s, a, nwc_service_t::SRV_FORCE_SYNC);
	EXPECT_EQ(s.raw_answer(p), "");
	EXPECT_EQ(network_take_received_command(), nullptr);
	s.w->set_paused(false);

	ask(s, a, nwc_service_t::SRV_SHUTDOWN);
	EXPECT_TRUE(s.w->is_loop_end_requested());
	EXPECT_TRUE(umgebung_t::quit_program);
	umgebung_t::quit_program = false;
}


// A forced resynchronisation and a join do not cross: a join asked for
// while a forced one is on its way is refused, as while another join is
// pending (its synchronisation would be for the world before the forced
// one, and dropped in every copy); once that has run, joins are taken
// again. A forced one asked for during a join is left out: the join's own
// synchronisation reloads every copy.
TEST(NetworkService, AForcedResynchronisationAndAJoinDoNotCross)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "player");
	size_t const first = s.connect(socket_info_t::connected, 0x0A000002, "first");
	size_t const second = s.connect(socket_info_t::connected, 0x0A000003, "second");
	s.w->set_paused(false);
	auto join_answer = [&s](size_t i, char const* name) {
		nwc_join_t join(name);
		s.from(i, join);
		auto const answer = s.answer_as<nwc_join_t>(i);
		return answer ? (int)answer->get_accepted() : -1;
	};

	ask(s, a, nwc_service_t::SRV_FORCE_SYNC);
	EXPECT_EQ(server_with_clients_t::long_at(s.raw_answer(p), 18), (uint32)nwc_sync_t::FORCED);
	delete network_take_received_command();
	EXPECT_EQ(join_answer(first, "first"), 0);
	EXPECT_FALSE(nwc_join_t::is_pending());
	s.w->set_map_counter(s.w->get_map_counter() + 1);  // as the forced one leaves the world
	EXPECT_EQ(join_answer(second, "second"), 1);
	ASSERT_TRUE(nwc_join_t::is_pending());
	EXPECT_EQ(server_with_clients_t::long_at(s.raw_answer(p), 18), s.ids[second]);
	delete network_take_received_command();

	ask(s, a, nwc_service_t::SRV_FORCE_SYNC);
	EXPECT_EQ(s.raw_answer(p), "") << "no second synchronisation";
	EXPECT_EQ(network_take_received_command(), nullptr);
	socket_list_t::remove_client(s.links[second]->pair.b);
	s.forget_closed();
	EXPECT_FALSE(nwc_join_t::is_pending());
}


// A folder of the test's own as the server's home, where it writes its
// games and password hashes; the home and the working folder come back at
// the end.
namespace {

struct server_home_t : temp_folder_t
{
	char kept_folder[4096];
	char const* kept_home = umgebung_t::home_dir;

	server_home_t()
	{
		EXPECT_NE(getcwd(kept_folder, sizeof kept_folder), nullptr);
		umgebung_t::home_dir = get().c_str();
	}

	~server_home_t()
	{
		umgebung_t::home_dir = kept_home;
		EXPECT_EQ(chdir(kept_folder), 0);
	}
};

} // namespace


// A paused server that nobody plays on resynchronises at once: it saves and
// reloads its world, which then has the new map counter and runs.
TEST(NetworkService, APausedServerWithoutPlayersResynchronisesAtOnce)
{
	admin_password_t pw("secret");
	server_home_t dir;
	{
		server_with_clients_t s;
		size_t const a = admin(s);
		ASSERT_TRUE(s.w->is_paused());
		uint32 const counter = s.w->get_map_counter();
		tiny_world_t::advance_time(5);
		ask(s, a, nwc_service_t::SRV_FORCE_SYNC);
		EXPECT_NE(s.w->get_map_counter(), counter);
		EXPECT_FALSE(s.w->is_paused());
		EXPECT_EQ(access(dir.file("server" + std::to_string(network_server_port) + "-network.sve").c_str(), R_OK), 0);
		EXPECT_TRUE(s.connected(a)) << "the administrator stays";
		// The companies' password hashes are for the server's user alone.
		struct stat hashes{};
		ASSERT_EQ(stat(dir.file("server" + std::to_string(network_server_port) + "-pwdhash.sve").c_str(), &hashes), 0);
		EXPECT_EQ(hashes.st_mode & 0077, 0u);
	}
}


// A joining client that goes before its synchronisation frees its entry
// for the next connection: the game goes to nobody, and the newcomer, which
// never asked to join, is not taken into the game.
TEST(NetworkService, TheGameGoesOnlyToTheConnectionThatJoined)
{
	server_home_t dir;
	{
		server_with_clients_t s;
		size_t const joining = s.connect(socket_info_t::connected, 0x0A000001, nullptr);
		uint32 const id = s.ids[joining];
		nwc_join_t join("late");
		s.from(joining, join);
		ASSERT_TRUE(nwc_join_t::is_pending());
		EXPECT_EQ(server_with_clients_t::id_of(s.raw_answer(joining)), network_command_t::NWC_JOIN);
		socket_list_t::remove_client(s.links[joining]->pair.b);
		s.forget_closed();
		EXPECT_FALSE(nwc_join_t::is_pending());
		size_t const newcomer = s.connect(socket_info_t::connected, 0x0A000002, "query");
		ASSERT_EQ(s.ids[newcomer], id) << "the entry is taken again";

		nwc_sync_t sync(s.w->get_sync_steps(), s.w->get_map_counter(), id, 1234);
		log_capture_t log;
		sync.do_command(s.w.get());
		EXPECT_TRUE(log.contains("send game failed with")) << log.text();
		EXPECT_EQ(socket_list_t::get_client(id).state, socket_info_t::connected);
		EXPECT_EQ(s.raw_answer(newcomer), "") << "no game and no ready for the newcomer";
	}
}


// A join that comes while the synchronisation of a joining client that went
// still waits for its step is refused: that synchronisation would hand its
// game, at its step and with its map counter, to the newcomer in the same
// entry, whose own would follow. Once it has run, the newcomer may join.
TEST(NetworkService, NoJoinWhileTheSynchronisationOfOneThatWentWaits)
{
	server_home_t dir;
	{
		server_with_clients_t s;
		karte_t* const welt = s.w.get();
		size_t const gone = s.connect(socket_info_t::connected, 0x0A000001, nullptr);
		nwc_join_t join("gone");
		s.from(gone, join);
		ASSERT_TRUE(nwc_join_t::is_pending());
		socket_list_t::remove_client(s.links[gone]->pair.b);
		s.forget_closed();
		size_t const newcomer = s.connect(socket_info_t::connected, 0x0A000002, nullptr);
		ASSERT_EQ(s.ids[newcomer], s.ids[gone]);
		auto ask_to_join = [&] {
			nwc_join_t again("newcomer");
			s.from(newcomer, again);
			auto const answer = s.answer_as<nwc_join_t>(newcomer);
			return answer ? (int)answer->get_accepted() : -1;
		};
		EXPECT_EQ(ask_to_join(), 0);

		while (network_command_t* const c = network_take_received_command()) {
			if (c->execute(welt)) {
				delete c;
			}
		}
		welt->fixed_ratio_frame();
		welt->do_queued_commands();
		EXPECT_EQ(s.raw_answer(newcomer), "") << "no game and no ready for the newcomer";
		EXPECT_EQ(ask_to_join(), 1);
		socket_list_t::remove_client(s.links[newcomer]->pair.b);  // no join left pending
		s.forget_closed();
	}
}


// A server that pauses without players keeps running while the
// synchronisation of a joining client that went waits for its step: paused
// before it, it would refuse every later join for good.
TEST(NetworkService, AServerThatPausesWithoutPlayersRunsToAWaitingSynchronisation)
{
	server_home_t dir;
	umgebung_t::pause_server_no_clients = true;
	{
		server_with_clients_t s;
		karte_t* const welt = s.w.get();
		size_t const gone = s.connect(socket_info_t::connected, 0x0A000001, nullptr);
		nwc_join_t join("gone");
		s.from(gone, join);
		socket_list_t::remove_client(s.links[gone]->pair.b);
		s.forget_closed();
		welt->after_network_frame();
		EXPECT_FALSE(welt->is_paused()) << "the synchronisation still waits for its step";

		while (network_command_t* const c = network_take_received_command()) {
			if (c->execute(welt)) {
				delete c;
			}
		}
		welt->fixed_ratio_frame();
		welt->do_queued_commands();
		welt->after_network_frame();
		EXPECT_TRUE(welt->is_paused());
		size_t const newcomer = s.connect(socket_info_t::connected, 0x0A000002, nullptr);
		nwc_join_t again("newcomer");
		s.from(newcomer, again);
		auto const answer = s.answer_as<nwc_join_t>(newcomer);
		ASSERT_NE(answer, nullptr);
		EXPECT_EQ(answer->get_accepted(), 1);
		EXPECT_FALSE(welt->is_paused());
		socket_list_t::remove_client(s.links[newcomer]->pair.b);  // no join left pending
		s.forget_closed();
	}
	umgebung_t::pause_server_no_clients = false;
}


// A synchronisation whose game file cannot be written leaves the server's
// world as it was: its companies keep their passwords, no game file of an
// earlier synchronisation takes its place, and a joining client is not
// taken into a game it never received.
TEST(NetworkService, ASynchronisationThatCannotSaveKeepsTheWorld)
{
	server_home_t dir;
	{
		server_with_clients_t s;
		size_t const joining = s.connect(socket_info_t::connected, 0x0A000001, "late");
		pwd_hash_t secret;
		secret[0] = 0x42;
		s.w->get_spieler(0)->access_password_hash() = secret;
		// No file can be renamed over a folder.
		std::string const game = dir.file("server" + std::to_string(network_server_port) + "-network.sve");
		ASSERT_EQ(mkdir(game.c_str(), 0777), 0);
		nwc_sync_t sync(s.w->get_sync_steps(), s.w->get_map_counter(), s.ids[joining], 1234);
		sync.do_command(s.w.get());
		EXPECT_TRUE(s.w->get_spieler(0)->access_password_hash() == secret);
		EXPECT_EQ(socket_list_t::get_client(s.ids[joining]).state, socket_info_t::connected);
		EXPECT_EQ(s.raw_answer(joining), "") << "no game, so no ready either";
		EXPECT_EQ(rmdir(game.c_str()), 0);
	}
}


// The company texts: who founded, unlocked and played a company; a list
// of all companies shortens long lists of players, a single company's text
// shows them all; answers are cut to their limit.
TEST(NetworkService, CompanyTexts)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "player");
	socket_list_t::get_client(s.ids[p]).unlock_player(0);
	s.w.player(3)->access_password_hash()[0] = 1;
	for (int i = 0; i < 7; i++) {
		connection_info_t who;
		who.address = net_address_t(0x0A000010 + i);
		who.nickname = ("n" + std::to_string(i)).c_str();
		nwc_chg_player_t::company_played_by_add(3, who);
	}
	auto const all = ask(s, a, nwc_service_t::SRV_GET_COMPANY_LIST);
	ASSERT_NE(all, nullptr);
	std::string const text = all->get_text();
	std::string const company0 = std::string("Company #0: ") + s.w.player(0)->get_name() + "\n    Password: NOT set\n";
	EXPECT_EQ(text.find(company0), 0u) << text;
	EXPECT_NE(text.find("    unlocked for [" + std::to_string(s.ids[p]) + "] player at 10.0.0.1\n"), std::string::npos);
	std::string const company3 = std::string("Company #3: ") + s.w.player(3)->get_name() + "\n    Password: set\n";
	EXPECT_NE(text.find(company3 + "    played by n0 at 10.0.0.16\n"), std::string::npos) << text;
	EXPECT_NE(text.find("    played by n3 at 10.0.0.19\n    .. and 3 more.\n"), std::string::npos) << text;
	EXPECT_EQ(text.find("n4"), std::string::npos);

	auto const one = ask(s, a, nwc_service_t::SRV_GET_COMPANY_INFO, 3);
	ASSERT_NE(one, nullptr);
	EXPECT_EQ(std::string(one->get_text()).find(company3), 0u);
	EXPECT_NE(std::string(one->get_text()).find("    played by n6 at 10.0.0.22\n"), std::string::npos);
	EXPECT_EQ(std::string(one->get_text()).find("more."), std::string::npos);
	EXPECT_EQ(std::string(ask(s, a, nwc_service_t::SRV_GET_COMPANY_INFO, 99)->get_text()), text);

	for (int i = 0; i < 120; i++) {
		connection_info_t who;
		who.address = net_address_t(0x0B000000 + i);
		who.nickname = (std::string(70, 'x') + std::to_string(i)).c_str();
		nwc_chg_player_t::company_played_by_add(3, who);
	}
	auto const cut = ask(s, a, nwc_service_t::SRV_GET_COMPANY_INFO, 3);
	ASSERT_NE(cut, nullptr);
	EXPECT_EQ(strlen(cut->get_text()), (size_t)nwc_service_t::MAX_TEXT);

	// Names of two-byte characters: the cut falls between characters,
	// whichever byte the limit meets.
	for (int shift : { 0, 1 }) {
		nwc_chg_player_t::forget_company(3);
		for (int i = 0; i < 120; i++) {
			connection_info_t who;
			who.address = net_address_t(0x0C000000 + i);
			std::string name(shift, 'y');
			for (int k = 0; k < 35; k++) {
				name += "\xc3\xa4";
			}
			who.nickname = name.c_str();
			nwc_chg_player_t::company_played_by_add(3, who);
		}
		auto const wide = ask(s, a, nwc_service_t::SRV_GET_COMPANY_INFO, 3);
		ASSERT_NE(wide, nullptr);
		std::string const t = wide->get_text();
		EXPECT_GE(t.size() + 1, (size_t)nwc_service_t::MAX_TEXT);
		EXPECT_LE(t.size(), (size_t)nwc_service_t::MAX_TEXT);
		EXPECT_EQ(std::count(t.begin(), t.end(), '\xc3'), std::count(t.begin(), t.end(), '\xa4')) << shift;
	}
	nwc_chg_player_t::forget_company(3);
}


// Unlocking a company removes its password and tells every playing client
// that has it newly unlocked; removing a company goes to every copy.
TEST(NetworkService, CompaniesAreUnlockedAndRemoved)
{
	admin_password_t pw("secret");
	server_with_clients_t s;
	size_t const a = admin(s);
	size_t const p1 = s.connect(socket_info_t::playing, 0x0A000001, "one");
	size_t const p2 = s.connect(socket_info_t::playing, 0x0A000002, "two");
	s.w.player(3)->access_password_hash()[0] = 1;
	s.w.player(3)->unlock(false);
	ask(s, a, nwc_service_t::SRV_UNLOCK_COMPANY, 3);
	EXPECT_TRUE(s.w.player(3)->access_password_hash().empty());
	EXPECT_FALSE(s.w.player(3)->is_locked());
	for (size_t p : { p1, p2 }) {
		auto const told = s.answer_as<nwc_auth_player_t>(p);
		ASSERT_NE(told, nullptr);
		EXPECT_EQ(told->get_unlock(), 1u << 3);
	}
	EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(3));
	delete network_take_received_command();  // the server's own entry is told through its queue
	ask(s, a, nwc_service_t::SRV_UNLOCK_COMPANY, 15);
	ask(s, a, nwc_service_t::SRV_UNLOCK_COMPANY, 9);  // no company there
	EXPECT_EQ(s.answer(p1), nullptr);

	ask(s, a, nwc_service_t::SRV_REMOVE_COMPANY, 3);
	ask(s, a, nwc_service_t::SRV_REMOVE_COMPANY, 15);
	// Stamped by the server, so its wire form is what a client gets.
	std::string const removal = s.raw_answer(p1);
	ASSERT_EQ(server_with_clients_t::id_of(removal), network_command_t::NWC_CHG_PLAYER);
	nwc_chg_player_t expected(s.w->get_sync_steps() + 1, s.w->get_map_counter(), karte_t::CHANGE_DELETE, 3, 0, false);
	std::string expected_bytes = command_link_t::wire_bytes(expected);
	ASSERT_EQ(removal.size(), expected_bytes.size());
	EXPECT_EQ(removal.substr(10), expected_bytes.substr(10).replace(8, 1, 1, (char)1)) << "stamped, after the sender's id";
	EXPECT_EQ(s.raw_answer(p1), "") << "slot 15 is no company";
	std::unique_ptr<network_command_t> const own(network_take_received_command());
	EXPECT_NE(dynamic_cast<nwc_chg_player_t*>(own.get()), nullptr) << "and the server's own copy";
}
