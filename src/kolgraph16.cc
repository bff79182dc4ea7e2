#include "kolgraph16.h"

#include "utils/unicode.h"

namespace {

bool has_unicode = false;

} // namespace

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

void display_set_unicode(int use_unicode)
{
	has_unicode = use_unicode != 0;
}

size_t get_next_char(char const* text, size_t pos)
{
	return has_unicode ? utf8_get_next_char((utf8 const*)text, pos) : pos + 1;
}
