/*
 * Pins down the arithmetic, rotation, text and file forms of 2D and 3D map positions, and the
 * directions that a route of 3D positions derives from its neighbouring entries. Coordinates are
 * 16 bits wide and heights 8, and much of what is checked is how results wrap at those widths. The
 * file test writes and rereads real files, whose names come from temp_path().
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/koord3d_vector.h"
#include "dataobj/loadsave.h"
#include "koltools.h"

namespace {

// Process id and test name keep parallel runs from sharing a file. Callable only while a test
// runs, as current_test_info() is null otherwise.
std::string temp_path(char const* name)
{
	return std::string(testing::TempDir()) + "kol_koord_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name() + name;
}

} // namespace

TEST(koord, constants_and_steps)
{
	EXPECT_EQ(koord::invalid, koord(-1, -1));
	EXPECT_EQ(koord3d::invalid, koord3d(-1, -1, -1));
	// The order is north, south, east, west, with y growing to the south. The eight neighbours
	// below instead go round counterclockwise from the north-west.
	koord const nsew[4] = { koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0) };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(koord::nsew[i], nsew[i]);
	}
	EXPECT_EQ(koord::nsew[0], koord::north);
	EXPECT_EQ(koord::nsew[1], koord::south);
	EXPECT_EQ(koord::nsew[2], koord::east);
	EXPECT_EQ(koord::nsew[3], koord::west);
	koord const eight[8] = { koord(-1, -1), koord(-1, 0), koord(-1, 1), koord(0, 1),
	                         koord(1, 1), koord(1, 0), koord(1, -1), koord(0, -1) };
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(koord::eight_neighbours[i], eight[i]);
	}

	// Bits 1, 2, 4 and 8 stand for a step north, east, south and west, and the steps of all set
	// bits add up. Opposite ones cancel: 5 gives no step, and 7 (north, east, south) leaves only
	// east.
	koord const mask_steps[16] = {
		koord(0, 0), koord(0, -1), koord(1, 0), koord(1, -1), koord(0, 1), koord(0, 0), koord(1, 1), koord(1, 0),
		koord(-1, 0), koord(-1, -1), koord(0, 0), koord(0, -1), koord(-1, 1), koord(-1, 0), koord(0, 1), koord(0, 0)
	};
	for (int mask = 0; mask < 16; mask++) {
		// The type of the argument picks the constructor: unsigned char is a direction mask,
		// signed char a slope. Hence 3 means (1, -1) here but (0, 1) as a slope, where only 3, 6,
		// 9 and 12 give a step.
		EXPECT_EQ(koord((unsigned char)mask), mask_steps[mask]) << mask;
		koord const slope_step = koord((signed char)mask);
		koord const expected = mask == 3 ? koord(0, 1) : mask == 6 ? koord(1, 0) : mask == 9 ? koord(-1, 0)
		                     : mask == 12 ? koord(0, -1) : koord(0, 0);
		EXPECT_EQ(slope_step, expected) << mask;
	}
}

TEST(koord, arithmetic_wraps)
{
	// 40000 exceeds 16 bits and wraps to 40000 - 65536 = -25536.
	EXPECT_EQ(koord(30000, 0) + koord(10000, 0), koord(-25536, 0));
	EXPECT_EQ(koord(3, 4) - koord(5, 1), koord(-2, 3));
	EXPECT_EQ(-koord(3, -4), koord(-3, 4));
	EXPECT_EQ(koord(3, -4) * 3, koord(9, -12));
	// Products beyond the int range wrap to 16 bits like every other result.
	EXPECT_EQ(koord(30000, -30000) * 100000, koord((sint16)(uint16)(30000ull * 100000), (sint16)(uint16)(-30000ll * 100000)));
	// Division cuts towards zero, so -7 / 2 is -3 and not -4.
	EXPECT_EQ(koord(7, -7) / (sint16)2, koord(3, -3));
	EXPECT_NE(koord(1, 2), koord(2, 1));
	EXPECT_EQ(koord_distance(koord(0, 0), koord(3, -4)), 7u);

	koord3d k(1, 2, 3);
	// Adding a 2D position moves x and y only and leaves the height as it is.
	k += koord(10, 10);
	EXPECT_EQ(k, koord3d(11, 12, 3));
	k -= koord3d(1, 1, 1);
	EXPECT_EQ(k, koord3d(10, 11, 2));
	EXPECT_EQ(k + koord(1, 1), koord3d(11, 12, 2));
	EXPECT_EQ(koord3d(0, 0, 127) + koord3d(0, 0, 1), koord3d(0, 0, -128));
	EXPECT_EQ(k.get_2d(), koord(10, 11));
	EXPECT_EQ(koord3d(koord(5, 6), 7), koord3d(5, 6, 7));
}

TEST(koord, rotate90)
{
	koord k(10, 20);
	// A turn maps (x, y) to (99 - y, x), here (99 - 20, 10). A position with both coordinates
	// negative stays unchanged, which preserves koord::invalid; one negative coordinate is not
	// enough for that.
	k.rotate90(99);
	EXPECT_EQ(k, koord(79, 10));
	koord negative(-1, -2);
	negative.rotate90(99);
	EXPECT_EQ(negative, koord(-1, -2));
	koord one_negative(-3, 4);
	one_negative.rotate90(99);
	EXPECT_EQ(one_negative, koord(95, -3));

	// The 3D form has no such exception: x becomes 255 - (-1) = 256, so the result no longer
	// equals koord3d::invalid.
	koord3d invalid = koord3d::invalid;
	invalid.rotate90(255);
	EXPECT_EQ(invalid, koord3d(256, -1, -1));

	// Four quarter turns of a square map bring every position back.
	for (sint16 x = 0; x < 8; x++) {
		for (sint16 y = 0; y < 8; y++) {
			koord p(x, y);
			koord3d q(x, y, 2);
			for (int i = 0; i < 4; i++) {
				// The argument is the largest index, not the size: 7 for 8 squares keeps 7 - y
				// within 0..7.
				p.rotate90(7);
				q.rotate90(7);
			}
			EXPECT_EQ(p, koord(x, y));
			EXPECT_EQ(q, koord3d(x, y, 2));
		}
	}
}

TEST(koord, text_forms)
{
	EXPECT_STREQ(koord::invalid.get_str(), "koord invalid");
	EXPECT_STREQ(koord::invalid.get_bracketed_str(), "koord invalid");
	EXPECT_STREQ(koord(-1, 5).get_str(), "-1,5");
	EXPECT_STREQ(koord(-1, 5).get_bracketed_str(), "(-1,5)");
	// Only the exact invalid value gets the words; with height 0 the numbers are written.
	EXPECT_STREQ(koord3d(-1, -1, 0).get_str(), "-1,-1,0");
	EXPECT_STREQ(koord3d::invalid.get_str(), "koord3d invalid");
	EXPECT_STREQ(koord3d::invalid.get_bracketed_str(), "koord3d invalid");
	// The longest text possible: 20 characters and the terminator must fit.
	EXPECT_STREQ(koord3d(-32768, -32768, -128).get_bracketed_str(), "(-32768,-32768,-128)");
}

TEST(koord, rdwr_and_old_heights)
{
	for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::xml }) {
		std::string const path = temp_path("koord_rdwr");
		koord k(-300, 400);
		koord3d k3(1000, -2000, -5);
		{
			// The writer ends with this scope, so the file is complete before it is opened for
			// reading.
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", "0.112.4"));
			k.rdwr(&file);
			k3.rdwr(&file);
		}
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		koord rk;
		koord3d rk3;
		rk.rdwr(&file);
		rk3.rdwr(&file);
		EXPECT_FALSE(file.is_error());
		EXPECT_EQ(rk, k);
		EXPECT_EQ(rk3, k3);
	}

	// Files of version 99004 and older hold the height in 1/16 steps.
	std::string const path = temp_path("koord_old");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.99.4"));
		// Five records of x, y and raw height. The height is divided by 16 and cut towards zero:
		// 31 gives 1, -15 gives 0 and -17 gives -1. A raw -1 is the exception and stays -1 instead
		// of becoming 0.
		sint16 values[] = { 1, 2, -1, 3, 4, 31, 5, 6, -15, 7, 8, 32, 9, 9, -17 };
		for (sint16 v : values) {
			file.rdwr_i16(v);
		}
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	EXPECT_EQ(file.get_version(), 99004u);
	sint8 const heights[] = { -1, 1, 0, 2, -1 };
	for (sint8 z : heights) {
		koord3d k;
		k.rdwr(&file);
		EXPECT_EQ(k.z, z);
	}
}

TEST(koord, random_draws_x_first)
{
	set_random_seed(99, 0xFFFFFFFF);
	// Drawn in two statements, since C++ leaves the order of evaluating function arguments open;
	// the same seed must then give the same pair.
	uint32 const x = random_number(50);
	uint32 const y = random_number(60);
	set_random_seed(99, 0xFFFFFFFF);
	EXPECT_EQ(koord::random(50, 60), koord((sint16)x, (sint16)y));
}

TEST(koord3d_vector, directions)
{
	koord3d_vector_t route;
	route.append(koord3d(5, 5, 0));
	// A single entry has no neighbour to point to, so it has no direction.
	EXPECT_EQ(route.get_ribi(0), 0);
	route.append(koord3d(5, 6, 1));
	route.append(koord3d(5, 7, 0));
	route.append(koord3d(5, 9, 0));  // two squares away
	EXPECT_EQ(route.get_ribi(0), ribi_t::south);
	EXPECT_EQ(route.get_ribi(1), ribi_t::north | ribi_t::south);
	// The next entry is two squares off: get_ribi() still reports south towards it, while
	// get_adjacent_ribi() counts only neighbours one step away.
	EXPECT_EQ(route.get_ribi(2), ribi_t::north | ribi_t::south);
	EXPECT_EQ(route.get_adjacent_ribi(2), ribi_t::north);
	EXPECT_EQ(route.get_ribi(3), ribi_t::north);
	EXPECT_EQ(route.get_adjacent_ribi(3), 0);

	// (5, 5) becomes (9 - 5, 5) = (4, 5), and the route that ran north to south now runs along x,
	// so the directions change with it.
	route.rotate90(9);
	EXPECT_EQ(route[0], koord3d(4, 5, 0));
	EXPECT_EQ(route[3], koord3d(0, 5, 0));
	EXPECT_EQ(route.get_ribi(1), ribi_t::east | ribi_t::west);
}
