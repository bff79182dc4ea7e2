/*
 * Fits the common schedule to narrow-gauge vehicles by supplying their schedule type, their
 * waytype and the message about stops off the track; the remaining behaviour is inherited from
 * schedule_t.
 */
#ifndef DATAOBJ_NARROWGAUGEFAHRPLAN_H
#define DATAOBJ_NARROWGAUGEFAHRPLAN_H

#include "schedule.h"

// The schedule of narrow-gauge vehicles.
class narrowgaugefahrplan_t : public schedule_t
{
public:
	narrowgaugefahrplan_t() = default;
	explicit narrowgaugefahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "On narrowgauge track only!\n"; }
	uint8 get_type() const override { return narrowgaugefahrplan; }
	waytype_t get_waytype() const override { return narrowgauge_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
