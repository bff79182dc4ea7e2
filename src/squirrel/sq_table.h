// Tables: slots kept in insertion order (so iteration never depends on
// pointer values) with an open-addressing index over them.
#ifndef SQ_TABLE_H
#define SQ_TABLE_H

#include "sq_object.h"

#include <vector>

SQHash sq_hash_value(const sq_value_t& key);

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
	sq_value_t* find(const sq_value_t& key);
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
	SQInteger lookup(const sq_value_t& key, SQHash h) const;
	void rebuild(SQUnsignedInteger cap);

	std::vector<node_t> nodes;   // insertion order, with holes
	int32_t* index = nullptr;    // node position per bucket, -1 empty, -2 deleted
	SQUnsignedInteger mask = 0;  // buckets - 1 (buckets is a power of two)
	SQInteger used = 0;          // live slots
	SQInteger tombs = 0;         // deleted index entries
};

#endif
