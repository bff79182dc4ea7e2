// What reaches a factory from outside its step: goods on their way to it,
// deliveries, passengers and mail; its status light and its month's end.
#include "kolfab.h"

#include <limits>

#include "besch/fabrik_besch.h"
#include "besch/ware_besch.h"
#include "dataobj/settings.h"
#include "kolplan.h"
#include "kolware.h"
#include "kolworld.h"

namespace {

// Books what reaches a factory from outside into its stocks and statistics, and works out its
// status from them. count_in_transit adds or takes off goods under way at the destination's input,
// and receive_goods takes them off again on delivery, so get_input_need can weigh stock and
// transit together. Stocks are held in 1/1024 units, hence the shifts by 10, while transit counts
// and deliveries are whole units. neuer_monat closes the month: averages first, then the shift of
// the months, then the clearing of the sums.
constexpr sint32 delivery_cap = 15000;  // units an input holds at most from deliveries

// Goods on their way stay a count: never below none, never past the field.
sint32 moved_in_transit(sint32 now, sint64 change)
{
	sint64 const next = (sint64)now + change;
	if (next < 0) {
		return 0;
	}
	if (next > std::numeric_limits<sint32>::max()) {
		return std::numeric_limits<sint32>::max();
	}
	return (sint32)next;
}

ware_production_t* input_of(array_tpl<ware_production_t>& stocks, uint8 index)
{
	for (ware_production_t& w : stocks) {
		if (w.get_typ() && w.get_typ()->get_index() == index) {
			return &w;
		}
	}
	return nullptr;
}

} // namespace


// Gives 1 if the input wants more, 0 if it has enough, and -1 if the good is no input of this
// factory.
sint8 fabrik_t::get_input_need(ware_besch_t const* typ) const
{
	for (ware_production_t const& w : eingang) {
		if (w.get_typ() != typ) {
			continue;
		}
		sint32 const percentage = welt->get_settings().get_factory_maximum_intransit_percentage();
		// A percentage of 0 lifts the transit limit. With room for 100 units and 50 percent, 49
		// units under way still pass (4900 < 5000), but 50 do not.
		bool const limit_allows = percentage == 0 || (sint64)w.in_transit * 100 < (sint64)(w.max_amount >> 10) * percentage;
		return w.amount < w.max_amount && limit_allows ? 1 : 0;
	}
	return -1;
}


void fabrik_t::count_in_transit(karte_t const* welt, ware_t const& w, bool add)
{
	if (w.get_index() <= 2) {
		return;  // passengers, mail and the empty good are not supplies
	}
	if (fabrik_t* const fab = get_fab(welt, w.get_zielpos())) {
		fab->update_transit_intern(w, add);
	}
}


void fabrik_t::update_transit_intern(ware_t const& w, bool add)
{
	ware_production_t* const in = input_of(eingang, w.get_index());
	if (!in) {
		return;
	}
	in->in_transit = moved_in_transit(in->in_transit, add ? (sint64)w.amount : -(sint64)w.amount);
	in->set_stat(in->in_transit, FAB_GOODS_STAT_IN_TRANSIT);
}


// Returns n even when the load finds no room; -1 means a null type or a good that is no input
// here.
sint32 fabrik_t::receive_goods(ware_besch_t const* typ, sint32 n)
{
	if (!typ) {
		return -1;
	}
	// The arrival slots are 16 bits wide, so they get a clamped number while the statistics book
	// the full n.
	uint16 const arrived = n < 0 ? 0 : n > 65535 ? 65535 : (uint16)n;
	if (typ->get_index() == 0) {
		book_stat(n, FAB_STAT_PAX_ARRIVED);
		pax_arrival_stats.book_arrival(arrived);
		update_prodfactor_pax();
		return n;
	}
	if (typ->get_index() == 1) {
		book_stat(n, FAB_STAT_MAIL_ARRIVED);
		mail_arrival_stats.book_arrival(arrived);
		update_prodfactor_mail();
		return n;
	}
	for (ware_production_t& w : eingang) {
		if (w.get_typ() != typ) {
			continue;
		}
		w.in_transit = moved_in_transit(w.in_transit, -(sint64)n);
		w.set_stat(w.in_transit, FAB_GOODS_STAT_IN_TRANSIT);
		// A load is taken whole or not at all: for 20 units the stock must lie below 14980, and at
		// exactly 14980 nothing is added.
		if ((sint64)w.amount < ((sint64)delivery_cap - n) << 10) {
			w.amount += n << 10;
			w.book_stat(n, FAB_GOODS_STAT_FLOW);
		}
		// Otherwise the store is at its cap and the goods are lost.
		return n;
	}
	return -1;
}


void fabrik_t::recalc_factory_status()
{
	planquadrat_t const* const plan = welt->access(pos.get_2d());
	uint32 const halts = plan ? plan->get_haltlist_count() : 0;

	// With no inputs all_full stays true, and all_high does the same without outputs, so the
	// choice of status below must first ask which of the two exist.
	bool all_full = true;
	bool some_full = false;
	bool some_empty = false;
	sint64 transit = 0;
	sint64 stock_in = 0;
	for (ware_production_t const& w : eingang) {
		if (w.amount >= w.max_amount) {
			some_full = true;
		}
		else {
			all_full = false;
		}
		if ((w.amount >> 10) == 0) {
			some_empty = true;
		}
		transit += w.in_transit;
		stock_in += w.amount;
	}
	total_transit = (sint32)transit;
	total_in = (uint32)(stock_in >> 10);
	// Judged on the sum: two inputs holding 600/1024 of a unit each set some_empty, yet 1200 >> 10
	// is 1, so all_empty is false.
	bool const all_empty = total_in == 0;

	if (some_empty && !ausgang.empty() && halts > 0) {
		status = 0;  // waiting for supplies: total_out keeps its value
		return;
	}

	bool all_high = true;
	bool some_high = false;
	bool none_stocked = true;
	sint64 stock_out = 0;
	for (ware_production_t const& w : ausgang) {
		if (w.amount <= 0) {
			all_high = false;
			continue;
		}
		none_stocked = false;
		stock_out += w.amount;
		if ((double)w.amount >= 0.75 * (double)w.max_amount) {
			some_high = true;
		}
		else {
			all_high = false;
		}
	}
	total_out = (uint32)(stock_out >> 10);

	bool const inputs = !eingang.empty();
	bool const outputs = !ausgang.empty();
	if (!inputs && !outputs) {
		status = 4;
	}
	else if (!inputs) {
		status = (some_high || all_high) && halts == 0 ? 3 : all_high ? 0 : some_high ? 1 : 2;
	}
	else if (!outputs) {
		status = all_full ? 0 : some_full ? 1 : all_empty ? (halts > 0 ? 0 : 3) : 2;
	}
	else if (all_full && all_high) {
		status = 0;
	}
	else if (all_full || all_high) {
		status = 1;
	}
	else if (all_empty && none_stocked) {
		status = 3;
	}
	else if (halts > 0 && (all_empty || none_stocked)) {
		status = 1;
	}
	else {
		status = 2;
	}
}


uint8 fabrik_t::status_colour(uint8 s)
{
	static uint8 const colours[5] = { 131, 155, 140, 171, 215 };
	return s < 5 ? colours[s] : colours[4];
}


void fabrik_t::neuer_monat()
{
	// Without any weight the entries stay as they were, which also avoids a division by zero.
	if (aggregate_weight > 0) {
		statistics[0][FAB_STAT_PRODUCTION] = weighted_sum_production / aggregate_weight;
		statistics[0][FAB_STAT_ELECTRIC_BOOST] = weighted_sum_boost_electric / aggregate_weight;
		statistics[0][FAB_STAT_PAX_BOOST] = weighted_sum_boost_pax / aggregate_weight;
		statistics[0][FAB_STAT_MAIL_BOOST] = weighted_sum_boost_mail / aggregate_weight;
		statistics[0][FAB_STAT_POWER] = weighted_sum_power / aggregate_weight;
	}
	// The stocks need the month's weight, so they roll before it is set to 0 below.
	for (ware_production_t& w : eingang) {
		w.roll_stats(aggregate_weight);
	}
	for (ware_production_t& w : ausgang) {
		w.roll_stats(aggregate_weight);
	}
	lieferziele_active = 0;
	served_before_load.clear();
	// Runs from the oldest month down, so each month is copied before it is overwritten.
	for (int m = months - 1; m > 0; m--) {
		for (int t = 0; t < MAX_FAB_STAT; t++) {
			statistics[m][t] = statistics[m - 1][t];
		}
	}
	for (int t = 0; t < MAX_FAB_STAT; t++) {
		statistics[0][t] = 0;
	}
	weighted_sum_production = 0;
	weighted_sum_boost_electric = 0;
	weighted_sum_boost_pax = 0;
	weighted_sum_boost_mail = 0;
	weighted_sum_power = 0;
	aggregate_weight = 0;
	// The new month starts with the present values instead of zeros.
	statistics[0][FAB_STAT_PRODUCTION] = get_current_production();
	statistics[0][FAB_STAT_ELECTRIC_BOOST] = prodfactor_electric;
	statistics[0][FAB_STAT_PAX_BOOST] = prodfactor_pax;
	statistics[0][FAB_STAT_MAIL_BOOST] = prodfactor_mail;
	statistics[0][FAB_STAT_POWER] = power;
	update_city_demands();
}
