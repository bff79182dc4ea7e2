#ifndef RELATIVE_DISTANCE_ORDERING_H
#define RELATIVE_DISTANCE_ORDERING_H

#include <stdlib.h>

#include "dataobj/koord.h"
#include "kolcity.h"

/**
 * Orders positions, or cities by their town-hall squares, by their
 * Manhattan distance from one origin, nearer first; equally far ones are
 * equal. The order of ordered insertion into vectors.
 */
class RelativeDistanceOrdering
{
public:
	explicit RelativeDistanceOrdering(koord origin) : origin(origin) {}

	bool operator()(koord a, koord b) const { return distance(a) < distance(b); }
	bool operator()(stadt_t const* a, stadt_t const* b) const { return (*this)(a->get_pos(), b->get_pos()); }

private:
	sint32 distance(koord k) const { return abs(k.x - origin.x) + abs(k.y - origin.y); }

	koord origin;
};

#endif
