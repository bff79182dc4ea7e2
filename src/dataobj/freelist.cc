#include "freelist.h"

#include <cstdio>

#include "../kolmem.h"
#include "../utils/address_poison.h"

freelist_t::node_t* freelist_t::free_lists[max_pooled / link_size + 1] = {};
freelist_t::node_t* freelist_t::chunk_list = nullptr;

void freelist_t::refill(size_t rounded)
{
	// The chunk's first link chains it to the chunk taken before it; the rest
	// is cut into nodes, pushed so that the last node is handed out first.
	size_t const count = (chunk_size - link_size) / rounded;
	char* const chunk = (char*)xmalloc(count * rounded + link_size);
	node_t* const chunk_node = (node_t*)chunk;
	chunk_node->next = chunk_list;
	chunk_list = chunk_node;

	node_t*& head = free_lists[rounded / link_size];
	for (size_t i = 0; i < count; i++) {
		node_t* const node = (node_t*)(chunk + link_size + i * rounded);
		node->next = head;
		head = node;
		poison_pool_memory(node, rounded);
	}
}

void* freelist_t::take_node(size_t size)
{
	if (size == 0) {
		return nullptr;
	}
	size_t const rounded = rounded_size(size);
	if (rounded < size) {
		return xmalloc(size);  // rounding wrapped: no heap has that much, so this refuses
	}
	if (rounded > max_pooled) {
		return xmalloc(rounded);
	}
	node_t*& head = free_lists[rounded / link_size];
	if (!head) {
		refill(rounded);
	}
	node_t* const node = head;
	unpoison_pool_memory(node, rounded);
	head = node->next;
	// Nodes given back lie all over the heap: the next one is asked for now,
	// so that taking it costs no wait.
	__builtin_prefetch(head, 1);
	return node;
}

void freelist_t::give_back_node(size_t size, void* node)
{
	if (size == 0 || !node) {
		return;
	}
	size_t const rounded = rounded_size(size);
	if (rounded > max_pooled || rounded < size) {
		xmalloc_free(node);
		return;
	}
	node_t*& head = free_lists[rounded / link_size];
	node_t* const n = (node_t*)node;
	n->next = head;
	head = n;
	poison_pool_memory(n, rounded);
}

size_t freelist_t::get_free_count(size_t size)
{
	size_t const rounded = rounded_size(size);
	if (size == 0 || rounded > max_pooled || rounded < size) {
		return 0;
	}
	size_t count = 0;
	for (node_t const* n = free_lists[rounded / link_size]; n;) {
		count++;
		unpoison_pool_memory(n, link_size);
		node_t const* const next = n->next;
		poison_pool_memory(n, link_size);
		n = next;
	}
	return count;
}

void freelist_t::free_all_nodes()
{
	printf("freelist_t::free_all_nodes(): frees all list memory\n");
	while (chunk_list) {
		node_t* const chunk = chunk_list;
		printf("freelist_t::free_all_nodes(): free node %p (next %p)\n", (void*)chunk, (void*)chunk->next);
		chunk_list = chunk->next;
		xmalloc_free(chunk);
	}
	printf("freelist_t::free_all_nodes(): zeroing\n");
	for (node_t*& head : free_lists) {
		head = nullptr;
	}
	printf("freelist_t::free_all_nodes(): ok\n");
}
