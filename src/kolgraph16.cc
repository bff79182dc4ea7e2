#include "kolgraph16.h"

// No display can be opened yet: the renderer reports none.
bool is_display_init()
{
	return false;
}

int display_get_width()
{
	return 0;
}

int display_get_height()
{
	return 0;
}
