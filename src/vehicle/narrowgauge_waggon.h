/*
 * Gives narrow-gauge vehicles their own type code, way type and schedule, while the driving itself
 * is inherited from waggon_t.
 */
#ifndef VEHICLE_NARROWGAUGE_WAGGON_H
#define VEHICLE_NARROWGAUGE_WAGGON_H

#include "../dataobj/narrowgaugefahrplan.h"
#include "waggon.h"

// Narrow-gauge vehicles: a rail vehicle on its own way type.
class narrowgauge_waggon_t : public waggon_t
{
public:
	static constexpr typ type_code = narrowgaugewaggon;

	narrowgauge_waggon_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv) :
		waggon_t(pos, besch, owner, cnv) {}
	// A virtual get_waytype() called during base construction would not reach this class, so the
	// way type is passed as an argument.
	narrowgauge_waggon_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last) :
		waggon_t(welt, file, is_first, is_last, narrowgauge_wt) {}

	typ get_typ() const override { return narrowgaugewaggon; }
	waytype_t get_waytype() const override { return narrowgauge_wt; }
	schedule_t* create_schedule() override { return new narrowgaugefahrplan_t(); }
};

#endif
