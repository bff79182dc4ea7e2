#include "kolgraph16_text.h"

#include "utils/unicode.h"

namespace {
bool has_unicode = false;
}

void display_set_unicode(int use_unicode)
{
	has_unicode = use_unicode != 0;
}

bool display_get_unicode()
{
	return has_unicode;
}

size_t get_next_char(char const* text, size_t pos)
{
	if (has_unicode) {
		return utf8_get_next_char(reinterpret_cast<utf8 const*>(text), pos);
	}
	return pos + 1;
}

size_t get_prev_char(char const* text, size_t pos)
{
	if (pos == 0) {
		return 0;
	}
	if (has_unicode) {
		return utf8_get_prev_char(reinterpret_cast<utf8 const*>(text), pos);
	}
	return pos - 1;
}
