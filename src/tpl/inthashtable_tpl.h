#ifndef TPL_INTHASHTABLE_TPL_H
#define TPL_INTHASHTABLE_TPL_H

#include "hashtable_tpl.h"

/**
 * Integer and enumeration keys of at most 32 bits: the hash is the value
 * itself (a negative key as its unsigned pattern). Keys are ordered by a
 * three-way comparison, never a subtraction, so keys 2^31 or more apart keep
 * their order.
 */
template<class K> class inthash_tpl
{
public:
	static uint32 hash(K key) { return (uint32)key; }
	static sint32 comp(K a, K b) { return (a > b) - (a < b); }
};

template<class K, class V> class inthashtable_tpl : public hashtable_tpl<K, V, inthash_tpl<K>>
{
};

#endif
