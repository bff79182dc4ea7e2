#ifndef DATAOBJ_TABFILEOBJ_H
#define DATAOBJ_TABFILEOBJ_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"

/**
 * The key = value lines of one object of a configuration file, with typed
 * lookups that take a default. Keys are stored normalised (see
 * tabfile_t::normalize_key) and looked up exactly as passed; values exactly
 * as they stood in the line. The object owns copies of both.
 */
class tabfileobj_t
{
public:
	tabfileobj_t() {}
	~tabfileobj_t() { clear(); }

	tabfileobj_t(tabfileobj_t const&) = delete;
	tabfileobj_t& operator=(tabfileobj_t const&) = delete;

	bool put(char const* key, char const* value);  // false, storing nothing, when the key is present
	void clear();                                   // frees every key and value

	char const* get(char const* key) const;         // "" when absent
	char const* get_string(char const* key, char const* def) const;  // def only when absent

	// A number in C notation (0x.. hexadecimal, 0.. octal), clamped to 32
	// bits; def when the key is absent or its value empty.
	int get_int(char const* key, int def) const;

	// A decimal number, also with fraction and exponent, rounded half up;
	// def when the key is absent or its value empty.
	sint64 get_int64(char const* key, sint64 def) const;

	// Comma-separated numbers as a new array that the caller frees with
	// delete[]: element 0 holds the count of those that follow.
	int* get_ints(char const* key) const;
	sint64* get_int64s(char const* key) const;

private:
	stringhashtable_tpl<char const*> objinfo;  // normalised key to value, both owned
};

#endif
