// Raising and lowering the land with the spread to the neighbours.
#include <gtest/gtest.h>

#include "map_test_objects.h"
#include "tiny_world.h"
#include "boden/grund.h"
#include "player/spieler.h"

TEST(terraforming, raising_a_grid_point_spreads_to_three_squares)
{
	tiny_world_t world(8, 8, 4);
	EXPECT_EQ(world->raise_grid_point(koord(3, 3)), 1) << "(4 + 3) >> 2";
	struct { sint16 x, y; sint8 slope; } const rows[] = {
		{ 3, 3, 8 }, { 2, 2, 2 }, { 3, 2, 1 }, { 2, 3, 4 }, { 4, 4, 0 }, { 4, 3, 0 },
	};
	for (auto const& r : rows) {
		EXPECT_EQ(world.ground(r.x, r.y)->get_grund_hang(), r.slope) << r.x << "," << r.y;
		EXPECT_EQ(world.ground(r.x, r.y)->get_hoehe(), 4);
	}
	EXPECT_EQ(world->lookup_hgt(koord(3, 3)), 5);

	// Levelling the sloped square to its height lowers the raised corner again.
	EXPECT_TRUE(world->level_square(nullptr, koord(3, 3), 4, false, false));
	EXPECT_EQ(world.ground(3, 3)->get_grund_hang(), 0);
	EXPECT_EQ(world.ground(2, 2)->get_grund_hang(), 0);
	EXPECT_EQ(world->lookup_hgt(koord(3, 3)), 4);
}

TEST(terraforming, a_way_blocks_and_trees_go)
{
	tiny_world_t world(8, 8, 4);
	grund_t* const road = world.ground(2, 2);
	road->obj_add(new test_way_t(world.get(), road_wt, road->get_pos()));
	EXPECT_EQ(world->raise_grid_point(koord(3, 3)), 0);
	EXPECT_EQ(world->lower_grid_point(koord(3, 3)), 0);
	for (sint16 y = 1; y <= 4; y++) {
		for (sint16 x = 1; x <= 4; x++) {
			EXPECT_EQ(world.ground(x, y)->get_grund_hang(), 0) << x << "," << y;
		}
	}
	EXPECT_EQ(world->lookup_hgt(koord(3, 3)), 4) << "nothing changed";

	grund_t* const wood = world.ground(5, 5);
	wood->obj_add(new test_ding_t(world.get(), ding_t::baum, wood->get_pos()));
	EXPECT_EQ(world->lower_grid_point(koord(6, 6)), 1);
	EXPECT_EQ(wood->get_top(), 0) << "lowering clears the square";
	EXPECT_EQ(wood->get_grund_hang(), 13) << "three corners stay up";
	EXPECT_EQ(wood->get_hoehe(), 3);
}

TEST(terraforming, natural_slopes_follow_the_neighbours)
{
	tiny_world_t world(5, 5, 3);
	sint8 height = 0;
	EXPECT_EQ(world->calc_natural_slope(koord(2, 2), height), 0);
	EXPECT_EQ(height, 3);
	for (sint16 x = 1; x <= 3; x++) {
		world.ground(x, 1)->set_pos(koord3d(x, 1, 4));
	}
	EXPECT_EQ(world->calc_natural_slope(koord(2, 2), height), 12) << "north-west and north-east up";
	EXPECT_EQ(height, 3);
	EXPECT_EQ(world->calc_natural_slope(koord(9, 9), height), 0) << "no ground";
}

TEST(terraforming, area_water_and_map_edges)
{
	{
		tiny_world_t world(4, 4, -2);
		EXPECT_TRUE(world->is_area_water(koord(0, 0), koord(4, 4))) << "at the water level";
		world->set_grid_hgt(koord(2, 2), -1);
		EXPECT_FALSE(world->is_area_water(koord(1, 1), koord(2, 2)));
		EXPECT_TRUE(world->is_area_water(koord(3, 3), koord(1, 1)));
	}

	// At the map's far corner only the part inside changes.
	tiny_world_t edge(4, 4, 0);
	EXPECT_EQ(edge->raise_grid_point(koord(4, 4)), 1);
	EXPECT_EQ(edge.ground(3, 3)->get_grund_hang(), 2);
	EXPECT_EQ(edge->lookup_hgt(koord(4, 4)), 1);
}

// Levelling a square for a company costs it a quarter of the configured
// price per square corner moved, rounded up: lifting a flat square moves
// four grid points, each the corner of four squares, so four prices. The
// public player and no player build free; a refused levelling costs nothing.
TEST(terraforming, levelling_a_square_costs_the_company)
{
	struct
	{
		uint8 nr;  // 255: no player
		bool blocked;
		sint64 paid;
	} const cases[] = { { 0, false, 20000 }, { 0, true, 0 }, { 1, false, 0 }, { 255, false, 0 } };
	for (auto const& c : cases) {
		tiny_world_t world(8, 8, 4);
		world->get_settings().cost_alter_land = -5000;
		spieler_t* const sp = c.nr == 255 ? nullptr : world.player(c.nr);
		spieler_t* const company = world.player(0);
		if (c.blocked) {
			grund_t* const road = world.ground(3, 3);
			road->obj_add(new test_way_t(world.get(), road_wt, road->get_pos()));
		}
		sint64 const before = company->get_konto();
		EXPECT_EQ(world->level_square(sp, koord(3, 3), 5, false, false), !c.blocked) << (int)c.nr;
		EXPECT_EQ(before - company->get_konto(), c.paid) << (int)c.nr << " " << c.blocked;
		EXPECT_EQ(world->lookup_hgt(koord(3, 3)), c.blocked ? 4 : 5);
	}
}

// A raise (lowering) of a grid point moves the far corner of its north
// neighbour when that corner lies a step below (above) it, and with it the
// square to the north-east: a way there refuses the change, which leaves
// every square as it was.
TEST(terraforming, a_way_past_a_neighbours_far_corner_blocks)
{
	struct { bool raise; } const cases[] = { { true }, { false } };
	for (auto const& c : cases) {
		tiny_world_t world(8, 8, 2);
		ASSERT_GT(c.raise ? world->lower_grid_point(koord(4, 2)) : world->raise_grid_point(koord(4, 2)), 0);
		grund_t* const road = world.ground(4, 2);
		road->obj_add(new test_way_t(world.get(), road_wt, road->get_pos()));
		koord3d const road_pos = road->get_pos();
		sint8 const road_slope = road->get_grund_hang();
		EXPECT_EQ(c.raise ? world->raise_grid_point(koord(3, 3)) : world->lower_grid_point(koord(3, 3)), 0) << c.raise;
		EXPECT_EQ(road->get_pos(), road_pos) << c.raise;
		EXPECT_EQ(road->get_grund_hang(), road_slope) << c.raise;
		EXPECT_EQ(road->get_top(), 1) << c.raise;
		EXPECT_EQ(world->lookup_hgt(koord(3, 3)), 2) << c.raise;
		EXPECT_EQ(world.ground(3, 2)->get_grund_hang(), c.raise ? 11 : 4) << c.raise;
	}
}
