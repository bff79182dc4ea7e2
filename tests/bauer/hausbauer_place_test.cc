// Whole buildings taken off the map again, however the map was turned.
#include <gtest/gtest.h>

#include "../besch/pak_building_fixture.h"
#include "../tiny_world.h"
#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolworld.h"
#include "pakwriter/pak_buildings.h"
#include "player/spieler.h"

namespace {

// The building tiles of the map with their descriptor, in map order.
std::vector<gebaeude_t*> tiles_of(tiny_world_t const& world, haus_besch_t const* besch, koord size)
{
	std::vector<gebaeude_t*> out;
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			gebaeude_t* const gb = world.ground(x, y)->find<gebaeude_t>();
			if (gb && gb->get_tile()->get_besch() == besch) {
				out.push_back(gb);
			}
		}
	}
	return out;
}

}  // namespace


// A sight of 2 x 3 squares in one layout cannot turn: after an odd number
// of quarter turns since it was built its tiles lie across their layout.
// From any tile it goes whole, and the same sight beside it stays.
TEST(remove_building, a_building_of_one_layout_goes_whole_however_the_map_was_turned)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 2;
	b.x = 2;
	b.y = 3;
	ASSERT_TRUE(set.read({ building_node(b, "Ruin", simple_tiles(6)) }));
	haus_besch_t const* const ruin = set.get("Ruin");
	ASSERT_TRUE(ruin);
	ASSERT_FALSE(ruin->can_rotate());
	for (int before = 0; before < 2; before++) {
		for (int after = 0; after < 4; after++) {
			for (int clicked = 0; clicked < 6; clicked++) {
				SCOPED_TRACE(testing::Message() << before << " turns before, " << after << " after, tile " << clicked);
				tiny_world_t world(16, 16);
				world.add_players();
				for (int t = 0; t < before; t++) {
					world->rotate90();
				}
				spieler_t* const owner = world->get_spieler(1);
				ASSERT_TRUE(hausbauer_t::baue(world.get(), owner, koord3d(4, 4, 0), 0, ruin));
				ASSERT_TRUE(hausbauer_t::baue(world.get(), owner, koord3d(6, 4, 0), 0, ruin));
				for (int t = 0; t < after; t++) {
					world->rotate90();
				}
				std::vector<gebaeude_t*> const tiles = tiles_of(world, ruin, world->get_size());
				ASSERT_EQ(tiles.size(), 12u);
				// The first tile in map order belongs to the first of the two.
				gebaeude_t* const first = tiles[0];
				koord const lo = first->get_pos().get_2d();
				std::vector<gebaeude_t*> mine;
				for (gebaeude_t* const gb : tiles) {
					koord const d = gb->get_pos().get_2d() - lo;
					bool const across = after % 2 == 1;
					if (d.x >= 0 && d.y >= 0 && d.x < (across ? 3 : 2) && d.y < (across ? 2 : 3)) {
						mine.push_back(gb);
					}
				}
				ASSERT_EQ(mine.size(), 6u);
				hausbauer_t::remove_building(world.get(), owner, mine[(size_t)clicked]);
				EXPECT_EQ(tiles_of(world, ruin, world->get_size()).size(), 6u) << "the other sight stays whole";
				EXPECT_EQ(world->get_ausflugsziele().get_count(), 6u);
				EXPECT_EQ(world.ground(lo.x, lo.y)->get_typ(), grund_t::boden);
			}
		}
	}
}


// Windows and the attraction list show a building by its first tile: every
// tile of a sight lying across its layout names the same one.
TEST(first_tile, every_tile_of_a_building_names_one_first_tile_however_the_map_was_turned)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 2;
	b.x = 3;
	b.y = 2;
	ASSERT_TRUE(set.read({ building_node(b, "Ruin", simple_tiles(6)) }));
	haus_besch_t const* const ruin = set.get("Ruin");
	ASSERT_TRUE(ruin);
	for (int before = 0; before < 2; before++) {
		for (int after = 0; after < 4; after++) {
			SCOPED_TRACE(testing::Message() << before << " turns before, " << after << " after");
			tiny_world_t world(16, 16);
			world.add_players();
			for (int t = 0; t < before; t++) {
				world->rotate90();
			}
			ASSERT_TRUE(hausbauer_t::baue(world.get(), world->get_spieler(1), koord3d(4, 4, 0), 0, ruin));
			for (int t = 0; t < after; t++) {
				world->rotate90();
			}
			std::vector<gebaeude_t*> const tiles = tiles_of(world, ruin, world->get_size());
			ASSERT_EQ(tiles.size(), 6u);
			gebaeude_t* const first = tiles[0]->get_first_tile();
			for (gebaeude_t* const gb : tiles) {
				EXPECT_EQ(gb->get_first_tile(), first);
			}
			EXPECT_EQ(first->get_first_tile(), first);
		}
	}
}


// Sights of 2 x 1 squares in a row, built while the map stood turned once
// and turned on: each tile also fits the neighbour's placement turned the
// other way. Taken from any tile, one goes whole and the other stays.
TEST(remove_building, a_row_of_buildings_lying_across_loses_only_the_one_taken)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 2;
	b.x = 2;
	b.y = 1;
	ASSERT_TRUE(set.read({ building_node(b, "Long Ruin", simple_tiles(2)) }));
	haus_besch_t const* const ruin = set.get("Long Ruin");
	for (int before = 0; before < 4; before++) {
		for (int clicked = 0; clicked < 2; clicked++) {
			SCOPED_TRACE(testing::Message() << before << " turns before, tile " << clicked);
			tiny_world_t world(16, 16);
			world.add_players();
			for (int t = 0; t < before; t++) {
				world->rotate90();
			}
			spieler_t* const owner = world->get_spieler(1);
			gebaeude_t* const first = hausbauer_t::baue(world.get(), owner, koord3d(4, 4, 0), 0, ruin);
			ASSERT_TRUE(first);
			ASSERT_TRUE(hausbauer_t::baue(world.get(), owner, koord3d(6, 4, 0), 0, ruin));
			ASSERT_TRUE(hausbauer_t::baue(world.get(), owner, koord3d(8, 4, 0), 0, ruin));
			world->rotate90();
			gebaeude_t* const middle = world.ground(15 - 4, clicked ? 7 : 6)->find<gebaeude_t>();
			ASSERT_TRUE(middle && middle->get_tile()->get_besch() == ruin);
			hausbauer_t::remove_building(world.get(), owner, middle);
			for (sint16 y = 4; y < 10; y++) {
				gebaeude_t const* const gb = world.ground(15 - 4, y)->find<gebaeude_t>();
				EXPECT_EQ(gb != nullptr, y < 6 || y > 7) << "square " << y;
			}
		}
	}
}
