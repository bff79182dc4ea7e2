/*
 * Supplies random numbers, smooth noise and integer math. random_number draws from a Mersenne
 * Twister that repeats its sequence for a given seed, while local_random_number has a separate
 * seed mixed with the clock, so its draws leave the first sequence alone. set_random_seed restarts
 * both and can change the noise seed. Noise is built in layers: perlin_noise sums octaves of
 * lerp_noise, which blends smooth_noise, which averages hash_noise or its precomputed table.
 */
#include "koltools.h"

#include <cmath>

#include "kolmem.h"
#include "platform/kolsys.h"
#include "utils/kolassert.h"

namespace {

// MT19937 parameters.
constexpr int mt_n = 624;
constexpr int mt_m = 397;
constexpr uint32 matrix_a = 0x9908B0DFu;
constexpr uint32 upper_mask = 0x80000000u;
constexpr uint32 lower_mask = 0x7FFFFFFFu;

uint32 mersenne_twister[mt_n];
// Below mt_n this is the next word to hand out; mt_n means the block is used up, and mt_n + 1 that
// no seed was ever set.
sint32 mersenne_twister_index = mt_n + 1;  // never seeded

uint8 random_origin = 0;

uint32 local_seed = 0;
bool local_seed_set = false;

// Held already multiplied by 15731, the form that set_random_seed returns and restore_noise_seed
// takes.
uint32 noise_seed = 0;

// While null, smooth_noise computes each point. The table keeps the values of the noise seed it
// was filled with, so a new seed shows only after init_noise_table runs again.
float* noise_table = nullptr;
sint32 noise_table_width = 0;

void mt_seed(uint32 s)
{
	mersenne_twister[0] = s;
	for (int i = 1; i < mt_n; i++) {
		uint32 const prev = mersenne_twister[i - 1];
		mersenne_twister[i] = 1812433253u * (prev ^ (prev >> 30)) + (uint32)i;
	}
	mersenne_twister_index = mt_n;
}

void mt_regenerate()
{
	if (mersenne_twister_index == mt_n + 1) {
		mt_seed(5489);
	}
	uint32 const mag01[2] = { 0, matrix_a };
	int k = 0;
	// The block is renewed in place, split in two loops and a last word to avoid a modulo: words 0
	// to 226 read 397 ahead, words 227 to 622 read 227 back, where the new values already stand,
	// and word 623 pairs with the new word 0.
	for (; k < mt_n - mt_m; k++) {
		uint32 const y = (mersenne_twister[k] & upper_mask) | (mersenne_twister[k + 1] & lower_mask);
		mersenne_twister[k] = mersenne_twister[k + mt_m] ^ (y >> 1) ^ mag01[y & 1];
	}
	for (; k < mt_n - 1; k++) {
		uint32 const y = (mersenne_twister[k] & upper_mask) | (mersenne_twister[k + 1] & lower_mask);
		mersenne_twister[k] = mersenne_twister[k + (mt_m - mt_n)] ^ (y >> 1) ^ mag01[y & 1];
	}
	uint32 const y = (mersenne_twister[mt_n - 1] & upper_mask) | (mersenne_twister[0] & lower_mask);
	mersenne_twister[mt_n - 1] = mersenne_twister[mt_m - 1] ^ (y >> 1) ^ mag01[y & 1];
	mersenne_twister_index = 0;
}

uint32 mt_next()
{
	if (mersenne_twister_index >= mt_n) {
		mt_regenerate();
	}
	uint32 y = mersenne_twister[mersenne_twister_index++];
	y ^= y >> 11;
	y ^= (y << 7) & 0x9D2C5680u;
	y ^= (y << 15) & 0xEFC60000u;
	y ^= y >> 18;
	return y;
}

uint32& get_local_seed()
{
	// Seeded from the clock at first use, which is at program start.
	if (!local_seed_set) {
		local_seed = dr_time() + 12345678u;
		local_seed_set = true;
	}
	return local_seed;
}

} // namespace

uint32 random_number(uint32 max)
{
	kol_assert((random_origin&INTERACTIVE_RANDOM) == 0);
	// No number is drawn here, so a call with max 0 or 1 does not advance the sequence.
	if (max <= 1) {
		return 0;
	}
	return mt_next() % max;
}

uint32 get_random_seed()
{
	// Only peeks at the next raw word. Renewing the block early does not alter the sequence, as
	// the next draw would have done it anyway.
	if (mersenne_twister_index >= mt_n) {
		mt_regenerate();
	}
	return mersenne_twister[mersenne_twister_index];
}

uint32 set_random_seed(uint32 seed, uint32 new_noise_seed)
{
	uint32 const old_noise_seed = noise_seed;
	// 0xFFFFFFFF as either argument means that this seed stays as it is.
	if (seed != 0xFFFFFFFFu) {
		mt_seed(seed);
		get_local_seed() = seed + dr_time();
		random_origin = 0;
	}
	if (new_noise_seed != 0xFFFFFFFFu) {
		noise_seed = new_noise_seed * 15731u;
	}
	return old_noise_seed;
}

void restore_noise_seed(uint32 const previous)
{
	noise_seed = previous;
}

void set_random_mode(uint16 bits)
{
	random_origin = (uint8)(random_origin | bits);
}

void clear_random_mode(uint16 bits)
{
	random_origin = (uint8)(random_origin & ~bits);
}

uint16 get_random_mode()
{
	return random_origin;
}

uint32 local_random_number(uint32 max)
{
	if (max == 0) {
		return 0;
	}
	uint32& seed = get_local_seed();
	seed = seed * 3141592621u + 1u;
	// The low bits of such a generator repeat after short periods, so they are dropped; results
	// therefore stay below 2^24 even for a larger max.
	return (seed >> 8) % max;
}

// ---------------------------------------------------------------------------
// Noise

double hash_noise(sint32 x, sint32 y)
{
	uint32 n = (uint32)x + (uint32)y * 101u + noise_seed;
	n ^= n << 13;
	uint32 const v = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
	// v runs from 0 to 2^31 - 1, so the result goes from 1.0 down to just above -1.0; v = 2^30
	// gives 0.
	return 1.0 - v / 1073741824.0;
}

double smooth_noise(sint32 x, sint32 y)
{
	if (noise_table) {
		sint32 const w = noise_table_width;
		// The table starts at point (-1, -1), so the index of (x, y) without an offset is already
		// its upper left neighbour. Nothing checks the range: x and y must not be negative and
		// must stay within the sides given to init_noise_table.
		float const* const row0 = noise_table + (sint64)y * w + x;  // the point (x-1, y-1)
		float const* const row1 = row0 + w;
		float const* const row2 = row1 + w;
		float const corners = row0[0] + row0[2] + row2[0] + row2[2];
		float const sides = row1[0] + row1[2] + row0[1] + row2[1];
		float const centre = row1[1];
		return ((double)corners + (double)sides + (double)sides + (double)centre * 4) / 16;
	}
	double const corners = hash_noise(x - 1, y - 1) + hash_noise(x + 1, y - 1) + hash_noise(x - 1, y + 1) + hash_noise(x + 1, y + 1);
	double const sides = hash_noise(x - 1, y) + hash_noise(x + 1, y) + hash_noise(x, y - 1) + hash_noise(x, y + 1);
	double const centre = hash_noise(x, y);
	return (corners + sides + sides + centre * 4) / 16;
}

double lerp_noise(double x, double y)
{
	// floor, not a plain cast, keeps the fraction in 0..1 for negative input: -0.25 gives ix -1
	// and fx 0.75.
	sint32 const ix = (sint32)floor(x);
	sint32 const iy = (sint32)floor(y);
	double const fx = x - ix;
	double const fy = y - iy;
	double const c00 = smooth_noise(ix, iy);
	double const c10 = smooth_noise(ix + 1, iy);
	double const c01 = smooth_noise(ix, iy + 1);
	double const c11 = smooth_noise(ix + 1, iy + 1);
	return lerp(lerp(c00, c10, fx), lerp(c01, c11, fx), fy);
}

double perlin_noise(double x, double y, double persistence)
{
	double total = 0;
	for (int i = 0; i < 6; i++) {
		double const frequency = (double)(1 << i);
		double const amplitude = pow(persistence, i);
		total = total + lerp_noise(x * frequency / 64, y * frequency / 64) * amplitude;
	}
	return total;
}

void init_noise_table(sint32 w, sint32 h)
{
	free_noise_table();
	// The finest octave reads up to point side / 2 + 2: on a map narrower
	// than 3 squares that lies beyond its last corner.
	w = w < 3 ? 3 : w;
	h = h < 3 ? 3 : h;
	// One extra point on each side, since smooth_noise reads all eight neighbours.
	sint32 const width = w + 2;
	noise_table = (float*)xmalloc(sizeof(float) * (size_t)(h + 2) * (size_t)width);
	noise_table_width = width;
	for (sint32 r = 0; r < h + 2; r++) {
		for (sint32 c = 0; c < width; c++) {
			noise_table[(sint64)r * width + c] = (float)hash_noise(c - 1, r - 1);
		}
	}
}

void free_noise_table()
{
	xmalloc_free(noise_table);
	noise_table = nullptr;
	noise_table_width = 0;
}

// ---------------------------------------------------------------------------
// Integer math

uint32 integer_log2(uint32 x)
{
	uint32 r = (x & 0xFFFF0000u) ? 16 : 0;
	x >>= r;
	if (x & 0xFF00u) {
		r += 8;
		x >>= 8;
	}
	if (x & 0xF0u) {
		r += 4;
		x >>= 4;
	}
	if (x & 0xCu) {
		r += 2;
		x >>= 2;
	}
	// r is even here and x at most 3, so the OR adds the last bit. For 40, r becomes 4 and x 2,
	// giving 5; 0 gives 0 like 1.
	return r | (x >> 1);
}

uint32 integer_log10(uint32 x)
{
	return ((integer_log2(x) + 1) * 1233) >> 12;
}

uint32 integer_sqrt(uint32 x)
{
	// Finds the root bit by bit from the largest power of four not above x, with x keeping the
	// remainder. For 10: b = 4 leaves x 6 and r 4, then b = 1 leaves x 1 and r 3, the root rounded
	// down.
	uint32 b = 0x40000000u;
	while (b > x) {
		b >>= 2;
	}
	uint32 r = 0;
	while (b != 0) {
		if (x >= r + b) {
			x -= r + b;
			r = r / 2 + b;
		}
		else {
			r = r / 2;
		}
		b /= 4;
	}
	return r;
}
