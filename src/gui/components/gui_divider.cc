/*
 * Draws a bevelled groove two pixels high, at the place and width given to init.
 */
#include "gui_divider.h"

#include "../../kolgraph16.h"

void gui_divider_t::init(koord const p, sint16 const width)
{
	set_pos(p);
	set_groesse(koord(width, 2));
}


void gui_divider_t::zeichnen(koord const offset)
{
	display_bevel_box_clip(offset.x + pos.x, offset.y + pos.y, groesse.x, groesse.y, 229, 233);
}
