/*
 * Binds the common schedule code to aircraft by supplying the type tag, the way type air_wt, the
 * text for a misplaced stop and the copying.
 */
#ifndef DATAOBJ_AIRFAHRPLAN_H
#define DATAOBJ_AIRFAHRPLAN_H

#include "schedule.h"

// The schedule of aircraft.
class airfahrplan_t : public schedule_t
{
public:
	airfahrplan_t() = default;
	explicit airfahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "Flugzeughalt muss auf\nRunway liegen!\n"; }
	uint8 get_type() const override { return airfahrplan; }
	waytype_t get_waytype() const override { return air_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
