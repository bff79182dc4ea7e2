/*
 * Carries game commands between a server and its clients over stream sockets, with select()
 * telling which sockets can be served. network_check_activity accepts connections, queues the
 * commands that arrive and hands out one per call. The sending functions pack a command before
 * passing it on, and the server puts its own commands into the same queue, so they are taken out
 * like those of clients. Senders give up ownership of their command; the queue owns what it holds
 * until it is taken. A non-zero network_server_port marks this copy as the server.
 */
#include "network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../tpl/slist_tpl.h"
#include "../utils/log.h"
#include "network_address_list.h"
#include "network_cmd.h"
#include "network_socket_list.h"
#include "nwc_join.h"
#include "nwc_pakset_info.h"
#include "nwc_ready.h"
#include "nwc_sync.h"
#include "schedule_editors.h"
#include "umgebung.h"

// Zero unless this copy is a server. It is set only once the listening sockets exist and cleared
// by network_shutdown.
uint16 network_server_port = 0;

namespace {

// Makes network_initialize reset the socket list only on the first call, so that later calls leave
// open sockets alone.
bool network_active = false;
uint32 our_client_id = 0;
// Commands received (or given to itself by the server), oldest first; owned.
slist_tpl<network_command_t*> received_commands;
// Consulted when a connection is accepted; network_ban_list hands out this object for changes.
address_list_t ban_list;
// Callers of network_open_address get a pointer to this buffer, so the message holds only until
// the next set_error.
char error_text[256];

constexpr uint16 DEFAULT_PORT = 13353;

// select() takes fixed-size sets: a socket at or above their size cannot be
// waited on and would write outside the set.
bool fits_fd_set(SOCKET s)
{
	return s >= 0 && s < FD_SETSIZE;
}

timeval to_timeval(int timeout_ms)
{
	// A negative time counts as zero, since select() refuses a negative one. 2500 ms becomes 2 s
	// and 500000 us.
	if (timeout_ms < 0) {
		timeout_ms = 0;
	}
	timeval tv;
	tv.tv_sec = timeout_ms / 1000;
	tv.tv_usec = (timeout_ms % 1000) * 1000;
	return tv;
}

// Waits up to timeout_ms for s to be readable (or writable); true when it is.
bool wait_for(SOCKET s, bool write, int timeout_ms)
{
	if (!fits_fd_set(s)) {
		return false;
	}
	fd_set set;
	FD_ZERO(&set);
	FD_SET(s, &set);
	timeval tv = to_timeval(timeout_ms);
	int const ready = select(FD_SETSIZE, write ? nullptr : &set, write ? &set : nullptr, nullptr, &tv);
	// Only one socket is in the set, so the count is 1 or 0; a failed select() gives -1 and counts
	// as not ready.
	return ready == 1;
}

// A long host name is cut to the buffer's 255 characters on purpose.
void set_error(char const* format, char const* text)
{
	int const n = snprintf(error_text, sizeof(error_text), format, text);
	// A text that is too long is merely cut. Only a negative result leaves the buffer unreliable,
	// so it is emptied then.
	if (n < 0) {
		error_text[0] = 0;
	}
}

// The numeric text of a candidate address; false (with the warning) when the
// resolver cannot give it.
bool numeric_host(addrinfo const* a, char (&text)[NI_MAXHOST], char const* who)
{
	int const r = getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof(text), nullptr, 0, NI_NUMERICHOST);
	if (r != 0) {
		program_log->warning(who, "Call to getnameinfo() failed with error: \"%s\"", gai_strerror(r));
		return false;
	}
	return true;
}

// Gives candidates of both IP versions, for stream sockets only. The caller must release a
// non-null list with freeaddrinfo; on failure the reason is left in error.
addrinfo* resolve(char const* host, char const* service, int& error)
{
	addrinfo hints{};
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* result = nullptr;
	error = getaddrinfo(host, service, &hints, &result);
	return error == 0 ? result : nullptr;
}

// The host part of a client address and its port.
void split_address(char const* address, char* host, size_t host_size, uint16& port)
{
	port = DEFAULT_PORT;
	char const* const colon = strrchr(address, ':');
	char const* const bracket = strrchr(address, ']');
	char const* begin = address;
	char const* end = address + strlen(address);
	// A colon counts as the port mark only behind the closing bracket, because IPv6 addresses
	// contain colons themselves. "name:700" gives port 700, "[x:y]:700" gives x:y and 700, and
	// "[x:y]" keeps the default port.
	if (colon && (!bracket || colon > bracket)) {
		port = (uint16)atoi(colon + 1);
		end = colon;
	}
	if (bracket) {
		begin = address[0] == '[' ? address + 1 : address;
		end = bracket;
	}
	size_t length = end > begin ? (size_t)(end - begin) : 0;
	// A host that is too long is cut, which leaves room for the terminator.
	if (length >= host_size) {
		length = host_size - 1;
	}
	memcpy(host, begin, length);
	host[length] = 0;
}

// Tries the local candidates of one listen address against every remote
// candidate; the connected socket or -1.
SOCKET connect_from(addrinfo const* local, addrinfo const* remote)
{
	char const* const who = "network_open_address";
	for (addrinfo const* l = local; l; l = l->ai_next) {
		char text[NI_MAXHOST];
		if (!numeric_host(l, text, who)) {
			continue;
		}
		program_log->message(who, "Potential local address: %s", text);
		SOCKET const s = socket(l->ai_family, l->ai_socktype, l->ai_protocol);
		if (s == INVALID_SOCKET) {
			program_log->message(who, "Could not create socket! Error: \"%s\"", strerror(errno));
			continue;
		}
		// Binding before connecting makes the connection leave from the configured listen address
		// instead of one the system picks.
		if (bind(s, l->ai_addr, l->ai_addrlen) != 0) {
			program_log->message(who, "Unable to bind socket to local IP address! Error: \"%s\"", strerror(errno));
			close(s);
			continue;
		}
		for (addrinfo const* r = remote; r; r = r->ai_next) {
			if (!numeric_host(r, text, who)) {
				continue;
			}
			program_log->message(who, "Potential remote address: %s", text);
			if (connect(s, r->ai_addr, r->ai_addrlen) == 0) {
				return s;
			}
			program_log->message(who, "Could not connect using this socket. Error: \"%s\"", strerror(errno));
		}
		// Reached only when no remote candidate answered. A connected socket is returned open and
		// belongs to the caller.
		close(s);
	}
	return INVALID_SOCKET;
}

// Opens, binds and listens on every candidate of one listen address.
void listen_on(char const* address, addrinfo const* candidates)
{
	char const* const who = "network_init_server";
	for (addrinfo const* a = candidates; a; a = a->ai_next) {
		char text[NI_MAXHOST];
		if (!numeric_host(a, text, who)) {
			continue;
		}
		program_log->message(who, "Potential bind address: %s", text);
		SOCKET const s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
		if (s == INVALID_SOCKET) {
			program_log->warning(who, "Could not create socket! Error: \"%s\"", strerror(errno));
			continue;
		}
		// Tested before the socket joins the list, because the list later fills the sets given to
		// select().
		if (!fits_fd_set(s)) {
			program_log->warning(who, "socket %d is beyond what can be waited on; closed", s);
			close(s);
			continue;
		}
		if (a->ai_family == AF_INET6) {
			// Lets "::" and "0.0.0.0" listen on the same port side by side.
			int const on = 1;
			if (setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on)) != 0) {
				program_log->warning(who, "Call to setsockopt() failed for: \"%s\", error was: \"%s\"", address,
					strerror(errno));
				close(s);
				continue;
			}
		}
		// A candidate without a usable socket is merely passed over, but an address that cannot be
		// bound is fatal.
		if (bind(s, a->ai_addr, a->ai_addrlen) != 0) {
			program_log->fatal(who, "Unable to bind socket to IP address: \"%s\"", text);
		}
		if (listen(s, 32) != 0) {
			program_log->fatal(who, "Unable to set socket to listen for incoming connections on: \"%s\"", text);
		}
		program_log->message(who, "Added valid listen socket for address: \"%s\"\n", text);
		socket_list_t::add_server(s);
	}
}

// The peer of an accepted connection: an IPv4 peer (also one mapped into
// IPv6) by its IPv4 address with mask 0, as client entries keep it, an IPv6
// peer by its whole address.
net_address_t peer_address(sockaddr_storage const& addr)
{
	if (addr.ss_family == AF_INET) {
		// Brought into host byte order, to match the value put together from single bytes for
		// mapped peers.
		return net_address_t(ntohl(((sockaddr_in const&)addr).sin_addr.s_addr), 0);
	}
	if (addr.ss_family == AF_INET6) {
		in6_addr const& a6 = ((sockaddr_in6 const&)addr).sin6_addr;
		uint8 const* const b = a6.s6_addr;
		// Bytes 12 to 15 hold the IPv4 address: 1, 2, 3, 4 give 0x01020304. A ban thus sees the
		// same address whichever kind of socket the peer came through.
		if (IN6_IS_ADDR_V4MAPPED(&a6)) {
			return net_address_t(((uint32)b[12] << 24) | ((uint32)b[13] << 16) | ((uint32)b[14] << 8) | b[15], 0);
		}
		return net_address_t::ipv6(b);
	}
	return net_address_t(0u, 0u);
}

void accept_connections(fd_set const* ready)
{
	socket_list_t::server_socket_iterator_t it(ready);
	while (it.next()) {
		sockaddr_storage addr{};
		socklen_t len = sizeof(addr);
		SOCKET const s = accept(it.get_current(), (sockaddr*)&addr, &len);
		// The connection may be gone before it is accepted; the other listening sockets still get
		// their turn.
		if (s == INVALID_SOCKET) {
			continue;
		}
		if (!fits_fd_set(s)) {
			program_log->warning("network_check_activity", "refused connection: socket %d is beyond what can be waited on", s);
			close(s);
			continue;
		}
		net_address_t const peer = peer_address(addr);
		// Bans are checked before the limits and before an entry is made. Each refusal closes the
		// socket here, since nothing else knows of it yet.
		if (ban_list.contains(peer)) {
			close(s);
			continue;
		}
		// Every connection holds an entry and buffers: a crowd of them, or
		// of ones that never join, would starve the players.
		uint32 const clients = socket_list_t::get_client_entries_in_use();
		if (clients >= NETWORK_MAX_CLIENTS || socket_list_t::get_connected_clients() >= NETWORK_MAX_UNJOINED) {
			program_log->warning("network_check_activity", "refused connection from %s: %u connections",
				peer.get_str(), (unsigned)clients);
			close(s);
			continue;
		}
		program_log->message("network_check_activity", "Accepted connection from: %s.", peer.get_str());
		socket_list_t::add_client(s, peer);
	}
}

void receive_commands(fd_set const* ready)
{
	socket_list_t::client_socket_iterator_t it(ready);
	while (it.next()) {
		SOCKET const s = it.get_current();
		uint32 const id = socket_list_t::get_client_id(s);
		// An id outside the list means that the socket has no entry, so it must not be used as an
		// index.
		if (id >= socket_list_t::get_count()) {
			continue;
		}
		// One attempt per ready socket. Null means that no command came out of it this time, and
		// nothing is queued.
		if (network_command_t* const cmd = socket_list_t::get_client(id).receive_nwc()) {
			received_commands.append(cmd);
			program_log->warning("network_check_activity", "received cmd id=%d %s from socket[%d]", cmd->get_id(),
				cmd->get_name(), s);
		}
	}
}

} // namespace


bool network_initialize()
{
	if (!network_active) {
		socket_list_t::reset();
	}
	network_active = true;
	return true;
}


SOCKET network_open_address(char const* address, char const*& err)
{
	err = nullptr;
	network_initialize();
	char host[1024];
	uint16 port;
	split_address(address, host, sizeof(host), port);
	char service[8];
	snprintf(service, sizeof(service), "%u", (unsigned)port);

	SOCKET s = INVALID_SOCKET;
	// The index advances at the end of the body and not here: when an unusable entry is removed,
	// the next one moves into its place and must be tried at the same index.
	for (uint32 i = 0; i < umgebung_t::listen.get_count() && s == INVALID_SOCKET;) {
		int error = 0;
		addrinfo* const remote = resolve(host, service, error);
		if (!remote) {
			set_error("Bad address %s", host);
			err = error_text;
			return INVALID_SOCKET;
		}
		char const* const local_name = umgebung_t::listen[i].c_str();
		program_log->message("network_open_address", "Preparing to bind address: %s", local_name);
		addrinfo* const local = resolve(local_name, nullptr, error);
		if (!local) {
			program_log->warning("network_open_address", "Failed to getaddrinfo for %s, error was: %s", local_name,
				gai_strerror(error));
			// The entry is gone from the listen setting itself, so later connection attempts do
			// not try it again either.
			umgebung_t::listen.remove_at(i);
			freeaddrinfo(remote);
			continue;
		}
		s = connect_from(local, remote);
		freeaddrinfo(local);
		freeaddrinfo(remote);
		i++;
	}
	// Later waits on such a socket would fail at once in wait_for, so it is given up here and
	// reported as a failed connection.
	if (s != INVALID_SOCKET && !fits_fd_set(s)) {
		program_log->warning("network_open_address", "socket %d is beyond what can be waited on; closed", s);
		close(s);
		s = INVALID_SOCKET;
	}
	if (s == INVALID_SOCKET) {
		set_error("Could not connect to %s", host);
		err = error_text;
	}
	return s;
}


bool network_init_server(uint16 port)
{
	network_initialize();
	socket_list_t::reset();
	char service[8];
	snprintf(service, sizeof(service), "%u", (unsigned)port);
	for (plainstring const& entry : umgebung_t::listen) {
		// An entry without text may give null, which the messages and the resolver are not handed.
		char const* const address = entry.c_str() ? entry.c_str() : "";
		program_log->message("network_init_server", "Preparing to bind address: \"%s\"", address);
		int error = 0;
		addrinfo* const candidates = resolve(address, service, error);
		if (!candidates) {
			program_log->fatal("network_init_server",
				"Call to getaddrinfo() failed for: \"%s\", error was: \"%s\" - check listen directive in dizedudo.duv!",
				address, gai_strerror(error));
		}
		program_log->message("network_init_server", "Attempting to bind listening sockets for: \"%s\"\n", address);
		listen_on(address, candidates);
		freeaddrinfo(candidates);
	}
	// Candidates can be passed over one by one in listen_on, so the total is checked once all
	// addresses are done.
	if (socket_list_t::get_server_sockets() == 0) {
		program_log->fatal("network_init_server", "Unable to add any server sockets!");
	}
	printf("Server started, added %d server sockets\n", (int)socket_list_t::get_server_sockets());
	fflush(stdout);
	// From here on network_is_server() is true. It is set after listening has succeeded, and the
	// server takes client id 0.
	network_server_port = port;
	our_client_id = 0;
	network_drop_clients();
	return true;
}


// True does not mean that everything went out: with no timeout a full socket ends the call early.
// If 600 of 1000 bytes were taken, sent is 600 and the caller must keep the rest. False means an
// error or a wait that ran out.
bool network_send_data(SOCKET s, char const* data, uint16 n, uint16& sent, int timeout_ms)
{
	sent = 0;
	while (sent < n) {
		// Never blocks and never raises SIGPIPE: a peer that stops reading
		// or goes away cannot stall or end the program.
		ssize_t const r = ::send(s, data + sent, n - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
		if (r < 0) {
			if (errno == EAGAIN || errno == EWOULDBLOCK) {
				if (timeout_ms <= 0) {
					return true;
				}
				// Each wait gets the full timeout again, so a peer that reads slowly can hold the
				// call longer than timeout_ms in total.
				if (wait_for(s, true, timeout_ms)) {
					continue;
				}
				program_log->warning("network_send_data", "socket[%d] not writable", s);
				return false;
			}
			program_log->warning("network_send_data", "error \"%s\" while sending to [%d]", strerror(errno), s);
			return false;
		}
		if (r == 0) {
			program_log->warning("network_send_data", "connection [%d] already closed (sent %hu of %hu)", s, sent, n);
			return false;
		}
		sent = (uint16)(sent + r);
		program_log->debug("network_send_data", "sent %d bytes to socket[%d]; size=%d, left=%d", (int)r, s, n, n - sent);
	}
	return true;
}


// Running out of time is no error: it returns true with received below n, possibly zero. False
// means that the connection failed or was closed, though received may still count bytes that came
// before. n must be above zero, as an empty recv() also returns 0 and would look like a closed
// connection.
bool network_receive_data(SOCKET s, char* buf, uint16 n, uint16& received, int timeout_ms)
{
	received = 0;
	do {
		if (!wait_for(s, false, timeout_ms)) {
			return true;
		}
		ssize_t const r = ::recv(s, buf + received, n - received, MSG_DONTWAIT);
		if (r < 0) {
			if (errno == EAGAIN || errno == EWOULDBLOCK) {
				return true;
			}
			program_log->warning("network_receive_data", "error %d while receiving from [%d]", errno, s);
			return false;
		}
		if (r == 0) {
			program_log->warning("network_receive_data", "connection [%d] already closed", s);
			return false;
		}
		received = (uint16)(received + r);
	} while (received < n);
	return true;
}


void network_close_socket(SOCKET s)
{
	if (s == INVALID_SOCKET) {
		return;
	}
	close(s);
	// The system may give the same number to the next connection. A remembered socket must
	// therefore be forgotten, or a stranger would be taken for the joining client or the receiver
	// below.
	if (s == nwc_join_t::pending_join_client) {
		nwc_join_t::pending_join_client = INVALID_SOCKET;
		program_log->message("network_close_socket", "Close pending_join_client [%d]", s);
	}
	if (s == nwc_pakset_info_t::server_receiver) {
		nwc_pakset_info_t::server_receiver = INVALID_SOCKET;
	}
}


network_command_t* network_check_activity(karte_t*, int timeout)
{
	fd_set fds;
	FD_ZERO(&fds);
	socket_list_t::fill_set(&fds);
	timeval tv = to_timeval(timeout);
	// On a timeout or an error the set does not tell which sockets are ready, so it is used only
	// for a positive result.
	if (select(FD_SETSIZE, &fds, nullptr, nullptr, &tv) > 0) {
		accept_connections(&fds);
		receive_commands(&fds);
	}
	// Also reached when nothing arrived, so commands queued earlier are still handed out, one per
	// call.
	return network_take_received_command();
}


void network_flush_send_queues(int timeout)
{
	fd_set fds;
	FD_ZERO(&fds);
	socket_list_t::fill_set(&fds);
	timeval tv = to_timeval(timeout);
	// The set is passed as the write set, so the sockets left in it are those that can take more
	// data.
	int ready = select(FD_SETSIZE, nullptr, &fds, nullptr, &tv);
	if (ready <= 0) {
		return;
	}
	socket_list_t::client_socket_iterator_t it(&fds);
	// ready counts the sockets select() reported, which lets the loop stop before it has walked
	// through the whole list.
	while (ready > 0 && it.next()) {
		uint32 const id = socket_list_t::get_client_id(it.get_current());
		if (id < socket_list_t::get_count()) {
			socket_list_t::get_client(id).process_send_queue();
		}
		ready--;
	}
}


bool network_server_writable()
{
	// A server needs no connection to reach itself, as its own commands go straight into the
	// queue.
	if (network_is_server()) {
		return true;
	}
	if (socket_list_t::get_playing_clients() == 0) {
		return false;
	}
	fd_set fds;
	FD_ZERO(&fds);
	socket_list_t::fill_set(&fds);
	// A zero timeout only looks at the present state and does not wait.
	timeval tv = to_timeval(0);
	return select(FD_SETSIZE, nullptr, &fds, nullptr, &tv) > 0;
}


namespace {

// A command that overflowed its packet reaches no other copy: it is
// dropped here too, so that no copy carries out what the others never get.
bool fits_its_packet(network_command_t* cmd, char const* who)
{
	packet_t const* const p = cmd->get_packet();
	if (!p || !p->has_failed()) {
		return true;
	}
	program_log->warning(who, "command %d (%s) is too large for a packet: dropped", cmd->get_id(), cmd->get_name());
	// After false the command no longer exists, so callers must return without touching it.
	delete cmd;
	return false;
}

} // namespace


void network_send_to_server(network_command_t* cmd)
{
	if (!cmd) {
		return;
	}
	// Packing comes first, because only then does the packet show whether it has overflowed.
	cmd->pack();
	if (!fits_its_packet(cmd, "network_send_to_server")) {
		return;
	}
	if (network_is_server()) {
		// The server runs its own commands as received from client 0.
		cmd->get_packet()->set_sender_server();
		// The queue now owns the command, while on a client it is deleted after sending. Either
		// way the caller must not use cmd again.
		received_commands.append(cmd);
		return;
	}
	socket_list_t::send_all(cmd, true);  // a client's one connection is its server
	delete cmd;
}


void network_send_to_all_clients(network_command_t* cmd, bool exclude_self)
{
	if (!cmd) {
		return;
	}
	cmd->pack();
	if (!fits_its_packet(cmd, "network_send_to_all_clients")) {
		return;
	}
	// Sent before the sender is changed below, so the mark for the server's own copy is not in
	// what the clients get.
	socket_list_t::send_all(cmd, true);
	// Only a server that includes itself keeps the command; otherwise its use ends with the
	// sending.
	if (exclude_self || !network_is_server()) {
		delete cmd;
		return;
	}
	cmd->get_packet()->set_sender_server();
	received_commands.append(cmd);
}


// The caller becomes the owner of the command and has to delete it; null means that the queue is
// empty.
network_command_t* network_take_received_command()
{
	return received_commands.empty() ? nullptr : received_commands.remove_first();
}


void network_clear_received_commands()
{
	while (!received_commands.empty()) {
		delete received_commands.remove_first();
	}
}


void network_shutdown()
{
	network_clear_received_commands();
	socket_list_t::reset();
	schedule_editors_t::forget_all();
	nwc_sync_t::forget_queued();
	// The next network_initialize therefore resets the socket list again.
	network_active = false;
	// A copy without sockets serves no game either.
	network_server_port = 0;
	umgebung_t::network_game = false;
}


// Forgets clients and what belongs to them but, unlike network_shutdown, keeps the network active
// and the server port set, so a server can go on.
void network_drop_clients()
{
	network_clear_received_commands();
	socket_list_t::reset_clients();
	nwc_ready_t::clear_map_counters();
	schedule_editors_t::forget_all();
	nwc_sync_t::forget_queued();
}


bool network_is_server()
{
	return network_server_port != 0;
}


uint32 network_own_client_id()
{
	return our_client_id;
}


void network_set_own_client_id(uint32 id)
{
	our_client_id = id;
}


address_list_t& network_ban_list()
{
	// A reference to the list itself: changes count from the next accepted connection on, and
	// nothing here closes existing ones.
	return ban_list;
}
