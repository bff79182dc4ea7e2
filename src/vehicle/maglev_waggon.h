/*
 * Turns the rail vehicle of waggon_t into a maglev one by answering with its own object type, way
 * type and schedule, while the load constructor passes maglev_wt down so that replacements are
 * sought for that way type.
 */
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
	maglev_waggon_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last) :
		waggon_t(welt, file, is_first, is_last, maglev_wt) {}

	typ get_typ() const override { return maglevwaggon; }
	waytype_t get_waytype() const override { return maglev_wt; }
	schedule_t* create_schedule() override { return new maglevfahrplan_t(); }
};

#endif
