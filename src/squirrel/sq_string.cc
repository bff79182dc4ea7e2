/*
 * Stores each distinct text once, in a chained hash table that finds strings by length, hash and
 * bytes. make goes through intern, which returns the existing object or builds a new one, and
 * destroy takes the string out of its chain before freeing it. The table holds no reference, so a
 * caller must take its own to keep a string alive.
 */
#include "sq_string.h"

#include "sq_shared_state.h"

#include <cstdlib>
#include <new>

SQHash sq_hash_bytes(const char* s, SQInteger len)
{
	// FNV-1a: cheap, and the same on every machine. Long strings hash a
	// sample of their bytes plus the length, so building a long string step
	// by step does not cost quadratic hashing.
	uint32_t h = 2166136261u ^ uint32_t(len);
	// 64 bytes hash in full. For 1000 bytes the step is 32, so 32 bytes are sampled.
	const SQInteger step = len > 64 ? (len >> 5) + 1 : 1;
	for (SQInteger i = 0; i < len; i += step) {
		h ^= uint8_t(s[i]);
		h *= 16777619u;
	}
	if (step > 1) {
		// Adds the last 16 bytes, so long strings that differ only at the end usually hash apart.
		// A step above 1 implies len > 64, so the index stays positive.
		for (SQInteger i = len - 16; i < len; i++) {
			h ^= uint8_t(s[i]);
			h *= 16777619u;
		}
	}
	return h;
}

sq_string_t* sq_string_t::make(sq_shared_state_t* ss, const char* s, SQInteger len)
{
	if (len < 0) len = SQInteger(strlen(s));
	return ss->strings.intern(ss, s, len);
}

void sq_string_t::destroy()
{
	ss->strings.remove(this);
	this->~sq_string_t();
	sq_mem_free(this);
}

sq_string_table_t::sq_string_table_t() : nbuckets(256)
{
	buckets = static_cast<sq_string_t**>(calloc(nbuckets, sizeof(sq_string_t*)));
}

sq_string_table_t::~sq_string_table_t()
{
	free(buckets);
}

sq_string_t* sq_string_table_t::intern(sq_shared_state_t* ss, const char* s, SQInteger len)
{
	const SQHash h = sq_hash_bytes(s, len);
	for (sq_string_t* p = buckets[h & (nbuckets - 1)]; p; p = p->next) {
		if (p->hash == h && p->len == len && memcmp(p->c_str(), s, size_t(len)) == 0) return p;
	}
	// Header, text and a closing zero share one block.
	void* mem = sq_mem_alloc(sizeof(sq_string_t) + size_t(len) + 1);
	sq_string_t* str = new (mem) sq_string_t(ss, h, len);
	if (len) memcpy(str->data(), s, size_t(len));
	str->data()[len] = 0;
	str->next = buckets[h & (nbuckets - 1)];
	buckets[h & (nbuckets - 1)] = str;
	if (++used > SQInteger(nbuckets)) grow();
	return str;
}

void sq_string_table_t::remove(sq_string_t* s)
{
	// The bucket comes from the stored hash, so the text is not read again.
	sq_string_t** pp = &buckets[s->hash & (nbuckets - 1)];
	while (*pp && *pp != s) pp = &(*pp)->next;
	if (*pp) {
		*pp = s->next;
		used--;
	}
}

void sq_string_table_t::grow()
{
	const SQUnsignedInteger n = nbuckets * 2;
	sq_string_t** nb = static_cast<sq_string_t**>(calloc(n, sizeof(sq_string_t*)));
	if (!nb) return; // keep the longer chains
	for (SQUnsignedInteger i = 0; i < nbuckets; i++) {
		sq_string_t* p = buckets[i];
		while (p) {
			sq_string_t* nx = p->next;
			// The stored hash picks the new bucket: hash 300 moves from bucket 44 of 256 to bucket
			// 300 of 512.
			p->next = nb[p->hash & (n - 1)];
			nb[p->hash & (n - 1)] = p;
			p = nx;
		}
	}
	free(buckets);
	buckets = nb;
	nbuckets = n;
}
