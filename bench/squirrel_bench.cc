// Script interpreter: table inserts and lookups, compiling, recursive calls,
// integer loops, method calls and string building, each against the same
// work done natively, and the memory a large table takes.
#include <benchmark/benchmark.h>

#include "squirrel.h"

#include <malloc.h>
#include <unistd.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Adds one to its integer argument. Stack slot 1 holds the call's environment, so the script's
// first argument is in slot 2. Returning 1 tells the interpreter that the value on top of the
// stack is the result; 0 would mean no result.
SQInteger native_inc(HSQUIRRELVM v)
{
	SQInteger i = 0;
	sq_getinteger(v, 2, &i);
	sq_pushinteger(v, i + 1);
	return 1;
}

// Opens an interpreter whose root table has the native function inc, and hands it over with its
// stack as it was before the registration. The caller owns it and must end it with sq_close.
HSQUIRRELVM open_vm()
{
	HSQUIRRELVM v = sq_open(1024);
	sq_pushroottable(v);
	sq_pushstring(v, "inc", -1);
	sq_newclosure(v, native_inc, 0);
	// Two parameters counting the environment, of which the second must be an integer. A wrong
	// call fails before native_inc runs, which is why that function does not test the result of
	// sq_getinteger.
	sq_setparamscheck(v, 2, ".i");
	// With the key and the closure pushed above it, the root table is at -3. Creating the slot
	// pops those two, and the pop below removes the table.
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	return v;
}

// Compiles the script, runs it once per iteration and reports the
// interpreter's instructions per second. With `budgeted` off the script runs
// through a plain call, which counts no instructions, to show what the
// budget check costs.
void run_script(benchmark::State& state, const char* src, bool budgeted = true)
{
	HSQUIRRELVM v = open_vm();
	if (SQ_FAILED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "bench", SQTrue))) {
		state.SkipWithError("compile failed");
		sq_close(v);
		return;
	}
	int64_t instructions = 0;
	for (auto _ : state) {
		// The call consumes its arguments but leaves the closure on the stack. Calling a copy
		// keeps the compiled script at the bottom for the next iteration, so compiling stays
		// outside the timed loop.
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
		// Drops the result and the copy of the closure. Popping one value would let the stack grow
		// with the iterations; popping three would lose the compiled script.
		sq_pop(v, 2);
		// The budget starts at INT_MAX and the call uses it up, so the difference is what this run
		// executed: with INT_MAX - 1000 left, 1000 is added. The sum is 64 bits wide because many
		// runs together can exceed an int.
		if (budgeted) instructions += int64_t(INT_MAX) - sq_getoperationsbudget(v);
	}
	if (budgeted) state.counters["instr/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
	sq_close(v);
}

// --- recursion and loops ---

const char* const fib27 = "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } return fib(27);";

void BM_script_fib27(benchmark::State& state) { run_script(state, fib27); }
BENCHMARK(BM_script_fib27)->Unit(benchmark::kMillisecond);

void BM_script_fib27_without_budget(benchmark::State& state) { run_script(state, fib27, false); }
BENCHMARK(BM_script_fib27_without_budget)->Unit(benchmark::kMillisecond);

// The same double recursion as the script's fib. For n = 27 it makes 635,621 calls and returns
// 196,418, so the time is nearly all call overhead.
int native_fib(int n) { return n < 2 ? n : native_fib(n - 1) + native_fib(n - 2); }
void BM_native_fib27(benchmark::State& state)
{
	for (auto _ : state) {
		int n = 27;
		// Hides the value of n from the optimiser, which could otherwise work out the result while
		// compiling.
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
		// The full sum, 49,999,995,000,000, does not fit in 32 bits. Unsigned arithmetic wraps by
		// definition, where a signed int would overflow.
		uint32_t s = 0;
		for (int i = 0; i < 10000000; i++) {
			s += uint32_t(i);
			// Forces a real value of s at each step; without it the loop could be folded into a
			// closed formula.
			benchmark::DoNotOptimize(s);
		}
	}
}
BENCHMARK(BM_native_add_10M)->Unit(benchmark::kMillisecond);

// --- calls ---

void BM_script_calls_native_1M(benchmark::State& state)
{
	run_script(state, "local s = 0; for (local i = 0; i < 1000000; i++) s = inc(i); return s;");
	state.counters["calls/s"] = benchmark::Counter(1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_script_calls_native_1M)->Unit(benchmark::kMillisecond);

void BM_script_calls_script_1M(benchmark::State& state)
{
	// The callee is a local of the script, whereas inc in the benchmark above is found by name in
	// a table at each call.
	run_script(state, "local function sinc(i) { return i + 1; } local s = 0; for (local i = 0; i < 1000000; i++) s = sinc(i); return s;");
	state.counters["calls/s"] = benchmark::Counter(1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_script_calls_script_1M)->Unit(benchmark::kMillisecond);

void BM_script_method_calls_2M(benchmark::State& state)
{
	run_script(state,
		"class Counter { n = 0; function add(k) { n += k; return n; } }"
		"local c = Counter(); local s = 0; for (local i = 0; i < 2000000; i++) s = c.add(1); return s;");
	state.counters["calls/s"] = benchmark::Counter(2e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_script_method_calls_2M)->Unit(benchmark::kMillisecond);

struct counter_t {
	int n = 0;
	// Without noinline the compiler could merge the body into the loop, and no call would be left
	// to measure.
	__attribute__((noinline)) int add(int k) { n += k; return n; }
};
void BM_native_method_calls_2M(benchmark::State& state)
{
	for (auto _ : state) {
		counter_t c;
		int s = 0;
		for (int i = 0; i < 2000000; i++) {
			s = c.add(1);
			benchmark::DoNotOptimize(s);
		}
	}
}
BENCHMARK(BM_native_method_calls_2M)->Unit(benchmark::kMillisecond);

// --- tables ---

// 1M new integer keys, each read back at once. The spread keys are
// multiples of 4096, which a weak integer hash would pile into few buckets.
void BM_script_table_int_insert_lookup_1M(benchmark::State& state)
{
	run_script(state, "local t = {}; local s = 0; for (local i = 0; i < 1000000; i++) { t[i] <- i; s += t[i]; } return s;");
}
BENCHMARK(BM_script_table_int_insert_lookup_1M)->Unit(benchmark::kMillisecond);

void BM_script_table_spread_int_insert_lookup_1M(benchmark::State& state)
{
	// The low 12 bits of these keys are zero. Even cut to 32 bits they stay distinct, because
	// 1,000,000 is below 2^20, so the table still gets a million entries.
	run_script(state, "local t = {}; local s = 0; for (local i = 0; i < 1000000; i++) { local k = i * 4096; t[k] <- i; s += t[k]; } return s;");
}
BENCHMARK(BM_script_table_spread_int_insert_lookup_1M)->Unit(benchmark::kMillisecond);

void BM_native_table_int_insert_lookup_1M(benchmark::State& state)
{
	for (auto _ : state) {
		std::unordered_map<int, int> t;
		uint32_t s = 0;
		for (int i = 0; i < 1000000; i++) {
			t[i] = i;
			// Looks the key up a second time on purpose, since the script also searches its table
			// again to read the value back.
			s += uint32_t(t[i]);
		}
		benchmark::DoNotOptimize(s);
	}
}
BENCHMARK(BM_native_table_int_insert_lookup_1M)->Unit(benchmark::kMillisecond);

// 1M lookups of 1024 string keys.
void BM_script_table_string_lookup_1M(benchmark::State& state)
{
	// Table and key array are built inside the script, so the 1024 inserts are timed along with
	// the million lookups. The mask wraps the index: 1023 is followed by 0.
	run_script(state,
		"local t = {}, keys = []; for (local i = 0; i < 1024; i++) { local k = \"key\" + i; keys.append(k); t[k] <- i; }"
		"local s = 0; for (local i = 0; i < 1000000; i++) s += t[keys[i & 1023]]; return s;");
}
BENCHMARK(BM_script_table_string_lookup_1M)->Unit(benchmark::kMillisecond);

void BM_native_table_string_lookup_1M(benchmark::State& state)
{
	std::unordered_map<std::string, int> t;
	std::vector<std::string> keys;
	for (int i = 0; i < 1024; i++) {
		keys.push_back("key" + std::to_string(i));
		t[keys.back()] = i;
	}
	for (auto _ : state) {
		uint32_t s = 0;
		for (int i = 0; i < 1000000; i++) s += uint32_t(t[keys[size_t(i & 1023)]]);
		benchmark::DoNotOptimize(s);
	}
}
BENCHMARK(BM_native_table_string_lookup_1M)->Unit(benchmark::kMillisecond);

// Peak memory of building a 1M-entry integer table, measured in a child
// process whose peak resident size is reset before it starts.
long vm_kb(const char* field)
{
	FILE* f = fopen("/proc/self/status", "r");
	if (!f) return -1;
	char line[256];
	long kb = -1;
	// The field name must include its colon, as in "VmRSS:". The number after it is read by atol,
	// which skips the blanks and stops at the unit. A field that is not found gives -1.
	const size_t n = strlen(field);
	while (fgets(line, sizeof line, f)) {
		if (strncmp(line, field, n) == 0) kb = atol(line + n);
	}
	fclose(f);
	return kb;
}

// Runs work in a forked child and returns by how many kB its resident memory rose at the peak, or
// -1 if the pipe fails or no full answer arrives. What work allocates or changes disappears with
// the child, so the parent's heap stays as it was.
template <typename F>
double peak_kb_of(F work)
{
	int fds[2];
	if (pipe(fds) != 0) return -1;
	const pid_t pid = fork();
	if (pid == 0) {
		// Large blocks come from and go back to the system at once, and the
		// parent's free heap is returned: neither hides the growth.
		mallopt(M_MMAP_THRESHOLD, 128 << 10);
		malloc_trim(0);
		// Writing 5 here sets the peak resident size back to the current size. Otherwise VmHWM
		// could still show an earlier, higher peak.
		FILE* c = fopen("/proc/self/clear_refs", "w");
		if (c) {
			fputs("5", c);
			fclose(c);
		}
		// Read after the trim and the reset, so that memory in use before the work is not counted.
		const long start = vm_kb("VmRSS:");
		work();
		const long peak = vm_kb("VmHWM:") - start;
		if (write(fds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
		// _exit skips the exit handlers and stdio buffers inherited from the parent, which would
		// otherwise run or be written twice.
		_exit(0);
	}
	// The parent must close its own write end first: if the child dies without answering, read
	// then sees the end of the pipe and returns 0 instead of waiting forever.
	close(fds[1]);
	long peak = -1;
	if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
	close(fds[0]);
	waitpid(pid, nullptr, 0);
	return double(peak);
}

void BM_script_table_1M_peak_memory(benchmark::State& state)
{
	double kb = 0;
	for (auto _ : state) {
		kb = peak_kb_of([] {
			// The interpreter is opened inside the child, so its own memory is part of the
			// measured growth.
			HSQUIRRELVM v = open_vm();
			const char* src = "local t = {}; for (local i = 0; i < 1000000; i++) t[i] <- i; return t.len();";
			sq_compilebuffer(v, src, SQInteger(strlen(src)), "bench", SQTrue);
			sq_pushroottable(v);
			sq_call(v, 1, SQTrue, SQFalse);
			sq_close(v);
		});
	}
	state.counters["peak_MB"] = kb / 1024;
	// For example, a growth of 50,000 kB is reported as 48.8 MB and 51.2 bytes per entry.
	state.counters["bytes/entry"] = kb * 1024 / 1e6;
}
BENCHMARK(BM_script_table_1M_peak_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_native_table_1M_peak_memory(benchmark::State& state)
{
	double kb = 0;
	for (auto _ : state) {
		kb = peak_kb_of([] {
			std::unordered_map<int, int> t;
			for (int i = 0; i < 1000000; i++) t[i] = i;
			benchmark::DoNotOptimize(t.size());
		});
	}
	state.counters["peak_MB"] = kb / 1024;
	state.counters["bytes/entry"] = kb * 1024 / 1e6;
}
BENCHMARK(BM_native_table_1M_peak_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- compiling ---

// n statements, each with a distinct identifier and a distinct string literal.
std::string distinct_literals_source(int n)
{
	std::string src = "local t = {};\n";
	char line[64];
	for (int i = 0; i < n; i++) {
		// For i = 7 this writes t.k7 <- "v7"; and a line end. The longest line used here, with
		// six-digit numbers, has 24 characters, well within the buffer.
		snprintf(line, sizeof line, "t.k%d <- \"v%d\";\n", i, i);
		src += line;
	}
	return src;
}

void compile_source(benchmark::State& state, const std::string& src)
{
	HSQUIRRELVM v = open_vm();
	for (auto _ : state) {
		if (SQ_FAILED(sq_compilebuffer(v, src.data(), SQInteger(src.size()), "bench", SQFalse))) {
			state.SkipWithError("compile failed");
			break;
		}
		// A successful compile leaves the closure on the stack. It is dropped without being run,
		// so this measures compiling alone and the stack does not grow.
		sq_pop(v, 1);
	}
	state.counters["MB/s"] = benchmark::Counter(double(src.size()) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
	sq_close(v);
}

void BM_compile_100k_distinct_literals(benchmark::State& state)
{
	compile_source(state, distinct_literals_source(50000)); // 100k: a name and a text per line
}
BENCHMARK(BM_compile_100k_distinct_literals)->Unit(benchmark::kMillisecond);

void BM_compile_10MB_source(benchmark::State& state)
{
	// 450,000 statements come to 10,577,794 bytes, so source_MB shows about 10.6.
	std::string src = distinct_literals_source(450000);
	state.counters["source_MB"] = double(src.size()) / 1e6;
	compile_source(state, src);
}
BENCHMARK(BM_compile_10MB_source)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- strings ---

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
		// Step i copies the i characters so far, so the loop moves about 5 GB in all and its time
		// grows with the square of the length.
		for (int i = 0; i < 100000; i++) {
			std::string n = s + "x";
			s.swap(n);
		}
		benchmark::DoNotOptimize(s.size());
	}
}
BENCHMARK(BM_native_concat_100k)->Unit(benchmark::kMillisecond);

} // namespace
