/*
 * Finds an address's counter, reusing expired entries before the table grows. Unsigned subtraction
 * survives clock wraparound: from 4294967290 to 10 is 16 ms.
 */
#include "address_tries.h"

#include "../platform/kolsys.h"


uint32& address_tries_t::tries_of(net_address_t const& peer)
{
	uint32 const now = dr_time();
	for (entry_t& e : entries) {
		if (e.peer.same_host(peer)) {
			if (now - e.since >= period_ms) {
				e = entry_t{ peer, now, 0 };
			}
			return e.tries;
		}
	}
	for (entry_t& e : entries) {
		if (now - e.since >= period_ms) {
			e = entry_t{ peer, now, 0 };
			return e.tries;
		}
	}
	entries.append(entry_t{ peer, now, 0 });
	return entries[entries.get_count() - 1].tries;
}
