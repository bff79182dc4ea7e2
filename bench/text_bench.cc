/*
 * Measures how fast a million formatted lines can be collected in a cbuffer_t, with plain and with
 * positional parameters, against snprintf and a std::string, and how fast SHA1 digests 64 MiB. The
 * text benchmarks start from an empty buffer in each iteration, so its growth and release are
 * timed too.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utils/cbuffer.h"
#include "utils/sha1.h"

// One million short lines appended to one text, as information windows and
// logs compose theirs.
namespace {

constexpr int lines = 1000000;

void BM_cbuffer_printf_lines(benchmark::State& state)
{
	for (auto _ : state) {
		cbuffer_t buf;
		for (int i = 0; i < lines; i++) {
			buf.printf("%d: %s %u\n", i, "line", (unsigned)i * 7u);
		}
		benchmark::DoNotOptimize(buf.get_str());
	}
	state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_cbuffer_printf_lines)->Unit(benchmark::kMillisecond);

// The baseline: snprintf into a local area, appended to a std::string.
void BM_snprintf_std_string_lines(benchmark::State& state)
{
	for (auto _ : state) {
		std::string text;
		char line[64];
		for (int i = 0; i < lines; i++) {
			int const n = snprintf(line, sizeof(line), "%d: %s %u\n", i, "line", (unsigned)i * 7u);
			text.append(line, (size_t)n);
		}
		benchmark::DoNotOptimize(text.data());
	}
	state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_snprintf_std_string_lines)->Unit(benchmark::kMillisecond);

// The same lines through a translated format with positional parameters.
void BM_cbuffer_positional_lines(benchmark::State& state)
{
	for (auto _ : state) {
		cbuffer_t buf;
		for (int i = 0; i < lines; i++) {
			buf.printf("%3$u %2$s %1$d\n", i, "line", (unsigned)i * 7u);
		}
		benchmark::DoNotOptimize(buf.get_str());
	}
	state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_cbuffer_positional_lines)->Unit(benchmark::kMillisecond);

void BM_sha1_64MiB(benchmark::State& state)
{
	std::vector<unsigned char> data(64u << 20);
	for (size_t i = 0; i < data.size(); i++) {
		// Fills the input with a fixed, varied pattern before timing starts; byte 10 is 1310 >> 3
		// = 163.
		data[i] = (unsigned char)(i * 131u >> 3);
	}
	for (auto _ : state) {
		// A fresh object per iteration, so that no state of the previous digest enters the next
		// one.
		SHA1 sha;
		sha.AddBytes(data.data(), (unsigned)data.size());
		unsigned words[5];
		sha.GetDigest(words);
		benchmark::DoNotOptimize(words[0]);
	}
	state.SetBytesProcessed(state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_sha1_64MiB)->Unit(benchmark::kMillisecond);

} // namespace
