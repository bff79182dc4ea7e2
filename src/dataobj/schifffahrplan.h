/*
 * Binds the general schedule to water by supplying the type number, way type and refusal text that
 * schedule_t asks for, without data of its own.
 */
#ifndef DATAOBJ_SCHIFFFAHRPLAN_H
#define DATAOBJ_SCHIFFFAHRPLAN_H

#include "schedule.h"

// The schedule of ships.
class schifffahrplan_t : public schedule_t
{
public:
	schifffahrplan_t() = default;
	explicit schifffahrplan_t(loadsave_t* file) { read_from(file); }

	char const* fehlermeldung() const override { return "Schiffhalt muss im\nWasser liegen!\n"; }
	uint8 get_type() const override { return schifffahrplan; }
	waytype_t get_waytype() const override { return water_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
