/*
 * Compares stringhashtable_tpl and inthashtable_tpl with std::unordered_map. The key lists and the
 * lookup order are built once on first use and then shared, so both tables of a pair see the same
 * keys in the same sequence. Each benchmark fills its table outside the timed loop, then sums the
 * values found so that the lookups have a used result.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tpl/inthashtable_tpl.h"
#include "tpl/stringhashtable_tpl.h"

// Lookups in full tables of 10,000 keys, against the standard hash map on
// the same keys and lookup order.
namespace {

constexpr int key_count = 10000;

// Descriptor-like names: a common prefix and a number.
std::vector<std::string> const& names()
{
	static std::vector<std::string> n = [] {
		std::vector<std::string> out;
		char buffer[64];
		for (int i = 0; i < key_count; i++) {
			// 7919 shares no factor with 100000, so the numbers don't repeat within 10,000 keys: i
			// = 13 gives 102947 % 100000, hence building_res_02947.
			snprintf(buffer, sizeof(buffer), "building_%s_%05d", i % 2 ? "res" : "com", i * 7919 % 100000);
			out.push_back(buffer);
		}
		return out;
	}();
	return n;
}

std::vector<uint32> const& lookup_order()
{
	static std::vector<uint32> order = [] {
		std::vector<uint32> o(key_count);
		// The fixed seed repeats the order on every run. Indices are drawn with repetition, so
		// some keys come up several times and others not at all.
		std::mt19937 random(4);
		for (uint32& i : o) {
			i = random() % key_count;
		}
		return o;
	}();
	return order;
}

void BM_stringhashtable_get(benchmark::State& state)
{
	std::vector<std::string> const& keys = names();
	stringhashtable_tpl<int> table;
	for (int i = 0; i < key_count; i++) {
		table.put(keys[i].c_str(), i);
	}
	for (auto _ : state) {
		long sum = 0;
		for (uint32 i : lookup_order()) {
			sum += table.get(keys[i].c_str());
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * key_count);
}
BENCHMARK(BM_stringhashtable_get);

void BM_std_unordered_map_string_find(benchmark::State& state)
{
	std::vector<std::string> const& keys = names();
	// The views point into the static strings of names(), which outlive the table, and a find
	// makes no string copy.
	std::unordered_map<std::string_view, int> table;
	for (int i = 0; i < key_count; i++) {
		table.emplace(keys[i], i);
	}
	for (auto _ : state) {
		long sum = 0;
		for (uint32 i : lookup_order()) {
			// Each index is below key_count and its key was inserted, so find can't return end()
			// here.
			sum += table.find(keys[i])->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * key_count);
}
BENCHMARK(BM_std_unordered_map_string_find);

std::vector<uint32> const& int_keys()
{
	static std::vector<uint32> k = [] {
		std::vector<uint32> out;
		std::mt19937 random(6);
		for (int i = 0; i < key_count; i++) {
			out.push_back((uint32)random());
		}
		return out;
	}();
	return k;
}

void BM_inthashtable_get(benchmark::State& state)
{
	std::vector<uint32> const& keys = int_keys();
	inthashtable_tpl<uint32, int> table;
	for (int i = 0; i < key_count; i++) {
		table.put(keys[i], i);
	}
	for (auto _ : state) {
		long sum = 0;
		for (uint32 i : lookup_order()) {
			sum += table.get(keys[i]);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * key_count);
}
BENCHMARK(BM_inthashtable_get);

void BM_std_unordered_map_int_find(benchmark::State& state)
{
	std::vector<uint32> const& keys = int_keys();
	std::unordered_map<uint32, int> table;
	for (int i = 0; i < key_count; i++) {
		// Should a random key occur twice, emplace keeps the first value.
		table.emplace(keys[i], i);
	}
	for (auto _ : state) {
		long sum = 0;
		for (uint32 i : lookup_order()) {
			sum += table.find(keys[i])->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * key_count);
}
BENCHMARK(BM_std_unordered_map_int_find);

} // namespace
