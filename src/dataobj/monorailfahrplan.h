/*
 * Fits the common schedule to monorail vehicles by supplying their schedule type, their waytype
 * and the message about stops off the track; the remaining behaviour is inherited from schedule_t.
 */
#ifndef DATAOBJ_MONORAILFAHRPLAN_H
#define DATAOBJ_MONORAILFAHRPLAN_H

#include "schedule.h"

// The schedule of monorail vehicles.
class monorailfahrplan_t : public schedule_t
{
public:
	monorailfahrplan_t() = default;
	explicit monorailfahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "Monorailhalt muss auf\nMonorail liegen!\n"; }
	uint8 get_type() const override { return monorailfahrplan; }
	waytype_t get_waytype() const override { return monorail_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
