#ifndef DATAOBJ_ROUTE_SEARCH_H
#define DATAOBJ_ROUTE_SEARCH_H

#include "../boden/grund.h"
#include "../kolworld.h"
#include "../tpl/binary_heap_tpl.h"
#include "../tpl/vector_tpl.h"
#include "marker.h"
#include "route.h"

/**
 * What one nesting level of searches holds: its nodes, the open list of
 * the A* search, the queue of the breadth-first search, and for nested
 * levels a closed set of their own (the outermost uses the world's marker,
 * which keeps the last search's marks).
 */
struct route_t::search_t
{
	ANode* nodes;
	uint32 node_count;  // the size of nodes
	binary_heap_tpl<ANode*> open;
	vector_tpl<ANode*> queue;
	marker_t* own_marker;  // null at the outermost level
	karte_t* welt;

	search_t(uint32 node_count_, bool nested) :
		nodes(new ANode[node_count_]), node_count(node_count_), own_marker(nested ? new marker_t(0, 0) : nullptr), welt(nullptr)
	{
	}
	~search_t()
	{
		delete[] nodes;
		delete own_marker;
	}
	search_t(search_t const&) = delete;
	search_t& operator=(search_t const&) = delete;

	void unmark_all()
	{
		if (own_marker) {
			koord const size = welt->get_size();
			own_marker->init(size.x, size.y);
		}
		else {
			welt->unmarkiere_alle();
		}
	}
	void mark(grund_t const* gr) { own_marker ? own_marker->markiere(gr) : welt->markiere(gr); }
	bool is_marked(grund_t const* gr) const { return own_marker ? own_marker->ist_markiert(gr) : welt->ist_markiert(gr); }
};

#endif
