#ifndef DATAOBJ_NWC_CHECK_H
#define DATAOBJ_NWC_CHECK_H

#include "checklist.h"
#include "network_cmd.h"

/**
 * The server's checklist of one synchronous step, carried out by a client
 * right after its own step of that number, where the main loop compares the
 * two. Late ones are dropped: a check of a passed step tells nothing.
 */
class nwc_check_t : public network_world_command_t
{
public:
	nwc_check_t(uint32 sync_step, uint32 map_counter, checklist_t const& checklist, uint32 server_step) :
		network_world_command_t(NWC_CHECK, sync_step, map_counter), checklist(checklist), server_step(server_step) {}

	bool ignore_old_events() const override { return true; }

	checklist_t const checklist;
	uint32 const server_step;
};

#endif
