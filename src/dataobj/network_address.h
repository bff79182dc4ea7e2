#ifndef DATAOBJ_NETWORK_ADDRESS_H
#define DATAOBJ_NETWORK_ADDRESS_H

#include "../koltypes.h"

class packet_t;

/**
 * An IPv4 or IPv6 address with a mask: a single peer (all bits significant)
 * or, as a ban entry, a range of them. Addresses of the two families never
 * match each other.
 */
class net_address_t
{
public:
	explicit net_address_t(uint32 ip = 0, uint32 mask = 0xFFFFFFFFu);
	// Dotted numbers, where each number given fixes one byte of the mask, so
	// "10.1" is the range 10.1.0.0/255.255.0.0; or an IPv6 address in its
	// usual text, optionally followed by "/" and the significant bits.
	explicit net_address_t(char const* text);
	// An IPv6 address with its first prefix bits significant.
	static net_address_t ipv6(uint8 const* bytes, uint8 prefix = 128);

	// other's address and ours agree under our mask.
	bool matches(net_address_t const& other) const;
	bool operator==(net_address_t const& other) const;
	// The same address, whatever the masks.
	bool same_host(net_address_t const& other) const;
	// The address itself with all its bits significant.
	net_address_t single() const;
	// 0.0.0.0 or ::, which is what text that reads as no address gives.
	bool is_unspecified() const;

	bool is_ipv6() const { return v6; }
	uint32 get_ip() const { return ip; }    // IPv4 only; 0 for IPv6
	uint32 get_mask() const { return mask; }
	char const* get_str() const;            // dotted text, or the IPv6 text

	// uint32 address, uint32 mask. The wire carries IPv4 only: an IPv6
	// address goes as 0.0.0.0 with mask 0.
	void rdwr(packet_t* p);

private:
	void init_ipstr() const;

	uint32 ip;                     // first octet in the most significant byte
	uint32 mask;
	uint8 ip6[16];                 // the IPv6 address, network order
	uint8 prefix6;                 // its significant leading bits
	bool v6;
	mutable char ipstr[48];        // built when first asked for; empty until then
};

#endif
