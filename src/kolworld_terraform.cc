// Changing the land's heights after creation: the checks walk the spread to
// the neighbours before anything changes, the changes repeat it.
#include "kolworld.h"

#include "boden/grund.h"
#include "kolintr.h"
#include "player/spieler.h"
#include "terraform_plan.h"
#include "utils/kolassert.h"

namespace {

// Raises and lowers squares by giving target heights to their four corners and passing the change
// on to neighbours until the land fits again. can_raise_to() and can_lower_to() test the whole
// spread and change nothing; raise_to() and lower_to() then carry it out without testing for
// obstacles, so they must follow a successful check with the same targets. Land keeps its shape in
// a base height and slope bits, while the grid heights are updated alongside and supply the
// corners of water squares. The grid point and level functions pair check and change, and turn the
// moved corners into moved grid points.
uint32 raise_check_calls = 0;

sint8 max2(sint8 a, sint8 b) { return a > b ? a : b; }
sint8 min2(sint8 a, sint8 b) { return a < b ? a : b; }

// The four corners of a square, in the order of the targets.
struct corners_t {
	// The matching bits, used for slopes, corner numbers and test masks, are sw 1, se 2, ne 4 and
	// nw 8.
	sint8 sw, se, ne, nw;
};

bool object_allows_height_change(ding_t const* d)
{
	switch ((int)d->get_typ()) {
		case ding_t::baum:
		case ding_t::zeiger:
		case 3:
		case ding_t::wolke:
		case ding_t::async_wolke:
		case ding_t::groundobj:
			return true;
		default:
			return false;
	}
}

} // namespace


// The square's present corner heights: a water square's corner lies at the
// water level or its grid height, whichever is lower.
static corners_t current_corners(karte_t const* welt, grund_t const* gr, koord k)
{
	// With the water level at -2, a grid height of -5 gives -5 and a grid height of 0 gives -2.
	if (gr->ist_wasser()) {
		sint8 const w = welt->get_grundwasser();
		return { min2(w, welt->lookup_hgt(k + koord(0, 1))), min2(w, welt->lookup_hgt(k + koord(1, 1))),
		         min2(w, welt->lookup_hgt(k + koord(1, 0))), min2(w, welt->lookup_hgt(k)) };
	}
	return { gr->get_hoehe(1), gr->get_hoehe(2), gr->get_hoehe(4), gr->get_hoehe(8) };
}


// A square owns its north-west grid point; the squares on the map's east and
// south edges also own the grid points beyond them.
static void store_grid_corners(karte_t* welt, sint16 x, sint16 y, corners_t const& n)
{
	koord const size = welt->get_size();
	welt->set_grid_hgt(koord(x, y), n.nw);
	// The points beyond the edge have no square of their own, so without these writes they would
	// keep their old heights.
	if (x == size.x - 1) {
		welt->set_grid_hgt(koord((sint16)(x + 1), y), n.ne);
		welt->set_grid_hgt(koord((sint16)(x + 1), (sint16)(y + 1)), n.se);
	}
	if (y == size.y - 1) {
		welt->set_grid_hgt(koord(x, (sint16)(y + 1)), n.sw);
		welt->set_grid_hgt(koord((sint16)(x + 1), (sint16)(y + 1)), n.se);
	}
}


void karte_t::store_grid_of(grund_t const* const gr)
{
	koord const k = gr->get_pos().get_2d();
	store_grid_corners(this, k.x, k.y, current_corners(this, gr, k));
}


// Says whether the surface may move at all, whatever the height. A missing square or ground counts
// as changeable here; can_raise_plan_to() and can_lower_plan_to() refuse those cases themselves.
bool karte_t::is_plan_height_changeable(sint16 x, sint16 y) const
{
	planquadrat_t const* const pl = access(x, y);
	if (!pl) {
		return true;
	}
	grund_t const* const gr = pl->get_kartenboden();
	if (!gr) {
		return true;
	}
	if (!(gr->ist_natur() || gr->ist_wasser()) || gr->hat_wege() || gr->is_halt()) {
		return false;
	}
	for (uint8 i = 0; i < gr->get_top(); i++) {
		if (!object_allows_height_change(gr->obj_bei(i))) {
			return false;
		}
	}
	return true;
}


bool karte_t::can_raise_plan_to(sint16 x, sint16 y, sint8 h) const
{
	planquadrat_t const* const pl = access(x, y);
	if (!pl || !pl->get_kartenboden() || !is_plan_height_changeable(x, y)) {
		return false;
	}
	// Another ground of the same square in the way blocks the raise. From height 2 to 4 the levels
	// 4 and 3 are looked at; if h is not above the present height, none are.
	for (sint16 z = h; z > pl->get_kartenboden()->get_hoehe(); z--) {
		if (pl->get_boden_in_hoehe(z)) {
			return false;
		}
	}
	return true;
}


bool karte_t::can_lower_plan_to(sint16 x, sint16 y, sint8 h) const
{
	planquadrat_t const* const pl = access(x, y);
	grund_t const* const gr = pl ? pl->get_kartenboden() : nullptr;
	if (!gr) {
		return false;
	}
	bool const changeable = is_plan_height_changeable(x, y);
	// A flat square already at h passes even with a way or building on it, since nothing about it
	// has to change.
	if (gr->get_hoehe() == h && (gr->get_grund_hang() == 0 || changeable)) {
		return true;
	}
	if (!changeable) {
		return false;
	}
	// A sloped ground one level below reaches up to h with its raised corners, so the surface
	// cannot come down onto it.
	grund_t const* const below = pl->get_boden_in_hoehe((sint16)(h - 1));
	if (below && below->get_grund_hang() != 0) {
		return false;
	}
	// Going from height 3 to 1 looks for other grounds at levels 1 and 2.
	for (sint16 z = h; z < gr->get_hoehe(); z++) {
		if (pl->get_boden_in_hoehe(z)) {
			return false;
		}
	}
	return true;
}


// The four heights are targets that the corners must at least reach. ctest names the corners to
// test: the first caller passes 15, and a neighbour gets a mask without the corners it shares with
// the square that called it. Targets fall by one per square outwards, so the walk ends where the
// land is already high enough.
bool karte_t::can_raise_to(sint16 x, sint16 y, bool keep_water, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw, uint8 ctest)
{
	// A large raise can visit very many squares, so every 4096th call gives INT_CHECK a turn.
	if ((raise_check_calls++ & 4095) == 4095) {
		INT_CHECK("kolworld_terraform");
	}
	// Beyond the map there is nothing to move, so the edge does not stop a change.
	if (!is_within_limits(x, y)) {
		return true;
	}
	grund_t const* const gr = lookup_kartenboden(koord(x, y));
	if (!gr) {
		return false;
	}
	corners_t const now = current_corners(this, gr, koord(x, y));
	// An untested corner counts as already above its target.
	sint8 const csw = (ctest & 1) ? now.sw : (sint8)(hsw + 1);
	sint8 const cse = (ctest & 2) ? now.se : (sint8)(hse + 1);
	sint8 const cne = (ctest & 4) ? now.ne : (sint8)(hne + 1);
	sint8 const cnw = (ctest & 8) ? now.nw : (sint8)(hnw + 1);

	sint8 const m = max2(max2(hsw, hse), max2(hne, hnw));
	// With keep_water set, a water square may be raised up to the water level but not above it.
	if (gr->ist_wasser() && keep_water && grundwasser < m) {
		return false;
	}
	if (!can_raise_plan_to(x, y, m)) {
		return false;
	}
	bool ok = true;
	// The diagonal neighbour shares just this one point, which is its north-east corner. That
	// corner gets the same height and the others one less; mask 11 is 8 + 2 + 1, all but the
	// shared corner.
	if (csw < hsw) {
		ok = can_raise_to((sint16)(x - 1), (sint16)(y + 1), keep_water, (sint8)(hsw - 1), (sint8)(hsw - 1), hsw, (sint8)(hsw - 1), 11);
	}
	// The southern neighbour shares an edge, so its two northern corners take our southern targets
	// and its far corners one less than the higher of them. It is visited only if both corners of
	// the edge are under test.
	if (ok && (cse < hse || csw < hsw) && (ctest & 3) == 3) {
		sint8 const a = (sint8)(max2(hse, hsw) - 1);
		ok = can_raise_to(x, (sint16)(y + 1), keep_water, a, a, hse, hsw, 3);
	}
	if (ok && cse < hse) {
		ok = can_raise_to((sint16)(x + 1), (sint16)(y + 1), keep_water, (sint8)(hse - 1), (sint8)(hse - 1), (sint8)(hse - 1), hse, 7);
	}
	if (ok && (cse < hse || cne < hne) && (ctest & 6) == 6) {
		sint8 const a = (sint8)(max2(hse, hne) - 1);
		ok = can_raise_to((sint16)(x + 1), y, keep_water, hse, a, a, hne, 6);
	}
	if (ok && cne < hne) {
		ok = can_raise_to((sint16)(x + 1), (sint16)(y - 1), keep_water, hne, (sint8)(hne - 1), (sint8)(hne - 1), (sint8)(hne - 1), 14);
	}
	if (ok && (cnw < hnw || cne < hne) && (ctest & 12) == 12) {
		sint8 const a = (sint8)(max2(hnw, hne) - 1);
		ok = can_raise_to(x, (sint16)(y - 1), keep_water, hnw, hne, a, a, 12);
	}
	if (ok && cnw < hnw) {
		ok = can_raise_to((sint16)(x - 1), (sint16)(y - 1), keep_water, (sint8)(hnw - 1), hnw, (sint8)(hnw - 1), (sint8)(hnw - 1), 13);
	}
	if (ok && (cnw < hnw || csw < hsw) && (ctest & 9) == 9) {
		sint8 const a = (sint8)(max2(hnw, hsw) - 1);
		ok = can_raise_to((sint16)(x - 1), y, keep_water, a, hsw, hnw, a, 9);
	}
	// The walk above leaves out what the raise reaches past corners it did
	// not test; the first call also walks the raise itself.
	return ok && (ctest != 15 || terraform_plan_t(this, true, keep_water).allows(x, y, hsw, hse, hne, hnw));
}


// Mirror image of can_raise_to(): targets are upper limits, an untested corner counts as already
// below its target, and targets rise by one per square outwards. There is no water rule here.
bool karte_t::can_lower_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw, uint8 ctest)
{
	if (!is_within_limits(x, y)) {
		return true;
	}
	grund_t const* const gr = lookup_kartenboden(koord(x, y));
	if (!gr) {
		return false;
	}
	corners_t const now = current_corners(this, gr, koord(x, y));
	sint8 const csw = (ctest & 1) ? now.sw : (sint8)(hsw - 1);
	sint8 const cse = (ctest & 2) ? now.se : (sint8)(hse - 1);
	sint8 const cne = (ctest & 4) ? now.ne : (sint8)(hne - 1);
	sint8 const cnw = (ctest & 8) ? now.nw : (sint8)(hnw - 1);

	sint8 const m = min2(min2(hsw, hse), min2(hne, hnw));
	if (!can_lower_plan_to(x, y, m)) {
		return false;
	}
	bool ok = true;
	if (csw > hsw) {
		ok = can_lower_to((sint16)(x - 1), (sint16)(y + 1), (sint8)(hsw + 1), (sint8)(hsw + 1), hsw, (sint8)(hsw + 1), 11);
	}
	if (ok && (cse > hse || csw > hsw) && (ctest & 3) == 3) {
		sint8 const a = (sint8)(min2(hse, hsw) + 1);
		ok = can_lower_to(x, (sint16)(y + 1), a, a, hse, hsw, 3);
	}
	if (ok && cse > hse) {
		ok = can_lower_to((sint16)(x + 1), (sint16)(y + 1), (sint8)(hse + 1), (sint8)(hse + 1), (sint8)(hse + 1), hse, 7);
	}
	if (ok && (cse > hse || cne > hne) && (ctest & 6) == 6) {
		sint8 const a = (sint8)(min2(hse, hne) + 1);
		ok = can_lower_to((sint16)(x + 1), y, hse, a, a, hne, 6);
	}
	if (ok && cne > hne) {
		ok = can_lower_to((sint16)(x + 1), (sint16)(y - 1), hne, (sint8)(hne + 1), (sint8)(hne + 1), (sint8)(hne + 1), 14);
	}
	if (ok && (cnw > hnw || cne > hne) && (ctest & 12) == 12) {
		sint8 const a = (sint8)(min2(hnw, hne) + 1);
		ok = can_lower_to(x, (sint16)(y - 1), hnw, hne, a, a, 12);
	}
	if (ok && cnw > hnw) {
		ok = can_lower_to((sint16)(x - 1), (sint16)(y - 1), (sint8)(hnw + 1), hnw, (sint8)(hnw + 1), (sint8)(hnw + 1), 13);
	}
	if (ok && (cnw > hnw || csw > hsw) && (ctest & 9) == 9) {
		sint8 const a = (sint8)(min2(hnw, hsw) + 1);
		ok = can_lower_to((sint16)(x - 1), y, a, hsw, hnw, a, 9);
	}
	return ok && (ctest != 15 || terraform_plan_t(this, false, false).allows(x, y, hsw, hse, hne, hnw));
}


// Returns the number of corner levels moved, summed over all squares touched. A grid point inside
// the map is counted once by each of the four squares around it.
int karte_t::raise_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw)
{
	if (!is_within_limits(x, y)) {
		return 0;
	}
	planquadrat_t* const pl = access(x, y);
	grund_t* const gr = pl->get_kartenboden();
	corners_t const c = current_corners(this, gr, koord(x, y));
	bool const water = gr->ist_wasser();
	// Ends the recursion when neighbours call back a land square that has already been raised.
	if (!water && hsw <= c.sw && hse <= c.se && hne <= c.ne && hnw <= c.nw) {
		return 0;
	}
	// Taking the higher value means that a corner already above its target stays where it is.
	corners_t const n = { max2(hsw, c.sw), max2(hse, c.se), max2(hne, c.ne), max2(hnw, c.nw) };
	sint8 const m = min2(min2(n.sw, n.se), min2(n.ne, n.nw));
	if (!water) {
		kol_assert(n.sw <= m + 1 && n.se <= m + 1 && n.ne <= m + 1 && n.nw <= m + 1);
	}
	// On land each corner lies at m or m + 1, so each difference is 0 or 1. Corners 3, 2, 2, 2
	// give m = 2 and slope 1; se and ne raised give 2 + 4 = 6.
	sint8 const slope = (sint8)((n.sw - m) | (n.se - m) * 2 | (n.ne - m) * 4 | (n.nw - m) * 8);
	// A water square whose highest corner stays at or below the water level remains water, and
	// only its grid heights change. At level -2, a base of -3 with a slope stays water, but a base
	// of -2 with a slope becomes land.
	if (!(water && m + (slope != 0 ? 1 : 0) <= grundwasser)) {
		gr->set_pos(koord3d(x, y, m));
		gr->set_grund_hang(slope);
		pl->after_raising(this);
	}
	// Has to come before the recursion: water squares read their corners from the grid and would
	// otherwise look unraised when called back.
	store_grid_corners(this, x, y, n);
	int steps = (n.sw - c.sw) + (n.se - c.se) + (n.ne - c.ne) + (n.nw - c.nw);
	// Compares with the corners as they were before the change, since the present ones have
	// reached their targets by now.
	if (c.sw < hsw) {
		steps += raise_to((sint16)(x - 1), (sint16)(y + 1), (sint8)(hsw - 1), (sint8)(hsw - 1), hsw, (sint8)(hsw - 1));
	}
	if (c.se < hse || c.sw < hsw) {
		sint8 const a = (sint8)(max2(hse, hsw) - 1);
		steps += raise_to(x, (sint16)(y + 1), a, a, hse, hsw);
	}
	if (c.se < hse) {
		steps += raise_to((sint16)(x + 1), (sint16)(y + 1), (sint8)(hse - 1), (sint8)(hse - 1), (sint8)(hse - 1), hse);
	}
	if (c.se < hse || c.ne < hne) {
		sint8 const a = (sint8)(max2(hse, hne) - 1);
		steps += raise_to((sint16)(x + 1), y, hse, a, a, hne);
	}
	if (c.ne < hne) {
		steps += raise_to((sint16)(x + 1), (sint16)(y - 1), hne, (sint8)(hne - 1), (sint8)(hne - 1), (sint8)(hne - 1));
	}
	if (c.nw < hnw || c.ne < hne) {
		sint8 const a = (sint8)(max2(hnw, hne) - 1);
		steps += raise_to(x, (sint16)(y - 1), hnw, hne, a, a);
	}
	if (c.nw < hnw) {
		steps += raise_to((sint16)(x - 1), (sint16)(y - 1), (sint8)(hnw - 1), hnw, (sint8)(hnw - 1), (sint8)(hnw - 1));
	}
	if (c.nw < hnw || c.sw < hsw) {
		sint8 const a = (sint8)(max2(hnw, hsw) - 1);
		steps += raise_to((sint16)(x - 1), y, a, hsw, hnw, a);
	}
	// Done after the spread, so the neighbours raised from here already have their new heights.
	recalc_images_after_change(x, y);
	return steps;
}


// Counterpart of raise_to(), with the same way of counting; corners only go down, and the spread
// rises by one per square.
int karte_t::lower_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw)
{
	if (!is_within_limits(x, y)) {
		return 0;
	}
	planquadrat_t* const pl = access(x, y);
	grund_t* const gr = pl->get_kartenboden();
	corners_t const c = current_corners(this, gr, koord(x, y));
	bool const water = gr->ist_wasser();
	if (!water && c.sw <= hsw && c.se <= hse && c.ne <= hne && c.nw <= hnw) {
		return 0;
	}
	// The north-west point is the one a water square owns in the grid, so once it is low enough
	// the spread stops here.
	if (water && c.nw <= hnw) {
		return 0;
	}
	corners_t const n = { min2(hsw, c.sw), min2(hse, c.se), min2(hne, c.ne), min2(hnw, c.nw) };
	sint8 const m = min2(min2(n.sw, n.se), min2(n.ne, n.nw));
	// Water keeps its position and slope when lowered; the deeper bottom is recorded in the grid
	// heights alone.
	if (!water) {
		kol_assert(n.sw <= m + 1 && n.se <= m + 1 && n.ne <= m + 1 && n.nw <= m + 1);
		sint8 const slope = (sint8)((n.sw - m) | (n.se - m) * 2 | (n.ne - m) * 4 | (n.nw - m) * 8);
		gr->set_pos(koord3d(x, y, m));
		gr->set_grund_hang(slope);
		pl->after_lowering(this);
	}
	store_grid_corners(this, x, y, n);
	int steps = (c.sw - n.sw) + (c.se - n.se) + (c.ne - n.ne) + (c.nw - n.nw);
	if (c.sw > hsw) {
		steps += lower_to((sint16)(x - 1), (sint16)(y + 1), (sint8)(hsw + 1), (sint8)(hsw + 1), hsw, (sint8)(hsw + 1));
	}
	if (c.se > hse || c.sw > hsw) {
		sint8 const a = (sint8)(min2(hse, hsw) + 1);
		steps += lower_to(x, (sint16)(y + 1), a, a, hse, hsw);
	}
	if (c.se > hse) {
		steps += lower_to((sint16)(x + 1), (sint16)(y + 1), (sint8)(hse + 1), (sint8)(hse + 1), (sint8)(hse + 1), hse);
	}
	if (c.se > hse || c.ne > hne) {
		sint8 const a = (sint8)(min2(hse, hne) + 1);
		steps += lower_to((sint16)(x + 1), y, hse, a, a, hne);
	}
	if (c.ne > hne) {
		steps += lower_to((sint16)(x + 1), (sint16)(y - 1), hne, (sint8)(hne + 1), (sint8)(hne + 1), (sint8)(hne + 1));
	}
	if (c.nw > hnw || c.ne > hne) {
		sint8 const a = (sint8)(min2(hnw, hne) + 1);
		steps += lower_to(x, (sint16)(y - 1), hnw, hne, a, a);
	}
	if (c.nw > hnw) {
		steps += lower_to((sint16)(x - 1), (sint16)(y - 1), (sint8)(hnw + 1), hnw, (sint8)(hnw + 1), (sint8)(hnw + 1));
	}
	if (c.nw > hnw || c.sw > hsw) {
		sint8 const a = (sint8)(min2(hnw, hsw) + 1);
		steps += lower_to((sint16)(x - 1), y, a, hsw, hnw, a);
	}
	recalc_images_after_change(x, y);
	return steps;
}


void karte_t::recalc_images_after_change(sint16 x, sint16 y)
{
	lookup_kartenboden(koord(x, y))->calc_bild();
	if (x + 1 < size.x - 1) {
		lookup_kartenboden(koord((sint16)(x + 1), y))->calc_bild();
	}
	if (y + 1 < size.y - 1) {
		lookup_kartenboden(koord(x, (sint16)(y + 1)))->calc_bild();
	}
}


// The square and its corner that a grid point moves, with the targets of
// all four corners: the moved one at delta from its height, the rest at it.
static bool grid_point_targets(karte_t const* welt, koord k, sint8 delta, koord& square, corners_t& t)
{
	// On failure square and t are left unset, so callers must not use them.
	if (!welt->is_within_grid_limits(k)) {
		return false;
	}
	square = welt->get_gridcoords_square(k);
	grund_t const* const gr = welt->lookup_kartenboden(square);
	if (!gr) {
		return false;
	}
	uint8 const corner = welt->get_corner_to_operate(k);
	corners_t const c = current_corners(welt, gr, square);
	sint8 const h = corner == 1 ? c.sw : corner == 2 ? c.se : corner == 4 ? c.ne : c.nw;
	// Corners of a square may differ by one at most, so when the moved one goes from 3 to 4 the
	// others need at least 3: a corner at 2 is pulled up too. Lowering works the other way round.
	t = { h, h, h, h };
	sint8 const moved = (sint8)(h + delta);
	switch (corner) {
		case 1: t.sw = moved; break;
		case 2: t.se = moved; break;
		case 4: t.ne = moved; break;
		default: t.nw = moved; break;
	}
	return true;
}


// Returns the number of grid points moved, or 0 if the raise is refused. Water is not protected
// here, so the sea floor can be lifted into land.
int karte_t::raise_grid_point(koord k)
{
	koord sq;
	corners_t t;
	if (!grid_point_targets(this, k, 1, sq, t)) {
		return 0;
	}
	int steps = 0;
	if (can_raise_to(sq.x, sq.y, false, t.sw, t.se, t.ne, t.nw, 15)) {
		steps = raise_to(sq.x, sq.y, t.sw, t.se, t.ne, t.nw);
	}
	// On flat land a single raised point moves one corner in each of four squares: (4 + 3) >> 2 =
	// 1. Rounding up keeps a point at the map's corner, which has one square, from counting as 0.
	return (steps + 3) >> 2;
}


int karte_t::lower_grid_point(koord k)
{
	koord sq;
	corners_t t;
	if (!grid_point_targets(this, k, -1, sq, t)) {
		return 0;
	}
	int steps = 0;
	if (can_lower_to(sq.x, sq.y, t.sw, t.se, t.ne, t.nw, 15)) {
		steps = lower_to(sq.x, sq.y, t.sw, t.se, t.ne, t.nw);
	}
	return (steps + 3) >> 2;
}


bool karte_t::can_level_square(koord k, sint8 h, bool keep_water, bool underwater_hill)
{
	grund_t const* const gr = lookup_kartenboden(k);
	if (!gr) {
		return false;
	}
	// The height of a water square is that of its surface; with underwater_hill the decision
	// starts from the deepest corner of the bottom instead.
	sint8 const h0 = underwater_hill && gr->ist_wasser() ? lowest_corner_hgt(k) : gr->get_hoehe();
	if (h0 < h) {
		return can_raise_to(k.x, k.y, keep_water, h, h, h, h, 15);
	}
	// Equal heights come here as well: a slope with its base at h is made flat by lowering its
	// raised corners.
	return can_lower_to(k.x, k.y, h, h, h, h, 15);
}


// Does the check of can_level_square() itself, so callers need not ask first. A square that is
// already level yields true and costs nothing.
bool karte_t::level_square(spieler_t* sp, koord k, sint8 h, bool keep_water, bool underwater_hill)
{
	grund_t const* const gr = lookup_kartenboden(k);
	if (!gr) {
		return false;
	}
	sint8 const h0 = underwater_hill && gr->ist_wasser() ? lowest_corner_hgt(k) : gr->get_hoehe();
	int steps = 0;
	bool ok;
	if (h0 < h) {
		ok = can_raise_to(k.x, k.y, keep_water, h, h, h, h, 15);
		if (ok) {
			steps = raise_to(k.x, k.y, h, h, h, h);
		}
	}
	else {
		ok = can_lower_to(k.x, k.y, h, h, h, h, 15);
		if (ok) {
			steps = lower_to(k.x, k.y, h, h, h, h);
		}
	}
	if (steps > 0) {
		// The player pays per grid point moved, neighbours included, so one square may cost far
		// more than its own four corners.
		spieler_t::book_unless_public(sp, settings.cost_alter_land * ((steps + 3) >> 2), k, spieler_t::COST_CONSTRUCTION);
	}
	return ok;
}


// Works out a slope that would fit the surroundings but does not apply it. Without ground it
// returns 0 and leaves height untouched.
uint8 karte_t::calc_natural_slope(koord k, sint8& height) const
{
	grund_t const* const gr = lookup_kartenboden(k);
	if (!gr) {
		return 0;
	}
	// A neighbour's height at one of its corners; the water level off the map.
	auto corner_of = [this](koord n, uint8 corner) -> sint16 {
		grund_t const* const g = lookup_kartenboden(n);
		return g ? g->get_hoehe(corner) : grundwasser;
	};
	auto mean = [](sint16 a, sint16 b, sint16 c) { return mean_corner_height((sint8)a, (sint8)b, (sint8)c); };
	// Each corner is the mean over the other three squares meeting at that point. For the
	// north-east these are the northern square's se, the diagonal one's sw and the eastern one's
	// nw corner.
	sint8 const ne = mean(corner_of(k + koord(0, -1), 2), corner_of(k + koord(1, -1), 1), corner_of(k + koord(1, 0), 8));
	sint8 const se = mean(corner_of(k + koord(1, 0), 1), corner_of(k + koord(1, 1), 8), corner_of(k + koord(0, 1), 4));
	sint8 const sw = mean(corner_of(k + koord(0, 1), 8), corner_of(k + koord(-1, 1), 4), corner_of(k + koord(-1, 0), 2));
	sint8 const nw = mean(corner_of(k + koord(-1, 0), 4), corner_of(k + koord(-1, -1), 2), corner_of(k + koord(0, -1), 1));
	sint8 const lo = min2(min2(ne, se), min2(sw, nw));
	sint8 const hi = max2(max2(ne, se), max2(sw, nw));

	planquadrat_t const* const pl = lookup(k);
	sint8 const present = gr->get_hoehe();
	bool refused = hi - lo > 2 || lo == -128;
	if (!refused && lo != present) {
		// The new base must not meet another ground, neither at its own level nor right next to
		// the present one. Going from 3 to 1 tests levels 1 and 2.
		refused = pl->get_boden_in_hoehe(lo) != nullptr
		       || (lo < present && pl->get_boden_in_hoehe((sint16)(present - 1)))
		       || (lo > present && pl->get_boden_in_hoehe((sint16)(present + 1)));
	}
	if (refused) {
		// When refused, the present height and slope are returned, so the caller gets a valid pair
		// either way.
		height = present;
		return (uint8)gr->get_grund_hang();
	}
	height = lo;
	// A corner two above lo sets the same bit as one that is one above it.
	return (uint8)((nw > lo ? 8 : 0) + (ne > lo ? 4 : 0) + (se > lo ? 2 : 0) + (sw > lo ? 1 : 0));
}


bool karte_t::is_area_water(koord pos, koord area) const
{
	// The far limits are exclusive: an area of 3 by 2 at (5, 5) covers x 5 to 7 and y 5 to 6. An
	// empty area counts as water.
	for (sint16 y = pos.y; y < pos.y + area.y; y++) {
		for (sint16 x = pos.x; x < pos.x + area.x; x++) {
			// A corner exactly at the water level still counts as water.
			if (highest_corner_hgt(koord(x, y)) > grundwasser) {
				return false;
			}
		}
	}
	return true;
}
