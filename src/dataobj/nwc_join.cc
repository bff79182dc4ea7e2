#include "nwc_join.h"

#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "network.h"
#include "network_socket_list.h"
#include "nwc_sync.h"

SOCKET nwc_join_t::pending_join_client = INVALID_SOCKET;


nwc_join_t::nwc_join_t(char const* wish) : nwc_nick_t(NWC_JOIN, nullptr)
{
	if (!wish) {
		return;
	}
	// A join without a name tells how much room the name has.
	nwc_join_t probe;
	cbuffer_t name;
	probe.append_fitting(name, wish);
	nickname = name.get_str();
}


void nwc_join_t::rdwr()
{
	nwc_nick_t::rdwr();
	packet->rdwr_long(client_id);
	packet->rdwr_byte(accepted);
}


bool nwc_join_t::execute(karte_t* welt)
{
	if (!network_is_server()) {
		return true;
	}
	program_log->message("nwc_join_t::execute", "join request from socket[%d]", get_sender());
	nwc_join_t answer(nullptr);
	SOCKET const s = get_sender();
	uint32 const client = socket_list_t::get_client_id(s);
	bool const valid = client != 0 && socket_list_t::is_valid_client_id(client);
	// Only a connection that has not joined yet may join; one at a time.
	bool const active = valid && socket_list_t::get_client(client).state == socket_info_t::connected;
	if (active) {
		// A client in the game changes its name only through the announced
		// change: one made here would pass the news and the chat log by.
		server_checks_nickname(client);
		answer.nickname = nickname;
		socket_list_t::get_client(client).address.nickname = nickname;
	}
	answer.client_id = client;
	// One at a time: also while the synchronisation of a joining client
	// that went meanwhile still waits for its step.
	answer.accepted = active && !is_pending() && !nwc_sync_t::is_queued(welt) ? 1 : 0;
	program_log->message("nwc_join_t::execute", "client_id=%i active=%i pending_join_client=%i active=%d", (int)client,
		(int)active, pending_join_client, (int)answer.accepted);
	if (!answer.accepted) {
		// Behind what is queued for the connection: a client in the game may
		// have a packet half sent.
		socket_list_t::send_to_client(client, answer);
		return true;
	}
	if (!answer.send(s)) {
		program_log->warning("nwc_join_t::execute", "send of NWC_JOIN failed");
		return true;
	}
	uint32 const step = welt->get_sync_steps() + 1;
	uint32 const new_map_counter = karte_t::get_system_time_ms();
	nwc_sync_t direct(step, welt->get_map_counter(), client, new_map_counter);
	if (!direct.send(s)) {
		program_log->warning("nwc_join_t::execute", "send of NWC_SYNC to the joining client failed");
		return true;
	}
	network_send_to_all_clients(new nwc_sync_t(step, welt->get_map_counter(), client, new_map_counter), false);
	nwc_sync_t::note_queued(step, welt->get_map_counter());
	pending_join_client = s;
	program_log->message("nwc_join_t::execute", "pending_join_client now %i", pending_join_client);
	if (welt->is_paused()) {
		welt->set_paused(false);
	}
	return true;
}
