#ifndef PLATFORM_KOLSYS_H
#define PLATFORM_KOLSYS_H

#include "../koltypes.h"

// Milliseconds since the platform layer started; wraps after 49 days.
uint32 dr_time();

// Waits the given number of milliseconds.
void dr_sleep(uint32 milliseconds);

#endif
