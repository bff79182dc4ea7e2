/*
 * Gives schedule_t the type, the way type and the error text for stops on rails; loading and
 * copying are left to read_from() and copy_of().
 */
#ifndef DATAOBJ_ZUGFAHRPLAN_H
#define DATAOBJ_ZUGFAHRPLAN_H

#include "schedule.h"

// The schedule of trains.
class zugfahrplan_t : public schedule_t
{
public:
	zugfahrplan_t() = default;
	explicit zugfahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "Zughalt muss auf\nSchiene liegen!\n"; }
	uint8 get_type() const override { return zugfahrplan; }
	waytype_t get_waytype() const override { return track_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
