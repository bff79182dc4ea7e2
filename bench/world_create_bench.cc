#include <benchmark/benchmark.h>

#include <string>

#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/grund.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "koltools.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// Creating a 1024 x 1024 world from the demo object data: the whole
// creation, and its parts (heights with the ground kinds, trees) on their own.
namespace {

constexpr sint16 side = 1024;

bool demo_data_loaded()
{
	static bool const loaded = [] {
		dr_select_backend(dr_backend_kind::headless);
		umgebung_t::debug_level = 0;
		register_pak_readers();
		std::string const folder = KOL_PROGRAM_DIR "/pak.demo/";
		obj_reader_t::load(folder.c_str(), "Loading paks ...");
		return obj_reader_t::laden_abschliessen() && baum_t::get_anzahl_besch() > 0;
	}();
	return loaded;
}

settings_t world_settings(bool trees)
{
	settings_t s;
	s.set_groesse(side, side);
	s.karte_nummer = 33;
	s.anzahl_staedte = 64;
	s.set_no_trees(!trees);
	return s;
}

uint64 count_trees(karte_t const* welt)
{
	uint64 n = 0;
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			n += welt->lookup_kartenboden(koord(x, y))->get_top();
		}
	}
	return n;
}

void create(benchmark::State& state, bool trees)
{
	if (!demo_data_loaded()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	uint64 trees_planted = 0;
	for (auto _ : state) {
		state.PauseTiming();
		set_random_seed(42, 33);
		settings_t s = world_settings(trees);
		karte_t* const welt = new karte_t(s);
		state.ResumeTiming();
		welt->init(&s, nullptr);
		state.PauseTiming();
		trees_planted = count_trees(welt);
		delete welt;
		state.ResumeTiming();
	}
	state.counters["objects"] = (double)trees_planted;
}

void BM_world_create_1024_with_trees(benchmark::State& state)
{
	create(state, true);
}
BENCHMARK(BM_world_create_1024_with_trees)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heights from the noise, smoothing and the grounds, no trees.
void BM_world_create_1024_land_only(benchmark::State& state)
{
	create(state, false);
}
BENCHMARK(BM_world_create_1024_land_only)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
