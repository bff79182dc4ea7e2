#include "fatal_window.h"

void show_fatal_window(char const*)
{
	// The window manager does not exist yet: the caller has already written
	// the text to the log and standard error, so there is nothing to show.
}
