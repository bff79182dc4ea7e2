/*
 * Compares two settings records field by field, for tests that write a record and read it back. A
 * list macro names the fields that can be checked with plain equality; the function expands that
 * list once with a comparing macro, then handles doubles, arrays, road tables, player slots and
 * strings by hand. The checks are EXPECT ones, so a single call reports each difference instead of
 * stopping at the first. A new plain field is compared once it is added to the list; an array or a
 * double needs its own lines in the function.
 */
#ifndef TESTS_SETTINGS_COMPARE_H
#define TESTS_SETTINGS_COMPARE_H

#include <gtest/gtest.h>

#include <cstring>

#include "dataobj/settings.h"

// Every plain field of the settings, for field-by-field comparisons.
#define KOL_SETTINGS_SCALARS(X) \
	X(groesse_x) X(groesse_y) X(karte_nummer) X(factory_count) X(tourist_attractions) \
	X(anzahl_staedte) X(mittlere_einwohnerzahl) X(origin_x) X(origin_y) X(rotation) \
	X(with_private_paks) X(grundwasser) X(winter_snowline) \
	X(river_number) X(min_river_length) X(max_river_length) X(forest_base_size) \
	X(forest_map_size_divisor) X(forest_count_divisor) X(forest_inverse_spare_tree_density) \
	X(max_no_of_trees_on_square) X(tree_climates) X(no_tree_climates) X(no_trees) \
	X(allow_player_change) X(use_timeline) X(starting_year) X(starting_month) X(bits_per_month) \
	X(passenger_multiplier) X(mail_multiplier) X(goods_multiplier) X(electricity_multiplier) \
	X(growthfactor_small) X(growthfactor_medium) X(growthfactor_large) X(special_building_distance) \
	X(minimum_city_distance) X(industry_increase_every) X(factory_worker_percentage) \
	X(tourist_percentage) X(factory_worker_radius) X(factory_worker_minimum_towns) \
	X(factory_worker_maximum_towns) X(verkehr_level) X(show_pax) X(passenger_factor) \
	X(random_pedestrians) X(stadtauto_duration) X(num_city_roads) X(num_intercity_roads) \
	X(electric_promille) X(factory_arrival_periods) X(factory_enforce_demand) X(min_factory_spacing) \
	X(max_factory_spacing) X(max_factory_spacing_percent) X(factory_maximum_intransit_percentage) \
	X(crossconnect_factories) X(crossconnect_factor) X(just_in_time) X(allow_underground_transformers) \
	X(beginner_mode) X(beginner_price_factor) X(freeplay) X(starting_money) X(bonus_basefactor) \
	X(pay_for_total_distance) X(used_vehicle_reduction) X(allow_buying_obsolete_vehicles) \
	X(way_toll_runningcost_percentage) X(way_toll_waycost_percentage) X(maintenance_building) \
	X(cost_multiply_dock) X(cost_multiply_station) X(cost_multiply_roadstop) \
	X(cost_multiply_airterminal) X(cost_multiply_post) X(cost_multiply_headquarter) \
	X(cost_depot_rail) X(cost_depot_road) X(cost_depot_ship) X(cost_depot_air) X(cost_buy_land) \
	X(cost_alter_land) X(cost_set_slope) X(cost_found_city) X(cost_multiply_found_industry) \
	X(cost_remove_tree) X(cost_multiply_remove_haus) X(cost_multiply_remove_field) \
	X(cost_transformer) X(cost_maintain_transformer) X(station_coverage) X(numbered_stations) \
	X(max_route_steps) X(max_hops) X(max_transfers) X(pak_diagonal_multiplier) \
	X(seperate_halt_capacities) X(avoid_overcrowding) X(no_routing_over_overcrowding) \
	X(drive_left) X(signals_on_left) X(way_straight) X(way_curve) X(way_double_curve) \
	X(way_90_curve) X(way_slope) X(way_tunnel) X(way_max_bridge_len) X(way_leaving_road) \
	X(random_player_colors) X(remove_dummy_player_months) X(unprotect_abondoned_player_months) \
	X(frames_per_second) X(frames_per_step) X(server_frames_ahead)

// A failure is reported with a line of this header, not of the calling test, so a caller that
// compares in a loop should set a SCOPED_TRACE to tell the rounds apart. Pass false for
// compare_slot_15 when the record went through a form that does not store the last player slot.
inline void expect_same_settings(settings_t const& a, settings_t const& b, bool compare_slot_15 = true)
{
// The semicolon belongs to the macro because the list puts nothing between its entries:
// X(rotation) becomes EXPECT_EQ(a.rotation, b.rotation) << "rotation"; and the field's name ends
// up in the failure message.
#define KOL_COMPARE(field) EXPECT_EQ(a.field, b.field) << #field;
	KOL_SETTINGS_SCALARS(KOL_COMPARE)
#undef KOL_COMPARE
	// XML keeps doubles to three decimals.
	EXPECT_NEAR(a.max_mountain_height, b.max_mountain_height, 1e-6);
	// The tolerance is far finer than three decimals, so a record that went through XML passes
	// only with values that fit them: 0.75 comes back as it was, while 0.1234 would be off by
	// several ten-thousandths and fail.
	EXPECT_NEAR(a.map_roughness, b.map_roughness, 1e-6);
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(a.climate_borders[i], b.climate_borders[i]) << "climate_borders " << i;
	}
	// This table and the money table are compared at full length, so entries behind a year 0 that
	// ends the table count as well.
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		EXPECT_EQ(a.locality_factor_per_year[i].year, b.locality_factor_per_year[i].year) << "locality " << i;
		EXPECT_EQ(a.locality_factor_per_year[i].factor, b.locality_factor_per_year[i].factor) << "locality " << i;
	}
	for (int i = 0; i < settings_t::MAX_MONEY_ENTRIES; i++) {
		EXPECT_EQ(a.startingmoneyperyear[i].year, b.startingmoneyperyear[i].year) << "money " << i;
		EXPECT_EQ(a.startingmoneyperyear[i].money, b.startingmoneyperyear[i].money) << "money " << i;
		EXPECT_EQ(a.startingmoneyperyear[i].interpol, b.startingmoneyperyear[i].interpol) << "money " << i;
	}
	// The count of the first record drives the loop. A differing count in the second one has
	// already been reported by the scalar list, and the second bound keeps the index inside the
	// array if the count is too large. Roads past the count are not compared.
	for (int i = 0; i < a.num_city_roads && i < settings_t::MAX_ROAD_ENTRIES; i++) {
		EXPECT_STREQ(a.city_roads[i].name, b.city_roads[i].name) << "city road " << i;
		EXPECT_EQ(a.city_roads[i].intro, b.city_roads[i].intro) << "city road " << i;
		EXPECT_EQ(a.city_roads[i].retire, b.city_roads[i].retire) << "city road " << i;
	}
	for (int i = 0; i < a.num_intercity_roads && i < settings_t::MAX_ROAD_ENTRIES; i++) {
		EXPECT_STREQ(a.intercity_roads[i].name, b.intercity_roads[i].name) << "intercity road " << i;
		EXPECT_EQ(a.intercity_roads[i].intro, b.intercity_roads[i].intro) << "intercity road " << i;
		EXPECT_EQ(a.intercity_roads[i].retire, b.intercity_roads[i].retire) << "intercity road " << i;
	}
	// Leaving out the last slot concerns the active flag and the type; the colours below are
	// compared for all slots either way.
	int const slots = compare_slot_15 ? settings_t::MAX_PLAYER_SLOTS : settings_t::MAX_PLAYER_SLOTS - 1;
	for (int i = 0; i < slots; i++) {
		EXPECT_EQ(a.player_active[i], b.player_active[i]) << "slot " << i;
		EXPECT_EQ(a.player_type[i], b.player_type[i]) << "slot " << i;
	}
	for (int i = 0; i < settings_t::MAX_PLAYER_SLOTS; i++) {
		EXPECT_EQ(a.default_player_color[i][0], b.default_player_color[i][0]) << "colour " << i;
		EXPECT_EQ(a.default_player_color[i][1], b.default_player_color[i][1]) << "colour " << i;
	}
	EXPECT_STREQ(a.language_code_names, b.language_code_names);
}

#endif
