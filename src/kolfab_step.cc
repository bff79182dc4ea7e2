// The factory's production step and the figures that follow from its base
// production. Integer only: every copy of a network game must compute the
// same numbers, so the widths and signs below matter.
#include "kolfab.h"

#include <cstdint>

#include "besch/fabrik_besch.h"
#include "dataobj/settings.h"
#include "koltools.h"
#include "kolintr.h"
#include "kolworld.h"

namespace {

constexpr uint32 distribution_period_ms = 1024;
constexpr sint32 distribute_above = 10 << 10;        // ten units in an output
// Amounts carry ten fractional bits: 11 << 10 is 11264, two more than this.
constexpr uint32 full_rate_stock = 11262;            // just under eleven units
constexpr sint32 standard_month_shift = 18;

// A store's capacity: a production far beyond the object data's (a tool
// may ask for any) must not wrap it to a negative one.
sint32 capacity_of(sint64 capacity)
{
	return capacity < 0 ? 0 : capacity > INT32_MAX ? INT32_MAX : (sint32)capacity;
}

// The descriptor entry of the stock's good; the last one of that good counts.
template<class E, class F> E const* entry_of(ware_production_t const& stock, int count, F get)
{
	E const* found = nullptr;
	for (int i = 0; i < count; i++) {
		E const* const e = get(i);
		if (e && e->get_ware() == stock.get_typ()) {
			found = e;
		}
	}
	return found;
}

} // namespace


void fabrik_t::set_base_production(sint32 p)
{
	apply_base_production(p);
	update_city_demands();
}


void fabrik_t::apply_base_production(sint32 p)
{
	base_production = p;
	recalc_storage_capacities();
	update_scaled_electric_amount();
	update_scaled_pax_demand();
	update_scaled_mail_demand();
	// Both factors read the demand that the two calls before stored in the arrival windows, so
	// they must follow them.
	update_prodfactor_pax();
	update_prodfactor_mail();
}


// The divisor behind the scaled figures. It is never 0, even without a descriptor, so callers
// divide without a test.
uint32 fabrik_t::field_productivity() const
{
	// Object data promise at least 1; a damaged set is held to it here too.
	return besch && besch->get_produktivitaet() > 0 ? besch->get_produktivitaet() : 1;
}


// With a field group, each store gets its descriptor capacity plus an even share of what the
// fields hold; otherwise the descriptor capacity is scaled by base production. A good without an
// entry keeps its old limit.
void fabrik_t::recalc_storage_capacities()
{
	if (!besch) {
		return;
	}
	auto const supplier = [this](int i) { return besch->get_lieferant(i); };
	auto const product = [this](int i) { return besch->get_produkt(i); };
	int const n_in = besch->get_lieferanten();
	int const n_out = besch->get_produkte();
	if (field_group_besch_t const* const group = besch->get_field_group()) {
		// Without stores the division for the share would be by zero.
		if (eingang.empty() && ausgang.empty()) {
			return;
		}
		sint64 capacity = 0;
		for (field_data_t const& f : fields) {
			if (field_class_besch_t const* const fc = group->get_field_class(f.field_class_index)) {
				capacity += fc->get_storage_capacity();
			}
		}
		sint64 const share = (capacity << 10) / (sint64)(eingang.get_count() + ausgang.get_count());
		for (ware_production_t& w : eingang) {
			if (auto const* const e = entry_of<fabrik_lieferant_besch_t>(w, n_in, supplier)) {
				w.max_amount = capacity_of(((sint64)e->get_kapazitaet() << 10) + share);
			}
		}
		for (ware_production_t& w : ausgang) {
			if (auto const* const e = entry_of<fabrik_produkt_besch_t>(w, n_out, product)) {
				w.max_amount = capacity_of(((sint64)e->get_kapazitaet() << 10) + share);
			}
		}
		return;
	}
	// A capacity of 100 at base production 150 and divisor 100 gives 102400 * 150 / 100 = 153600,
	// or 150 units.
	sint64 const divisor = field_productivity();
	for (ware_production_t& w : eingang) {
		if (auto const* const e = entry_of<fabrik_lieferant_besch_t>(w, n_in, supplier)) {
			w.max_amount = capacity_of((((sint64)e->get_kapazitaet() << 10) * base_production) / divisor);
		}
	}
	for (ware_production_t& w : ausgang) {
		if (auto const* const e = entry_of<fabrik_produkt_besch_t>(w, n_out, product)) {
			w.max_amount = capacity_of((((sint64)e->get_kapazitaet() << 10) * base_production) / divisor);
		}
	}
}


void fabrik_t::update_scaled_electric_amount()
{
	if (!besch) {
		return;
	}
	// 65535 marks an amount to be derived. Production 100 then gives 102400, and 409600 for a
	// power plant.
	if (besch->get_electric_amount() == 65535) {
		// Derived from the production.
		scaled_electric_amount = (uint32)base_production << 10;
		if (is_power_plant()) {
			scaled_electric_amount <<= 2;
		}
		return;
	}
	sint64 const p = field_productivity();
	sint64 const amount = ((sint64)besch->get_electric_amount() * base_production + p / 2) / p;
	scaled_electric_amount = (uint32)(amount << 12);
	// step() leaves prodfactor_electric alone while the scaled amount is 0, so an old boost would
	// stay in force without this reset.
	if (scaled_electric_amount == 0) {
		prodfactor_electric = 0;
	}
}


// Each month shift above 18 doubles the demand, each below halves it: base 40 gives 160 at shift
// 20 and 10 at 16. A short month that would bring it to 0 still asks for 1 unless d is 0.
uint32 fabrik_t::scaled_demand(uint32 base, uint16 d) const
{
	sint32 const shift = (sint32)welt->get_ticks_per_world_month_shift();
	if (shift > standard_month_shift) {
		return base << (shift - standard_month_shift);
	}
	if (shift == standard_month_shift) {
		return base;
	}
	uint32 const scaled = base >> (standard_month_shift - shift);
	return scaled == 0 && d > 0 ? 1 : scaled;
}


void fabrik_t::update_scaled_pax_demand()
{
	if (!besch) {
		return;
	}
	uint16 const d = besch->get_pax_demand() == 65535 ? besch->get_pax_level() : besch->get_pax_demand();
	sint64 const p = field_productivity();
	uint32 const base = (uint32)(((sint64)base_production * d + p / 2) / p);
	scaled_pax_demand = scaled_demand(base, d);
	// The window gets the demand before the month scaling; prodfactor_of() measures arrivals
	// against that one.
	pax_arrival_stats.set_scaled_demand(base);
}


void fabrik_t::update_scaled_mail_demand()
{
	if (!besch) {
		return;
	}
	uint16 const d = besch->get_mail_demand() == 65535 ? (uint16)(besch->get_pax_level() >> 2) : besch->get_mail_demand();
	sint64 const p = field_productivity();
	uint32 const base = (uint32)(((sint64)base_production * d + p / 2) / p);
	scaled_mail_demand = scaled_demand(base, d);
	mail_arrival_stats.set_scaled_demand(base);
}


// Compares the arrivals in the window with the demand for the time it covers and gives that share
// of boost, at most the whole. Arrivals of 150 against a target of 200 with boost 256 give (38400
// + 100) / 200 = 192.
sint32 fabrik_t::prodfactor_of(arrival_statistics_t const& window, uint16 boost) const
{
	uint32 const periods = welt->get_settings().get_factory_arrival_periods();
	uint32 const active = window.get_active_slots();
	uint32 const demand = window.get_scaled_demand();
	uint32 target;
	// One period's demand is the target until the active slots cover more than that; then it grows
	// with them. Demand 100 with 4 periods gives 100 up to 16 slots, 200 at 32 and 400 at 64.
	if (periods == 1 || active * periods <= 64) {
		target = demand;
	}
	else if (active == 64) {
		target = demand * periods;
	}
	else {
		target = (demand * periods * active) >> 6;
	}
	uint32 const arrived = window.get_aggregate_arrival();
	if (target == 0 || arrived == 0 || boost == 0) {
		return 0;
	}
	if (arrived >= target) {
		return boost;
	}
	return (sint32)(((uint64)arrived * boost + target / 2) / target);
}


void fabrik_t::update_prodfactor_pax()
{
	prodfactor_pax = besch ? prodfactor_of(pax_arrival_stats, besch->get_pax_boost()) : 0;
	set_stat(prodfactor_pax, FAB_STAT_PAX_BOOST);
}


void fabrik_t::update_prodfactor_mail()
{
	prodfactor_mail = besch ? prodfactor_of(mail_arrival_stats, besch->get_mail_boost()) : 0;
	set_stat(prodfactor_mail, FAB_STAT_MAIL_BOOST);
}


// Full rate up to full_rate_stock, then falling in a line to 0 at a full store: with m 20480 and s
// 15360, 400 becomes 400 * 5120 / 20480 = 100.
uint32 fabrik_t::scale_output_production(uint32 product, uint32 amount) const
{
	uint32 const s = (uint32)ausgang[product].amount;
	uint32 const m = (uint32)ausgang[product].max_amount;
	if (s >= m) {
		return 0;
	}
	if (s <= full_rate_stock) {
		return amount;
	}
	// Dividing both factors by 32 and m by 1024 keeps the quotient, less some precision. Here s is
	// at least 11263 and m above it, so m >> 10 is at least 11.
	if (0x7FFFFFFFu / m < amount) {
		// The plain product would overflow.
		return ((m - s) >> 5) * (amount >> 5) / (m >> 10);
	}
	return amount * (m - s) / m;
}


// Weights each figure by the length of the step; aggregate_weight sums the same lengths. It must
// run before step() clears power, or a consumer's power would count as 0.
void fabrik_t::update_weighted_sums(sint64 delta_t)
{
	aggregate_weight = statistics_sum(aggregate_weight, delta_t);
	for (ware_production_t& w : eingang) {
		w.weighted_sum_storage = statistics_sum(w.weighted_sum_storage, (sint64)w.amount * delta_t);
		w.set_stat(w.amount, FAB_GOODS_STAT_STOCK);
	}
	for (ware_production_t& w : ausgang) {
		w.weighted_sum_storage = statistics_sum(w.weighted_sum_storage, (sint64)w.amount * delta_t);
		w.set_stat(w.amount, FAB_GOODS_STAT_STOCK);
	}
	sint32 const current = get_current_production();
	weighted_sum_production = statistics_sum(weighted_sum_production, (sint64)current * delta_t);
	set_stat(current, FAB_STAT_PRODUCTION);
	weighted_sum_boost_electric = statistics_sum(weighted_sum_boost_electric, (sint64)prodfactor_electric * delta_t);
	set_stat(prodfactor_electric, FAB_STAT_ELECTRIC_BOOST);
	weighted_sum_boost_pax = statistics_sum(weighted_sum_boost_pax, (sint64)prodfactor_pax * delta_t);
	weighted_sum_boost_mail = statistics_sum(weighted_sum_boost_mail, (sint64)prodfactor_mail * delta_t);
	weighted_sum_power = statistics_sum(weighted_sum_power, (sint64)(uint64)power * delta_t);
	set_stat(power, FAB_STAT_POWER);
}


uint32 fabrik_t::full_power() const
{
	sint64 const factor = 256 + prodfactor_pax + prodfactor_mail;
	return (uint32)(((sint64)(uint64)scaled_electric_amount * factor) >> 8);
}


// For a factory without outputs. Each input is used up on its own, so a missing one does not stop
// the others. A power plant adds up power over its inputs, hence the 0 first.
void fabrik_t::produce_consumer(uint32 prod)
{
	bool const plant = is_power_plant();
	if (plant) {
		power = 0;
	}
	for (uint32 i = 0; i < eingang.get_count(); i++) {
		ware_production_t& w = eingang[i];
		// Input i is taken to belong to supplier i of the descriptor, so the two lists must keep
		// the same order.
		uint32 const verbrauch = besch->get_lieferant((int)i)->get_verbrauch();
		uint32 const need = (prod * verbrauch) >> 8;
		uint32 const v = need > 1 ? need : 1;
		if ((uint32)w.amount > v + 1) {
			w.amount -= (sint32)v;
			w.book_stat(v, FAB_GOODS_STAT_CONVERSION);
			currently_producing = true;
			if (plant) {
				power += full_power();
			}
			activity_amount += v;
			continue;
		}
		// Running dry: the last of the stock goes.
		if (plant) {
			// The stock is at most v + 1 here, so the share stays within full power: 25 left with
			// v 99 gives a quarter.
			power += (uint32)((sint64)full_power() * w.amount / (sint64)(v + 1));
		}
		activity_amount += (uint32)w.amount;
		w.book_stat(w.amount, FAB_GOODS_STAT_CONVERSION);
		w.amount = 0;
	}
}


// Three passes: what the inputs can feed, what each output makes, and what the inputs lose for it.
// The inputs are charged last because the charge depends on the largest output.
void fabrik_t::produce_outputs(uint32 prod)
{
	uint32 limit = 0x7FFFFFFFu;
	for (uint32 i = 0; i < eingang.get_count(); i++) {
		uint32 const verbrauch = besch->get_lieferant((int)i)->get_verbrauch();
		// The production this input can feed: 2048 in stock with verbrauch 512 allows 1024. The
		// scarcest input sets the limit.
		uint32 const l = ((uint32)eingang[i].amount * 256) / (verbrauch ? verbrauch : 1);
		limit = l < limit ? l : limit;
	}
	bool const has_inputs = !eingang.empty();
	uint32 consumed = 0;
	for (uint32 j = 0; j < ausgang.get_count(); j++) {
		uint32 p = scale_output_production(j, prod);
		if (has_inputs) {
			p = p < limit ? p : limit;
			// The outputs come from the same inputs at once, so the largest counts, not the sum.
			consumed = p > consumed ? p : consumed;
		}
		if (p == 0) {
			continue;
		}
		uint32 const made = (p * besch->get_produkt((int)j)->get_faktor()) >> 8;
		uint32 const a = made > 1 ? made : 1;
		ware_production_t& w = ausgang[j];
		if (w.amount < w.max_amount) {
			activity_amount += a;
			// A factor above 100 % may make more than the store has room
			// for; the stock keeps within its 32 bits.
			sint64 const stocked = (sint64)w.amount + a;
			w.amount = stocked > INT32_MAX ? INT32_MAX : (sint32)stocked;
			w.book_stat(a, FAB_GOODS_STAT_CONVERSION);
			// One output under three quarters full is enough; with max_amount 20480 that is below
			// 15360. step() asks for power only then.
			currently_producing = currently_producing || (sint64)w.amount * 4 < (sint64)w.max_amount * 3;
		}
		else {
			// The store was made smaller than its stock.
			w.book_stat((sint64)w.max_amount - w.amount - 1, FAB_GOODS_STAT_CONVERSION);
			w.amount = w.max_amount - 1;
		}
	}
	for (uint32 i = 0; i < eingang.get_count(); i++) {
		ware_production_t& w = eingang[i];
		uint32 const v = (consumed * besch->get_lieferant((int)i)->get_verbrauch()) >> 8;
		if ((uint32)w.amount > v + 1) {
			w.amount -= (sint32)v;
			w.book_stat(v, FAB_GOODS_STAT_CONVERSION);
		}
		else {
			w.book_stat(w.amount, FAB_GOODS_STAT_CONVERSION);
			w.amount = 0;
		}
	}
}


void fabrik_t::step(uint32 delta_t)
{
	if (delta_t == 0 || !besch) {
		return;
	}
	if (eingang.empty() && ausgang.empty()) {
		// Power from nothing, or a building that only draws visitors.
		if (is_power_plant()) {
			currently_producing = true;
			power = full_power();
		}
		// Set, not added: 1024 >> 10 is 1, above the store count of 0, so distribution_period()
		// finds such a building busy every time.
		activity_amount = 1024;
	}
	else {
		if (!is_power_plant() && scaled_electric_amount != 0) {
			// Must come before power is cleared below. Half of a needed 102400 with an electric
			// boost of 256 gives 128.
			uint64 const boost = (uint64)besch->get_electric_boost() * power + scaled_electric_amount / 2;
			prodfactor_electric = (sint32)((sint64)boost / (sint64)scaled_electric_amount);
		}
		uint64 const rate = (uint64)((sint64)base_production * get_prodfactor()) >> 6;
		uint64 const p = rate * (uint64)(sint64)(sint32)delta_t + production_remainder;
		// The low ten bits wait for the next step, so short steps lose nothing: p 2500 gives prod
		// 2 and leaves 452.
		production_remainder = (uint32)(p & 1023);
		uint32 const prod = (uint32)(p >> 10);
		currently_producing = false;
		power_demand = 0;
		if (ausgang.empty()) {
			produce_consumer(prod);
		}
		else {
			produce_outputs(prod);
		}
		if (currently_producing) {
			power_demand = scaled_electric_amount;
		}
	}

	update_weighted_sums(delta_t);
	if (!is_power_plant()) {
		power = 0;  // what a consumer received counts once
	}

	step_time_sum += (sint32)delta_t;
	if ((uint32)step_time_sum > distribution_period_ms) {
		distribution_period();
	}

	// Summed wide: a damaged game may bring any timer, and the loop below
	// takes it back into the period.
	sint64 timer = (sint64)arrival_timer + (sint32)delta_t;
	uint32 const periods = welt->get_settings().get_factory_arrival_periods();
	sint64 const period_ms = (sint64)periods * 4096;
	while (timer > period_ms) {
		timer -= period_ms;
		uint8 const pax = pax_arrival_stats.advance_slot();
		// The factor moves here only when old arrivals left the window or a further slot raises
		// the target, as in prodfactor_of(): with 4 periods, 16 slots keep the plain demand, 17 do
		// not.
		if ((pax & arrival_statistics_t::ARRIVALS_CHANGED) ||
		    (periods > 1 && (pax & arrival_statistics_t::ACTIVE_SLOTS_INCREASED) &&
		     pax_arrival_stats.get_active_slots() * periods > 64)) {
			update_prodfactor_pax();
		}
		uint8 const mail = mail_arrival_stats.advance_slot();
		if ((mail & arrival_statistics_t::ARRIVALS_CHANGED) ||
		    (periods > 1 && (mail & arrival_statistics_t::ACTIVE_SLOTS_INCREASED) &&
		     mail_arrival_stats.get_active_slots() * periods > 64)) {
			update_prodfactor_mail();
		}
	}
	arrival_timer = (sint32)timer;
}


void fabrik_t::distribution_period()
{
	step_time_sum %= (sint32)distribution_period_ms;
	for (uint32 j = 0; j < ausgang.get_count(); j++) {
		ware_production_t const& w = ausgang[j];
		if (w.amount > distribute_above || (sint64)w.amount * 2 > w.max_amount) {
			verteile_waren(j);
			INT_CHECK("kolfab_step");
		}
	}
	recalc_factory_status();
	uint32 const n = !ausgang.empty() ? ausgang.get_count() : eingang.get_count();
	if ((activity_amount >> 10) <= n) {
		return;  // not busy yet: the activity carries over
	}
	make_smoke();
	activity_counter++;
	// Growth is tried when the counter wraps round to 0, so its width sets the pace.
	if (activity_counter == 0) {
		grow();
	}
	INT_CHECK("kolfab_step");
	activity_amount = 0;
}


void fabrik_t::grow()
{
	if (field_group_besch_t const* const group = besch->get_field_group()) {
		if (fields.get_count() < group->get_max_fields()) {
			add_random_field(group->get_probability());
		}
		return;
	}
	// The count is tested first, so a factory at its limit draws no random number. The probability
	// is in ten-thousandths.
	if (expansion_count < besch->get_expand_times() && random_number(10000) < besch->get_expand_probability()) {
		sint64 const grown = (sint64)base_production + besch->get_expand_minumum() + random_number(besch->get_expand_range());
		set_base_production(production_in_range(grown));
		expansion_count++;
	}
}


void fabrik_t::arrival_statistics_t::init()
{
	for (uint16& s : slots) {
		s = 0;
	}
	current_slot = 0;
	active_slots = 0;
	aggregate_arrival = 0;
	scaled_demand = 0;
}


void fabrik_t::arrival_statistics_t::book_arrival(uint16 amount)
{
	if (aggregate_arrival == 0) {
		active_slots = 1;
	}
	// A period holds at most 65535 arrivals: what it cannot keep is not
	// counted, or it would never age out of the window (nor survive a save).
	uint16 const room = (uint16)(0xFFFF - slots[current_slot]);
	// With 65500 in the slot, 100 more keep 35. aggregate_arrival gets the same 35, so it stays
	// the sum of all slots.
	uint16 const kept = amount < room ? amount : room;
	slots[current_slot] = (uint16)(slots[current_slot] + kept);
	aggregate_arrival += kept;
}


// The slots form a ring: the next one holds the oldest arrivals, which leave the sum before the
// slot is used again. The flags tell step() whether a boost may have changed.
uint8 fabrik_t::arrival_statistics_t::advance_slot()
{
	uint8 result = 0;
	current_slot = (uint16)((current_slot + 1) % slot_count);
	if (slots[current_slot] != 0) {
		aggregate_arrival -= slots[current_slot];
		slots[current_slot] = 0;
		if (aggregate_arrival == 0) {
			active_slots = 0;
		}
		result |= ARRIVALS_CHANGED;
	}
	// At 0 the count rests until book_arrival() starts it again; at slot_count the window is full
	// and stays so.
	if (active_slots >= 1 && active_slots < slot_count) {
		active_slots++;
		result |= ACTIVE_SLOTS_INCREASED;
	}
	return result;
}
