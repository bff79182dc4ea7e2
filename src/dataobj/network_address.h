#ifndef DATAOBJ_NETWORK_ADDRESS_H
#define DATAOBJ_NETWORK_ADDRESS_H

#include "../koltypes.h"

class packet_t;

/**
 * An IPv4 address with a mask: a single peer (mask 255.255.255.255) or, as
 * a ban entry, a range of them.
 */
class net_address_t
{
public:
	explicit net_address_t(uint32 ip = 0, uint32 mask = 0xFFFFFFFFu);
	// Dotted numbers; each number given fixes one byte of the mask, so
	// "10.1" is the range 10.1.0.0/255.255.0.0.
	explicit net_address_t(char const* text);

	// other's address and ours agree under our mask.
	bool matches(net_address_t const& other) const { return (other.ip & mask) == (ip & mask); }
	bool operator==(net_address_t const& other) const { return ip == other.ip && mask == other.mask; }

	uint32 get_ip() const { return ip; }
	uint32 get_mask() const { return mask; }
	char const* get_str() const;   // the address as dotted text

	void rdwr(packet_t* p);        // uint32 address, uint32 mask

private:
	void init_ipstr() const;

	uint32 ip;                     // first octet in the most significant byte
	uint32 mask;
	mutable char ipstr[16];        // built when first asked for; empty until then
};

#endif
