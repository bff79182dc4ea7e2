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
	nwc_check_t() = default;  // the factory's
	nwc_check_t(uint32 sync_step, uint32 map_counter, checklist_t const& checklist, uint32 server_step) :
		network_world_command_t(NWC_CHECK, sync_step, map_counter), checklist(checklist), server_step(server_step) {}

	// A server accepts no checks: reading one there fails the packet.
	void rdwr() override;
	char const* get_name() const override { return "nwc_check_t"; }
	bool ignore_old_events() const override { return true; }

	checklist_t const& get_checklist() const { return checklist; }
	uint32 get_server_step() const { return server_step; }

private:
	checklist_t checklist;
	uint32 server_step = 0;
};

#endif
