#ifndef BENCH_BENCH_SUPPORT_H
#define BENCH_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// What several benchmarks share: the plain-fread baseline of loading files
// and the loop of lookups by name.

// The demo object data, read once for the whole run.
void load_demo_object_data();

// Reads each file whole with fread into a fresh buffer, interpreting nothing.
void fread_files(std::vector<std::string> const& files);

// One lookup of the next name per iteration, round the list.
template<class F> void lookups(benchmark::State& state, std::vector<std::string> const& names, F find)
{
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(find(names[i].c_str()));
		if (++i == names.size()) {
			i = 0;
		}
	}
	state.SetItemsProcessed(state.iterations());
}

#endif
