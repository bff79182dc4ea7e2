#ifndef GUI_RELIEFKARTE_H
#define GUI_RELIEFKARTE_H

#include "../koltypes.h"

class grund_t;

/**
 * The minimap. Only its colour scale of heights exists yet, which the
 * previews of new worlds use too; the minimap itself joins with its window.
 */
class reliefkarte_t
{
public:
	// The relief colour of a height against the water level.
	static uint8 height_colour(sint16 height, sint16 groundwater);
	// The plain map colour of a ground: stops, factories, ways, power
	// lines, else its height.
	static uint8 calc_ground_colour(grund_t const* gr);
};

#endif
