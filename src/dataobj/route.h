#ifndef DATAOBJ_ROUTE_H
#define DATAOBJ_ROUTE_H

#include "../koltypes.h"
#include "../tpl/vector_tpl.h"
#include "koord3d.h"
#include "ribi.h"

class fahrer_t;
class grund_t;
class karte_t;
class loadsave_t;

/**
 * A route: ground positions from an origin (index 0) to a target, and the
 * searches that find one over the map for a driver. The searches take
 * their nodes from one pre-allocated pool per nesting level, so a search
 * started from inside another (a synchronous step run by an interrupt
 * check) gets a pool of its own instead of ending the program.
 */
class route_t
{
public:
	enum route_result_t { no_route = 0, route_found = 1, stop_too_short = 3 };

	// A node of the searches; the open list holds pointers to it.
	struct ANode
	{
		ANode* parent;      // the node it was reached from; null at the origin
		grund_t const* gr;  // the ground of this node
		uint32 f;           // g plus the estimate to the target
		uint32 g;           // cost from the origin
		uint8 dir;          // direction mask of the last two steps
		uint8 ribi;         // the step that reached it; all at the origin
		uint16 count;       // steps from the origin: the index in the route
		uint16 flags;       // the way builder's step flags; 0 for vehicles

		// Lower estimated total first; at an equal total, lower or equal cost so far.
		bool operator<=(ANode const& other) const
		{
			return f == other.f ? g <= other.g : f < other.f;
		}
	};

	// The largest step limit: a node's count indexes at most 65536 positions.
	static constexpr uint32 max_step_limit = 65535;

	// ---- the positions ----
	void clear() { route.clear(); }
	void append(koord3d k) { route.append(k); }
	koord3d const& front() const { return route.front(); }
	koord3d const& back() const { return route.back(); }
	uint32 get_count() const { return route.get_count(); }
	bool empty() const { return route.empty(); }
	koord3d const& position_bei(uint16 i) const { return route[i]; }
	bool is_contained(koord3d k) const { return route.is_contained(k); }
	uint32 index_of(koord3d k) const { return route.index_of(k); }
	void rotate90(sint16 y_size);

	void copy_from(route_t const* r);
	void append_route(route_t const* r);  // the joint position is not doubled
	void prepend(koord3d k) { route.insert_at(0, k); }
	void truncate_after(uint32 i);        // at most i + 1 positions remain
	void rdwr(loadsave_t* file);

	// |dx| + |dy| + |dz| / 16.
	static uint32 calc_distance(koord3d const& a, koord3d const& b);

	// ---- the searches ----
	// A* from origin to target; with a target stop and max_len > 1 the route
	// goes on inside the stop until max_len tiles of it are covered.
	route_result_t calc_route(karte_t* welt, koord3d origin, koord3d target, fahrer_t* fahr, sint32 max_speed,
	                          sint32 max_len);
	// The A* search itself; gives up once the cost so far reaches max_cost.
	bool intern_calc_route(karte_t* welt, koord3d origin, koord3d target, fahrer_t* fahr, sint32 max_speed,
	                       uint32 max_cost);
	// Breadth-first to the nearest goal of the driver; start_dirs limits the
	// first step, max_depth the distance from start and the queue length.
	bool find_route(karte_t* welt, koord3d start, fahrer_t* fahr, uint8 start_dirs, uint32 max_depth);
	// Straight over surface grounds from the last position; true when dest is reached.
	bool append_straight_route(karte_t* welt, koord3d dest);

	// The four directions the A* search tries from a square towards another:
	// the longer axis first (y on a tie), then the other, then their reverses.
	static void direction_order(koord from, koord to, ribi_t::ribi order[4]);

	// The extra cost of going on from node to the square to, and the
	// direction mask of the last two steps there.
	static uint32 turn_penalty(ANode const* node, koord to, uint8& dir);

	// ---- the node pools ----
	struct search_t;
	// The pool of the next nesting level, created with the first search at
	// that level (step limit: max_route_steps of that moment, at most 65535).
	static search_t* GET_NODE(karte_t* welt);
	static void RELEASE_NODE();  // fatal when no pool is held
	static uint32 get_step_limit() { return step_limit; }  // 0 before the first search
	static uint32 get_nesting() { return nesting; }        // pools held now
	// Frees the pools while none is held; the next search makes them again
	// with the limit of its moment (a test or benchmark of another limit).
	static void free_pools();

private:
	void build_from(ANode const* last);

	static uint32 step_limit;
	static uint32 nesting;

	vector_tpl<koord3d> route;
};

#endif
