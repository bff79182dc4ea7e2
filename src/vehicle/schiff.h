#ifndef VEHICLE_SCHIFF_H
#define VEHICLE_SCHIFF_H

#include "kolvehikel.h"

/**
 * A ship of a convoy, on open water and on water ways. It waits only for
 * a full tile or a closed crossing.
 */
class schiff_t : public vehikel_t
{
public:
	static constexpr typ type_code = schiff;

	schiff_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv);
	schiff_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last);  // reads the record

	typ get_typ() const override { return schiff; }
	waytype_t get_waytype() const override { return water_wt; }

	void calc_akt_speed(grund_t const* gr) override;
	bool ist_befahrbar(grund_t const* gr) const override;
	bool ist_weg_frei(int& resume_speed, bool probe_only) override;
	schedule_t* create_schedule() override;
	int get_kosten(grund_t const*, sint32, koord) const override { return 1; }
	bool ist_ziel(grund_t const*, grund_t const*) const override { return false; }
};

#endif
