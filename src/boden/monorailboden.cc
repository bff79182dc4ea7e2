/*
 * Loads, saves and draws the ground under an elevated way: its own image stays empty, and an image
 * update goes on to the way standing on it.
 */
#include "monorailboden.h"

#include "../dataobj/loadsave.h"
#include "../kolgraph16_images.h"
#include "wege/weg.h"

monorailboden_t::monorailboden_t(karte_t* welt, koord3d pos, sint8 slope) :
	grund_t(welt, pos)
{
	grund_hang = slope;
}

monorailboden_t::monorailboden_t(karte_t* welt, loadsave_t* file, koord pos) :
	grund_t(welt, pos)
{
	rdwr(file);
}

void monorailboden_t::rdwr(loadsave_t* file)
{
	grund_t::rdwr(file);
	uint32 const v = file->get_version();
	// Only records of versions 88006 to 88008 have this slope byte after the base record.
	if (v >= 88006 && v < 88009) {
		file->rdwr_i8(grund_hang);
	}
}

void monorailboden_t::calc_bild_internal()
{
	set_bild(IMG_LEER);
	clear_back_bild();
	if (weg_t* const w = get_weg_nr(0)) {
		if (is_visible()) {
			w->calc_bild();
		}
		else {
			w->set_bild(IMG_LEER);
		}
	}
}
