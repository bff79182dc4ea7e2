#include "address_tries.h"

#include "../platform/kolsys.h"


uint32& address_tries_t::tries_of(uint32 const ip)
{
	uint32 const now = dr_time();
	for (entry_t& e : entries) {
		if (e.ip == ip) {
			if (now - e.since >= period_ms) {
				e = entry_t{ ip, now, 0 };
			}
			return e.tries;
		}
	}
	for (entry_t& e : entries) {
		if (now - e.since >= period_ms) {
			e = entry_t{ ip, now, 0 };
			return e.tries;
		}
	}
	entries.append(entry_t{ ip, now, 0 });
	return entries[entries.get_count() - 1].tries;
}
