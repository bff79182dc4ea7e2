#ifndef TPL_PLAINSTRINGHASHTABLE_TPL_H
#define TPL_PLAINSTRINGHASHTABLE_TPL_H

#include "../utils/plainstring.h"
#include "stringhashtable_tpl.h"

// A table that keeps its own copy of each text key, freed with the entry.
// Keys are hashed and compared through their text, which must not be null.
template<class V> class plainstringhashtable_tpl : public hashtable_tpl<plainstring, V, stringhash_t>
{
};

#endif
