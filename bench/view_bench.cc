// Frames per second of the world view at 1024 x 768, at the largest (0), the
// neutral (3) and the smallest (9) zoom level: a flat 256 x 256 plain of the
// demo object data's grass, which shows the ground pass alone, and a 256 x 256
// world created from the demo object data as a new game is (heights, water,
// trees, cities with roads and houses, factories), which shows every pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "dings/baum.h"
#include "besch/grund_besch.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/boden.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "kolgraph16.h"
#include "kolgraph16_images.h"
#include "kolplan.h"
#include "koltools.h"
#include "kolview.h"
#include "kolcity.h"
#include "kolworld.h"
#include "platform/kolsys.h"

namespace {

// The demo world, made once for every zoom level.
struct demo_world_t
{
	demo_world_t()
	{
		umgebung_t::debug_level = 0;
		dr_select_backend(dr_backend_kind::headless);
		dr_init(true, true);
		kolgraph_init(1024, 768, false);
		load_demo_object_data();
		std::string const folder = std::string(KOL_PROGRAM_DIR) + "/pak.demo/";
		loaded = baum_t::get_anzahl_besch() > 0 && stadt_t::cityrules_init(folder.c_str());
		settings_t s;
		s.set_groesse(256, 256);
		welt = std::make_unique<karte_t>(s);
		welt->init_felder();
		for (sint16 y = 0; y < 256; y++) {
			for (sint16 x = 0; x < 256; x++) {
				welt->access(x, y)->kartenboden_setzen(new boden_t(welt.get(), koord3d(x, y, 0), 0));
			}
		}
		grund_besch_t::calc_water_level(welt.get(), welt->get_climate_table());
		for (sint16 y = 0; y < 256; y++) {
			for (sint16 x = 0; x < 256; x++) {
				welt->lookup_kartenboden(koord(x, y))->calc_bild();
			}
		}
		view = std::make_unique<karte_ansicht_t>(welt.get());
	}

	bool loaded = false;
	std::unique_ptr<karte_t> welt;
	std::unique_ptr<karte_ansicht_t> view;
};

demo_world_t& demo_world()
{
	// Never destroyed: at exit the object data it refers to may be gone.
	static demo_world_t* const w = new demo_world_t;
	return *w;
}

// A new game's world of the demo object data, made once.
struct generated_world_t
{
	generated_world_t()
	{
		set_random_seed(42, 33);
		settings_t s;
		s.set_groesse(256, 256);
		s.karte_nummer = 33;
		s.set_anzahl_staedte(16);
		s.set_factory_count(12);
		s.set_tourist_attractions(4);
		s.set_mittlere_einwohnerzahl(1600);
		s.set_verkehr_level(7);
		welt = std::make_unique<karte_t>(s);
		welt->init(&s, nullptr);
		view = std::make_unique<karte_ansicht_t>(welt.get());
		for (sint16 y = 0; y < 256; y++) {
			for (sint16 x = 0; x < 256; x++) {
				objects += welt->lookup_kartenboden(koord(x, y))->get_top();
			}
		}
	}

	std::unique_ptr<karte_t> welt;
	std::unique_ptr<karte_ansicht_t> view;
	uint64 objects = 0;
};

void draw_frames(benchmark::State& state, karte_t* welt, karte_ansicht_t* view)
{
	set_zoom_factor((int)state.range(0));
	welt->set_world_position(koord(128, 128), 0, 0);
	for (auto _ : state) {
		dr_prepare_flush();
		view->display(true);
		dr_flush();
	}
	state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	state.counters["tile"] = tile_raster_width;
	set_zoom_factor(ZOOM_NEUTRAL);
}

void BM_view_display(benchmark::State& state)
{
	demo_world_t& w = demo_world();
	if (!w.loaded) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	draw_frames(state, w.welt.get(), w.view.get());
}
BENCHMARK(BM_view_display)->Arg(0)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_view_display_new_game_world(benchmark::State& state)
{
	if (!demo_world().loaded) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	static generated_world_t& g = *new generated_world_t;  // never destroyed, as above
	draw_frames(state, g.welt.get(), g.view.get());
	state.counters["objects"] = (double)g.objects;
	state.counters["cities"] = (double)g.welt->get_staedte().get_count();
}
BENCHMARK(BM_view_display_new_game_world)->Arg(0)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace
