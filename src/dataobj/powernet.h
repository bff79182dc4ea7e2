#ifndef DATAOBJ_POWERNET_H
#define DATAOBJ_POWERNET_H

#include "../koltypes.h"
#include "../tpl/slist_tpl.h"

/**
 * The shared account of one connected group of power lines: what its feeds
 * put in and its consumers asked for during the current slow step, and the
 * same of the previous step, which the consumers share out. Amounts are in
 * 1/4096 MW. Nets are not saved; the lines rebuild them after loading. A net
 * counts the lines that use it and goes with the last of them.
 */
class powernet_t
{
public:
	// Sums beyond this stay here, so large nets never overflow.
	static constexpr uint64 max_capacity = 16384000000000ull;  // 2^14 * 10^9

	// At the front of the list of all nets, with a new number, or the number
	// its lines had when they were saved (loaded worlds keep their numbers).
	explicit powernet_t(uint32 saved_id = 0);
	~powernet_t();  // leaves the list

	powernet_t(powernet_t const&) = delete;
	powernet_t& operator=(powernet_t const&) = delete;

	void add_supply(uint32 amount);  // clamped
	void add_demand(uint32 amount);  // clamped
	uint64 get_supply() const { return supply_last; }  // fed in during the previous step
	uint64 get_demand() const { return demand_last; }  // demanded during the previous step

	// The current sums become the previous step's; nothing when delta is 0.
	void step(long delta);
	static void step_all(long delta);
	// Deletes every net: before a world is loaded.
	static void neue_karte();

	// A number that tells this net from every other net of the program run.
	uint32 get_id() const { return id; }
	static slist_tpl<powernet_t*> const& get_all() { return all_nets; }

	// Lines taking or leaving the net (leitung_t::set_net keeps the count).
	void add_line() { lines++; }
	uint32 remove_line() { return --lines; }  // the lines left

private:
	static slist_tpl<powernet_t*> all_nets;
	static uint32 next_id;

	uint64 supply_next = 0;
	uint64 supply_last = 0;
	uint64 demand_next = 0;
	uint64 demand_last = 0;
	uint32 id;
	uint32 lines = 0;
};

#endif
