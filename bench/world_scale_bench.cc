#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "../tests/world_image_digest.h"
#include "boden/grund.h"
#include "dataobj/block_pool.h"
#include "dataobj/freelist.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "dataobj/umgebung.h"
#include "kolcity.h"
#include "koldings.h"
#include "kolintr.h"
#include "kolplan.h"
#include "koltools.h"
#include "kolworld.h"
#include "platform/kolsys.h"

// Worlds as a player with a big map meets them: made with towns by the
// new-world settings, a month stepped in fast forward, saved and loaded
// (zipped, the default), at three sizes whose towns grow with the squares.
// The step's cost per game day should grow with the world and no faster;
// loading should cost little more than inflating its bytes.
namespace {

struct scale_t {
	sint16 side;
	sint32 towns;
};

scale_t const scales[] = { { 256, 16 }, { 512, 64 }, { 1024, 256 } };

// The calling thread's own processor time: what the load's main thread
// works, apart from its waits and from the other programs of a busy machine.
double thread_cpu_ms()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double now_ms()
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The heap in use and the map objects' blocks (mapped apart from it), less
// the pools' idle nodes, which an earlier world gave back and the next one
// takes again without asking the heap.
size_t heap_in_use()
{
	struct mallinfo2 const m = mallinfo2();
	size_t idle = 0;
	for (size_t size = freelist_t::link_size; size <= freelist_t::max_pooled; size += freelist_t::link_size) {
		idle += size * freelist_t::get_free_count(size);
	}
	block_pool_t const& pool = block_pool_t::map_objects();
	return m.uordblks + m.hblkhd - idle + pool.get_block_bytes() - pool.get_idle_bytes();
}

// The program folder's configuration, as a new game of the program starts
// from it: pedestrians, city cars and wildlife switched on.
settings_t const& program_settings()
{
	static settings_t const s = [] {
		settings_t settings;
		for (char const* const path : { KOL_PROGRAM_DIR "/config/dizedudo.duv", KOL_PROGRAM_DIR "/pak.demo/config/dizedudo.duv" }) {
			tabfile_t file;
			sint16 w = 0, h = 0, full = 0;
			plainstring pak;
			if (file.open(path)) {
				settings.parse_koluconf(file, w, h, full, pak);
			}
		}
		return settings;
	}();
	return s;
}

bool demo_data_ready()
{
	static bool const rules = [] {
		dr_select_backend(dr_backend_kind::headless);
		return stadt_t::cityrules_init(KOL_PROGRAM_DIR "/pak.demo/");
	}();
	load_demo_object_data();
	return rules;
}

// The new-world settings of the group at one size (its side and towns),
// with the same map number and random seed in every build.
settings_t seeded_settings(scale_t const& k)
{
	settings_t s = program_settings();
	s.set_groesse(k.side, k.side);
	s.karte_nummer = 33;
	s.set_anzahl_staedte(k.towns);
	s.set_mittlere_einwohnerzahl(1600);
	set_random_seed(42, 33);
	return s;
}

// A new world made from s.
karte_t* make_world(settings_t& s)
{
	karte_t* const welt = new karte_t(s);
	welt->init(&s, nullptr);
	return welt;
}

// Stepping as an unattended run steps: unpaused, fast forward unthrottled.
void run_unattended(karte_t* welt)
{
	interrupt_init(welt, nullptr);
	welt->set_paused(false);
	welt->switch_fast_forward(true);
	welt->set_fast_forward_unthrottled(true);
}

// Frames as an unattended fast-forward run takes them, to the next month.
void step_month(karte_t* welt)
{
	sint32 const month = welt->get_current_month();
	while (welt->get_current_month() == month) {
		welt->sync_step(100, true, false);
		welt->step();
	}
}

// Inflating the saved file's bytes alone, for the load's measure; with
// the digest of those bytes, by which two builds show they saved alike.
double inflate_ms(std::string const& path, size_t* plain, uint64* digest)
{
	gzFile const f = gzopen(path.c_str(), "rb");
	if (!f) {
		return 0;
	}
	gzbuffer(f, 128 * 1024);
	static char block[1 << 20];
	double const start = now_ms();
	*plain = 0;
	int got;
	while ((got = gzread(f, block, sizeof(block))) > 0) {
		*plain += (size_t)got;
	}
	double const ms = now_ms() - start;
	gzrewind(f);
	uint64 h = 14695981039346656037ull;
	while ((got = gzread(f, block, sizeof(block))) > 0) {
		for (int i = 0; i < got; i++) {
			h = (h ^ (unsigned char)block[i]) * 1099511628211ull;
		}
	}
	*digest = h;
	gzclose(f);
	return ms;
}

// The time and the game days of one stepping.
struct stepping_t {
	double ms = 0;
	double cpu_ms = 0;  // the thread's processor time, apart from a busy machine's waits
	double days = 0;
};

// Stepping as the group measures it: unattended, for the given months
// from the end of the first (a new world's first month is short).
stepping_t step_months(karte_t* welt, sint64 months)
{
	run_unattended(welt);
	step_month(welt);
	uint32 const start_ticks = welt->get_zeit_ms();
	double const t = now_ms();
	double const cpu = thread_cpu_ms();
	for (sint64 m = 0; m < months; m++) {
		step_month(welt);
	}
	stepping_t done;
	done.ms = now_ms() - t;
	done.cpu_ms = thread_cpu_ms() - cpu;
	done.days = (double)(welt->get_zeit_ms() - start_ticks) / welt->get_ticks_per_world_month() * 365.0 / 12.0;
	return done;
}

// A core of this machine loses a third or more of its speed for spells of
// a tenth of a second to two seconds, each core on its own, whatever runs
// on it: a stepping much shorter than that falls wholly inside a spell or
// wholly outside one. So the same world is made from the same seed and
// stepped again until some seconds of stepping are measured, and a long
// stepping is measured once, as before. Making a big world costs seconds:
// the rounds stop when they have taken some seconds themselves.
double const least_stepping_ms = 3000;
double const most_rounds_ms = 6000;
size_t const most_rounds = 24;

// The rounds' figures in ms per game day, and all of their stepping.
struct step_rounds_t {
	std::vector<double> ms_per_day;
	std::vector<double> cpu_ms_per_day;
	stepping_t total;

	void add(stepping_t const& round)
	{
		ms_per_day.push_back(round.ms / round.days);
		cpu_ms_per_day.push_back(round.cpu_ms / round.days);
		total.ms += round.ms;
		total.cpu_ms += round.cpu_ms;
		total.days += round.days;
	}

	bool enough() const { return total.ms >= least_stepping_ms || ms_per_day.size() >= most_rounds; }

	double median() const
	{
		std::vector<double> sorted = ms_per_day;
		std::sort(sorted.begin(), sorted.end());
		size_t const n = sorted.size();
		return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
	}
};

// Rounds after the first until enough is stepped or they took too long;
// false when a round's world came out unlike the first's, so that the
// rounds measured different worlds.
bool step_more_rounds(scale_t const& k, sint64 months, uint32 sync_objects, step_rounds_t& rounds)
{
	double const start = now_ms();
	while (!rounds.enough() && now_ms() - start < most_rounds_ms) {
		settings_t s = seeded_settings(k);
		karte_t* const welt = make_world(s);
		stepping_t const round = step_months(welt, months);
		bool const same = welt->get_sync_main_count() == sync_objects;
		delete welt;
		if (!same) {
			return false;
		}
		rounds.add(round);
	}
	return true;
}

// What moves in the world after the stepping, by kind: wildlife grows with
// the forests, pedestrians and city cars with the towns.
void count_movers(karte_t const* welt, benchmark::State& state)
{
	double animals = 0, pedestrians = 0, cars = 0;
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			planquadrat_t const* const pl = welt->lookup(koord(x, y));
			for (uint32 b = 0; b < pl->get_boden_count(); b++) {
				grund_t const* const gr = pl->get_boden_bei(b);
				for (uint8 i = 0; i < gr->get_top(); i++) {
					ding_t::typ const t = gr->obj_bei(i)->get_typ();
					animals += t == ding_t::movingobj;
					pedestrians += t == ding_t::fussgaenger;
					cars += t == ding_t::verkehr;
				}
			}
		}
	}
	state.counters["animals"] = animals;
	state.counters["pedestrians"] = pedestrians;
	state.counters["city_cars"] = cars;
}

// One world at a time (map objects share the world pointer): made, stepped
// for range(1) months from a month's start (a new world's first month is
// short), saved three times and loaded three times, each timed on its own;
// then, if its stepping was short, made and stepped again in rounds.
void BM_world_scale(benchmark::State& state)
{
	scale_t const& k = scales[state.range(0)];
	sint64 const months = state.range(1);
	if (!demo_data_ready()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	double const squares = (double)k.side * k.side;
	// Of this process: runs of two builds side by side keep apart.
	std::string const path = "/tmp/kol_world_scale_" + std::to_string(getpid()) + "_" + std::to_string(k.side) + ".sve";
	std::string saved;
	for (auto _ : state) {
		settings_t s = seeded_settings(k);
		size_t const heap_before = heap_in_use();
		double t = now_ms();
		karte_t* const welt = make_world(s);
		state.counters["create_ms"] = now_ms() - t;
		state.counters["memory_per_square"] = (double)(heap_in_use() - heap_before) / squares;
		state.counters["towns"] = (double)welt->get_staedte().get_count();
		step_rounds_t rounds;
		rounds.add(step_months(welt, months));
		uint32 const sync_objects = welt->get_sync_main_count();
		state.counters["sync_objects"] = (double)sync_objects;
		count_movers(welt, state);

		double save = 1e30, load = 1e30, inflate = 1e30;
		size_t plain = 0;
		uint64 digest = 0;
		bool ok = true;
		for (int i = 0; i < 3 && ok; i++) {
			t = now_ms();
			ok = welt->speichern(path.c_str(), loadsave_t::zipped, "0.112.4", true);
			save = std::min(save, now_ms() - t);
		}
		for (int i = 0; i < 3 && ok; i++) {
			t = now_ms();
			ok = welt->laden(path.c_str());
			load = std::min(load, now_ms() - t);
			inflate = std::min(inflate, inflate_ms(path, &plain, &digest));
		}
		// What the load left: the images it computed, and the bytes the
		// loaded world saves (which differ from the first save's).
		uint64 const images = ok ? world_image_digest(welt) : 0;
		uint64 after_load = 0;
		if (ok) {
			ok = welt->speichern(path.c_str(), loadsave_t::zipped, "0.112.4", true);
			size_t ignored = 0;
			inflate_ms(path, &ignored, &after_load);
		}
		if (!ok) {
			state.SkipWithError("the world did not save or load");
		}
		else {
			state.counters["save_ms"] = save;
			state.counters["load_ms"] = load;
			state.counters["inflate_ms"] = inflate;
			state.counters["load_per_inflate"] = load / inflate;
			state.counters["file_bytes_per_square"] = (double)std::filesystem::file_size(path) / squares;
			state.counters["stream_bytes_per_square"] = (double)plain / squares;
			char text[96];
			snprintf(text, sizeof(text), ", saved %016llx, loaded images %016llx, saved after load %016llx",
			         (unsigned long long)digest, (unsigned long long)images, (unsigned long long)after_load);
			saved = text;
		}
		// A loaded world torn down, as at quit.
		t = now_ms();
		delete welt;
		state.counters["teardown_ms"] = now_ms() - t;
		std::remove(path.c_str());
		// The figures of the stepping: over all of the rounds' stepping, as one
		// long stepping measures it; the median and the best round; the first
		// round alone, as a single stepping measured it before.
		if (!step_more_rounds(k, months, sync_objects, rounds)) {
			state.SkipWithError("a world made again from the seed stepped unlike the first");
		}
		state.counters["game_days_per_s"] = rounds.total.days * 1000.0 / rounds.total.ms;
		state.counters["ms_per_game_day"] = rounds.total.ms / rounds.total.days;
		state.counters["ms_per_game_day_median"] = rounds.median();
		state.counters["ms_per_game_day_best"] = *std::min_element(rounds.ms_per_day.begin(), rounds.ms_per_day.end());
		state.counters["ms_per_game_day_first"] = rounds.ms_per_day.front();
		state.counters["cpu_ms_per_game_day"] = rounds.total.cpu_ms / rounds.total.days;
		state.counters["cpu_ms_per_game_day_best"] = *std::min_element(rounds.cpu_ms_per_day.begin(), rounds.cpu_ms_per_day.end());
		state.counters["step_rounds"] = (double)rounds.ms_per_day.size();
	}
	state.SetLabel(std::to_string(k.side) + "/" + std::to_string(k.towns) + " towns, " + std::to_string(months) + " months" + saved);
}

// Loading alone, many times over one saved world (made and stepped a month
// as above), for profiling the load and timing small changes to it. Each
// load replaces the world the last one left, as a player's second load does.
void BM_world_reload(benchmark::State& state)
{
	scale_t const& k = scales[state.range(0)];
	if (!demo_data_ready()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	std::string const path = "/tmp/kol_world_load_" + std::to_string(getpid()) + "_" + std::to_string(k.side) + ".sve";
	settings_t s = seeded_settings(k);
	karte_t* const welt = make_world(s);
	run_unattended(welt);
	step_month(welt);
	bool ok = welt->speichern(path.c_str(), loadsave_t::zipped, "0.112.4", true) && welt->laden(path.c_str());
	double best = 1e30, best_cpu = 1e30;
	for (auto _ : state) {
		if (!ok) {
			break;
		}
		double const t = now_ms();
		double const cpu = thread_cpu_ms();
		ok = welt->laden(path.c_str());
		best_cpu = std::min(best_cpu, thread_cpu_ms() - cpu);
		best = std::min(best, now_ms() - t);
	}
	if (!ok) {
		state.SkipWithError("the world did not save or load");
	}
	else {
		size_t plain = 0;
		uint64 digest = 0;
		double inflate = 1e30;
		for (int i = 0; i < 3; i++) {
			inflate = std::min(inflate, inflate_ms(path, &plain, &digest));
		}
		state.counters["best_load_ms"] = best;
		state.counters["best_load_cpu_ms"] = best_cpu;
		state.counters["inflate_ms"] = inflate;
		state.counters["load_per_inflate"] = best / inflate;
	}
	delete welt;
	std::remove(path.c_str());
	state.SetLabel(std::to_string(k.side) + "/" + std::to_string(k.towns) + " towns");
}

} // namespace

BENCHMARK(BM_world_reload)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_world_scale)->ArgsProduct({ { 0, 1, 2 }, { 1, 12 } })->Unit(benchmark::kSecond)->Iterations(1);
