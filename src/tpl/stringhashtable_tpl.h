#ifndef TPL_STRINGHASHTABLE_TPL_H
#define TPL_STRINGHASHTABLE_TPL_H

#include <cstring>

#include "hashtable_tpl.h"

/**
 * Text keys: the hash is the sum of the first 16 bytes (as 0..255), so long
 * names hash in constant time; strcmp keeps keys of one bucket apart and in
 * byte order. Keys must not be null.
 */
class stringhash_t
{
public:
	static uint32 hash(char const* key)
	{
		uint32 sum = 0;
		unsigned char const* p = (unsigned char const*)key;
		for (int budget = 16; budget > 0 && *p; budget--, p++) {
			sum += *p;
		}
		return sum;
	}

	static sint32 comp(char const* a, char const* b) { return strcmp(a, b); }
};

// A table keyed by borrowed texts: the text must stay unchanged while its
// entry exists (registries use the name stored in the descriptor itself).
template<class V> class stringhashtable_tpl : public hashtable_tpl<char const*, V, stringhash_t>
{
};

#endif
