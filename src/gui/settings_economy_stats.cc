/*
 * Turns the economic values of a settings record into a column of input rows and copies the inputs
 * back into a record. init() adds the rows in a fixed order and read() walks them in that same
 * order, because a value finds its field by position and not by key. Inserting, removing or moving
 * a row therefore needs the same change in both methods. Amounts of money are hundredths in the
 * record but whole units on the page, so they are converted in each direction.
 */
#include "settings_economy_stats.h"

#include "../dataobj/settings.h"
#include "components/gui_numberinput.h"

namespace {

// The locality rows' keys, a year and a factor per entry.
char const* const locality_keys[settings_t::MAX_LOCALITY_ENTRIES][2] = {
	{ "locality_factor[0].year", "locality_factor[0].factor" }, { "locality_factor[1].year", "locality_factor[1].factor" },
	{ "locality_factor[2].year", "locality_factor[2].factor" }, { "locality_factor[3].year", "locality_factor[3].factor" },
	{ "locality_factor[4].year", "locality_factor[4].factor" }, { "locality_factor[5].year", "locality_factor[5].factor" },
	{ "locality_factor[6].year", "locality_factor[6].factor" }, { "locality_factor[7].year", "locality_factor[7].factor" },
	{ "locality_factor[8].year", "locality_factor[8].factor" }, { "locality_factor[9].year", "locality_factor[9].factor" },
};

// Whole currency units of an amount in hundredths, as far as the input can hold them.
sint32 whole_units(sint64 const hundredths)
{
	// Integer division drops the hundredths toward zero: 123456 gives 1234, and -150 gives -1.
	sint64 const units = hundredths / 100;
	// The limits are applied while the value is still 64 bits wide. 300000000000 hundredths are
	// 3000000000 units, more than a sint32 holds, so 2147483647 is returned. The lower limit is
	// written as a subtraction because the literal 2147483648 does not fit a 32-bit int.
	return units > 2147483647 ? 2147483647 : units < -2147483647 - 1 ? -2147483647 - 1 : (sint32)units;
}

} // namespace


// settings_stats_t is the first base, so it receives this pointer before gui_container_t is
// constructed; its constructor may keep the pointer but not use the container yet.
settings_economy_stats_t::settings_economy_stats_t() : settings_stats_t(this) {}


// Builds every row between start_page() and finish_page() from the record's present values. The
// add_gap() calls have no counterpart in read(), so only rows that carry a value count for the
// order.
void settings_economy_stats_t::init(settings_t const* const s)
{
	start_page();
	add_number_row("remove_dummy_player_months", s->get_remove_dummy_player_months(), 0, 144, 12, false);
	add_number_row("unprotect_abondoned_player_months", s->get_unprotect_abondoned_player_months(), 0, 144, 12, false);
	add_gap();
	// The amount is asked for the record's own starting year, since the getter takes a year;
	// read() stores a single amount instead.
	add_number_row("starting_money", whole_units(s->get_starting_money(s->get_starting_year())), 1, 2147483647, 10000, false);
	add_number_row("pay_for_total_distance", s->get_pay_for_total_distance_mode(), 0, 2, 0, true);
	add_number_row("bonus_basefactor", s->get_bonus_basefactor(), 0, 1000, 0, false);
	// This row exists only while new_world_open holds. read() tests the same flag, so it must not
	// change between the two calls, or each later value would land in its neighbour's field.
	if (new_world_open) {
		add_check_row("first_beginner", s->get_beginner_mode());
	}
	add_number_row("beginner_price_factor", s->get_beginner_price_factor(), 1, 25000, 0, false);
	add_check_row("allow_buying_obsolete_vehicles", s->get_allow_buying_obsolete_vehicles());
	add_number_row("used_vehicle_reduction", s->get_used_vehicle_reduction(), 0, 1000, 0, false);
	add_number_row("toll_runningcost_percentage", s->get_way_toll_runningcost_percentage(), 0, 100, 0, false);
	add_number_row("toll_waycost_percentage", s->get_way_toll_waycost_percentage(), 0, 100, 0, false);
	add_gap();
	add_check_row("just_in_time", s->get_just_in_time());
	add_number_row("maximum_intransit_percentage", s->get_factory_maximum_intransit_percentage(), 0, 32767, 0, false);
	add_check_row("crossconnect_factories", s->is_crossconnect_factories());
	add_number_row("crossconnect_factories_percentage", s->get_crossconnect_factor(), 0, 100, 0, false);
	add_number_row("industry_increase_every", (sint32)s->get_industry_increase_every(), 0, 100000, 100, false);
	add_number_row("min_factory_spacing", s->get_min_factory_spacing(), 1, 32767, 0, false);
	add_number_row("max_factory_spacing_percent", s->get_max_factory_spacing_percent(), 0, 100, 0, false);
	add_number_row("max_factory_spacing", s->get_max_factory_spacing(), 1, 32767, 0, false);
	add_number_row("electric_promille", s->get_electric_promille(), 0, 1000, 0, false);
	add_check_row("allow_underground_transformers", s->get_allow_underground_transformers());
	add_gap();
	add_number_row("passenger_factor", s->get_passenger_factor(), 0, 16, 0, false);
	add_number_row("minimum_city_distance", (sint32)s->get_minimum_city_distance(), 1, 20000, 10, false);
	add_number_row("special_building_distance", s->get_special_building_distance(), 1, 150, 1, false);
	add_number_row("factory_worker_radius", s->get_factory_worker_radius(), 0, 32767, 0, false);
	add_number_row("factory_worker_minimum_towns", s->get_factory_worker_minimum_towns(), 0, 32767, 0, false);
	add_number_row("factory_worker_maximum_towns", s->get_factory_worker_maximum_towns(), 0, 32767, 0, false);
	add_number_row("factory_arrival_periods", s->get_factory_arrival_periods(), 1, 16, 0, false);
	add_check_row("factory_enforce_demand", s->get_factory_enforce_demand());
	add_number_row("factory_worker_percentage", s->get_factory_worker_percentage(), 0, 100, 0, false);
	add_number_row("tourist_percentage", s->get_tourist_percentage(), 0, 100, 0, false);
	add_gap();
	// Each entry gives two rows, first the year and then the factor, so entry 3 uses both keys of
	// locality_keys[3]. The key table has ten pairs; a larger MAX_LOCALITY_ENTRIES would leave
	// null keys at its end.
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		settings_t::yearly_locality_factor_t const& entry = s->locality_factor_per_year[i];
		add_number_row(locality_keys[i][0], entry.year, 0, 2999, 10, false);
		add_number_row(locality_keys[i][1], entry.factor, 1, 2147483647, gui_numberinput_t::POWER2, false);
	}
	add_gap();
	add_number_row("passenger_multiplier", s->get_passenger_multiplier(), 0, 100, 0, false);
	add_number_row("mail_multiplier", s->get_mail_multiplier(), 0, 100, 0, false);
	add_number_row("goods_multiplier", s->get_goods_multiplier(), 0, 100, 0, false);
	add_gap();
	add_number_row("growthfactor_villages", s->get_growthfactor_small(), 1, 10000, 10, false);
	add_number_row("growthfactor_cities", s->get_growthfactor_medium(), 1, 10000, 10, false);
	add_number_row("growthfactor_capitals", s->get_growthfactor_large(), 1, 10000, 10, false);
	add_gap();
	add_check_row("random_pedestrians", s->get_random_pedestrians());
	// The record's value is reduced to on or off here, and read() hands a bool back to the setter.
	add_check_row("stop_pedestrians", s->get_show_pax() != 0);
	add_number_row("citycar_level", s->get_verkehr_level(), 0, 16, 1, false);
	add_number_row("default_citycar_life", s->get_stadtauto_duration(), 1, 1200, 12, false);
	finish_page();
}


// Writes the inputs into the record. It relies on an earlier init() with the same new_world_open,
// as it has no other knowledge of which rows exist.
void settings_economy_stats_t::read(settings_t* const s)
{
	// One reader serves the whole method, because its position in the rows is what ties each call
	// to its field.
	reader_t rows(*this);
	rows.number(s->remove_dummy_player_months);
	rows.number(s->unprotect_abondoned_player_months);
	sint32 v = 0;
	// Read through a local variable, as the unit differs from the record's. Without a value from
	// the row the record keeps its amount.
	if (rows.next_number(v)) {
		// Widened before multiplying: the largest input, 2147483647, becomes 214748364700, which
		// would overflow 32 bits. An input of 50000 is stored as 5000000.
		s->starting_money = (sint64)v * 100;
	}
	rows.number(s->pay_for_total_distance);
	rows.number(s->bonus_basefactor);
	if (new_world_open) {
		rows.check(s->beginner_mode);
	}
	rows.number(s->beginner_price_factor);
	rows.check(s->allow_buying_obsolete_vehicles);
	rows.number(s->used_vehicle_reduction);
	rows.number(s->way_toll_runningcost_percentage);
	rows.number(s->way_toll_waycost_percentage);
	rows.check(s->just_in_time);
	rows.number(s->factory_maximum_intransit_percentage);
	rows.check(s->crossconnect_factories);
	rows.number(s->crossconnect_factor);
	rows.number(s->industry_increase_every);
	rows.number(s->min_factory_spacing);
	rows.number(s->max_factory_spacing_percent);
	rows.number(s->max_factory_spacing);
	rows.number(s->electric_promille);
	rows.check(s->allow_underground_transformers);
	rows.number(s->passenger_factor);
	rows.number(s->minimum_city_distance);
	rows.number(s->special_building_distance);
	rows.number(s->factory_worker_radius);
	rows.number(s->factory_worker_minimum_towns);
	rows.number(s->factory_worker_maximum_towns);
	rows.number(s->factory_arrival_periods);
	rows.check(s->factory_enforce_demand);
	rows.number(s->factory_worker_percentage);
	rows.number(s->tourist_percentage);
	// Year and factor alternate as in init(); reading all years first would mix them up with the
	// factors.
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		settings_t::yearly_locality_factor_t& entry = s->locality_factor_per_year[i];
		rows.number(entry.year);
		rows.number(entry.factor);
	}
	rows.number(s->passenger_multiplier);
	rows.number(s->mail_multiplier);
	rows.number(s->goods_multiplier);
	rows.number(s->growthfactor_small);
	rows.number(s->growthfactor_medium);
	rows.number(s->growthfactor_large);
	// The next three values go through setters, not straight into fields, so they are read into
	// locals. The locals are reused, and each is passed on only when its row has delivered a
	// value.
	bool flag = false;
	if (rows.check(flag)) {
		s->set_random_pedestrians(flag);
	}
	if (rows.check(flag)) {
		s->set_show_pax(flag);
	}
	if (rows.next_number(v)) {
		s->set_verkehr_level(v);
	}
	rows.number(s->stadtauto_duration);
}
