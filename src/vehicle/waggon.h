#ifndef VEHICLE_WAGGON_H
#define VEHICLE_WAGGON_H

#include "kolvehikel.h"

class roadsign_t;

/**
 * A rail vehicle: trains and trams on track, and through the small kinds
 * monorail, maglev and narrow gauge. The front vehicle reserves the tiles it
 * enters, the last one frees the tiles it leaves and turns a passed signal
 * back to red.
 */
class waggon_t : public vehikel_t
{
public:
	static constexpr typ type_code = waggon;

	waggon_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv);
	~waggon_t() override;

	typ get_typ() const override { return waggon; }
	waytype_t get_waytype() const override { return track_wt; }

	grund_t* betrete_feld() override;
	void verlasse_feld() override;
	bool ist_befahrbar(grund_t const* gr) const override;
	schedule_t* create_schedule() override;
	int get_kosten(grund_t const* gr, sint32 max_speed, koord from) const override;
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override;

private:
	// The sign of the vehicle's way type on gr when its way has one.
	roadsign_t const* find_own_sign(grund_t const* gr) const;
};

#endif
