/*
 * Does the rarer work behind the inline paths of the pool: mapping blocks, cutting from a new one,
 * taking nodes back and starting over. The blocks form a chain that is filled from first_block on,
 * with current_block, cut_at and cut_end marking the place reached. A node given back goes to the
 * free list of its size, by way of the held ring where there is one. The live count steers this:
 * at zero the lists and the ring are emptied together and cutting begins again at the first block,
 * with no block unmapped.
 */
#include "block_pool.h"

#include "../kolmem.h"
#include "../platform/kolsys.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

block_pool_t::block_pool_t([[maybe_unused]] size_t held_back)
{
#ifdef KOL_POISON_POOLS
	if (held_back > 0) {
		held = new held_t[held_back]();
		held_size = held_back;
	}
#endif
}


block_pool_t::~block_pool_t()
{
	delete[] held;
	while (first_block) {
		node_t* const block = first_block;
		// The link lies in the block itself, so it is read before the block is unmapped.
		first_block = block->next;
		unpoison_pool_memory(block, block_size);
		dr_unmap_large_pages(block, block_size);
	}
}


void block_pool_t::forget_nodes(forget_tally_t const& tally)
{
	for (size_t i = 1; i < sizeof(tally.counts) / sizeof(tally.counts[0]); i++) {
		if (tally.counts[i] > 0) {
			forget_nodes(i * link_size, tally.counts[i]);
		}
	}
}


void* block_pool_t::take_unpooled(size_t size)
{
	return size == 0 ? nullptr : xmalloc(size);
}


void block_pool_t::give_back_node(size_t size, void* node)
{
	if (size == 0 || !node) {
		return;
	}
	size_t const rounded = freelist_t::rounded_size(size);
	// A rounded size below the size means that the rounding wrapped around. take_node sends the
	// same two cases to the heap, so the tests must stay alike.
	if (rounded > max_pooled || rounded < size) {
		xmalloc_free(node);
		return;
	}
	node_t* const n = static_cast<node_t*>(node);
	live--;
	live_bytes -= rounded;
	if (live == 0) {
		start_again();
		return;
	}
	if (held == nullptr) {
		link(n, rounded);
		return;
	}
	poison_pool_memory(n, rounded);
	held_t& slot = held[held_next];
	held_next = (held_next + 1) % held_size;
	// The slot holds the oldest waiting node, which becomes takeable only now.
	if (slot.node) {
		link(slot.node, slot.rounded);
	}
	slot = { n, rounded };
}


void block_pool_t::link(node_t* const n, size_t const rounded)
{
	node_t*& head = free_lists[rounded / link_size];
	unpoison_pool_memory(n, link_size);
	n->next = head;
	head = n;
	poison_pool_memory(n, rounded);
}


size_t block_pool_t::get_idle_bytes() const
{
	return blocks * block_size - live_bytes;
}


void* block_pool_t::cut(size_t rounded)
{
	if (cut_at == nullptr || (size_t)(cut_end - cut_at) < rounded) {
		next_block();
	}
	void* const node = cut_at;
	cut_at += rounded;
	unpoison_pool_memory(node, rounded);
	return node;
}


void block_pool_t::next_block()
{
	// After start_again there is no current block but the chain still stands, so old blocks are
	// used up before a new one is mapped.
	node_t* const next = current_block ? current_block->next : first_block;
	if (next) {
		current_block = next;
	}
	else {
		// Grounds and their objects are read at random squares at every
		// step: large pages keep those reads from missing the address cache.
		node_t* const block = static_cast<node_t*>(dr_map_large_pages(block_size));
		if (!block) {
			program_log->fatal("block_pool_t::next_block()", "Could not alloc %li bytes.", (long)block_size);
		}
		block->next = nullptr;
		blocks++;
		(current_block ? current_block->next : first_block) = block;
		current_block = block;
	}
	cut_at = reinterpret_cast<char*>(current_block) + link_size;
	cut_end = reinterpret_cast<char*>(current_block) + block_size;
	// Nothing of it is handed out now.
	poison_pool_memory(cut_at, block_size - link_size);
}


void block_pool_t::start_again()
{
	for (node_t*& head : free_lists) {
		head = nullptr;
	}
	for (size_t i = 0; i < held_size; i++) {
		held[i] = held_t{ nullptr, 0 };
	}
	for (node_t const* block = first_block; block; block = block->next) {
		poison_pool_memory(reinterpret_cast<char const*>(block) + link_size, block_size - link_size);
	}
	current_block = nullptr;
	cut_at = cut_end = nullptr;
}
