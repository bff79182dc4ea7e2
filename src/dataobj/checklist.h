#ifndef DATAOBJ_CHECKLIST_H
#define DATAOBJ_CHECKLIST_H

#include "../koltypes.h"

class memory_rw_t;

/**
 * What two copies of a network game compare after a synchronous step: the
 * synchronised generator's seed and the next-check counters of the stop,
 * line and convoy handle tables.
 */
class checklist_t
{
public:
	checklist_t() : random_seed(0), halt_entry(0), line_entry(0), convoy_entry(0) {}
	checklist_t(uint32 seed, uint16 halt, uint16 line, uint16 convoy) :
		random_seed(seed), halt_entry(halt), line_entry(line), convoy_entry(convoy) {}

	bool operator==(checklist_t const& o) const
	{
		return random_seed == o.random_seed && halt_entry == o.halt_entry && line_entry == o.line_entry &&
		       convoy_entry == o.convoy_entry;
	}
	bool operator!=(checklist_t const& o) const { return !(*this == o); }

	void rdwr(memory_rw_t* buffer);  // 10 bytes in the packet's byte order

	// "name=[rand=.. halt=.. line=.. cnvy=..] " into buf (at least the name
	// plus 53 bytes); the number of characters written.
	int print(char* buf, char const* name) const;

	uint32 random_seed;
	uint16 halt_entry;
	uint16 line_entry;
	uint16 convoy_entry;
};

#endif
