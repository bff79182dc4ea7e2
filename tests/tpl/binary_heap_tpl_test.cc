/*
 * Tests the binary heap with two kinds of element: stop nodes held by value and route nodes held
 * by pointer. Small hand-made cases fix the order of equal keys, and long random runs compare the
 * heap with a standard heap and with a plain array version of its rules. The random generators
 * have fixed seeds, so a failure repeats on the next run. Tie order matters because elements with
 * equal keys are still told apart by their ids or addresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dataobj/route.h"
#include "death_text.h"
#include "kolhalt.h"
#include "tpl/binary_heap_tpl.h"

namespace {

typedef haltestelle_t::route_node_t route_node_t;

// Stop handles are used only as tags here: their ids name the insertion.
route_node_t node(uint16 id, uint16 weight)
{
	halthandle_t halt;
	halt.set_id(id);
	return route_node_t(halt, weight);
}

// Empties the heap, which is why the count is 0 after a call.
std::vector<uint16> pop_ids(binary_heap_tpl<route_node_t>& heap)
{
	std::vector<uint16> ids;
	while (!heap.empty()) {
		ids.push_back(heap.pop().halt.get_id());
	}
	return ids;
}

} // namespace

TEST(binary_heap_tpl, ties_pop_in_the_specified_order)
{
	struct case_t { std::vector<uint16> weights; std::vector<uint16> popped_ids; };
	// In the third case 2 rises above 1, then 3 above 2, giving 3, 1, 2 in the array. Popping 3
	// leaves 2 to be placed again; 1 is equal, so it moves up and comes out before 2.
	case_t const cases[] = {
		{ { 4 }, { 1 } },
		{ { 4, 4 }, { 2, 1 } },              // the later of two equal keys first
		{ { 4, 4, 4 }, { 3, 1, 2 } },        // third, first, second
		{ { 5, 3, 8, 3 }, { 4, 2, 1, 3 } },  // the second 3 inserted comes out first
		{ { 4, 4, 4, 4 }, { 4, 2, 3, 1 } },
	};
	binary_heap_tpl<route_node_t> heap;
	for (case_t const& c : cases) {
		heap.clear();
		for (size_t i = 0; i < c.weights.size(); i++) {
			heap.insert(node((uint16)(i + 1), c.weights[i]));
		}
		EXPECT_EQ(heap.get_count(), c.weights.size());
		EXPECT_EQ(heap.front().halt.get_id(), c.popped_ids.front());
		EXPECT_EQ(pop_ids(heap), c.popped_ids);
		EXPECT_EQ(heap.get_count(), 0u);
	}
}

TEST(binary_heap_tpl, route_nodes_order_by_total_then_cost_so_far)
{
	// Node 2 leads with f 7. Of the three with f 10, node 1 has the smallest g. Node 4 comes last
	// in spite of its g of 0, since f is compared first.
	route_t::ANode nodes[5] = {};
	uint32 const f[5] = { 10, 10, 7, 10, 12 };
	uint32 const g[5] = { 6, 2, 7, 6, 0 };
	for (int i = 0; i < 5; i++) {
		nodes[i].f = f[i];
		nodes[i].g = g[i];
	}
	binary_heap_tpl<route_t::ANode*> heap;
	for (route_t::ANode& n : nodes) {
		heap.insert(&n);
	}
	// Equal f and g count as equal keys: the later (3) comes out before 0.
	std::vector<route_t::ANode*> const expected = { &nodes[2], &nodes[1], &nodes[3], &nodes[0], &nodes[4] };
	std::vector<route_t::ANode*> popped;
	while (!heap.empty()) {
		popped.push_back(heap.pop());
	}
	EXPECT_EQ(popped, expected);
}

TEST(binary_heap_tpl, grows_at_the_4096th_insert_and_keeps_its_array)
{
	std::mt19937 random(3);
	// The heap stores pointers into the pool, so the pool has its full size from the start and is
	// never resized.
	std::vector<route_t::ANode> pool(9000);
	binary_heap_tpl<route_t::ANode*> heap;
	EXPECT_EQ(heap.get_size(), 4096u);
	EXPECT_TRUE(heap.empty());
	for (int i = 0; i < 4095; i++) {
		pool[i].f = random() % 500;
		pool[i].g = random() % 500;
		heap.insert(&pool[i]);
	}
	EXPECT_EQ(heap.get_size(), 4096u);
	pool[4095].f = 0;
	heap.insert(&pool[4095]);
	EXPECT_EQ(heap.get_size(), 8192u);
	EXPECT_EQ(heap.get_count(), 4096u);
	// The remaining 4904 inserts bring the count to 9000, past 8192, so the array doubles once
	// more.
	for (size_t i = 4096; i < pool.size(); i++) {
		pool[i].f = random() % 500;
		pool[i].g = random() % 500;
		heap.insert(&pool[i]);
	}
	EXPECT_EQ(heap.get_size(), 16384u);

	route_t::ANode const* previous = heap.pop();
	uint32 popped = 1;
	while (!heap.empty()) {
		route_t::ANode const* const n = heap.pop();
		ASSERT_TRUE(*previous <= *n);
		previous = n;
		popped++;
	}
	EXPECT_EQ(popped, pool.size());

	heap.clear();
	EXPECT_EQ(heap.get_size(), 16384u);
	heap.insert(&pool[0]);
	EXPECT_EQ(heap.pop(), &pool[0]);
}

TEST(binary_heap_tpl, sorts_like_a_standard_heap)
{
	std::mt19937 random(5);
	binary_heap_tpl<route_node_t> heap;
	std::vector<uint16> mirror;
	for (int step = 0; step < 20000; step++) {
		// An empty mirror forces an insert, so pop is never called on an empty heap. Two in three
		// steps insert on average, so the heap keeps growing.
		if (mirror.empty() || random() % 3 != 0) {
			uint16 const w = (uint16)(random() % 1000);
			heap.insert(node(1, w));
			mirror.push_back(w);
			std::push_heap(mirror.begin(), mirror.end(), std::greater<uint16>());
		}
		else {
			ASSERT_EQ(heap.pop().weight, mirror.front());
			std::pop_heap(mirror.begin(), mirror.end(), std::greater<uint16>());
			mirror.pop_back();
		}
		ASSERT_EQ(heap.get_count(), mirror.size());
	}
}

// The pop order, ties included, matches the heap's rules applied literally:
// rise above every ancestor that is >=, sink while a child (the right one of
// two equal) is <= the moving element.
TEST(binary_heap_tpl, pop_order_matches_the_literal_rules)
{
	std::mt19937 random(9);
	binary_heap_tpl<route_node_t> heap;
	std::vector<route_node_t> slots(1);  // slot 0 unused
	for (int step = 0; step < 20000; step++) {
		uint32 const count = (uint32)slots.size() - 1;
		if (count == 0 || random() % 5 < 3) {
			// Six weights make ties frequent. The ids stay unique over the 20000 steps, so
			// comparing ids shows which of several equal elements came out.
			route_node_t const item = node((uint16)(step % 60000 + 1), (uint16)(random() % 6));
			heap.insert(item);
			slots.push_back(item);
			uint32 i = count + 1;
			while (i / 2 > 0 && *item <= *slots[i / 2]) {
				slots[i] = slots[i / 2];
				i /= 2;
			}
			slots[i] = item;
		}
		else {
			route_node_t const expected = slots[1];
			route_node_t const last = slots[count];
			uint32 const n = count - 1;
			uint32 i = 1;
			uint32 c = 2;
			while (c <= n) {
				// c < n makes sure a right child exists before it is read.
				if (c < n && *slots[c + 1] <= *slots[c]) {
					c++;
				}
				if (!(*slots[c] <= *last)) {
					break;
				}
				slots[i] = slots[c];
				i = c;
				c = 2 * i;
			}
			// With n 0 the popped element was the only one, and nothing is left to place.
			if (n != 0) {
				slots[i] = last;
			}
			slots.pop_back();
			route_node_t const popped = heap.pop();
			ASSERT_EQ(popped.halt.get_id(), expected.halt.get_id()) << step;
		}
	}
}

TEST(binary_heap_tpl_death, empty_heap_asserts)
{
	// In this style the child process runs the test binary anew. Each pop or front dies there, so
	// the heap here stays as it was.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	binary_heap_tpl<route_node_t> heap;
	std::string const text = literal("tpl/binary_heap_tpl:") + "[0-9]+" + literal(": failed assertion `!empty()'");
	EXPECT_DEATH(heap.pop(), text);
	EXPECT_DEATH(heap.front(), text);
}
