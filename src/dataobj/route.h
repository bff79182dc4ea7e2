#ifndef DATAOBJ_ROUTE_H
#define DATAOBJ_ROUTE_H

#include "../koltypes.h"

class grund_t;

/**
 * The route search of vehicles. So far only its search node is here.
 */
class route_t
{
public:
	// A node of the best-first search; the open list holds pointers to it.
	struct ANode
	{
		ANode* parent;      // the node it was reached from; null at the origin
		grund_t const* gr;  // the ground of this node
		uint32 f;           // g plus the estimate to the target
		uint32 g;           // cost from the origin

		// Lower estimated total first; at an equal total, lower or equal cost so far.
		bool operator<=(ANode const& other) const
		{
			return f == other.f ? g <= other.g : f < other.f;
		}
	};
};

#endif
