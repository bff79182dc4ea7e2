#ifndef DATAOBJ_FREELIST_H
#define DATAOBJ_FREELIST_H

#include <cstddef>

/**
 * The one pool of small fixed-size blocks (list nodes, grounds, small map
 * objects). Sizes round up to multiples of the link size (8 bytes), so every
 * node holds its free-list link and stays aligned for any member. Blocks above
 * 128 bytes go to the heap. Nodes carry no header: give a node back with the
 * size it was taken with.
 */
class freelist_t
{
public:
	static constexpr size_t link_size = sizeof(void*);   // rounding unit and smallest node
	static constexpr size_t max_pooled = 128;            // larger sizes come from the heap
	static constexpr size_t chunk_size = 32768;          // one heap block cut into nodes

	// A node of at least size bytes; null for size 0. Constant time but for
	// one heap call per refill.
	static void* take_node(size_t size);

	// Returns a node taken with the same size. Size 0 or a null node does nothing.
	static void give_back_node(size_t size, void* node);

	// The nodes of that size waiting in the pool (walks the list).
	static size_t get_free_count(size_t size);

	// Gives every chunk back to the heap. Nothing in the program calls it:
	// pooled memory lives until the process ends.
	static void free_all_nodes();

	// The size a request is served with.
	static constexpr size_t rounded_size(size_t size)
	{
		return size < link_size ? link_size : (size + link_size - 1) & ~(link_size - 1);
	}

private:
	struct node_t { node_t* next; };

	static void refill(size_t rounded);

	static node_t* free_lists[max_pooled / link_size + 1];  // index 0 unused
	static node_t* chunk_list;
};

#endif
