/*
 * Plays a raising or lowering of the land through without changing the map, and tells whether
 * every square it reaches permits it. allows merges target heights into a square, records the
 * result in squares and grids, and calls spread, which calls allows for the neighbours. The
 * recursion ends at squares that already meet their targets and at the map's edge. Later visits
 * read the recorded heights through current and grid, so the order of the walk matters.
 */
#include "terraform_plan.h"

#include "boden/grund.h"
#include "kolworld.h"

namespace {

sint8 max2(sint8 a, sint8 b) { return a > b ? a : b; }
sint8 min2(sint8 a, sint8 b) { return a < b ? a : b; }

} // namespace


sint8 terraform_plan_t::grid(sint16 x, sint16 y)
{
	// Grid points number one more per row than squares, so the two keys differ: on a map 64 wide,
	// (3, 2) is 133 here but 131 in squares.
	uint32 const key = (uint32)x + (uint32)y * (uint32)(welt->get_size().x + 1);
	if (sint8 const* const stored = grids.access(key)) {
		return *stored;
	}
	return welt->lookup_hgt(koord(x, y));
}


// As the map answers it once the walk so far were done: water from the grid,
// land from its moved ground.
terraform_plan_t::square_t terraform_plan_t::current(sint16 x, sint16 y)
{
	uint32 const key = (uint32)x + (uint32)y * (uint32)welt->get_size().x;
	square_t s;
	if (square_t const* const moved = squares.access(key)) {
		s = *moved;
	}
	else {
		grund_t const* const gr = welt->lookup_kartenboden(koord(x, y));
		s.water = gr->ist_wasser();
		// The masks 1, 2, 4 and 8 mean sw, se, ne and nw, the order of corners_t and of the slope
		// bits in allows.
		s.c = { gr->get_hoehe(1), gr->get_hoehe(2), gr->get_hoehe(4), gr->get_hoehe(8) };
	}
	if (s.water) {
		sint8 const w = welt->get_grundwasser();
		// A square's own grid point is its nw corner, so sw lies at y + 1. Heights above the water
		// level are cut down to it.
		s.c = { min2(w, grid(x, (sint16)(y + 1))), min2(w, grid((sint16)(x + 1), (sint16)(y + 1))),
		        min2(w, grid((sint16)(x + 1), y)), min2(w, grid(x, y)) };
	}
	return s;
}


void terraform_plan_t::store_grid(sint16 x, sint16 y, corners_t const& n)
{
	koord const size = welt->get_size();
	uint32 const row = (uint32)(size.x + 1);
	auto put = [&](sint16 gx, sint16 gy, sint8 h) { grids.set((uint32)gx + (uint32)gy * row, h); };
	// The nw point is enough inside the map, as the other three belong to neighbours; the last
	// column and row have none beyond them and store the rest themselves.
	put(x, y, n.nw);
	if (x == size.x - 1) {
		put((sint16)(x + 1), y, n.ne);
		put((sint16)(x + 1), (sint16)(y + 1), n.se);
	}
	if (y == size.y - 1) {
		put(x, (sint16)(y + 1), n.sw);
		put((sint16)(x + 1), (sint16)(y + 1), n.se);
	}
}


bool terraform_plan_t::may_move(sint16 x, sint16 y, bool water, sint8 extreme) const
{
	if (raise) {
		// With keep_water set, a water square refuses any target above the water level.
		return !(water && keep_water && welt->get_grundwasser() < extreme) && welt->can_raise_plan_to(x, y, extreme);
	}
	return welt->can_lower_plan_to(x, y, extreme);
}


bool terraform_plan_t::allows(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw)
{
	if (!welt->is_within_limits(x, y)) {
		return true;
	}
	corners_t const t = { hsw, hse, hne, hnw };
	square_t const now = current(x, y);
	corners_t const& c = now.c;
	if (raise) {
		if (!now.water && t.sw <= c.sw && t.se <= c.se && t.ne <= c.ne && t.nw <= c.nw) {
			return true;
		}
	}
	else if (now.water ? c.nw <= t.nw
	                   : (c.sw <= t.sw && c.se <= t.se && c.ne <= t.ne && c.nw <= t.nw)) {
		return true;
	}
	auto pick = raise ? max2 : min2;
	// Each corner moves only in the walk's direction: raising 1, 1, 1, 1 towards 2, 0, 0, 0 gives
	// 2, 1, 1, 1.
	corners_t const n = { pick(t.sw, c.sw), pick(t.se, c.se), pick(t.ne, c.ne), pick(t.nw, c.nw) };
	sint8 const m = min2(min2(n.sw, n.se), min2(n.ne, n.nw));
	// One bit per corner above the lowest, which needs differences of at most 1: ne and nw one
	// higher give 4 + 8 = 12.
	sint8 const slope = (sint8)((n.sw - m) | (n.se - m) * 2 | (n.ne - m) * 4 | (n.nw - m) * 8);
	sint8 const w = welt->get_grundwasser();
	// The ground moves unless it is water that stays under the water level
	// (raising), or water at all (lowering).
	bool const moves = raise ? !(now.water && m + (slope != 0 ? 1 : 0) <= w) : !now.water;
	if (moves) {
		sint8 const extreme = raise ? pick(pick(t.sw, t.se), pick(t.ne, t.nw)) : min2(min2(t.sw, t.se), min2(t.ne, t.nw));
		if (!may_move(x, y, now.water, extreme)) {
			return false;
		}
		// Lowered land becomes water by its lowest corner, plus 1 on a slope: at water level 0 a
		// slope from -1 floods, one from 0 stays land.
		bool const water_after = raise ? false : m + (slope != 0 ? 1 : 0) <= w;
		squares.set((uint32)x + (uint32)y * (uint32)welt->get_size().x, square_t{ water_after, n });
	}
	// Stored before spreading, so a walk that comes back to this square finds the new heights.
	store_grid(x, y, n);
	// c still has the heights from before the change, from which spread tells which corners move.
	return spread(x, y, c, t);
}


// The eight neighbours in the change's order, with its targets.
bool terraform_plan_t::spread(sint16 x, sint16 y, corners_t const& c, corners_t const& t)
{
	sint8 const d = raise ? -1 : 1;  // a step away from the moved corner
	auto below = [this](sint8 now, sint8 target) { return raise ? now < target : now > target; };
	// Target for a neighbour's far edge, one step from the stronger of the two shared corners:
	// raising to 3 and 2 asks for 2.
	auto side = [this, d](sint8 a, sint8 b) { return (sint8)((raise ? max2(a, b) : min2(a, b)) + d); };
	sint16 const w = (sint16)(x - 1), e = (sint16)(x + 1), n = (sint16)(y - 1), s = (sint16)(y + 1);
	// A diagonal neighbour shares one corner only: raising sw to 3 asks its ne for 3 and its other
	// corners for 2.
	if (below(c.sw, t.sw) && !allows(w, s, (sint8)(t.sw + d), (sint8)(t.sw + d), t.sw, (sint8)(t.sw + d))) {
		return false;
	}
	// A straight neighbour shares two corners, so it is visited when either of them moves, and the
	// first refusal ends the whole walk.
	if (below(c.se, t.se) || below(c.sw, t.sw)) {
		sint8 const a = side(t.se, t.sw);
		if (!allows(x, s, a, a, t.se, t.sw)) {
			return false;
		}
	}
	if (below(c.se, t.se) && !allows(e, s, (sint8)(t.se + d), (sint8)(t.se + d), (sint8)(t.se + d), t.se)) {
		return false;
	}
	if (below(c.se, t.se) || below(c.ne, t.ne)) {
		sint8 const a = side(t.se, t.ne);
		if (!allows(e, y, t.se, a, a, t.ne)) {
			return false;
		}
	}
	if (below(c.ne, t.ne) && !allows(e, n, t.ne, (sint8)(t.ne + d), (sint8)(t.ne + d), (sint8)(t.ne + d))) {
		return false;
	}
	if (below(c.nw, t.nw) || below(c.ne, t.ne)) {
		sint8 const a = side(t.nw, t.ne);
		if (!allows(x, n, t.nw, t.ne, a, a)) {
			return false;
		}
	}
	if (below(c.nw, t.nw) && !allows(w, n, (sint8)(t.nw + d), t.nw, (sint8)(t.nw + d), (sint8)(t.nw + d))) {
		return false;
	}
	if (below(c.nw, t.nw) || below(c.sw, t.sw)) {
		sint8 const a = side(t.nw, t.sw);
		if (!allows(w, y, a, t.sw, t.nw, a)) {
			return false;
		}
	}
	return true;
}
