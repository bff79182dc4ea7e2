#ifndef VEHICLE_MAGLEV_WAGGON_H
#define VEHICLE_MAGLEV_WAGGON_H

#include "../dataobj/maglevfahrplan.h"
#include "waggon.h"

// Maglev vehicles: a rail vehicle on its own way type.
class maglev_waggon_t : public waggon_t
{
public:
	static constexpr typ type_code = maglevwaggon;

	maglev_waggon_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv) :
		waggon_t(pos, besch, owner, cnv) {}

	typ get_typ() const override { return maglevwaggon; }
	waytype_t get_waytype() const override { return maglev_wt; }
	schedule_t* create_schedule() override { return new maglevfahrplan_t(); }
};

#endif
