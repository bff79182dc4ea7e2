#ifndef BENCH_BENCH_SUPPORT_H
#define BENCH_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// What several benchmarks share: the plain-fread baseline of loading files
// and the loop of lookups by name.

// The registries hold one object-data set at a time, so that the groups can
// run one after another in one process. A benchmark asks for the set it
// needs by name: true when it must load it now, the registries having been
// emptied of the set held before. Descriptors are only unregistered, never
// freed, so worlds that a group keeps stay valid.
bool take_object_data(std::string const& name);

// Every registry emptied; the next take_object_data loads again.
void forget_object_data();

// The demo object data, read unless it is the set held.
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
