/*
 * Times the making of whole worlds and, separately, the founding of cities on finished land. Two
 * drivers do the work, and the benchmarks only choose map side, city count, trees and roads. Both
 * drivers switch intercity roads through a global length limit, which they restore afterwards, and
 * reseed the random generator in every iteration so that each one repeats the same work. Counting
 * and deleting the world happen with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/grund.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "koltools.h"
#include "kolcity.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// Creating worlds from the demo object data: the whole creation with
// cities, their growth and the intercity roads, and its parts on their own
// (land, trees, cities without roads), so that the differences show where
// the time goes; 256 cities on 2048 x 2048 show how the road passes grow.
namespace {

bool demo_data_loaded()
{
	// The backend and the city rules are set up on the first call only, and the result is kept for
	// later calls.
	static bool const rules = [] {
		dr_select_backend(dr_backend_kind::headless);
		return stadt_t::cityrules_init(KOL_PROGRAM_DIR "/pak.demo/");
	}();
	load_demo_object_data();
	return rules && baum_t::get_anzahl_besch() > 0;
}

struct world_kind_t {
	sint16 side;
	sint32 cities;
	bool trees;
	// Not read by world_settings(): create() turns it into the global road length limit instead.
	bool roads;
};

settings_t world_settings(world_kind_t const& k)
{
	settings_t s;
	s.set_groesse(k.side, k.side);
	s.karte_nummer = 33;
	s.anzahl_staedte = k.cities;
	s.set_mittlere_einwohnerzahl(1600);
	s.set_no_trees(!k.trees);
	return s;
}

struct world_counts_t {
	uint64 objects = 0;
	uint64 roads = 0;
};

// Visits every square's ground once, as a check on what was created: equal settings should report
// equal counters from run to run.
world_counts_t count(karte_t const* welt)
{
	world_counts_t n;
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			grund_t const* const gr = welt->lookup_kartenboden(koord(x, y));
			n.objects += gr->get_top();
			n.roads += gr->hat_weg(road_wt) ? 1 : 0;
		}
	}
	return n;
}

void create(benchmark::State& state, world_kind_t const& kind)
{
	if (!demo_data_loaded()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	sint32 const saved_length = umgebung_t::intercity_road_max_length;
	// A limit of 0 stands for no intercity roads. The setting is global, so it must be put back
	// after the loop or it would carry over into the next benchmark.
	umgebung_t::intercity_road_max_length = kind.roads ? 200 : 0;
	world_counts_t counts;
	uint64 cities = 0, citizens = 0;
	for (auto _ : state) {
		state.PauseTiming();
		set_random_seed(42, 33);
		settings_t s = world_settings(kind);
		karte_t* const welt = new karte_t(s);
		state.ResumeTiming();
		// The only timed step; settings, construction, counting and deletion lie outside the
		// timer.
		welt->init(&s, nullptr);
		state.PauseTiming();
		counts = count(welt);
		cities = welt->get_staedte().get_count();
		// Reset in each iteration, so that the counter holds the citizens of the last world and
		// not the sum over all of them.
		citizens = 0;
		for (stadt_t const* const c : welt->get_staedte()) {
			citizens += (uint64)c->get_citizens();
		}
		delete welt;
		state.ResumeTiming();
	}
	umgebung_t::intercity_road_max_length = saved_length;
	state.counters["objects"] = (double)counts.objects;
	state.counters["road_squares"] = (double)counts.roads;
	state.counters["cities"] = (double)cities;
	state.counters["citizens"] = (double)citizens;
}

void BM_world_create_1024_64_cities_with_trees(benchmark::State& state)
{
	create(state, { 1024, 64, true, true });
}
// The iteration count is fixed because one creation is long; otherwise the library would choose
// the number itself from trial runs.
BENCHMARK(BM_world_create_1024_64_cities_with_trees)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same cities grown, but no roads planned between them.
void BM_world_create_1024_64_cities_no_roads(benchmark::State& state)
{
	// Subtracting this time from the one with roads leaves the cost of the intercity roads;
	// subtracting the run without cities from this one leaves the cost of the cities.
	create(state, { 1024, 64, true, false });
}
BENCHMARK(BM_world_create_1024_64_cities_no_roads)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_world_create_1024_with_trees(benchmark::State& state)
{
	// Compared with the land-only run, the difference is the cost of the trees.
	create(state, { 1024, 0, true, false });
}
BENCHMARK(BM_world_create_1024_with_trees)->Unit(benchmark::kMillisecond)->Iterations(2);

// Heights from the noise, smoothing and the grounds, no trees.
void BM_world_create_1024_land_only(benchmark::State& state)
{
	create(state, { 1024, 0, false, false });
}
BENCHMARK(BM_world_create_1024_land_only)->Unit(benchmark::kMillisecond)->Iterations(2);

// The road passes by city count on one map.
void BM_world_create_2048_64_cities(benchmark::State& state)
{
	create(state, { 2048, 64, false, true });
}
BENCHMARK(BM_world_create_2048_64_cities)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_world_create_2048_256_cities(benchmark::State& state)
{
	// Four times the cities of the run before on a map of the same size, which raises the possible
	// pairs of cities from 2,016 to 32,640.
	create(state, { 2048, 256, false, true });
}
BENCHMARK(BM_world_create_2048_256_cities)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_world_create_2048_256_cities_no_roads(benchmark::State& state)
{
	create(state, { 2048, 256, false, false });
}
BENCHMARK(BM_world_create_2048_256_cities_no_roads)->Unit(benchmark::kMillisecond)->Iterations(1);

// Founding, growing and joining the cities alone, on land made beforehand.
void found(benchmark::State& state, sint16 side, sint32 cities, bool roads)
{
	if (!demo_data_loaded()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	sint32 const saved_length = umgebung_t::intercity_road_max_length;
	umgebung_t::intercity_road_max_length = roads ? 200 : 0;
	world_counts_t counts;
	for (auto _ : state) {
		state.PauseTiming();
		set_random_seed(42, 33);
		// No cities and no trees, so init() leaves bare land and found_cities() below does all the
		// founding.
		settings_t s = world_settings({ side, 0, false, false });
		karte_t* const welt = new karte_t(s);
		welt->init(&s, nullptr);
		// Seeding again gives the founding the same random start however many numbers init() has
		// drawn.
		set_random_seed(42, 34);
		state.ResumeTiming();
		// The 1600 is the same mean population that world_settings() sets, which keeps these
		// cities comparable with those of create().
		welt->found_cities(cities, 1600, 0, 0);
		state.PauseTiming();
		counts = count(welt);
		delete welt;
		state.ResumeTiming();
	}
	umgebung_t::intercity_road_max_length = saved_length;
	state.counters["road_squares"] = (double)counts.roads;
}

void BM_found_cities_1024_64(benchmark::State& state)
{
	found(state, 1024, 64, true);
}
BENCHMARK(BM_found_cities_1024_64)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_found_cities_1024_64_no_roads(benchmark::State& state)
{
	found(state, 1024, 64, false);
}
BENCHMARK(BM_found_cities_1024_64_no_roads)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_found_cities_2048_64(benchmark::State& state)
{
	found(state, 2048, 64, true);
}
BENCHMARK(BM_found_cities_2048_64)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_found_cities_2048_64_no_roads(benchmark::State& state)
{
	// With the run above this gives the road share for 64 cities; the two runs with 256 cities
	// below give it for four times as many on the same land.
	found(state, 2048, 64, false);
}
BENCHMARK(BM_found_cities_2048_64_no_roads)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_found_cities_2048_256(benchmark::State& state)
{
	found(state, 2048, 256, true);
}
BENCHMARK(BM_found_cities_2048_256)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_found_cities_2048_256_no_roads(benchmark::State& state)
{
	found(state, 2048, 256, false);
}
BENCHMARK(BM_found_cities_2048_256_no_roads)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
