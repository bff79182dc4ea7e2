#ifndef VEHICLE_VERKEHRSTEILNEHMER_H
#define VEHICLE_VERKEHRSTEILNEHMER_H

#include "../sync_steppable.h"
#include "vehikel_basis.h"

/**
 * The base of the cities' road traffic, city cars and pedestrians: placed
 * on a road with a random first direction, owned by the public player,
 * with the distance not yet driven and the time left to live.
 */
class verkehrsteilnehmer_t : public vehikel_basis_t, public sync_steppable
{
public:
	~verkehrsteilnehmer_t() override;  // marks its image dirty; the base leaves the tile

	waytype_t get_waytype() const override { return road_wt; }
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override { calc_bild(); }
	void zeige_info() override;  // only with the "pedes_and_car_info" option
	char const* ist_entfernbar(spieler_t const*) override { return nullptr; }
	bool hop_check() override { return true; }

	uint32 get_distance_pending() const { return distance_pending; }
	sint32 get_life_left() const { return life_left; }

protected:
	explicit verkehrsteilnehmer_t(karte_t* welt);  // empty, for loading
	// On the road at pos; r sets the first direction and the first pending distance.
	verkehrsteilnehmer_t(karte_t* welt, koord3d pos, uint16 r);

	uint32 distance_pending;  // 1/4096 steps not yet driven
	sint32 life_left;         // milliseconds; the kind ends at 0 or below

private:
	void convert_old_offsets();  // steps from the pixel offset of a record before 99018
	// Saving such a record: the pixel offsets it holds for the steps.
	void old_form_offsets(sint8& x, sint8& y) const;
	int old_steps_to_edge(sint8 x0, sint8 y0) const;
	uint8 steps_of_old_record(int i) const;
};

#endif
