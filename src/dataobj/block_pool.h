#ifndef DATAOBJ_BLOCK_POOL_H
#define DATAOBJ_BLOCK_POOL_H

#include <cstddef>

#include "freelist.h"
#include "../utils/address_poison.h"
#include "../utils/kolassert.h"

/**
 * Nodes cut from large blocks in the order they are asked for, so that what
 * a world builds square by square (grounds, their object arrays, trees,
 * ground objects, animals) lies in memory in the order the squares are
 * walked. A node given back waits for the next request of its size. Once
 * every node is back, as after a world is torn down, the blocks are cut
 * afresh from the first one. Sizes round up to multiples of 8 bytes; above
 * 128 bytes a node comes from the heap. Nodes carry no header: give a node
 * back with the size it was taken with. The blocks are large pages of
 * their own, apart from the heap, and go back only with their pool.
 */
class block_pool_t
{
public:
	static constexpr size_t link_size = freelist_t::link_size;
	static constexpr size_t max_pooled = freelist_t::max_pooled;
	static constexpr size_t block_size = 2 << 20;  // one large page

	// The pool of the map's objects; it lives until the process ends. Asked
	// at every object a map builds, so inline.
	static block_pool_t& map_objects()
	{
		// Never destroyed: objects of a world still alive at exit give their nodes back.
		static block_pool_t* const pool = new block_pool_t(map_quarantine);
		return *pool;
	}

	// In a sanitizer build a node given back waits among the last held_back
	// ones before it is taken again, so that a stale pointer to it meets
	// poisoned memory instead of the next object. Other builds ignore it.
	explicit block_pool_t(size_t held_back = 0);
	~block_pool_t();
	block_pool_t(block_pool_t const&) = delete;
	block_pool_t& operator=(block_pool_t const&) = delete;

	// A node of at least size bytes; null for size 0. The common cases, a
	// node given back or the next piece of the current block, are inline.
	void* take_node(size_t size)
	{
		size_t const rounded = freelist_t::rounded_size(size);
		if (size == 0 || rounded > max_pooled || rounded < size) {
			return take_unpooled(size);
		}
		live++;
		live_bytes += rounded;
		node_t*& head = free_lists[rounded / link_size];
		if (!head) {
			if ((size_t)(cut_end - cut_at) < rounded) {
				return cut(rounded);
			}
			void* const node = cut_at;
			cut_at += rounded;
			unpoison_pool_memory(node, rounded);
			return node;
		}
		node_t* const node = head;
		unpoison_pool_memory(node, rounded);
		head = node->next;
		// Nodes given back lie anywhere: the next one is asked for now.
		__builtin_prefetch(head, 1);
		return node;
	}
	// Size 0 or a null node does nothing.
	void give_back_node(size_t size, void* node);
	// Count nodes of one size back without touching them, as when their
	// whole world goes: they join no free list, so nothing takes them again
	// before every node is back and the blocks are cut afresh. Only for
	// pooled sizes (heap nodes are given back one by one).
	void forget_nodes(size_t size, size_t count)
	{
		size_t const rounded = freelist_t::rounded_size(size);
		kol_assert(size > 0 && rounded <= max_pooled && count <= live);
		live -= count;
		live_bytes -= rounded * count;
		if (live == 0) {
			start_again();
		}
	}

	// Nodes of the pooled sizes counted up while a whole world goes, to be
	// forgotten together at its end as forget_nodes forgets one size.
	class forget_tally_t
	{
	public:
		void add(size_t size, size_t count)
		{
			size_t const rounded = freelist_t::rounded_size(size);
			kol_assert(size > 0 && rounded <= max_pooled);
			counts[rounded / link_size] += count;
		}

	private:
		friend class block_pool_t;
		size_t counts[max_pooled / link_size + 1] = {};  // index 0 unused
	};
	void forget_nodes(forget_tally_t const& tally);
	// The same for nodes of any pooled sizes counted together: how many and
	// their rounded bytes.
	void forget_counted(size_t nodes, size_t rounded_bytes)
	{
		kol_assert(nodes <= live && rounded_bytes <= live_bytes);
		live -= nodes;
		live_bytes -= rounded_bytes;
		if (live == 0) {
			start_again();
		}
	}

	size_t get_live_count() const { return live; }
	// Bytes the blocks hold that no node in use takes.
	size_t get_idle_bytes() const;
	// Bytes of all blocks; they are mapped apart from the heap.
	size_t get_block_bytes() const { return blocks * block_size; }

private:
	struct node_t { node_t* next; };
	struct held_t
	{
		node_t* node;
		size_t rounded;
	};
#ifdef KOL_POISON_POOLS
	static constexpr size_t map_quarantine = 1 << 14;
#else
	static constexpr size_t map_quarantine = 0;
#endif

	static void* take_unpooled(size_t size);  // null for 0, else from the heap
	void* cut(size_t rounded);
	void next_block();
	void start_again();
	void link(node_t* n, size_t rounded);

	node_t* free_lists[max_pooled / link_size + 1] = {};  // index 0 unused
	node_t* first_block = nullptr;    // each block's first link chains the next
	node_t* current_block = nullptr;
	char* cut_at = nullptr;
	char* cut_end = nullptr;
	size_t blocks = 0;
	size_t live = 0;                  // pooled nodes taken and not given back
	size_t live_bytes = 0;
	held_t* held = nullptr;           // a ring of given-back nodes, null without
	size_t held_size = 0;
	size_t held_next = 0;
};

#endif
