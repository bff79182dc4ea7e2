// The distribution of a factory's output: one packet at a time to one of
// the stops serving the factory, addressed to one of its consumers.
#include "kolfab.h"

#include "besch/fabrik_besch.h"
#include "dataobj/settings.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolware.h"
#include "kolworld.h"
#include "utils/log.h"

namespace {

// One (stop, consumer) pair a packet could go to.
struct distribute_ware_t
{
	ware_t ware;
	halthandle_t halt;
	sint32 space_left = 0;
	sint32 amount_waiting = 0;
	sint32 ratio_free_space = 0;

	distribute_ware_t() = default;
	distribute_ware_t(halthandle_t h, sint32 space, sint32 capacity, sint32 waiting, ware_t const& w) :
		ware(w), halt(h), space_left(space), amount_waiting(waiting)
	{
		ratio_free_space = space > 0 ? (sint32)(((sint64)space << 10) / (capacity > 1 ? capacity : 1)) : 0;
	}

	// The roomier first, then the one with less already waiting.
	static bool compare(distribute_ware_t const& a, distribute_ware_t const& b)
	{
		return a.ratio_free_space > b.ratio_free_space ||
		       (a.ratio_free_space == b.ratio_free_space && a.amount_waiting <= b.amount_waiting);
	}
};

// One list of the program, emptied at each distribution.
vector_tpl<distribute_ware_t>& candidates()
{
	static vector_tpl<distribute_ware_t> list(16);
	return list;
}

// Before the first listed candidate that the new one comes before; among
// full ties the later one goes first.
void insert_sorted(vector_tpl<distribute_ware_t>& list, distribute_ware_t const& c)
{
	uint32 lo = 0;
	uint32 hi = list.get_count();
	while (lo < hi) {
		uint32 const mid = lo + (hi - lo) / 2;
		if (distribute_ware_t::compare(c, list[mid])) {
			hi = mid;
		}
		else {
			lo = mid + 1;
		}
	}
	list.insert_at(lo, c);
}

} // namespace


void fabrik_t::verteile_waren(uint32 product)
{
	if (lieferziele.empty()) {
		return;
	}
	planquadrat_t const* const plan = welt->access(pos.get_2d());
	if (!plan) {
		program_log->fatal("fabrik_t::verteile_waren", "%s has not distibution target", get_name());
	}
	uint32 const h = plan->get_haltlist_count();
	if (h == 0) {
		return;
	}
	vector_tpl<distribute_ware_t>& list = candidates();
	list.clear();
	ware_production_t& out = ausgang[product];
	out.distribution_offset++;
	ware_besch_t const* const good = out.get_typ();

	sint32 menge = base_production > 640 ? base_production >> 6 : 10;
	if (menge > (out.amount >> 10)) {
		menge = out.amount >> 10;
	}

	settings_t const& s = welt->get_settings();
	bool const jit = s.get_just_in_time();
	uint32 const t = lieferziele.get_count();
	for (uint32 i = 0; i < h; i++) {
		halthandle_t const halt = plan->get_haltlist()[(out.distribution_offset + i) % h];
		if (!halt.is_bound() || !halt->get_ware_enabled()) {
			continue;
		}
		for (uint32 k = 0; k < t; k++) {
			koord const ziel = lieferziele[(out.distribution_offset + k) % t];
			fabrik_t* const consumer = get_fab(welt, ziel);
			sint8 const need = consumer ? consumer->get_input_need(good) : -1;
			if (need < 0 || (jit && need == 0)) {
				continue;
			}
			ware_t packet(good);
			packet.amount = (uint32)menge;
			packet.for_factory = 1;
			packet.set_zielpos(ziel);
			sint32 space;
			sint32 capacity;
			if (jit) {
				capacity = (sint32)halt->get_capacity(2);
				space = capacity - (sint32)halt->count_waiting(good);
			}
			else {
				ware_production_t const* x = nullptr;
				for (ware_production_t const& in : consumer->get_eingang()) {
					if (in.get_typ() == good) {
						x = &in;
						break;
					}
				}
				capacity = x->max_amount;
				space = x->max_amount - x->amount;
			}
			sint32 const waiting = (sint32)halt->count_waiting_for_pos(good, ziel);
			insert_sorted(list, distribute_ware_t(halt, space, capacity, waiting, packet));
		}
	}
	if (list.empty()) {
		return;
	}

	distribute_ware_t* best = nullptr;
	for (distribute_ware_t& c : list) {
		int const r = haltestelle_t::search_route(&c.halt, 1, s.is_no_routing_over_overcrowding(), c.ware, nullptr);
		if (r == haltestelle_t::ROUTE_FOUND || r == haltestelle_t::ROUTE_WALKING) {
			best = &c;
			break;
		}
	}
	if (!best) {
		return;
	}
	halthandle_t const halt = best->halt;
	sint32 const room = jit ? best->space_left : (sint32)halt->get_capacity(2) - (sint32)halt->count_waiting(good);
	if (menge > room + 9) {
		menge = room + 9 < 0 ? 0 : room + 9;
	}
	best->ware.amount = (uint32)menge;

	if (room < 0) {
		// Overcrowded: goods waiting for another consumer go to this one
		// instead, or the stop hears that it is full.
		koord pile = koord::invalid;
		uint32 largest = 0;
		for (koord const k : lieferziele) {
			uint32 const w = halt->count_waiting_for_pos(good, k);
			if (w > largest) {
				largest = w;
				pile = k;
			}
		}
		if (best->amount_waiting != 0 || largest == 0) {
			if (out.amount >= ((sint64)out.max_amount * 3) >> 2) {
				halt->bescheid_station_voll();
			}
			return;
		}
		uint32 const want = (uint32)(1 - room) < largest / 2 ? (uint32)(1 - room) : largest / 2;
		ware_t back(good);
		back.for_factory = 1;
		back.set_zielpos(pile);
		if (want == 0 || !halt->take_back_goods(back, want) || back.amount == 0) {
			return;
		}
		best->ware.amount = best->ware.amount + back.amount;
	}
	if (best->ware.amount == 0) {
		return;  // an empty packet would only mark a free slot at the stop
	}

	out.amount -= menge << 10;
	// Counted before the stop takes it: goods walking to their consumer
	// arrive there at once, and must leave the count they entered.
	count_in_transit(welt, best->ware, true);
	halt->starte_mit_route(best->ware);
	halt->recalc_status_farbe();
	uint32 const index = lieferziele.index_of(best->ware.get_zielpos());
	if (index < 32) {
		lieferziele_active |= 1u << index;
	}
	out.book_stat(best->ware.amount, FAB_GOODS_STAT_FLOW);
}

