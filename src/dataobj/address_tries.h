#ifndef DATAOBJ_ADDRESS_TRIES_H
#define DATAOBJ_ADDRESS_TRIES_H

#include "../koltypes.h"
#include "../tpl/vector_tpl.h"
#include "network_address.h"

// Wrong tries of one address within a period, so that a new connection does
// not start the count afresh. The table stays small: entries of addresses
// quiet for a period are reused.
class address_tries_t
{
public:
	explicit address_tries_t(uint32 period_ms) : period_ms(period_ms) {}

	// The count of the address, started afresh once its period has passed.
	uint32& tries_of(net_address_t const& peer);

	void clear() { entries.clear(); }

private:
	struct entry_t
	{
		net_address_t peer;
		uint32 since = 0;
		uint32 tries = 0;
	};
	vector_tpl<entry_t> entries;
	uint32 const period_ms;
};

#endif
