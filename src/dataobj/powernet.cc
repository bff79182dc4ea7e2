/*
 * Collects the amounts fed in and demanded in one pair of sums and publishes them at step() as
 * another, so that what a reader gets doesn't depend on the order of calls within a step.
 */
#include "powernet.h"

slist_tpl<powernet_t*> powernet_t::all_nets;
uint32 powernet_t::next_id = 1;

namespace {

void add_clamped(uint64& sum, uint32 amount)
{
	sum += amount;
	if (sum > powernet_t::max_capacity) {
		sum = powernet_t::max_capacity;
	}
}

} // namespace

powernet_t::powernet_t(uint32 saved_id) :
	id(saved_id ? saved_id : next_id++)
{
	// A saved number 7 moves the counter to 8, so no later new net repeats it.
	if (id >= next_id) {
		next_id = id + 1;
	}
	all_nets.insert(this);
}


powernet_t::~powernet_t()
{
	all_nets.remove(this);
}


void powernet_t::add_supply(uint32 amount)
{
	add_clamped(supply_next, amount);
}


void powernet_t::add_demand(uint32 amount)
{
	add_clamped(demand_next, amount);
}


void powernet_t::step(long delta)
{
	if (delta == 0) {
		return;
	}
	supply_last = supply_next;
	demand_last = demand_next;
	supply_next = 0;
	demand_next = 0;
}


void powernet_t::step_all(long delta)
{
	for (powernet_t* net : all_nets) {
		net->step(delta);
	}
}


void powernet_t::neue_karte()
{
	// The destructor takes the net off the list, which is what ends this loop.
	while (!all_nets.empty()) {
		delete all_nets.front();
	}
	// Numbers start afresh, so that a world's new nets are numbered alike
	// whatever worlds the program held before.
	next_id = 1;
}
