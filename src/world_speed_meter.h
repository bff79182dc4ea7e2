#ifndef WORLD_SPEED_METER_H
#define WORLD_SPEED_METER_H

#include <cstdio>

#include "koltypes.h"

class karte_t;

// How fast a world ran between its making and report(): game days per
// second of wall-clock time, for unattended runs and their logs.
class world_speed_meter_t
{
public:
	explicit world_speed_meter_t(karte_t const* welt);

	// Game days since the start; a month counts 365/12 days.
	double game_days() const;
	double seconds() const;
	void report(FILE* out) const;

private:
	karte_t const* welt;
	uint32 start_ticks;
	uint32 start_ms;
};

#endif
