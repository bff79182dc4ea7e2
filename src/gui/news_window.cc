/*
 * Holds the translated text of a message and fits the window around it. The constructor does not
 * size the window, so a derived class calls place_component afterwards.
 */
#include "news_window.h"

#include "../dataobj/translator.h"

news_window::news_window(char const* const message, uint16 const colour)
	: gui_frame_t(translator::translate("Meldung")), textarea(&text, 160, koord(0, 0)), titelcolor(colour)
{
	text.clear();
	text.append(translator::translate(message));
	textarea.set_pos(koord(10, 10));
	add_komponente(&textarea);
}


void news_window::place_component(gui_komponente_t* const component, koord const size, koord const offset)
{
	koord const area = textarea.get_groesse();
	if (!component) {
		textarea.set_fixed_width((sint16)(area.x + size.x + 10));
		textarea.recalc_size();
		koord const t = textarea.get_groesse();
		set_fenstergroesse(koord((sint16)(t.x + 20), (sint16)(t.y + 36)));
		return;
	}
	// Set before recalc_size, so that the lines wrap around the corner the component will fill.
	textarea.set_corner_reserve(koord((sint16)(size.x + 10), (sint16)(size.y + 10)));
	textarea.set_fixed_width((sint16)(area.x + size.x + 10));
	textarea.recalc_size();
	koord const t = textarea.get_groesse();
	sint16 const w = (sint16)(t.x + 20);
	sint16 const h = (sint16)((t.y > size.y ? t.y : size.y) + 36);
	set_fenstergroesse(koord(w, h));
	// Leaves 10 pixels to the right edge: with w at 254 and size.x at 64 the component starts at
	// 180, then shifted by offset.
	component->set_pos(koord((sint16)(w - size.x + offset.x - 10), (sint16)(offset.y + 10)));
	add_komponente(component);
}
