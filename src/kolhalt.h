#ifndef KOLHALT_H
#define KOLHALT_H

#include "halthandle_t.h"
#include "koltypes.h"

/**
 * A stop. So far only the node of the goods route search is here.
 */
class haltestelle_t
{
public:
	// A node of the goods route search, held by value in its heap: the stop
	// reached and the accumulated weight of the way to it, the heap's key.
	struct route_node_t
	{
		halthandle_t halt;
		uint16 weight;

		route_node_t() : halt(), weight(0) {}
		route_node_t(halthandle_t halt_, uint16 weight_) : halt(halt_), weight(weight_) {}

		uint16 operator*() const { return weight; }
	};
};

#endif
