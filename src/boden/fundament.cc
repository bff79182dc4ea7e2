/*
 * Builds, loads and draws the ground under a building, setting its slope to 0 on each of these
 * ways.
 */
#include "fundament.h"

#include "../besch/grund_besch.h"
#include "../kolgraph16_images.h"

fundament_t::fundament_t(karte_t* welt, koord3d pos, sint8 slope) :
	grund_t(welt, pos)
{
	set_bild(IMG_LEER);
	if (slope != 0) {
		// A sloped square of height 3 gets its foundation at height 4.
		set_hoehe(pos.z + 1);
	}
	grund_hang = 0;
}

fundament_t::fundament_t(karte_t* welt, loadsave_t* file, koord pos) :
	grund_t(welt, pos)
{
	grund_t::rdwr(file);
	grund_hang = 0;
}

void fundament_t::calc_bild_internal()
{
	grund_hang = 0;
	set_bild(is_visible() ? grund_besch_t::get_ground_tile(0, pos.z) : IMG_LEER);
	calc_back_bild(get_disp_height(), 0);
}
