#ifndef FUZZ_FUZZ_HEADLESS_H
#define FUZZ_FUZZ_HEADLESS_H

// The screen of the targets that open windows or draw: the headless backend
// at 640x480, as a program started without a display has it.
#include "kolgraph16.h"
#include "platform/kolsys.h"

inline void fuzz_open_headless_screen()
{
	dr_select_backend(dr_backend_kind::headless);
	dr_init(true, true);
	kolgraph_init(640, 480, false);
}

#endif
