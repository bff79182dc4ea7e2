#include "network_address_list.h"

#include "network_packet.h"

bool address_list_t::contains(net_address_t const& a) const
{
	for (net_address_t const& entry : *this) {
		if (entry.matches(a)) {
			return true;
		}
	}
	return false;
}


void address_list_t::rdwr(packet_t* p)
{
	uint32 count = get_count();
	p->rdwr_long(count);
	if (p->is_saving()) {
		for (net_address_t& entry : *this) {
			entry.rdwr(p);
		}
		return;
	}
	// The count comes from a peer: reading stops where the packet ends.
	for (uint32 i = 0; i < count && !p->has_failed(); i++) {
		net_address_t entry;
		entry.rdwr(p);
		if (!p->has_failed()) {
			append(entry);
		}
	}
}
