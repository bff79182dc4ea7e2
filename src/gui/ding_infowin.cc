/*
 * Lays out an object's text around its picture and fits the window to the result. The constructor
 * fixes the width, and each zeichnen() refills the buffer through the virtual info(), so derived
 * windows supply their own text. The text area reads that same buffer, so its size is recalculated
 * after each refill.
 */
#include "ding_infowin.h"

#include "../dataobj/translator.h"
#include "../kolgraph16_images.h"
#include "../koldings.h"
#include "../kolworld.h"

namespace {

// Margins above and below the body and the title bar.
constexpr sint16 extra_height = 36;

} // namespace


koord ding_infowin_t::view_size()
{
	sint16 const r = base_tile_raster_width;
	// A raster of 96 gives 96 x 84, one of 32 the minimum of 64 x 56.
	return koord(r > 64 ? r : 64, (sint16)(r * 7 / 8 > 56 ? r * 7 / 8 : 56));
}


ding_infowin_t::ding_infowin_t(ding_t const* const ding) :
	gui_frame_t(translator::translate(ding->get_name()), ding->get_besitzer()),
	view(ding, view_size()),
	textarea(&buf, (sint16)(view_size().x + 170), view_size() + koord(10, 10))
{
	koord const v = view.get_groesse();
	buf.clear();
	// Named with its class because overrides of derived classes are not yet active during
	// construction.
	ding_infowin_t::info(buf);
	textarea.recalc_size();
	sint16 const w = (sint16)(textarea.get_groesse().x + 20);
	view.set_pos(koord((sint16)(w - v.x - 10), 10));
	add_komponente(&view);
	textarea.set_pos(koord(10, 10));
	add_komponente(&textarea);
	set_fenstergroesse(koord(w, wanted_height()));
}


void ding_infowin_t::info(cbuffer_t& b) const
{
	get_ding()->info(b);
}


sint16 ding_infowin_t::wanted_height() const
{
	sint16 const text = textarea.get_groesse().y;
	sint16 const picture = view.get_groesse().y;
	return (sint16)((text > picture ? text : picture) + extra_height);
}


void ding_infowin_t::refresh_text()
{
	buf.clear();
	info(buf);
	textarea.recalc_size();
}


void ding_infowin_t::zeichnen(koord const pos, koord const size)
{
	set_dirty();
	refresh_text();
	gui_frame_t::zeichnen(pos, size);
	sint16 const h = wanted_height();
	// Comes after the drawing, so a changed height takes effect with the next one.
	if (h != get_fenstergroesse().y) {
		set_fenstergroesse(koord(get_fenstergroesse().x, h));
	}
}


koord3d ding_infowin_t::get_weltpos(bool)
{
	return get_ding()->get_pos();
}


bool ding_infowin_t::is_weltpos()
{
	karte_t const* const welt = get_ding()->get_welt();
	return welt->get_x_off() == 0 && welt->get_y_off() == 0
	       && welt->get_world_position() == welt->calc_world_position(get_ding()->get_pos());
}
