/*
 * Agrees between client and server on the step at which a paused game runs on. The server checks a
 * client's checklist and map counter and sends the same values back; a mismatch in either removes
 * the client. The client checks the answer's map counter against its own world, then leaves the
 * pause at that step. The list of recent counters is shared by all commands of this kind.
 */
#include "nwc_ready.h"

#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"
#include "network.h"
#include "network_socket_list.h"

namespace {

// Newest first.
vector_tpl<uint32> recent_map_counters(nwc_ready_t::RECENT_MAP_COUNTERS);

} // namespace


void nwc_ready_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_long(sync_step);
	packet->rdwr_long(map_counter);
	checklist.rdwr(packet);
}


bool nwc_ready_t::execute(karte_t* welt)
{
	if (network_is_server()) {
		return server_execute(welt);
	}
	program_log->warning("nwc_ready_t::execute", "set sync_step=%d where map_counter=%d", sync_step, map_counter);
	if (map_counter != welt->get_map_counter()) {
		welt->network_disconnect();
		program_log->warning("nwc_ready_t::execute", "disconnecting due to map counter mismatch");
		return true;
	}
	welt->network_game_set_pause(false, sync_step);
	welt->set_checklist_at(sync_step, checklist);
	return true;
}


bool nwc_ready_t::server_execute(karte_t* welt)
{
	SOCKET const s = get_sender();
	uint32 const client = get_sending_client();
	// Only a client in the game reloads with it.
	if (client == 0 || !socket_list_t::is_joined(client)) {
		return true;
	}
	// Without a checklist for that step nothing can be compared, and the map counter alone
	// decides.
	if (welt->is_checklist_available(sync_step) && welt->get_checklist_at(sync_step) != checklist) {
		socket_list_t::remove_client(s);
		char text[2 * (64 + 53)];
		int const n = welt->get_checklist_at(sync_step).print(text, "server");
		checklist.print(text + n, "client");
		program_log->warning("nwc_ready_t::execute", "disconnect client due to checklist mismatch : sync_step=%u %s",
			sync_step, text);
		return true;
	}
	// Any remembered counter will do, not just the newest, so a client answering for a slightly
	// earlier one stays.
	if (is_recent_map_counter(map_counter)) {
		nwc_ready_t answer(sync_step, map_counter, checklist);
		socket_list_t::send_to_client(client, answer);
		return true;
	}
	socket_list_t::remove_client(s);
	program_log->warning("nwc_ready_t::execute", "disconnect client id=%u due to invalid map counter",
		(unsigned)our_client_id);
	return true;
}


void nwc_ready_t::remember_map_counter(uint32 counter)
{
	// A full list loses its oldest entry, the last, before the new one goes to the front.
	if (recent_map_counters.get_count() >= RECENT_MAP_COUNTERS) {
		recent_map_counters.remove_at(recent_map_counters.get_count() - 1);
	}
	recent_map_counters.insert_at(0, counter);
}


bool nwc_ready_t::is_recent_map_counter(uint32 counter)
{
	return recent_map_counters.is_contained(counter);
}


void nwc_ready_t::clear_map_counters()
{
	recent_map_counters.clear();
}
