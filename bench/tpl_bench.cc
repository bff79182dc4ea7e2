/*
 * Runs the program's own vector, list and heap and their standard counterparts through the same
 * loops, so that the times of a pair can be compared directly. The indexed reads share one
 * scattered order and the two heaps share one set of nodes. Both are made from fixed seeds on
 * first use, before the timed loop begins, and then kept for the benchmarks that follow.
 */
#include <benchmark/benchmark.h>

#include <list>
#include <queue>
#include <random>
#include <vector>

#include "dataobj/route.h"
#include "tpl/binary_heap_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

// Each container against its standard counterpart, on the same work.
namespace {

// 1,048,576 elements. read_order also uses it as the modulus that keeps its indices in range.
constexpr int element_count = 1 << 20;

void BM_vector_tpl_append(benchmark::State& state)
{
	for (auto _ : state) {
		// Built anew in each iteration without reserving, so the repeated growth and the final
		// release are part of the time.
		vector_tpl<int> v;
		for (int i = 0; i < element_count; i++) {
			v.append(i);
		}
		benchmark::DoNotOptimize(v.begin());
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_vector_tpl_append);

void BM_std_vector_push_back(benchmark::State& state)
{
	for (auto _ : state) {
		std::vector<int> v;
		for (int i = 0; i < element_count; i++) {
			v.push_back(i);
		}
		benchmark::DoNotOptimize(v.data());
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_std_vector_push_back);

// Indexed reads in a scattered order, so neither side is turned into a
// plain vector loop.
std::vector<uint32> const& read_order()
{
	static std::vector<uint32> order = [] {
		std::vector<uint32> o(element_count);
		std::mt19937 random(1);
		for (uint32& i : o) {
			// Gives 0 to 1,048,575, valid for a vector of element_count elements. Some indices
			// repeat and others are missing, so this is no permutation, but both vectors read the
			// same sequence.
			i = random() % element_count;
		}
		return o;
	}();
	return order;
}

void BM_vector_tpl_index(benchmark::State& state)
{
	vector_tpl<int> v;
	for (int i = 0; i < element_count; i++) {
		v.append(i);
	}
	std::vector<uint32> const& order = read_order();
	for (auto _ : state) {
		long sum = 0;
		for (uint32 i : order) {
			sum += v[i];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_vector_tpl_index);

void BM_std_vector_index(benchmark::State& state)
{
	std::vector<int> v;
	for (int i = 0; i < element_count; i++) {
		v.push_back(i);
	}
	std::vector<uint32> const& order = read_order();
	for (auto _ : state) {
		long sum = 0;
		for (uint32 i : order) {
			sum += v[i];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_std_vector_index);

// The checked standard access, the counterpart of operator[]'s bound test.
void BM_std_vector_at(benchmark::State& state)
{
	std::vector<int> v;
	for (int i = 0; i < element_count; i++) {
		v.push_back(i);
	}
	std::vector<uint32> const& order = read_order();
	for (auto _ : state) {
		long sum = 0;
		// An index past the end would throw std::out_of_range. None occurs here, so what is timed
		// is the test itself.
		for (uint32 i : order) {
			sum += v.at(i);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_std_vector_at);

// A queue: append at the back, take from the front, as the event and
// command queues use a list.
constexpr int queue_length = 1000;

void BM_slist_tpl_append_remove(benchmark::State& state)
{
	slist_tpl<int*> list;
	int x = 0;
	for (auto _ : state) {
		for (int i = 0; i < queue_length; i++) {
			list.append(&x + i);
		}
		// Takes out as many as were appended, so the list is empty again when the next iteration
		// starts. One item in the reported rate stands for an append and a removal together.
		for (int i = 0; i < queue_length; i++) {
			benchmark::DoNotOptimize(list.remove_first());
		}
	}
	state.SetItemsProcessed(state.iterations() * queue_length);
}
BENCHMARK(BM_slist_tpl_append_remove);

void BM_std_list_push_pop(benchmark::State& state)
{
	std::list<int*> list;
	int x = 0;
	for (auto _ : state) {
		for (int i = 0; i < queue_length; i++) {
			list.push_back(&x + i);
		}
		for (int i = 0; i < queue_length; i++) {
			// pop_front returns nothing, so the value has to be read first to match remove_first.
			benchmark::DoNotOptimize(list.front());
			list.pop_front();
		}
	}
	state.SetItemsProcessed(state.iterations() * queue_length);
}
BENCHMARK(BM_std_list_push_pop);

// The nodes both heap benchmarks sort. The heaps hold pointers into this vector, so it must not be
// resized while they are in use.
std::vector<route_t::ANode>& route_nodes()
{
	static std::vector<route_t::ANode> nodes = [] {
		std::vector<route_t::ANode> n(element_count);
		std::mt19937 random(2);
		for (route_t::ANode& node : n) {
			node.g = random() % 100000;
			// f is g plus a non-negative part, so f is at least g and at most 199,998. Many nodes
			// share the same f, which brings ties into the comparison.
			node.f = node.g + random() % 100000;
		}
		return n;
	}();
	return nodes;
}

void BM_binary_heap_tpl_insert_pop(benchmark::State& state)
{
	std::vector<route_t::ANode>& nodes = route_nodes();
	binary_heap_tpl<route_t::ANode*> heap;
	for (auto _ : state) {
		// The loop below drains the heap, so it is already empty here after the first iteration.
		heap.clear();
		for (route_t::ANode& n : nodes) {
			heap.insert(&n);
		}
		while (!heap.empty()) {
			benchmark::DoNotOptimize(heap.pop());
		}
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_binary_heap_tpl_insert_pop)->Unit(benchmark::kMillisecond);

// std::priority_queue keeps the greatest element on top. Telling it that a ranks below b when a is
// not <= b turns this round, so the smallest node comes out first. Equal nodes give false both
// ways, as the standard requires of a comparison.
struct later_node_t
{
	bool operator()(route_t::ANode const* a, route_t::ANode const* b) const { return !(*a <= *b); }
};

void BM_std_priority_queue_push_pop(benchmark::State& state)
{
	std::vector<route_t::ANode>& nodes = route_nodes();
	std::vector<route_t::ANode*> storage;
	// The room for all nodes is reserved before timing and moved into the queue. Popping keeps the
	// capacity, so no iteration has to grow the storage.
	storage.reserve(element_count);
	std::priority_queue<route_t::ANode*, std::vector<route_t::ANode*>, later_node_t> heap(later_node_t(), std::move(storage));
	for (auto _ : state) {
		for (route_t::ANode& n : nodes) {
			heap.push(&n);
		}
		while (!heap.empty()) {
			benchmark::DoNotOptimize(heap.top());
			heap.pop();
		}
	}
	state.SetItemsProcessed(state.iterations() * element_count);
}
BENCHMARK(BM_std_priority_queue_push_pop)->Unit(benchmark::kMillisecond);

} // namespace
