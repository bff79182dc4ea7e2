/*
 * Shows a message text with an image in the window's corner, or the text alone when the image
 * number is 0xFFFF.
 */
#include "news_img.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../kolgraph16.h"

news_img::news_img(char const* const text) : news_window(text, 154), image(0xFFFF, 0)
{
	// When no message symbol is set, the number falls back to 0xFFFF and show_image lays out the
	// text alone.
	skin_besch_t const* const symbol = skinverwaltung_t::symbol_message;
	show_image(symbol ? symbol->get_bild_nr(0) : 0xFFFF);
}


news_img::news_img(char const* const text, uint16 const n, uint16 const colour) : news_window(text, colour), image(0xFFFF, 0)
{
	show_image(n);
}


void news_img::show_image(uint16 const n)
{
	image.set_image(n);
	if (n == 0xFFFF) {
		place_component(nullptr, koord(0, 0), koord(0, 0));
		return;
	}
	int x = 0, y = 0, w = 0, h = 0;
	display_get_base_image_offset(n, x, y, w, h);
	// The visible pixels, not the image's cell, sit in the corner.
	place_component(&image, koord((sint16)w, (sint16)h), koord((sint16)-x, (sint16)-y));
}
