#ifndef DATAOBJ_LINIENEINTRAG_H
#define DATAOBJ_LINIENEINTRAG_H

#include "koord3d.h"

/**
 * One entry of a schedule: where to drive, how full to get there, and how
 * long at most to wait for that. A plain value.
 */
struct linieneintrag_t
{
	koord3d pos;          // the ground to drive to: stop, depot or waypoint
	uint8 minimum_load;   // percent of the capacity to wait for; 0: do not wait
	sint8 wait_shift;     // 0 or less: wait without limit; s: leave after month >> (16 - s)

	linieneintrag_t() : pos(), minimum_load(0), wait_shift(0) {}
	linieneintrag_t(koord3d pos_, unsigned load, sint8 shift) :
		pos(pos_), minimum_load((uint8)load), wait_shift(shift) {}
};

#endif
