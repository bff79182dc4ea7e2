#ifndef DATAOBJ_UMGEBUNG_H
#define DATAOBJ_UMGEBUNG_H

#include "../koltypes.h"

/**
 * The program-wide environment. Only the fields the lowest layer needs are
 * here yet; the rest of the environment joins them.
 */
class umgebung_t
{
public:
	// How much the program log writes: 0 nothing but notices and fatal
	// texts, above 0 errors, above 1 warnings, above 2 messages, 4 debug lines.
	static uint8 debug_level;
};

#endif
