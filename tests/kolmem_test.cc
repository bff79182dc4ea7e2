/*
 * Exercises the size-classed node pools and the heap wrappers they fall back on. The pools are
 * static, so nodes given back by one test are handed out again in a later one. A test that depends
 * on where a node lies therefore empties its pool first, while the others rely only on what they
 * took themselves. Each node goes back with the size it was requested with, which picks the pool.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "dataobj/freelist.h"
#include "kolmem.h"

TEST(freelist, rounding)
{
	struct row_t { size_t request, served; };
	// Requests go up to the next multiple of 8: 17 becomes 24, and 129 becomes 136, so the rule
	// holds beyond 128 too.
	row_t const rows[] = {
		{ 1, 8 }, { 3, 8 }, { 4, 8 }, { 8, 8 }, { 9, 16 }, { 16, 16 }, { 17, 24 },
		{ 121, 128 }, { 128, 128 }, { 129, 136 },
	};
	for (row_t const& r : rows) {
		EXPECT_EQ(freelist_t::rounded_size(r.request), r.served) << r.request;
	}
}

TEST(freelist, zero_and_null)
{
	EXPECT_EQ(freelist_t::take_node(0), nullptr);
	void* const a = freelist_t::take_node(24);
	freelist_t::give_back_node(24, a);
	freelist_t::give_back_node(0, a);        // ignored
	freelist_t::give_back_node(24, nullptr); // ignored
	// The last node given back is the first one out. Had an ignored call queued it again, the next
	// line would get the same address.
	EXPECT_EQ(freelist_t::take_node(24), a);
	EXPECT_NE(freelist_t::take_node(24), a);
}

TEST(freelist, adjacent_aligned_and_reused)
{
	for (size_t n : { (size_t)8, (size_t)40, (size_t)128 }) {
		// Drain whatever earlier tests left (a destroyed world gives back many
		// chunks' worth), so the next nodes come from a fresh chunk.
		std::vector<void*> drained;
		for (size_t left = freelist_t::get_free_count(n); left > 0; left--) {
			drained.push_back(freelist_t::take_node(n));
		}
		ASSERT_EQ(freelist_t::get_free_count(n), 0u);
		char* const first = (char*)freelist_t::take_node(n);
		char* const second = (char*)freelist_t::take_node(n);
		// A fresh chunk is handed out from its high end downwards: for n = 40 the second node
		// starts 40 bytes below the first.
		EXPECT_EQ(second, first - n) << n;
		EXPECT_EQ((uintptr_t)first % alignof(void*), 0u);
		freelist_t::give_back_node(n, first);
		EXPECT_EQ(freelist_t::take_node(n), first);
		for (void* p : drained) {
			freelist_t::give_back_node(n, p);
		}
		freelist_t::give_back_node(n, first);
		freelist_t::give_back_node(n, second);
	}
}

TEST(freelist, sizes_never_share_nodes)
{
	std::set<void*> seen;
	std::vector<std::pair<size_t, void*>> taken;
	for (int i = 0; i < 1000; i++) {
		// 37 and 200 share no factor, so the 1000 rounds request every size from 1 to 200 five
		// times, in mixed order.
		size_t const size = 1 + (size_t)(i * 37) % 200;
		void* const p = freelist_t::take_node(size);
		// Nothing is given back inside this loop, so a repeated address would mean two live nodes
		// in one place.
		ASSERT_TRUE(seen.insert(p).second);
		memset(p, 0xAB, size);
		taken.emplace_back(size, p);
	}
	for (auto& [size, p] : taken) {
		freelist_t::give_back_node(size, p);
	}
}

TEST(xmalloc, resize_keeps_contents)
{
	char* p = (char*)xmalloc(4);
	// The fourth byte is the terminator, which the string comparison after the resize needs.
	memcpy(p, "abc", 4);
	p = (char*)xmalloc_resize(p, 1000);
	EXPECT_STREQ(p, "abc");
	xmalloc_free(p);
	xmalloc_free(nullptr);
	void* const fresh = xmalloc_resize(nullptr, 16);
	EXPECT_NE(fresh, nullptr);
	xmalloc_free(fresh);
}

TEST(xmalloc_death, refused_allocation_is_fatal)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_DEATH(xmalloc((size_t)1 << 62), "FATAL ERROR: xmalloc\\(\\) - Could not alloc [0-9]+ bytes\\.");
	EXPECT_DEATH(xmalloc_resize(nullptr, (size_t)1 << 62), "FATAL ERROR: realloc\\(\\) - Could not alloc [0-9]+ bytes\\.");
	// A size whose rounding would wrap is refused by the heap, not pooled as size 0.
	EXPECT_DEATH(freelist_t::take_node(SIZE_MAX - 2), "FATAL ERROR: xmalloc\\(\\) - Could not alloc");
}
