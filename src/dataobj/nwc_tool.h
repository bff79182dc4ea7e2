#ifndef DATAOBJ_NWC_TOOL_H
#define DATAOBJ_NWC_TOOL_H

#include "checklist.h"
#include "network_cmd.h"

/**
 * A tool used in a network game, with the initiator's last synchronous step
 * and its checklist of that step, which server and executors compare with
 * their own. The tool itself and its work at the step join with the tools.
 */
class nwc_tool_t : public network_broadcast_world_command_t
{
public:
	nwc_tool_t(uint32 sync_step, uint32 map_counter, uint32 last_sync_step, checklist_t const& last_checklist) :
		network_broadcast_world_command_t(NWC_TOOL, sync_step, map_counter),
		last_sync_step(last_sync_step), last_checklist(last_checklist) {}

	uint32 get_last_sync_step() const { return last_sync_step; }
	checklist_t const& get_last_checklist() const { return last_checklist; }

protected:
	network_broadcast_world_command_t* clone(karte_t*) override
	{
		return new nwc_tool_t(get_sync_step(), get_map_counter(), last_sync_step, last_checklist);
	}

private:
	uint32 last_sync_step;
	checklist_t last_checklist;
};

#endif
