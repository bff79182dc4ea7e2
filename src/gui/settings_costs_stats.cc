/*
 * Shows construction costs as positive whole units and converts them back to the negative
 * hundredths kept in the settings. One table pairs each row's key with a settings member, and both
 * init and read walk it, so the order of rows and values stays the same on both sides. The
 * building maintenance comes first, outside the table, and is passed through without a change of
 * sign or scale.
 */
#include "settings_costs_stats.h"

#include <cstddef>

#include "../dataobj/settings.h"

namespace {

struct cost_row_t
{
	char const* key;
	sint64 settings_t::*cost;
};

// A new cost needs only an entry here, provided its member is a sint64 holding negative
// hundredths.
cost_row_t const cost_rows[] = {
	{ "cost_multiply_dock", &settings_t::cost_multiply_dock },
	{ "cost_multiply_station", &settings_t::cost_multiply_station },
	{ "cost_multiply_roadstop", &settings_t::cost_multiply_roadstop },
	{ "cost_multiply_airterminal", &settings_t::cost_multiply_airterminal },
	{ "cost_multiply_post", &settings_t::cost_multiply_post },
	{ "cost_multiply_headquarter", &settings_t::cost_multiply_headquarter },
	{ "cost_depot_air", &settings_t::cost_depot_air },
	{ "cost_depot_rail", &settings_t::cost_depot_rail },
	{ "cost_depot_road", &settings_t::cost_depot_road },
	{ "cost_depot_ship", &settings_t::cost_depot_ship },
	{ "cost_buy_land", &settings_t::cost_buy_land },
	{ "cost_alter_land", &settings_t::cost_alter_land },
	{ "cost_set_slope", &settings_t::cost_set_slope },
	{ "cost_found_city", &settings_t::cost_found_city },
	{ "cost_multiply_found_industry", &settings_t::cost_multiply_found_industry },
	{ "cost_remove_tree", &settings_t::cost_remove_tree },
	{ "cost_multiply_remove_haus", &settings_t::cost_multiply_remove_haus },
	{ "cost_multiply_remove_field", &settings_t::cost_multiply_remove_field },
	{ "cost_transformer", &settings_t::cost_transformer },
	{ "cost_maintain_transformer", &settings_t::cost_maintain_transformer },
};

constexpr sint32 MAX_UNITS = 100000000;

// A cost in whole units, positive, as far as the input can hold it.
sint32 shown_cost(sint64 const cost)
{
	// A stored -50000 is shown as 500. The division cuts toward zero, so a remainder below one
	// unit is not shown: -150 gives 1. The result is then clamped to the sint32 range.
	sint64 const units = -cost / 100;
	return units > 2147483647 ? 2147483647 : units < -2147483647 - 1 ? -2147483647 - 1 : (sint32)units;
}

} // namespace


settings_costs_stats_t::settings_costs_stats_t() : settings_stats_t(this) {}


void settings_costs_stats_t::init(settings_t const* const settings)
{
	start_page();
	add_number_row("maintenance_building", settings->maintenance_building, 1, MAX_UNITS, 100, false);
	for (cost_row_t const& row : cost_rows) {
		add_number_row(row.key, shown_cost(settings->*row.cost), 1, MAX_UNITS, 10, false);
	}
	finish_page();
}


void settings_costs_stats_t::read(settings_t* const settings)
{
	reader_t rows(*this);
	rows.number(settings->maintenance_building);
	for (cost_row_t const& row : cost_rows) {
		sint32 v = 0;
		if (rows.next_number(v)) {
			// Widening before the multiplication keeps the product in 64 bits: the largest input,
			// 100000000, becomes -10000000000, which a sint32 cannot hold.
			settings->*row.cost = (sint64)v * -100;
		}
	}
}
