/*
 * Supplies the flag table behind hang_t's slope tests and turns steps and directions into single
 * slopes.
 */
#include "hang.h"

uint8 const hang_t::flags[16] = {
	way_ns | way_ew, 0, 0, way_ns | single, 0, 0, way_ew | single, 0,
	0, way_ew | single, 0, 0, way_ns | single, 0, 0, way_ns | way_ew
};

hang_t::typ hang_from_koord(koord const& step)
{
	if (step.x == 0) {
		return (hang_t::typ)(step.y < 0 ? 12 : (step.y > 0 ? 3 : 0));
	}
	if (step.y == 0) {
		return (hang_t::typ)(step.x < 0 ? 9 : 6);
	}
	return 0;
}

// North gives 3 here, while hang_from_koord gives 12 for the north step (0, -1).
hang_t::typ hang_from_ribi(ribi_t::ribi r)
{
	switch (r) {
		case ribi_t::north: return 3;
		case ribi_t::east:  return 9;
		case ribi_t::south: return 12;
		case ribi_t::west:  return 6;
		default:            return 0;
	}
}
