#ifndef UTILS_PLAINSTRING_H
#define UTILS_PLAINSTRING_H

/**
 * An owned, zero-terminated text, or no text at all (null), which is a state
 * of its own: it equals only another null and is copied as null. Copies are
 * eager and exact in size.
 */
class plainstring
{
public:
	plainstring() : str(nullptr) {}
	plainstring(char const* text) : str(copy_string(text)) {}
	plainstring(plainstring const& other) : str(copy_string(other.c_str())) {}
	~plainstring() { delete[] str; }

	plainstring& operator=(char const* text);
	plainstring& operator=(plainstring const& other) { return *this = other.c_str(); }

	char const* c_str() const { return str; }
	operator char const*() const { return str; }
	operator char*() { return str; }  // change characters in place, never free

	bool operator==(char const* text) const;
	bool operator!=(char const* text) const { return !(*this == text); }
	// Spelled out so that C++20's reversed candidates leave no ambiguity.
	bool operator==(plainstring const& other) const { return *this == other.c_str(); }
	bool operator!=(plainstring const& other) const { return !(*this == other.c_str()); }

	// A new array holding a copy of the text; null for null.
	static char* copy_string(char const* text);

private:
	char* str;
};

#endif
