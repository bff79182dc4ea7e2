/*
 * Keeps the viewed place and leaves the drawing to internal_draw.
 */
#include "location_view.h"

location_view_t::location_view_t(karte_t* const w, koord3d const l, koord const size) :
	world_view_t(w, size), location(l)
{
}


void location_view_t::zeichnen(koord const offset)
{
	internal_draw(offset, nullptr);
}
