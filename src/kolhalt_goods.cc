// The goods waiting at a stop: storing and merging, handing them to
// vehicles, taking them from vehicles, and the status colour they give.

#include "kolhalt.h"

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolintr.h"
#include "kolplan.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/log.h"
#include "vehicle/fussgaenger.h"

namespace {

// Keeps waiting goods in waiting_goods, one list of packets per goods category, created on first
// use. Goods come in through starte_mit_route or liefere_an, which deliver them, merge them into a
// packet with the same destination or store them, and take_goods hands them on to vehicles. A
// packet taken whole stays behind as a slot of amount 0, so a walk over a list has to allow for
// such slots until store_goods fills them again. recalc_status_farbe counts the same lists for the
// colour and the overcrowded flags that take_goods respects.
uint8 catg_index_of(ware_t const& w)
{
	ware_besch_t const* const besch = w.get_besch();
	return besch ? besch->get_catg_index() : 0;
}

// A convoy stays queued after it left; loading at its next stop by now, it
// must not unload and load there what belongs here.
bool loads_at(karte_t const* welt, convoihandle_t const c, halthandle_t const halt)
{
	schedule_t const* const fpl = c->get_schedule();
	return fpl && !fpl->empty() &&
	       haltestelle_t::lookup_halt_at(welt, fpl->get_current_eintrag().pos, c->get_besitzer()) == halt;
}

} // namespace

// ---- queries ----

bool haltestelle_t::gibt_ab(ware_besch_t const* wtyp) const
{
	// Tests for a list, not for units: a list whose slots are all emptied still counts.
	return get_waiting_goods(wtyp->get_catg_index()) != nullptr;
}


uint32 haltestelle_t::count_waiting(ware_besch_t const* wtyp) const
{
	vector_tpl<ware_t> const* const list = get_waiting_goods(wtyp->get_catg_index());
	if (!list) {
		return 0;
	}
	uint32 sum = 0;
	for (ware_t const& w : *list) {
		// Goods of one category share a list, so the type has to be compared as well; emptied
		// slots add 0.
		if (w.get_index() == wtyp->get_index()) {
			sum += w.amount;
		}
	}
	return sum;
}


uint32 haltestelle_t::count_waiting_for_pos(ware_besch_t const* wtyp, koord const zielpos) const
{
	vector_tpl<ware_t> const* const list = get_waiting_goods(wtyp->get_catg_index());
	if (!list) {
		return 0;
	}
	for (ware_t const& w : *list) {
		if (w.get_index() == wtyp->get_index() && w.get_zielpos() == zielpos) {
			return w.amount;
		}
	}
	return 0;
}

// ---- storing ----

void haltestelle_t::store_goods(ware_t const& w)
{
	uint8 const catg = catg_index_of(w);
	if (catg >= waiting_goods_count) {
		return;
	}
	// A reference to the array's entry, so that a list created here stays in waiting_goods.
	vector_tpl<ware_t>*& list = waiting_goods[catg];
	if (!list) {
		list = new vector_tpl<ware_t>(4);
	}
	freight_text_stale = true;
	for (ware_t& slot : *list) {
		// An emptied slot is overwritten whole, destination included, so the list need not grow
		// with each packet that comes and goes.
		if (slot.amount == 0) {
			slot = w;
			return;
		}
	}
	list->append(w);
}


// Unlike store_goods this looks for no emptied slot: loaded packets keep their order, and a long
// list is not searched again for each one. merge_loaded_goods joins equal destinations afterwards.
void haltestelle_t::append_loaded_goods(ware_t const& w)
{
	uint8 const catg = catg_index_of(w);
	if (catg >= waiting_goods_count) {
		return;
	}
	vector_tpl<ware_t>*& list = waiting_goods[catg];
	if (!list) {
		list = new vector_tpl<ware_t>(4);
	}
	freight_text_stale = true;
	list->append(w);
}


// Returns true when w was taken up whole. On false w.amount holds what is left, perhaps less than
// on entry, and the caller has to store it or those units are lost.
bool haltestelle_t::merge_into_waiting(ware_t& w)
{
	uint8 const catg = catg_index_of(w);
	vector_tpl<ware_t>* const list = catg < waiting_goods_count ? waiting_goods[catg] : nullptr;
	if (!list) {
		return false;
	}
	for (ware_t& p : *list) {
		if (!w.same_destination(p)) {
			continue;
		}
		// The packet takes over the next stop of w. Goods just unloaded can still name this stop,
		// because take_goods picks goods whose transfer is the vehicle's next stop; copied, that
		// would route the packet from here to here.
		if (w.get_zwischenziel().is_bound() && w.get_zwischenziel() != self) {
			p.set_zwischenziel(w.get_zwischenziel());
		}
		freight_text_stale = true;
		// A full packet takes what it can; the rest looks for the next one
		// and, failing that, waits as a packet of its own.
		w.amount = p.add_amount(w.amount);
		if (w.amount == 0) {
			return true;
		}
	}
	return false;
}


uint32 haltestelle_t::starte_mit_route(ware_t w)
{
	// Kept now because merging lowers w.amount, while the caller gets the full amount back.
	uint32 const amount = w.amount;
	if (w.get_ziel() == self) {
		if (w.for_factory) {
			deliver_to_factory(w);
		}
		return amount;
	}
	if (w.get_zwischenziel() == self) {
		program_log->error("haltestelle_t::starte_mit_route()", "route cannot contain us as first transfer stop => recalc route!");
		if (search_route(&self, 1, false, w, nullptr) == ROUTE_NONE) {
			program_log->error("haltestelle_t::starte_mit_route()", "no route found!");
			return amount;
		}
	}
	if (!merge_into_waiting(w)) {
		store_goods(w);
	}
	return amount;
}


uint32 haltestelle_t::liefere_an(ware_t w)
{
	uint32 const amount = w.amount;
	if (!w.get_ziel().is_bound() || !w.get_zwischenziel().is_bound()) {
		program_log->warning("haltestelle_t::liefere_an()", "%u %s delivered to %s have no longer a route to their destination!",
		                     amount, translator::translate(w.get_name()), get_name());
		fabrik_t::count_in_transit(welt, w, false);  // dropped: its factory waits for it no more
		return amount;
	}
	// Arrival goes by the target square, not by get_ziel(): if this stop serves the square, the
	// goods end here even when routed to another stop.
	planquadrat_t const* const plan = welt->access(w.get_zielpos());
	if (plan && plan->is_in_haltlist(self)) {
		if (w.for_factory) {
			deliver_to_factory(w);
		}
		else if (w.get_besch() == warenbauer_t::passenger_goods && welt->get_settings().get_show_pax()) {
			int n = (int)amount;
			for (tile_t const& t : tiles) {
				if (n <= 0) {
					break;
				}
				n = spawn_pedestrians(welt, t.grund->get_pos(), n);
			}
			INT_CHECK("haltestelle_t::liefere_an");
		}
		return amount;
	}
	// Tried before routing: goods taken up whole by a waiting packet need no route search.
	if (merge_into_waiting(w)) {
		return amount;
	}
	route_from_here(w);
	// A failed search shows as an unbound destination, so this test must come before w is merged
	// or stored.
	if (!w.get_ziel().is_bound()) {
		program_log->message("haltestelle_t::liefere_an()",
		                     "%s: delivered goods (%u %s) to ??? via ??? could not be routed to their destination!",
		                     get_name(), amount, translator::translate(w.get_name()));
		fabrik_t::count_in_transit(welt, w, false);
		return amount;
	}
	// Tried again because w now carries a fresh next stop, which the merge passes on to the packet
	// it joins.
	if (!merge_into_waiting(w)) {
		store_goods(w);
	}
	return amount;
}

// ---- handing goods to vehicles ----

void haltestelle_t::take_goods(slist_tpl<ware_t>& out, ware_besch_t const* wtyp, uint32 maximum, schedule_t const* fpl,
                               spieler_t const* sp)
{
	uint8 const catg = wtyp->get_catg_index();
	vector_tpl<ware_t>* const list = catg < waiting_goods_count ? waiting_goods[catg] : nullptr;
	// The test for an empty list also keeps count above 0 below, where it is a divisor.
	if (!list || list->empty() || !fpl) {
		return;
	}
	uint8 const n = fpl->get_count();
	uint8 const a = fpl->get_aktuell();
	bool const avoid = welt->get_settings().is_avoid_overcrowding();
	// Walks the entries after the current one, wrapping round: with n = 4 and a = 2 it visits 3, 0
	// and 1. An empty schedule never reaches the modulo.
	for (uint8 i = 1; i < n; i++) {
		koord3d const pos = (*fpl)[(uint8)((a + i) % n)].pos;
		halthandle_t const next = lookup_halt_at(welt, pos, sp);
		if (next == self) {
			// Goods for stops after the next visit here wait for that visit.
			return;
		}
		if (!next.is_bound()) {
			grund_t const* const gr = welt->lookup(pos);
			// A depot ends the walk, so goods for stops beyond it stay here.
			if (gr && gr->get_depot()) {
				return;
			}
			continue;  // a waypoint
		}
		// With this setting a crowded next stop gets only goods that end there, none that would
		// change there and wait.
		bool const next_crowded = avoid && next->is_overcrowded(catg);
		uint32 const count = list->get_count();
		// A random start gives packets at the end of the list a chance at scarce room: count 5 and
		// start 3 visit 3, 4, 0, 1, 2.
		uint32 const start = random_number(count);
		for (uint32 k = 0; k < count; k++) {
			ware_t& w = (*list)[(start + k) % count];
			// The list holds one category, whose goods share their vehicles.
			if (w.amount == 0) {
				continue;
			}
			if (!w.get_zwischenziel().is_bound()) {
				route_from_here(w);
				if (!w.get_ziel().is_bound()) {
					// Has to precede the zeroing, as the count is corrected by the amount still in
					// w.
					fabrik_t::count_in_transit(welt, w, false);
					w.amount = 0;
					continue;
				}
			}
			if (w.get_zwischenziel() != next || (next_crowded && w.get_ziel() != next)) {
				continue;
			}
			// With maximum 30 and matching packets of 20 and 25, the first goes whole, then 10 of
			// the second, which keeps 15.
			uint32 const taken = w.amount < maximum ? w.amount : maximum;
			ware_t part = w;
			part.amount = taken;
			out.insert(part);
			// The slot is not removed even at 0, so the indices of this walk stay valid.
			w.amount = w.amount - taken;
			maximum -= taken;
			book(taken, HALT_DEPARTED);
			freight_text_stale = true;
			if (maximum == 0) {
				return;
			}
		}
	}
}

// ---- factories ----

void haltestelle_t::deliver_to_factory(ware_t const& w) const
{
	// Without a factory on the square the goods are dropped silently.
	if (fabrik_t* const fab = fabrik_t::get_fab(welt, w.get_zielpos())) {
		fab->receive_goods(w.get_besch(), (sint32)w.amount);
	}
}


// Type and target position in w select the packet; its amount is only an output. One packet gives
// at most what it holds, so asking for 30 from a packet of 20 yields 20, and callers must read
// w.amount.
bool haltestelle_t::take_back_goods(ware_t& w, uint32 const amount)
{
	w.amount = 0;
	uint8 const catg = catg_index_of(w);
	vector_tpl<ware_t>* const list = catg < waiting_goods_count ? waiting_goods[catg] : nullptr;
	if (!list) {
		return false;
	}
	for (ware_t& p : *list) {
		// Without the test for 0 an emptied slot could match first and report success with no
		// units.
		if (p.amount == 0 || p.get_index() != w.get_index() || p.get_zielpos() != w.get_zielpos()) {
			continue;
		}
		if (amount < p.amount) {
			p.amount = p.amount - amount;
			w.amount = amount;
		}
		else {
			w.amount = p.amount;
			p.amount = 0;
		}
		book(w.amount, HALT_ARRIVED);
		fabrik_t::count_in_transit(welt, w, false);
		freight_text_stale = true;
		return true;
	}
	return false;
}


void haltestelle_t::bescheid_station_voll()
{
	// recalc_status_farbe reads this bit: goods over capacity by any amount then count as far
	// over.
	enabled_goods |= 8;
	status_farbe = 131;
}

// ---- joining stops ----

void haltestelle_t::move_goods_to(halthandle_t other)
{
	// The other stop must not be this one: store_goods would append to the very list being walked.
	if (!self.is_bound() || !other.is_bound()) {
		return;
	}
	for (uint8 c = 0; c < waiting_goods_count; c++) {
		vector_tpl<ware_t>* const list = waiting_goods[c];
		if (!list) {
			continue;
		}
		for (ware_t const& w : *list) {
			other->store_goods(w);
		}
		delete list;
		waiting_goods[c] = nullptr;
	}
}

// ---- pedestrians and status ----

int haltestelle_t::spawn_pedestrians(karte_t* welt_, koord3d const pos, int count)
{
	constexpr int squares = 5;
	koord const around[squares] = { koord(0, 0), koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0) };
	// On a big map each square's ground and way miss the cache; looked up
	// together, the misses overlap instead of following one another.
	grund_t const* grounds[squares];
	for (int i = 0; i < squares; i++) {
		grounds[i] = welt_->lookup(koord3d(pos.get_2d() + around[i], pos.z));
	}
	for (grund_t const* const gr : grounds) {
		if (gr) {
			// The address may be null, as a prefetch does not fault on a bad one.
			__builtin_prefetch(gr->get_weg_nr(0));
		}
	}
	for (int i = 0; i < squares && count > 0; i++) {
		if (grounds[i]) {
			fussgaenger_t::create_group_at(welt_, koord3d(pos.get_2d() + around[i], pos.z), count);
		}
	}
	return count;
}


void haltestelle_t::recalc_status_farbe()
{
	// Cleared first, since set_crowded only ever sets bits.
	for (uint8& b : overcrowded_flags) {
		b = 0;
	}
	// One bit per category: c = 10 gives byte 1, bit 2.
	auto set_crowded = [this](uint8 c) { overcrowded_flags[c >> 3] = (uint8)(overcrowded_flags[c >> 3] | (1 << (c & 7))); };
	sint64 total = 0;
	uint8 level = 0;  // bit 0 over capacity, bit 1 far over
	if (get_pax_enabled() && warenbauer_t::passenger_goods) {
		uint32 const c = capacity[0];
		uint32 const w = count_waiting(warenbauer_t::passenger_goods);
		total += w;
		if (w > c) {
			set_crowded(0);
		}
		sint64 const unhappy = finance_history[0][HALT_UNHAPPY];
		// Few unhappy passengers leave the crowd alone to decide: with capacity 100, 100 waiting
		// give 0, 150 give 1 and 301 give 2.
		if (unhappy <= 40) {
			if (w > c) {
				level = w > c + 200 ? 2 : 1;
			}
		}
		else {
			// Above 40 unhappy the level is at least 1 even with nobody waiting; above 200, one
			// passenger over capacity is enough for 2.
			level = (w > c + 200 || (w > c && unhappy > 200)) ? 2 : 1;
		}
	}
	if (get_post_enabled() && warenbauer_t::mail_goods) {
		uint32 const c = capacity[1];
		uint32 const w = count_waiting(warenbauer_t::mail_goods);
		total += w;
		if (w > c) {
			level |= w > c + 200 ? 2 : 1;
			set_crowded(1);
		}
	}
	if (get_ware_enabled()) {
		uint32 const c = capacity[2];
		for (uint16 i = 3; i < warenbauer_t::get_waren_anzahl(); i++) {
			ware_besch_t const* const g = warenbauer_t::get_info(i);
			if (!g) {
				continue;
			}
			uint32 const w = count_waiting(g);
			total += w;
			// Each type is measured alone against the full capacity, not their sum.
			if (w > c) {
				level |= (w > c + 32 || (enabled_goods & 8)) ? 2 : 1;
				set_crowded(g->get_catg_index());
			}
		}
	}
	// Bits from several goods can add up to 3, so the worse one is tested first.
	if (level & 2) {
		status_farbe = 131;
	}
	else if (level == 1) {
		status_farbe = 155;
	}
	else {
		// HALT_WAITING still holds the previous call's total here, as the new one is written last.
		status_farbe = finance_history[0][HALT_DEPARTED] + finance_history[0][HALT_WAITING] == 0 ? 171 : 140;
	}
	finance_history[0][HALT_WAITING] = total;
}

// ---- convoys loading here ----

void haltestelle_t::queue_for_loading(convoihandle_t const cnv)
{
	if (!loading_queue.is_contained(cnv)) {
		loading_queue.append(cnv);
	}
	sint32 const now = welt->get_steps();
	// The first caller in a step serves the whole queue; later callers in that step only join it.
	// Otherwise each convoy would load once per caller.
	if (loading_queue_step == now) {
		return;
	}
	loading_queue_step = now;
	for (auto it = loading_queue.begin(); it != loading_queue.end();) {
		convoihandle_t const c = *it;
		if (!c.is_bound() || c->get_state() != convoi_t::LOADING || !loads_at(welt, c, self)) {
			it = loading_queue.erase(it);
			continue;
		}
		++it;
		// The iterator has already moved on, so it does not rest on this convoy's entry during the
		// call.
		c->load_at_stop(self);
	}
}
