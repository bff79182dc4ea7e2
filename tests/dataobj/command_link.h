#ifndef TESTS_DATAOBJ_COMMAND_LINK_H
#define TESTS_DATAOBJ_COMMAND_LINK_H

#include <string>

#include "dataobj/network.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_packet.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/umgebung.h"
#include "loopback.h"

// Network mode for one test: a server listening on a free loopback port
// (for any port given), or a client (port 0).
struct network_mode_t
{
	vector_tpl<plainstring> kept_listen;
	bool listen_kept = false;
	// A server names itself "Server#0" when it has no nickname; later tests
	// find the nickname as it was.
	plainstring const kept_nickname = umgebung_t::nickname;

	explicit network_mode_t(uint16 port)
	{
		socket_list_t::reset();
		if (port != 0) {
			listen_kept = true;
			swap(kept_listen, umgebung_t::listen);
			umgebung_t::listen.append(plainstring("127.0.0.1"));
			network_init_server((uint16)free_loopback_port());
		}
		umgebung_t::network_game = true;
	}
	~network_mode_t()
	{
		network_shutdown();
		umgebung_t::nickname = kept_nickname;
		// The kept list may be empty (the environment not yet set up); it
		// still goes back in place of the loopback address.
		if (listen_kept) {
			umgebung_t::listen.clear();
			swap(kept_listen, umgebung_t::listen);
		}
	}
};

// Enters s as a playing client; its id. The caller still owns s: it sets
// the entry's socket to -1 before closing it.
inline uint32 add_playing_client(SOCKET s)
{
	socket_list_t::add_client(s);
	uint32 const id = socket_list_t::get_client_id(s);
	socket_list_t::change_state(id, socket_info_t::playing);
	return id;
}

// A connection between two ends of this process over which commands travel
// as they do between two copies: sent from end a, received at end b.
struct command_link_t
{
	loopback_pair_t pair;

	// The packet of what arrived at end s (b unless told), complete or failed.
	packet_t* receive(int s = -1)
	{
		packet_t* const p = new packet_t(s == -1 ? pair.b : s);
		for (int i = 0; i < 2000 && !p->is_ready() && !p->has_failed(); i++) {
			p->recv();
			if (!p->is_ready()) {
				usleep(500);
			}
		}
		return p;
	}

	// Sends cmd from a; the command the factory makes of what arrives at b.
	network_command_t* transmit(network_command_t& cmd)
	{
		EXPECT_TRUE(cmd.send(pair.a));
		return network_command_t::read_from_packet(receive());
	}

	// Raw packet bytes from a, as a peer that plays by no rules could send them.
	void send_raw(std::string const& bytes)
	{
		EXPECT_EQ(::send(pair.a, bytes.data(), bytes.size(), 0), (ssize_t)bytes.size());
	}

	// The bytes cmd puts on the wire.
	static std::string wire_bytes(network_command_t& cmd)
	{
		loopback_pair_t p;
		EXPECT_TRUE(cmd.send(p.a));
		std::string bytes;
		auto complete = [&bytes] {
			return bytes.size() >= 2 && bytes.size() >= (size_t)((uint8)bytes[0] << 8 | (uint8)bytes[1]);
		};
		for (int i = 0; i < 2000 && !complete(); i++) {
			if (loopback_pair_t::drain(p.b, &bytes) == 0) {
				usleep(500);
			}
		}
		return bytes;
	}
};

#endif
