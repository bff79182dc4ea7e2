// Arbitrary text as a network address or address range (the ban list and
// the listen addresses are written so): parsing and printing must never
// crash or touch memory they do not own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataobj/network_address.h"
#include "dataobj/network_address_list.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	std::string const text(reinterpret_cast<char const*>(data), size);
	net_address_t const a(text.c_str());
	volatile char first = a.get_str()[0];
	(void)first;
	address_list_t list;
	list.append(a);
	volatile bool const hit = list.contains(net_address_t(a.get_ip()));
	(void)hit;
	return 0;
}
