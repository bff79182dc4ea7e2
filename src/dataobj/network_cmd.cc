#include "network_cmd.h"

#include "../kolworld.h"
#include "../utils/log.h"
#include "network.h"


bool network_world_command_t::execute(karte_t* welt)
{
	program_log->message("network_world_command_t::execute", "do_command %d at sync_step %d world now at %d", id,
		sync_step, welt->get_sync_steps());
	if (sync_step < welt->get_sync_steps()) {
		if (ignore_old_events()) {
			return true;
		}
		program_log->warning("network_world_command_t::execute", "wanted to execute(%d) in the past", id);
		welt->network_disconnect();
		return true;
	}
	if (map_counter != welt->get_map_counter()) {
		program_log->warning("network_world_command_t::execute", "wanted to execute(%d) from another world (mpc=%d)",
			id, map_counter);
		if (network_is_server()) {
			return true;
		}
		// A client may get commands of the world it is about to load; the
		// main loop checks the counter again at the step.
	}
	karte_t::queue_world_command(this);
	return false;
}


bool network_broadcast_world_command_t::execute(karte_t* welt)
{
	if (from_server) {
		pre_execute();
		return network_world_command_t::execute(welt);
	}
	if (network_is_server()) {
		if (network_broadcast_world_command_t* const c = clone(welt)) {
			c->from_server = true;
			c->set_sync_step(welt->get_sync_steps() + 1);
			network_send_to_all_clients(c, false);
		}
		return true;
	}
	program_log->warning("network_broadcast_world_command_t::execute", "should not reach here!");
	return true;
}
