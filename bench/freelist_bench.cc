/*
 * Times freelist_t and then malloc on the same 1024 sizes, taking a whole batch before returning
 * it in reverse order, so one item is a take and a return.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "dataobj/freelist.h"

// Allocates and frees batches of 16- to 128-byte blocks, as lists of nodes do.
namespace {

constexpr int batch = 1024;

size_t block_size(int i)
{
	// For i = 14 this is 16 + 112 = 128, and for i = 15 the remainder wraps, giving 16 + 7 = 23.
	return 16 + (size_t)(i * 8) % 113;
}

void BM_freelist_take_give(benchmark::State& state)
{
	std::vector<void*> blocks(batch);
	for (auto _ : state) {
		for (int i = 0; i < batch; i++) {
			blocks[i] = freelist_t::take_node(block_size(i));
		}
		benchmark::DoNotOptimize(blocks.data());
		for (int i = batch - 1; i >= 0; i--) {
			freelist_t::give_back_node(block_size(i), blocks[i]);
		}
	}
	state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_freelist_take_give);

void BM_malloc_free(benchmark::State& state)
{
	std::vector<void*> blocks(batch);
	for (auto _ : state) {
		for (int i = 0; i < batch; i++) {
			blocks[i] = malloc(block_size(i));
		}
		// Without this the compiler may drop the malloc and free pairs altogether.
		benchmark::DoNotOptimize(blocks.data());
		for (int i = batch - 1; i >= 0; i--) {
			free(blocks[i]);
		}
	}
	state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_malloc_free);

} // namespace
