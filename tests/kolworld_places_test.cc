// Sites for buildings and cities, and the road by a town hall.
#include <gtest/gtest.h>

#include <memory>

#include "map_test_objects.h"
#include "tiny_world.h"
#include "boden/grund.h"

namespace {

// Eight low bits set, so sites pass whatever their climate; a mask of 0 refuses even free flat
// land.
uint16 const all_climates = 0xFF;

void add_road(tiny_world_t& world, sint16 x, sint16 y)
{
	grund_t* const gr = world.ground(x, y);
	gr->obj_add(new test_way_t(world.get(), road_wt, gr->get_pos()));
	gr->set_flag(grund_t::has_way1);
}

} // namespace

TEST(places, free_areas_end_before_the_last_row_and_column)
{
	tiny_world_t world(8, 8, 2);
	// On this 8 x 8 map, start plus size may reach 7 at most: 6 + 1 passes, 7 + 1 does not.
	EXPECT_TRUE(world->is_area_free(koord(0, 0), 2, 2, nullptr, all_climates));
	EXPECT_FALSE(world->is_area_free(koord(7, 3), 1, 1, nullptr, all_climates)) << "the last column";
	EXPECT_TRUE(world->is_area_free(koord(6, 6), 1, 1, nullptr, all_climates));
	EXPECT_FALSE(world->is_area_free(koord(2, 2), 2, 2, nullptr, 0)) << "no climate allowed";

	add_road(world, 3, 2);
	int row = -1;
	// The area covers y 1 to 3. Row 3 is clear, then the road at (3, 2) stops the test, and row
	// receives the map's y, 2, not the offset 1 within the area.
	EXPECT_FALSE(world->is_area_free(koord(2, 1), 2, 3, &row, all_climates));
	EXPECT_EQ(row, 2) << "rows are tested from the bottom up";

	// A sloped square takes its highest corner as the reference height.
	grund_t* const slope = world.ground(4, 4);
	// The base drops to 1 but the raised corner reaches 2, level with the untouched neighbour at
	// 2. Lowering that neighbour to 1 breaks the match.
	slope->set_pos(koord3d(4, 4, 1));
	slope->set_grund_hang(8);
	EXPECT_TRUE(world->is_area_free(koord(4, 4), 2, 1, nullptr, all_climates)) << "a flat neighbour one step higher";
	world.ground(5, 4)->set_pos(koord3d(5, 4, 1));
	EXPECT_FALSE(world->is_area_free(koord(4, 4), 2, 1, nullptr, all_climates)) << "a flat neighbour at its own height";
}

TEST(places, sites_outside_the_old_size)
{
	tiny_world_t world(8, 8, 2);
	std::unique_ptr<slist_tpl<koord>> const all(world->finde_plaetze(2, 2, all_climates, 0, 0));
	// A 2 x 2 site must start at 7 - 2 = 5 or less, giving 6 * 6 starts.
	EXPECT_EQ(all->get_count(), 36u) << "x and y from 0 to 5";
	std::unique_ptr<slist_tpl<koord>> const outside(world->finde_plaetze(2, 2, all_climates, 4, 4));
	for (koord const& k : *outside) {
		EXPECT_FALSE(k.x < 4 && k.y < 4) << k.x << "," << k.y;
	}
	// The 4 * 4 starts inside the old size drop out, leaving 20.
	EXPECT_EQ(outside->get_count(), 36u - 16u);
}

TEST(places, the_ring_around_a_town_hall_in_its_order)
{
	// A 1 x 1 town hall at (3, 3): the squares walked in order.
	koord const order[] = { { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 2 }, { 5, 3 }, { 5, 4 }, { 4, 4 }, { 3, 4 } };
	for (size_t first = 0; first < 8; first++) {
		// A fresh world each round keeps the roads of earlier rounds, which come sooner in the
		// walk, from being found.
		tiny_world_t world(8, 8, 0);
		// Roads on this square and on every later one: the walk stops at the first.
		for (size_t i = first; i < 8; i++) {
			add_road(world, order[i].x, order[i].y);
		}
		EXPECT_EQ(world->road_near_townhall(koord(3, 3), koord(1, 1)), koord3d(order[first], 0)) << first;
	}
	tiny_world_t world(8, 8, 0);
	add_road(world, 2, 3);
	EXPECT_EQ(world->road_near_townhall(koord(3, 3), koord(1, 1)), koord3d::invalid) << "west of it is never walked";
	EXPECT_EQ(world->road_near_townhall(koord(3, 3), koord(2, 1)), koord3d::invalid);
	// Here the road lies two columns west of the hall, beyond its ring altogether.
	EXPECT_EQ(world->road_near_townhall(koord(4, 3), koord(1, 2)), koord3d::invalid);
	EXPECT_EQ(world->road_near_townhall(koord(3, 2), koord(1, 1)), koord3d::invalid) << "nor the square south-west";
	EXPECT_EQ(world->road_near_townhall(koord(3, 4), koord(1, 1)), koord3d(2, 3, 0)) << "the north-west one is first";
}
