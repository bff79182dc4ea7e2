/*
 * Turns a list of packets into grouped text in three steps: copy, sort, print. sort_and_print
 * first stores the mode and the world in static members, because std::sort takes compare_ware as a
 * plain function that can receive neither. They keep their values after the call, so compare_ware
 * used alone follows the latest call, and two calls must not overlap. Printing relies on the
 * sorted order: a group is one unbroken run of packets, and the capacity list is walked forward
 * alongside it.
 */
#include "freight_list_sorter.h"

#include <algorithm>
#include <cstring>

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "dataobj/translator.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolware.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

sint32 freight_list_sorter::sortby = freight_list_sorter::by_name;
karte_t* freight_list_sorter::welt = nullptr;

namespace {

// Through the registry's list: the empty goods have no entry in the packets' table.
ware_besch_t const* besch_of(ware_t const& w)
{
	return warenbauer_t::get_info(w.get_index());
}

// The factory is looked up by the packet's target position; the fixed text stands in when none is
// found there.
char const* factory_name(karte_t* welt, ware_t const& w)
{
	fabrik_t const* const fab = fabrik_t::get_fab(welt, w.get_zielpos());
	return fab ? fab->get_name() : "Invalid Factory";
}

// Without a factory the destination stop is dereferenced, so callers must check first that it is
// bound.
char const* destination_name(karte_t* welt, ware_t const& w)
{
	return w.for_factory ? factory_name(welt, w) : w.get_ziel()->get_name();
}

// Below 0 when a comes first; an unbound handle comes before a bound one.
int compare_halts(halthandle_t a, halthandle_t b)
{
	bool const bound_a = a.is_bound();
	bool const bound_b = b.is_bound();
	if (bound_a && bound_b) {
		return strcmp(a->get_name(), b->get_name());
	}
	// Unbound against bound gives 0 - 1 = -1, two unbound handles give 0.
	return (int)bound_a - (int)bound_b;
}

} // namespace

// Category and goods type come first in every mode, which keeps each heading's packets together.
// std::sort needs a strict order, so equal packets must give false both ways round.
bool freight_list_sorter::compare_ware(ware_t const& a, ware_t const& b)
{
	uint8 const catg_a = besch_of(a)->get_catg_index();
	uint8 const catg_b = besch_of(b)->get_catg_index();
	if (catg_a != catg_b) {
		return catg_a < catg_b;
	}
	if (a.get_index() != b.get_index()) {
		return a.get_index() < b.get_index();
	}
	if (sortby != by_name) {
		if (sortby != by_via) {
			// An unknown mode is only logged; the packets are then ordered as by_amount.
			if (sortby != by_via_sum && sortby != by_amount) {
				program_log->error("freight_list_sorter::compare_ware()", "illegal sort mode!");
			}
			if (a.amount != b.amount) {
				return a.amount > b.amount;
			}
		}
		int const via = compare_halts(a.get_zwischenziel(), b.get_zwischenziel());
		if (via != 0) {
			return via < 0;
		}
	}
	bool const bound_a = a.get_ziel().is_bound();
	bool const bound_b = b.get_ziel().is_bound();
	if (bound_a && bound_b) {
		return strcmp(destination_name(welt, a), destination_name(welt, b)) < 0;
	}
	// Packets without a destination come first, and two of them count as equal.
	return !bound_a && bound_b;
}

void freight_list_sorter::copy_packets(vector_tpl<ware_t> const& warray, vector_tpl<ware_t>& wlist)
{
	for (ware_t const& w : warray) {
		if (w.get_index() == 2 || w.amount == 0) {  // the empty goods hold index 2
			continue;
		}
		// The source list is const, so the amount still to be placed is counted down in a copy.
		ware_t rest = w;
		if (sortby == by_via_sum) {
			halthandle_t const via = w.get_zwischenziel();
			for (ware_t& kept : wlist) {
				if (rest.amount == 0) {
					break;
				}
				// A full line can take nothing more; skipping it lets the search reach the line
				// that holds its overflow.
				if (kept.get_index() != w.get_index() || kept.get_zwischenziel() != via || kept.amount == ware_t::max_amount) {
					continue;
				}
				// Packets ending at the transfer stop stay apart from those travelling on. With 10
				// to A, 5 to B and 7 to C, all via A, the result is one line of 10 and one of 12.
				// Without a transfer stop only equal destinations merge.
				bool const mergeable = via.is_bound()
					? (kept.get_ziel() == via) == (w.get_ziel() == via)
					: kept.get_ziel() == w.get_ziel();
				if (mergeable) {
					// A sum beyond the amount field goes on in a line of its own.
					rest.amount = kept.add_amount(rest.amount);
				}
			}
		}
		if (rest.amount > 0) {
			wlist.append(rest);
		}
	}
}

void freight_list_sorter::sort_and_print(vector_tpl<ware_t> const& warray, cbuffer_t& buf, int sortby_,
                                         slist_tpl<ware_t> const* capacity, char const* what, karte_t* welt_)
{
	sortby = sortby_;
	welt = welt_;

	vector_tpl<ware_t> wlist(warray.get_count());
	copy_packets(warray, wlist);
	std::sort(wlist.begin(), wlist.end(), compare_ware);

	slist_tpl<ware_t>::const_iterator next_capacity;
	if (capacity) {
		next_capacity = capacity->begin();
	}
	sint32 last_index = -1;
	sint32 last_catg = -1;
	for (uint32 j = 0; j < wlist.get_count(); j++) {
		ware_t const& p = wlist[j];
		char const* const dest_name = p.get_ziel().is_bound() ? p.get_ziel()->get_name() : "Error in Routing";
		ware_besch_t const* const besch = besch_of(p);
		uint8 const catg = besch->get_catg();

		// A new heading needs both a new goods type and a new category. In category 0 last_catg is
		// -1, which no packet matches, so there the goods type alone decides.
		if ((sint32)p.get_index() != last_index && (sint32)catg != last_catg) {
			last_index = p.get_index();
			// Goods of category 0 never share a heading.
			last_catg = catg == 0 ? -1 : catg;
			// The heading stands above its packets, so its total is summed ahead from here to the
			// end of the group.
			uint32 sum = 0;
			for (uint32 i = j; i < wlist.get_count(); i++) {
				ware_t const& q = wlist[i];
				if ((sint32)q.get_index() != last_index && (sint32)besch_of(q)->get_catg() != last_catg) {
					break;
				}
				sum += q.amount;
			}
			if (capacity) {
				// Capacities passed on the way to this group have no packets and are printed with
				// amount 0. If A has room for 50 and B for 20, and only 15 of B are loaded, the
				// headings read 0/50 and 15/20. The matching entry is stepped over before the
				// break, or it would be printed again.
				for (; next_capacity != capacity->end(); ++next_capacity) {
					ware_t const& c = *next_capacity;
					if ((sint32)c.get_index() == last_index || (sint32)besch_of(c)->get_catg() == last_catg) {
						print_header_line(buf, sum, c.amount, c, what);
						++next_capacity;
						break;
					}
					print_header_line(buf, 0, c.amount, c, what);
				}
			}
			else {
				print_header_line(buf, sum, 0, p, what);
			}
		}

		buf.printf("   %u%s %s > ", (unsigned)p.amount, translator::translate(besch->get_mass()),
		           translator::translate(besch->get_name()));
		bool const show_factory = sortby != by_via_sum && p.for_factory;
		// A merged line may stand for several destinations, so by_via_sum names one only where the
		// packets end at the transfer stop.
		bool const show_destination = sortby != by_via_sum || p.get_zwischenziel() == p.get_ziel();
		if (show_destination) {
			if (show_factory) {
				buf.printf("%s <%i,%i>", factory_name(welt, p), p.get_zielpos().x, p.get_zielpos().y);
			}
			else {
				buf.append(dest_name);
			}
		}
		// A line that named a factory has not named the stop yet, so the stop follows even when it
		// is the destination itself.
		if (p.get_zwischenziel() != p.get_ziel() || show_factory) {
			if (p.get_zwischenziel().is_bound()) {
				buf.printf(translator::translate("via %s\n"), p.get_zwischenziel()->get_name());
			}
			else {
				// The destination was held back above in this mode; with no transfer stop to name,
				// it is printed here after all.
				if (sortby == by_via_sum) {
					buf.append(dest_name);
				}
				buf.append("\n");
			}
		}
		else {
			buf.append("\n");
		}
	}

	// Capacities behind the last group still need their line; with no packets at all, that is the
	// whole list.
	if (capacity) {
		for (; next_capacity != capacity->end(); ++next_capacity) {
			print_header_line(buf, 0, (*next_capacity).amount, *next_capacity, what);
		}
	}
}

// A capacity of 0 leaves out the slash and the figure. Goods of category 0 appear under their own
// name, others under their category's.
void freight_list_sorter::print_header_line(cbuffer_t& buf, uint32 amount, uint32 capacity, ware_t const& w,
                                            char const* what)
{
	if (buf.len() > 0) {
		buf.append("\n");
	}
	buf.printf(" %u", (unsigned)amount);
	if (capacity != 0) {
		buf.printf("/%u", (unsigned)capacity);
	}
	ware_besch_t const* const besch = besch_of(w);
	char const* const name = besch->get_catg() == 0 ? besch->get_name() : besch->get_catg_name();
	buf.printf("%s %s %s\n", translator::translate(besch->get_mass()), translator::translate(name),
	           translator::translate(what));
}
