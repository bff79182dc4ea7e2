#ifndef DATAOBJ_KOORD_H
#define DATAOBJ_KOORD_H

#include "../koltypes.h"

/**
 * A map square position, a step between squares or a size: x grows towards
 * the east, y towards the south. A plain value; all zeros by default.
 */
class koord
{
public:
	sint16 x;
	sint16 y;

	static const koord invalid;  // (-1,-1): no position

	constexpr koord() : x(0), y(0) {}
	constexpr koord(sint16 x_, sint16 y_) : x(x_), y(y_) {}

	constexpr bool operator==(koord const& other) const { return x == other.x && y == other.y; }
	constexpr bool operator!=(koord const& other) const { return !(*this == other); }
};

inline const koord koord::invalid(-1, -1);  // constant-initialised: usable before any other code runs

#endif
