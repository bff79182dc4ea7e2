#ifndef UTILS_ADDRESS_POISON_H
#define UTILS_ADDRESS_POISON_H

#include <cstddef>

// The pools hand out memory that the address sanitizer cannot see being
// freed: in a sanitizer build they mark what waits in them as unusable, so
// that a read or write through a stale pointer to a pooled object is
// reported like one to freed heap memory. Nothing in other builds.
#if defined(__SANITIZE_ADDRESS__)
#define KOL_POISON_POOLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOL_POISON_POOLS 1
#endif
#endif

#ifdef KOL_POISON_POOLS
#include <sanitizer/asan_interface.h>
inline void poison_pool_memory(void const* at, size_t size) { __asan_poison_memory_region(at, size); }
inline void unpoison_pool_memory(void const* at, size_t size) { __asan_unpoison_memory_region(at, size); }
#else
inline void poison_pool_memory(void const*, size_t) {}
inline void unpoison_pool_memory(void const*, size_t) {}
#endif

#endif
