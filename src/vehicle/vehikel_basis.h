#ifndef VEHICLE_VEHIKEL_BASIS_H
#define VEHICLE_VEHIKEL_BASIS_H

#include "../dataobj/ribi.h"
#include "../koldings.h"
#include "../koltypes.h"

class grund_t;

/**
 * The base of everything that moves over tiles. Here are its direction, its
 * progress inside the tile and leaving a tile; the movement itself (hops,
 * heights, blocking tests) joins it with the vehicles.
 */
class vehikel_basis_t : public ding_t
{
public:
	explicit vehikel_basis_t(karte_t* welt);
	vehikel_basis_t(karte_t* welt, koord3d pos);

	// A diagonal tile is 130560 / multiplier + 1 steps long (8 bits), for the
	// object-data set's multiplier and for the one a loaded world used.
	static void set_diagonal_multiplier(uint16 multiplier, uint32 old_multiplier);

	static uint16 get_diagonal_multiplier() { return diagonal_multiplier; }
	static uint8 get_diagonal_vehicle_steps_per_tile() { return diagonal_vehicle_steps_per_tile; }
	static uint8 get_previous_diagonal_steps() { return previous_diagonal_steps; }

	uint16 get_bild() const override { return bild; }
	waytype_t get_waytype() const override = 0;

	ribi_t::ribi get_fahrtrichtung() const { return fahrtrichtung; }
	koord3d get_pos_next() const { return pos_next; }
	uint8 get_steps() const { return steps; }
	sint8 get_hoff() const { return hoff; }

	// Adds the pixel displacement inside the tile for a raster width.
	virtual void get_screen_offset(int& xoff, int& yoff, sint16 raster_width) const;

	// Takes the object out of its ground's list, searching the map when it
	// is not there. The object stays alive.
	virtual void verlasse_feld();

protected:
	ribi_t::ribi fahrtrichtung;  // 1 north, 2 east, 4 south, 8 west; two bits in curves
	bool left_hand;              // drawn shifted by the left-hand offsets
	sint8 dx;                    // screen movement per step unit
	sint8 dy;
	uint8 steps;                 // steps done on this tile
	uint8 steps_last;            // the last step of this tile
	koord3d pos_next;
	sint8 hoff;                  // height offset, in 1/64 of the raster width
	uint16 bild;

private:
	void init_fields();

	static uint16 diagonal_multiplier;             // 1024 is a straight step
	static uint8 diagonal_vehicle_steps_per_tile;  // steps of a diagonal tile
	static uint8 previous_diagonal_steps;          // the same for the loaded world's multiplier
};

template<> inline vehikel_basis_t* ding_cast<vehikel_basis_t>(ding_t* d)
{
	return d && d->is_moving() ? static_cast<vehikel_basis_t*>(d) : nullptr;
}

#endif
