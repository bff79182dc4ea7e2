/*
 * Answers direction questions from tables indexed by the 4-bit mask, and turns coordinate
 * differences and slope codes into such masks.
 */
#include "ribi.h"


// Loops over this array try north first and west last, which decides between equally good
// neighbours.
ribi_t::ribi const ribi_t::nsew[4] = { north, south, east, west };

uint8 const ribi_t::flags[16] = {
	0,                          // none
	single | straight_ns,       // N
	single | straight_ew,       // E
	curve | twoway,             // NE
	single | straight_ns,       // S
	straight_ns | twoway,       // NS
	curve | twoway,             // ES
	threeway,                   // NES
	single | straight_ew,       // W
	curve | twoway,             // NW
	straight_ew | twoway,       // EW
	threeway,                   // NEW
	curve | twoway,             // SW
	threeway,                   // NSW
	threeway,                   // ESW
	threeway                    // all
};

ribi_t::ribi const ribi_t::doppelt_table[16] = { 0, 5, 10, 0, 5, 5, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0 };
// A three-way mask gives its missing direction: 7 (NES) gives 8 (W). The 0 at index 15 lets a
// search start with "all" and have no direction ruled out as the way back.
ribi_t::ribi const ribi_t::rueckwaerts_table[16] = { 15, 4, 8, 12, 1, 5, 9, 8, 2, 6, 10, 4, 3, 2, 1, 0 };
// A single direction loses only its reverse: north (1) gives 11, which is 15 without south (4).
// Straight axes and three-way masks give 0.
ribi_t::ribi const ribi_t::forward_table[16] = { 15, 11, 7, 3, 14, 0, 6, 0, 13, 9, 0, 0, 12, 0, 0, 0 };
uint8 const ribi_t::dir_table[16] = { 0, 4, 5, 6, 0, 0, 3, 0, 1, 7, 0, 0, 2, 0, 0, 0 };

namespace {

ribi_t::ribi ribi_of_step(int x, int y)
{
	ribi_t::ribi r = ribi_t::none;
	if (x < 0) {
		r |= ribi_t::west;
	}
	else if (x > 0) {
		r |= ribi_t::east;
	}
	if (y < 0) {
		r |= ribi_t::north;
	}
	else if (y > 0) {
		r |= ribi_t::south;
	}
	return r;
}

ribi_t::ribi const ribi_of_slope[16] = { 0, 12, 6, 4, 3, 15, 2, 6, 9, 8, 15, 12, 1, 9, 3, 0 };

} // namespace

ribi_t::ribi ribi_from_koord(koord const& step)
{
	return ribi_of_step(step.x, step.y);
}

ribi_t::ribi ribi_from_koord(koord const& from, koord const& to)
{
	return ribi_of_step(to.x - from.x, to.y - from.y);
}

ribi_t::ribi ribi_from_koord(koord3d const& step)
{
	return ribi_of_step(step.x, step.y);
}

ribi_t::ribi ribi_from_koord(koord3d const& from, koord3d const& to)
{
	return ribi_of_step(to.x - from.x, to.y - from.y);
}

ribi_t::ribi ribi_from_hang(sint8 slope)
{
	// The mask keeps a negative code inside the table: -1 reads entry 15.
	return ribi_of_slope[slope & 15];
}
