#include <gtest/gtest.h>

#include "vehicle/vehikel_basis.h"

TEST(vehikel_basis, diagonal_steps_of_a_multiplier)
{
	struct { uint16 multiplier; uint32 old_multiplier; uint8 steps, previous; } const rows[] = {
		{ 724, 724, 181, 181 },
		{ 724, 1024, 181, 128 },
		{ 512, 724, 0, 181 },   // 255 + 1 kept in 8 bits
		{ 1024, 0, 128, 0 },    // a stored multiplier of 0 never divides
	};
	for (auto const& r : rows) {
		vehikel_basis_t::set_diagonal_multiplier(r.multiplier, r.old_multiplier);
		EXPECT_EQ(vehikel_basis_t::get_diagonal_multiplier(), r.multiplier);
		EXPECT_EQ(vehikel_basis_t::get_diagonal_vehicle_steps_per_tile(), r.steps);
		EXPECT_EQ(vehikel_basis_t::get_previous_diagonal_steps(), r.previous);
	}
	vehikel_basis_t::set_diagonal_multiplier(724, 724);
}
