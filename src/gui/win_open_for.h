#ifndef GUI_WIN_OPEN_FOR_H
#define GUI_WIN_OPEN_FOR_H

#include "gui_frame.h"
#include "kolwin.h"

// Raises the object's open window, else opens the one make builds; an
// object has at most one window.
template<class F> void win_open_for(void const* object, F make)
{
	sint32 const magic = win_magic_of(object);
	if (gui_frame_t* const open = win_find_magic(magic)) {
		win_raise(open, false);
		return;
	}
	win_open_new(make(), WIN_PLAIN, magic);
}

#endif
