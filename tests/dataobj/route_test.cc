// Routes: editing and the record, the direction order and turn penalties of
// the A* search, the stop extension, the breadth-first search, the step
// limit and searches nested in searches.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../besch/pak_test_support.h"
#include "boden/grund.h"
#include "dataobj/fahrer.h"
#include "dataobj/route.h"
#include "../goods_fixture.h"
#include "../loadsave_test_util.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"

namespace {

// Drives on roads at cost 1 a tile; its goal is one position.
struct road_driver_t : fahrer_t
{
	// Only find_route asks for this through ist_ziel. The A* calls take their target as an
	// argument, so tests that use nothing else leave it invalid.
	koord3d goal = koord3d::invalid;
	// Called from get_kosten, so it runs while the search is still open. It stays empty unless a
	// test sets it.
	std::function<void()> on_cost;  // runs inside the search

	bool ist_befahrbar(grund_t const* gr) const override { return gr->hat_weg(road_wt); }
	ribi_t::ribi get_ribi(grund_t const* gr) const override { return gr->get_weg_ribi(road_wt); }
	waytype_t get_waytype() const override { return road_wt; }
	int get_kosten(grund_t const*, sint32, koord) const override
	{
		// Calling an empty std::function throws, hence the check before the call.
		if (on_cost) {
			on_cost();
		}
		return 1;
	}
	bool ist_ziel(grund_t const* gr, grund_t const*) const override { return gr->get_pos() == goal; }
};

koord3d at(sint16 x, sint16 y) { return koord3d(x, y, 0); }

// Copies the route into a vector in travel order, start first, so that a whole path can be
// compared in one expectation and printed when it differs.
std::vector<koord3d> positions(route_t const& r)
{
	std::vector<koord3d> out;
	for (uint32 i = 0; i < r.get_count(); i++) {
		out.push_back(r.position_bei((uint16)i));
	}
	return out;
}

// Lifts a list of map coordinates to height 0, which lets the list that laid a road also serve as
// the expected route.
std::vector<koord3d> in_3d(std::vector<koord> const& path)
{
	std::vector<koord3d> out;
	for (koord const& k : path) {
		out.push_back(koord3d(k, 0));
	}
	return out;
}

} // namespace

TEST(route, direction_order_prefers_the_longer_axis)
{
	// The first two entries lead towards the target, longer axis first, and the last two are their
	// opposites in reverse. For (12,20) the differences are 2 and 10, so south, east, west, north.
	// In the row with no difference at all, zero counts like a negative one: north, then west.
	struct { koord to; ribi_t::ribi order[4]; } const rows[] = {
		{ koord(12, 20), { ribi_t::south, ribi_t::east, ribi_t::west, ribi_t::north } },
		{ koord(20, 12), { ribi_t::east, ribi_t::south, ribi_t::north, ribi_t::west } },
		{ koord(10, 10), { ribi_t::north, ribi_t::west, ribi_t::east, ribi_t::south } },
		{ koord(5, 15), { ribi_t::south, ribi_t::west, ribi_t::east, ribi_t::north } },  // a tie: y first
	};
	for (auto const& r : rows) {
		ribi_t::ribi order[4];
		route_t::direction_order(koord(10, 10), r.to, order);
		// The arrays are copied into vectors because comparing two arrays directly would compare
		// their addresses.
		EXPECT_EQ(std::vector<int>(order, order + 4), std::vector<int>(r.order, r.order + 4)) << r.to.x << "," << r.to.y;
	}
}

TEST(route, the_search_tries_the_directions_in_order)
{
	// Two routes of equal cost around a block: the one whose first step
	// comes first in the order wins.
	tiny_world_t world(8, 8);
	world.lay_road({ koord(3, 3), koord(4, 3), koord(4, 4) });
	world.lay_road({ koord(3, 3), koord(3, 4), koord(4, 4) });
	road_driver_t driver;
	route_t r;
	// The largest uint32 as cost limit keeps the limit from deciding the result, so only the
	// direction order can choose between the two roads.
	ASSERT_TRUE(r.intern_calc_route(world.get(), at(3, 3), at(4, 4), &driver, 100, 0xFFFFFFFFu));
	EXPECT_EQ(positions(r), in_3d({ koord(3, 3), koord(3, 4), koord(4, 4) }));  // a tie: south before east
}

TEST(route, turn_penalties_show_in_the_cost_of_a_path)
{
	// One road each; the search finds the target only when the cost limit
	// is above the cost of the tile before it (tiles cost 1).
	struct { char const* name; std::vector<koord> path; uint32 cost_before_target; } const rows[] = {
		{ "straight", { koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1) }, 3 },
		{ "one bend: 3 + 13", { koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(4, 2), koord(4, 3), koord(4, 4) }, 5 + 16 },
		{ "a staircase pays once", { koord(1, 1), koord(2, 1), koord(2, 2), koord(3, 2), koord(3, 3), koord(4, 3), koord(4, 4) }, 5 + 3 },
		{ "one diagonal to another: 3 + 25",
		  { koord(1, 4), koord(2, 4), koord(2, 5), koord(3, 5), koord(3, 6), koord(4, 6), koord(4, 5), koord(5, 5), koord(5, 4) },
		  7 + 3 + 28 },
	};
	// A new world per row keeps the road of one row from offering a shortcut to the next.
	for (auto const& row : rows) {
		tiny_world_t world(8, 8);
		world.lay_road(row.path);
		road_driver_t driver;
		route_t r;
		koord3d const from(row.path.front(), 0);
		koord3d const to(row.path.back(), 0);
		// The two calls pin the cost exactly: a limit equal to the cost fails, one more succeeds.
		// In the bend row the tile before the target is 5 steps away and carries 16 of penalty, so
		// 21 fails and 22 finds the route.
		EXPECT_FALSE(r.intern_calc_route(world.get(), from, to, &driver, 100, row.cost_before_target)) << row.name;
		ASSERT_TRUE(r.intern_calc_route(world.get(), from, to, &driver, 100, row.cost_before_target + 1)) << row.name;
		EXPECT_EQ(positions(r), in_3d(row.path)) << row.name;
	}
}

TEST(route, a_stop_too_short_for_the_convoy)
{
	tiny_world_t world(8, 3);
	world.set_climate(4);  // a stop on land needs no dock
	world.lay_road({ koord(0, 1), koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1), koord(6, 1) });
	// The handle table has to be set up before a handle can be bound to the stop below.
	halthandle_t::init(16);
	tiled_halt_t stop;
	halthandle_t const h(&stop);
	// The stop covers x = 3 to 5 and the target is its middle tile, so a convoy coming from the
	// west has tiles 3 and 4 up to the target and tile 5 beyond it.
	for (sint16 x = 3; x <= 5; x++) {
		stop.add_tile(world.ground(x, 1));
		world.ground(x, 1)->set_halt(h);
		world->access(x, 1)->set_halt(h);
	}
	road_driver_t driver;
	route_t r;
	// A length of 2 fits on tiles 3 and 4, so the route ends at the target. A length of 3 needs
	// tile 5 as well. A length of 4 finds no further tile, yet the route still runs to the end of
	// the stop. A length of 1 does not pull the end back before the target.
	struct { sint32 max_len; route_t::route_result_t result; sint16 last_x; } const rows[] = {
		{ 4, route_t::stop_too_short, 5 },  // two tiles to the target, one beyond: one short
		{ 3, route_t::route_found, 5 },
		{ 2, route_t::route_found, 4 },
		{ 1, route_t::route_found, 4 },
	};
	for (auto const& row : rows) {
		EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 100, row.max_len), row.result) << row.max_len;
		EXPECT_EQ(r.back(), at(row.last_x, 1)) << row.max_len;
		EXPECT_EQ(r.front(), at(0, 1));
	}
	// Locals are destroyed in reverse order, so the stop dies while the world still exists. The
	// map must not refer to it by then.
	for (sint16 x = 3; x <= 5; x++) {
		world->access(x, 1)->set_halt(halthandle_t());  // the stop goes before the world
	}
}

TEST(route, without_a_route_only_the_target_remains)
{
	tiny_world_t world(6, 6);
	world.lay_road({ koord(1, 1), koord(2, 1) });
	world.lay_road({ koord(4, 4), koord(4, 5) });
	road_driver_t driver;
	route_t r;
	log_capture_t log;
	EXPECT_EQ(r.calc_route(world.get(), at(1, 1), at(4, 4), &driver, 100, 1), route_t::no_route);
	// A failed search leaves one entry, the target, and not an empty route.
	EXPECT_EQ(positions(r), std::vector<koord3d>{ at(4, 4) });
	EXPECT_TRUE(log.contains("No route from 1,1 to 4,4 found"));
	EXPECT_EQ(r.calc_route(world.get(), at(1, 1), at(1, 1), &driver, 100, 1), route_t::no_route);  // the origin has no parent
	EXPECT_EQ(r.calc_route(world.get(), at(1, 1), at(9, 9), &driver, 100, 1), route_t::no_route);  // no ground there
	EXPECT_EQ(r.calc_route(world.get(), at(0, 0), at(2, 1), &driver, 100, 1), route_t::no_route);  // not drivable
	// The failures above, by whatever way they returned, must have given back their nesting level.
	EXPECT_EQ(route_t::get_nesting(), 0u);
}

TEST(route, breadth_first_finds_the_nearest_goal)
{
	tiny_world_t world(8, 8);
	world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1) });
	world.lay_road({ koord(3, 1), koord(3, 2), koord(3, 3) });
	road_driver_t driver;
	route_t r;
	driver.goal = at(3, 3);
	// No target is passed here: the search asks the driver at the tiles it reaches, and the goal
	// set above answers.
	ASSERT_TRUE(r.find_route(world.get(), at(1, 1), &driver, ribi_t::all, 100));
	EXPECT_EQ(positions(r), (std::vector<koord3d>{ at(1, 1), at(2, 1), at(3, 1), at(3, 2), at(3, 3) }));
	driver.goal = at(1, 1);
	ASSERT_TRUE(r.find_route(world.get(), at(1, 1), &driver, ribi_t::all, 100));
	EXPECT_EQ(positions(r), std::vector<koord3d>{ at(1, 1) });  // the start is a goal
	driver.goal = at(5, 1);
	// The mask binds the first step. The goal lies east of (3,1), so starting west cannot reach
	// it, while the same search with east does.
	EXPECT_FALSE(r.find_route(world.get(), at(3, 1), &driver, ribi_t::west, 100));  // the first step only west
	EXPECT_TRUE(r.find_route(world.get(), at(3, 1), &driver, ribi_t::east, 100));
	// The depth has to stay below the limit: a goal 4 steps away needs a limit of 5.
	EXPECT_FALSE(r.find_route(world.get(), at(1, 1), &driver, ribi_t::all, 4));  // (5,1) lies 4 away
	EXPECT_TRUE(r.find_route(world.get(), at(1, 1), &driver, ribi_t::all, 5));
}

TEST(route, the_step_limit_is_at_most_what_a_node_can_count)
{
	for (sint32 const wanted : { 65535, 65536, 1000000 }) {
		// The pools go first so that the next search sets them up with the new setting and not
		// with the limit of an earlier one.
		route_t::free_pools();
		tiny_world_t world(4, 4);
		world->get_settings().set_max_route_steps(wanted);
		world.lay_road({ koord(1, 1), koord(2, 1) });
		road_driver_t driver;
		route_t r;
		EXPECT_TRUE(r.intern_calc_route(world.get(), at(1, 1), at(2, 1), &driver, 100, 0xFFFFFFFFu));
		// 65535 is the largest 16-bit count. The first value just fits, and the two larger ones
		// must be cut down to it and not wrap around.
		EXPECT_EQ(route_t::get_step_limit(), 65535u) << wanted;
	}
	route_t::free_pools();
	tiny_world_t world(8, 8);
	world->get_settings().set_max_route_steps(5);
	world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1), koord(6, 1), koord(7, 1) });
	road_driver_t driver;
	route_t r;
	log_capture_t log;
	// The road has seven tiles, so a limit of 5 ends the search before it gets to (7,1).
	EXPECT_EQ(r.calc_route(world.get(), at(1, 1), at(7, 1), &driver, 100, 1), route_t::no_route);
	EXPECT_TRUE(log.contains("Too many steps (5>=max 5) in route (too long/complex)"));
	EXPECT_EQ(positions(r), std::vector<koord3d>{ at(7, 1) });
	driver.goal = at(7, 1);
	EXPECT_FALSE(r.find_route(world.get(), at(1, 1), &driver, ribi_t::all, 100));
	// Drops the pools made for the limit of 5, so that later tests do not inherit it.
	route_t::free_pools();
}

TEST(route, a_search_inside_a_search_has_its_own_pool)
{
	// A step run from inside a search (the interrupt check) may search too.
	tiny_world_t world(8, 8);
	world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1), koord(5, 2), koord(5, 3) });
	world.lay_road({ koord(2, 5), koord(3, 5), koord(4, 5) });
	road_driver_t outer;
	road_driver_t inner;
	inner.goal = at(4, 5);
	route_t inner_route;
	int nested = 0;
	outer.on_cost = [&] {
		// The counter picks the third cost query, so the inner searches run just once and in the
		// middle of the outer one, when it already has open nodes to lose.
		if (nested++ == 2) {
			EXPECT_EQ(route_t::get_nesting(), 1u);
			EXPECT_TRUE(inner_route.find_route(world.get(), at(2, 5), &inner, ribi_t::all, 100));
			EXPECT_EQ(inner_route.calc_route(world.get(), at(4, 5), at(2, 5), &inner, 100, 1), route_t::route_found);
			// Both inner searches have returned their level, and the outer one still holds its
			// own.
			EXPECT_EQ(route_t::get_nesting(), 1u);
		}
	};
	route_t r;
	ASSERT_EQ(r.calc_route(world.get(), at(1, 1), at(5, 3), &outer, 100, 1), route_t::route_found);
	// All seven tiles of the outer road are there, so the inner searches did not disturb its
	// nodes.
	EXPECT_EQ(r.get_count(), 7u);
	EXPECT_EQ(r.back(), at(5, 3));
	// This is the result of the second inner call, which ran back from (4,5). It also proves that
	// the hook ran, since the route would otherwise be empty.
	EXPECT_EQ(positions(inner_route), (std::vector<koord3d>{ at(4, 5), at(3, 5), at(2, 5) }));
	EXPECT_EQ(route_t::get_nesting(), 0u);
}

TEST(route, straight_over_the_surface)
{
	tiny_world_t world(8, 8);
	route_t r;
	// The straight route continues from the last position, so there has to be one.
	r.append(at(1, 1));
	EXPECT_TRUE(r.append_straight_route(world.get(), at(4, 3)));
	// The step follows the axis with more left to go, and x on a tie. From (1,1) that is 3 against
	// 2, so x; at (2,1) 2 against 2, again x; at (3,1) 1 against 2, so y.
	EXPECT_EQ(positions(r), (std::vector<koord3d>{ at(1, 1), at(2, 1), at(3, 1), at(3, 2), at(4, 2), at(4, 3) }));
	EXPECT_FALSE(r.append_straight_route(world.get(), at(8, 3)));  // outside the map
	// The refused call added nothing to the six positions.
	EXPECT_EQ(r.get_count(), 6u);
}

TEST(route, editing)
{
	route_t a;
	// The last position is doubled on purpose, to test the joint when b starts at the same place.
	for (sint16 x : { 1, 2, 3, 3 }) {
		a.append(at(x, 0));
	}
	route_t b;
	for (sint16 x : { 3, 4 }) {
		b.append(at(x, 0));
	}
	a.append_route(&b);  // both copies of the joint go
	EXPECT_EQ(positions(a), (std::vector<koord3d>{ at(1, 0), at(2, 0), at(3, 0), at(4, 0) }));
	a.prepend(at(0, 0));
	EXPECT_EQ(a.front(), at(0, 0));
	// Prepending moved the indices up by one: (3,0) went from 2 to 3.
	EXPECT_EQ(a.index_of(at(3, 0)), 3u);
	// The last index is 4, so cutting after 5 changes nothing. Cutting after 1 below keeps the
	// entries 0 and 1.
	a.truncate_after(5);
	EXPECT_EQ(a.get_count(), 5u);
	a.truncate_after(1);
	EXPECT_EQ(positions(a), (std::vector<koord3d>{ at(0, 0), at(1, 0) }));
	route_t c;
	c.copy_from(&b);
	EXPECT_EQ(positions(c), positions(b));
	// The differences are 3 in x and 2 in y, and the total is 7, so the 40 of height is not added
	// in full.
	EXPECT_EQ(route_t::calc_distance(koord3d(1, 1, 0), koord3d(4, -1, 40)), 3u + 2 + 2);
}

TEST(route, record_in_every_mode)
{
	// Text that does not compress: a bzip2 file shorter than 80 bytes is
	// not taken for one.
	auto const trailer = [](loadsave_t* f) {
		uint32 x = 12345;
		for (int i = 0; i < 24; i++) {
			x = x * 1103515245u + 12345u;
			// A copy is passed because loading overwrites it, while x has to keep the expected
			// value.
			uint32 v = x;
			f->rdwr_i32(v);
			if (f->is_loading()) {
				EXPECT_EQ(v, x);
			}
		}
	};
	// Covers an empty route, a single position with negative height and one that changes height.
	std::vector<std::vector<koord3d>> const routes = { {}, { koord3d(5, 6, -2) }, { at(1, 1), at(2, 1), koord3d(2, 2, 3) } };
	for (auto const& mc : loadsave_test::all_modes) {
		for (auto const& positions_in : routes) {
			route_t r;
			for (koord3d const& k : positions_in) {
				r.append(k);
			}
			std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
			std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
			write_stream(first, mc.mode, "0.112.4", [&](loadsave_t* f) {
				r.rdwr(f);
				trailer(f);
			});
			route_t loaded;
			loaded.append(at(7, 7));  // replaced by what is read
			read_stream(first, [&](loadsave_t* f) {
				loaded.rdwr(f);
				trailer(f);
				EXPECT_FALSE(f->is_error());
			});
			EXPECT_EQ(positions(loaded), positions_in) << mc.name;
			write_stream(second, mc.mode, "0.112.4", [&](loadsave_t* f) {
				loaded.rdwr(f);
				trailer(f);
			});
			// Writing the loaded route again must give the same bytes. They are compared after
			// decompression, so only the content counts.
			EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
		}
	}
	// A damaged count: the positions that are there, then the error.
	std::string const path = loadsave_test::temp_path("short");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		// The count claims a million positions but only one follows. Loading has to stop at the
		// end of the data, report the error and keep the position it did read.
		sint32 n = 1000000;
		f->rdwr_i32(n);
		koord3d k = at(1, 2);
		k.rdwr(f);
	});
	route_t loaded;
	read_stream(path, [&](loadsave_t* f) {
		loaded.rdwr(f);
		EXPECT_TRUE(f->is_error());
	});
	EXPECT_EQ(positions(loaded), std::vector<koord3d>{ at(1, 2) });
}
