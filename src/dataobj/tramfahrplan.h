#ifndef DATAOBJ_TRAMFAHRPLAN_H
#define DATAOBJ_TRAMFAHRPLAN_H

#include "zugfahrplan.h"

// The schedule of trams; they share the trains' refusal.
class tramfahrplan_t : public zugfahrplan_t
{
public:
	tramfahrplan_t() = default;
	explicit tramfahrplan_t(loadsave_t* file) { read_from(file); }

	uint8 get_type() const override { return tramfahrplan; }
	waytype_t get_waytype() const override { return tram_wt; }
	schedule_t* copy() const override { return copy_of(this); }
};

#endif
