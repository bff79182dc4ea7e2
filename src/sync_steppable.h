#ifndef SYNC_STEPPABLE_H
#define SYNC_STEPPABLE_H

#include "koltypes.h"

/**
 * Everything that moves or animates between the slow steps: the world steps
 * it on every synchronous step with the game time that passed.
 */
class sync_steppable
{
public:
	// Advances by delta_t milliseconds of game time; false when finished,
	// and the world then deletes the object.
	virtual bool sync_step(long delta_t) = 0;

	// The world's clock started again this much lower: an object that keeps
	// a time of that clock moves it back with it.
	virtual void move_clock_back(uint32 /*dropped*/) {}

	virtual ~sync_steppable() {}
};

#endif
