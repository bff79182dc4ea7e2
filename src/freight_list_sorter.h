#ifndef FREIGHT_LIST_SORTER_H
#define FREIGHT_LIST_SORTER_H

#include "koltypes.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class cbuffer_t;
class karte_t;
class ware_t;

/**
 * The freight text of the information windows: goods grouped by category
 * and goods type, each group under a heading with its total, the packets
 * one per line with destination and transfer stop.
 */
class freight_list_sorter
{
public:
	enum sort_mode_t {
		by_name = 0,          // destination
		by_via = 1,           // transfer stop, then destination
		by_via_sum = 2,       // amount; packets of one goods and transfer stop merged
		by_amount = 3         // amount, then transfer stop, then destination
	};

	// Appends the text of the packets. capacity: per goods type a packet
	// whose amount is the capacity, in the order of the sorted goods, or
	// null; what: the word after each heading ("loaded", "waiting").
	static void sort_and_print(vector_tpl<ware_t> const& warray, cbuffer_t& buf, int sortby,
	                           slist_tpl<ware_t> const* capacity, char const* what, karte_t* welt);

	// Whether a is listed before b in the current call's mode.
	static bool compare_ware(ware_t const& a, ware_t const& b);

	static void print_header_line(cbuffer_t& buf, uint32 amount, uint32 capacity, ware_t const& w, char const* what);

private:
	static void copy_packets(vector_tpl<ware_t> const& warray, vector_tpl<ware_t>& wlist);

	static sint32 sortby;  // of the current call
	static karte_t* welt;
};

#endif
