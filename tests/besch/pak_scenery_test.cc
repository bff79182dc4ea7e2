// Trees and ground objects: node versions, season images, and the
// registries of trees, standing and moving ground objects and smoke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "besch/baum_besch.h"
#include "besch/bild_besch.h"
#include "besch/groundobj_besch.h"
#include "besch/skin_besch.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/wolke.h"
#include "koltools.h"
#include "pak_descriptor_fixture.h"
#include "pakwriter/pak_pictures.h"
#include "pakwriter/pak_scenery.h"
#include "vehicle/movingobj.h"

namespace {

// lists x pictures distinct pictures, tags from first on.
std::vector<std::vector<pak_node_t>> picture_grid(int lists, int pictures, int first)
{
	std::vector<std::vector<pak_node_t>> grid(lists);
	for (int i = 0; i < lists; i++) {
		for (int j = 0; j < pictures; j++) {
			// Tags run on from list to list: 5 lists of 4 pictures from 20 use 20 to 39, and list
			// 1 starts at 24. Callers keep their ranges apart, since equal pictures would share
			// one number and hide a mix-up.
			grid[i].push_back(tagged_picture(first + i * pictures + j));
		}
	}
	return grid;
}

uint16 number(bild_besch_t const* bild)
{
	// A missing picture gives the same number as an unregistered one, so results can be compared
	// without a null check.
	return bild ? bild->get_nummer() : 0xFFFF;
}

} // namespace

TEST(pak_tree, versions_and_climates)
{
	descriptor_fixture_t f;
	// The numbers after the name are version, climate bits, weight and seasons. What a version
	// doesn't store gets a default, which the checks below look for.
	f.load({ tree_node("Two", 2, 0x0011, 5, 4), tree_node("One", 1, 0, 7, 0), tree_node("Zero", 0, 0, 0, 0),
	         tree_node("Odd", 5, 0x0011, 5, 4) });
	EXPECT_EQ(baum_t::find_tree("Two"), nullptr);  // not before the list is complete
	ASSERT_TRUE(f.finish());
	baum_besch_t const* const two = baum_t::find_tree("Two");
	ASSERT_NE(two, nullptr);
	for (int climate = 0; climate < 8; climate++) {
		// 0x0011 has bits 0 and 4 set, so those two climates are allowed.
		EXPECT_EQ(two->is_allowed_climate(climate), climate == 0 || climate == 4) << climate;
	}
	EXPECT_EQ(two->get_distribution_weight(), 5);
	EXPECT_EQ(two->get_seasons(), 4);
	baum_besch_t const* const one = baum_t::find_tree("One");
	EXPECT_EQ(one->get_distribution_weight(), 7);
	EXPECT_EQ(one->get_allowed_climate_bits(), 0x7Fu);
	EXPECT_EQ(one->get_seasons(), 0);
	// The unknown version 5 is treated like version 0: its stored climates and weight are ignored
	// in favour of weight 3 and climates 0 to 6.
	for (char const* name : { "Zero", "Odd" }) {
		baum_besch_t const* const tree = baum_t::find_tree(name);
		EXPECT_EQ(tree->get_distribution_weight(), 3) << name;
		EXPECT_EQ(tree->get_allowed_climate_bits(), 0x7Fu) << name;
	}
	EXPECT_TRUE(f.log.contains("climates=$11, seasons 4, and weight=5 (ver=2, node.size=6)"));
	EXPECT_EQ(baum_t::find_tree("Birch"), nullptr);
}

TEST(pak_tree, season_images_and_the_image_table)
{
	descriptor_fixture_t f;
	// Old keeps one list for each pair of season and age, while the version 2 trees keep one list
	// for each age with one picture per season.
	f.load({ tree_node("Old", 1, 0, 2, 0, picture_grid(10, 1, 0)), tree_node("Four", 2, 0x10, 1, 4, picture_grid(5, 4, 20)),
	         tree_node("Two", 2, 0x10, 1, 2, picture_grid(5, 2, 50)) });
	ASSERT_TRUE(f.finish());
	baum_besch_t const* const old = baum_t::find_tree("Old");
	EXPECT_EQ(old->get_seasons(), 2);  // ten lists of five ages
	obj_besch_t const* const old_lists = old->get_child<obj_besch_t>(2);
	// In the old layout the list index is season * 5 + age, so season 1 and age 3 use list 1 * 5 +
	// 3 = 8. Season 2 would need list 13 of 10 and gives no image.
	uint16 const entry_8 = old_lists->get_child<obj_besch_t>(8)->get_child<bild_besch_t>(0)->get_nummer();
	EXPECT_EQ(old->get_bild_nr(1, 3), entry_8);
	EXPECT_EQ(old->get_bild_nr(2, 3), 0xFFFF);

	// Kinds by name: Four 0, Old 1, Two 2.
	ASSERT_EQ(baum_t::get_anzahl_besch(), 3u);
	// The list of kinds ends with a null entry that the count of 3 leaves out.
	EXPECT_EQ(baum_t::get_all_besch()[3], nullptr);
	baum_besch_t const* const four = baum_t::get_all_besch()[0];
	baum_besch_t const* const two = baum_t::get_all_besch()[2];
	EXPECT_STREQ(four->get_name(), "Four");
	struct case_t
	{
		int season, image_season_four, image_season_two;
	};
	// Season 4 is the special case: the four-season tree falls back to its image season 2, and the
	// two-season trees use their second image season there and nowhere else in this table. Old has
	// two seasons by its list count, so it follows the same column as Two.
	case_t const cases[] = { { 0, 0, 0 }, { 1, 1, 0 }, { 3, 3, 0 }, { 4, 2, 1 } };
	for (case_t const& c : cases) {
		for (int age = 0; age < 5; age++) {
			EXPECT_EQ(baum_t::get_image(0, c.season, age), four->get_bild_nr(c.image_season_four, age)) << c.season;
			EXPECT_EQ(baum_t::get_image(2, c.season, age), two->get_bild_nr(c.image_season_two, age)) << c.season;
			EXPECT_EQ(baum_t::get_image(1, c.season, age), old->get_bild_nr(c.image_season_two, age)) << c.season;
		}
	}
	EXPECT_NE(baum_t::get_image(0, 1, 2), baum_t::get_image(0, 0, 2));

	// Climate 4 holds all three, weighted; climate 1 only Old.
	EXPECT_EQ(baum_t::get_climate_list(4).get_count(), 3u);
	// The weights are 1 for Four, 1 for Two and 2 for Old.
	EXPECT_EQ(baum_t::get_climate_list(4).get_sum_weight(), 4u);
	set_random_seed(5, 0xFFFFFFFF);
	EXPECT_EQ(baum_t::random_tree_for_climate(1), old);
	// The default climate bits 0x7F cover climates 0 to 6, so not even Old grows in climate 7.
	EXPECT_EQ(baum_t::random_tree_for_climate(7), nullptr);
}

TEST(pak_tree, registry_limits)
{
	{
		// The inner block ends this fixture before the next one begins, so the second part starts
		// with empty registries.
		descriptor_fixture_t f;
		ASSERT_TRUE(f.finish());
		EXPECT_TRUE(f.log.contains("No trees found - feature disabled"));
		EXPECT_EQ(baum_t::find_tree("Any"), nullptr);
	}
	descriptor_fixture_t f;
	std::vector<pak_node_t> trees;
	// 256 trees are one more than the registry can number.
	for (int i = 0; i < 256; i++) {
		trees.push_back(tree_node(("Tree" + std::to_string(i)).c_str(), 2, 1, 1, 1));
	}
	f.load(std::move(trees));
	// Completing the list here makes the overlay hit a finished list, so finish has to rebuild it
	// without the replaced Tree7.
	baum_t::alles_geladen();
	baum_besch_t const* const first_tree7 = baum_t::find_tree("Tree7");
	f.load({ tree_node("Tree7", 2, 2, 9, 1) }, "addon.pak");
	EXPECT_TRUE(f.log.contains("Object Tree7 was overlaid by addon!"));
	ASSERT_TRUE(f.finish());
	EXPECT_TRUE(f.log.contains("Maximum tree count exceeded! (max 255 instead of 256)"));
	EXPECT_EQ(baum_t::get_anzahl_besch(), 255u);
	// The old descriptor is compared by address and not read, as the overlay has freed it.
	EXPECT_NE(baum_t::get_registry().get("Tree7"), first_tree7);  // freed with the overlay
}

TEST(pak_groundobj, versions_speed_and_registries)
{
	descriptor_fixture_t f;
	pak_groundobj_t rock;
	rock.preis = 500;
	rock.trees_on_top = 3;
	pak_groundobj_t deer;
	deer.speed = 40;
	// The speed alone decides the registry: the deer moves although its waytype is 0, and the
	// snail although it leaves the waytype at its default.
	deer.waytype = 0;
	pak_groundobj_t snail;
	snail.speed = 1;
	f.load({ groundobj_node("Rock", rock), groundobj_node("Deer", deer), groundobj_node("Snail", snail),
	         groundobj_node("Bush", {}) });
	ASSERT_TRUE(f.finish());
	EXPECT_TRUE(f.log.contains("climates=$7F, seasons 1, weight=1, speed=40, ways=0, cost=0"));

	vector_tpl<groundobj_besch_t*> const& standing = groundobj_t::get_all_besch();
	ASSERT_EQ(standing.get_count(), 2u);
	// Objects are sorted by name and indexed by position, so Bush comes before Rock although it
	// was read last.
	EXPECT_STREQ(standing[0]->get_name(), "Bush");
	EXPECT_STREQ(standing[1]->get_name(), "Rock");
	EXPECT_EQ(standing[1]->get_index(), 1);
	EXPECT_EQ(standing[1]->get_preis(), 500u);
	EXPECT_TRUE(standing[1]->can_built_trees_here());
	EXPECT_FALSE(standing[0]->can_built_trees_here());

	vector_tpl<groundobj_besch_t*> const& moving = movingobj_t::get_all_besch();
	ASSERT_EQ(moving.get_count(), 2u);
	EXPECT_STREQ(moving[0]->get_name(), "Deer");
	EXPECT_EQ(moving[0]->get_speed(), 512u);
	EXPECT_STREQ(moving[1]->get_name(), "Snail");
	// Both speeds fit speed * 1024 / 80 rounded down: 40 gives 512, and 1 gives 12.8, hence 12.
	EXPECT_EQ(moving[1]->get_speed(), 12u);
	EXPECT_EQ(moving[1]->get_index(), 1);

	EXPECT_FALSE(read_tree(root_node({ groundobj_node("Future", {}, 2) })));
	EXPECT_TRUE(f.log.contains("version 2 not supported!"));
	pak_node_t cut = groundobj_node("Cut", {});
	// One byte less than a full node is enough to make the read fail.
	cut.data.resize(cut.data.size() - 1);
	EXPECT_FALSE(read_tree(root_node({ cut })));
	EXPECT_TRUE(f.log.contains("GOBJ-node is too short for a ground object"));
}

TEST(pak_groundobj, season_images_and_the_choice_by_climate_and_slope)
{
	descriptor_fixture_t f;
	pak_groundobj_t flowers;
	flowers.seasons = 4;
	flowers.climates = 0x10;
	flowers.weight = 5;
	// One list of four pictures means one phase with four seasons. The 16 lists of one picture for
	// the stones mean 16 phases with one season.
	flowers.phases = picture_grid(1, 4, 0);
	pak_groundobj_t stones;
	stones.climates = 0x10;
	stones.weight = 1;
	stones.phases = picture_grid(16, 1, 10);
	f.load({ groundobj_node("Flowers", flowers), groundobj_node("Stones", stones) });
	ASSERT_TRUE(f.finish());
	groundobj_besch_t const* const fl = groundobj_t::get_all_besch()[0];
	EXPECT_EQ(fl->get_seasons(), 4);
	EXPECT_EQ(fl->get_phases(), 1);
	obj_besch_t const* const lists = fl->get_child<obj_besch_t>(2);
	for (int season = 0; season < 4; season++) {
		// The outer list is chosen by phase and the picture in it by season, the reverse of the
		// argument order of get_bild.
		bild_besch_t const* const expected = lists->get_child<obj_besch_t>(0)->get_child<bild_besch_t>(season);
		EXPECT_EQ(number(fl->get_bild(season, 0)), number(expected)) << season;
	}
	EXPECT_NE(number(fl->get_bild(0, 0)), number(fl->get_bild(3, 0)));
	EXPECT_EQ(fl->get_bild(4, 0), nullptr);
	EXPECT_EQ(fl->get_bild(0, 1), nullptr);

	// The fixed seed makes the draws repeatable. On slope 3 the flowers must not turn up, even
	// with weight 5 against 1 for the stones.
	set_random_seed(3, 0xFFFFFFFF);
	for (int i = 0; i < 8; i++) {
		EXPECT_STREQ(groundobj_t::random_groundobj_for_climate(4, 3)->get_name(), "Stones");  // sloped: 16 phases only
	}
	bool flat_flowers = false;
	for (int i = 0; i < 20; i++) {
		// On flat ground the flowers can be drawn, and their greater weight makes it all but
		// certain that twenty draws include them.
		flat_flowers |= groundobj_t::random_groundobj_for_climate(4, 0) == fl;
	}
	EXPECT_TRUE(flat_flowers);
	EXPECT_EQ(groundobj_t::random_groundobj_for_climate(2, 0), nullptr);
}

TEST(pak_groundobj, empty_registries_keep_one_empty_entry)
{
	descriptor_fixture_t f;
	ASSERT_TRUE(f.finish());
	EXPECT_TRUE(f.log.contains("No groundobj found - feature disabled"));
	EXPECT_TRUE(f.log.contains("No movingobj found - feature disabled"));
	// A count of 1 doesn't prove that an object exists: code that walks these lists must expect
	// the null entry.
	ASSERT_EQ(groundobj_t::get_all_besch().get_count(), 1u);
	EXPECT_EQ(groundobj_t::get_all_besch()[0], nullptr);
	EXPECT_EQ(movingobj_t::get_all_besch()[0], nullptr);
	EXPECT_EQ(groundobj_t::random_groundobj_for_climate(4, 0), nullptr);
	EXPECT_EQ(movingobj_t::random_for_climate(4), nullptr);
}

TEST(pak_smoke, skins_are_listed_once_and_replaced_by_name)
{
	descriptor_fixture_t f;
	f.load({ skin_node(obj_smoke, "Steam", { tagged_picture(1) }), skin_node(obj_smoke, "Soot", { tagged_picture(2) }) });
	// The reference stays bound to the registry's own list, so the checks after the second load
	// see the replacement. Smoke skins are listed as soon as they are read, without finish.
	vector_tpl<skin_besch_t const*> const& skins = wolke_t::get_smoke_skins();
	skin_besch_t const* const first_steam = skins[0];
	f.load({ skin_node(obj_smoke, "Steam", { tagged_picture(3) }) }, "addon.pak");
	ASSERT_EQ(skins.get_count(), 2u);
	// The new Steam takes over the place of the old one, so the order of the list doesn't change.
	EXPECT_STREQ(skins[0]->get_name(), "Steam");
	EXPECT_STREQ(skins[1]->get_name(), "Soot");
	EXPECT_NE(skins[0], first_steam);
	// Registering a skin that is already listed must not add it again.
	wolke_t::register_besch(skins[1]);
	EXPECT_EQ(skins.get_count(), 2u);
	// The replaced skin is no longer in the list, so a cleanup that walks the list can't reach it
	// and the test frees it here.
	obj_reader_t::delete_unkept_tree(const_cast<skin_besch_t*>(first_steam));
}
