/*
 * Shows one image and sizes itself to it; 0xFFFF stands for no image and gives size 0.
 */
#include "gui_image.h"

#include "../../kolgraph16.h"

gui_image_t::gui_image_t(uint16 const n, uint8 const player) : gui_komponente_t(false), player_nr(player)
{
	set_image(n);
}


void gui_image_t::set_image(uint16 const n)
{
	image = n;
	if (n == 0xFFFF) {
		set_groesse(koord(0, 0));
		return;
	}
	int x, y, w, h;
	display_get_base_image_offset(n, x, y, w, h);
	// An image 20 wide with an offset of 3 needs a width of 23.
	set_groesse(koord((sint16)(x + w), (sint16)(y + h)));
}


void gui_image_t::zeichnen(koord const offset)
{
	display_base_img(image, offset.x + pos.x, offset.y + pos.y, player_nr, false, true);
}
