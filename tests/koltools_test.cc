/*
 * Checks the random generator, the integer logarithms and root, the noise functions and the random
 * pickers. The seeds, the random mode and the noise table are process-wide, so a test seeds the
 * generator before it compares draws. In set_random_seed the value 0xFFFFFFFF leaves the seed in
 * that place as it is. Seeding again with the same number must repeat the same draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "koltools.h"
#include "tpl/vector_tpl.h"

TEST(koltools, mersenne_twister_reference)
{
	set_random_seed(5489, 0xFFFFFFFF);
	EXPECT_EQ(get_random_mode(), 0);
	// random_number(0xFFFFFFFF) is the raw output unless it equals the modulus.
	EXPECT_EQ(random_number(0xFFFFFFFF), 3499211612u);
	EXPECT_EQ(random_number(0xFFFFFFFF), 581869302u);
	EXPECT_EQ(random_number(0xFFFFFFFF), 3890346734u);
	EXPECT_EQ(random_number(0xFFFFFFFF), 3586334585u);
	// The 10000th output of the published reference for the default seed.
	set_random_seed(5489, 0xFFFFFFFF);
	uint32 last = 0;
	// Reseeding restarted the sequence, so the count begins at its first output; 10000 draws reach
	// into the 17th block of 624 numbers.
	for (int i = 0; i < 10000; i++) {
		last = random_number(0xFFFFFFFF);
	}
	EXPECT_EQ(last, 4123659995u);
}

TEST(koltools, draws_and_seed)
{
	set_random_seed(42, 0xFFFFFFFF);
	uint32 const seed = get_random_seed();
	EXPECT_EQ(get_random_seed(), seed);  // no advance
	// A range of 0 or 1 leaves 0 as the answer and takes nothing from the sequence, as the
	// unchanged seed shows.
	EXPECT_EQ(random_number(0), 0u);
	EXPECT_EQ(random_number(1), 0u);
	EXPECT_EQ(get_random_seed(), seed);
	std::vector<uint32> sequence;
	for (int i = 0; i < 1300; i++) {  // across two block regenerations
		sequence.push_back(random_number(1000));
		EXPECT_LT(sequence.back(), 1000u);
		// Draw 624 uses up the first block, so looking at the next number here needs a new one.
		// The replay below does not look and must still match.
		if (i == 623) {
			get_random_seed();  // regenerating the block early changes nothing
		}
	}
	set_random_seed(42, 0xFFFFFFFF);
	for (uint32 expected : sequence) {
		EXPECT_EQ(random_number(1000), expected);
	}
}

TEST(koltools, seeds_and_modes)
{
	uint32 const noise = set_random_seed(0xFFFFFFFF, 3);
	(void)noise;
	set_random_mode(INTERACTIVE_RANDOM | LOAD_RANDOM);
	// The call returns the noise seed in force before it, times 15731: 3 gives 47193, and 7 gives
	// the 110117 expected below. A new generator seed clears the random mode, a noise seed does
	// not.
	EXPECT_EQ(set_random_seed(0xFFFFFFFF, 7), 3u * 15731u);
	EXPECT_EQ(get_random_mode(), INTERACTIVE_RANDOM | LOAD_RANDOM);  // unchanged
	clear_random_mode(INTERACTIVE_RANDOM);
	EXPECT_EQ(get_random_mode(), LOAD_RANDOM);
	EXPECT_EQ(set_random_seed(42, 0xFFFFFFFF), 110117u);
	EXPECT_EQ(get_random_mode(), 0);
	EXPECT_EQ(set_random_seed(0xFFFFFFFF, 0xFFFFFFFF), 110117u);  // the noise seed was kept
	set_random_seed(0xFFFFFFFF, 0);
}

TEST(koltools, local_generator)
{
	EXPECT_EQ(local_random_number(0), 0u);
	for (int i = 0; i < 100; i++) {
		EXPECT_LT(local_random_number(7), 7u);
	}
	// Interactive code may draw local numbers.
	set_random_mode(INTERACTIVE_RANDOM);
	local_random_number(10);
	// Left set, the mode would make a later synchronised draw in this process assert.
	clear_random_mode(INTERACTIVE_RANDOM);
}

TEST(koltools_death, synchronised_draw_in_interactive_mode)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_DEATH({
		set_random_mode(INTERACTIVE_RANDOM);
		random_number(10);
	}, "koltools:[0-9]+: failed assertion `\\(random_origin&INTERACTIVE_RANDOM\\) == 0'");
}

TEST(koltools, integer_math)
{
	struct row_t { uint32 x, log2, log10, sqrt; };
	// integer_log10 can be one above the rounded-down logarithm: 9 gives 1, 64 gives 2 and 999
	// gives 3.
	row_t const rows[] = {
		{ 0, 0, 0, 0 }, { 1, 0, 0, 1 }, { 2, 1, 0, 1 }, { 9, 3, 1, 3 }, { 15, 3, 1, 3 }, { 16, 4, 1, 4 },
		{ 64, 6, 2, 8 }, { 100, 6, 2, 10 }, { 999, 9, 3, 31 }, { 1000, 9, 3, 31 }, { 1024, 10, 3, 32 },
		{ 0xFFFFFFFFu, 31, 9, 65535 },
	};
	for (row_t const& r : rows) {
		SCOPED_TRACE(r.x);
		EXPECT_EQ(integer_log2(r.x), r.log2);
		EXPECT_EQ(integer_log10(r.x), r.log10);
		EXPECT_EQ(integer_sqrt(r.x), r.sqrt);
	}
	for (uint32 x = 0; x < 70000; x += 7) {
		uint32 const s = integer_sqrt(x);
		EXPECT_LE((uint64)s * s, x);
		EXPECT_GT((uint64)(s + 1) * (s + 1), x);
		EXPECT_EQ(integer_log2(x ? x : 1), (uint32)std::floor(std::log2((double)(x ? x : 1))));
	}
	// Compared as unsigned numbers, -3 would be huge and 2 would win.
	EXPECT_EQ(min(-3, 2), -3);
}

TEST(koltools, noise)
{
	// The exact value expected at (0, 0) holds for noise seed 0.
	uint32 const old = set_random_seed(0xFFFFFFFF, 0);
	for (sint32 x = -50; x < 50; x++) {
		for (sint32 y = -50; y < 50; y++) {
			double const h = hash_noise(x, y);
			EXPECT_GT(h, -1.0);
			EXPECT_LE(h, 1.0);
		}
	}
	// n = 0 gives v = 1376312589 and so a known value.
	EXPECT_DOUBLE_EQ(hash_noise(0, 0), 1.0 - 1376312589 / 1073741824.0);

	double const s = smooth_noise(3, 4);
	// Corners weigh 1, sides 2 and the centre 4: 4 + 8 + 4 = 16.
	double const expected = (hash_noise(2, 3) + hash_noise(4, 3) + hash_noise(2, 5) + hash_noise(4, 5)
		+ 2 * (hash_noise(2, 4) + hash_noise(4, 4) + hash_noise(3, 3) + hash_noise(3, 5))
		+ 4 * hash_noise(3, 4)) / 16;
	EXPECT_NEAR(s, expected, 1e-12);
	EXPECT_DOUBLE_EQ(lerp_noise(3, 4), s);
	EXPECT_DOUBLE_EQ(lerp(2.0, 6.0, 0.25), 3.0);
	EXPECT_DOUBLE_EQ(lerp_noise(3.5, 4), (smooth_noise(3, 4) + smooth_noise(4, 4)) / 2);

	// The table gives nearly the same values, in single precision.
	double untabled[16][16];
	for (int x = 0; x < 16; x++) {
		for (int y = 0; y < 16; y++) {
			untabled[x][y] = perlin_noise(x, y, 0.6);
		}
	}
	init_noise_table(16, 16);
	for (int x = 0; x < 16; x++) {
		for (int y = 0; y < 16; y++) {
			EXPECT_NEAR(perlin_noise(x, y, 0.6), untabled[x][y], 1e-5);
		}
	}
	// Without the table the value is computed as at first, so it must match exactly.
	free_noise_table();
	EXPECT_EQ(perlin_noise(5, 5, 0.6), untabled[5][5]);

	// Another noise seed gives another landscape.
	set_random_seed(0xFFFFFFFF, 1);
	EXPECT_NE(perlin_noise(5, 5, 0.6), untabled[5][5]);
	// The old seed was returned already multiplied by 15731, so it is divided before it is set
	// again.
	set_random_seed(0xFFFFFFFF, old / 15731u);
}

TEST(koltools, pickers)
{
	set_random_seed(7, 0xFFFFFFFF);
	vector_tpl<int> v;
	for (int i = 0; i < 10; i++) {
		v.append(i * 10);
	}
	int const array[5] = { 1, 2, 3, 4, 5 };
	uint32 const seed = 7;
	set_random_seed(seed, 0xFFFFFFFF);
	// Two plain draws foretell the picks: after reseeding, pick_any must take one draw over the
	// element count, first 10, then 5.
	uint32 const a = random_number(10);
	uint32 const b = random_number(5);
	set_random_seed(seed, 0xFFFFFFFF);
	EXPECT_EQ(pick_any(v), (int)a * 10);
	EXPECT_EQ(pick_any(array), (int)b + 1);

	struct weighted_t {
		uint32 get_sum_weight() const { return 10; }
		// Records the weight asked for, which must equal a plain draw below the sum of 10.
		int& at_weight(uint32 w) { last = w; return value; }
		int value = 5;
		uint32 last = 0;
	} weighted;
	set_random_seed(seed, 0xFFFFFFFF);
	uint32 const w = random_number(10);
	set_random_seed(seed, 0xFFFFFFFF);
	EXPECT_EQ(pick_any_weighted(weighted), 5);
	EXPECT_EQ(weighted.last, w);
}
