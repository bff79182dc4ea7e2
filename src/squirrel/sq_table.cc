/*
 * Implements the table type as a vector of slots in insertion order plus a hash index that stores
 * slot positions. newslot appends and indexes, remove leaves a hole in the vector and a DELETED
 * mark in the index, and rebuild squeezes out both. Lookups end at an EMPTY bucket, so used plus
 * tombs must stay at or below half the buckets. Adding a slot can move the others, which
 * invalidates pointers from find and positions held by an iteration.
 */
#include "sq_table.h"

#include "sq_shared_state.h"
#include "sq_string.h"

#include <cstdlib>
#include <new>


SQHash sq_hash_value(const sq_value_t& key)
{
	switch (key.type) {
		case OT_STRING: return key.str()->hash;
		case OT_INTEGER:
		case OT_BOOL:
			// The integer itself: counting keys fill neighbouring buckets.
			// Patterned keys (multiples of a power of two, say) that share
			// buckets part at once, each on a step of its own mixed hash.
			return SQHash(key.u.i);
		case OT_FLOAT: {
			// 0.0 and -0.0 are one key
			if (key.u.f == 0.0f) return 0;
			uint32_t x;
			memcpy(&x, &key.u.f, 4);
			return sq_mix32(x);
		}
		default: {
			// Other types hash by address, without the low four bits, which alignment tends to
			// leave equal.
			const uint64_t p = uint64_t(reinterpret_cast<uintptr_t>(key.u.p));
			return SQHash(uint32_t(p >> 4) ^ uint32_t(p >> 36));
		}
	}
}

sq_table_t::sq_table_t(sq_shared_state_t* s, SQInteger capacity) : sq_collectable_t(s, OT_TABLE)
{
	if (capacity > 0) {
		// Capacity 10 asks for at least 20 buckets and gets 32, so ten inserts need no rebuild.
		SQUnsignedInteger cap = 8;
		while (cap < SQUnsignedInteger(capacity) * 2) cap <<= 1;
		rebuild(cap);
		nodes.reserve(size_t(capacity));
	}
}

sq_table_t::~sq_table_t()
{
	sq_mem_free(index);
	if (delegate) sq_release_obj_ref(delegate);
}

bool sq_table_t::get(const sq_value_t& key, sq_value_t& out)
{
	sq_value_t* v = find(key);
	if (!v) return false;
	// A weak reference is resolved here, so the caller receives the object it points to; find
	// returns the stored value itself.
	if (v->type == OT_WEAKREF) out = v->weakref()->get();
	else out = *v;
	return true;
}

bool sq_table_t::set(const sq_value_t& key, const sq_value_t& val)
{
	sq_value_t* v = find(key);
	if (!v) return false;
	*v = val;
	return true;
}

void sq_table_t::rebuild(SQUnsignedInteger cap)
{
	// Allocated first: a failure leaves the table as it was.
	bucket_t* ni = static_cast<bucket_t*>(sq_mem_alloc(sizeof(bucket_t) * cap));
	for (SQUnsignedInteger b = 0; b < cap; b++) ni[b] = bucket_t{0, EMPTY};
	// Compact the holes away, then index the live nodes afresh.
	if (used != SQInteger(nodes.size())) {
		// Live slots slide down over the holes and keep their order. This changes positions, so
		// the old index is useless afterwards.
		size_t w = 0;
		for (size_t r = 0; r < nodes.size(); r++) {
			if (nodes[r].key.type == OT_NULL) continue;
			if (w != r) nodes[w] = static_cast<node_t&&>(nodes[r]);
			w++;
		}
		nodes.resize(w);
	}
	sq_mem_free(index);
	index = ni;
	mask = cap - 1;
	tombs = 0;
	for (size_t i = 0; i < nodes.size(); i++) {
		const SQHash h = sq_hash_value(nodes[i].key);
		SQUnsignedInteger b = h & mask;
		if (index[b].pos != EMPTY) {
			const SQUnsignedInteger step = probe_step(h);
			while (index[b].pos != EMPTY) b = (b + step) & mask;
		}
		index[b] = bucket_t{h, int32_t(i)};
	}
}

bool sq_table_t::newslot(const sq_value_t& key, const sq_value_t& val)
{
	const SQHash h = sq_hash_value(key);
	const SQInteger n = lookup(key, h);
	if (n >= 0) {
		nodes[size_t(n)].val = val;
		return true;
	}
	if (used >= SQ_MAX_TABLE_SIZE) return false;
	// At most half the buckets in use: probes stay short.
	const SQUnsignedInteger cap = index ? mask + 1 : 0;
	// With 8 buckets and 4 live slots, 5 * 2 > 8 and the index grows to 16. With 2 live and 2
	// deleted the test also fires, but 3 * 2 fits in 8, so a rebuild at the same size just clears
	// the marks.
	if ((SQUnsignedInteger(used) + SQUnsignedInteger(tombs) + 1) * 2 > cap) {
		SQUnsignedInteger ncap = cap ? cap : 8;
		while ((SQUnsignedInteger(used) + 1) * 2 > ncap) ncap <<= 1;
		rebuild(ncap);
	}
	else if (nodes.size() > size_t(used) * 2 + 8) {
		// Adding and removing one key over and over reuses its DELETED bucket, so tombs stays low
		// while holes pile up in nodes. This bounds them.
		rebuild(cap);
	}
	SQUnsignedInteger b = h & mask;
	// lookup has already shown that the key is absent, so the first EMPTY or DELETED bucket will
	// do.
	if (index[b].pos >= 0) {
		const SQUnsignedInteger step = probe_step(h);
		while (index[b].pos >= 0) b = (b + step) & mask;
	}
	nodes.push_back(node_t{key, val}); // first: a failure leaves the index whole
	if (index[b].pos == DELETED) tombs--;
	index[b] = bucket_t{h, int32_t(nodes.size() - 1)};
	used++;
	return true;
}

bool sq_table_t::remove(const sq_value_t& key, sq_value_t* out)
{
	if (!index) return false;
	const SQHash h = sq_hash_value(key);
	const SQUnsignedInteger step = probe_step(h);
	for (SQUnsignedInteger b = h & mask;; b = (b + step) & mask) {
		bucket_t& e = index[b];
		if (e.pos == EMPTY) return false;
		if (e.hash != h || e.pos < 0 || !sq_raw_equal(nodes[size_t(e.pos)].key, key)) continue;
		node_t& n = nodes[size_t(e.pos)];
		// Not EMPTY: that would cut the probe path of keys stored further along it.
		e.pos = DELETED;
		tombs++;
		used--;
		// Moved into locals that are released on return, when the counts already agree. The null
		// key left behind is what next_pos and rebuild take for a hole.
		sq_value_t k = static_cast<sq_value_t&&>(n.key);
		sq_value_t v = static_cast<sq_value_t&&>(n.val);
		if (out) *out = v;
		return true;
	}
}

void sq_table_t::clear_slots()
{
	// The old slots are released on return, when the table is already empty, so anything their
	// release triggers sees a consistent state.
	node_vector_t old;
	old.swap(nodes);
	sq_mem_free(index);
	index = nullptr;
	mask = 0;
	used = 0;
	tombs = 0;
}

sq_table_t* sq_table_t::clone_table() const
{
	sq_table_t* t = new sq_table_t(ss, used);
	for (const node_t& n : nodes) {
		// Skipping holes gives the copy a compact slot list in the same order. Values are copied
		// shallowly, and the delegate is shared.
		if (n.key.type != OT_NULL) t->newslot(n.key, n.val);
	}
	t->set_delegate(delegate);
	return t;
}

void sq_table_t::set_delegate(sq_table_t* d)
{
	// Counted before the old one is released, so setting the same delegate again cannot free it.
	if (d) d->refs++;
	sq_table_t* old = delegate;
	delegate = d;
	if (old) sq_release_obj_ref(old);
}

SQInteger sq_table_t::next_pos(SQInteger pos) const
{
	// Start with 0 and pass the last result plus one to go on. remove leaves positions alone, so
	// slots may be removed along the way.
	while (pos >= 0 && size_t(pos) < nodes.size()) {
		if (nodes[size_t(pos)].key.type != OT_NULL) return pos;
		pos++;
	}
	return -1;
}

void sq_table_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	for (const node_t& n : nodes) {
		visit(n.key, ctx);
		visit(n.val, ctx);
	}
	if (delegate) {
		sq_value_t d(delegate);
		visit(d, ctx);
	}
}

void sq_table_t::clear()
{
	clear_slots();
	set_delegate(nullptr);
}
