/*
 * Leaves driving and loading to waggon_t and supplies only the monorail object type, way type and
 * schedule; the way type given to the load constructor also selects which earlier replacement a
 * train can repeat.
 */
#ifndef VEHICLE_MONORAIL_WAGGON_H
#define VEHICLE_MONORAIL_WAGGON_H

#include "../dataobj/monorailfahrplan.h"
#include "waggon.h"

// Monorail vehicles: a rail vehicle on its own way type.
class monorail_waggon_t : public waggon_t
{
public:
	static constexpr typ type_code = monorailwaggon;

	monorail_waggon_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv) :
		waggon_t(pos, besch, owner, cnv) {}
	monorail_waggon_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last) :
		waggon_t(welt, file, is_first, is_last, monorail_wt) {}

	typ get_typ() const override { return monorailwaggon; }
	waytype_t get_waytype() const override { return monorail_wt; }
	schedule_t* create_schedule() override { return new monorailfahrplan_t(); }
};

#endif
