#include "block_pool.h"

#include "../kolmem.h"
#include "../platform/kolsys.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

block_pool_t::~block_pool_t()
{
	while (first_block) {
		node_t* const block = first_block;
		first_block = block->next;
		dr_unmap_large_pages(block, block_size);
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
	if (rounded > max_pooled || rounded < size) {
		xmalloc_free(node);
		return;
	}
	node_t*& head = free_lists[rounded / link_size];
	node_t* const n = static_cast<node_t*>(node);
	n->next = head;
	head = n;
	live--;
	live_bytes -= rounded;
	if (live == 0) {
		start_again();
	}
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
	return node;
}


void block_pool_t::next_block()
{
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
}


void block_pool_t::start_again()
{
	for (node_t*& head : free_lists) {
		head = nullptr;
	}
	current_block = nullptr;
	cut_at = cut_end = nullptr;
}
