#ifndef KOLTOOLS_H
#define KOLTOOLS_H

#include "koltypes.h"

// Bits of the random mode word: which kind of code is running.
enum {
	INTERACTIVE_RANDOM = 1,   // interactive code: synchronised draws are forbidden
	STEP_RANDOM = 2,          // the world's slow step
	SYNC_STEP_RANDOM = 4,     // a synchronous step
	LOAD_RANDOM = 8,          // a game is being loaded
	MAP_CREATE_RANDOM = 16    // a map is being created or enlarged
};

// The synchronised generator (MT19937): the same seed and position on every
// copy of a network game. Asserts that no interactive code is running; 0 and
// 1 give 0 without drawing.
uint32 random_number(uint32 max);

// The current state word without advancing: the generator's fingerprint.
uint32 get_random_seed();

// Reseeds the generator (and the local one, clearing the mode) unless seed is
// 0xFFFFFFFF; sets the noise seed to noise_seed * 15731 unless it is
// 0xFFFFFFFF. Returns the previous noise seed.
uint32 set_random_seed(uint32 seed, uint32 noise_seed);
// Puts back a noise seed that set_random_seed returned, as it was.
void restore_noise_seed(uint32 previous);

void set_random_mode(uint16 bits);
void clear_random_mode(uint16 bits);
uint16 get_random_mode();

// The local generator: never synchronised, for what does not affect the
// simulation. 0 gives 0 without advancing.
uint32 local_random_number(uint32 max);

// Height noise: six octaves of interpolated, smoothed lattice noise.
double perlin_noise(double x, double y, double persistence);
double hash_noise(sint32 x, sint32 y);      // in (-1, 1]
double smooth_noise(sint32 x, sint32 y);    // from the table while one exists
double lerp_noise(double x, double y);
inline double lerp(double a, double b, double t) { return (b - a) * t + a; }

// Caches the lattice noise of a w x h map (points -1..w, -1..h, each side at
// least 3) while it is created; lookups must stay within 0 <= x < w, 0 <= y < h.
void init_noise_table(sint32 w, sint32 h);
void free_noise_table();

uint32 integer_log2(uint32 x);   // index of the highest set bit; 0 for 0 and 1
uint32 integer_log10(uint32 x);  // the floor of log10, or one more
uint32 integer_sqrt(uint32 x);   // the floor of the square root

inline sint32 min(sint32 a, sint32 b) { return a < b ? a : b; }

// A random element of a container with get_count() and indexing, or of an
// array; exactly one synchronised draw. The container must not be empty.
template<class C> auto& pick_any(C& container)
{
	return container[random_number(container.get_count())];
}

template<class T, size_t N> T& pick_any(T (&array)[N])
{
	return array[random_number((uint32)N)];
}

// An element of a weighted vector, chosen with probability by weight.
template<class W> auto& pick_any_weighted(W& container)
{
	return container.at_weight(random_number(container.get_sum_weight()));
}

#endif
