/*
 * Fits the common schedule to maglev vehicles by supplying their schedule type, their waytype and
 * the message about stops off the track; the remaining behaviour is inherited from schedule_t.
 */
#ifndef DATAOBJ_MAGLEVFAHRPLAN_H
#define DATAOBJ_MAGLEVFAHRPLAN_H

#include "schedule.h"

// The schedule of maglev vehicles.
class maglevfahrplan_t : public schedule_t
{
public:
	maglevfahrplan_t() = default;
	explicit maglevfahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "Maglevhalt muss auf\nMaglevschiene liegen!\n"; }
	uint8 get_type() const override { return maglevfahrplan; }
	waytype_t get_waytype() const override { return maglev_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
