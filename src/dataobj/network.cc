#include "network.h"

#include <cerrno>
#include <cstring>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../platform/kolsys.h"
#include "../tpl/slist_tpl.h"
#include "../utils/log.h"
#include "network_cmd.h"
#include "network_socket_list.h"
#include "umgebung.h"

uint16 network_server_port = 0;

namespace {

// Commands received (or given to itself by the server), oldest first.
slist_tpl<network_world_command_t*> received;

void drop_received()
{
	while (!received.empty()) {
		delete received.remove_first();
	}
}

// select() takes fixed-size sets: a socket at or above their size cannot be
// waited on and would write outside the set.
bool fits_fd_set(SOCKET s)
{
	return s >= 0 && s < FD_SETSIZE;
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
	timeval tv;
	tv.tv_sec = timeout_ms / 1000;
	tv.tv_usec = (timeout_ms % 1000) * 1000;
	int const ready = select(FD_SETSIZE, write ? nullptr : &set, write ? &set : nullptr, nullptr, &tv);
	return ready == 1;
}

} // namespace


bool network_send_data(SOCKET s, char const* data, uint16 n, uint16& sent, int timeout_ms)
{
	sent = 0;
	while (sent < n) {
		ssize_t const r = ::send(s, data + sent, n - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
		if (r < 0) {
			if (errno == EAGAIN || errno == EWOULDBLOCK) {
				if (timeout_ms <= 0) {
					return true;
				}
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
}


bool network_is_server()
{
	return network_server_port != 0;
}


uint32 network_own_client_id()
{
	return 0;  // a client learns its id from the join, which comes with the sockets
}


network_world_command_t* network_check_activity(karte_t*, int timeout)
{
	if (!received.empty()) {
		return received.remove_first();
	}
	// No socket to wait on: the wait is the time-out alone.
	if (timeout > 0) {
		dr_sleep((uint32)timeout);
	}
	return nullptr;
}


network_world_command_t* network_take_received_command()
{
	return received.empty() ? nullptr : received.remove_first();
}


bool network_server_writable()
{
	// A client's connection to its server comes with the sockets: until then
	// there is none to write to.
	return network_is_server();
}


void network_flush_send_queues(int)
{
	// Nothing is queued for sending while there are no sockets.
}


void network_send_to_all_clients(network_world_command_t* cmd, bool exclude_self)
{
	if (exclude_self || !network_is_server()) {
		delete cmd;
		return;
	}
	cmd->pack();
	cmd->get_packet()->set_sender_server();
	received.append(cmd);
}


void network_send_to_server(network_world_command_t* cmd)
{
	if (!network_is_server()) {
		program_log->warning("network_send_to_server()", "no connection to the server: command %d dropped",
			cmd->get_id());
		delete cmd;
		return;
	}
	cmd->pack();
	cmd->get_packet()->set_sender_server();
	received.append(cmd);
}


char const* network_connect(char const* address, karte_t*)
{
	program_log->warning("network_connect()", "cannot connect to %s: no sockets", address);
	return "Server did not respond!";
}


void network_shutdown()
{
	drop_received();
	socket_list_t::reset();
	network_server_port = 0;
	umgebung_t::network_game = false;
}


void network_drop_clients()
{
	for (uint32 i = 1; i < socket_list_t::get_count(); i++) {
		socket_list_t::remove_client(i);
	}
}
