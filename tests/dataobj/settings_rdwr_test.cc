/*
 * Writes settings records to temporary files in chosen versions and modes, reads them back through
 * the same settings_t::rdwr, and checks what is kept, what is reset or bounded, and which records
 * are refused. The usual path is a prepared record, write_settings, then read_settings into a
 * second record, where a false result means the stream reported an error. Some tests edit the file
 * between the two steps to get input the writer would not produce. Reading also depends on globals
 * in umgebung_t, on network_server_port and on static steps in vehikel_basis_t, so the fixture and
 * the tests that change them set them again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "../loadsave_test_util.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "settings_compare.h"
#include "vehicle/vehikel_basis.h"

using loadsave_test::read_file;
using loadsave_test::temp_path;
using loadsave_test::write_file;

namespace {

// Settings with every field moved away from its default.
settings_t filled_settings()
{
	// Neighbouring fields get different values, such as 401, 201 and 101 for the growth factors,
	// so fields read in the wrong order show up. Tests below rely on some of these values, among
	// them the map size 512 by 384, the 21 factories, the ten city roads and the starting money. A
	// new field needs a value here as well as an entry in the comparison, or a lost value would
	// look like an untouched default.
	settings_t s;
	s.groesse_x = 512; s.groesse_y = 384; s.karte_nummer = 4711; s.factory_count = 21;
	s.tourist_attractions = 7; s.anzahl_staedte = 41; s.mittlere_einwohnerzahl = 2500;
	s.origin_x = -3; s.origin_y = 5; s.rotation = 3; s.with_private_paks = false;
	// Both doubles are exact in binary and fit into three decimals, so they survive the XML form
	// too.
	s.grundwasser = -4; s.winter_snowline = 9; s.max_mountain_height = 210.5; s.map_roughness = 0.75;
	for (int i = 0; i < 8; i++) s.climate_borders[i] = (sint16)(i * 2 + 1);
	s.river_number = 3; s.min_river_length = 20; s.max_river_length = 300;
	s.forest_base_size = 40; s.forest_map_size_divisor = 30; s.forest_count_divisor = 12;
	s.forest_inverse_spare_tree_density = 9; s.max_no_of_trees_on_square = 5;
	// The two masks share no bit (0x15 is 0001 0101, 0x42 is 0100 0010), so neither can pass for
	// the other.
	s.tree_climates = 0x15; s.no_tree_climates = 0x42; s.no_trees = true;
	s.allow_player_change = 0; s.use_timeline = 1; s.starting_year = 1955; s.starting_month = 7;
	s.bits_per_month = 19;
	s.passenger_multiplier = 41; s.mail_multiplier = 22; s.goods_multiplier = 23;
	s.electricity_multiplier = 24; s.growthfactor_small = 401; s.growthfactor_medium = 201;
	s.growthfactor_large = 101; s.special_building_distance = 4; s.minimum_city_distance = 17;
	s.industry_increase_every = 2100; s.factory_worker_percentage = 34; s.tourist_percentage = 17;
	// The factors must stay positive: reading refuses a used entry with a factor of 0 or less.
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		s.locality_factor_per_year[i] = { (sint16)(1900 + 10 * i), 100 + i };
	}
	s.factory_worker_radius = 78; s.factory_worker_minimum_towns = 2; s.factory_worker_maximum_towns = 5;
	s.verkehr_level = 6; s.show_pax = 0; s.passenger_factor = 17; s.random_pedestrians = false;
	s.stadtauto_duration = 37;
	// Ten is the largest count that reading accepts, and the test with eleven roads searches the
	// XML text for exactly this number in front of "road0".
	s.num_city_roads = 10;
	for (int i = 0; i < settings_t::MAX_ROAD_ENTRIES; i++) {
		snprintf(s.city_roads[i].name, sizeof(s.city_roads[i].name), "road%d", i);
		s.city_roads[i].intro = (uint16)(23000 + i);
		s.city_roads[i].retire = (uint16)(24000 + i);
	}
	s.num_intercity_roads = 2;
	// The retire dates 0xFFFF and 0 are the two ends of an unsigned 16-bit value.
	s.intercity_roads[0] = { "highway", 22800, 0xFFFF };
	s.intercity_roads[1] = { "gravel", 0, 0 };
	s.electric_promille = 331; s.factory_arrival_periods = 5; s.factory_enforce_demand = false;
	s.min_factory_spacing = 7; s.max_factory_spacing = 41; s.max_factory_spacing_percent = 12;
	s.factory_maximum_intransit_percentage = 150; s.crossconnect_factories = true;
	s.crossconnect_factor = 34; s.just_in_time = false; s.allow_underground_transformers = false;
	s.beginner_mode = true; s.beginner_price_factor = 1501; s.freeplay = true;
	s.starting_money = 12345678;
	for (int i = 0; i < settings_t::MAX_MONEY_ENTRIES; i++) {
		s.startingmoneyperyear[i] = { (sint16)(1920 + 5 * i), 1000000LL * (i + 1), (i % 2) == 0 };
	}
	s.bonus_basefactor = 126; s.pay_for_total_distance = 2; s.used_vehicle_reduction = 15;
	s.allow_buying_obsolete_vehicles = false; s.way_toll_runningcost_percentage = 3;
	s.way_toll_waycost_percentage = 4; s.maintenance_building = 5001;
	// Prices are held as negative amounts, and reading bounds positive ones to 0, so the values
	// here must be negative to come back unchanged.
	sint64* const costs[] = { &s.cost_multiply_dock, &s.cost_multiply_station, &s.cost_multiply_roadstop,
		&s.cost_multiply_airterminal, &s.cost_multiply_post, &s.cost_multiply_headquarter,
		&s.cost_depot_rail, &s.cost_depot_road, &s.cost_depot_ship, &s.cost_depot_air,
		&s.cost_buy_land, &s.cost_alter_land, &s.cost_set_slope, &s.cost_found_city,
		&s.cost_multiply_found_industry, &s.cost_remove_tree, &s.cost_multiply_remove_haus,
		&s.cost_multiply_remove_field, &s.cost_transformer, &s.cost_maintain_transformer };
	// The prices run from -1007 for the dock to -20007 for the transformer's upkeep, each
	// different. The air depot gets -10007 and buying land -11007, which lets a test find them by
	// their text in an XML file.
	for (size_t i = 0; i < sizeof(costs) / sizeof(costs[0]); i++) {
		*costs[i] = -1000 * (sint64)(i + 1) - 7;
	}
	s.station_coverage = 3; s.numbered_stations = true; s.max_route_steps = 999; s.max_hops = 2001;
	s.max_transfers = 8; s.seperate_halt_capacities = true; s.avoid_overcrowding = true;
	s.no_routing_over_overcrowding = true; s.drive_left = true; s.signals_on_left = true;
	s.way_straight = 2; s.way_curve = 3; s.way_double_curve = 7; s.way_90_curve = 16;
	s.way_slope = 11; s.way_tunnel = 9; s.way_max_bridge_len = 16; s.way_leaving_road = 26;
	// The colour pairs i and 27 - i stay within the 28 player colours, as reading demands: slot 0
	// gets 0 and 27, slot 15 gets 15 and 12.
	for (int i = 0; i < settings_t::MAX_PLAYER_SLOTS; i++) {
		s.player_active[i] = (i % 3) == 0;
		s.player_type[i] = (uint8)(i % 4);
		s.default_player_color[i][0] = (uint8)i;
		s.default_player_color[i][1] = (uint8)(27 - i);
	}
	s.random_player_colors = true; s.remove_dummy_player_months = 7;
	s.unprotect_abondoned_player_months = 8;
	s.set_name_language_iso("de");
	return s;
}

void write_settings(std::string const& path, settings_t& s, loadsave_t::mode_t mode, char const* version)
{
	// The record is not const because rdwr serves both directions. A failed ASSERT leaves just
	// this function, so the calling test goes on and fails again when it reads the file. close()
	// gives a null pointer on success.
	loadsave_t file;
	ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
	s.rdwr(&file);
	EXPECT_EQ(file.close(), nullptr);
}

// Reads into the given settings; true when the stream stayed sound.
bool read_settings(std::string const& path, settings_t& s)
{
	// Fields that a version does not store keep what the caller passed in unless rdwr resets them,
	// so the choice between a fresh and a filled record is part of a test. The open is checked
	// with EXPECT since gtest's ASSERT cannot be used in a function that returns a value. The
	// error state is taken before the file is closed.
	loadsave_t file;
	EXPECT_TRUE(file.rd_open(path.c_str()));
	s.rdwr(&file);
	bool const ok = !file.is_error();
	file.close();
	return ok;
}

class settings_rdwr : public testing::Test
{
protected:
	void SetUp() override
	{
		// init() comes first so that the two assignments after it hold whatever it sets: each test
		// starts as a game outside the network, with no server port.
		umgebung_t::init();
		umgebung_t::network_game = false;
		network_server_port = 0;
	}
	void TearDown() override
	{
		umgebung_t::network_game = false;
		// Reading a record changes the static diagonal steps of the vehicles, which would
		// otherwise carry over into later tests.
		vehikel_basis_t::set_diagonal_multiplier(724, 724);
	}
};

// Replaces the first occurrence of a text; the test fails when it is missing.
std::string replace_first(std::string text, std::string const& what, std::string const& with)
{
	// A missing text is reported, and the text then goes back unchanged; an ASSERT is not possible
	// in a function that returns a string.
	size_t const pos = text.find(what);
	EXPECT_NE(pos, std::string::npos) << what;
	if (pos != std::string::npos) {
		text.replace(pos, what.size(), with);
	}
	return text;
}

} // namespace

TEST_F(settings_rdwr, round_trip_at_the_own_version)
{
	// The second record starts with the defaults, so a field that was not read differs from the
	// filled one.
	for (auto const& m : loadsave_test::all_modes) {
		SCOPED_TRACE(m.name);
		settings_t s = filled_settings();
		std::string const path = temp_path(m.name);
		write_settings(path, s, m.mode, "0.112.4");
		settings_t t;
		ASSERT_TRUE(read_settings(path, t));
		// The multiplier stays the object-data set's; slot 15 is not stored.
		t.pak_diagonal_multiplier = s.pak_diagonal_multiplier;
		expect_same_settings(s, t, false);
		EXPECT_EQ(t.get_random_counter(), s.get_random_counter());
		EXPECT_STREQ(t.get_filename(), "");
	}
}

TEST_F(settings_rdwr, older_versions_read_back_what_they_wrote)
{
	// Every version the settings window offers, in binary and XML form: a
	// record read back and written again is the same bytes.
	char const* const versions[] = { "0.99.17", "0.100.0", "0.101.0", "0.102.1", "0.102.2", "0.102.5",
		"0.110.0", "0.110.1", "0.111.0", "0.111.1", "0.111.2", "0.111.3", "0.111.4", "0.112.0",
		"0.112.2", "0.112.4" };
	// Comparing bytes instead of fields works for versions that drop some of the fields: what a
	// version does not store is absent from both files. If reading and writing disagreed about a
	// field of that version, the values behind it would shift and the second file would differ.
	// The map size is checked on its own because two equal files alone do not prove that the right
	// values were stored.
	for (char const* version : versions) {
		for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::xml }) {
			SCOPED_TRACE(std::string(version) + (mode == loadsave_t::xml ? " xml" : " binary"));
			std::string const first = temp_path("first");
			std::string const second = temp_path("second");
			settings_t s = filled_settings();
			write_settings(first, s, mode, version);
			settings_t t;
			ASSERT_TRUE(read_settings(first, t));
			write_settings(second, t, mode, version);
			EXPECT_EQ(read_file(first), read_file(second));
			EXPECT_EQ(t.get_groesse_x(), 512);
			EXPECT_EQ(t.get_groesse_y(), 384);
			// int_version turns "0.101.0" into 101000. The first two versions of the list, 99017
			// and 100000, lie below the limit and store no prices, so the check is skipped for
			// them.
			if (loadsave_t::int_version(version, nullptr, nullptr) > 100999) {
				EXPECT_EQ(t.cost_maintain_transformer, s.cost_maintain_transformer);
			}
		}
	}
}

TEST_F(settings_rdwr, water_level_of_old_files)
{
	// The first two rows stand on either side of a version border: the same -32 comes back as a
	// sixteenth of itself, -2, from the older file and unchanged from the newer one.
	struct { char const* version; sint16 expected; } const rows[] = {
		{ "0.99.4", -2 }, { "0.99.5", -32 }, { "0.112.4", -32 } };
	for (auto const& r : rows) {
		SCOPED_TRACE(r.version);
		settings_t s;
		s.grundwasser = -32;
		std::string const path = temp_path("water");
		write_settings(path, s, loadsave_t::binary, r.version);
		settings_t t;
		ASSERT_TRUE(read_settings(path, t));
		EXPECT_EQ(t.get_grundwasser(), r.expected);
	}
}

TEST_F(settings_rdwr, dummies_of_old_versions)
{
	settings_t s = filled_settings();
	std::string const path = temp_path("99017");
	write_settings(path, s, loadsave_t::binary, "0.99.17");
	// The file is read value by value, without a settings record, to see the stored layout itself.
	// The calls must follow the order of writing; the second number is read just to get past it.
	// The dummy starts at 1 so that the expected 0 has to come from the file.
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	sint32 x = 0, number = 0, factories = 0;
	uint32 dummy = 1;
	file.rdwr_i32(x);
	file.rdwr_i32(number);
	file.rdwr_i32(factories);
	file.rdwr_i32(dummy);
	EXPECT_EQ(x, 512);
	EXPECT_EQ(factories, 21);
	EXPECT_EQ(dummy, 0u);
	file.close();

	// The three cost dummies (in files with costs, from 101000 to 102001)
	// follow the air depot's cost.
	std::string const xml_path = temp_path("101000.xml");
	write_settings(xml_path, s, loadsave_t::xml, "0.101.0");
	std::string const text = read_file(xml_path);
	// Finds the air depot's price, -10007, in the text. Each round then searches from one
	// character past the last hit, so it reaches the next 64-bit value and not the same one again.
	size_t pos = text.find(">" + std::to_string(s.cost_depot_air) + "</i64>");
	ASSERT_NE(pos, std::string::npos);
	for (int i = 0; i < 3; i++) {
		size_t const next = text.find("<i64>", pos + 1);
		ASSERT_NE(next, std::string::npos);
		EXPECT_EQ(text.substr(next, 18), "<i64>100000</i64>\n") << "dummy " << i;
		pos = next;
	}
	// The price for land directly behind the dummies shows that there are exactly three of them.
	std::string const land = "<i64>" + std::to_string(s.cost_buy_land) + "</i64>";
	EXPECT_EQ(text.substr(text.find("<i64>", pos + 1), land.size()), land);
}

TEST_F(settings_rdwr, gates_of_old_versions)
{
	settings_t s = filled_settings();
	std::string const path = temp_path("gates");

	// 102002: a single city road, no intercity roads, one starting amount.
	write_settings(path, s, loadsave_t::binary, "0.102.2");
	// The target is a filled record, with ten city and two intercity roads, so the expected 1 and
	// 0 prove that reading resets what the old version does not hold. Into a fresh record, a
	// leftover default could pass for a reset.
	settings_t t = filled_settings();
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_EQ(t.num_city_roads, 1);
	EXPECT_STREQ(t.city_roads[0].name, "road0");
	EXPECT_EQ(t.city_roads[0].intro, 0);
	EXPECT_EQ(t.city_roads[0].retire, 0);
	EXPECT_EQ(t.num_intercity_roads, 0);
	EXPECT_EQ(t.starting_money, 12345678);

	// 110000: no player colours stored.
	write_settings(path, s, loadsave_t::binary, "0.110.0");
	// Filled anew, the record has random colours switched on and real colour pairs, so the
	// expected false and 255 must have been set by reading.
	t = filled_settings();
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_FALSE(t.random_player_colors);
	for (auto const& c : t.default_player_color) {
		EXPECT_EQ(c[0], 255);
		EXPECT_EQ(c[1], 255);
	}

	// 100999 and older: no economy block; slots and names language reset.
	umgebung_t::language_iso = "fr";
	write_settings(path, s, loadsave_t::binary, "0.100.0");
	t = filled_settings();
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_STREQ(t.get_name_language_iso(), "fr");
	// The filled record has i % 4 as types and 126 as bonus factor, so a record left untouched
	// would fail here, for slot 0 already with 0 instead of 1.
	uint8 const types[16] = { 1, 1, 2, 3, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0 };
	for (int i = 0; i < 16; i++) {
		EXPECT_FALSE(t.player_active[i]) << i;
		EXPECT_EQ(t.get_player_type(i), types[i]) << i;
	}
	EXPECT_EQ(t.get_bonus_basefactor(), 125);
	umgebung_t::language_iso = "en";

	// A zero amount in an old file takes the default settings' money.
	s.starting_money = 0;
	for (auto& e : s.startingmoneyperyear) {
		e = { 0, 0, false };
	}
	// The default settings are shared by the whole program, so their money is saved here and put
	// back at the end.
	sint64 const kept = umgebung_t::default_settings.starting_money;
	umgebung_t::default_settings.starting_money = 777;
	write_settings(path, s, loadsave_t::binary, "0.102.2");
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_EQ(t.starting_money, 777);
	umgebung_t::default_settings.starting_money = kept;
}

TEST_F(settings_rdwr, second_electric_promille_wins)
{
	settings_t s;
	s.electric_promille = 4242;
	std::string const path = temp_path("promille.xml");
	write_settings(path, s, loadsave_t::xml, "0.112.4");
	// The value is stored twice in this version. Changing the first copy alone gives 1111 if the
	// first one counts and 4242 if the later one does. The replacement relies on 4242 not standing
	// earlier in the file as some other value.
	write_file(path, replace_first(read_file(path), ">4242<", ">1111<"));
	settings_t t;
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_EQ(t.get_electric_promille(), 4242);
}

TEST_F(settings_rdwr, frame_timing_of_a_network_client)
{
	// These values go into the file: the record is written while the game is outside the network,
	// and afterwards it holds the 30 itself.
	umgebung_t::fps = 30;
	umgebung_t::server_frames_per_step = 6;
	umgebung_t::server_frames_ahead = 9;
	settings_t s;
	std::string const path = temp_path("frames");
	write_settings(path, s, loadsave_t::binary, "0.112.4");
	EXPECT_EQ(s.get_frames_per_second(), 30u);

	// The globals now differ from the file in all three values, so each result below tells where
	// it came from.
	umgebung_t::fps = 50;
	umgebung_t::server_frames_per_step = 2;
	umgebung_t::server_frames_ahead = 1;
	umgebung_t::network_game = true;  // a client keeps the server's timing
	settings_t t;
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_EQ(t.get_frames_per_second(), 30u);
	EXPECT_EQ(t.get_frames_per_step(), 6u);
	EXPECT_EQ(t.get_server_frames_ahead(), 9u);

	network_server_port = 13353;  // the server uses its own
	settings_t u;
	ASSERT_TRUE(read_settings(path, u));
	EXPECT_EQ(u.get_frames_per_second(), 50u);
	EXPECT_EQ(u.get_frames_per_step(), 2u);
	EXPECT_EQ(u.get_server_frames_ahead(), 1u);
	network_server_port = 0;
	// The fixture's TearDown does not touch these three, so they are set here.
	umgebung_t::fps = 25;
	umgebung_t::server_frames_per_step = 4;
	umgebung_t::server_frames_ahead = 4;
}

TEST_F(settings_rdwr, diagonal_multiplier_stays_the_object_data_sets)
{
	settings_t s;
	s.pak_diagonal_multiplier = 512;
	std::string const path = temp_path("diagonal");
	write_settings(path, s, loadsave_t::binary, "0.112.4");
	settings_t t;  // 724
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_EQ(t.get_pak_diagonal_multiplier(), 724);
	// The step counts in this test agree with 130560 / multiplier + 1 in whole numbers: 180 + 1 =
	// 181 for 724, 255 + 1 = 256 for 512, which wraps to 0 in 8 bits, and 127 + 1 = 128 for 1024.
	EXPECT_EQ(vehikel_basis_t::get_diagonal_vehicle_steps_per_tile(), 181);
	EXPECT_EQ(vehikel_basis_t::get_previous_diagonal_steps(), 0);  // 512: 255 + 1 in 8 bits

	// The record still says 512, yet the result is 128 and not 0, so the value in the record plays
	// no part for a file of this version.
	write_settings(path, s, loadsave_t::binary, "0.99.18");
	ASSERT_TRUE(read_settings(path, t));
	EXPECT_EQ(vehikel_basis_t::get_previous_diagonal_steps(), 128);  // 1024 for old files
}

TEST_F(settings_rdwr, damaged_records_are_refused)
{
	settings_t s = filled_settings();
	std::string const path = temp_path("refused.xml");

	// Eleven city roads.
	write_settings(path, s, loadsave_t::xml, "0.112.4");
	std::string text = read_file(path);
	// The count stands in front of the road names, so the search goes back from the first name to
	// the nearest 10. A search from the start could hit another field with the same value.
	size_t const name = text.find("<![CDATA[road0]]>");
	ASSERT_NE(name, std::string::npos);
	size_t const count = text.rfind("<i16>10</i16>", name);
	ASSERT_NE(count, std::string::npos);
	text.replace(count, 13, "<i16>11</i16>");
	write_file(path, text);
	settings_t t;
	EXPECT_FALSE(read_settings(path, t));
	// Even after a refusal the counts must fit the arrays, since they serve as loop bounds.
	EXPECT_LE(t.num_city_roads, 10);
	EXPECT_LE(t.num_intercity_roads, 10);

	// A colour index past the 28 player colours.
	s.default_player_color[5][1] = 40;
	std::string const binary = temp_path("colour");
	write_settings(binary, s, loadsave_t::binary, "0.112.4");
	settings_t u;
	EXPECT_FALSE(read_settings(binary, u));
	// The bad index is not just reported but replaced, so it does not stay in the record.
	EXPECT_EQ(u.default_player_color[5][1], 255);

	// A locality factor the table uses that is not positive divides by d + factor.
	struct
	{
		sint16 second_year;
		sint32 factor;
		bool refused;
	} const localities[] = { { 1950, 0, true }, { 1950, -4, true }, { 0, -4, false }, { 1950, 1, false } };
	// A factor of 1 is the smallest accepted. The -4 behind a year 0 passes because that entry is
	// not in use.
	for (auto const& l : localities) {
		settings_t loc;
		loc.locality_factor_per_year[0] = { 1900, 100 };
		loc.locality_factor_per_year[1] = { l.second_year, l.factor };  // year 0 ends the table before it
		std::string const path_l = temp_path("locality");
		write_settings(path_l, loc, loadsave_t::binary, "0.112.4");
		settings_t back;
		EXPECT_EQ(read_settings(path_l, back), !l.refused) << l.second_year << " " << l.factor;
	}

	// A used vehicle loses 0 to 1000 per mille: beyond them a sale books a
	// negative value read as a huge one, below them more than the price.
	struct
	{
		sint16 reduction;
		bool refused;
	} const reductions[] = { { -1, true }, { 1001, true }, { -30000, true }, { 0, false }, { 1000, false } };
	for (auto const& r : reductions) {
		settings_t used;
		used.used_vehicle_reduction = r.reduction;
		std::string const path_u = temp_path("reduction");
		write_settings(path_u, used, loadsave_t::binary, "0.112.4");
		settings_t back_u;
		EXPECT_EQ(read_settings(path_u, back_u), !r.refused) << r.reduction;
		// A refused record must also end up within the limits, as the caller still holds it after
		// the error.
		EXPECT_GE(back_u.get_used_vehicle_reduction(), 0) << r.reduction;
		EXPECT_LE(back_u.get_used_vehicle_reduction(), 1000) << r.reduction;
	}

	// No factory arrival period: a factory's step would count periods of 0 ms for ever.
	settings_t periods;
	periods.factory_arrival_periods = 0;
	std::string const path_p = temp_path("periods");
	write_settings(path_p, periods, loadsave_t::binary, "0.112.4");
	settings_t back;
	EXPECT_FALSE(read_settings(path_p, back));

	// More than 63 cities in a file of the oldest form.
	settings_t old;
	old.anzahl_staedte = 100;
	std::string const ancient = temp_path("ancient");
	write_settings(ancient, old, loadsave_t::binary, "0.85.0");
	settings_t v;
	EXPECT_FALSE(read_settings(ancient, v));
	EXPECT_EQ(v.get_anzahl_staedte(), 0);

	// With 40 cities the same old form is accepted. groesse_x alone is set to 300, but groesse_y
	// reads back as 300 too: a file of this version gives a square map.
	old.anzahl_staedte = 40;
	old.groesse_x = 300;
	old.grundwasser = -3;
	write_settings(ancient, old, loadsave_t::binary, "0.85.0");
	settings_t w;
	ASSERT_TRUE(read_settings(ancient, w));
	EXPECT_EQ(w.get_anzahl_staedte(), 40);
	EXPECT_EQ(w.get_groesse_y(), 300);
	EXPECT_EQ(w.get_grundwasser(), -3);
	EXPECT_EQ(w.get_station_coverage(), 3);
	EXPECT_EQ(w.get_tourist_attractions(), 12);
}

// The height noise is multiplied by the mountain height with the roughness
// as its persistence: a value that is no number makes every noise height
// of a new world or an enlargement undefined.
TEST_F(settings_rdwr, noise_values_that_are_no_numbers_are_refused)
{
	double const nan = std::numeric_limits<double>::quiet_NaN();
	double const inf = std::numeric_limits<double>::infinity();
	struct
	{
		double mountain, roughness;
		bool refused;
	} const cases[] = { { nan, 0.6, true }, { inf, 0.6, true }, { -inf, 0.6, true }, { 160.0, nan, true },
	                    { 160.0, inf, true }, { 0.0, 0.4, false }, { 320.0, 0.75, false } };
	// Only the binary forms carry such values: XML's fixed point saturates.
	for (auto const& c : cases) {
		settings_t s;
		s.max_mountain_height = c.mountain;
		s.map_roughness = c.roughness;
		std::string const path = temp_path("noise");
		write_settings(path, s, loadsave_t::binary, "0.112.4");
		settings_t back;
		EXPECT_EQ(read_settings(path, back), !c.refused) << c.mountain << " " << c.roughness;
		// The exact comparison is for accepted values only; a NaN is unequal even to itself.
		if (!c.refused) {
			EXPECT_EQ(back.get_max_mountain_height(), c.mountain);
			EXPECT_EQ(back.get_map_roughness(), c.roughness);
		}
	}
}

TEST_F(settings_rdwr, truncated_records_are_refused_at_every_length)
{
	for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::xml }) {
		settings_t s = filled_settings();
		std::string const path = temp_path("whole");
		write_settings(path, s, mode, "0.112.4");
		std::string const whole = read_file(path);
		std::string const cut = temp_path("cut");
		// Finds the end of the header, which is one line in the binary form and two in XML. Cuts
		// begin behind it because rd_open has to succeed for each shortened file.
		size_t const header = whole.find('\n', mode == loadsave_t::xml ? whole.find('\n') + 1 : 0) + 1;
		size_t const step = mode == loadsave_t::xml ? 5 : 1;
		// Binary files are cut at each length and XML ones at every fifth. At least 17 bytes are
		// missing from each cut file. The whole file must be longer than 16 bytes, or the unsigned
		// subtraction would wrap.
		for (size_t length = header; length < whole.size() - 16; length += step) {
			write_file(cut, whole.substr(0, length));
			settings_t t;
			loadsave_t file;
			ASSERT_TRUE(file.rd_open(cut.c_str())) << length;
			t.rdwr(&file);
			EXPECT_TRUE(file.is_error()) << "length " << length;
			// Reading can stop between any two values, so the counts must never be left beyond the
			// ten entries, not even for a moment before the error is noticed.
			EXPECT_LE(t.num_city_roads, 10);
			EXPECT_LE(t.num_intercity_roads, 10);
			file.close();
		}
	}
}

// The month length shifts the tick counter of every world made from the
// record, whether a savegame's, settings.xml's or a saved default's.
TEST_F(settings_rdwr, month_lengths_the_tick_counter_cannot_shift_are_refused)
{
	struct
	{
		sint16 bits;
		bool refused;
	} const cases[] = { { 0, true }, { -3, true }, { 15, true }, { 25, true }, { 400, true }, { 16, false }, { 24, false } };
	// The cases stand on both sides of each limit: 15 is refused and 16 accepted, 24 accepted and
	// 25 refused. A refused length must still leave one in the record that the tick counter can be
	// shifted by.
	for (auto const& c : cases) {
		settings_t s;
		s.set_bits_per_month(c.bits);
		std::string const path = temp_path("month-bits");
		write_settings(path, s, loadsave_t::binary, "0.112.4");
		settings_t back;
		EXPECT_EQ(read_settings(path, back), !c.refused) << c.bits;
		EXPECT_GE(back.get_bits_per_month(), settings_t::min_bits_per_month) << c.bits;
		EXPECT_LE(back.get_bits_per_month(), settings_t::max_bits_per_month) << c.bits;
	}
}

// A price read back is paid, never earned, and small enough for the sums
// of the tools; prices in range come back unchanged.
TEST_F(settings_rdwr, construction_prices_are_bounded_to_costs)
{
	settings_t s;
	s.cost_multiply_dock = 5000;                         // would pay for a dock
	s.cost_depot_air = -settings_t::max_cost - 1;        // past the dearest price
	s.cost_found_city = INT64_MIN;                       // negated for a price shown, it overflows
	s.cost_maintain_transformer = INT64_MAX;
	s.cost_remove_tree = 0;                              // free clearing stays free
	s.cost_multiply_remove_haus = -settings_t::max_cost;  // the dearest price stays
	s.cost_buy_land = -12345;
	std::string const path = temp_path("costs");
	write_settings(path, s, loadsave_t::binary, "0.112.4");
	settings_t back;
	// Unlike the damaged values in the other tests, a price out of range does not make the record
	// fail: it is moved to the nearest limit, 0 or -max_cost, and reading goes on.
	ASSERT_TRUE(read_settings(path, back));
	EXPECT_EQ(back.cost_multiply_dock, 0);
	EXPECT_EQ(back.cost_depot_air, -settings_t::max_cost);
	EXPECT_EQ(back.cost_found_city, -settings_t::max_cost);
	EXPECT_EQ(back.cost_maintain_transformer, 0);
	EXPECT_EQ(back.cost_remove_tree, 0);
	EXPECT_EQ(back.cost_multiply_remove_haus, -settings_t::max_cost);
	EXPECT_EQ(back.cost_buy_land, -12345);
	// A price that was not touched comes back as the default of a new record, so the bounding
	// leaves its neighbours alone.
	EXPECT_EQ(back.cost_multiply_station, settings_t().cost_multiply_station);
}

// A stop's reach is visited square by square for each of its tiles when a
// game loads: a damaged radius of thousands of squares never ends loading.
TEST_F(settings_rdwr, a_station_coverage_beyond_reach_is_refused)
{
	struct
	{
		sint32 coverage;
		bool refused;
	} const cases[] = { { 65535, true }, { 256, true }, { -1, true }, { 0, false }, { 8, false }, { 255, false } };
	for (auto const& c : cases) {
		settings_t s;
		// The field has 16 unsigned bits, so -1 is stored as 65535 here and written out as that
		// number.
		s.station_coverage = (uint16)c.coverage;
		std::string const path = temp_path("coverage");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "pak/", "0.112.4"));
			s.rdwr(&file);
			EXPECT_EQ(file.close(), nullptr);
		}
		// A negative number can reach the reader only through the file, where the value has 32
		// signed bits. The 65535 written for this case is therefore replaced in the XML text; 16
		// is the length of the searched tag with its value.
		if (c.coverage < 0) {
			std::string text = read_file(path);
			size_t const at = text.find("<i32>65535</i32>");
			ASSERT_NE(at, std::string::npos);
			text.replace(at, 16, "<i32>-1</i32>");
			write_file(path, text);
		}
		settings_t back;
		EXPECT_EQ(read_settings(path, back), !c.refused) << c.coverage;
		// 255 is the largest accepted reach, and a refused 256 or 65535 must not remain in the
		// record.
		EXPECT_LE(back.get_station_coverage(), 255) << c.coverage;
	}
}

// The map turns in quarters: a rotation beyond the third one is damage that
// the parity tests of buildings and signs and the noise of an enlargement
// would read as two different turns.
TEST_F(settings_rdwr, a_rotation_past_three_quarter_turns_is_refused)
{
	for (uint8 const rotation : { 0, 3, 4, 7, 255 }) {
		settings_t s;
		s.rotation = rotation;
		std::string const path = temp_path("rotation");
		write_settings(path, s, loadsave_t::binary, "0.112.4");
		settings_t back;
		// The values around the limit are 3, still accepted, and 4, the first one refused. The
		// cast makes the message show a number, since a uint8 would be printed as a character.
		EXPECT_EQ(read_settings(path, back), rotation <= 3) << (int)rotation;
		EXPECT_LE(back.get_rotation(), 3) << (int)rotation;
	}
}
