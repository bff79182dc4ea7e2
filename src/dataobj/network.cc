#include "network.h"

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

} // namespace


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
	cmd->set_sender(0);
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
	cmd->set_sender(0);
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
