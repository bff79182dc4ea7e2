/*
 * Carries a checklist through a network packet and prints it; the order of the calls in rdwr is
 * the packet's layout, so reader and writer must agree on it.
 */
#include "checklist.h"

#include <cstdio>

#include "../utils/memory_rw.h"

void checklist_t::rdwr(memory_rw_t* buffer)
{
	buffer->rdwr_long(random_seed);
	buffer->rdwr_short(halt_entry);
	buffer->rdwr_short(line_entry);
	buffer->rdwr_short(convoy_entry);
}


int checklist_t::print(char* buf, char const* name) const
{
	return sprintf(buf, "%s=[rand=%u halt=%u line=%u cnvy=%u] ", name, (unsigned)random_seed, (unsigned)halt_entry,
	               (unsigned)line_entry, (unsigned)convoy_entry);
}
