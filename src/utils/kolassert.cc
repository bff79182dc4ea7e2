/*
 * Prints a failed condition straight to standard error, without the program log, and aborts.
 */
#include "kolassert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void kol_assert_fail(char const* file, unsigned line, char const* condition)
{
	// Report the file without its extension, as "dataobj/loadsave".
	char path[256];
	snprintf(path, sizeof(path), "%s", file);
	char* dot = strrchr(path, '.');
	char const* slash = strrchr(path, '/');
	// Only a dot after the last slash starts an extension: "utils/log.cc" becomes "utils/log",
	// while "a.b/c" stays whole.
	if (dot && (!slash || dot > slash)) {
		*dot = 0;
	}
	fprintf(stderr, "%s:%u: failed assertion `%s'\n", path, line, condition);
	fflush(stderr);
	abort();
}
