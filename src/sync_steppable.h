#ifndef SYNC_STEPPABLE_H
#define SYNC_STEPPABLE_H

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

	virtual ~sync_steppable() {}
};

#endif
