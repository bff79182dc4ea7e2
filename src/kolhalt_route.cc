/*
 * Finds where waiting packets go, both the stop to leave at and the first stop to change at, by
 * best-first search over the connections of one goods category. search_route begins at several
 * stops and ends at the first destination taken from the heap; route_from_here begins at one stop
 * and can be continued for the next packet of the same category. Both share one open list, the
 * per-stop records and the visit marks, so beginning a new search gives up the one that could be
 * continued. reroute_waiting_goods runs route_from_here over a stop's waiting lists in portions
 * set by a budget.
 */
#include "kolhalt.h"

#include <cstring>

#include "besch/ware_besch.h"
#include "dataobj/settings.h"
#include "kolfab.h"
#include "kolplan.h"
#include "kolworld.h"
#include "tpl/binary_heap_tpl.h"
#include "utils/kolassert.h"

// Indexed by stop id. An entry means something only while visit_marks holds the current
// visit_round for that id; otherwise it is left over from an older search and must be set before
// it is read.
haltestelle_t::halt_data_t haltestelle_t::halt_data[65536];
uint8 haltestelle_t::visit_marks[65536];
uint8 haltestelle_t::visit_round = 0;
// Stop and category of the search whose nodes still lie in the open list. An unbound handle means
// there is nothing to continue.
halthandle_t haltestelle_t::previous_search_start;
uint8 haltestelle_t::previous_search_catg = 0;

namespace {

// The open list of both searches; made on first use, as its making logs.
binary_heap_tpl<haltestelle_t::route_node_t>& open_list()
{
	static binary_heap_tpl<haltestelle_t::route_node_t> heap;
	return heap;
}

// Working lists of the searches, kept for their storage.
vector_tpl<halthandle_t> search_destinations(16);
vector_tpl<uint16> search_components(16);
vector_tpl<uint16> resumable_destinations;
// Nodes queued so far by the search that can be continued. The count runs on over the calls, so
// max_hops limits the whole search and not one packet.
uint16 resumable_node_count = 0;

// A stop that is no destination comes out after a destination of nearly
// the same weight; the penalty is never added to the weights themselves.
constexpr uint16 transfer_penalty = 9;

void unroute(ware_t& ware, ware_t* return_ware)
{
	ware.set_ziel(halthandle_t());
	ware.set_zwischenziel(halthandle_t());
	if (return_ware) {
		return_ware->set_ziel(halthandle_t());
		return_ware->set_zwischenziel(halthandle_t());
	}
}

// The stops covering the packet's destination square, nearest first.
planquadrat_t const* destination_square(karte_t const* welt, ware_t const& ware)
{
	return welt ? welt->access(ware.get_zielpos()) : nullptr;
}

} // namespace


void haltestelle_t::advance_visit_round()
{
	// A new round makes the older marks stale without touching them. When the uint8 wraps from 255
	// to 0 the marks are cleared and the round becomes 1: old marks would otherwise match again,
	// and 0 has to stay free for unvisited stops.
	if (++visit_round == 0) {
		std::memset(visit_marks, 0, halthandle_t::get_size());
		visit_round = 1;
	}
}


// Marks go by id, so a stop that later takes the same id would look visited if the mark stayed. A
// search begun at this stop cannot be continued either.
void haltestelle_t::forget_visits(uint16 const id)
{
	visit_marks[id] = 0;
	if (previous_search_start.get_id() == id) {
		previous_search_start = halthandle_t();
	}
}


uint32 haltestelle_t::get_pending_route_nodes()
{
	return open_list().get_count();
}


// Sets the targets of ware and, if given, those of return_ware for the way back. ROUTE_WALKING
// means that a start stop itself covers the destination square; ROUTE_NONE leaves both packets
// without targets.
int haltestelle_t::search_route(halthandle_t const* starts, uint16 const start_count,
                                bool const no_routing_over_overcrowding, ware_t& ware, ware_t* return_ware)
{
	uint8 const c = ware.get_catg_index();
	planquadrat_t const* const plan = ware.get_besch() ? destination_square(welt, ware) : nullptr;

	// 1. The destinations, and the parts of the graph they lie in.
	search_destinations.clear();
	search_components.clear();
	bool undecided = false;
	if (plan) {
		halthandle_t const* const list = plan->get_haltlist();
		for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
			halthandle_t const h = list[i];
			if (!h.is_bound() || !h->is_enabled(c)) {
				continue;
			}
			for (uint16 s = 0; s < start_count; s++) {
				if (starts[s] == h) {
					ware.set_ziel(h);
					ware.set_zwischenziel(halthandle_t());
					if (return_ware) {
						return_ware->set_ziel(h);
						return_ware->set_zwischenziel(halthandle_t());
					}
					return ROUTE_WALKING;
				}
			}
			search_destinations.append(h);
			sint16 const comp = h->get_component_id(c);
			if (comp == -1) {
				// One destination without a component makes the list of components incomplete, so
				// from then on no start may be ruled out by it.
				undecided = true;
			}
			else if (!undecided) {
				search_components.append_unique((uint16)comp);
			}
		}
	}
	if (search_destinations.empty()) {
		unroute(ware, return_ware);
		return ROUTE_NONE;
	}

	// The open list is about to be emptied and refilled, so route_from_here must not take it for
	// its own search any more.
	previous_search_start = halthandle_t();
	advance_visit_round();
	for (halthandle_t const d : search_destinations) {
		halt_data_t& hd = halt_data[d.get_id()];
		// With 65535 the first route to arrive wins the comparison. Marking the stops now sends
		// them through the already visited branch below, which queues a destination even if it is
		// no transfer stop.
		hd.lowest_weight = 65535;
		hd.destination = 1;
		visit_marks[d.get_id()] = visit_round;
	}

	settings_t const& settings = welt->get_settings();
	uint16 const max_transfers = (uint16)settings.get_max_transfers();
	uint16 const max_hops = (uint16)settings.get_max_hops();
	uint16 nodes = 0;
	uint16 best = 65535;
	binary_heap_tpl<route_node_t>& open = open_list();
	open.clear();
	sint32 crowded_nodes = 0;

	// 2. The start stops that can reach a destination at all.
	for (uint16 s = 0; s < start_count; s++) {
		// A start counts towards max_hops even if it is skipped below.
		nodes++;
		halthandle_t const h = starts[s];
		if (!h.is_bound()) {
			continue;
		}
		sint16 const comp = h->get_component_id(c);
		if (!undecided && comp != -1 && !search_components.is_contained((uint16)comp)) {
			continue;
		}
		open.insert(route_node_t(h, 0));
		halt_data_t& hd = halt_data[h.get_id()];
		hd.lowest_weight = 65535;  // not 0: that marks a finished stop
		hd.destination = 0;
		hd.depth = 0;
		hd.overcrowded = 0;
		hd.transfer = halthandle_t();
		visit_marks[h.get_id()] = visit_round;
	}

	// 3. Best first.
	while (!open.empty()) {
		route_node_t const node = open.pop();
		halthandle_t const cur = node.halt;
		halt_data_t& d = halt_data[cur.get_id()];
		crowded_nodes -= d.overcrowded;
		// Every route still open, the one in hand included, runs through a
		// crowded stop. A clean node in hand is looked at first: it may be
		// a destination reached without crowding.
		if (d.overcrowded && crowded_nodes != 0 && open.get_count() == (uint32)crowded_nodes) {
			return ROUTE_CROWDED;
		}

		if (d.destination) {
			kol_assert(d.transfer.is_bound());
			ware.set_ziel(cur);
			if (return_ware) {
				// Where the return packet changes is found when it starts if
				// the destination offers it more than one way.
				uint8 choices = cur->is_transfer(c) ? 1 : 0;
				for (connection_t const& con : cur->get_connections(c)) {
					if (choices >= 2) {
						break;
					}
					if (con.halt.is_bound() && con.halt->is_transfer(c)) {
						choices++;
					}
				}
				// d.transfer is the last stop before the destination and so the first one on the
				// way back. A destination that is a transfer stop itself and connects to another
				// makes 2 choices, and the field is left unbound.
				return_ware->set_zwischenziel(choices < 2 ? d.transfer : halthandle_t());
			}
			halthandle_t first = cur;
			// Walks back to the stop at depth 1, the first one after the start. For A to B to C it
			// goes from C to B: ware changes at B, and return_ware gets A as its target.
			while (halt_data[first.get_id()].depth > 1) {
				first = halt_data[first.get_id()].transfer;
				kol_assert(first.is_bound());
			}
			ware.set_zwischenziel(first);
			if (return_ware) {
				halthandle_t const start = halt_data[first.get_id()].transfer;
				kol_assert(start.is_bound());
				return_ware->set_ziel(start);
			}
			return d.overcrowded ? ROUTE_CROWDED : ROUTE_FOUND;
		}

		// A stop queued twice is expanded once, as its weight is 0 after the first time. Starts
		// have depth 0, so with max_transfers 1 the stops at depth 1 are still expanded and routes
		// with one change are found.
		if (d.lowest_weight != 0 && d.depth <= max_transfers) {
			bool const crowded_here = d.overcrowded;
			uint16 const here_weight = d.lowest_weight;
			uint16 const depth = d.depth;
			for (connection_t const& con : cur->get_connections(c)) {
				halthandle_t const r = con.halt;
				if (!r.is_bound()) {
					continue;
				}
				// Crowding is handed on: behind a crowded stop the rest of the route counts as
				// crowded too.
				bool const o = no_routing_over_overcrowding && (crowded_here || r->is_overcrowded(c));
				uint16 const w = (uint16)(here_weight + con.weight);
				halt_data_t& rd = halt_data[r.get_id()];
				if (visit_marks[r.get_id()] == visit_round) {
					if (rd.lowest_weight != 0 && w < rd.lowest_weight && w < best && nodes < max_hops) {
						rd.lowest_weight = w;
						rd.depth = (uint16)(depth + 1);
						rd.transfer = cur;
						rd.overcrowded = o;
						crowded_nodes += o;
						nodes++;
						if (rd.destination) {
							// From here on only routes cheaper than this one are queued.
							best = w;
							open.insert(route_node_t(r, w));
						}
						else {
							// A transfer stop of weight 92 is queued at 101, behind a destination
							// of weight 100, while one of weight 90 is queued at 99 and still
							// comes first.
							open.insert(route_node_t(r, (uint16)(w + transfer_penalty)));
						}
					}
					continue;
				}
				visit_marks[r.get_id()] = visit_round;
				if (r->is_transfer(c) && nodes < max_hops && w < best) {
					rd.lowest_weight = w;
					rd.destination = 0;
					rd.depth = (uint16)(depth + 1);
					rd.transfer = cur;
					rd.overcrowded = o;
					crowded_nodes += o;
					nodes++;
					open.insert(route_node_t(r, (uint16)(w + transfer_penalty)));
				}
				else {
					rd.lowest_weight = 0;  // neither expanded nor revisited in this search
				}
			}
		}
		d.lowest_weight = 0;
	}

	unroute(ware, return_ware);
	return ROUTE_NONE;
}


// Sets the targets of ware for a trip from this stop, or leaves them unbound if there is no route.
// A packet of the same category as the last one may be answered from the records, or by searching
// on from where the last call ended.
void haltestelle_t::route_from_here(ware_t& ware)
{
	uint8 const c = ware.get_catg_index();
	bool const resume = previous_search_start == self && previous_search_catg == c;
	if (!resume) {
		// Continued only once the open list below holds this search.
		previous_search_start = halthandle_t();
		advance_visit_round();
		previous_search_catg = c;
	}

	resumable_destinations.clear();
	uint16 best = 65535;
	ware.set_ziel(halthandle_t());
	ware.set_zwischenziel(halthandle_t());

	planquadrat_t const* const plan = ware.get_besch() ? destination_square(welt, ware) : nullptr;
	if (!plan) {
		return;
	}
	halthandle_t const* const list = plan->get_haltlist();
	uint8 const list_count = plan->get_haltlist_count();
	if (plan->is_in_haltlist(self)) {
		ware.set_ziel(self);
		return;
	}

	binary_heap_tpl<route_node_t>& open = open_list();
	if (resume) {
		// What the search so far found for these destinations may be final.
		for (uint8 i = 0; i < list_count; i++) {
			halthandle_t const h = list[i];
			if (h.is_bound() && visit_marks[h.get_id()] == visit_round && halt_data[h.get_id()].lowest_weight < best) {
				best = halt_data[h.get_id()].lowest_weight;
				ware.set_ziel(h);
				ware.set_zwischenziel(halt_data[h.get_id()].transfer);
			}
		}
		uint16 const front = open.empty() ? 65535 : open.front().weight;
		// Nodes leave the heap in order of weight, so a find is final once nothing lighter is
		// queued: with 40 found and 55 at the front, going on could only give 55 or more. With an
		// empty heap front is 65535 and the call ends, found or not.
		if (best <= front) {
			return;
		}
	}

	sint16 const own_comp = get_component_id(c);
	for (uint8 i = 0; i < list_count; i++) {
		halthandle_t const h = list[i];
		if (!h.is_bound() || !h->is_enabled(c)) {
			continue;
		}
		sint16 const comp = h->get_component_id(c);
		if (comp != -1 && own_comp != -1 && comp != own_comp) {
			continue;
		}
		halt_data_t& hd = halt_data[h.get_id()];
		// A destination met earlier in this search keeps the weight it has.
		if (visit_marks[h.get_id()] != visit_round) {
			visit_marks[h.get_id()] = visit_round;
			hd.lowest_weight = 65535;
		}
		hd.destination = 1;
		resumable_destinations.append(h.get_id());
	}
	if (resumable_destinations.empty()) {
		return;
	}

	settings_t const& settings = welt->get_settings();
	uint16 const max_transfers = (uint16)settings.get_max_transfers();
	uint16 const max_hops = (uint16)settings.get_max_hops();
	if (!resume) {
		open.clear();
		resumable_node_count = 1;
		open.insert(route_node_t(self, 0));
		halt_data_t& hd = halt_data[self.get_id()];
		hd.lowest_weight = 0;
		hd.destination = 0;
		hd.depth = 0;
		hd.transfer = halthandle_t();
		visit_marks[self.get_id()] = visit_round;
		previous_search_start = self;
	}

	// Nodes no lighter than the best find stay in the heap for the next packet.
	while (!open.empty() && open.front().weight < best) {
		route_node_t const node = open.pop();
		halthandle_t const cur = node.halt;
		if (!cur.is_bound()) {
			continue;
		}
		halt_data_t& d = halt_data[cur.get_id()];
		if (d.lowest_weight < node.weight) {
			continue;  // reached more cheaply since
		}
		if (d.destination) {
			ware.set_ziel(cur);
			ware.set_zwischenziel(d.transfer);
			best = node.weight;
			// A destination that is a transfer stop is expanded as well. This packet gains nothing
			// by it, but the node has left the heap and a continued search needs the stops behind
			// it.
			if (!cur->is_transfer(c)) {
				continue;
			}
		}
		if (d.depth > max_transfers) {
			continue;
		}
		halthandle_t const via = d.transfer;
		uint16 const depth = d.depth;
		for (connection_t const& con : cur->get_connections(c)) {
			halthandle_t const r = con.halt;
			if (!r.is_bound()) {
				continue;
			}
			uint16 const w = (uint16)(node.weight + con.weight);
			// Here transfer holds the first stop of the route and not the previous one as in
			// search_route: for self to B to C, B stores B and C takes over B. The next change can
			// thus be read off without walking back.
			halthandle_t const t = via.is_bound() ? via : r;  // always the first stop after this one
			halt_data_t& rd = halt_data[r.get_id()];
			if (visit_marks[r.get_id()] == visit_round) {
				if (w < rd.lowest_weight) {
					rd.lowest_weight = w;
					rd.transfer = t;
					if ((rd.destination || r->is_transfer(c)) && resumable_node_count < max_hops) {
						rd.depth = (uint16)(depth + 1);
						resumable_node_count++;
						open.insert(route_node_t(r, w));
					}
				}
				continue;
			}
			visit_marks[r.get_id()] = visit_round;
			// Recorded even for a stop that is not queued, so that a later packet bound for it
			// finds its weight and first change.
			rd.lowest_weight = w;
			rd.destination = 0;
			rd.depth = (uint16)(depth + 1);
			rd.transfer = t;
			if (r->is_transfer(c) && resumable_node_count < max_hops) {
				resumable_node_count++;
				open.insert(route_node_t(r, w));
			}
		}
	}

	// Destinations not reached count as unseen for a continued search.
	for (uint16 const id : resumable_destinations) {
		// The flag belongs to this packet; left set, a continued search would accept these stops
		// for the next one.
		halt_data[id].destination = 0;
		if (halt_data[id].lowest_weight == 65535) {
			visit_marks[id]--;
		}
	}
}


// Works through the categories in turn and returns true when the last is done. reroute_resume_catg
// holds the place between calls, 255 meaning that no pass is running. The end is tested before the
// budget, so a pass that has just finished says so even with nothing left.
bool haltestelle_t::reroute_waiting_goods(sint16& budget)
{
	if (reroute_resume_catg == 255) {
		reroute_resume_catg = 0;
	}
	for (;;) {
		if (reroute_resume_catg >= waiting_goods_count) {
			freight_text_stale = true;
			reroute_resume_catg = 255;
			return true;
		}
		if (budget <= 0) {
			return false;
		}
		uint8 const c = reroute_resume_catg;
		if (vector_tpl<ware_t>* const old = waiting_goods[c]) {
			// Packets for squares this stop covers have arrived; the others
			// are kept, last first.
			vector_tpl<ware_t>* kept = new vector_tpl<ware_t>(old->get_count());
			for (uint32 i = old->get_count(); i-- > 0;) {
				ware_t const& w = (*old)[i];
				if (w.amount == 0) {
					continue;
				}
				planquadrat_t const* const plan = welt->access(w.get_zielpos());
				if (plan && plan->is_in_haltlist(self)) {
					if (w.for_factory) {
						deliver_to_factory(w);
					}
					continue;
				}
				kept->append(w);
			}
			// An empty list is kept as long as the stop has connections for the category.
			if (kept->empty() && get_connections(c).empty()) {
				delete kept;
				kept = nullptr;
			}
			delete old;
			waiting_goods[c] = kept;
		}

		vector_tpl<ware_t>* const list = waiting_goods[c];
		if (list && !list->empty()) {
			// A category is handled whole, so the budget may fall below 0: 100 left and 250
			// packets give -150, and the next category waits for another call. The difference is
			// made in 32 bits and held at the lowest sint16.
			sint32 const left = (sint32)budget - (sint32)list->get_count();
			budget = (sint16)(left < -32768 ? -32768 : left);
			// Packets without a route leave, and their factory stops
			// waiting for them; the others keep their order.
			uint32 j = 0;
			// j never passes i, so the list is closed up in place and only its tail has to be cut
			// off.
			for (uint32 i = 0; i < list->get_count(); i++) {
				ware_t& w = (*list)[i];
				route_from_here(w);
				if (w.get_ziel().is_bound()) {
					(*list)[j++] = w;
				}
				else {
					fabrik_t::count_in_transit(welt, w, false);
				}
			}
			while (list->get_count() > j) {
				list->pop_back();
			}
		}
		reroute_resume_catg++;
	}
}
