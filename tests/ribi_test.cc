/*
 * Checks the lookup tables for four-bit direction masks and four-corner slopes entry by entry,
 * then the conversions between masks, slopes and map steps. The expected numbers are written out
 * by hand, so a changed table entry fails here even if the tables still agree with each other. The
 * tests share no state and can run in any order. The last loops tie the three representations
 * together.
 */
#include <gtest/gtest.h>

#include "dataobj/hang.h"
#include "dataobj/koord.h"
#include "dataobj/ribi.h"

// Every row of the direction table.
TEST(ribi, table)
{
	struct row_t {
		// The flags overlap: mask 5 is both ns and twoway, a curve such as 3 is also twoway, and
		// threeway is set for 15 as well.
		bool single, ns, ew, curve, twoway, threeway;
		// The row initialisers are positional, so this order must match them. A dir of 0 is
		// ambiguous: it belongs to south (4), but also to masks without one heading, such as 0, 5
		// and 7.
		uint8 doppelt, rueckwaerts, forward, dir, rot90, rot90l, rot45, rot45l;
	};
	// The row index is the mask itself, with north 1, east 2, south 4 and west 8. For north,
	// forward is 11, which is all directions but the opposite 4.
	row_t const rows[16] = {
		{ 0, 0, 0, 0, 0, 0, 0, 15, 15, 0, 0, 0, 0, 0 },
		{ 1, 1, 0, 0, 0, 0, 5, 4, 11, 4, 2, 8, 3, 9 },
		{ 1, 0, 1, 0, 0, 0, 10, 8, 7, 5, 4, 1, 6, 3 },
		{ 0, 0, 0, 1, 1, 0, 0, 12, 3, 6, 6, 9, 2, 1 },
		{ 1, 1, 0, 0, 0, 0, 5, 1, 14, 0, 8, 2, 12, 6 },
		{ 0, 1, 0, 0, 1, 0, 5, 5, 0, 0, 10, 10, 0, 0 },
		{ 0, 0, 0, 1, 1, 0, 0, 9, 6, 3, 12, 3, 4, 2 },
		{ 0, 0, 0, 0, 0, 1, 0, 8, 0, 0, 14, 11, 6, 3 },
		{ 1, 0, 1, 0, 0, 0, 10, 2, 13, 1, 1, 4, 9, 12 },
		{ 0, 0, 0, 1, 1, 0, 0, 6, 9, 7, 3, 12, 1, 8 },
		{ 0, 0, 1, 0, 1, 0, 10, 10, 0, 0, 5, 5, 0, 0 },
		{ 0, 0, 0, 0, 0, 1, 0, 4, 0, 0, 7, 13, 3, 9 },
		{ 0, 0, 0, 1, 1, 0, 0, 3, 12, 2, 9, 6, 8, 4 },
		{ 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 11, 14, 9, 12 },
		{ 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 13, 7, 12, 6 },
		{ 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 15, 15, 15, 15 },
	};
	for (uint8 m = 0; m < 16; m++) {
		SCOPED_TRACE((int)m);
		row_t const& r = rows[m];
		EXPECT_EQ(ribi_t::ist_einfach(m), r.single);
		EXPECT_EQ(ribi_t::ist_gerade_ns(m), r.ns);
		EXPECT_EQ(ribi_t::ist_gerade_ow(m), r.ew);
		EXPECT_EQ(ribi_t::ist_gerade(m), r.ns || r.ew);
		EXPECT_EQ(ribi_t::ist_kurve(m), r.curve);
		EXPECT_EQ(ribi_t::is_twoway(m), r.twoway);
		EXPECT_EQ(ribi_t::is_threeway(m), r.threeway);
		EXPECT_EQ(ribi_t::doppelt(m), r.doppelt);
		EXPECT_EQ(ribi_t::rueckwaerts(m), r.rueckwaerts);
		EXPECT_EQ(ribi_t::get_forward(m), r.forward);
		EXPECT_EQ(ribi_t::get_dir(m), r.dir);
		EXPECT_EQ(ribi_t::rotate90(m), r.rot90);
		EXPECT_EQ(ribi_t::rotate90l(m), r.rot90l);
		EXPECT_EQ(ribi_t::rotate45(m), r.rot45);
		EXPECT_EQ(ribi_t::rotate45l(m), r.rot45l);
		// Only quarter turns are checked for a way back, because the 45 degree turns lose
		// information: 5 becomes 0, and 7 becomes 6, which turns back to 2.
		EXPECT_EQ(ribi_t::rotate90l(ribi_t::rotate90(m)), m);
		EXPECT_EQ(ribi_t::rotate90(ribi_t::rotate90(ribi_t::rotate90(ribi_t::rotate90(m)))), m);
	}
	// Opposite directions are neighbours in this array, so it is not in ascending bit order.
	uint8 const nsew[4] = { 1, 4, 2, 8 };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(ribi_t::nsew[i], nsew[i]);
	}
}

TEST(ribi, pairs_and_conversions)
{
	EXPECT_TRUE(ribi_t::ist_orthogonal(1, 2));
	EXPECT_FALSE(ribi_t::ist_orthogonal(1, 4));
	// A straight mask counts as its whole axis, so north-south is orthogonal to west alone.
	EXPECT_TRUE(ribi_t::ist_orthogonal(5, 8));
	EXPECT_FALSE(ribi_t::ist_orthogonal(3, 6));
	EXPECT_TRUE(ribi_t::is_right_angle(3, 12));
	EXPECT_TRUE(ribi_t::is_right_angle(3, 6));
	EXPECT_FALSE(ribi_t::is_right_angle(3, 3));
	EXPECT_TRUE(ribi_t::is_right_angle(1, 2));
	EXPECT_FALSE(ribi_t::is_right_angle(1, 4));
	// No direction and all four directions both count as a right angle to a curve.
	EXPECT_TRUE(ribi_t::is_right_angle(3, 0));
	EXPECT_TRUE(ribi_t::is_right_angle(3, 15));

	// Only the signs matter: positive x gives east and negative y gives north, whatever the
	// distance.
	EXPECT_EQ(ribi_from_koord(koord(3, -7)), ribi_t::north | ribi_t::east);
	EXPECT_EQ(ribi_from_koord(koord(0, 0)), 0);
	EXPECT_EQ(ribi_from_koord(koord(4, 4), koord(4, 4)), 0);
	EXPECT_EQ(ribi_from_koord(koord(4, 4), koord(2, 9)), ribi_t::west | ribi_t::south);
	// The height difference is ignored.
	EXPECT_EQ(ribi_from_koord(koord3d(1, 1, 5), koord3d(1, 0, -3)), ribi_t::north);
	EXPECT_EQ(ribi_from_koord(koord3d(-1, 0, 9)), ribi_t::west);

	// Indexed by slope. Slope 3 gives south (4), while hang_from_ribi gives 3 for north, so the
	// two conversions are not inverses of each other.
	uint8 const from_slope[16] = { 0, 12, 6, 4, 3, 15, 2, 6, 9, 8, 15, 12, 1, 9, 3, 0 };
	for (sint8 h = 0; h < 16; h++) {
		EXPECT_EQ(ribi_from_hang(h), from_slope[h]) << (int)h;
	}
}

// Every row of the slope table.
TEST(hang, table)
{
	struct row_t { bool ns, ew, single; };
	for (sint8 h = 0; h < 16; h++) {
		SCOPED_TRACE((int)h);
		// Slopes 0 and 15 are passable along both axes yet are not single slopes, so their
		// opposite is 0 like that of the irregular ones.
		row_t const r = h == 0 || h == 15 ? row_t{ 1, 1, 0 }
		              : h == 3 || h == 12 ? row_t{ 1, 0, 1 }
		              : h == 6 || h == 9  ? row_t{ 0, 1, 1 }
		              : row_t{ 0, 0, 0 };
		EXPECT_EQ(hang_t::ist_wegbar_ns(h), r.ns);
		EXPECT_EQ(hang_t::ist_wegbar_ow(h), r.ew);
		EXPECT_EQ(hang_t::ist_einfach(h), r.single);
		EXPECT_EQ(hang_t::ist_wegbar(h), r.ns || r.ew);
		EXPECT_EQ(hang_t::gegenueber(h), r.single ? 15 - h : 0);
		sint8 rotated = h;
		for (int i = 0; i < 4; i++) {
			rotated = hang_t::rotate90(rotated);
		}
		EXPECT_EQ(rotated, h);
	}
	// Slope bits move down where direction bits move up: 3 is corners 1 and 2, which become 8 and
	// 1, giving 9.
	EXPECT_EQ(hang_t::rotate90(3), 9);
	EXPECT_EQ(hang_t::rotate90(9), 12);
	EXPECT_EQ(hang_t::rotate90(12), 6);
	EXPECT_EQ(hang_t::rotate90(6), 3);
	EXPECT_EQ(hang_t::rotate90(0), 0);
	EXPECT_EQ(hang_t::rotate90(15), 15);
	EXPECT_EQ(hang_t::rotate90(1), 8);  // corner bits 1 to 8, 2 to 1, 4 to 2, 8 to 4
	EXPECT_EQ(hang_t::rotate90(2), 1);
	EXPECT_EQ(hang_t::rotate90(4), 2);
	EXPECT_EQ(hang_t::rotate90(8), 4);
}

TEST(hang, steps_and_directions)
{
	EXPECT_EQ(hang_from_koord(koord(0, -2)), 12);
	EXPECT_EQ(hang_from_koord(koord(0, 1)), 3);
	EXPECT_EQ(hang_from_koord(koord(-1, 0)), 9);
	EXPECT_EQ(hang_from_koord(koord(5, 0)), 6);
	// A diagonal step has no slope of its own and yields 0, the same as no step.
	EXPECT_EQ(hang_from_koord(koord(1, 1)), 0);
	EXPECT_EQ(hang_from_koord(koord(0, 0)), 0);
	EXPECT_EQ(hang_from_ribi(ribi_t::north), 3);
	EXPECT_EQ(hang_from_ribi(ribi_t::east), 9);
	EXPECT_EQ(hang_from_ribi(ribi_t::south), 12);
	EXPECT_EQ(hang_from_ribi(ribi_t::west), 6);
	EXPECT_EQ(hang_from_ribi(3), 0);

	EXPECT_TRUE(hang_t::is_sloping_upwards(3, 0, -1));
	EXPECT_TRUE(hang_t::is_sloping_upwards(6, -1, 0));
	EXPECT_TRUE(hang_t::is_sloping_upwards(9, 1, 0));
	EXPECT_TRUE(hang_t::is_sloping_upwards(12, 0, 1));
	EXPECT_FALSE(hang_t::is_sloping_upwards(3, 0, 1));
	EXPECT_FALSE(hang_t::is_sloping_upwards(5, 0, -1));
	EXPECT_FALSE(hang_t::is_sloping_upwards(3, 0, 0));

	// The relations between the direction, slope and step tables.
	sint8 const singles[4] = { 3, 6, 9, 12 };
	for (sint8 s : singles) {
		// The signed char argument is read as a slope, whereas the uint8 in the loop below is read
		// as a direction.
		koord const step((signed char)s);
		EXPECT_EQ(ribi_from_hang(s), ribi_from_koord(step)) << (int)s;
		EXPECT_EQ(hang_from_koord(step), s);
		// The upward step is the reverse of the slope's own step: slope 3 steps to positive y and
		// rises towards negative y.
		EXPECT_TRUE(hang_t::is_sloping_upwards(s, (sint16)-step.x, (sint16)-step.y));
		EXPECT_FALSE(hang_t::is_sloping_upwards(s, step.x, step.y));
	}
	for (uint8 d : ribi_t::nsew) {
		sint8 const s = hang_from_ribi(d);
		EXPECT_EQ(koord((signed char)s), -koord(d)) << (int)d;
	}
}
