#ifndef TESTS_GUI_MINIMAP_FIXTURE_H
#define TESTS_GUI_MINIMAP_FIXTURE_H

#include "gui/reliefkarte.h"

// The one minimap lives for the whole run and keeps its zoom and view from
// window to window, as in the game: a test that uses it takes it back to
// 1:1, straight, in the mode given and on its world (null: none yet).
inline reliefkarte_t* fresh_minimap(karte_t* welt, uint32 mode = reliefkarte_t::MODE_TOWNS)
{
	reliefkarte_t* const m = reliefkarte_t::get_karte();
	m->isometric = false;
	while (m->change_zoom(false)) {
	}
	while (m->change_zoom(true)) {
		sint16 d, f;
		m->get_zoom_factors(d, f);
		if (d == 1 && f == 1) {
			break;
		}
	}
	m->set_mode(mode);
	m->set_welt(welt);
	return m;
}

#endif
