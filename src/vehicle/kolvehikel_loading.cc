// A convoy vehicle at a stop: the revenue of its freight, unloading and
// loading, and the repair of freight whose next stop left the schedule.

#include "kolvehikel.h"

#include <cstdlib>

#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/schedule.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolintr.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"

namespace {

sint32 distance(koord a, koord b)
{
	return abs(a.x - b.x) + abs(a.y - b.y);
}

} // namespace


// Sums price times squares times units over the packets, the price being the larger of the floor
// and the speed-bonus price. With an average speed of 80 and a measured speed of 100 the bonus is
// 25. Goods of price 60 and speed bonus 10 then cost 60 * 1250 = 75000, if the floor is lower, and
// 20 units over 10 squares pay 15000000 / 3000 = 5000.
sint64 vehikel_t::calc_gewinn(koord const start, koord const end) const
{
	if (start == end || fracht.empty()) {
		return 0;
	}
	sint32 const average = welt->get_average_speed(besch->get_waytype());
	sint32 const measured = cnv ? cnv->get_bonus_speed_kmh() : 0;
	sint32 const bonus_speed = measured < 65535 ? measured : 65535;  // speeds are 16-bit km/h
	// A world without an average speed for the way type pays no bonus.
	// In 64 bits: a convoy whose full-load speed is not yet known has the
	// largest speed there is until its data are worked out.
	sint64 const bonus = average > 0 ? (100 * (sint64)bonus_speed) / average - 100 : 0;
	settings_t const& s = welt->get_settings();
	uint8 const mode = s.get_pay_for_total_distance_mode();
	sint32 const plain_distance = distance(start, end);
	sint64 value = 0;
	for (ware_t const& w : fracht) {
		if (w.amount == 0) {
			continue;
		}
		sint32 dist;
		if (mode == 2) {
			// Progress towards the destination square; negative when moving away.
			dist = distance(w.get_zielpos(), start) - distance(end, w.get_zielpos());
		}
		else if (!w.get_zwischenziel().is_bound()) {
			// Outside mode 2, freight without a bound next stop earns nothing, even where the
			// plain distance would do.
			continue;
		}
		else if (mode == 1) {
			koord const via = w.get_zwischenziel()->get_first_tile_pos();
			dist = distance(via, start) - distance(end, via);
		}
		else {
			dist = plain_distance;
		}
		ware_besch_t const* const g = w.get_besch();
		if (!g) {
			continue;
		}
		sint64 const preis = (sint64)g->get_preis();
		sint64 const floor_price = preis * s.get_bonus_basefactor();
		sint64 const bonus_price = preis * (1000 + bonus * (sint64)g->get_speed_bonus());
		sint64 const price = bonus_price > floor_price ? bonus_price : floor_price;
		value += price * dist * (sint64)w.amount;
	}
	// Divided once, after the sum, so that small packets do not each lose a fraction.
	return (value + 1500) / 3000;
}


// Returns the units handed over to the stop. Packets whose destination or next stop is gone are
// dropped on the way and are not part of that number.
sint16 vehikel_t::unload_freight(halthandle_t const halt)
{
	if (!halt.is_bound() || !besch->get_ware() || !halt->is_enabled(besch->get_ware())) {
		return 0;
	}
	sint16 total = 0;
	for (auto it = fracht.begin(); it != fracht.end();) {
		ware_t const w = *it;
		if (!w.get_ziel().is_bound() || !w.get_zwischenziel().is_bound()) {
			program_log->message("vehikel_t::unload_freight()", "destination of %u %s is no longer reachable", w.amount,
			                     translator::translate(w.get_name()));
			fracht_menge = (uint16)(fracht_menge - w.amount);
			fabrik_t::count_in_transit(welt, w, false);  // lost: its factory waits for it no more
			it = fracht.erase(it);
			continue;
		}
		if (w.get_ziel() != halt && w.get_zwischenziel() != halt) {
			++it;
			continue;
		}
		uint32 const menge = halt->liefere_an(w);
		total = (sint16)(total + menge);
		fracht_menge = (uint16)(fracht_menge - menge);
		// Booked for the owner only at the final destination, not at a change of vehicle. Goods of
		// index 0 and 1 have a counter each and the rest share the third: index 7 books under
		// COST_TRANSPORTED_PAX + 2.
		if (w.get_ziel() == halt && get_besitzer()) {
			int const kind = w.get_index() < 2 ? w.get_index() : 2;
			get_besitzer()->book(menge, spieler_t::COST_TRANSPORTED_PAX + kind);
		}
		it = fracht.erase(it);
	}
	INT_CHECK("vehikel_t::unload_freight");
	return total;
}


bool vehikel_t::unload_to_halt(halthandle_t const halt)
{
	// The sum comes back in signed 16 bits and the cast restores it: 40000 units arrive as -25536
	// and become 40000 again.
	uint16 const total = (uint16)unload_freight(halt);
	// An unbound stop has already given 0, so halt is used below only when it is bound.
	if (total == 0) {
		return false;
	}
	if (cnv) {
		cnv->book(total, convoi_t::CONVOI_TRANSPORTED);
	}
	halt->book(total, haltestelle_t::HALT_ARRIVED);
	return true;
}


// False means that the stop does not hand out this vehicle's goods, not that nothing was loaded: a
// full vehicle returns true. The stop must be bound, which load_from_halt() checks first.
bool vehikel_t::load_freight(halthandle_t const halt)
{
	ware_besch_t const* const typ = besch->get_ware();
	if (!typ || !halt->gibt_ab(typ)) {
		return false;
	}
	uint16 const capacity = besch->get_zuladung();
	if (fracht_menge >= capacity || !cnv) {
		return true;
	}
	slist_tpl<ware_t> zuladung;
	halt->take_goods(zuladung, typ, (uint32)(capacity - fracht_menge), cnv->get_schedule(), cnv->get_besitzer());
	for (ware_t& w : zuladung) {
		// Counted before merging, because merging lowers w.amount to what is left over.
		fracht_menge = (uint16)(fracht_menge + w.amount);
		for (ware_t& aboard : fracht) {
			if (w.same_destination(aboard)) {
				// What a full packet cannot take rides as a packet of its own.
				w.amount = aboard.add_amount(w.amount);
				if (w.amount == 0) {
					break;
				}
			}
		}
	}
	// Appended only after all merging is done, so new packets join those that were aboard before
	// but not one another.
	for (ware_t const& w : zuladung) {
		if (w.amount != 0) {
			fracht.append(w);
		}
	}
	INT_CHECK("vehikel_t::load_freight");
	return true;
}


bool vehikel_t::load_from_halt(halthandle_t const halt)
{
	bool const ok = !halt.is_bound() || load_freight(halt);
	update_gesamtgewicht();
	calc_bild();
	return ok;
}


void vehikel_t::forget_halts(vector_tpl<bool> const& gone)
{
	for (ware_t& w : fracht) {
		w.forget_halts(gone);
	}
	if (is_gone_halt(gone, reserved_halt)) {
		reserved_halt = halthandle_t();
	}
}


void vehikel_t::remove_stale_freight()
{
	program_log->message("vehikel_t::remove_stale_freight()", "called");
	// Counted anew from the packets that stay. Without a convoy or schedule n is 0, no stop can be
	// found, and all freight goes.
	fracht_menge = 0;
	schedule_t const* const fpl = cnv ? cnv->get_schedule() : nullptr;
	spieler_t const* const sp = cnv ? cnv->get_besitzer() : get_besitzer();
	uint8 const n = fpl ? fpl->get_count() : 0;
	for (auto it = fracht.begin(); it != fracht.end();) {
		ware_t& w = *it;
		bool found = false;
		if (w.get_zwischenziel().is_bound()) {
			for (uint8 i = 0; i < n && !found; i++) {
				found = haltestelle_t::lookup_halt_at(welt, (*fpl)[i].pos, sp) == w.get_zwischenziel();
			}
		}
		if (!found) {
			uint8 const a = fpl ? fpl->get_aktuell() : 0;
			for (uint8 i = 0; i < n && !found; i++) {
				// The search for a new next stop begins at the current entry and wraps round: with
				// 4 entries and the current one at 3, the order is 3, 0, 1, 2.
				halthandle_t const h = haltestelle_t::lookup_halt_at(welt, (*fpl)[(uint8)((a + i) % n)].pos, sp);
				if (h.is_bound() && h->is_enabled(w.get_index())) {
					w.set_zwischenziel(h);
					if (!w.get_ziel().is_bound()) {
						w.set_ziel(h);
					}
					found = true;
				}
			}
		}
		if (!found) {
			fabrik_t::count_in_transit(welt, w, false);
			it = fracht.erase(it);
			continue;
		}
		if (fabrik_t const* const fab = fabrik_t::get_fab(welt, w.get_zielpos())) {
			w.set_zielpos(fab->get_pos().get_2d());
		}
		fracht_menge = (uint16)(fracht_menge + w.amount);
		++it;
	}
	update_gesamtgewicht();
}
