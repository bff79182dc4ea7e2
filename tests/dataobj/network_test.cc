// The network layer on real loopback sockets: addresses and bans, the
// server's accept, client connections, the socket list and its queues.
#include <fcntl.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../besch/pak_test_support.h"
#include "dataobj/network.h"
#include "dataobj/network_address_list.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/nwc_check.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_pakset_info.h"
#include "dataobj/umgebung.h"
#include "loopback.h"
#include "platform/kolsys.h"

namespace {

// Entries outlive resets; departed clients of earlier tests are let go so
// that each test starts with every entry free.
void free_every_entry()
{
	socket_list_t::reset();
	for (uint32 i = 0; i < socket_list_t::get_count(); i++) {
		socket_list_t::change_state(i, socket_info_t::inactive);
	}
}

TEST(NetAddress, DottedTextsGiveAddressesAndRanges)
{
	struct { char const* text; uint32 ip, mask; char const* str; } const cases[] = {
		{"192.168.1.7", 0xC0A80107u, 0xFFFFFFFFu, "192.168.1.7"},
		{"10.1", 0x0A010000u, 0xFFFF0000u, "10.1.0.0"},
		{"10", 0x0A000000u, 0xFF000000u, "10.0.0.0"},
		{"1.2.3.4.5", 0x01020304u, 0xFFFFFFFFu, "1.2.3.4"},
		{"300.1.2.3", 0x2C010203u, 0xFFFFFFFFu, "44.1.2.3"},  // cut to 8 bits
	};
	for (auto const& c : cases) {
		net_address_t const a(c.text);
		EXPECT_EQ(c.ip, a.get_ip()) << c.text;
		EXPECT_EQ(c.mask, a.get_mask()) << c.text;
		EXPECT_STREQ(c.str, a.get_str()) << c.text;
	}

	address_list_t bans;
	bans.append(net_address_t("10.1"));
	bans.append(net_address_t("192.168.1.7"));
	EXPECT_TRUE(bans.contains(net_address_t("10.1.200.3")));
	EXPECT_FALSE(bans.contains(net_address_t("10.2.0.1")));
	EXPECT_TRUE(bans.contains(net_address_t("192.168.1.7")));
	EXPECT_FALSE(bans.contains(net_address_t("192.168.1.8")));
}

TEST(NetAddress, Ipv6AddressesAreTheirOwnAndNeverMatchIpv4)
{
	struct { char const* text; bool v6; char const* str; } const cases[] = {
		{"2001:db8::1", true, "2001:db8::1"},
		{"2001:db8::/32", true, "2001:db8::/32"},
		{"::1", true, "::1"},
		{"::", true, "::"},
		{"no:address", false, "0.0.0.0"},
	};
	for (auto const& c : cases) {
		net_address_t const a(c.text);
		EXPECT_EQ(c.v6, a.is_ipv6()) << c.text;
		EXPECT_STREQ(c.str, a.get_str()) << c.text;
	}
	EXPECT_TRUE(net_address_t("::").is_unspecified());
	EXPECT_TRUE(net_address_t("no:address").is_unspecified());
	EXPECT_FALSE(net_address_t("::1").is_unspecified());

	address_list_t bans;
	bans.append(net_address_t("2001:db8::1"));
	bans.append(net_address_t("2001:db9::/32"));
	bans.append(net_address_t(0u));  // 0.0.0.0 alone
	EXPECT_TRUE(bans.contains(net_address_t("2001:db8::1")));
	EXPECT_FALSE(bans.contains(net_address_t("2001:db8::2"))) << "one banned peer is not all of them";
	EXPECT_TRUE(bans.contains(net_address_t("2001:db9:77::3")));
	EXPECT_FALSE(bans.contains(net_address_t("2001:dba::3")));
	EXPECT_FALSE(bans.contains(net_address_t("::1"))) << "an IPv6 peer is no 0.0.0.0";
	EXPECT_FALSE(bans.contains(net_address_t("10.0.0.1")));
	EXPECT_TRUE(net_address_t("2001:db8::1/64").same_host(net_address_t("2001:db8::1")));
	EXPECT_TRUE(net_address_t("2001:db8::1/64").single() == net_address_t("2001:db8::1"));
}

TEST(NetAddress, ListTravelsInAPacketAndAHostileCountStopsAtItsEnd)
{
	loopback_pair_t pair;
	address_list_t bans;
	bans.append(net_address_t("10.1"));
	bans.append(net_address_t("8.8.8.8"));
	packet_t out;
	bans.rdwr(&out);
	out.send(pair.a, true);
	usleep(20000);
	packet_t in(pair.b);
	in.recv();
	ASSERT_TRUE(in.is_ready());
	address_list_t got;
	got.rdwr(&in);
	ASSERT_EQ(2u, got.get_count());
	EXPECT_TRUE(got[0] == bans[0]);
	EXPECT_STREQ("8.8.8.8", got[1].get_str());

	packet_t liar;
	uint32 count = 0xFFFFFFFFu;
	liar.rdwr_long(count);
	net_address_t one("1.2.3.4");
	one.rdwr(&liar);
	liar.send(pair.a, true);
	usleep(20000);
	packet_t in2(pair.b);
	in2.recv();
	ASSERT_TRUE(in2.is_ready());
	address_list_t few;
	few.rdwr(&in2);
	EXPECT_EQ(1u, few.get_count());
	EXPECT_TRUE(in2.has_failed());
}


// A server on a free loopback port for one test; the listen list and the
// ban list are restored afterwards.
class NetworkServer : public testing::Test
{
protected:
	void SetUp() override
	{
		free_every_entry();
		swap(kept_listen, umgebung_t::listen);
		umgebung_t::listen.append(plainstring("127.0.0.1"));
		port = (uint16)free_loopback_port();
		ASSERT_TRUE(network_init_server(port));
	}
	void TearDown() override
	{
		network_shutdown();
		free_every_entry();
		network_ban_list().clear();
		umgebung_t::listen.clear();
		swap(kept_listen, umgebung_t::listen);
	}

	// A plain client socket connected to the server.
	int connect_client() const
	{
		int const s = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in addr{};
		addr.sin_family = AF_INET;
		addr.sin_port = htons(port);
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		EXPECT_EQ(0, connect(s, (sockaddr*)&addr, sizeof(addr)));
		return s;
	}

	// Polls until the client count reaches n or a second has passed.
	static void poll_for_clients(uint32 n)
	{
		for (int i = 0; i < 100 && socket_list_t::get_connected_clients() < n; i++) {
			network_check_activity(nullptr, 10);
		}
	}

	// Whether the other end closed s, waiting a little for it.
	static bool closed_by_peer(int s)
	{
		for (int i = 0; i < 100; i++) {
			char c;
			ssize_t const r = recv(s, &c, 1, MSG_DONTWAIT);
			if (r == 0) {
				return true;
			}
			network_check_activity(nullptr, 10);
		}
		return false;
	}

	vector_tpl<plainstring> kept_listen;
	uint16 port = 0;
};

TEST_F(NetworkServer, AcceptsClientsAndRefusesBannedPeers)
{
	EXPECT_EQ(port, network_server_port);
	EXPECT_EQ(1u, socket_list_t::get_server_sockets());
	EXPECT_EQ(socket_info_t::server, socket_list_t::get_client(0).state);

	log_capture_t log;
	int const c = connect_client();
	poll_for_clients(1);
	ASSERT_EQ(1u, socket_list_t::get_connected_clients());
	socket_info_t const& entry = socket_list_t::get_client(1);
	EXPECT_EQ(socket_info_t::connected, entry.state);
	EXPECT_EQ(0x7F000001u, entry.address.address.get_ip());
	EXPECT_TRUE(log.contains("Accepted connection from: 127.0.0.1.")) << log.text();

	network_ban_list().append(net_address_t("127.0"));
	uint32 const entries = socket_list_t::get_count();
	int const banned = connect_client();
	EXPECT_TRUE(closed_by_peer(banned));
	EXPECT_EQ(1u, socket_list_t::get_connected_clients());
	EXPECT_EQ(entries, socket_list_t::get_count());  // no entry for the banned peer
	close(banned);
	close(c);
}

// A peer that connects over IPv6 is known by its own address: to the socket
// list, the log and the ban list, which refuses it without refusing IPv4.
TEST_F(NetworkServer, Ipv6PeersAreKnownByTheirAddress)
{
	network_shutdown();
	umgebung_t::listen.clear();
	umgebung_t::listen.append(plainstring("::1"));
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	ASSERT_TRUE(network_init_server(port));
	ASSERT_EQ(2u, socket_list_t::get_server_sockets());
	auto connect_v6 = [this] {
		int const s = socket(AF_INET6, SOCK_STREAM, 0);
		sockaddr_in6 addr{};
		addr.sin6_family = AF_INET6;
		addr.sin6_port = htons(port);
		addr.sin6_addr = in6addr_loopback;
		EXPECT_EQ(0, connect(s, (sockaddr*)&addr, sizeof(addr)));
		return s;
	};

	log_capture_t log;
	int const c6 = connect_v6();
	poll_for_clients(1);
	ASSERT_EQ(1u, socket_list_t::get_connected_clients());
	socket_info_t const& entry = socket_list_t::get_client(socket_list_t::get_server_sockets());
	EXPECT_STREQ("::1", entry.address.address.get_str());
	EXPECT_TRUE(log.contains("Accepted connection from: ::1.")) << log.text();

	network_ban_list().append(net_address_t(0u));  // what every IPv6 peer used to be
	int const still = connect_v6();
	poll_for_clients(2);
	EXPECT_EQ(2u, socket_list_t::get_connected_clients()) << "0.0.0.0 is banned, not ::1";

	network_ban_list().append(entry.address.address.single());
	int const banned = connect_v6();
	EXPECT_TRUE(closed_by_peer(banned));
	int const v4 = connect_client();
	poll_for_clients(3);
	EXPECT_EQ(3u, socket_list_t::get_connected_clients()) << "the IPv4 peer is let in";
	for (int const s : { c6, still, banned, v4 }) {
		close(s);
	}
}

TEST_F(NetworkServer, CompleteCommandsAreTakenAndBadPacketsDropTheClient)
{
	int const c = connect_client();
	poll_for_clients(1);
	ASSERT_EQ(1u, socket_list_t::get_connected_clients());

	// A whole command arrives and counts as the client's.
	nwc_auth_player_t cmd(0, pwd_hash_t());
	ASSERT_TRUE(cmd.send(c));
	network_command_t* got = nullptr;
	for (int i = 0; i < 100 && !got; i++) {
		got = network_check_activity(nullptr, 10);
	}
	ASSERT_NE(nullptr, got);
	EXPECT_NE(nullptr, dynamic_cast<nwc_auth_player_t*>(got));
	EXPECT_EQ(1u, got->get_sending_client());
	delete got;
	EXPECT_EQ(1u, socket_list_t::get_connected_clients());

	// A header announcing 9000 bytes ends the connection.
	unsigned char const bad[] = {0x23, 0x28, 0, 1, 0, 3};
	ASSERT_EQ(6, send(c, bad, sizeof(bad), 0));
	EXPECT_TRUE(closed_by_peer(c));
	EXPECT_EQ(0u, socket_list_t::get_connected_clients());
	EXPECT_EQ(socket_info_t::inactive, socket_list_t::get_client(1).state);
	close(c);
}

TEST_F(NetworkServer, QueuedPacketsReachTheClientAtTheFlush)
{
	int const c = connect_client();
	poll_for_clients(1);
	socket_list_t::change_state(1, socket_info_t::playing);
	nwc_check_t check(5, 6, checklist_t(1, 2, 3, 4), 7);
	network_send_to_all_clients(new nwc_check_t(5, 6, checklist_t(1, 2, 3, 4), 7), true);
	std::string got;
	for (int i = 0; i < 50 && got.size() < 6; i++) {
		network_flush_send_queues(10);
		loopback_pair_t::drain(c, &got);
	}
	ASSERT_GE(got.size(), 6u);
	EXPECT_EQ(std::string("\0\x01\0\x09", 4), got.substr(2, 4));  // version 1, the check's id
	EXPECT_EQ(((uint8)got[0] << 8 | (uint8)got[1]), (int)got.size());
	EXPECT_TRUE(socket_list_t::get_client(1).send_queue.empty());
	EXPECT_EQ(nullptr, network_take_received_command());  // excluded itself

	// A client gone: the next flush finds the broken connection and drops it.
	close(c);
	check.pack();
	for (int i = 0; i < 50 && socket_list_t::get_client(1).state == socket_info_t::playing; i++) {
		socket_list_t::send_all(&check, true);
		network_flush_send_queues(10);
		usleep(2000);
	}
	EXPECT_EQ(socket_info_t::has_left, socket_list_t::get_client(1).state);
	EXPECT_EQ(INVALID_SOCKET, socket_list_t::get_client(1).socket);
	EXPECT_EQ(0u, socket_list_t::get_playing_clients());
}

TEST_F(NetworkServer, UnlockingTellsEveryClientWhoseMaskChanged)
{
	int const c = connect_client();
	poll_for_clients(1);
	socket_list_t::change_state(1, socket_info_t::playing);
	socket_list_t::get_client(1).unlock_player(2);

	socket_list_t::unlock_player_all(2, true, 0xFFFFFFFFu);  // the client's mask stays
	socket_list_t::unlock_player_all(4, true, 0xFFFFFFFFu);
	EXPECT_EQ((1u << 2) | (1u << 4), socket_list_t::get_client(1).player_unlocked);
	EXPECT_EQ((1u << 2) | (1u << 4), socket_list_t::get_client(0).player_unlocked);

	// The client hears once, of the change; the server gives itself both.
	packet_t* const p = new packet_t(c);
	for (int i = 0; i < 100 && !p->is_ready() && !p->has_failed(); i++) {
		usleep(1000);
		p->recv();
	}
	std::unique_ptr<network_command_t> const told(network_command_t::read_from_packet(p));
	nwc_auth_player_t const* const answer = dynamic_cast<nwc_auth_player_t const*>(told.get());
	ASSERT_NE(nullptr, answer);
	EXPECT_EQ(nwc_auth_player_t::ANSWER, answer->get_player_nr());
	EXPECT_EQ((1u << 2) | (1u << 4), answer->get_unlock());
	EXPECT_EQ(0u, loopback_pair_t::drain(c));
	for (uint16 mask : {1u << 2, (1u << 2) | (1u << 4)}) {
		std::unique_ptr<network_command_t> const own(network_take_received_command());
		nwc_auth_player_t const* const a = dynamic_cast<nwc_auth_player_t const*>(own.get());
		ASSERT_NE(nullptr, a);
		EXPECT_EQ(mask, a->get_unlock());
		EXPECT_EQ(0u, a->get_sending_client());
	}
	close(c);
}

namespace {

// A command of 4 kB, more than a small connection takes at once.
struct bulky_command_t : network_command_t
{
	char filler[4000] = {};
	bulky_command_t() : network_command_t(NWC_CHECK) {}
	void rdwr() override
	{
		network_command_t::rdwr();
		packet->rdwr(filler, sizeof(filler));
	}
};

// The command ids of the whole packets in bytes; "cut" where one is cut short.
std::string packet_ids(std::string const& bytes)
{
	std::string ids;
	for (size_t at = 0; at + 6 <= bytes.size();) {
		size_t const size = (uint8)bytes[at] << 8 | (uint8)bytes[at + 1];
		if (size < 6 || at + size > bytes.size()) {
			return ids + "cut";
		}
		ids += std::to_string((uint8)bytes[at + 5]) + " ";
		at += size;
	}
	return ids;
}

// Client 1, playing, with small buffers on both ends of its connection c,
// sent bulky commands until the connection takes no more and a packet waits
// in its queue, maybe cut: the packet ids the client is to get.
std::string queue_bulky_commands(int c)
{
	socket_list_t::change_state(1, socket_info_t::playing);
	int const small = 4096;
	EXPECT_EQ(0, setsockopt(socket_list_t::get_client(1).socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)));
	EXPECT_EQ(0, setsockopt(c, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)));
	std::string expected;
	for (int i = 0; i < 1000 && socket_list_t::get_client(1).send_queue.empty(); i++) {
		network_send_to_all_clients(new bulky_command_t(), true);
		network_flush_send_queues(0);
		expected += "9 ";
	}
	return expected;
}

// What c receives while client 1's queue is sent, until its packet ids are
// the expected ones or a while has passed.
std::string receive_until(int c, std::string const& expected)
{
	std::string got;
	for (int i = 0; i < 1000 && packet_ids(got) != expected; i++) {
		network_flush_send_queues(1);
		loopback_pair_t::drain(c, &got);
	}
	return got;
}

} // namespace

// An answer to a client whose connection is still taking an earlier packet
// waits behind it: the client gets both whole, in order.
TEST_F(NetworkServer, AnswersWaitBehindWhatIsQueued)
{
	int const c = connect_client();
	poll_for_clients(1);
	std::string expected = queue_bulky_commands(c);
	ASSERT_FALSE(socket_list_t::get_client(1).send_queue.empty());

	socket_list_t::unlock_player_all(4, true, 0xFFFFFFFFu);
	expected += "12 ";
	EXPECT_EQ(packet_ids(receive_until(c, expected)), expected);
	EXPECT_EQ(socket_info_t::playing, socket_list_t::get_client(1).state);
	network_clear_received_commands();
	close(c);
}

// A client in the game that asks to join again is refused behind what is
// queued for it: the refusal sent at once went into the middle of a packet
// still being sent, or stalled the server on a client that does not read.
TEST_F(NetworkServer, ARefusedJoinWaitsBehindWhatIsQueued)
{
	int const c = connect_client();
	poll_for_clients(1);
	std::string expected = queue_bulky_commands(c);
	ASSERT_FALSE(socket_list_t::get_client(1).send_queue.empty());

	nwc_join_t again("again");
	ASSERT_TRUE(again.send(c));
	network_command_t* got_join = nullptr;
	for (int i = 0; i < 100 && !got_join; i++) {
		got_join = network_check_activity(nullptr, 10);
	}
	ASSERT_NE(nullptr, got_join);
	EXPECT_TRUE(got_join->execute(nullptr));
	delete got_join;
	expected += "4 ";
	EXPECT_EQ(packet_ids(receive_until(c, expected)), expected);
	EXPECT_EQ(socket_info_t::playing, socket_list_t::get_client(1).state);
	close(c);
}

TEST(NetworkListen, BothFamiliesShareAPortSideBySide)
{
	int const probe = socket(AF_INET6, SOCK_STREAM, 0);
	sockaddr_in6 any{};
	any.sin6_family = AF_INET6;
	bool const has_ipv6 = probe >= 0 && bind(probe, (sockaddr*)&any, sizeof(any)) == 0;
	if (probe >= 0) {
		close(probe);
	}
	if (!has_ipv6) {
		GTEST_SKIP() << "no IPv6 here";
	}
	vector_tpl<plainstring> kept;
	swap(kept, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("::"));
	umgebung_t::listen.append(plainstring("0.0.0.0"));
	network_init_server((uint16)free_loopback_port());  // without IPv6-only the second bind ends the program
	EXPECT_EQ(2u, socket_list_t::get_server_sockets());
	network_shutdown();
	umgebung_t::listen.clear();
	swap(kept, umgebung_t::listen);
}

TEST_F(NetworkServer, ClientAddressesChooseHostAndPort)
{
	std::string const p = std::to_string(port);
	for (std::string const& address : {"127.0.0.1:" + p, "[127.0.0.1]:" + p, "localhost:" + p,
	                                   "127.0.0.1:" + std::to_string(port + 65536)}) {
		char const* err = "unset";
		SOCKET const s = network_open_address(address.c_str(), err);
		EXPECT_NE(INVALID_SOCKET, s) << address << ": " << (err ? err : "");
		EXPECT_EQ(nullptr, err);
		network_close_socket(s);
	}
	struct { char const* address; char const* error; } const failing[] = {
		{"127.0.0.1:", "Could not connect to 127.0.0.1"},          // port 0
		{"no.such.host.invalid", "Bad address no.such.host.invalid"},
	};
	for (auto const& f : failing) {
		char const* err = nullptr;
		EXPECT_EQ(INVALID_SOCKET, network_open_address(f.address, err));
		ASSERT_NE(nullptr, err);
		EXPECT_STREQ(f.error, err);
	}

	// A listen address that does not resolve is dropped from the list.
	umgebung_t::listen.insert_at(0, plainstring("no.such.host.invalid"));
	char const* err = nullptr;
	SOCKET const s = network_open_address(("127.0.0.1:" + p).c_str(), err);
	EXPECT_NE(INVALID_SOCKET, s);
	network_close_socket(s);
	ASSERT_EQ(1u, umgebung_t::listen.get_count());
	EXPECT_STREQ("127.0.0.1", umgebung_t::listen[0].c_str());
}

TEST_F(NetworkServer, SocketsBeyondTheSelectSetAreRefused)
{
	rlimit limit;
	ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
	if (limit.rlim_cur < FD_SETSIZE + 16) {
		GTEST_SKIP() << "too few descriptors allowed";
	}
	// Fill every descriptor below the set's size, so that the next accept
	// gets one above it.
	std::vector<int> fillers;
	int const null_fd = open("/dev/null", O_RDONLY);
	for (int fd = dup(null_fd); fd >= 0 && fd < FD_SETSIZE; fd = dup(null_fd)) {
		fillers.push_back(fd);
	}
	if (!fillers.empty() && fillers.back() + 1 < FD_SETSIZE) {
		GTEST_SKIP();
	}
	log_capture_t log;
	int const c = connect_client();
	bool const closed = closed_by_peer(c);
	for (int fd : fillers) {
		close(fd);
	}
	close(null_fd);
	EXPECT_TRUE(closed);
	EXPECT_TRUE(log.contains("beyond what can be waited on")) << log.text();
	EXPECT_EQ(0u, socket_list_t::get_connected_clients());
	close(c);
}


// The socket list's bookkeeping, with loopback connections as sockets.
class SocketList : public testing::Test
{
protected:
	void SetUp() override { free_every_entry(); }
	void TearDown() override
	{
		free_every_entry();
		network_server_port = 0;
		umgebung_t::nickname = "";
	}

	// A fresh client socket given to the list.
	int give_client(uint32 ip = 0)
	{
		pairs.emplace_back(new loopback_pair_t());
		int const s = pairs.back()->b;
		pairs.back()->b = -1;
		socket_list_t::add_client(s, ip);
		return s;
	}

	std::vector<std::unique_ptr<loopback_pair_t>> pairs;
};

TEST_F(SocketList, EntriesAreReusedAndLeftClientsKeepTheirEntry)
{
	network_server_port = 4000;  // a server
	umgebung_t::nickname = "";
	loopback_pair_t listening;
	socket_list_t::add_server(listening.a);
	uint32 const count = socket_list_t::get_count();
	socket_list_t::add_server(listening.a);  // no second entry
	listening.a = -1;
	EXPECT_EQ(count, socket_list_t::get_count());
	EXPECT_EQ(1u, socket_list_t::get_server_sockets());
	EXPECT_STREQ("Server#0", socket_list_t::get_client(0).address.nickname.c_str());
	EXPECT_STREQ("Server#0", umgebung_t::nickname.c_str());

	int const a = give_client(1);
	socket_list_t::add_client(a);  // no second entry
	int const b = give_client(2);
	EXPECT_EQ(1u, socket_list_t::get_client_id(a));
	EXPECT_EQ(2u, socket_list_t::get_client_id(b));
	EXPECT_EQ(2u, socket_list_t::get_connected_clients());

	socket_list_t::change_state(1, socket_info_t::playing);
	socket_list_t::get_client(1).unlock_player(3);
	EXPECT_EQ(1u, socket_list_t::get_playing_clients());
	EXPECT_TRUE(socket_list_t::remove_client(a));
	EXPECT_FALSE(socket_list_t::remove_client(a));  // no entry has it any more
	EXPECT_EQ(socket_info_t::has_left, socket_list_t::get_client(1).state);
	EXPECT_EQ(INVALID_SOCKET, socket_list_t::get_socket(1));
	EXPECT_FALSE(socket_list_t::get_client(1).is_player_unlocked(3));
	EXPECT_EQ(0u, socket_list_t::get_playing_clients());

	// The departed client's entry waits for its announcement.
	int const c = give_client(3);
	EXPECT_EQ(3u, socket_list_t::get_client_id(c));
	socket_list_t::change_state(1, socket_info_t::inactive);
	int const d = give_client(4);
	EXPECT_EQ(1u, socket_list_t::get_client_id(d));

	// A connected (not playing) client leaves without a trace.
	EXPECT_TRUE(socket_list_t::remove_client(b));
	EXPECT_EQ(socket_info_t::inactive, socket_list_t::get_client(2).state);

	// reset keeps has_left.
	socket_list_t::change_state(1, socket_info_t::playing);
	socket_list_t::remove_client(d);
	socket_list_t::reset();
	EXPECT_EQ(socket_info_t::has_left, socket_list_t::get_client(1).state);
	EXPECT_EQ(0u, socket_list_t::get_server_sockets());
	EXPECT_EQ(0u, socket_list_t::get_connected_clients());
}

// Connections that do not join go after their time, but not the one whose
// join is in progress, nor one the server walks its object data for while
// it still asks: a large set over a slow line takes longer than a join may
// wait. A comparison that stops asking goes like any other.
TEST_F(SocketList, ConnectionsThatDoNotJoinGoButNotThoseStillServed)
{
	network_server_port = 4000;
	uint32 const start = dr_time();
	int const idle = give_client(1);
	int const joining = give_client(2);
	int const comparing = give_client(3);
	nwc_join_t::pending_join_client = joining;
	nwc_pakset_info_t::server_receiver = comparing;
	uint32 const limit = NETWORK_UNJOINED_TIME_MS;
	socket_list_t::drop_unjoined(start + limit - 1, limit);
	EXPECT_TRUE(socket_list_t::has_client(idle)) << "not yet";
	uint32 const later = dr_time() + limit;
	nwc_pakset_info_t::server_asked_at = later - 10;
	socket_list_t::drop_unjoined(later, limit);
	EXPECT_FALSE(socket_list_t::has_client(idle));
	EXPECT_TRUE(socket_list_t::has_client(joining));
	EXPECT_TRUE(socket_list_t::has_client(comparing));
	socket_list_t::drop_unjoined(later - 10 + limit, limit);
	EXPECT_FALSE(socket_list_t::has_client(comparing));
	EXPECT_EQ(nwc_pakset_info_t::server_receiver, INVALID_SOCKET) << "its serving ends with it";
	nwc_join_t::pending_join_client = INVALID_SOCKET;
}

TEST_F(SocketList, PlayersAboveFourteenAreNeverUnlocked)
{
	socket_info_t info;
	info.unlock_player(15);
	info.unlock_player(14);
	EXPECT_FALSE(info.is_player_unlocked(15));
	EXPECT_TRUE(info.is_player_unlocked(14));
	EXPECT_EQ(1u << 14, info.player_unlocked);
	info.lock_player(14);
	EXPECT_EQ(0u, info.player_unlocked);
}

TEST_F(SocketList, SendAllSkipsLeftAndWaitingClientsAndFailedPackets)
{
	network_server_port = 4000;
	uint32 const playing = socket_list_t::get_client_id(give_client());
	uint32 const waiting = socket_list_t::get_client_id(give_client());
	int const left_socket = give_client();
	uint32 const left = socket_list_t::get_client_id(left_socket);
	socket_list_t::change_state(playing, socket_info_t::playing);
	socket_list_t::change_state(left, socket_info_t::playing);
	socket_list_t::remove_client(left_socket);
	ASSERT_EQ(socket_info_t::has_left, socket_list_t::get_client(left).state);

	auto queued = [](uint32 id) { return socket_list_t::get_client(id).send_queue.get_count(); };
	nwc_check_t p(1, 2, checklist_t(), 3);
	p.pack();
	socket_list_t::send_all(&p, true);
	EXPECT_EQ(1u, queued(playing));
	EXPECT_EQ(0u, queued(waiting));
	socket_list_t::send_all(&p, false);
	EXPECT_EQ(1u, queued(waiting));
	EXPECT_EQ(0u, queued(left));

	packet_t* const failed = new packet_t();
	failed->failed();
	socket_list_t::get_client(playing).send_queue_append(failed);  // deleted, not queued
	EXPECT_EQ(2u, queued(playing));
}

TEST_F(SocketList, AClientThatLetsItsQueuePileUpIsDropped)
{
	network_server_port = 4000;
	uint32 const id = socket_list_t::get_client_id(give_client());
	socket_list_t::change_state(id, socket_info_t::playing);
	socket_info_t& info = socket_list_t::get_client(id);
	for (int i = 0; i < socket_info_t::MAX_QUEUED; i++) {
		info.send_queue_append(new packet_t());
	}
	EXPECT_EQ(socket_info_t::playing, info.state);
	log_capture_t log;
	info.send_queue_append(new packet_t());
	EXPECT_EQ(socket_info_t::has_left, info.state);
	EXPECT_EQ(INVALID_SOCKET, info.socket);
	EXPECT_TRUE(info.send_queue.empty());
	EXPECT_TRUE(log.contains("takes no more packets: dropped"));
}

TEST_F(SocketList, StatesAndPlayingAddressesTravelInAPacket)
{
	vector_tpl<socket_info_t*> entries;
	entries.append(new socket_info_t());
	entries.append(new socket_info_t());
	entries[0]->state = socket_info_t::connected;
	entries[0]->address.address = net_address_t(0x0A000001u, 0);
	entries[1]->state = socket_info_t::playing;
	entries[1]->address.address = net_address_t(0x0A000002u, 0);
	packet_t out;
	socket_list_t::rdwr(&out, &entries);
	for (socket_info_t* info : entries) {
		delete info;
	}

	loopback_pair_t pair;
	out.send(pair.a, true);
	usleep(20000);
	packet_t in(pair.b);
	in.recv();
	ASSERT_TRUE(in.is_ready());
	vector_tpl<socket_info_t*> copy;
	socket_list_t::rdwr(&in, &copy);
	ASSERT_EQ(2u, copy.get_count());
	EXPECT_EQ(socket_info_t::connected, copy[0]->state);
	EXPECT_EQ(socket_info_t::playing, copy[1]->state);
	EXPECT_EQ(0x0A000002u, copy[1]->address.address.get_ip());
	EXPECT_EQ(0u, copy[0]->address.address.get_ip());  // only playing entries carry one
	for (socket_info_t* info : copy) {
		delete info;
	}
}

// A client in the game that gets a command from its server it cannot read
// (cut short, or of no known kind) leaves the game: it would go on without
// a change that every other copy makes. A server drops such a command of a
// client and keeps the client, whose word changes nothing by itself.
TEST_F(SocketList, AnUnreadableCommandFromTheServerEndsTheClientsGame)
{
	nwc_check_t check(5, 6, checklist_t(1, 2, 3, 4), 7);
	std::string whole;
	{
		loopback_pair_t p;
		ASSERT_TRUE(check.send(p.a));
		while (whole.size() < check.get_packed_size()) {
			if (loopback_pair_t::drain(p.b, &whole) == 0) {
				usleep(500);
			}
		}
	}
	std::string cut = whole.substr(0, whole.size() - 4);
	cut[0] = (char)(cut.size() >> 8);
	cut[1] = (char)(cut.size() & 0xFF);
	std::string unknown = whole;
	unknown[5] = 99;
	for (bool const server : { false, true }) {
		for (std::string const& bytes : { cut, unknown }) {
			SCOPED_TRACE(server ? "server" : "client");
			free_every_entry();
			network_server_port = server ? 4000 : 0;
			loopback_pair_t link;
			socket_list_t::add_client(link.b, 0);
			uint32 const id = socket_list_t::get_client_id(link.b);
			socket_list_t::change_state(id, socket_info_t::playing);
			ASSERT_EQ((ssize_t)bytes.size(), send(link.a, bytes.data(), bytes.size(), 0));
			log_capture_t log;
			for (int i = 0; i < 50 && socket_list_t::has_client(link.b); i++) {
				EXPECT_EQ(nullptr, network_check_activity(nullptr, 10));
			}
			EXPECT_EQ(!server, !socket_list_t::has_client(link.b));
			EXPECT_EQ(!server, log.contains("cannot read a command of its server")) << log.text();
			if (!socket_list_t::has_client(link.b)) {
				link.b = -1;  // closed by the list
			}
			else {
				socket_list_t::get_client(id).socket = INVALID_SOCKET;
			}
		}
	}
}

TEST(NetworkData, ZeroTimeoutsNeverWait)
{
	loopback_pair_t pair;
	char buf[16];
	uint16 got = 99;
	EXPECT_TRUE(network_receive_data(pair.b, buf, sizeof(buf), got, 0));
	EXPECT_EQ(0, got);

	loopback_pair_t::fill(pair.a);
	std::string big(4000, 'x');
	uint16 sent = 99;
	EXPECT_TRUE(network_send_data(pair.a, big.data(), (uint16)big.size(), sent, 0));
	EXPECT_LT(sent, big.size());

	// A closed peer: receiving fails.
	close(pair.a);
	pair.a = -1;
	loopback_pair_t::drain(pair.b);
	EXPECT_FALSE(network_receive_data(pair.b, buf, sizeof(buf), got, 100));
}

TEST(NetworkData, ClosingThePendingJoinForgetsIt)
{
	loopback_pair_t pair;
	nwc_join_t::pending_join_client = pair.a;
	network_close_socket(pair.a);
	pair.a = -1;
	EXPECT_EQ(-1, nwc_join_t::pending_join_client);
	EXPECT_FALSE(nwc_join_t::is_pending());
}

} // namespace
