#ifndef TERRAFORM_PLAN_H
#define TERRAFORM_PLAN_H

#include "koltypes.h"
#include "tpl/inthashtable_tpl.h"

class karte_t;

/**
 * The squares a raise or a lowering of the land would move, found by
 * walking the change's own spread over a scratch copy of the corners that
 * it would change, and whether each of them may move. The checks' walk
 * compares only the corners it tests, so it can miss a square that the
 * change reaches through a corner it left untested (the far side of a
 * neighbour); this walk misses none. Nothing on the map changes.
 */
class terraform_plan_t
{
public:
	terraform_plan_t(karte_t* welt, bool raise, bool keep_water) : welt(welt), raise(raise), keep_water(keep_water) {}

	// Targets as karte_t::raise_to and karte_t::lower_to take them; true
	// when every square the change would move may move.
	bool allows(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);

private:
	struct corners_t { sint8 sw, se, ne, nw; };
	struct square_t { bool water; corners_t c; };  // a square as the change leaves it

	square_t current(sint16 x, sint16 y);
	sint8 grid(sint16 x, sint16 y);
	void store_grid(sint16 x, sint16 y, corners_t const& n);
	bool may_move(sint16 x, sint16 y, bool water, sint8 extreme) const;
	bool spread(sint16 x, sint16 y, corners_t const& c, corners_t const& t);

	karte_t* welt;
	bool raise;
	bool keep_water;
	inthashtable_tpl<uint32, square_t> squares;  // by square index, those the walk changed
	inthashtable_tpl<uint32, sint8> grids;      // by grid index, the corners the walk stored
};

#endif
