#ifndef DATAOBJ_NWC_SYNC_H
#define DATAOBJ_NWC_SYNC_H

#include "network_cmd.h"

/**
 * Every copy saves and reloads the world at one synchronous step, so that
 * a joining client starts from the same world as everyone else: the server
 * sends its save to the joining client, each playing client pauses until
 * the server confirms its reload.
 */
class nwc_sync_t : public network_world_command_t
{
public:
	enum : uint32 { FORCED = 0xFFFFFFFFu };  // client_id of a synchronisation nobody joins

	nwc_sync_t() = default;  // the factory's
	nwc_sync_t(uint32 sync_step, uint32 map_counter, uint32 client_id, uint32 new_map_counter) :
		network_world_command_t(NWC_SYNC, sync_step, map_counter), client_id(client_id),
		new_map_counter(new_map_counter) {}

	// A server accepts no synchronisation: reading one there fails the packet.
	void rdwr() override;
	void do_command(karte_t* welt) override;
	char const* get_name() const override { return "nwc_sync_t"; }

	uint32 get_client_id() const { return client_id; }
	uint32 get_new_map_counter() const { return new_map_counter; }

	// On the server: a synchronisation, forced or of a join, is on its way
	// to its step. A join meanwhile would be synchronised for the world
	// before it, and its synchronisation dropped in every copy when that
	// world is gone; and a join's synchronisation hands its game to whoever
	// has the joining client's entry at its step.
	static void note_queued(uint32 step, uint32 map_counter);
	static bool is_queued(karte_t const* welt);
	static void forget_queued() { queued = false; }

private:
	static bool queued;
	static uint32 queued_step;
	static uint32 queued_map_counter;

	// The server's half: save without password hashes, send, reload, and
	// welcome the joining client.
	void server_reload(karte_t* welt);
	// A client's half: save, reload, pause and report the reload.
	void client_reload(karte_t* welt);

	uint32 client_id = 0;
	uint32 new_map_counter = 0;
};

#endif
