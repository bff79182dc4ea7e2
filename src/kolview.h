#ifndef KOLVIEW_H
#define KOLVIEW_H

#include "dataobj/koord.h"
#include "koltypes.h"

class karte_t;

// The Manhattan distance of two squares and their difference.
int koord_manhattan_distance(koord a, koord b);
koord koord_difference(koord a, koord b);

/**
 * Draws the world into the main window: the squares around the view
 * position back to front, grounds first, then their objects, then the
 * overlays, then the pointer. Drawing never touches the simulation's random
 * numbers; a change of them is a fault and ends the program.
 */
class karte_ansicht_t
{
public:
	explicit karte_ansicht_t(karte_t* welt) : welt(welt) {}

	void set_welt(karte_t* w) { welt = w; }
	void display(bool force);

	// Height of the main menu bar above the view area; 0 while none is shown.
	static sint16 menu_height;

	// The day cycle's night level for this world's time (0..4, before the extra darkness).
	static int day_step_night_level(uint32 step);
	uint32 day_step() const;

private:
	void display_region(koord lt, koord wh, sint16 y_min, sint16 y_max);
	sint16 screen_y_of(sint32 row, sint8 height) const;
	koord square_of(sint32 row, sint32 column) const;

	karte_t* welt;
};

#endif
