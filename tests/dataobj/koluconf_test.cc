/*
 * Feeds small configuration texts to settings_t::parse_koluconf and checks what they leave in the
 * settings object, in the static fields of umgebung_t and loadsave_t, and in the values handed
 * back to the caller. Most tests go through parse(), which writes the text to a temporary file,
 * opens it as a tabfile_t and checks the message printed. The static fields outlive a test, so the
 * fixture resets them around each one, and the table-driven tests reset again before each row
 * wherever rows share a target. The last test leaves parse() aside and builds a folder tree, to
 * check the order in which umgebung_t reads the program's, the user's and the object-data set's
 * files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "dataobj/tabfileobj.h"
#include "dataobj/umgebung.h"
#include "kolgraph16.h"
#include "vehicle/vehikel_basis.h"
#include "utils/log.h"
#include "settings_compare.h"

namespace {

// Tests run in parallel processes: every test has files of its own.
std::string temp_path(char const* name)
{
	// Works only while a test is running: outside one, current_test_info() returns null.
	testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
	return std::string(testing::TempDir()) + "kol_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

// ASSERT_NE returns from this helper alone, so after a failed open the caller goes on with the
// file missing. The binary mode keeps line ends and blanks exactly as the test wrote them, which
// matters to the rows about trailing blanks.
void write_text(std::string const& path, std::string const& content)
{
	FILE* const f = fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	fwrite(content.data(), 1, content.size(), f);
	fclose(f);
}

// The values a parse hands back to its caller.
struct outputs_t {
	// The numbers start at 0 and the path with a text of its own, so a test can tell a value the
	// parse wrote from one it left alone.
	sint16 width = 0, height = 0, fullscreen = 0;
	plainstring pak = "kept/";
};

// Applies one file's text to the settings and the environment.
void parse(settings_t& s, std::string const& content, outputs_t& out)
{
	// The name is the same for each call within a test, so a second parse overwrites the first
	// file. What carries over between two calls is therefore only what the settings, the
	// environment and the outputs hold.
	std::string const path = temp_path("koluconf.duv");
	write_text(path, content);
	tabfile_t file;
	ASSERT_TRUE(file.open(path.c_str()));
	// The capture starts after the fatal check on opening the file, so a failed open cannot leave
	// a capture running.
	testing::internal::CaptureStdout();
	s.parse_koluconf(file, out.width, out.height, out.fullscreen, out.pak);
	// The whole output is compared, not searched: one more line printed to stdout during a parse,
	// such as a warning, fails the test that caused it.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading dizedudo.duv successful!\n");
}

// For tests that do not look at the display size or the path: those go into a throwaway object.
void parse(settings_t& s, std::string const& content)
{
	outputs_t out;
	parse(s, content, out);
}

// The parse writes to static fields, so without this fixture the result of a test would depend on
// which tests ran before it in the same process.
class koluconf : public testing::Test
{
protected:
	void SetUp() override
	{
		umgebung_t::init();
		// The count is set apart from init(), so that the river row of the key table starts with
		// no river and can expect exactly one.
		umgebung_t::river_type_count = 0;
		loadsave_t::set_savemode(loadsave_t::bzip2);
	}

	// The fields without a run-time initial value go back to their initial
	// ones, so later tests in this process see a fresh environment.
	void TearDown() override
	{
		// init() sets the fields that get their initial value at run time; the assignments below
		// cover the rest. A new key whose target init() does not set needs a line here too.
		umgebung_t::init();
		umgebung_t::straight_way_without_control = false;
		umgebung_t::tile_height = 16;
		umgebung_t::simple_drawing_tile_size = 24;
		umgebung_t::simple_drawing_fast_forward = true;
		umgebung_t::window_snap_distance = 8;
		umgebung_t::hide_rail_return_ticket = true;
		umgebung_t::chat_transparency = 75;
		umgebung_t::server_frames_ahead = 4;
		umgebung_t::additional_client_frames_behind = 0;
		umgebung_t::server_frames_per_step = 4;
		umgebung_t::server_frames_between_checks = 256;
		umgebung_t::pause_server_no_clients = false;
		umgebung_t::server_announce = 0;
		umgebung_t::server_announce_interval = 900;
		// The texts are reached through pointers because the loop has to assign to the static
		// fields themselves, not to copies of them.
		for (plainstring* text : { &umgebung_t::server_dns, &umgebung_t::server_name, &umgebung_t::server_comments,
		                           &umgebung_t::server_email, &umgebung_t::server_pakurl, &umgebung_t::server_infurl,
		                           &umgebung_t::server_admin_pw, &umgebung_t::nickname }) {
			*text = "";
		}
		// The names are dropped together with the count, so no slot keeps a name from a test that
		// is over.
		for (plainstring& river : umgebung_t::river_type) {
			river = nullptr;
		}
		umgebung_t::river_type_count = 0;
		loadsave_t::set_savemode(loadsave_t::bzip2);
		// SetUp does not set the autosave mode, and a row of the key table leaves it at xml_bzip2.
		// Without this line the test of the shipped file could start with that mode instead of
		// zipped.
		loadsave_t::set_autosavemode(loadsave_t::zipped);
	}
};

} // namespace

// Covers the keys where the stored value differs from the text: scaled, clamped, shifted, sorted,
// wrapped or refused. Each row is a whole file of its own, parsed into fresh settings.
TEST_F(koluconf, key_table)
{
	struct row_t {
		char const* content;
		// Rows about the environment ignore the argument and look at static fields. A fatal ASSERT
		// inside a check leaves only that lambda, so the rows after it still run.
		std::function<void(settings_t const&)> check;
	};
	// Costs are stored negative and times 100: 200 becomes -20000. Months count from 0, so 12 is
	// stored as 11. Limits pull a value to the nearest allowed one: an announce interval of 30
	// becomes 60, and 100000 becomes 86400. Format names must match exactly, so "XML" or a
	// trailing blank leaves bzip2. A line with "-" ends an object, and only the first object that
	// is not empty counts: max_transfers after it stays at 9.
	row_t const rows[] = {
		{ "cost_buy_land=200\n", [](settings_t const& s) { EXPECT_EQ(s.cost_buy_land, -20000); } },
		{ "cost_maintain_transformer=7\n", [](settings_t const& s) { EXPECT_EQ(s.cost_maintain_transformer, -700); } },
		{ "starting_month=1\n", [](settings_t const& s) { EXPECT_EQ(s.get_starting_month(), 0); } },
		{ "starting_month=12\n", [](settings_t const& s) { EXPECT_EQ(s.get_starting_month(), 11); } },
		{ "server_announce_interval=30\n", [](settings_t const&) { EXPECT_EQ(umgebung_t::server_announce_interval, 60); } },
		{ "server_announce_interval=100000\n", [](settings_t const&) { EXPECT_EQ(umgebung_t::server_announce_interval, 86400); } },
		{ "server_announce_intervall=120\nserver_announce_interval=240\n", [](settings_t const&) { EXPECT_EQ(umgebung_t::server_announce_interval, 240); } },
		{ "announce_server=1\nserver_announce=0\n", [](settings_t const&) { EXPECT_EQ(umgebung_t::server_announce, 0); } },
		{ "factory_arrival_periods=0\n", [](settings_t const& s) { EXPECT_EQ(s.get_factory_arrival_periods(), 1); } },
		{ "factory_arrival_periods=100\n", [](settings_t const& s) { EXPECT_EQ(s.get_factory_arrival_periods(), 16); } },
		{ "used_vehicle_reduction=-5\n", [](settings_t const& s) { EXPECT_EQ(s.get_used_vehicle_reduction(), 0); } },
		{ "used_vehicle_reduction=5000\n", [](settings_t const& s) { EXPECT_EQ(s.get_used_vehicle_reduction(), 1000); } },
		{ "saveformat = xml\n", [](settings_t const&) { EXPECT_EQ(loadsave_t::save_mode, loadsave_t::xml); } },
		{ "saveformat=xml \n", [](settings_t const&) { EXPECT_EQ(loadsave_t::save_mode, loadsave_t::bzip2); } },
		{ "saveformat=XML\n", [](settings_t const&) { EXPECT_EQ(loadsave_t::save_mode, loadsave_t::bzip2); } },
		{ "autosaveformat=xml_bzip2\n", [](settings_t const&) { EXPECT_EQ(loadsave_t::autosave_mode, loadsave_t::xml_bzip2); } },
		{ "-\nmax_hops=5\n", [](settings_t const& s) { EXPECT_EQ(s.get_max_hops(), 5); } },  // empty objects are skipped
		{ "max_hops=5\n-\nmax_transfers=1\n", [](settings_t const& s) { EXPECT_EQ(s.get_max_transfers(), 9); } },
		{ "max_hops=5\n-\nmax_hops=7\n", [](settings_t const& s) { EXPECT_EQ(s.get_max_hops(), 5); } },
		{ "factory_spacing=9\nmin_factory_spacing=11\n", [](settings_t const& s) { EXPECT_EQ(s.get_min_factory_spacing(), 11); } },
		{ "factory_spacing=9\n", [](settings_t const& s) { EXPECT_EQ(s.get_min_factory_spacing(), 9); } },
		{ "stop_pedestrians=7\n", [](settings_t const& s) { EXPECT_EQ(s.get_show_pax(), 1); } },
		{ "forest_base_size=300\n", [](settings_t const& s) { EXPECT_EQ(s.get_forest_base_size(), 44); } },  // low 8 bits
		{ "starting_money=123\n", [](settings_t const& s) { EXPECT_EQ(s.starting_money, 123); } },
		{ "maintenance_building=42\n", [](settings_t const& s) { EXPECT_EQ(s.maintenance_building, 42); } },
		{ "growthfactor_capitals=77\n", [](settings_t const& s) { EXPECT_EQ(s.get_growthfactor_large(), 77); } },
		{ "citycar_level=9\n", [](settings_t const& s) { EXPECT_EQ(s.get_verkehr_level(), 9); } },
		{ "first_beginner=1\n", [](settings_t const& s) { EXPECT_TRUE(s.get_beginner_mode()); } },
		{ "diagonal_multiplier=512\n", [](settings_t const& s) { EXPECT_EQ(s.get_pak_diagonal_multiplier(), 512); } },
		{ "frames_per_second=40\n", [](settings_t const&) { EXPECT_EQ(umgebung_t::fps, 40u); } },
		{ "tile_height=8\n", [](settings_t const&) { EXPECT_EQ(umgebung_t::tile_height, 8); } },
		{ "nickname =  Anna \n", [](settings_t const&) { EXPECT_STREQ(umgebung_t::nickname, "Anna "); } },
		{ "listen=::, 0.0.0.0\n", [](settings_t const&) {
			// The blank after the comma is not part of the second address.
			ASSERT_EQ(umgebung_t::listen.get_count(), 2u);
			EXPECT_STREQ(umgebung_t::listen[0], "::");
			EXPECT_STREQ(umgebung_t::listen[1], "0.0.0.0");
		} },
		{ "listen=10.0.0.1,10.0.0.1\n", [](settings_t const&) {
			// An address given twice is kept once.
			ASSERT_EQ(umgebung_t::listen.get_count(), 1u);
			EXPECT_STREQ(umgebung_t::listen[0], "10.0.0.1");
		} },
		{ "river_type[2]=river\n", [](settings_t const&) {
			// Entries are packed: index 2 is the only one in the file and lands in slot 0, with a
			// count of 1.
			EXPECT_EQ(umgebung_t::river_type_count, 1);
			EXPECT_STREQ(umgebung_t::river_type[0], "river");
		} },
		{ "city_road[0]=city_road,1930,1960\n", [](settings_t const& s) {
			ASSERT_EQ(s.num_city_roads, 1);
			EXPECT_STREQ(s.city_roads[0].name, "city_road");
			// Years are stored as months: 1930 * 12 = 23160 and 1960 * 12 = 23520.
			EXPECT_EQ(s.city_roads[0].intro, 23160);
			EXPECT_EQ(s.city_roads[0].retire, 23520);
		} },
		{ "city_road_type=dirt_road   \n", [](settings_t const& s) {
			ASSERT_EQ(s.num_city_roads, 1);
			EXPECT_STREQ(s.city_roads[0].name, "dirt_road");
			// A road without years is open from month 1 to 0xFFFF, the largest 16-bit value. The
			// name loses its trailing blanks here, unlike one in the indexed form further down.
			EXPECT_EQ(s.city_roads[0].intro, 1);
			EXPECT_EQ(s.city_roads[0].retire, 0xFFFF);
		} },
		{ "max_hops=3\n", [](settings_t const& s) {
			// A file that names no road still leaves one city road and one intercity road, so the
			// lists are not empty after a parse.
			ASSERT_EQ(s.num_city_roads, 1);
			EXPECT_STREQ(s.city_roads[0].name, "city_road");
			EXPECT_EQ(s.city_roads[0].intro, 1);
			EXPECT_EQ(s.city_roads[0].retire, 0xFFFF);
			ASSERT_EQ(s.num_intercity_roads, 1);
			EXPECT_STREQ(s.intercity_roads[0].name, "asphalt_road");
		} },
		{ "intercity_road[0]=gravel ,1900\nintercity_road[2]=asphalt_road\n", [](settings_t const& s) {
			// Index 1 is missing in the file, yet both roads are taken and the one with index 2
			// moves up to slot 1.
			ASSERT_EQ(s.num_intercity_roads, 2);
			// The blank before the comma stays part of the name.
			EXPECT_STREQ(s.intercity_roads[0].name, "gravel ");
			EXPECT_EQ(s.intercity_roads[0].intro, 1900 * 12);
			// With an opening year but no closing one the retire date is 0, not the 0xFFFF of a
			// road without any years.
			EXPECT_EQ(s.intercity_roads[0].retire, 0);
			EXPECT_STREQ(s.intercity_roads[1].name, "asphalt_road");
		} },
		{ "starting_money[0]=1950,300000\nstarting_money[1]=1930,100000\n", [](settings_t const& s) {
			// The indexed form replaces the single amount, which becomes 0. The entries are sorted
			// by year, so 1930 comes first though the file gives it second.
			EXPECT_EQ(s.starting_money, 0);
			EXPECT_EQ(s.startingmoneyperyear[0].year, 1930);
			EXPECT_EQ(s.startingmoneyperyear[0].money, 100000);
			EXPECT_EQ(s.startingmoneyperyear[1].year, 1950);
			EXPECT_EQ(s.startingmoneyperyear[1].money, 300000);
			EXPECT_FALSE(s.startingmoneyperyear[1].interpol);
		} },
		{ "starting_money[1]=1940,5,1\n", [](settings_t const& s) {
			// The entry with index 1 lands in slot 0, as nothing comes before it. The optional
			// third value switches interpolation on.
			EXPECT_EQ(s.startingmoneyperyear[0].year, 1940);
			EXPECT_TRUE(s.startingmoneyperyear[0].interpol);
		} },
		{ "locality_factor[0]=1900,0\n", [](settings_t const& s) {
			// A factor of 0 is refused together with its year, so the slot holds year 0 and the
			// factor stays at 100.
			EXPECT_EQ(s.locality_factor_per_year[0].year, 0);
			EXPECT_EQ(s.locality_factor_per_year[0].factor, 100);
		} },
		{ "locality_factor[0]=2000,50\nlocality_factor[1]=1900,20\n", [](settings_t const& s) {
			// Sorted by year like the starting money: 1900 with 20 goes to slot 0 and 2000 with 50
			// to slot 1. Year 0 in slot 2 marks the end of the list.
			EXPECT_EQ(s.locality_factor_per_year[0].year, 1900);
			EXPECT_EQ(s.locality_factor_per_year[1].factor, 50);
			EXPECT_EQ(s.locality_factor_per_year[2].year, 0);
		} },
		{ "player_color[3]=5\n", [](settings_t const& s) { EXPECT_EQ(s.default_player_color[3][0], 255); } },
		{ "player_color[3]=5,9\n", [](settings_t const& s) {
			// A colour entry needs both values: the row above with 5 alone changes nothing, while
			// the one below with 5,40 has its second value refused and reads 255.
			EXPECT_EQ(s.default_player_color[3][0], 5);
			EXPECT_EQ(s.default_player_color[3][1], 9);
		} },
		{ "player_color[3]=5,40\n", [](settings_t const& s) { EXPECT_EQ(s.default_player_color[3][1], 255); } },
		// 255 is "none configured": a later file may take a configured colour back.
		{ "player_color[3]=255,7\n", [](settings_t const& s) {
			EXPECT_EQ(s.default_player_color[3][0], 255);
			EXPECT_EQ(s.default_player_color[3][1], 7);
		} },
		// Values beyond the widths wrap as the 64- and 32-bit arithmetic does.
		{ "cost_buy_land=1e17\n", [](settings_t const& s) {
			// 1e17 * -100 is -1e19, below the smallest sint64, so the stored value is 2^64 - 1e19
			// = 8446744073709551616. The expectation multiplies as uint64, where wrapping is
			// defined, and converts afterwards.
			EXPECT_EQ(s.cost_buy_land, (sint64)(100000000000000000ull * (uint64)-100));
		} },
		{ "city_road[0]=x,9999999999,-2147483648\n", [](settings_t const& s) {
			// 9999999999 is first cut to INT_MAX. Times 12 that is 6 * 2^32 - 12, so 32 bits hold
			// -12, and its low 16 bits are 0xFFF4.
			EXPECT_EQ(s.city_roads[0].intro, 0xFFF4);  // INT_MAX * 12 in 32 bits
			// -2^31 * 12 is -6 * 2^32, which leaves 0 in 32 bits.
			EXPECT_EQ(s.city_roads[0].retire, 0);
		} },
		{ "starting_month=-2147483648\n", [](settings_t const& s) { EXPECT_EQ(s.get_starting_month(), -1); } },
		{ "special_color[2]=1,2,3,4,5,6\n", [](settings_t const&) {
			// Each special colour takes three day values and then three night values, starting at
			// index * 3: colour 2 fills entries 6 to 8 of both tables.
			EXPECT_EQ(display_day_lights[6], 1);
			EXPECT_EQ(display_day_lights[8], 3);
			EXPECT_EQ(display_night_lights[6], 4);
			EXPECT_EQ(display_night_lights[8], 6);
		} },
	};
	for (auto const& r : rows) {
		SCOPED_TRACE(r.content);
		settings_t s;
		// Rows share the static fields, so each starts from the same state. Without the reset of
		// the save mode, for instance, the xml set by one row would still be there when the next
		// expects its bad name to leave bzip2.
		umgebung_t::init();
		umgebung_t::river_type_count = 0;
		umgebung_t::server_announce_interval = 900;
		loadsave_t::set_savemode(loadsave_t::bzip2);
		parse(s, r.content);
		r.check(s);
	}
}

// A height step of no pixels would divide the heights of planes and stations
// by zero: such a value, or one that wraps below nothing in its 8 bits, is
// ignored and the step the program had is kept.
TEST_F(koluconf, a_tile_height_of_no_pixels_is_ignored)
{
	// 200 fits eight bits only as an unsigned number; read as signed it is -56, so it is refused
	// like -4.
	for (char const* const content : { "tile_height=0\n", "tile_height=-4\n", "tile_height=200\n" }) {
		SCOPED_TRACE(content);
		// Set again for each text: if one bad value were taken, the next case would otherwise
		// start from it and fail as well.
		umgebung_t::tile_height = 16;
		settings_t s;
		parse(s, content);
		EXPECT_EQ(umgebung_t::tile_height, 16);
	}
}

// Numbers and the path behave differently when a file does not name them: the caller's number
// stays, while the path is written by each parse. Code that needs an earlier path must put it back
// after reading a further file.
TEST_F(koluconf, outputs_and_the_object_data_path)
{
	settings_t s;
	outputs_t out;
	// The blank after the equals sign is skipped, so it does not become part of the folder name.
	parse(s, "display_width=800\ndisplay_height=600\nfullscreen=1\npak_file_path= pak128/\n", out);
	EXPECT_EQ(out.width, 800);
	EXPECT_EQ(out.height, 600);
	EXPECT_EQ(out.fullscreen, 1);
	EXPECT_STREQ(out.pak, "pak128/");
	parse(s, "max_hops=1\n", out);  // an absent path clears the caller's
	EXPECT_STREQ(out.pak, "");
	// The second file says nothing about the width, so the 800 of the first is still there.
	EXPECT_EQ(out.width, 800);
}

// Both files go into one settings object. A plain key absent from the later file keeps its value,
// but the starting-money table is replaced as a whole as soon as the later file has an entry for
// it.
TEST_F(koluconf, later_files_win)
{
	settings_t s;
	parse(s, "max_hops=10\nmax_transfers=3\nstarting_money[0]=1900,100\nstarting_money[1]=1950,200\n");
	parse(s, "max_hops=20\nstarting_money[0]=1920,300\n");
	EXPECT_EQ(s.get_max_hops(), 20);
	EXPECT_EQ(s.get_max_transfers(), 3);
	// A second file with fewer starting-money entries leaves only its own.
	EXPECT_EQ(s.startingmoneyperyear[0].year, 1920);
	// The 1950 entry of the first file is gone. A year of 0 marks the end of the table, so a
	// leftover there would count as an entry of the second file.
	EXPECT_EQ(s.startingmoneyperyear[1].year, 0);
}

// The month length is a shift of the tick counter: a length the program
// cannot run with keeps the one before.
TEST_F(koluconf, a_month_length_out_of_range_is_ignored)
{
	settings_t s;
	// 24 is taken and 25 is refused below, so this is the upper limit as well as the value to be
	// kept.
	parse(s, "bits_per_month=24\n");
	EXPECT_EQ(s.get_bits_per_month(), 24);
	// 70000 does not fit 16 bits, where it would become 4464. The tests run one after the other on
	// the same settings, so a bad value that got through would also show in the cases after it.
	for (char const* bad : { "15", "25", "-1", "70000" }) {
		parse(s, std::string("bits_per_month=") + bad + "\n");
		EXPECT_EQ(s.get_bits_per_month(), 24) << bad;
	}
}

// A stop reaches at most 255 squares: a game saved with a wider reach is
// refused when it is loaded again, so a reach outside 0..255 (or one that
// would wrap into it in 16 bits) keeps the one before, and what is taken
// saves into a game that loads.
TEST_F(koluconf, a_stop_reach_no_game_can_load_is_ignored)
{
	struct
	{
		char const* value;
		// Both ends of the range, 0 and 255, are taken. 65539 is 65536 + 3, so it would pass for 3
		// if it were cut to 16 bits before the check; the expected 5 shows that the full number is
		// tested.
		uint16 reach;
	} const cases[] = { { "255", 255 }, { "0", 0 }, { "256", 5 }, { "300", 5 }, { "-1", 5 }, { "65539", 5 } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.value);
		settings_t s;
		// The first file sets a reach that none of the cases use, so a kept value cannot be
		// mistaken for one that was taken.
		parse(s, "station_coverage=5\n");
		parse(s, std::string("station_coverage=") + c.value + "\n");
		EXPECT_EQ(s.get_station_coverage(), c.reach);
		std::string const path = temp_path("reach.sve");
		{
			// The writer has a block of its own: it is closed, with its error text checked, and
			// destroyed before the same file is opened for reading.
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
			s.rdwr(&out);
			EXPECT_EQ(out.close(), nullptr);
		}
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path.c_str()));
		settings_t loaded;
		// rdwr() serves both directions and goes by how the stream was opened, so this call fills
		// the fresh object from what the one above wrote.
		loaded.rdwr(&in);
		// This is the real point of the round trip: the load has to go through without an error
		// for each reach left by the parse.
		EXPECT_FALSE(in.is_error());
		in.close();
		std::remove(path.c_str());
	}
}

// Keeps the shipped configuration file and the values built into the program in step: changing a
// default in one of them without the other fails here.
TEST_F(koluconf, shipped_file_holds_the_built_in_values)
{
	settings_t s;
	umgebung_t::init();
	// Opens the real file from the data folder named at build time, so parse(), which writes its
	// own file, cannot be used.
	std::string const path = std::string(KOL_TEST_DATA_DIR) + "/config/dizedudo.duv";
	tabfile_t file;
	ASSERT_TRUE(file.open(path.c_str()));
	outputs_t out;
	testing::internal::CaptureStdout();
	s.parse_koluconf(file, out.width, out.height, out.fullscreen, out.pak);
	// The text is thrown away: the capture only keeps the message out of the test output.
	testing::internal::GetCapturedStdout();

	settings_t fresh;
	// A parse fills the road lists even when a file names no road, so the object to compare with
	// gets the same two entries by hand.
	fresh.num_city_roads = 1;
	fresh.city_roads[0] = { "city_road", 1, 0xFFFF };
	fresh.num_intercity_roads = 1;
	fresh.intercity_roads[0] = { "asphalt_road", 1, 0xFFFF };
	expect_same_settings(s, fresh);
	// The comparison above covers the settings object; the values kept in static fields have to be
	// checked one by one.
	EXPECT_EQ(umgebung_t::water_animation_ms, 250u);
	EXPECT_EQ(umgebung_t::server_announce_interval, 900);
	EXPECT_EQ(loadsave_t::save_mode, loadsave_t::bzip2);
	EXPECT_EQ(loadsave_t::autosave_mode, loadsave_t::zipped);
	EXPECT_EQ(out.width, 0);
	EXPECT_STREQ(out.pak, "");
}

// One row per plain key: the value a file gives and what its target holds
// afterwards.
TEST_F(koluconf, every_plain_key)
{
	struct row_t {
		char const* key;
		char const* value;
		// A plain function pointer is enough because the lambdas made by KEY_ROW capture nothing.
		// The common return type sint64 lets one table hold targets of different widths and signs.
		sint64 (*target)(settings_t const&);
		sint64 expected;
	};
// Turns an expression into a function that reads it after the parse. The cast to void quiets the
// warning about an unused argument in rows that read a static field. The comma that separates the
// rows is part of the macro, so the rows have none of their own.
#define KEY_ROW(key, value, target, expected) \
	{ key, value, [](settings_t const& s) -> sint64 { (void)s; return (sint64)(target); }, expected },
	// Where the two numbers of a row differ, the key converts or limits its value: "0x1F" is read
	// as hexadecimal 31, "010" as octal 8, "1e6" as 1000000, and an announce interval of 30 is
	// raised to 60. A new plain key needs a row here, with a value other than its default, or the
	// row would pass even if the key were ignored.
	row_t const rows[] = {
		KEY_ROW("water_animation_ms", "300", umgebung_t::water_animation_ms, 300)
		KEY_ROW("random_grounds_probability", "11", umgebung_t::random_grounds_probability, 11)
		KEY_ROW("random_wildlife_probability", "999", umgebung_t::random_wildlife_probability, 999)
		KEY_ROW("straight_way_without_control", "1", umgebung_t::straight_way_without_control, 1)
		KEY_ROW("pedes_and_car_info", "1", umgebung_t::pedes_and_car_info, 1)
		KEY_ROW("tree_info", "0", umgebung_t::tree_info, 0)
		KEY_ROW("ground_info", "1", umgebung_t::ground_info, 1)
		KEY_ROW("townhall_info", "1", umgebung_t::townhall_info, 1)
		KEY_ROW("only_single_info", "0", umgebung_t::only_single_info, 0)
		KEY_ROW("window_snap_distance", "12", umgebung_t::window_snap_distance, 12)
		KEY_ROW("window_buttons_right", "1", umgebung_t::window_buttons_right, 1)
		KEY_ROW("left_to_right_graphs", "1", umgebung_t::left_to_right_graphs, 1)
		KEY_ROW("window_frame_active", "1", umgebung_t::window_frame_active, 1)
		KEY_ROW("front_window_bar_color", "2", umgebung_t::front_window_bar_color, 2)
		KEY_ROW("front_window_text_color", "216", umgebung_t::front_window_text_color, 216)
		KEY_ROW("bottom_window_bar_color", "5", umgebung_t::bottom_window_bar_color, 5)
		KEY_ROW("bottom_window_text_color", "210", umgebung_t::bottom_window_text_color, 210)
		KEY_ROW("show_tooltips", "0", umgebung_t::show_tooltips, 0)
		KEY_ROW("tooltip_background_color", "6", umgebung_t::tooltip_background_color, 6)
		KEY_ROW("tooltip_text_color", "241", umgebung_t::tooltip_text_color, 241)
		KEY_ROW("tooltip_delay", "600", umgebung_t::tooltip_delay, 600)
		KEY_ROW("tooltip_duration", "6000", umgebung_t::tooltip_duration, 6000)
		KEY_ROW("toolbar_max_width", "3", umgebung_t::toolbar_max_width, 3)
		KEY_ROW("toolbar_max_height", "4", umgebung_t::toolbar_max_height, 4)
		KEY_ROW("cursor_overlay_color", "156", umgebung_t::cursor_overlay_color, 156)
		KEY_ROW("show_names", "5", umgebung_t::show_names, 5)
		KEY_ROW("show_month", "4", umgebung_t::show_month, 4)
		KEY_ROW("fast_forward", "60", umgebung_t::fast_forward, 60)
		KEY_ROW("frames_per_second", "40", umgebung_t::fps, 40)
		KEY_ROW("simple_drawing_tile_size", "30", umgebung_t::simple_drawing_tile_size, 30)
		KEY_ROW("simple_drawing_fast_forward", "0", umgebung_t::simple_drawing_fast_forward, 0)
		KEY_ROW("visualize_schedule", "0", umgebung_t::visualize_schedule, 0)
		KEY_ROW("show_vehicle_states", "2", umgebung_t::show_vehicle_states, 2)
		KEY_ROW("hide_rail_return_ticket", "0", umgebung_t::hide_rail_return_ticket, 0)
		KEY_ROW("chat_transparency", "50", umgebung_t::chat_transparency, 50)
		KEY_ROW("server_frames_ahead", "6", umgebung_t::server_frames_ahead, 6)
		KEY_ROW("additional_client_frames_behind", "2", umgebung_t::additional_client_frames_behind, 2)
		KEY_ROW("server_frames_per_step", "5", umgebung_t::server_frames_per_step, 5)
		KEY_ROW("server_frames_between_checks", "128", umgebung_t::server_frames_between_checks, 128)
		KEY_ROW("pause_server_no_clients", "1", umgebung_t::pause_server_no_clients, 1)
		KEY_ROW("announce_server", "1", umgebung_t::server_announce, 1)
		KEY_ROW("server_announce", "1", umgebung_t::server_announce, 1)
		KEY_ROW("server_announce_intervall", "120", umgebung_t::server_announce_interval, 120)
		KEY_ROW("server_announce_interval", "30", umgebung_t::server_announce_interval, 60)
		KEY_ROW("drive_left", "1", s.drive_left, 1)
		KEY_ROW("signals_on_left", "1", s.signals_on_left, 1)
		KEY_ROW("allow_underground_transformers", "0", s.allow_underground_transformers, 0)
		KEY_ROW("autosave", "3", umgebung_t::autosave, 3)
		KEY_ROW("max_route_steps", "5000", s.max_route_steps, 5000)
		KEY_ROW("max_hops", "300", s.max_hops, 300)
		KEY_ROW("max_transfers", "4", s.max_transfers, 4)
		KEY_ROW("bonus_basefactor", "99", s.bonus_basefactor, 99)
		KEY_ROW("special_building_distance", "5", s.special_building_distance, 5)
		KEY_ROW("minimum_city_distance", "20", s.minimum_city_distance, 20)
		KEY_ROW("industry_increase_every", "0", s.industry_increase_every, 0)
		KEY_ROW("passenger_factor", "8", s.passenger_factor, 8)
		KEY_ROW("factory_worker_percentage", "40", s.factory_worker_percentage, 40)
		KEY_ROW("factory_worker_radius", "50", s.factory_worker_radius, 50)
		KEY_ROW("factory_worker_minimum_towns", "0", s.factory_worker_minimum_towns, 0)
		KEY_ROW("factory_worker_maximum_towns", "6", s.factory_worker_maximum_towns, 6)
		KEY_ROW("factory_arrival_periods", "0", s.factory_arrival_periods, 1)
		KEY_ROW("factory_enforce_demand", "0", s.factory_enforce_demand, 0)
		KEY_ROW("maximum_intransit_percentage", "200", s.factory_maximum_intransit_percentage, 200)
		KEY_ROW("tourist_percentage", "20", s.tourist_percentage, 20)
		KEY_ROW("seperate_halt_capacities", "1", s.seperate_halt_capacities, 1)
		KEY_ROW("pay_for_total_distance", "2", s.pay_for_total_distance, 2)
		KEY_ROW("avoid_overcrowding", "1", s.avoid_overcrowding, 1)
		KEY_ROW("no_routing_over_overcrowded", "1", s.no_routing_over_overcrowding, 1)
		KEY_ROW("passenger_multiplier", "45", s.passenger_multiplier, 45)
		KEY_ROW("mail_multiplier", "25", s.mail_multiplier, 25)
		KEY_ROW("goods_multiplier", "26", s.goods_multiplier, 26)
		KEY_ROW("electricity_multiplier", "3", s.electricity_multiplier, 3)
		KEY_ROW("growthfactor_villages", "410", s.growthfactor_small, 410)
		KEY_ROW("growthfactor_cities", "210", s.growthfactor_medium, 210)
		KEY_ROW("growthfactor_capitals", "110", s.growthfactor_large, 110)
		KEY_ROW("random_pedestrians", "0", s.random_pedestrians, 0)
		KEY_ROW("stop_pedestrians", "0", s.show_pax, 0)
		KEY_ROW("citycar_level", "9", s.verkehr_level, 9)
		KEY_ROW("default_citycar_life", "48", s.stadtauto_duration, 48)
		KEY_ROW("allow_buying_obsolete_vehicles", "0", s.allow_buying_obsolete_vehicles, 0)
		KEY_ROW("used_vehicle_reduction", "-5", s.used_vehicle_reduction, 0)
		KEY_ROW("starting_money", "1e6", s.starting_money, 1000000)
		KEY_ROW("remove_dummy_player_months", "12", s.remove_dummy_player_months, 12)
		KEY_ROW("unprotect_abondoned_player_months", "24", s.unprotect_abondoned_player_months, 24)
		KEY_ROW("random_player_colors", "1", s.random_player_colors, 1)
		KEY_ROW("maintenance_building", "4000", s.maintenance_building, 4000)
		KEY_ROW("numbered_stations", "1", s.numbered_stations, 1)
		KEY_ROW("station_coverage", "3", s.station_coverage, 3)
		KEY_ROW("bits_per_month", "18", s.bits_per_month, 18)
		KEY_ROW("use_timeline", "1", s.use_timeline, 1)
		KEY_ROW("starting_year", "1880", s.starting_year, 1880)
		KEY_ROW("starting_month", "1", s.starting_month, 0)
		KEY_ROW("river_number", "4", s.river_number, 4)
		KEY_ROW("river_min_length", "8", s.min_river_length, 8)
		KEY_ROW("river_max_length", "128", s.max_river_length, 128)
		KEY_ROW("forest_base_size", "30", s.forest_base_size, 30)
		KEY_ROW("forest_map_size_divisor", "40", s.forest_map_size_divisor, 40)
		KEY_ROW("forest_count_divisor", "10", s.forest_count_divisor, 10)
		KEY_ROW("forest_inverse_spare_tree_density", "7", s.forest_inverse_spare_tree_density, 7)
		KEY_ROW("max_no_of_trees_on_square", "4", s.max_no_of_trees_on_square, 4)
		KEY_ROW("tree_climates", "0x1F", s.tree_climates, 31)
		KEY_ROW("no_tree_climates", "010", s.no_tree_climates, 8)
		KEY_ROW("no_trees", "1", s.no_trees, 1)
		KEY_ROW("diagonal_multiplier", "512", s.pak_diagonal_multiplier, 512)
		KEY_ROW("tile_height", "8", umgebung_t::tile_height, 8)
		KEY_ROW("factory_spacing", "9", s.min_factory_spacing, 9)
		KEY_ROW("min_factory_spacing", "10", s.min_factory_spacing, 10)
		KEY_ROW("max_factory_spacing", "50", s.max_factory_spacing, 50)
		KEY_ROW("max_factory_spacing_percentage", "25", s.max_factory_spacing_percent, 25)
		KEY_ROW("crossconnect_factories", "1", s.crossconnect_factories, 1)
		KEY_ROW("crossconnect_factories_percentage", "50", s.crossconnect_factor, 50)
		KEY_ROW("electric_promille", "200", s.electric_promille, 200)
		KEY_ROW("just_in_time", "0", s.just_in_time, 0)
		KEY_ROW("beginner_price_factor", "1200", s.beginner_price_factor, 1200)
		KEY_ROW("first_beginner", "1", s.beginner_mode, 1)
		KEY_ROW("toll_runningcost_percentage", "10", s.way_toll_runningcost_percentage, 10)
		KEY_ROW("toll_waycost_percentage", "20", s.way_toll_waycost_percentage, 20)
		KEY_ROW("cost_multiply_dock", "100", s.cost_multiply_dock, -10000)
		KEY_ROW("cost_multiply_station", "101", s.cost_multiply_station, -10100)
		KEY_ROW("cost_multiply_roadstop", "102", s.cost_multiply_roadstop, -10200)
		KEY_ROW("cost_multiply_airterminal", "103", s.cost_multiply_airterminal, -10300)
		KEY_ROW("cost_multiply_post", "104", s.cost_multiply_post, -10400)
		KEY_ROW("cost_multiply_headquarter", "105", s.cost_multiply_headquarter, -10500)
		KEY_ROW("cost_depot_air", "106", s.cost_depot_air, -10600)
		KEY_ROW("cost_depot_rail", "107", s.cost_depot_rail, -10700)
		KEY_ROW("cost_depot_road", "108", s.cost_depot_road, -10800)
		KEY_ROW("cost_depot_ship", "109", s.cost_depot_ship, -10900)
		KEY_ROW("cost_buy_land", "200", s.cost_buy_land, -20000)
		KEY_ROW("cost_alter_land", "111", s.cost_alter_land, -11100)
		KEY_ROW("cost_set_slope", "112", s.cost_set_slope, -11200)
		KEY_ROW("cost_found_city", "113", s.cost_found_city, -11300)
		KEY_ROW("cost_multiply_found_industry", "114", s.cost_multiply_found_industry, -11400)
		KEY_ROW("cost_remove_tree", "115", s.cost_remove_tree, -11500)
		KEY_ROW("cost_multiply_remove_haus", "116", s.cost_multiply_remove_haus, -11600)
		KEY_ROW("cost_multiply_remove_field", "117", s.cost_multiply_remove_field, -11700)
		KEY_ROW("cost_transformer", "118", s.cost_transformer, -11800)
		KEY_ROW("cost_maintain_transformer", "119", s.cost_maintain_transformer, -11900)
		KEY_ROW("way_straight", "3", s.way_straight, 3)
		KEY_ROW("way_curve", "4", s.way_curve, 4)
		KEY_ROW("way_double_curve", "8", s.way_double_curve, 8)
		KEY_ROW("way_90_curve", "20", s.way_90_curve, 20)
		KEY_ROW("way_slope", "12", s.way_slope, 12)
		KEY_ROW("way_tunnel", "9", s.way_tunnel, 9)
		KEY_ROW("way_max_bridge_len", "20", s.way_max_bridge_len, 20)
		KEY_ROW("way_leaving_road", "30", s.way_leaving_road, 30)
		KEY_ROW("with_private_paks", "0", s.with_private_paks, 0)
	};
#undef KEY_ROW
	for (auto const& r : rows) {
		SCOPED_TRACE(r.key);
		settings_t s;
		umgebung_t::init();
		// The announce switch and its interval can each be set by two spellings of a key. Without
		// the reset, the second row would find the value the first had left and could pass without
		// its key being read.
		umgebung_t::server_announce = 0;
		umgebung_t::server_announce_interval = 900;
		umgebung_t::tile_height = 16;
		parse(s, std::string(r.key) + "=" + r.value + "\n");
		EXPECT_EQ(r.target(s), r.expected);
	}
}

// The texts are static fields, so a row takes the address of its target and puts it through both
// cases: an empty value first, then one with blanks around it.
TEST_F(koluconf, every_text_key)
{
	struct { char const* key; plainstring* target; } const rows[] = {
		{ "server_dns", &umgebung_t::server_dns }, { "server_name", &umgebung_t::server_name },
		{ "server_comments", &umgebung_t::server_comments }, { "server_email", &umgebung_t::server_email },
		{ "server_pakurl", &umgebung_t::server_pakurl }, { "server_infurl", &umgebung_t::server_infurl },
		{ "server_admin_pw", &umgebung_t::server_admin_pw }, { "nickname", &umgebung_t::nickname } };
	for (auto const& r : rows) {
		SCOPED_TRACE(r.key);
		settings_t s;
		*r.target = "before";
		parse(s, std::string(r.key) + "=\n");  // an empty value leaves the target
		EXPECT_STREQ(*r.target, "before");
		parse(s, std::string(r.key) + "=\t  some text \n");
		EXPECT_STREQ(*r.target, "some text ");  // leading blanks skipped, trailing ones kept
		*r.target = "";
	}
}

// Checks a log written at a high detail level for the password, and also for a message that must
// be there, so an empty log cannot pass.
TEST_F(koluconf, the_password_is_never_logged)
{
	std::string const log_path = temp_path("koluconf.log");
	uint8 const level = umgebung_t::debug_level;
	umgebung_t::debug_level = 4;
	// The global pointer is put back inside the block below, before the local log it points to is
	// destroyed.
	log_t* const kept = program_log;
	{
		// The block ends the life of the log object before its file is opened for reading.
		log_t log(log_path.c_str(), true, true, false, nullptr);
		program_log = &log;
		settings_t s;
		// The locality factor of 0 is there to be refused: it makes the parse write a message that
		// the test can look for.
		parse(s, "server_admin_pw=very-secret\nlocality_factor[0]=1900,0\nplayer_color[1]=3,99\n");
		EXPECT_STREQ(umgebung_t::server_admin_pw, "very-secret");
		program_log = kept;
	}
	// Level, pointer and password are restored before the first fatal check, so a log file that
	// cannot be opened does not leak the changed state into later tests.
	umgebung_t::debug_level = level;
	umgebung_t::server_admin_pw = "";
	FILE* const f = fopen(log_path.c_str(), "rb");
	ASSERT_NE(f, nullptr);
	// One byte is kept free for the terminating zero, which strstr needs.
	char buffer[8192];
	size_t const n = fread(buffer, 1, sizeof(buffer) - 1, f);
	fclose(f);
	buffer[n] = 0;
	// Proves that the log was in use during this parse; only then does the missing password on the
	// next line mean anything.
	EXPECT_NE(strstr(buffer, "locality_factor second value must be larger than zero!"), nullptr);
	EXPECT_EQ(strstr(buffer, "very-secret"), nullptr);
}

// Each key stands in a chosen pair of files with different values, so the result tells which file
// was read last. The first pass uses the folder pak/, the second other/, both with the same
// program and user files.
TEST_F(koluconf, files_at_start_up_in_their_order)
{
	testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
	std::string const root = std::string(testing::TempDir()) + "kol_conf_" + std::to_string(getpid()) + "_" + info->name() + "/";
	std::string const program = root + "program/";
	std::string const home = root + "home/";
	// Parents stand before their children in the list, because mkdir creates only the last folder
	// of a path.
	for (std::string const& dir : { root, program, program + "config/", program + "pak/", program + "pak/config/",
	                                program + "other/", program + "other/config/", home }) {
		mkdir(dir.c_str(), 0755);
	}
	// bonus_basefactor stands in this file alone and shows that its values survive the later ones.
	// The other keys are there to be overridden, or to show that they are not.
	write_text(program + "config/dizedudo.duv",
	           "max_hops=1\nmax_transfers=1\nbonus_basefactor=1\ndisplay_width=640\npak_file_path=pak/\ndiagonal_multiplier=600\n");
	write_text(home + "dizedudo.duv", "max_hops=2\nstation_coverage=5\n");
	// The width and the path are there to be ignored: an object-data set may not change either of
	// them.
	write_text(program + "pak/config/dizedudo.duv", "max_transfers=3\nstation_coverage=3\ndisplay_width=1024\npak_file_path=elsewhere/\n");
	write_text(program + "other/config/dizedudo.duv", "max_transfers=4\ndiagonal_multiplier=512\ntile_height=8\n");

	// The default settings are static and outside the fixture's care, so a copy is put back at the
	// end.
	settings_t const kept = umgebung_t::default_settings;
	umgebung_t::default_settings = settings_t();
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(program.c_str());
	// Lives until the end of the test, past the point where home_dir is set back to null, so the
	// text stays valid for as long as home_dir is in use.
	std::string const home_text = home;
	umgebung_t::home_dir = home_text.c_str();

	sint16 width = 0, height = 0, fullscreen = 0;
	plainstring pak;
	// One capture covers both passes; the messages are checked together at the end.
	testing::internal::CaptureStdout();
	umgebung_t::read_base_config(width, height, fullscreen, pak);
	EXPECT_EQ(width, 640);
	EXPECT_STREQ(pak, "");  // the user's file names no folder: it clears the program's
	// Stands in for the choice of a folder: the path came back empty, and the next call needs to
	// know which set to read.
	pak = "pak/";
	// Reads pak/config/dizedudo.duv below the program folder and then the user's file once more.
	// The two numbers are the diagonal multiplier and tile height to use where the set's file
	// names none.
	umgebung_t::read_pak_config(pak, 724, 16);
	settings_t const& s = umgebung_t::default_settings;
	EXPECT_EQ(s.get_max_hops(), 2);           // the user's file after the program's
	EXPECT_EQ(s.get_max_transfers(), 3);      // the object-data set's after the program's
	// The value goes from 5 (user) to 3 (set) and back to 5 (user again). Without the second
	// reading of the user's file it would end at 3.
	EXPECT_EQ(s.get_station_coverage(), 5);   // the user's file read again last
	EXPECT_EQ(s.get_bonus_basefactor(), 1);
	EXPECT_EQ(width, 640);                    // the object-data set cannot change the display
	EXPECT_STREQ(pak, "pak/");
	// The program's file asked for 600, but this value belongs to the set: if the set is silent,
	// the 724 passed in counts, not the program's number.
	EXPECT_EQ(s.get_pak_diagonal_multiplier(), 724);  // the set names none: built in

	// A folder from the command line ("-objects other/") wins over the files.
	umgebung_t::default_settings = settings_t();
	umgebung_t::read_base_config(width, height, fullscreen, pak);
	pak = "other/";
	umgebung_t::read_pak_config(pak, 724, 16);
	std::string const out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(umgebung_t::default_settings.get_max_transfers(), 4);
	// This set names both values, so its 512 and 8 win over the 724 and 16 passed in.
	EXPECT_EQ(umgebung_t::default_settings.get_pak_diagonal_multiplier(), 512);
	EXPECT_EQ(umgebung_t::tile_height, 8);
	// The vehicles keep a multiplier of their own, which has to follow the one in the settings.
	EXPECT_EQ(vehikel_basis_t::get_diagonal_multiplier(), 512);
	// The program's and the set's files are named from the program folder.
	EXPECT_NE(out.find("parse_koluconf() at config/dizedudo.duv: Reading dizedudo.duv successful!\n"), std::string::npos);
	EXPECT_NE(out.find("parse_koluconf() at other/config/dizedudo.duv: "), std::string::npos);
	// The user's file lies outside the program folder and is named by its full path.
	EXPECT_NE(out.find("parse_koluconf() at " + home + "dizedudo.duv: "), std::string::npos);

	umgebung_t::default_settings = kept;
	umgebung_t::program_dir.clear();
	umgebung_t::home_dir = nullptr;
	umgebung_t::tile_height = 16;
	// The fixture does not reset the vehicles' multiplier, so it is put back here for later tests
	// in this process.
	vehikel_basis_t::set_diagonal_multiplier(724, 724);
	// The folder name holds the process id and the test name, so only this run's tree is removed.
	// The quotes keep a temporary path with blanks in one piece.
	std::string const cmd = "rm -rf '" + root + "'";
	EXPECT_EQ(system(cmd.c_str()), 0);
}
