// The site finders of city factories and of computer players' headquarters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../demoset/loaded_set.h"
#include "../tiny_world.h"
#include "bauer/fabrikbauer.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "sucher/ai_bauplatz_mit_strasse_sucher.h"
#include "sucher/factory_bauplatz_mit_strasse_sucher.h"

namespace {

// Both ends are included: row(5, 2, 8) gives the seven squares (2,5) to (8,5). With from greater
// than to the path is empty.
std::vector<koord> row(sint16 y, sint16 from, sint16 to)
{
	std::vector<koord> path;
	for (sint16 x = from; x <= to; x++) {
		path.emplace_back(x, y);
	}
	return path;
}

}  // namespace


TEST(factory_site_finder, a_road_on_the_rim_and_no_factory_near)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	// The descriptors are loaded before this because the world picks its city road as it is made.
	// The players in turn come before the mine, which takes player 1 as its owner.
	tiny_world_t world(32, 32);
	world.add_players();
	fabrikbauer_t::neue_karte(world.get());
	world.lay_road(row(13, 2, 30));
	world.lay_road(row(0, 2, 6));
	fabrikbauer_t::build_factory(world.get(), nullptr, fabrikbauer_t::get_fabesch("Coal Mine"), -1, 0, koord3d(20, 20, 0),
	                             world->get_spieler(1));
	factory_bauplatz_mit_strasse_sucher_t const finder(world.get());
	// A 1 by 1 site at (10,14) has the road on row 13 in its rim. The rim of (10,16) spans rows 15
	// to 17 and misses it.
	struct { sint16 x, y, w, h; bool ok; char const* why; } const cases[] = {
		{ 10, 14, 1, 1, true, "the road above" },
		{ 10, 14, 2, 1, true, "the road along its top" },
		{ 10, 16, 1, 1, false, "no road beside" },
		{ 15, 14, 1, 1, false, "its rim lies near the mine" },
		{ 3, 1, 1, 1, true, "the road at the map's top" },
		{ 0, 1, 1, 1, false, "the column to its left is off the map" },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(finder.ist_platz_ok(koord(c.x, c.y), c.w, c.h, 0xFFFF), c.ok) << c.why;
	}
}


TEST(headquarters_site_finder, a_road_straight_beside_not_diagonal)
{
	tiny_world_t world(16, 16);
	world.lay_road(row(5, 2, 8));
	ai_bauplatz_mit_strasse_sucher_t finder(world.get());
	EXPECT_TRUE(finder.ist_platz_ok(koord(4, 6), 1, 1, 0xFFFF)) << "below the road";
	EXPECT_TRUE(finder.ist_platz_ok(koord(3, 6), 2, 2, 0xFFFF));
	// The road ends at (8,5): (9,5) shares a side with that square, (9,6) only a corner.
	EXPECT_TRUE(finder.ist_platz_ok(koord(9, 5), 1, 1, 0xFFFF)) << "at the road's end";
	EXPECT_FALSE(finder.ist_platz_ok(koord(9, 6), 1, 1, 0xFFFF)) << "only diagonal";
	EXPECT_FALSE(finder.ist_platz_ok(koord(4, 8), 1, 1, 0xFFFF)) << "no road";
	EXPECT_FALSE(finder.ist_platz_ok(koord(4, 5), 1, 1, 0xFFFF)) << "on the road";
	// (8,6) is 4 columns and 6 rows from the start, a squared distance of 52; (9,5), accepted
	// above, is 3 and 7 away, which makes 58.
	EXPECT_EQ(finder.suche_platz(koord(12, 12), 1, 1, 0xFFFF), koord(8, 6))
		<< "the nearest accepted site";
}
