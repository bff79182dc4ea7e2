/*
 * Keeps one address of either family with its significant bits and compares, prints and transfers
 * it. The v6 flag decides which pair counts: ip with mask, or ip6 with prefix6. The text is built
 * on first request and kept in ipstr, where an empty first byte means not built yet, so code that
 * changes the address must empty it again.
 */
#include "network_address.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "network_packet.h"

net_address_t::net_address_t(uint32 ip_, uint32 mask_) : ip(ip_), mask(mask_), ip6{}, prefix6(0), v6(false)
{
	ipstr[0] = 0;
}


net_address_t::net_address_t(char const* text) : ip(0), mask(0), ip6{}, prefix6(0), v6(false)
{
	ipstr[0] = 0;
	if (text && strchr(text, ':')) {
		char host[64];
		char const* const slash = strchr(text, '/');
		size_t const length = slash ? (size_t)(slash - text) : strlen(text);
		if (length >= sizeof(host)) {
			return;  // no address: stays 0.0.0.0
		}
		memcpy(host, text, length);
		host[length] = 0;
		// Without a slash all 128 bits count. Numbers outside the range are clamped below: /200
		// gives 128, a negative one 0.
		int const bits = slash ? atoi(slash + 1) : 128;
		if (inet_pton(AF_INET6, host, ip6) == 1) {
			v6 = true;
			prefix6 = (uint8)(bits < 0 ? 0 : (bits > 128 ? 128 : bits));
		}
		return;
	}
	char const* pos = text;
	// Ends after four numbers or at the last dot. Null text skips the loop and leaves address and
	// mask 0.
	for (int shift = 24; pos && shift >= 0; shift -= 8) {
		ip |= (uint32)(atoi(pos) & 0xFF) << shift;
		mask |= 0xFFu << shift;
		pos = strchr(pos, '.');
		if (pos) {
			pos++;
		}
	}
}


net_address_t net_address_t::ipv6(uint8 const* bytes, uint8 prefix)
{
	net_address_t a;
	a.mask = 0;
	a.v6 = true;
	memcpy(a.ip6, bytes, sizeof(a.ip6));
	a.prefix6 = prefix > 128 ? 128 : prefix;
	return a;
}


bool net_address_t::matches(net_address_t const& other) const
{
	if (v6 != other.v6) {
		return false;
	}
	if (!v6) {
		return (other.ip & mask) == (ip & mask);
	}
	// Whole bytes are compared first, then the remaining bits: a prefix of 20 gives whole 2, rest
	// 4 and the mask 0xF0 for the third byte.
	uint8 const whole = (uint8)(prefix6 / 8), rest = (uint8)(prefix6 % 8);
	if (memcmp(ip6, other.ip6, whole) != 0) {
		return false;
	}
	// Also keeps a prefix of 128 from reading ip6[16], one past the array.
	if (rest == 0) {
		return true;
	}
	uint8 const m = (uint8)(0xFF << (8 - rest));
	return (ip6[whole] & m) == (other.ip6[whole] & m);
}


bool net_address_t::operator==(net_address_t const& other) const
{
	if (v6 != other.v6) {
		return false;
	}
	return v6 ? prefix6 == other.prefix6 && memcmp(ip6, other.ip6, sizeof(ip6)) == 0
	          : ip == other.ip && mask == other.mask;
}


bool net_address_t::same_host(net_address_t const& other) const
{
	return v6 == other.v6 && (v6 ? memcmp(ip6, other.ip6, sizeof(ip6)) == 0 : ip == other.ip);
}


net_address_t net_address_t::single() const
{
	return v6 ? ipv6(ip6, 128) : net_address_t(ip, 0xFFFFFFFFu);
}


bool net_address_t::is_unspecified() const
{
	if (!v6) {
		return ip == 0;
	}
	for (uint8 const b : ip6) {
		if (b != 0) {
			return false;
		}
	}
	return true;
}


char const* net_address_t::get_str() const
{
	init_ipstr();
	return ipstr;
}


void net_address_t::init_ipstr() const
{
	if (ipstr[0] != 0) {
		return;
	}
	if (v6) {
		if (!inet_ntop(AF_INET6, ip6, ipstr, sizeof(ipstr))) {
			snprintf(ipstr, sizeof(ipstr), "::");
		}
		if (prefix6 != 128 && prefix6 != 0) {
			size_t const n = strlen(ipstr);
			snprintf(ipstr + n, sizeof(ipstr) - n, "/%u", (unsigned)prefix6);
		}
		return;
	}
	snprintf(ipstr, sizeof(ipstr), "%u.%u.%u.%u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
}


void net_address_t::rdwr(packet_t* p)
{
	if (p->is_saving() && v6) {
		// Two zeros keep the record as long as an IPv4 one, so the fields after it are still read
		// from the right place.
		uint32 none = 0;
		p->rdwr_long(none);
		p->rdwr_long(none);
		return;
	}
	p->rdwr_long(ip);
	p->rdwr_long(mask);
	// What was read is IPv4, and text built for the previous value no longer applies.
	if (p->is_loading()) {
		v6 = false;
		ipstr[0] = 0;
	}
}
