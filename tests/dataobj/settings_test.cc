/*
 * Pins down what a fresh settings_t holds and how its lookups by year or month answer. After the
 * defaults come copying, rotation and the year tables for starting money and locality factor. The
 * colour tests hand settings to a karte_t and read the result from the players it creates. The
 * road tests first register way descriptors and then fill a road table, because the road getters
 * resolve the stored names to registered ways. Road dates are counted in months, year * 12, and a
 * lookup time of 0 ignores dates.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dataobj/settings.h"
#include "../besch/pak_way_fixture.h"
#include "bauer/wegbauer.h"
#include "besch/weg_besch.h"
#include "besch/weg_besch.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

// The braces fill the entry by position: year, money, interpolation flag. Reordering those members
// would need the same change here.
settings_t::yearmoney_t money(sint16 year, sint64 amount, bool interpol)
{
	return { year, amount, interpol };
}

} // namespace

// The object is const, so a getter called here must stay callable on const settings.
TEST(settings, defaults_of_the_world)
{
	settings_t const s;
	EXPECT_EQ(s.get_groesse_x(), 256);
	EXPECT_EQ(s.get_groesse_y(), 256);
	EXPECT_EQ(s.get_karte_nummer(), 33);
	EXPECT_EQ(s.get_factory_count(), 12);
	EXPECT_EQ(s.get_tourist_attractions(), 16);
	EXPECT_EQ(s.get_anzahl_staedte(), 16);
	EXPECT_EQ(s.get_mittlere_einwohnerzahl(), 1600);
	EXPECT_EQ(s.get_origin_x(), 0);
	EXPECT_EQ(s.get_origin_y(), 0);
	EXPECT_EQ(s.get_rotation(), 0);
	EXPECT_STREQ(s.get_filename(), "");  // empty texts, as a loaded world's filename is
	EXPECT_STREQ(s.heightfield, "");
	EXPECT_TRUE(s.get_with_private_paks());

	EXPECT_EQ(s.get_grundwasser(), -2);
	// The comparison runs bytewise over 8 * 2 = 16 bytes, so it holds only while the getter points
	// at eight adjacent sint16 values.
	sint16 const borders[8] = { 0, 0, 0, 3, 6, 8, 10, 10 };
	EXPECT_EQ(memcmp(s.get_climate_borders(), borders, sizeof(borders)), 0);
	EXPECT_EQ(s.get_winter_snowline(), 7);
	EXPECT_EQ(s.get_max_mountain_height(), 160.0);
	// An exact comparison works only while the value stays a double: 0.6 kept as a float would
	// widen to a slightly different number and fail, whereas 160.0 would survive.
	EXPECT_EQ(s.get_map_roughness(), 0.6);
	EXPECT_EQ(s.get_river_number(), 16);
	EXPECT_EQ(s.get_min_river_length(), 16);
	EXPECT_EQ(s.get_max_river_length(), 256);
	EXPECT_EQ(s.get_forest_base_size(), 36);
	EXPECT_EQ(s.get_forest_map_size_divisor(), 38);
	EXPECT_EQ(s.get_forest_count_divisor(), 16);
	EXPECT_EQ(s.get_forest_inverse_spare_tree_density(), 5);
	EXPECT_EQ(s.get_max_no_of_trees_on_square(), 3);
	EXPECT_EQ(s.get_tree_climates(), 0);
	EXPECT_EQ(s.get_no_tree_climates(), 0);
	EXPECT_FALSE(s.get_no_trees());

	EXPECT_EQ(s.get_allow_player_change(), 1);
	EXPECT_EQ(s.get_use_timeline(), 2);
	EXPECT_EQ(s.get_starting_year(), 1930);
	EXPECT_EQ(s.get_starting_month(), 0);
	EXPECT_EQ(s.get_bits_per_month(), 20);
}

TEST(settings, defaults_of_cities_and_factories)
{
	settings_t const s;
	EXPECT_EQ(s.get_passenger_multiplier(), 40);
	EXPECT_EQ(s.get_mail_multiplier(), 20);
	EXPECT_EQ(s.get_goods_multiplier(), 20);
	EXPECT_EQ(s.electricity_multiplier, 0);
	EXPECT_EQ(s.get_growthfactor_small(), 400);
	EXPECT_EQ(s.get_growthfactor_medium(), 200);
	EXPECT_EQ(s.get_growthfactor_large(), 100);
	EXPECT_EQ(s.get_special_building_distance(), 3);
	EXPECT_EQ(s.get_minimum_city_distance(), 16u);
	EXPECT_EQ(s.get_industry_increase_every(), 2000u);
	EXPECT_EQ(s.get_factory_worker_percentage(), 33);
	EXPECT_EQ(s.get_tourist_percentage(), 16);
	// Only the first entry carries a factor. With the others at year 0 this is the unfilled table,
	// and the locality test further down expects 100 from it for early and late years alike.
	EXPECT_EQ(s.locality_factor_per_year[0].year, 0);
	EXPECT_EQ(s.locality_factor_per_year[0].factor, 100);
	for (int i = 1; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		EXPECT_EQ(s.locality_factor_per_year[i].year, 0);
		EXPECT_EQ(s.locality_factor_per_year[i].factor, 0);
	}
	EXPECT_EQ(s.get_factory_worker_radius(), 77);
	EXPECT_EQ(s.get_factory_worker_minimum_towns(), 1);
	EXPECT_EQ(s.get_factory_worker_maximum_towns(), 4);
	EXPECT_EQ(s.get_verkehr_level(), 5);
	EXPECT_EQ(s.get_show_pax(), 1);
	EXPECT_EQ(s.get_passenger_factor(), 16);
	EXPECT_TRUE(s.get_random_pedestrians());
	EXPECT_EQ(s.get_stadtauto_duration(), 36);
	// The counts mark how much of each road table is in use. add_road() appends at them, so a
	// start other than 0 would shift the entries that the road tests index by hand.
	EXPECT_EQ(s.num_city_roads, 0);
	EXPECT_EQ(s.num_intercity_roads, 0);

	EXPECT_EQ(s.get_electric_promille(), 330);
	EXPECT_EQ(s.get_factory_arrival_periods(), 4);
	EXPECT_TRUE(s.get_factory_enforce_demand());
	EXPECT_EQ(s.get_min_factory_spacing(), 6);
	EXPECT_EQ(s.get_max_factory_spacing(), 40);
	EXPECT_EQ(s.get_max_factory_spacing_percent(), 0);
	EXPECT_EQ(s.get_factory_maximum_intransit_percentage(), 0);
	EXPECT_FALSE(s.is_crossconnect_factories());
	EXPECT_EQ(s.get_crossconnect_factor(), 33);
	EXPECT_TRUE(s.get_just_in_time());
	EXPECT_TRUE(s.get_allow_underground_transformers());
}

TEST(settings, defaults_of_economy_routing_and_players)
{
	settings_t const s;
	EXPECT_FALSE(s.get_beginner_mode());
	EXPECT_EQ(s.get_beginner_price_factor(), 1500);
	EXPECT_FALSE(s.is_freeplay());
	EXPECT_EQ(s.starting_money, 20000000);
	// Year 0 marks an entry as unfilled. With no year given, the fixed starting_money above is the
	// amount handed out.
	for (auto const& e : s.startingmoneyperyear) {
		EXPECT_EQ(e.year, 0);
		EXPECT_EQ(e.money, 0);
		EXPECT_FALSE(e.interpol);
	}
	EXPECT_EQ(s.get_bonus_basefactor(), 125);
	EXPECT_EQ(s.get_pay_for_total_distance_mode(), 0);
	EXPECT_EQ(s.get_used_vehicle_reduction(), 0);
	EXPECT_TRUE(s.get_allow_buying_obsolete_vehicles());
	EXPECT_EQ(s.get_way_toll_runningcost_percentage(), 0);
	EXPECT_EQ(s.get_way_toll_waycost_percentage(), 0);
	EXPECT_EQ(s.maintenance_building, 5000);

	// Costs are negative amounts. The two lists pair by position, so a cost added to one needs its
	// amount at the same place in the other. The index printed on failure counts from 0: cost 13
	// is cost_found_city with -500000000.
	sint64 const costs[] = {
		s.cost_multiply_dock, s.cost_multiply_station, s.cost_multiply_roadstop,
		s.cost_multiply_airterminal, s.cost_multiply_post, s.cost_multiply_headquarter,
		s.cost_depot_rail, s.cost_depot_road, s.cost_depot_ship, s.cost_depot_air,
		s.cost_buy_land, s.cost_alter_land, s.cost_set_slope, s.cost_found_city,
		s.cost_multiply_found_industry, s.cost_remove_tree, s.cost_multiply_remove_haus,
		s.cost_multiply_remove_field, s.cost_transformer, s.cost_maintain_transformer };
	sint64 const expected[] = {
		-50000, -60000, -40000, -300000, -30000, -100000, -100000, -130000, -250000, -500000,
		-10000, -100000, -250000, -500000000, -2000000, -10000, -100000, -500000, -250000, -2000 };
	for (size_t i = 0; i < sizeof(costs) / sizeof(costs[0]); i++) {
		EXPECT_EQ(costs[i], expected[i]) << "cost " << i;
	}

	EXPECT_EQ(s.get_station_coverage(), 2);
	EXPECT_FALSE(s.get_numbered_stations());
	EXPECT_EQ(s.get_max_route_steps(), 1000000);
	EXPECT_EQ(s.get_max_hops(), 2000);
	EXPECT_EQ(s.get_max_transfers(), 9);
	EXPECT_EQ(s.get_pak_diagonal_multiplier(), 724);
	EXPECT_FALSE(s.is_seperate_halt_capacities());
	EXPECT_FALSE(s.is_avoid_overcrowding());
	EXPECT_FALSE(s.is_no_routing_over_overcrowding());
	EXPECT_FALSE(s.is_drive_left());
	EXPECT_FALSE(s.is_signals_left());

	// The cast is explicit because a braced list rejects an implicit narrowing conversion. The
	// order must match the expected values below.
	sint32 const way_costs[] = { s.way_straight, s.way_curve, s.way_double_curve, s.way_90_curve,
		s.way_slope, s.way_tunnel, (sint32)s.way_max_bridge_len, s.way_leaving_road };
	sint32 const way_expected[] = { 1, 2, 6, 15, 10, 8, 15, 25 };
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(way_costs[i], way_expected[i]) << "way cost " << i;
	}

	// Slots 0, 1, 3 and 6 start active, with types 1, 1, 3 and 2; the others are inactive with
	// type 0. A colour of 255 means none is configured, so a new player in such a slot gets its
	// colours another way.
	for (int i = 0; i < settings_t::MAX_PLAYER_SLOTS; i++) {
		bool const active = i == 0 || i == 1 || i == 3 || i == 6;
		uint8 const type = i <= 1 ? 1 : i == 3 ? 3 : i == 6 ? 2 : 0;
		EXPECT_EQ(s.player_active[i], active) << "slot " << i;
		EXPECT_EQ(s.get_player_type(i), type) << "slot " << i;
		EXPECT_EQ(s.default_player_color[i][0], 255);
		EXPECT_EQ(s.default_player_color[i][1], 255);
	}
	EXPECT_FALSE(s.random_player_colors);
	EXPECT_EQ(s.get_remove_dummy_player_months(), 6);
	EXPECT_EQ(s.get_unprotect_abondoned_player_months(), 0);

	EXPECT_EQ(s.get_random_counter(), 0u);
	EXPECT_EQ(s.get_frames_per_second(), 20u);
	EXPECT_EQ(s.get_frames_per_step(), 4u);
	EXPECT_EQ(s.get_server_frames_ahead(), 4u);
	EXPECT_STREQ(s.get_name_language_iso(), "en");
}

// The filename of the source changes after the copy was made, so a copy sharing its text would
// show "two.sve" too early. The assignment at the end then has to replace text that b already
// owns.
TEST(settings, copy_is_deep)
{
	settings_t a;
	a.set_filename("one.sve");
	a.heightfield = "hills.ppm";
	a.starting_year = 1955;
	settings_t b(a);
	a.set_filename("two.sve");
	EXPECT_STREQ(b.get_filename(), "one.sve");
	EXPECT_STREQ(b.heightfield, "hills.ppm");
	EXPECT_EQ(b.get_starting_year(), 1955);
	b = a;
	EXPECT_STREQ(b.get_filename(), "two.sve");
}

// Longer codes are cut after two characters: "pt_BR" becomes "pt". An empty code must clear the
// text and not leave the former "pt" behind.
TEST(settings, names_language_keeps_two_characters)
{
	settings_t s;
	s.set_name_language_iso("pt_BR");
	EXPECT_STREQ(s.get_name_language_iso(), "pt");
	s.set_name_language_iso("");
	EXPECT_STREQ(s.get_name_language_iso(), "");
}

// Each quarter turn swaps the two sides and adds one to the rotation, which runs 0..3 and wraps.
// Unequal sides are needed here, since a square map would hide a missing swap.
TEST(settings, rotate90_four_times_restores)
{
	settings_t s;
	s.set_groesse(100, 300);
	s.rotate90();
	EXPECT_EQ(s.get_rotation(), 1);
	EXPECT_EQ(s.get_groesse_x(), 300);
	EXPECT_EQ(s.get_groesse_y(), 100);
	s.rotate90();
	s.rotate90();
	s.rotate90();
	EXPECT_EQ(s.get_rotation(), 0);
	EXPECT_EQ(s.get_groesse_x(), 100);
	EXPECT_EQ(s.get_groesse_y(), 300);
}

// A starting_money other than 0 takes precedence over the year table: with 5 set, the entry for
// 1930 is ignored even in 1940. The tests below therefore set it to 0 first.
TEST(settings, starting_money_fresh_and_fixed)
{
	settings_t s;
	for (sint16 year : { 0, 1, 1930, 2100 }) {
		EXPECT_EQ(s.get_starting_money(year), 20000000);
	}
	s.starting_money = 5;
	s.startingmoneyperyear[0] = money(1930, 1000000, true);
	EXPECT_EQ(s.get_starting_money(1940), 5);
}

// Years before the first entry get its amount, years after the last get the last one. In between,
// the amount grows with the share of years passed: 1945 is 15 of 20 years after 1930, so 1000000 +
// 2000000 * 15 / 20 = 2500000.
TEST(settings, starting_money_by_year)
{
	settings_t s;
	s.starting_money = 0;
	s.startingmoneyperyear[0] = money(1930, 1000000, true);
	s.startingmoneyperyear[1] = money(1950, 3000000, false);
	struct { sint16 year; sint64 money; } const rows[] = {
		{ 1920, 1000000 }, { 1930, 1000000 }, { 1940, 2000000 }, { 1945, 2500000 },
		{ 1949, 2900000 }, { 1950, 3000000 }, { 1960, 3000000 } };
	for (auto const& r : rows) {
		EXPECT_EQ(s.get_starting_money(r.year), r.money) << r.year;
	}
	// The flag of the earlier entry decides about the span up to the next one. Without it the
	// amount stays level until the next entry's year, so 1940 still gives the 1930 amount.
	s.startingmoneyperyear[0].interpol = false;
	EXPECT_EQ(s.get_starting_money(1940), 1000000);

	// Interpolation truncates toward zero, also when the money falls.
	s.startingmoneyperyear[0] = money(1930, 10, true);
	s.startingmoneyperyear[1] = money(1933, 0, false);
	// The change is -10 * 1 / 3 = -3. Rounding down would make it -4 and the result 6.
	EXPECT_EQ(s.get_starting_money(1931), 7);  // 10 - 10/3
}

// With every entry filled there is no year 0 left to end the table, so the search has to stop at
// its size. The last entry also asks for interpolation but has no successor; 2050 must simply give
// its amount. 1985 lies halfway between 900 and 1000.
TEST(settings, starting_money_full_table)
{
	settings_t s;
	s.starting_money = 0;
	for (int i = 0; i < settings_t::MAX_MONEY_ENTRIES; i++) {
		s.startingmoneyperyear[i] = money((sint16)(1900 + 10 * i), 100 * (i + 1), true);
	}
	EXPECT_EQ(s.get_starting_money(2050), 1000);
	EXPECT_EQ(s.get_starting_money(1985), 950);
	EXPECT_EQ(s.get_starting_money(1850), 100);
}

// Tables from a damaged savegame or an odd configuration: the money wraps in
// 64 bits as the integer arithmetic does, the factor stays between its two
// entries, and neither is undefined.
TEST(settings, year_tables_with_extreme_values)
{
	settings_t s;
	s.starting_money = 0;
	s.startingmoneyperyear[0] = money(1900, 1, true);
	s.startingmoneyperyear[1] = money(2000, INT64_MAX, false);
	// In steps: (2^63 - 2) * 50 is 25 * 2^64 - 100, of which 64 bits keep -100. Divided by 100
	// that is -1, and 1 - 1 gives 0.
	EXPECT_EQ(s.get_starting_money(1950), 0);  // 1 + (2^63 - 2) * 50 / 100, the product wrapped to -100
	s.startingmoneyperyear[0] = money(1900, INT64_MIN, true);
	// The distance to the next entry is 2^64 - 1, too large for a signed 64-bit value, yet in the
	// entry's own year its amount must come back unchanged.
	EXPECT_EQ(s.get_starting_money(1900), INT64_MIN);

	s.locality_factor_per_year[0] = { 1, INT32_MIN };
	s.locality_factor_per_year[1] = { 2, INT32_MAX };
	EXPECT_EQ(s.get_locality_factor(1), INT32_MIN);
	s.locality_factor_per_year[0] = { 1, INT32_MAX };
	s.locality_factor_per_year[1] = { 3, INT32_MIN };
	// Years count in twentieths in the exponent: one year passed gives 0.05, the span of two gives
	// 0.1. The share (e^0.05 - 1) / (e^0.1 - 1) shortens to 1 / (e^0.05 + 1), about 0.4875 of the
	// way down.
	EXPECT_EQ(s.get_locality_factor(2), 53675910);  // INT32_MAX - 4294967295 / (e^0.05 + 1), truncated
	// Both exponentials beyond a double: the next entry lies too far ahead to count.
	s.locality_factor_per_year[0] = { -32768, 100 };
	s.locality_factor_per_year[1] = { 32767, 200 };
	// The exponents would be 64768 / 20 = 3238.4 and 65535 / 20 = 3276.75, while a double ends
	// near e^709. Dividing infinity by infinity gives no number, so this case needs its own
	// answer. The true share is about e^-38, which leaves the factor at 100.
	EXPECT_EQ(s.get_locality_factor(32000), 100);
}

TEST(settings, locality_factor)
{
	settings_t s;
	for (sint16 year : { 0, 1930, 3000 }) {
		EXPECT_EQ(s.get_locality_factor(year), 100);
	}
	s.locality_factor_per_year[0] = { 1900, 100 };
	s.locality_factor_per_year[1] = { 1940, 500 };
	// Outside the entries the nearest one counts, and in an entry's own year its factor is exact.
	// Only years strictly between two entries are interpolated.
	EXPECT_EQ(s.get_locality_factor(1800), 100);
	EXPECT_EQ(s.get_locality_factor(1900), 100);
	EXPECT_EQ(s.get_locality_factor(1940), 500);
	EXPECT_EQ(s.get_locality_factor(2000), 500);
	// Exponential: 100 + 400 * (e - 1) / (e^2 - 1) + 0.5 = 208.1...
	EXPECT_EQ(s.get_locality_factor(1920), 208);
}

// Configured colours win whether or not random colours are on. The settings hold a colour index,
// the player the index times 8, so 11 becomes 88. Each pass builds a new world, which leaves slot
// 2 free again.
TEST(settings, colours_of_a_new_player)
{
	settings_t s;
	s.default_player_color[2][0] = 11;
	s.default_player_color[2][1] = 12;
	for (bool random : { false, true }) {
		s.random_player_colors = random;
		karte_t welt(s);
		// create_player() returns null on success and a text on failure. The check has to be an
		// ASSERT, as the player is dereferenced right after it.
		ASSERT_EQ(welt.create_player(2, 1), nullptr);
		EXPECT_EQ(welt.get_spieler(2)->get_player_color1(), 11 * 8);
		EXPECT_EQ(welt.get_spieler(2)->get_player_color2(), 12 * 8);
	}

	s.random_player_colors = false;
	karte_t welt(s);
	ASSERT_EQ(welt.create_player(5, 1), nullptr);
	// Nothing is configured for slot 5 and random colours are off, so the colours follow from the
	// slot number: index 5 first, index 8 second.
	EXPECT_EQ(welt.get_spieler(5)->get_player_color1(), 5 * 8);
	EXPECT_EQ(welt.get_spieler(5)->get_player_color2(), 8 * 8);
	// The slot was taken just above, so a second player there is refused. Slot 15 gets the same
	// text although no player was created in it here.
	EXPECT_STREQ(welt.create_player(5, 1), "Id invalid/already in use!");
	EXPECT_STREQ(welt.create_player(15, 1), "Id invalid/already in use!");
}

// First and second colours are tracked apart: an index may serve as one player's first and
// another's second colour, but no two players share a first or a second one. Colours configured
// for slot 9 count as taken before that slot has a player.
TEST(settings, random_colours_avoid_taken_ones)
{
	settings_t s;
	s.random_player_colors = true;
	s.default_player_color[9][0] = 20;  // configured for a slot still empty
	s.default_player_color[9][1] = 21;
	karte_t welt(s);
	for (uint8 nr = 0; nr < 9; nr++) {
		ASSERT_EQ(welt.create_player(nr, 1), nullptr);
	}
	bool first_used[28] = {};
	bool second_used[28] = {};
	for (uint8 nr = 0; nr < 9; nr++) {
		spieler_t const* const sp = welt.get_spieler(nr);
		uint8 const c1 = sp->get_player_color1() / 8, c2 = sp->get_player_color2() / 8;
		// These must abort the test, since both values index the arrays of 28 below.
		ASSERT_LT(c1, 28);
		ASSERT_LT(c2, 28);
		EXPECT_NE(c1, c2) << "slot " << (int)nr;
		EXPECT_NE(c1, 20);
		EXPECT_NE(c2, 21);
		EXPECT_FALSE(first_used[c1]) << "first colour " << (int)c1 << " twice";
		EXPECT_FALSE(second_used[c2]) << "second colour " << (int)c2 << " twice";
		first_used[c1] = true;
		second_used[c2] = true;
	}
}

namespace {

// Reads way descriptors for the road lookups; they live for the test.
class road_lookup : public testing::Test
{
protected:
	// Appends one entry and raises the count, so the table must have a free place. Dates of 0 are
	// left for the road getter to fill in from the way itself. The name is cut to fit and always
	// terminated, which strncpy alone would not ensure.
	static void add_road(settings_t::road_timeline_t* table, uint16& count, char const* name, uint16 intro, uint16 retire)
	{
		settings_t::road_timeline_t& e = table[count++];
		strncpy(e.name, name, sizeof(e.name) - 1);
		e.name[sizeof(e.name) - 1] = 0;
		e.intro = intro;
		e.retire = retire;
	}

	// Reads a road with a builder tool.
	void read_road(char const* name, uint16 intro, uint16 retire)
	{
		pak_way_t way;
		way.intro = intro;
		way.retire = retire;
		// A failed ASSERT leaves only this helper, not the calling test, which would carry on with
		// the road unregistered.
		ASSERT_TRUE(data.read({ way_node(name, way, { marked_list_node(16, 1), marked_list_node(4, 2),
		                                              marked_list_node(4, 3), tool_cursor_node("cursor") }) }));
	}

	// Time 0 finds the way whatever its dates, so expected pointers can be fetched for retired
	// roads too.
	static weg_besch_t const* way(char const* name) { return wegbauer_t::get_besch(name, 0); }

	void read_dirt() { read_road("dirt_road", 1800 * 12, 1950 * 12); }
	void read_cobble() { read_road("cobble_road", 1900 * 12, 0); }
	void read_asphalt() { read_road("asphalt_road", 1930 * 12, 0); }
	void read_concrete() { read_road("concrete_road", 1930 * 12, 0); }

	way_data_t data;
};

} // namespace

// A name without a registered way is skipped at any time, and an empty table gives null as well.
TEST_F(road_lookup, unknown_names_give_none)
{
	settings_t s;
	add_road(s.city_roads, s.num_city_roads, "no_such_road", 0, 0);
	EXPECT_EQ(s.get_city_road_type(0), nullptr);
	EXPECT_EQ(s.get_city_road_type(1950 * 12), nullptr);
	EXPECT_EQ(s.get_intercity_road_type(0), nullptr);
}

TEST_F(road_lookup, latest_introduction_wins_and_ties_keep_the_earlier_entry)
{
	// Asphalt is read before concrete, but the table below lists concrete first. The tie in 1940
	// therefore shows that the order in the table decides, not the order of reading.
	read_dirt();
	read_cobble();
	read_asphalt();
	read_concrete();
	settings_t s;
	add_road(s.city_roads, s.num_city_roads, "missing", 0, 0);
	add_road(s.city_roads, s.num_city_roads, "dirt_road", 0, 0);
	add_road(s.city_roads, s.num_city_roads, "cobble_road", 0, 0);
	add_road(s.city_roads, s.num_city_roads, "concrete_road", 0, 0);
	add_road(s.city_roads, s.num_city_roads, "asphalt_road", 0, 0);

	EXPECT_EQ(s.get_city_road_type(0), way("dirt_road"));  // any time: the first known entry
	EXPECT_EQ(s.get_city_road_type(1850 * 12), way("dirt_road"));
	EXPECT_EQ(s.get_city_road_type(1920 * 12), way("cobble_road"));
	EXPECT_EQ(s.get_city_road_type(1940 * 12), way("concrete_road"));  // tie with asphalt: earlier entry
	EXPECT_EQ(s.get_city_road_type(1700 * 12), nullptr);

	// Missing dates were filled in from the descriptors; no retirement means never.
	EXPECT_EQ(s.city_roads[1].intro, 1800 * 12);
	// The lookups above wrote these dates into the table, so the checks must follow them. The
	// first entry, "missing", takes index 0.
	EXPECT_EQ(s.city_roads[1].retire, 1950 * 12);
	EXPECT_EQ(s.city_roads[2].retire, 0xFFFF);
}

TEST_F(road_lookup, entry_dates_override_the_ways_own)
{
	read_dirt();
	read_asphalt();
	settings_t s;
	// An introduction of 1 counts as a given date, whereas 0 would be replaced by the way's own
	// 1800 * 12.
	add_road(s.intercity_roads, s.num_intercity_roads, "dirt_road", 1, 0xFFFF);
	add_road(s.intercity_roads, s.num_intercity_roads, "asphalt_road", 1960 * 12, 0xFFFF);
	EXPECT_EQ(s.get_intercity_road_type(1955 * 12), way("dirt_road"));   // dirt kept past its own retirement
	EXPECT_EQ(s.get_intercity_road_type(1960 * 12), way("asphalt_road"));
	EXPECT_EQ(s.get_city_road_type(1960 * 12), nullptr);  // the other table is apart

	// Only the city table is copied: the two intercity roads in s must not turn up in t, whose
	// count stays 0 until s has a city road.
	settings_t t;
	t.copy_city_road_types(s);
	EXPECT_EQ(t.num_city_roads, 0);
	s.num_city_roads = 1;
	strcpy(s.city_roads[0].name, "asphalt_road");
	t.copy_city_road_types(s);
	EXPECT_EQ(t.num_city_roads, 1);
	EXPECT_STREQ(t.city_roads[0].name, "asphalt_road");
}

TEST_F(road_lookup, way_registry_by_name_and_time)
{
	read_dirt();
	weg_besch_t const* const dirt = way("dirt_road");
	EXPECT_EQ(wegbauer_t::get_besch("dirt_road", 0), dirt);
	EXPECT_EQ(wegbauer_t::get_besch("dirt_road", 1800 * 12), way("dirt_road"));
	// The introduction month is included and the retirement month is not: a way from 1800 to 1950
	// is found at 1800 * 12 but no longer at 1950 * 12.
	EXPECT_EQ(wegbauer_t::get_besch("dirt_road", 1799 * 12), nullptr);  // not yet introduced
	EXPECT_EQ(wegbauer_t::get_besch("dirt_road", 1950 * 12), nullptr);  // retired
	EXPECT_EQ(wegbauer_t::get_besch("cobble_road", 0), nullptr);
	read_road("dirt_road", 1700 * 12, 2999 * 12);  // an add-on overlays the earlier one
	weg_besch_t const* const addon = way("dirt_road");
	EXPECT_NE(addon, nullptr);
	EXPECT_EQ(addon->get_intro_year_month(), 1700 * 12);
	// 2100 lies past the first road's retirement in 1950, so only the later descriptor, valid
	// until 2999, can answer.
	EXPECT_EQ(wegbauer_t::get_besch("dirt_road", 2100 * 12), addon);
}
