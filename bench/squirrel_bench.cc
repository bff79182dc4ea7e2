// Script interpreter: recursive calls, integer loops, table access and
// string building, each against the same work done natively.
#include <benchmark/benchmark.h>

#include "squirrel.h"

#include "../src/squirrel/sq_vm.h"

#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

SQInteger native_inc(HSQUIRRELVM v)
{
	SQInteger i = 0;
	sq_getinteger(v, 2, &i);
	sq_pushinteger(v, i + 1);
	return 1;
}

// Compiles the script, runs it once per iteration and reports the
// interpreter's instructions per second. With `budgeted` off the VM runs its
// loop without the budget check, to show what the check costs.
void run_script(benchmark::State& state, const char* src, bool budgeted = true)
{
	HSQUIRRELVM v = sq_open(1024);
	sq_pushroottable(v);
	sq_pushstring(v, "inc", -1);
	sq_newclosure(v, native_inc, 0);
	sq_setparamscheck(v, 2, ".i");
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	if (SQ_FAILED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "bench", SQTrue))) {
		state.SkipWithError("compile failed");
		sq_close(v);
		return;
	}
	int64_t instructions = 0;
	for (auto _ : state) {
		sq_push(v, -1);
		sq_pushroottable(v);
		const SQRESULT r = budgeted ? sq_call_budgeted(v, 1, SQTrue, SQFalse, INT_MAX) : sq_call(v, 1, SQTrue, SQFalse);
		if (SQ_FAILED(r)) {
			state.SkipWithError("script failed");
			break;
		}
		SQInteger result = 0;
		sq_getinteger(v, -1, &result);
		benchmark::DoNotOptimize(result);
		sq_pop(v, 2);
		instructions += int64_t(INT_MAX) - sq_getoperationsbudget(v);
	}
	if (budgeted) state.counters["instr/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
	sq_close(v);
}

const char* const fib27 = "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } return fib(27);";

void BM_script_fib27_without_budget(benchmark::State& state) { run_script(state, fib27, false); }
BENCHMARK(BM_script_fib27_without_budget)->Unit(benchmark::kMillisecond);

// A native function called from a script loop, against a script function
// doing the same.
void BM_script_calls_native_1M(benchmark::State& state)
{
	run_script(state, "local s = 0; for (local i = 0; i < 1000000; i++) s = inc(i); return s;");
	state.counters["calls/s"] = benchmark::Counter(1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_script_calls_native_1M)->Unit(benchmark::kMillisecond);

void BM_script_calls_script_1M(benchmark::State& state)
{
	run_script(state, "local function sinc(i) { return i + 1; } local s = 0; for (local i = 0; i < 1000000; i++) s = sinc(i); return s;");
	state.counters["calls/s"] = benchmark::Counter(1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_script_calls_script_1M)->Unit(benchmark::kMillisecond);

void BM_script_fib27(benchmark::State& state)
{
	run_script(state, fib27);
}
BENCHMARK(BM_script_fib27)->Unit(benchmark::kMillisecond);

int native_fib(int n) { return n < 2 ? n : native_fib(n - 1) + native_fib(n - 2); }
void BM_native_fib27(benchmark::State& state)
{
	for (auto _ : state) {
		int n = 27;
		benchmark::DoNotOptimize(n);
		benchmark::DoNotOptimize(native_fib(n));
	}
}
BENCHMARK(BM_native_fib27)->Unit(benchmark::kMillisecond);

void BM_script_add_10M(benchmark::State& state)
{
	run_script(state, "local s = 0; for (local i = 0; i < 10000000; i++) s = s + i; return s;");
}
BENCHMARK(BM_script_add_10M)->Unit(benchmark::kMillisecond);

void BM_native_add_10M(benchmark::State& state)
{
	for (auto _ : state) {
		uint32_t s = 0;
		for (int i = 0; i < 10000000; i++) {
			s += uint32_t(i);
			benchmark::DoNotOptimize(s);
		}
	}
}
BENCHMARK(BM_native_add_10M)->Unit(benchmark::kMillisecond);

void BM_script_table_1M(benchmark::State& state)
{
	run_script(state,
		"local t = {}; for (local i = 0; i < 1000; i++) t[i] <- 0;"
		"local s = 0; for (local i = 0; i < 1000000; i++) { local k = i % 1000; t[k] = i; s += t[k]; } return s;");
}
BENCHMARK(BM_script_table_1M)->Unit(benchmark::kMillisecond);

void BM_native_table_1M(benchmark::State& state)
{
	for (auto _ : state) {
		std::unordered_map<int, int> t;
		for (int i = 0; i < 1000; i++) t[i] = 0;
		uint32_t s = 0;
		for (int i = 0; i < 1000000; i++) {
			const int k = i % 1000;
			t[k] = i;
			s += uint32_t(t[k]);
		}
		benchmark::DoNotOptimize(s);
	}
}
BENCHMARK(BM_native_table_1M)->Unit(benchmark::kMillisecond);

void BM_script_concat_100k(benchmark::State& state)
{
	run_script(state, "local s = \"\"; for (local i = 0; i < 100000; i++) s += \"x\"; return s.len();");
}
BENCHMARK(BM_script_concat_100k)->Unit(benchmark::kMillisecond);

void BM_native_concat_100k(benchmark::State& state)
{
	for (auto _ : state) {
		// the same work as immutable strings: a new copy per step
		std::string s;
		for (int i = 0; i < 100000; i++) {
			std::string n = s + "x";
			s.swap(n);
		}
		benchmark::DoNotOptimize(s.size());
	}
}
BENCHMARK(BM_native_concat_100k)->Unit(benchmark::kMillisecond);

} // namespace
