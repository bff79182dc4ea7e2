#include "tabfileobj.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../utils/kolstring.h"
#include "../utils/plainstring.h"

namespace {

// Base 0 as strtol reads it, clamped to 32 bits so that a value reads the
// same on every machine ("0xFFFFFFFF" gives the largest int).
int parse_int(char const* text)
{
	long const value = strtol(skip_leading_blanks(text), nullptr, 0);
	if (value > INT_MAX) {
		return INT_MAX;
	}
	if (value < INT_MIN) {
		return INT_MIN;
	}
	return (int)value;
}

// Through a floating-point number, plus 0.5, truncated; values beyond 64
// bits are clamped (and NaN reads as 0) instead of being undefined.
sint64 parse_int64(char const* text)
{
	double const value = atof(text) + 0.5;
	if (std::isnan(value)) {
		return 0;
	}
	if (value >= 9223372036854775807.0) {
		return INT64_MAX;
	}
	if (value <= -9223372036854775808.0) {
		return INT64_MIN;
	}
	return (sint64)value;
}

// Element 0 the count; each field after a comma starts behind the codes 1 to
// 32 that follow the comma.
template<class T, class P> T* parse_list(char const* value, P parse)
{
	if (!value || !*value) {
		T* const empty = new T[1];
		empty[0] = 0;
		return empty;
	}
	int count = 1;
	for (char const* p = value; (p = strchr(p, ',')) != nullptr; p++) {
		count++;
	}
	T* const list = new T[count + 1];
	list[0] = count;
	char const* field = value;
	for (int i = 1; i <= count; i++) {
		list[i] = parse(i == 1 ? field : skip_leading_blanks(field));
		char const* const comma = strchr(field, ',');
		field = comma ? comma + 1 : field;
	}
	return list;
}

} // namespace

bool tabfileobj_t::put(char const* key, char const* value)
{
	if (objinfo.get(key)) {
		return false;
	}
	objinfo.put(plainstring::copy_string(key), plainstring::copy_string(value));
	return true;
}

void tabfileobj_t::clear()
{
	for (auto const& entry : objinfo) {
		delete[] entry.key;
		delete[] entry.value;
	}
	objinfo.clear();
}

char const* tabfileobj_t::get(char const* key) const
{
	char const* const value = objinfo.get(key);
	return value ? value : "";
}

char const* tabfileobj_t::get_string(char const* key, char const* def) const
{
	char const* const value = objinfo.get(key);
	return value ? value : def;
}

int tabfileobj_t::get_int(char const* key, int def) const
{
	char const* const value = objinfo.get(key);
	return value && *value ? parse_int(value) : def;
}

sint64 tabfileobj_t::get_int64(char const* key, sint64 def) const
{
	char const* const value = objinfo.get(key);
	return value && *value ? parse_int64(value) : def;
}

int* tabfileobj_t::get_ints(char const* key) const
{
	return parse_list<int>(objinfo.get(key), parse_int);
}

sint64* tabfileobj_t::get_int64s(char const* key) const
{
	return parse_list<sint64>(objinfo.get(key), parse_int64);
}
