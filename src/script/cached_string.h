#ifndef SCRIPT_CACHED_STRING_H
#define SCRIPT_CACHED_STRING_H

#include "../koltypes.h"
#include "../utils/plainstring.h"

class dynamic_string;

// One cached script text: the text (none while a client waits for the
// server), the platform clock when it was stored, the text on screen that
// waits for it, and the language the text was stored in.
class cached_string_t
{
public:
	cached_string_t(char const* text, sint32 time, dynamic_string* listener, sint32 language) :
		result(text), time(time), listener(listener), language(language) {}

	plainstring result;
	sint32 time;
	dynamic_string* listener;
	sint32 language;
};

#endif
