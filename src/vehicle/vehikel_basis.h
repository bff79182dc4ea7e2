#ifndef VEHICLE_VEHIKEL_BASIS_H
#define VEHICLE_VEHIKEL_BASIS_H

#include "../koltypes.h"

/**
 * The base of everything that moves over tiles. Only the program-wide
 * length of a diagonal step is here yet; movement joins it with the
 * vehicles.
 */
class vehikel_basis_t
{
public:
	// A diagonal tile is 130560 / multiplier + 1 steps long (8 bits), for the
	// object-data set's multiplier and for the one a loaded world used.
	static void set_diagonal_multiplier(uint16 multiplier, uint32 old_multiplier);

	static uint16 get_diagonal_multiplier() { return diagonal_multiplier; }
	static uint8 get_diagonal_vehicle_steps_per_tile() { return diagonal_vehicle_steps_per_tile; }
	static uint8 get_previous_diagonal_steps() { return previous_diagonal_steps; }

private:
	static uint16 diagonal_multiplier;             // 1024 is a straight step
	static uint8 diagonal_vehicle_steps_per_tile;  // steps of a diagonal tile
	static uint8 previous_diagonal_steps;          // the same for the loaded world's multiplier
};

#endif
