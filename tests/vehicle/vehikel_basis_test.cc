// Step-wise movement: directions and the step table, the step driver with
// its hops, diagonal tiles, entry offsets, heights on slopes, rotation,
// entering and leaving tiles, and the blocking test at junctions.
#include <gtest/gtest.h>

#include "../besch/pak_test_support.h"
#include "../boden/way_world_fixture.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/grund.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/umgebung.h"
#include "dings/crossing.h"
#include "vehicle/stadtauto.h"
#include "vehicle/vehikel_basis.h"

namespace {

// A city car that only stands where it is put, with a speed.
class parked_car_t : public stadtauto_t
{
public:
	// Writes heading, next position and speed straight into the inherited fields, so a test row
	// can fix the state that the junction check reads without any driving.
	parked_car_t(karte_t* welt, koord3d pos, ribi_t::ribi dir, koord3d next, uint16 speed) : stadtauto_t(welt)
	{
		set_pos(pos);
		fahrtrichtung = dir;
		pos_next = next;
		current_speed = speed;
	}
	void calc_bild() override {}
	grund_t* hop() override { return nullptr; }
	// Reports success without moving, so a speed above zero is only a number here: the car stays
	// on its tile.
	bool sync_step(long) override { return true; }
};

} // namespace

TEST(vehikel_basis, diagonal_steps_of_a_multiplier)
{
	// Where the stored multiplier is not 0, the rows fit 255 * 512 / multiplier + 1 in whole
	// numbers: 724 gives 180 + 1 = 181, 1024 gives 127 + 1 = 128. For 512 the sum is 256, which
	// becomes 0 in a uint8.
	struct { uint16 multiplier; uint32 old_multiplier; uint8 steps, previous; } const rows[] = {
		{ 724, 724, 181, 181 },
		{ 724, 1024, 181, 128 },
		{ 512, 724, 0, 181 },   // 255 + 1 kept in 8 bits
		{ 1024, 0, 128, 0 },    // a stored multiplier of 0 never divides
	};
	for (auto const& r : rows) {
		vehikel_basis_t::set_diagonal_multiplier(r.multiplier, r.old_multiplier);
		EXPECT_EQ(vehikel_basis_t::get_diagonal_multiplier(), r.multiplier);
		EXPECT_EQ(vehikel_basis_t::get_diagonal_vehicle_steps_per_tile(), r.steps);
		EXPECT_EQ(vehikel_basis_t::get_previous_diagonal_steps(), r.previous);
	}
	// The multiplier is static and outlives this test. Later tests count on 181 steps per diagonal
	// tile, so 724 has to be put back.
	vehikel_basis_t::set_diagonal_multiplier(724, 724);
}

TEST(vehikel_basis, directions_and_the_step_table)
{
	tiny_world_t world(4, 4);
	test_vehicle_t v(world.get(), ding_t::verkehr, ribi_t::none);
	// steps_last is the last valid step index, not the number of steps: 255 on a straight tile
	// with 256 steps, 180 on a diagonal one with 181. Headings are bit sums, with north 1, east 2,
	// south 4 and west 8, so 3 is north-east and 12 is south-west.
	struct { koord to; ribi_t::ribi dir; sint8 dx, dy; uint8 steps_last; } const rows[] = {
		{ koord(5, 4), ribi_t::north, 2, -1, 255 }, { koord(6, 5), ribi_t::east, 2, 1, 255 },
		{ koord(5, 6), ribi_t::south, -2, 1, 255 }, { koord(4, 5), ribi_t::west, -2, -1, 255 },
		{ koord(6, 4), 3, 4, 0, 180 },              { koord(6, 6), 6, 0, 2, 180 },
		{ koord(4, 6), 12, -4, 0, 180 },            { koord(4, 4), 9, 0, -2, 180 },
		{ koord(5, 5), 12, -4, 0, 180 },            // the same square: south-west
	};
	for (auto const& r : rows) {
		EXPECT_EQ(v.calc_richtung_and_steps(koord(5, 5), r.to), r.dir) << r.to.x << "," << r.to.y;
		EXPECT_EQ(v.get_dx(), r.dx);
		EXPECT_EQ(v.get_dy(), r.dy);
		EXPECT_EQ(v.get_steps_last(), r.steps_last);
	}
	// The static calc_richtung answers none for equal squares, unlike calc_richtung_and_steps,
	// which yields south-west for the same input in the table above.
	EXPECT_EQ(vehikel_basis_t::calc_richtung(koord(5, 5), koord(5, 5)), ribi_t::none);
	// 0 - 255 is -255, which is 1 in eight bits, hence one tile to the east.
	EXPECT_EQ(vehikel_basis_t::calc_richtung(koord(255, 0), koord(0, 0)), ribi_t::east);  // 8-bit differences
	// With 512 the steps per diagonal tile are stored as 0, and taking one off wraps to 255, so
	// the last index is still right.
	vehikel_basis_t::set_diagonal_multiplier(512, 724);
	v.calc_richtung_and_steps(koord(5, 5), koord(6, 6));
	EXPECT_EQ(v.get_steps_last(), 255);  // as long as a straight tile
	vehikel_basis_t::set_diagonal_multiplier(724, 724);
	EXPECT_FALSE(vehikel_basis_t::offset_leaves_tile(0, 0));
	// The pair (16, 8) is already outside the tile while (15, 8) is still inside, so the border
	// itself counts as having left.
	EXPECT_TRUE(vehikel_basis_t::offset_leaves_tile(16, 8));
	EXPECT_FALSE(vehikel_basis_t::offset_leaves_tile(15, 8));
}

TEST(vehikel_basis, the_step_driver_hops_and_keeps_the_rest)
{
	tiny_world_t world(8, 8);
	struct {
		char const* name;
		uint8 steps;
		uint32 distance;
		int hops_allowed;
		uint8 steps_after;
		uint32 used;
		int hops;
	} const rows[] = {
		{ "one hop", 200, 409600, -1, 44, 409600, 1 },
		{ "hop refused", 200, 409600, 0, 255, 55 * 4096, 0 },
		{ "less than a step", 10, 4095, -1, 10, 0, 0 },
		{ "within the tile", 10, 5 * 4096 + 100, -1, 15, 5 * 4096, 0 },
		{ "two hops", 0, 600 * 4096 + 7, -1, 88, 600 * 4096, 2 },
		{ "one of two hops", 0, 600 * 4096, 1, 255, 511 * 4096, 1 },
	};
	for (auto const& r : rows) {
		test_vehicle_t v(world.get(), ding_t::verkehr, ribi_t::east);
		v.calc_richtung_and_steps(koord(1, 1), koord(2, 1));
		v.place(koord3d(1, 1, 0), koord3d(2, 1, 0), r.steps);
		v.hops_allowed = r.hops_allowed;
		EXPECT_EQ(v.drive_distance(r.distance), r.used) << r.name;
		EXPECT_EQ(v.get_steps(), r.steps_after) << r.name;
		EXPECT_EQ(v.hops, r.hops) << r.name;
		if (r.hops > 0) {
			EXPECT_EQ(v.get_pos(), koord3d((sint16)(1 + r.hops), 1, 0)) << r.name;
			EXPECT_EQ(v.get_xoff(), -16) << r.name;  // entered from the west side
			EXPECT_EQ(v.get_yoff(), -8) << r.name;
		}
	}
}

TEST(vehikel_basis, a_diagonal_tile_has_181_steps)
{
	tiny_world_t world(8, 8);
	test_vehicle_t v(world.get(), ding_t::verkehr, ribi_t::none);
	EXPECT_EQ(v.calc_richtung_and_steps(koord(2, 2), koord(3, 1)), 3);
	v.place(koord3d(3, 2, 0), koord3d(3, 1, 0), 0);
	v.hops_allowed = 0;
	// The hop is refused, so the vehicle stops at the last index, having used 180 steps. The 181st
	// step is the one that changes tiles, as the second half shows.
	EXPECT_EQ(v.drive_distance(400 * 4096), 180u * 4096);  // steps 0 to 180
	EXPECT_EQ(v.get_steps(), 180);
	v.hops_allowed = 1;
	v.place(koord3d(3, 2, 0), koord3d(3, 1, 0), 0);
	EXPECT_EQ(v.drive_distance(181 * 4096), 181u * 4096);
	EXPECT_EQ(v.get_steps(), 0);
	EXPECT_EQ(v.hops, 1);
}

TEST(vehikel_basis, entry_offsets_on_a_diagonal_tile_follow_the_side_it_came_from)
{
	tiny_world_t world(8, 8);
	// The first two rows share a heading but differ in xoff, so the heading alone cannot give the
	// entry point: the hop's change of x or y is needed as well.
	struct { koord from, at, next; sint8 xoff, yoff; } const rows[] = {
		// heading south-east (dx 0, dy 2): x changed with the hop, or y did
		{ koord(2, 3), koord(3, 3), koord(3, 4), -16, -8 },
		{ koord(3, 2), koord(3, 3), koord(4, 3), 16, -8 },
		// heading north-east (dx 4, dy 0)
		{ koord(3, 4), koord(3, 3), koord(4, 3), -16, 8 },
		{ koord(2, 3), koord(3, 3), koord(3, 2), -16, -8 },
	};
	for (auto const& r : rows) {
		// A vehicle whose hop lands on `at` with the curve's heading.
		struct curve_vehicle_t : test_vehicle_t
		{
			koord next;
			curve_vehicle_t(karte_t* w) : test_vehicle_t(w, ding_t::verkehr, ribi_t::none) {}
			grund_t* hop() override
			{
				hops++;
				hops_allowed = 0;
				koord3d const here = get_pos();
				set_pos(pos_next);
				// The heading and step table must already be those of the curve when the hop
				// returns, because the driver sets the entry offsets afterwards. The direction is
				// taken from the tile being left to the tile after the new one, which makes it
				// diagonal.
				fahrtrichtung = calc_richtung_and_steps(here.get_2d(), next);
				return nullptr;
			}
		} v(world.get());
		v.next = r.next;
		// The start is mirrored to one tile before r.from, so the approach is straight and its
		// last step is 255. From step 250, ten steps then give exactly one hop and end four steps
		// into the curve.
		v.calc_richtung_and_steps(r.from - (r.at - r.from), r.at);
		v.place(koord3d(r.from, 0), koord3d(r.at, 0), 250);
		v.drive_distance(10 * 4096);
		ASSERT_EQ(v.hops, 1);
		EXPECT_EQ(v.get_xoff(), r.xoff) << r.at.x << "," << r.at.y << " to " << r.next.x << "," << r.next.y;
		EXPECT_EQ(v.get_yoff(), r.yoff) << r.at.x << "," << r.at.y << " to " << r.next.x << "," << r.next.y;
	}
}

TEST(vehikel_basis, height_on_a_slope)
{
	tiny_world_t world(4, 4);
	world.ground(1, 1)->set_grund_hang(3);  // the south side is up
	sint32 const h = umgebung_t::tile_height;
	test_vehicle_t v(world.get(), ding_t::verkehr, ribi_t::south, koord3d(1, 1, 0));
	// Going south climbs from 0 towards -h, going north descends from -h. The shift rounds
	// negative values down: with a height of 16, (-16 * 255) >> 8 is -16 and not -15, and (-16 *
	// 1) >> 8 is -1 and not 0.
	struct { ribi_t::ribi dir; uint8 steps; sint8 hoff; } const rows[] = {
		{ ribi_t::south, 0, 0 }, { ribi_t::south, 128, (sint8)(-h / 2) }, { ribi_t::south, 255, (sint8)((-h * 255) >> 8) },
		{ ribi_t::north, 0, (sint8)-h }, { ribi_t::north, 255, (sint8)((-h * 1) >> 8) },
		{ ribi_t::east, 0, (sint8)(-h / 2) }, { ribi_t::east, 200, (sint8)(-h / 2) },  // across: half way up
	};
	for (auto const& r : rows) {
		v.calc_richtung_and_steps(koord(1, 1), koord(1, 1) + koord(r.dir));
		v.place(koord3d(1, 1, 0), koord3d(1, 1, 0), r.steps);
		// The result of calc_richtung_and_steps is dropped above, so the heading has to be set on
		// its own.
		v.head(r.dir);
		EXPECT_EQ(v.calc_height_offset(nullptr), r.hoff) << (int)r.dir << " at " << (int)r.steps;
	}
	// The same vehicle now gets 0 without being moved, so the slope is read from the ground at
	// each call and not remembered.
	world.ground(1, 1)->set_grund_hang(0);
	EXPECT_EQ(v.calc_height_offset(nullptr), 0);
}

TEST(vehikel_basis, rotation_turns_heading_and_offsets)
{
	tiny_world_t world(8, 6);
	test_vehicle_t v(world.get(), ding_t::verkehr, ribi_t::east);
	v.calc_richtung_and_steps(koord(1, 2), koord(2, 2));
	v.place(koord3d(1, 2, 0), koord3d(2, 2, 0), 10);
	v.set_xoff(-16);
	v.set_yoff(-8);
	v.rotate90();
	EXPECT_EQ(v.get_fahrtrichtung(), ribi_t::south);
	EXPECT_EQ(v.get_dx(), -2);  // the values of south
	EXPECT_EQ(v.get_dy(), 1);
	// The west entry point (-16, -8) becomes the north one (16, -8), just as the heading turns
	// from east to south.
	EXPECT_EQ(v.get_xoff(), 16);
	EXPECT_EQ(v.get_yoff(), -8);
	// With a world 6 tiles high, (x, y) turns into (6 - 1 - y, x): (1, 2) becomes (3, 1) and the
	// next position (2, 2) becomes (3, 2).
	EXPECT_EQ(v.get_pos(), koord3d(3, 1, 0));
	EXPECT_EQ(v.get_pos_next(), koord3d(3, 2, 0));
}

TEST(vehikel_basis, entering_a_missing_ground_falls_back_to_the_surface)
{
	tiny_world_t world(4, 4);
	log_capture_t log;
	test_vehicle_t* const v = new test_vehicle_t(world.get(), ding_t::verkehr, ribi_t::east, koord3d(2, 2, 5));
	grund_t* const gr = v->betrete_feld();
	EXPECT_EQ(gr, world.ground(2, 2));
	// The vehicle's own height is corrected from 5 to that of the surface, so position and tile
	// agree again.
	EXPECT_EQ(v->get_pos(), koord3d(2, 2, 0));
	EXPECT_TRUE(gr->obj_ist_da(v));
	EXPECT_TRUE(log.contains("new position (2,2,5)!"));
	// The tile holds a pointer to the vehicle, so it must be left before the delete.
	v->verlasse_feld();
	EXPECT_FALSE(gr->obj_ist_da(v));
	delete v;
}

TEST(vehikel_basis, who_blocks_a_junction)
{
	// The vehicle enters (3,3) heading north; another road user stands
	// there heading o and leaving towards its exit.
	using r = ribi_t;
	// next may be diagonal, and next90 is then the straight side on which this vehicle leaves: 9
	// (north-west) goes with west, 3 (north-east) with east. Speeds 0 and 1 both count as
	// standing, 2 as moving, and several pairs of rows differ in nothing else.
	struct {
		char const* name;
		r::ribi current, next, next90;  // this vehicle
		r::ribi o, exit;                // the other one
		uint16 speed;
		bool blocks;
	} const rows[] = {
		{ "both leave north", r::north, r::north, r::north, r::west, r::north, 0, true },
		{ "a standing car turning off to the east", r::north, r::north, r::north, 6, r::east, 0, false },
		{ "the same car moving towards our right", r::north, r::north, r::north, 6, r::east, 2, true },
		{ "the same car at speed 1 stands", r::north, r::north, r::north, 6, r::east, 1, false },
		{ "a moving car turning towards where we come from", r::north, r::north, r::north, 12, r::south, 2, true },
		{ "standing, turning towards where we come from", r::north, r::north, r::north, 12, r::south, 0, false },
		{ "a standing car crossing our way", r::north, r::north, r::north, r::east, r::east, 0, true },
		{ "oncoming and straight on, we go straight", r::north, r::north, r::north, r::south, r::south, 2, false },
		{ "oncoming and moving while we turn across", r::north, 9, r::west, r::south, r::south, 2, true },
		{ "oncoming and standing while we turn across", r::north, 9, r::west, r::south, r::south, 0, false },
		{ "ahead of us in our heading, we turn off right", r::north, 3, r::east, r::north, r::north, 0, false },
	};
	for (auto const& row : rows) {
		tiny_world_t world(6, 6);
		grund_t* const gr = world.ground(3, 3);
		world.lay_road({ koord(3, 2), koord(3, 3), koord(3, 4) });
		koord3d const here = gr->get_pos();
		// The other car's exit is not passed as a direction: it follows from its next position,
		// one tile from the junction towards row.exit.
		parked_car_t* const car = new parked_car_t(world.get(), here, row.o, here + koord(row.exit), row.speed);
		gr->obj_add(car);
		test_vehicle_t me(world.get(), ding_t::automobil, row.current, koord3d(3, 4, 0));
		EXPECT_EQ(me.find_blocking_vehicle(gr, nullptr, row.current, row.next, row.next90) != nullptr, row.blocks) << row.name;
	}
	// Pedestrians and objects of other ways never block.
	tiny_world_t world(6, 6);
	grund_t* const gr = world.ground(3, 3);
	world.lay_road({ koord(3, 2), koord(3, 3) });
	gr->obj_add(new test_vehicle_t(world.get(), ding_t::fussgaenger, r::north, gr->get_pos()));
	test_vehicle_t me(world.get(), ding_t::automobil, r::north, koord3d(3, 4, 0));
	EXPECT_EQ(me.find_blocking_vehicle(gr, nullptr, r::north, r::north, r::north), nullptr);
}

TEST(vehikel_basis, leaving_a_crossing_releases_it_unless_the_row_goes_on)
{
	// Which case applies depends on the car's next position: from y = 2 it goes on to the crossing
	// at y = 3 and stays counted, from y = 3 it goes to plain road at y = 4 and is released.
	struct { sint16 from_y, next_y; int cars_left; } const rows[] = {
		{ 2, 3, 1 },  // on into the next crossing of the row
		{ 3, 4, 0 },  // off the row
	};
	for (auto const& r : rows) {
		// Tracks east-west at y = 2 and 3, crossed by a road at x = 3.
		way_world_t w;
		for (sint16 y = 2; y <= 3; y++) {
			for (sint16 x = 2; x <= 4; x++) {
				w.build(x, y, w.rail, ribi_t::east | ribi_t::west);
			}
		}
		for (sint16 y = 1; y <= 4; y++) {
			// The rails must lie first: the road built across them is what creates the crossings
			// at y = 2 and y = 3.
			ASSERT_EQ(w.build(3, y, w.road, ribi_t::north | ribi_t::south, w.player()), 0);
		}
		crossing_t* const here = w.ground(3, r.from_y)->find<crossing_t>();
		ASSERT_NE(here, nullptr);
		test_vehicle_t car(w.world.get(), ding_t::automobil, ribi_t::south);
		car.place(koord3d(3, r.from_y, 0), koord3d(3, r.next_y, 0), 0);
		w.ground(3, r.from_y)->obj_add(&car);
		// The request has to be granted before the car is added, and only an added car is counted
		// for the check below.
		ASSERT_TRUE(here->request_crossing(&car));
		here->add_to_crossing(&car);
		car.verlasse_feld();
		EXPECT_EQ(here->get_logic()->get_vehicles_on_way(1), r.cars_left) << r.from_y;
		EXPECT_FALSE(w.ground(3, r.from_y)->obj_ist_da(&car));
		if (r.cars_left) {
			// The car is a local of this loop pass and still registered here, so it is released
			// before it goes out of scope.
			here->release_crossing(&car);
		}
	}
}
