#ifndef TPL_PTRHASHTABLE_TPL_H
#define TPL_PTRHASHTABLE_TPL_H

#include <cstdint>

#include "hashtable_tpl.h"

/**
 * Pointer keys: hashed on the low 32 bits of the address, ordered by the whole
 * address. A walk follows addresses, so nothing that must agree between
 * network peers may depend on its order.
 */
template<class K> class ptrhash_tpl
{
public:
	static uint32 hash(K key) { return (uint32)(uintptr_t)key; }

	static sint32 comp(K a, K b)
	{
		uintptr_t const x = (uintptr_t)a;
		uintptr_t const y = (uintptr_t)b;
		return (x > y) - (x < y);
	}
};

template<class K, class V> class ptrhashtable_tpl : public hashtable_tpl<K, V, ptrhash_tpl<K>>
{
};

#endif
