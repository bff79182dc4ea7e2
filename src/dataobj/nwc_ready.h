#ifndef DATAOBJ_NWC_READY_H
#define DATAOBJ_NWC_READY_H

#include "checklist.h"
#include "network_cmd.h"

/**
 * A client has reloaded the world for a synchronisation and waits; the
 * server checks its checklist and map counter and confirms the step at
 * which the client resumes.
 */
class nwc_ready_t : public network_command_t
{
public:
	enum { RECENT_MAP_COUNTERS = 7 };

	nwc_ready_t() = default;  // the factory's
	nwc_ready_t(uint32 sync_step, uint32 map_counter, checklist_t const& checklist) :
		network_command_t(NWC_READY), sync_step(sync_step), map_counter(map_counter), checklist(checklist) {}

	void rdwr() override;
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_ready_t"; }

	uint32 get_sync_step() const { return sync_step; }
	uint32 get_map_counter() const { return map_counter; }
	checklist_t const& get_checklist() const { return checklist; }

	// The server's world got a new map counter; the last seven are kept.
	static void remember_map_counter(uint32 counter);
	static bool is_recent_map_counter(uint32 counter);
	static void clear_map_counters();

private:
	bool server_execute(karte_t* welt);

	uint32 sync_step = 0;
	uint32 map_counter = 0;
	checklist_t checklist;
};

#endif
