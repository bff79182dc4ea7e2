// The cities' growth rules: the rules file, the savegame block, matching.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "loadsave_test_util.h"
#include "map_test_objects.h"
#include "tiny_world.h"
#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "kolcity.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "kolworld.h"

namespace {

// A folder with config/cityrules.tab of the text, and the user folder unset.
struct rules_file_t
{
	std::string folder;
	// Initialised before the constructor body runs, so it holds the old pointer by the time the
	// body sets home_dir to null. Only the pointer is kept, not a copy of the path.
	char const* const saved_home = umgebung_t::home_dir;
	explicit rules_file_t(std::string const& text)
	{
		folder = loadsave_test::temp_path("pak/");
		std::filesystem::create_directories(folder + "config");
		// The stream is a temporary, closed at the end of this statement, so the text is complete
		// on disk before a test calls cityrules_init.
		std::ofstream(folder + "config/cityrules.tab") << text;
		umgebung_t::home_dir = nullptr;
	}
	// The rules are static to stadt_t and outlive the test. Both calls are made so that neither
	// rule lists nor changed numbers reach the next test.
	~rules_file_t()
	{
		umgebung_t::home_dir = saved_home;
		stadt_t::rules().clear();
		stadt_t::rules().reset_values();
	}
};

}  // namespace


TEST(city_rules, values_defaults_and_patterns)
{
	rules_file_t file("minimum_building_desity = 40\n"
	                  "house_1 = S.s S.s S.s\n"
	                  "house_1.chance = 3\n"
	                  "house_3 = ... .s. ...\n"
	                  "road_1 = .Sx ... ...\n");
	ASSERT_TRUE(stadt_t::cityrules_init(file.folder.c_str()));
	city_rules_t const& r = stadt_t::rules();
	EXPECT_EQ(r.minimum_building_density, 40u) << "the misspelt key gives the default of the right one";
	EXPECT_EQ(r.renovation_percentage, 25u);
	EXPECT_EQ(r.com_start_score, -10);
	// Numbering ends at the first gap: house_1 is read, house_2 is absent, so house_3 is not
	// reached.
	ASSERT_EQ(r.house_rules.get_count(), 1u) << "rule 3 without a rule 2 is never read";
	rule_t const& rule = *r.house_rules[0];
	EXPECT_EQ(rule.chance, 3);
	ASSERT_EQ(rule.entries.get_count(), 6u);
	// Entries are in 7 x 7 coordinates with the candidate at (3, 3), so a 3 x 3 pattern covers 2
	// to 4 both ways. The first group "S.s" is row 2: 'S' at (2, 2), the dot gives no entry, 's'
	// at (4, 2).
	int const expected[6][3] = { { 2, 2, 'S' }, { 4, 2, 's' }, { 2, 3, 'S' }, { 4, 3, 's' }, { 2, 4, 'S' }, { 4, 4, 's' } };
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(rule.entries[(uint32)i].x, expected[i][0]) << i;
		EXPECT_EQ(rule.entries[(uint32)i].y, expected[i][1]) << i;
		EXPECT_EQ(rule.entries[(uint32)i].flag, (char)expected[i][2]) << i;
	}
	ASSERT_EQ(r.road_rules.get_count(), 1u);
	EXPECT_EQ(r.road_rules[0]->entries.get_count(), 1u) << "the unknown 'x' is ignored";
}


TEST(city_rules, bad_patterns_and_a_missing_file_leave_rules_out)
{
	// Even sizes, sizes beyond 7 and a 5 x 5 rule one character short.
	rules_file_t file("house_1 = .... .... .... ....\n"
	                  "house_2 = ........ ........\n"
	                  "house_3 = ..... ..... ..... ..... ....\n"
	                  "house_4 = ..... ..... ..... ..... .....\n");
	ASSERT_TRUE(stadt_t::cityrules_init(file.folder.c_str()));
	// A malformed rule is skipped but does not end the numbering as a missing one does: house_4 is
	// still read after three rejected rules. Its pattern is all dots, so it counts as a rule
	// though it sets no condition.
	EXPECT_EQ(stadt_t::rules().house_rules.get_count(), 1u) << "only the well-formed 5 x 5 rule";

	umgebung_t::home_dir = nullptr;
	// The failed call also drops what the call before had loaded: the one house rule is gone
	// afterwards.
	EXPECT_FALSE(stadt_t::cityrules_init("/nonexistent/"));
	EXPECT_TRUE(stadt_t::rules().house_rules.empty()) << "no rules: the cities build nothing, the game goes on";
	EXPECT_EQ(stadt_t::rules().minimum_building_density, 25u);
}


TEST(city_rules, matching_in_four_rotations_and_at_the_edge)
{
	tiny_world_t world(10, 10);
	stadt_t city(nullptr, koord(5, 5), 0);
	rule_t rule;
	// Against the centre (3, 3) this entry is the offset (-1, -1), so for the candidate (5, 5) it
	// asks for a road on (4, 4).
	rule.entries.append(rule_entry_t(2, 2, 's'));  // north-west of the candidate
	EXPECT_FALSE(city.rule_matches_any_rotation(koord(5, 5), rule));
	// Offset (-1, +1) from the candidate. Unturned, the rule still looks at the empty (4, 4) and
	// fails; turned by 90 it looks here.
	world.lay_road({ koord(4, 6) });  // south-west: the rule turned by 90
	EXPECT_FALSE(city.rule_matches(koord(5, 5), rule, 0));
	EXPECT_TRUE(city.rule_matches(koord(5, 5), rule, 90));
	EXPECT_TRUE(city.rule_matches_any_rotation(koord(5, 5), rule));
	rule_t no_road;
	no_road.entries.append(rule_entry_t(2, 2, 'S'));
	// 'S' asks for a square without road. From (0, 0) the entry falls on (-1, -1), and being off
	// the map does not count as having no road.
	EXPECT_FALSE(city.rule_matches(koord(0, 0), no_road, 0)) << "a square off the map fails the rule";
	EXPECT_TRUE(city.rule_matches(koord(1, 1), no_road, 0));
	// Here only x leaves the map: the entry falls on (-1, 0).
	EXPECT_FALSE(city.rule_matches(koord(0, 1), no_road, 0));
	EXPECT_TRUE(city.rule_matches(koord(5, 5), rule_t(), 0)) << "a rule without entries matches";
}


TEST(city_rules, the_savegame_block_round_trips_in_every_mode)
{
	rules_file_t file("renovation_percentage = 7\nres_near_ind = -3\n"
	                  "house_1 = hHn uUt T.s\nhouse_1.chance = -2\nroad_1 = ... ... .s.\nroad_2 = ... ... ...\n");
	ASSERT_TRUE(stadt_t::cityrules_init(file.folder.c_str()));
	for (auto const& m : loadsave_test::all_modes) {
		std::string const first = loadsave_test::temp_path(std::string("rules_") + m.name + "_1");
		std::string const second = loadsave_test::temp_path(std::string("rules_") + m.name + "_2");
		// The reader below takes only the rules block and leaves this string of 95 'x' unread.
		auto const save = [&](std::string const& path) {
			write_stream(path, m.mode, "0.112.4", [](loadsave_t* f) {
				stadt_t::rdwr_cityrules(f);
				char padding[96] = {};
				memset(padding, 'x', sizeof(padding) - 1);
				f->rdwr_str(padding, sizeof(padding));
			});
		};
		save(first);
		// Emptied first, so that the values checked below can only have come from the file. The
		// next mode then saves what this one read back.
		stadt_t::rules().clear();
		stadt_t::rules().reset_values();
		read_stream(first, [](loadsave_t* f) { stadt_t::rdwr_cityrules(f); });
		EXPECT_EQ(stadt_t::rules().renovation_percentage, 7u) << m.name;
		EXPECT_EQ(stadt_t::rules().res_neighbour_score[2], -3) << m.name;
		ASSERT_EQ(stadt_t::rules().house_rules.get_count(), 1u) << m.name;
		EXPECT_EQ(stadt_t::rules().house_rules[0]->chance, -2);
		// Nine characters less the 'U' in the centre and the one dot leave seven.
		EXPECT_EQ(stadt_t::rules().house_rules[0]->entries.get_count(), 7u) << "neither the centre nor the dot";
		ASSERT_EQ(stadt_t::rules().road_rules.get_count(), 2u) << m.name;
		EXPECT_TRUE(stadt_t::rules().road_rules[1]->entries.empty()) << "a rule without conditions";
		save(second);
		EXPECT_EQ(loadsave_test::decompressed(first, m.mode), loadsave_test::decompressed(second, m.mode)) << m.name;
	}
}


// The growth rules and speed bonus a network game brings stand in for the
// program's own only while that game runs: a world made afterwards, or a
// savegame without rules of its own, has the program's again.
TEST(city_rules, a_network_games_rules_go_with_it)
{
	rules_file_t game("renovation_percentage = 33\nroad_1 = ... ... .s.\n");
	std::ofstream(game.folder + "config/speedbonus.tab") << "road=1900,90\n";
	std::string const own_folder = loadsave_test::temp_path("own_pak/");
	std::filesystem::create_directories(own_folder + "config");
	std::ofstream(own_folder + "config/cityrules.tab") << "renovation_percentage = 7\n";
	std::ofstream(own_folder + "config/speedbonus.tab") << "road=1900,50\n";
	std::string const network_save = loadsave_test::temp_path("rules_network.sve");
	std::string const local_save = loadsave_test::temp_path("rules_local.sve");
	bool const kept_network = umgebung_t::network_game;
	struct next_world_t {
		char const* name;
		std::function<void()> make;
	} const next_worlds[] = {
		{ "a new world", [] { tiny_world_t fresh(tiny_world_t::generated_t{}, tiny_world_t::make_settings(16, 16)); } },
		{ "a local savegame", [&local_save] {
			 tiny_world_t w;
			 ASSERT_TRUE(w->laden(local_save.c_str()));
		 } },
	};
	{
		ASSERT_TRUE(stadt_t::cityrules_init(game.folder.c_str()));
		ASSERT_TRUE(vehikelbauer_t::speedbonus_init(game.folder.c_str()));
		tiny_world_t w;
		// The flag during saving decides whether the rules go into the file: the same world is
		// saved once with them and once without.
		umgebung_t::network_game = true;
		ASSERT_TRUE(w->speichern(network_save.c_str(), loadsave_t::binary, "0.112.4", true));
		umgebung_t::network_game = false;
		ASSERT_TRUE(w->speichern(local_save.c_str(), loadsave_t::binary, "0.112.4", true));
	}
	for (next_world_t const& next : next_worlds) {
		SCOPED_TRACE(next.name);
		// The program's own values differ from the game's in each checked point (7 against 33, no
		// road rule against one, 50 against 90), so each check shows which set is in force.
		ASSERT_TRUE(stadt_t::cityrules_init(own_folder.c_str()));
		ASSERT_TRUE(vehikelbauer_t::speedbonus_init(own_folder.c_str()));
		{
			// The block destroys the network game's world before next.make() builds the following
			// one.
			tiny_world_t w;
			umgebung_t::network_game = true;
			ASSERT_TRUE(w->laden(network_save.c_str()));
			umgebung_t::network_game = false;
			EXPECT_EQ(stadt_t::rules().renovation_percentage, 33u) << "the game's rules while it runs";
			EXPECT_EQ(stadt_t::rules().road_rules.get_count(), 1u);
			// The date is in months: 1960 * 12 = 23520. It lies after the table's only year, 1900,
			// so that entry's 90 applies.
			EXPECT_EQ(vehikelbauer_t::get_speedbonus(1960 * 12, road_wt), 90);
		}
		next.make();
		EXPECT_EQ(stadt_t::rules().renovation_percentage, 7u);
		EXPECT_EQ(stadt_t::rules().road_rules.get_count(), 0u);
		EXPECT_EQ(vehikelbauer_t::get_speedbonus(1960 * 12, road_wt), 50);
	}
	umgebung_t::network_game = kept_network;
	// The destructor of rules_file_t resets the city rules only, so the speed bonus table is
	// cleared here.
	vehikelbauer_t::clear_speedbonus();
}
