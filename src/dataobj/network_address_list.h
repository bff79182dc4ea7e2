#ifndef DATAOBJ_NETWORK_ADDRESS_LIST_H
#define DATAOBJ_NETWORK_ADDRESS_LIST_H

#include "../tpl/vector_tpl.h"
#include "network_address.h"

/**
 * A list of addresses and address ranges: the server's ban list.
 */
class address_list_t : public vector_tpl<net_address_t>
{
public:
	address_list_t() : vector_tpl<net_address_t>(10) {}

	bool contains(net_address_t const& a) const;  // any entry matches a
	// uint32 count, then the entries; reading appends them.
	void rdwr(packet_t* p);
};

#endif
