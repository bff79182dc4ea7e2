#include "vehikel_basis.h"

uint16 vehikel_basis_t::diagonal_multiplier = 724;
uint8 vehikel_basis_t::diagonal_vehicle_steps_per_tile = 181;
uint8 vehikel_basis_t::previous_diagonal_steps = 128;

namespace {

// 130560 = 255 * 512; the quotient and the sum are kept in 8 bits.
uint8 diagonal_steps(uint32 multiplier)
{
	if (multiplier == 0) {
		return 0;
	}
	return (uint8)((uint8)(130560u / multiplier) + 1);
}

} // namespace

void vehikel_basis_t::set_diagonal_multiplier(uint16 const multiplier, uint32 const old_multiplier)
{
	diagonal_multiplier = multiplier;
	diagonal_vehicle_steps_per_tile = diagonal_steps(multiplier);
	previous_diagonal_steps = diagonal_steps(old_multiplier);
}
