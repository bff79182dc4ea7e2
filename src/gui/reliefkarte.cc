#include "reliefkarte.h"

namespace {

// By height above the water level plus 4.
uint8 const height_colours[36] = {
	97, 99, 19, 21, 23,
	160, 161, 162, 163, 164, 165, 166, 167,
	205, 206, 207,
	172, 174,
	159, 158, 157, 156, 154,
	115, 114, 113, 112,
	216, 217, 218, 219, 220, 221, 222, 223, 224,
};

} // namespace


uint8 reliefkarte_t::height_colour(sint16 const height, sint16 const groundwater)
{
	int const i = height - groundwater + 4;
	return height_colours[i < 0 ? 0 : i > 35 ? 35 : i];
}
