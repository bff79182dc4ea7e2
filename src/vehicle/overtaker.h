#ifndef VEHICLE_OVERTAKER_H
#define VEHICLE_OVERTAKER_H

#include "../koltypes.h"

/**
 * Overtaking on roads, shared by convoys and city cars: how many tiles the
 * current manoeuvre still lasts (positive while overtaking, negative while
 * being overtaken) and the step taken per tile entered.
 */
class overtaker_t
{
public:
	overtaker_t() = default;
	virtual ~overtaker_t() {}

	bool is_overtaking() const { return diff < 0; }
	bool is_overtaken() const { return diff > 0; }
	bool can_be_overtaken() const { return tiles_overtaking == 0; }

	void set_tiles_overtaking(sint8 n)
	{
		tiles_overtaking = n;
		diff = n > 0 ? -1 : (n < 0 ? 1 : 0);
	}

	// Called each time the road user enters a tile.
	void update_tiles_overtaking()
	{
		tiles_overtaking += diff;
		if (tiles_overtaking == 0) {
			diff = 0;
		}
	}

	sint8 get_tiles_overtaking() const { return tiles_overtaking; }
	sint32 get_max_power_speed() const { return max_power_speed; }

	// Whether this one may overtake other, which drives at other_speed and
	// has steps_other steps of length.
	virtual bool can_overtake(overtaker_t* other, int other_speed, short steps_other) = 0;

protected:
	sint8 tiles_overtaking = 0;
	sint8 diff = 0;
	sint32 max_power_speed = 2147483647;  // what the power allows, internal units
};

#endif
