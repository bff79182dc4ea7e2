/*
 * Turns the place of the smoke source and its pixel offset along with the building's layout, of
 * which only the lowest two bits count.
 */
#include "rauch_besch.h"

koord rauch_besch_t::get_pos_off(koord size, int r) const
{
	switch (r & 3) {
		// Size (2,1) and pos_off (1,0) give (1,1).
		case 1: return koord((sint16)(size.y - pos_off.y), pos_off.x);
		case 2: return koord((sint16)(size.x - pos_off.x), (sint16)(size.y - pos_off.y));
		case 3: return koord(pos_off.y, (sint16)(size.x - pos_off.x));
		default: return pos_off;
	}
}


koord rauch_besch_t::get_xy_off(int r) const
{
	switch (r & 3) {
		case 1: return koord(0, (sint16)(xy_off.y + xy_off.x / 2));
		case 2: return koord((sint16)-xy_off.x, xy_off.y);
		case 3: return koord(0, (sint16)(xy_off.y - xy_off.x / 2));
		default: return xy_off;
	}
}
