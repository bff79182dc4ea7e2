#include <gtest/gtest.h>

#include <vector>

#include "dataobj/block_pool.h"

// Nodes of mixed sizes follow each other in the order they were asked for,
// rounded to the link size, and cross into a new block when one is full.
TEST(block_pool, nodes_lie_in_the_order_taken)
{
	block_pool_t pool;
	char* const a = static_cast<char*>(pool.take_node(40));
	char* const b = static_cast<char*>(pool.take_node(13));
	char* const c = static_cast<char*>(pool.take_node(128));
	EXPECT_EQ(b, a + 40);
	EXPECT_EQ(c, b + 16);
	EXPECT_EQ((uintptr_t)a % alignof(void*), 0u);
	EXPECT_EQ(pool.get_live_count(), 3u);
	// Fill the first block and the next: the last nodes are in the second.
	size_t const per_block = (block_pool_t::block_size - block_pool_t::link_size) / 128;
	std::vector<char*> more;
	for (size_t i = 0; i < per_block; i++) {
		more.push_back(static_cast<char*>(pool.take_node(128)));
	}
	EXPECT_EQ(more[1], more[0] + 128);
	EXPECT_EQ(pool.get_idle_bytes(), 2 * block_pool_t::block_size - (40 + 16 + 128 + per_block * 128));
}

TEST(block_pool, given_back_nodes_are_taken_by_their_size)
{
	block_pool_t pool;
	EXPECT_EQ(pool.take_node(0), nullptr);
	void* const keep = pool.take_node(24);
	void* const a = pool.take_node(24);
	void* const b = pool.take_node(48);
	pool.give_back_node(24, a);
	pool.give_back_node(0, b);        // ignored
	pool.give_back_node(24, nullptr); // ignored
	EXPECT_EQ(pool.take_node(48), static_cast<char*>(b) + 48);
	EXPECT_EQ(pool.take_node(24), a);
	// Too big for the pool: the heap's, given back to the heap.
	void* const big = pool.take_node(129);
	ASSERT_NE(big, nullptr);
	pool.give_back_node(129, big);
	EXPECT_EQ(pool.get_live_count(), 4u);
	(void)keep;
}

// A world torn down gives back every node: the next world is cut from the
// first block again, in its own order, not in the order the old one died.
TEST(block_pool, once_all_are_back_the_blocks_are_cut_afresh)
{
	block_pool_t pool;
	size_t const sizes[] = { 24, 48, 24, 80, 8 };
	std::vector<void*> taken;
	for (size_t size : sizes) {
		taken.push_back(pool.take_node(size));
	}
	for (size_t i = 0; i < taken.size(); i++) {
		pool.give_back_node(sizes[i], taken[i]);
	}
	EXPECT_EQ(pool.get_live_count(), 0u);
	EXPECT_EQ(pool.get_idle_bytes(), block_pool_t::block_size);
	EXPECT_EQ(pool.take_node(80), taken[0]);
	EXPECT_EQ(pool.take_node(8), static_cast<char*>(taken[0]) + 80);
}

// Nodes counted back unvisited, as a map's trees are when the whole map
// goes, are never handed out again while other nodes live; once the last
// node is back, by either way, the blocks are cut afresh.
TEST(block_pool, forgotten_nodes_wait_for_the_whole_pool)
{
	block_pool_t pool;
	void* const a = pool.take_node(40);
	void* const b = pool.take_node(40);
	void* const c = pool.take_node(24);
	pool.forget_nodes(40, 2);
	EXPECT_EQ(pool.get_live_count(), 1u);
	EXPECT_EQ(pool.get_idle_bytes(), block_pool_t::block_size - 24);
	void* const d = pool.take_node(40);
	EXPECT_NE(d, a);
	EXPECT_NE(d, b);
	pool.give_back_node(24, c);
	pool.forget_nodes(40, 1);
	EXPECT_EQ(pool.get_live_count(), 0u);
	EXPECT_EQ(pool.take_node(40), a);
}

// A tally gathered over a whole map forgets its nodes only when handed to
// the pool, size by size as forget_nodes does; with the last node the
// blocks are cut afresh.
TEST(block_pool, a_tally_forgets_its_nodes_together)
{
	block_pool_t pool;
	void* const a = pool.take_node(40);
	pool.take_node(40);
	pool.take_node(20);  // counted as 24
	void* const d = pool.take_node(128);
	block_pool_t::forget_tally_t tally;
	tally.add(40, 2);
	tally.add(24, 1);
	EXPECT_EQ(pool.get_live_count(), 4u);
	pool.forget_nodes(tally);
	EXPECT_EQ(pool.get_live_count(), 1u);
	EXPECT_EQ(pool.get_idle_bytes(), block_pool_t::block_size - 128);
	pool.give_back_node(128, d);
	EXPECT_EQ(pool.get_live_count(), 0u);
	EXPECT_EQ(pool.take_node(40), a);
}
