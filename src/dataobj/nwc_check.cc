/*
 * Carries a step's checklist and the server's step number after the base command's fields.
 */
#include "nwc_check.h"

#include "network.h"


void nwc_check_t::rdwr()
{
	network_world_command_t::rdwr();
	checklist.rdwr(packet);
	packet->rdwr_long(server_step);
	if (packet->is_loading() && network_is_server()) {
		packet->failed();
	}
}
