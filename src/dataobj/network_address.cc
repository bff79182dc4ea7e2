#include "network_address.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "network_packet.h"

net_address_t::net_address_t(uint32 ip_, uint32 mask_) : ip(ip_), mask(mask_)
{
	ipstr[0] = 0;
}


net_address_t::net_address_t(char const* text) : ip(0), mask(0)
{
	ipstr[0] = 0;
	char const* pos = text;
	for (int shift = 24; pos && shift >= 0; shift -= 8) {
		ip |= (uint32)(atoi(pos) & 0xFF) << shift;
		mask |= 0xFFu << shift;
		pos = strchr(pos, '.');
		if (pos) {
			pos++;
		}
	}
}


char const* net_address_t::get_str() const
{
	init_ipstr();
	return ipstr;
}


void net_address_t::init_ipstr() const
{
	if (ipstr[0] == 0) {
		snprintf(ipstr, sizeof(ipstr), "%u.%u.%u.%u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
	}
}


void net_address_t::rdwr(packet_t* p)
{
	p->rdwr_long(ip);
	p->rdwr_long(mask);
	if (p->is_loading()) {
		ipstr[0] = 0;
	}
}
