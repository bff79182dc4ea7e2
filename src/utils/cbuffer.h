#ifndef UTILS_CBUFFER_H
#define UTILS_CBUFFER_H

#include <cstdarg>

#include "../koltypes.h"

/**
 * A growable, zero-terminated text. printf understands positional parameters
 * (%1$s, %2$d, ...) so that a translated format may name its parameters in
 * another order than the program passes them; up to 9 of them.
 *
 * Positional formatting and check_format_strings share work areas of the
 * module: one thread only.
 */
class cbuffer_t
{
public:
	cbuffer_t();                                  // capacity 256, empty text
	cbuffer_t(cbuffer_t const& other);            // same capacity, same text
	cbuffer_t& operator=(cbuffer_t const& other);
	~cbuffer_t();

	void clear();                                 // empties the text, keeps the storage
	uint32 len() const { return size; }
	uint32 get_capacity() const { return capacity; }  // storage size in bytes

	// Valid until the buffer next changes.
	char const* get_str() const { return buf; }
	operator char const*() const { return buf; }

	void append(char const* text);                // the whole text; null appends nothing
	void append(char const* text, unsigned n);    // at most n bytes of it; null appends nothing
	void append(double value, int decimals);      // with number_to_string

	void printf(char const* format, ...) KOL_PRINTF(2, 3);
	void vprintf(char const* format, va_list args);

	// Room for n more bytes and a terminator; the capacity at least doubles.
	void extend(unsigned n);

	// True when translated may be used as a format in place of master: it
	// takes no parameter that master does not pass, each of the same type,
	// and never %n. A master without parameters accepts any sound translation
	// (a caller that formats with it checks it against what it passes); a
	// translation without parameters fits any master. Problems are logged
	// as warnings.
	static bool check_format_strings(char const* master, char const* translated);

private:
	uint32 capacity;  // storage size, terminator included
	uint32 size;      // text length, terminator excluded
	char* buf;
};

// The formatting step of cbuffer_t::vprintf: writes at most out_size bytes
// (terminator included) and returns the length of the whole result, which is
// out_size or more when it did not fit, or -1 for a format it refuses.
int positional_vsnprintf(char* out, size_t out_size, char const* format, va_list args);

#endif
