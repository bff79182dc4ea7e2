/*
 * Sets up and tears down a factory, finds one by map position, and answers questions about its
 * owner, output and statistics. The constructor makes the goods stores from besch, which may be
 * null, then sizes them and clears the statistics. Statistics are kept by month and type; booking
 * writes to month 0, and get_stat_converted() changes the units on reading.
 */
#include "kolfab.h"

#include <cstdint>
#include <cstring>

#include "besch/fabrik_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dings/field.h"
#include "dings/gebaeude.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/kolassert.h"

fabrik_t::fabrik_t(karte_t* welt, koord3d pos_, spieler_t* owner, fabrik_besch_t const* besch_, sint32 initial_prod_base) :
	welt(welt),
	besitzer(owner),
	besch(besch_),
	pos(pos_)
{
	if (welt->is_within_limits(pos.get_2d())) {
		pos.z = welt->highest_corner_hgt(pos.get_2d());
	}
	origin = pos;
	base_production = initial_prod_base;
	// A negative base asks for a random one: get_produktivitaet() plus a draw from get_bereich(),
	// or 0 without besch. A given base draws no random number.
	if (base_production < 0) {
		base_production = besch ? besch->get_produktivitaet() + (sint32)random_number(besch->get_bereich()) : 0;
	}
	init_runtime_state();
	if (besch) {
		eingang.resize(besch->get_lieferanten());
		for (uint32 i = 0; i < eingang.get_count(); i++) {
			eingang[i].set_typ(besch->get_lieferant((int)i)->get_ware());
		}
		ausgang.resize(besch->get_produkte());
		for (uint32 i = 0; i < ausgang.get_count(); i++) {
			ausgang[i].set_typ(besch->get_produkt((int)i)->get_ware());
		}
	}
	// Must come before the filling below, which reads max_amount: a capacity of 1000 starts at
	// 999, one of 0 stays untouched.
	recalc_storage_capacities();
	if (eingang.empty()) {
		// A raw producer starts with full stores.
		for (ware_production_t& out : ausgang) {
			if (out.max_amount > 0) {
				out.amount = out.max_amount - 1;
			}
		}
	}
	init_stats();
	pax_arrival_stats.init();
	mail_arrival_stats.init();
	arrival_timer = 0;
	expansion_count = 0;
	update_scaled_electric_amount();
	update_scaled_pax_demand();
	update_scaled_mail_demand();
}


void fabrik_t::init_runtime_state()
{
	step_time_sum = 0;
	activity_amount = 0;
	production_remainder = 0;
	total_in = 0;
	total_transit = 0;
	total_out = 0;
	status = 4;
	currently_producing = false;
	transformer_connected = false;
}


fabrik_t::~fabrik_t()
{
	close_info_window();
	// Each pass has to shrink the list, by pop_back() or by deleting the field, or the loop would
	// not end.
	while (!fields.empty()) {
		koord const k = fields.back().location;
		grund_t* const gr = welt->lookup_kartenboden(k);
		field_t* const field = gr ? gr->find<field_t>() : nullptr;
		if (!field || field->get_factory() != this) {
			// Nothing of ours stands there (any more).
			fields.pop_back();
			continue;
		}
		delete field;  // leaves our list
		// The new ground takes its position from the old one, so it is made before
		// boden_ersetzen() swaps gr out.
		grund_t* const land = new boden_t(welt, gr->get_pos(), 0);
		welt->access(k)->boden_ersetzen(gr, land);
		land->calc_bild();
	}
}


fabrik_t* fabrik_t::get_fab(karte_t const* welt, koord pos)
{
	grund_t const* const gr = welt->lookup_kartenboden(pos);
	gebaeude_t const* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	return gb ? gb->get_fabrik() : nullptr;
}


char const* fabrik_t::get_name() const
{
	if (name.c_str() && *name.c_str()) {
		return name.c_str();
	}
	return besch ? translator::translate(besch->get_name(), welt->get_settings().get_names_language()) : "";
}


spieler_t* fabrik_t::get_besitzer() const
{
	// The owner is that of the first object on the factory's ground, so it is null when the ground
	// is missing or bare.
	grund_t const* const gr = welt->lookup(pos);
	ding_t const* const first = gr ? gr->first_obj() : nullptr;
	return first ? first->get_besitzer() : nullptr;
}


uint8 fabrik_t::get_kennfarbe() const
{
	return besch ? besch->get_kennfarbe() : 0;
}


bool fabrik_t::is_power_plant() const
{
	return besch && besch->is_electricity_producer();
}


bool fabrik_t::is_end_consumer() const
{
	// A power plant can be without outgoing goods and still is no end consumer.
	return ausgang.empty() && !is_power_plant();
}


sint32 fabrik_t::production_in_range(sint64 p)
{
	// Clamps instead of wrapping: 3000000000 becomes 2147483647.
	return p > INT32_MAX ? INT32_MAX : p < INT32_MIN ? INT32_MIN : (sint32)p;
}


sint32 fabrik_t::get_current_production() const
{
	// The 64-bit product cannot overflow. Each step of the month shift doubles the result: base
	// 100 with factor 256 gives 100 at shift 18 and 200 at shift 19.
	sint64 const p = (sint64)base_production * get_prodfactor();
	sint32 const shift = 26 - (sint32)welt->get_ticks_per_world_month_shift();
	return (sint32)(shift >= 0 ? p >> shift : p << -shift);
}


void fabrik_t::init_stats()
{
	memset(statistics, 0, sizeof(statistics));
	weighted_sum_production = 0;
	weighted_sum_boost_electric = 0;
	weighted_sum_boost_pax = 0;
	weighted_sum_boost_mail = 0;
	weighted_sum_power = 0;
	aggregate_weight = 0;
}


void fabrik_t::book_stat(sint64 value, int stat_type)
{
	kol_assert(stat_type<MAX_FAB_STAT);
	statistics[0][stat_type] = statistics_sum(statistics[0][stat_type], value);
}


void fabrik_t::set_stat(sint64 value, int stat_type)
{
	kol_assert(stat_type<MAX_FAB_STAT);
	statistics[0][stat_type] = value;
}


sint64 fabrik_t::get_stat(int month, int stat_type) const
{
	kol_assert(stat_type<MAX_FAB_STAT);
	return statistics[month][stat_type];
}


sint64 fabrik_t::get_stat_converted(int month, int stat_type) const
{
	kol_assert(stat_type<MAX_FAB_STAT);
	sint64 const value = statistics[month][stat_type];
	switch (stat_type) {
		case FAB_STAT_POWER:
			// Divides by 4096, so 8192 reads as 2.
			return value >> 12;
		case FAB_STAT_ELECTRIC_BOOST:
		case FAB_STAT_PAX_BOOST:
		case FAB_STAT_MAIL_BOOST:
			// Turns 256ths into percent, adding 128 to round to the nearest: 128 gives 12800, then
			// 12928, and after the shift 50.
			return statistics_sum((sint64)((uint64)value * 100), 128) >> 8;
		default:
			return value;
	}
}


void fabrik_t::get_produced_goods(vector_tpl<ware_besch_t const*>& out) const
{
	for (ware_production_t const& w : ausgang) {
		// The vector is not cleared first, so entries already in it stay.
		out.append(w.get_typ());
	}
}
