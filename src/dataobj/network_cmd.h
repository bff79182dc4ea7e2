#ifndef DATAOBJ_NETWORK_CMD_H
#define DATAOBJ_NETWORK_CMD_H

#include "../koltypes.h"

class karte_t;

/**
 * A command that changes the world at a given synchronous step, so that
 * every copy of a network game carries it out at the same moment. Only the
 * contract the world's command queue relies on is here; packets, sending
 * and the command kinds join it with network play.
 */
class network_world_command_t
{
public:
	enum { NWC_TOOL = 8, NWC_CHECK = 9 };

	network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter) :
		id(id), sync_step(sync_step), map_counter(map_counter) {}
	virtual ~network_world_command_t() {}

	uint16 get_id() const { return id; }
	uint32 get_sync_step() const { return sync_step; }
	uint32 get_map_counter() const { return map_counter; }

	// Commands of no consequence may arrive late without ending the game.
	virtual bool ignore_old_events() const { return false; }
	// Carries the command out on the world at its step.
	virtual void do_command(karte_t*) {}

	// The queue's order: a before b when a's step is not later.
	static bool cmp(network_world_command_t const* a, network_world_command_t const* b)
	{
		return a->get_sync_step() <= b->get_sync_step();
	}

private:
	uint16 id;
	uint32 sync_step;
	uint32 map_counter;
};

#endif
