#ifndef TESTS_DATAOBJ_ADMIN_LINK_H
#define TESTS_DATAOBJ_ADMIN_LINK_H

#include <memory>
#include <string>
#include <vector>

#include "command_link.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_socket_list.h"
#include "kolworld.h"
#include "../tiny_world.h"

// A server with a world and any number of client connections, each on a
// link of its own: commands sent from a client's end are run by the server
// as coming from that connection, and its answers arrive at that end.
struct server_with_clients_t
{
	network_mode_t server{ 13353 };
	tiny_world_t w{ 4, 4 };
	std::vector<std::unique_ptr<command_link_t>> links;
	std::vector<uint32> ids;

	server_with_clients_t() { w.add_players(); }
	~server_with_clients_t()
	{
		for (auto& link : links) {
			release(*link);
		}
		karte_t::drop_queued_commands();
		network_clear_received_commands();
	}

	// A new connection from ip in the state; its index in links.
	size_t connect(uint8 state, uint32 ip = 0x7F000001, char const* nickname = nullptr)
	{
		links.emplace_back(new command_link_t());
		SOCKET const s = links.back()->pair.b;
		socket_list_t::add_client(s, ip);
		uint32 const id = socket_list_t::get_client_id(s);
		if (state != socket_info_t::connected) {
			socket_list_t::change_state(id, state);
		}
		socket_list_t::get_client(id).address.nickname = nickname;
		ids.push_back(id);
		return links.size() - 1;
	}

	// cmd as the client of link i sends it, run on the server.
	void from(size_t i, network_command_t& cmd)
	{
		links[i]->send_raw(command_link_t::wire_bytes(cmd));
		std::unique_ptr<network_command_t> const got(network_command_t::read_from_packet(links[i]->receive()));
		ASSERT_NE(got, nullptr);
		got->execute(w.get());
		forget_closed();
	}

	// Connections the server removed were closed by it: their links must
	// not close those sockets again.
	void forget_closed()
	{
		for (auto& link : links) {
			if (link->pair.b >= 0 && !socket_list_t::has_client(link->pair.b)) {
				link->pair.b = -1;
			}
		}
	}

	// What arrived at the client's end of link i; none when nothing came.
	std::unique_ptr<network_command_t> answer(size_t i)
	{
		command_link_t& link = *links[i];
		if (link.pair.a < 0) {
			return nullptr;
		}
		network_flush_send_queues(0);
		fd_set set;
		FD_ZERO(&set);
		FD_SET(link.pair.a, &set);
		timeval tv{ 0, 200 * 1000 };
		if (select(link.pair.a + 1, &set, nullptr, nullptr, &tv) != 1) {
			return nullptr;
		}
		return std::unique_ptr<network_command_t>(network_command_t::read_from_packet(link.receive(link.pair.a)));
	}

	// The bytes of the next packet at the client's end of link i, for the
	// commands a server does not read; empty when nothing came.
	std::string raw_answer(size_t i)
	{
		command_link_t& link = *links[i];
		network_flush_send_queues(0);
		fd_set set;
		FD_ZERO(&set);
		FD_SET(link.pair.a, &set);
		timeval tv{ 0, 200 * 1000 };
		if (link.pair.a < 0 || select(link.pair.a + 1, &set, nullptr, nullptr, &tv) != 1) {
			return std::string();
		}
		unsigned char size[2];
		if (recv(link.pair.a, size, 2, MSG_WAITALL) != 2) {
			return std::string();
		}
		std::string bytes((size_t)(size[0] << 8 | size[1]), 0);
		bytes[0] = (char)size[0];
		bytes[1] = (char)size[1];
		if (bytes.size() > 2 && recv(link.pair.a, &bytes[2], bytes.size() - 2, MSG_WAITALL) != (ssize_t)(bytes.size() - 2)) {
			return std::string();
		}
		return bytes;
	}
	static uint16 id_of(std::string const& bytes) { return bytes.size() < 6 ? 0 : (uint16)((uint8)bytes[4] << 8 | (uint8)bytes[5]); }
	static uint32 long_at(std::string const& bytes, size_t at)
	{
		return at + 4 > bytes.size() ? 0 : (uint32)(uint8)bytes[at] << 24 | (uint32)(uint8)bytes[at + 1] << 16
		                                   | (uint32)(uint8)bytes[at + 2] << 8 | (uint8)bytes[at + 3];
	}

	template<class T> std::unique_ptr<T> answer_as(size_t i)
	{
		std::unique_ptr<network_command_t> a = answer(i);
		T* const t = dynamic_cast<T*>(a.get());
		if (t) {
			a.release();
		}
		return std::unique_ptr<T>(t);
	}

	// Whether the server still has the connection of link i.
	bool connected(size_t i) const { return links[i]->pair.b >= 0; }

private:
	// The server closes what it removed; the link closes the rest.
	static void release(command_link_t& link)
	{
		if (link.pair.b >= 0 && socket_list_t::has_client(link.pair.b)) {
			socket_list_t::get_client(socket_list_t::get_client_id(link.pair.b)).socket = INVALID_SOCKET;
		}
	}
};

#endif
