#ifndef BODEN_WASSER_H
#define BODEN_WASSER_H

#include "../koltypes.h"

/**
 * The water ground. Only the statics of its animation are here yet, set
 * when the "Water" ground texture is registered; the ground itself joins
 * them with the ground kinds.
 */
class wasser_t
{
public:
	static uint16 stage_count;    // pictures of the animation (list 0 of "Water"); 0 or 1: no animation
	static uint16 max_depth_row;  // the deepest list of "Water" a water ground shows
};

#endif
