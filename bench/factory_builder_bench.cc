#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "flat_world.h"
#include "bauer/fabrikbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "besch/reader/obj_reader.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "kolcity.h"
#include "koltools.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "sucher/factory_bauplatz_mit_strasse_sucher.h"
#include "sucher/pos_liste.h"

// New worlds of 1024 x 1024 with 64 cities, with the settings' factories
// and attractions and without them (the difference is the factory
// builder's share), and the site searches that find nothing on such a map.
namespace {

bool demo_data_loaded()
{
	static bool const rules = [] {
		dr_select_backend(dr_backend_kind::headless);
		return stadt_t::cityrules_init(KOL_PROGRAM_DIR "/pak.demo/");
	}();
	load_demo_object_data();
	return rules && fabrikbauer_t::get_fabesch("Coal Mine");
}

void create(benchmark::State& state, bool factories)
{
	if (!demo_data_loaded()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	sint32 const saved_length = umgebung_t::intercity_road_max_length;
	umgebung_t::intercity_road_max_length = 200;
	uint64 built = 0, attractions = 0;
	for (auto _ : state) {
		state.PauseTiming();
		set_random_seed(42, 33);
		settings_t s;
		s.set_groesse(1024, 1024);
		s.karte_nummer = 33;
		s.anzahl_staedte = 64;
		s.set_mittlere_einwohnerzahl(1600);
		s.set_no_trees(true);
		if (!factories) {
			s.set_factory_count(0);
			s.set_tourist_attractions(0);
		}
		karte_t* const welt = new karte_t(s);
		state.ResumeTiming();
		welt->init(&s, nullptr);
		state.PauseTiming();
		built = welt->get_fab_list().get_count();
		attractions = welt->get_ausflugsziele().get_count();
		delete welt;
		state.ResumeTiming();
	}
	umgebung_t::intercity_road_max_length = saved_length;
	state.counters["factories"] = (double)built;
	state.counters["attractions"] = (double)attractions;
}

void BM_world_create_1024_64_cities_factories(benchmark::State& state)
{
	create(state, true);
}
BENCHMARK(BM_world_create_1024_64_cities_factories)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_world_create_1024_64_cities_no_factories(benchmark::State& state)
{
	create(state, false);
}
BENCHMARK(BM_world_create_1024_64_cities_no_factories)->Unit(benchmark::kMillisecond)->Iterations(2);

// A flat map without roads: no city factory site anywhere.
struct roadless_t
{
	std::unique_ptr<karte_t> welt = make_flat_world(1024, 1024);
	roadless_t() { fabrikbauer_t::neue_karte(welt.get()); }
};

void BM_factory_site_search_fails_1024(benchmark::State& state)
{
	roadless_t map;
	factory_bauplatz_mit_strasse_sucher_t finder(map.welt.get());
	for (auto _ : state) {
		benchmark::DoNotOptimize(finder.suche_platz(koord(512, 512), 2, 1, 0xFFFF));
	}
}
BENCHMARK(BM_factory_site_search_fails_1024)->Unit(benchmark::kMillisecond);

// What a failing search would cost walking its whole spiral.
void BM_factory_site_spiral_whole_1024(benchmark::State& state)
{
	for (auto _ : state) {
		pos_liste_wh_t list(1024, 2, 1);
		koord k;
		uint32 n = 0;
		while (list.next_pos(k)) {
			n++;
		}
		benchmark::DoNotOptimize(n);
	}
}
BENCHMARK(BM_factory_site_spiral_whole_1024)->Unit(benchmark::kMillisecond)->Iterations(1);

// A random water site on land: the largest area (the map) is tried square
// by square and refused, as a supplier's pass on a full map is.
void BM_factory_random_site_fails_1024(benchmark::State& state)
{
	if (!demo_data_loaded()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	roadless_t map;
	haus_besch_t const* const mine = fabrikbauer_t::get_fabesch("Coal Mine")->get_haus();
	for (auto _ : state) {
		benchmark::DoNotOptimize(fabrikbauer_t::find_random_site(map.welt.get(), koord3d(512, 512, 0), 1 << 20,
		                                                         koord(2, 2), true, mine, false));
	}
}
BENCHMARK(BM_factory_random_site_fails_1024)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
