#ifndef DATAOBJ_NETWORK_SOCKET_LIST_H
#define DATAOBJ_NETWORK_SOCKET_LIST_H

#include <sys/select.h>

#include "../koltypes.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../utils/plainstring.h"
#include "network_address.h"
#include "network_packet.h"

class network_command_t;

/**
 * Who is at the other end of a connection: the peer's address (an IPv4 one
 * with mask 0) and the nickname it goes by.
 */
struct connection_info_t
{
	net_address_t address{0, 0};
	plainstring nickname;

	bool operator==(connection_info_t const& o) const
	{
		return address.same_host(o.address) && nickname == o.nickname;
	}
};


/**
 * One socket of network play with its state, its queue of packets to send,
 * the packet being received and the companies its client has unlocked.
 */
class socket_info_t
{
public:
	enum { inactive = 0, server = 1, connected = 2, playing = 3, has_left = 4, admin = 5 };

	socket_info_t() = default;
	~socket_info_t() { reset(); }
	socket_info_t(socket_info_t const&) = delete;
	socket_info_t& operator=(socket_info_t const&) = delete;

	connection_info_t address;
	packet_t* packet = nullptr;          // being received; owned
	slist_tpl<packet_t*> send_queue;     // oldest first; owned
	uint8 state = inactive;
	SOCKET socket = INVALID_SOCKET;
	uint16 player_unlocked = 0;          // bit n: player n (0 to 14) unlocked
	uint32 connected_at = 0;             // when the connection came, in ms
	uint8 password_tries = 0;            // wrong passwords of this connection
	uint8 admin_tries = 0;               // wrong administrator passwords of this connection
	uint32 scenario_requests = 0;        // scenario text requests in the present period
	uint32 scenario_period_start = 0;    // when that period began, in ms
	// A player logged in as administrator: it keeps playing, so it stays in
	// state playing and has the rights besides.
	bool administrator = false;

	bool is_active() const { return state != inactive; }
	bool is_admin() const { return state == admin || administrator; }
	bool is_player_unlocked(uint8 nr) const { return nr < 15 && (player_unlocked & (1u << nr)) != 0; }
	void unlock_player(uint8 nr) { if (nr < 15) { player_unlocked = (uint16)(player_unlocked | (1u << nr)); } }
	void lock_player(uint8 nr) { if (nr < 15) { player_unlocked = (uint16)(player_unlocked & ~(1u << nr)); } }

	// Drops the packets, closes the socket; the state becomes inactive
	// unless it is has_left. Counters are the list's business.
	void reset();
	// Takes p; a failed one is deleted. A client that has let more than
	// MAX_QUEUED packets pile up is dropped: it reads too slowly to keep up,
	// or not at all, and its queue would grow without end.
	void send_queue_append(packet_t* p);
	enum { MAX_QUEUED = 1024 };
	void process_send_queue();             // sends without waiting, as far as the socket takes
	// A complete command from what is waiting on the socket; none while a
	// packet is incomplete. A failed packet removes the client.
	network_command_t* receive_nwc();
};


/**
 * Every socket of network play, indexed by client id: on a server its
 * listening sockets first (entry 0 is the server itself), then one entry per
 * client; on a client its connection to the server. Entries are reset and
 * reused, never removed, so a connected client's id stays valid.
 */
class socket_list_t
{
public:
	static void add_server(SOCKET s);
	static void add_client(SOCKET s, uint32 ip = 0);
	static void add_client(SOCKET s, net_address_t const& peer);
	static bool remove_client(SOCKET s);               // false when no entry has s
	static void change_state(uint32 id, uint8 new_state);
	static void reset();                               // every entry; counters 0
	static void reset_clients();                       // keeps the listening sockets

	// A copy of the command's packet for every active client with a socket
	// (playing ones only when asked); the command keeps its own.
	static void send_all(network_command_t const* cmd, bool only_playing);
	// Unlocks or locks player nr for entry 0 and every playing client but except.
	static void unlock_player_all(uint8 nr, bool unlock, uint32 except);
	// An answer to one client: behind what its queue still holds, so that the
	// bytes of two packets never mix on the connection, and sent at once as
	// far as the connection takes it. A failed send drops the client.
	static void send_to_client(uint32 id, network_command_t& cmd);

	static int fill_set(fd_set* set);                  // highest socket + 1
	static uint32 get_client_id(SOCKET s);             // the entry count when none
	static bool has_client(SOCKET s) { return get_client_id(s) < list.get_count(); }
	static socket_info_t& get_client(uint32 id);       // id below get_count
	// The entry's socket; -1 for an id out of range or an inactive entry.
	static SOCKET get_socket(uint32 id);

	static uint32 get_count() { return list.get_count(); }
	static bool is_valid_client_id(uint32 id) { return id < list.get_count(); }
	// The server itself or a client in the game: the ones that may act,
	// talk and try passwords; a connection that has not joined may not.
	static bool is_joined(uint32 id)
	{
		return id < list.get_count() && (id == 0 || list[id]->state == socket_info_t::playing);
	}
	// Client entries with a connection, of any state.
	static uint32 get_client_entries_in_use();
	// On a server: connections that have not joined within timeout_ms go,
	// except the one whose join is being answered.
	static void drop_unjoined(uint32 now, uint32 timeout_ms);
	// Client entries that have left; the caller announces each departure,
	// then frees the entry with free_departed.
	static uint32 find_departed();       // the entry count when none
	static void free_departed(uint32 id);
	static uint32 get_playing_clients() { return playing_clients; }
	static uint32 get_connected_clients() { return connected_clients; }
	static uint32 get_server_sockets() { return server_sockets; }

	// The states (and playing entries' addresses) of entries; never read
	// into the program's own list.
	static void rdwr(packet_t* p, vector_tpl<socket_info_t*>* entries);
	static vector_tpl<socket_info_t*>& get_list() { return list; }

	// Steps through the sockets of a set within the listening (server) or
	// the client part of the list.
	class socket_iterator_t
	{
	public:
		bool next();
		SOCKET get_current() const { return current; }

	protected:
		socket_iterator_t(fd_set const* set, uint32 from, uint32 to) : index(from), end(to), set(set) {}

	private:
		uint32 index;
		uint32 end;
		fd_set const* set;
		SOCKET current = INVALID_SOCKET;
	};
	class server_socket_iterator_t : public socket_iterator_t
	{
	public:
		explicit server_socket_iterator_t(fd_set const* set) : socket_iterator_t(set, 0, server_sockets) {}
	};
	class client_socket_iterator_t : public socket_iterator_t
	{
	public:
		explicit client_socket_iterator_t(fd_set const* set) : socket_iterator_t(set, server_sockets, list.get_count()) {}
	};

private:
	static vector_tpl<socket_info_t*> list;
	static uint32 server_sockets;
	static uint32 connected_clients;
	static uint32 playing_clients;
};

#endif
