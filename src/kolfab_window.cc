// The factory's information window: opened by the factory, closed with it.

#include "kolfab.h"

#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "gui/fabrik_info.h"
#include "gui/kolwin.h"
#include "kolworld.h"


// An open window found under the factory's magic is only raised.
void fabrik_t::zeige_info()
{
	sint32 const magic = win_magic_of(this);
	if (gui_frame_t* const open = win_find_magic(magic)) {
		win_raise(open, false);
		return;
	}
	grund_t const* const gr = welt->lookup_kartenboden(pos.get_2d());
	fabrik_info_t* const win = new fabrik_info_t(this, gr ? gr->find<gebaeude_t>() : nullptr);
	// A negative result means the window was not taken over and still belongs here.
	if (win_open(win, WIN_PLAIN, magic) < 0) {
		delete win;
	}
}


void fabrik_t::close_info_window()
{
	if (fabrik_info_t* const win = dynamic_cast<fabrik_info_t*>(win_find_magic(win_magic_of(this)))) {
		// The window must let go of the factory before it closes.
		win->forget_factory();
		win_close(win);
	}
}
