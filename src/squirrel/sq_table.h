// Tables: slots kept in insertion order (so iteration never depends on
// pointer values) with an open-addressing index over them, at most half
// full. Each index entry holds the key's hash beside the slot's position, so
// a probe compares hashes in the index and reads a slot only on a match.
// Keys that share a bucket go on with steps from their mixed hash (double
// hashing): keys whose hashes fall on few buckets do not pile up.
#ifndef SQ_TABLE_H
#define SQ_TABLE_H

#include "sq_object.h"

#include <vector>

SQHash sq_hash_value(const sq_value_t& key);

// A full mix of 32 bits (every input bit reaches every output bit).
inline uint32_t sq_mix32(uint32_t x)
{
	x ^= x >> 16;
	x *= 0x7feb352du;
	x ^= x >> 15;
	x *= 0x846ca68bu;
	x ^= x >> 16;
	return x;
}

class sq_table_t : public sq_collectable_t {
public:
	struct node_t {
		sq_value_t key; // null marks a deleted slot
		sq_value_t val;
	};

	sq_table_t* delegate = nullptr; // parent consulted for missing keys

	sq_table_t(sq_shared_state_t* ss, SQInteger capacity = 0);
	~sq_table_t() override;

	// Raw lookup without delegation; null when absent.
	sq_value_t* find(const sq_value_t& key)
	{
		const SQInteger n = lookup(key, sq_hash_value(key));
		return n < 0 ? nullptr : &nodes[size_t(n)].val;
	}
	bool get(const sq_value_t& key, sq_value_t& out);
	// Sets an existing slot; false when absent.
	bool set(const sq_value_t& key, const sq_value_t& val);
	// Sets or adds the slot; false when a new slot would pass the size limit.
	bool newslot(const sq_value_t& key, const sq_value_t& val);
	bool remove(const sq_value_t& key, sq_value_t* out = nullptr);
	void clear_slots();
	SQInteger count() const { return used; }
	sq_table_t* clone_table() const;
	void set_delegate(sq_table_t* d);

	// Iteration over positions: next live position at or after pos, -1 at the end.
	SQInteger next_pos(SQInteger pos) const;
	const node_t& node_at(SQInteger pos) const { return nodes[size_t(pos)]; }

	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;

private:
	enum : int32_t { EMPTY = -1, DELETED = -2 };
	struct bucket_t {
		SQHash hash;
		int32_t pos; // slot position, EMPTY or DELETED
	};

	// Odd, so a probe visits every bucket.
	static SQUnsignedInteger probe_step(SQHash h) { return sq_mix32(h) | 1u; }
	SQInteger lookup(const sq_value_t& key, SQHash h) const
	{
		if (!index) return -1;
		SQUnsignedInteger b = h & mask;
		SQUnsignedInteger step = 0;
		for (;;) {
			const bucket_t& e = index[b];
			if (e.pos == EMPTY) return -1;
			if (e.hash == h && e.pos >= 0) {
				const sq_value_t& k = nodes[size_t(e.pos)].key;
				if (k.type == key.type && (k.u.p == key.u.p || sq_raw_equal(k, key))) return e.pos;
			}
			if (!step) step = probe_step(h);
			b = (b + step) & mask;
		}
	}
	void rebuild(SQUnsignedInteger cap);

	typedef std::vector<node_t, sq_allocator_t<node_t>> node_vector_t;
	node_vector_t nodes;         // insertion order, with holes
	bucket_t* index = nullptr;   // buckets, a power of two of them
	SQUnsignedInteger mask = 0;  // buckets - 1
	SQInteger used = 0;          // live slots
	SQInteger tombs = 0;         // deleted index entries
};

#endif
