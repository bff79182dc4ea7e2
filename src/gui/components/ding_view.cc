/*
 * Ties a world view to one map object, giving the object to the drawing and its position to
 * callers asking for the location.
 */
#include "ding_view.h"

#include "../../koldings.h"

ding_view_t::ding_view_t(ding_t const* const d, koord const size) : world_view_t(d->get_welt()), ding(d)
{
	ding_view_t::set_groesse(size);
}


ding_view_t::ding_view_t(karte_t* const w, koord const size) : world_view_t(w), ding(nullptr)
{
	ding_view_t::set_groesse(size);
}


void ding_view_t::set_groesse(koord const size)
{
	gui_komponente_t::set_groesse(size);
	// Without an object 5 applies; set_ding does not recalculate this.
	calc_offsets(size, ding && ding->get_typ() == ding_t::aircraft ? 11 : 5);
}


void ding_view_t::zeichnen(koord const offset)
{
	internal_draw(offset, ding);
}


koord3d ding_view_t::get_location()
{
	return ding->get_pos();
}
