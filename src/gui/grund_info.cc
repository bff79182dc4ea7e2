/*
 * Lays out and redraws the window of one ground. The constructor measures the first text, fixes
 * the window's width and puts the view against the right edge. From then on zeichnen() fetches the
 * text, lets the base class draw it and adjusts only the height.
 */
#include "grund_info.h"

#include "../boden/grund.h"
#include "../dataobj/translator.h"
#include "../koldings.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "ding_infowin.h"

cbuffer_t& grund_info_t::shared_buffer()
{
	static cbuffer_t buf;
	return buf;
}


grund_info_t::grund_info_t(grund_t const* const g) :
	gui_frame_t(translator::translate(g->get_name())),
	gr(g),
	view(grund_t::get_welt(), g->get_pos(), ding_infowin_t::view_size()),
	textarea(&shared_buffer(), (sint16)(view.get_groesse().x + 170), view.get_groesse() + koord(10, 10))
{
	koord const v = view.get_groesse();
	// The shared buffer may still hold another ground's text, so it is filled before any size is
	// read from the text area.
	refresh();
	sint16 const w = (sint16)(textarea.get_groesse().x + 20);
	// With a text area 234 wide and a view 64 wide, w is 254 and the view starts at 180, which
	// leaves 10 pixels to its right.
	view.set_pos(koord((sint16)(w - v.x - 10), 10));
	add_komponente(&view);
	textarea.set_pos(koord(10, 10));
	add_komponente(&textarea);
	set_fenstergroesse(koord(w, wanted_height()));
}


void grund_info_t::refresh()
{
	// A ground that lost all its objects keeps the last owner.
	if (ding_t const* const first = gr->obj_bei(0)) {
		set_owner(first->get_besitzer());
	}
	set_name(translator::translate(gr->get_name()));
	cbuffer_t& buf = shared_buffer();
	buf.clear();
	gr->info(buf);
	textarea.recalc_size();
}


sint16 grund_info_t::wanted_height() const
{
	sint16 const text = textarea.get_groesse().y;
	sint16 const picture = view.get_groesse().y;
	return (sint16)((text > picture ? text : picture) + 36);
}


void grund_info_t::zeichnen(koord const pos, koord const size)
{
	set_dirty();
	refresh();
	gui_frame_t::zeichnen(pos, size);
	// The height is compared after the drawing, so a longer text gets its taller window with the
	// next frame.
	sint16 const h = wanted_height();
	if (h != get_fenstergroesse().y) {
		set_fenstergroesse(koord(get_fenstergroesse().x, h));
	}
}


koord3d grund_info_t::get_weltpos(bool)
{
	return gr->get_pos();
}


bool grund_info_t::is_weltpos()
{
	karte_t const* const welt = grund_t::get_welt();
	return welt->get_x_off() == 0 && welt->get_y_off() == 0
	       && welt->get_world_position() == welt->calc_world_position(gr->get_pos());
}
