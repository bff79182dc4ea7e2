/*
 * Copies and compares texts that may be null; each copy is a new[] array that its holder must
 * free.
 */
#include "plainstring.h"

#include <cstring>

plainstring& plainstring::operator=(char const* text)
{
	// Copy before freeing: the text may be our own.
	char* const copy = copy_string(text);
	delete[] str;
	str = copy;
	return *this;
}

bool plainstring::operator==(char const* text) const
{
	if (str && text) {
		return strcmp(str, text) == 0;
	}
	// At least one side is null here, so only two nulls compare equal.
	return str == text;
}

char* plainstring::copy_string(char const* text)
{
	if (!text) {
		return nullptr;
	}
	size_t const length = strlen(text) + 1;
	char* const copy = new char[length];
	memcpy(copy, text, length);
	return copy;
}
