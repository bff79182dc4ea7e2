/*
 * Binds the common schedule code to road vehicles by supplying the type tag, the way type road_wt,
 * the text for a misplaced stop and the copying.
 */
#ifndef DATAOBJ_AUTOFAHRPLAN_H
#define DATAOBJ_AUTOFAHRPLAN_H

#include "schedule.h"

// The schedule of road vehicles.
class autofahrplan_t : public schedule_t
{
public:
	autofahrplan_t() = default;
	explicit autofahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "Autohalt muss auf\nStrasse liegen!\n"; }
	uint8 get_type() const override { return autofahrplan; }
	waytype_t get_waytype() const override { return road_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
