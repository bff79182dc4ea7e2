#ifndef DATAOBJ_NETWORK_CMD_H
#define DATAOBJ_NETWORK_CMD_H

#include "../koltypes.h"

class karte_t;

/**
 * A command that changes the world at a given synchronous step, so that
 * every copy of a network game carries it out at the same moment. Packets
 * and their wire form join it with the sockets; the queueing rule, the
 * sender and the contract of the world's command queue are here.
 */
class network_world_command_t
{
public:
	enum { NWC_TOOL = 8, NWC_CHECK = 9, NWC_CHG_PLAYER = 13 };

	network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter) :
		id(id), sync_step(sync_step), map_counter(map_counter) {}
	virtual ~network_world_command_t() {}

	uint16 get_id() const { return id; }
	uint32 get_sync_step() const { return sync_step; }
	uint32 get_map_counter() const { return map_counter; }
	// The client the command came from; 0 is the server itself.
	uint32 get_sender() const { return sender; }
	void set_sender(uint32 client_id) { sender = client_id; }

	// Commands of no consequence may arrive late without ending the game.
	virtual bool ignore_old_events() const { return false; }
	// Carries the command out on the world at its step.
	virtual void do_command(karte_t*) {}
	// A received command: queued for its step (false, the queue owns it), or
	// refused (true, the caller deletes it); a command for a passed step
	// leaves the network game unless it ignores old events.
	virtual bool execute(karte_t* welt);

	// The queue's order: a before b when a's step is not later.
	static bool cmp(network_world_command_t const* a, network_world_command_t const* b)
	{
		return a->get_sync_step() <= b->get_sync_step();
	}

protected:
	void set_sync_step(uint32 s) { sync_step = s; }

private:
	uint16 id;
	uint32 sync_step;
	uint32 map_counter;
	uint32 sender = 0;
};


/**
 * A world command that a player's copy starts: the initiator sends it to
 * the server, which checks it, stamps a copy with its next step and sends
 * the copy to every client and to itself.
 */
class network_broadcast_world_command_t : public network_world_command_t
{
public:
	network_broadcast_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter) :
		network_world_command_t(id, sync_step, map_counter) {}

	bool is_from_initiator() const { return !from_server; }
	void set_from_server() { from_server = true; }

	// The stamped copy runs the queueing rule; the initiator's command on the
	// server is cloned, stamped and broadcast.
	bool execute(karte_t* welt) override;

protected:
	virtual void pre_execute() {}
	// On the server: the command to broadcast, or none to refuse it.
	virtual network_broadcast_world_command_t* clone(karte_t* welt) = 0;

private:
	bool from_server = false;
};

#endif
