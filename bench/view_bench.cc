// Frames per second of the world view: a 256 x 256 world of the demo object
// data's grounds drawn whole at 1024 x 768, at a small, the neutral and the
// largest zoom level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
		register_pak_readers();
		std::string const folder = std::string(KOL_PROGRAM_DIR) + "/pak.demo/";
		loaded = obj_reader_t::load(folder.c_str(), "Loading paks ...") && obj_reader_t::laden_abschliessen();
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
	static demo_world_t w;
	return w;
}

void BM_view_display(benchmark::State& state)
{
	demo_world_t& w = demo_world();
	if (!w.loaded) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	set_zoom_factor((int)state.range(0));
	w.welt->set_world_position(koord(128, 128), 0, 0);
	for (auto _ : state) {
		dr_prepare_flush();
		w.view->display(true);
		dr_flush();
	}
	state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	state.counters["tile"] = tile_raster_width;
	set_zoom_factor(ZOOM_NEUTRAL);
}
BENCHMARK(BM_view_display)->Arg(0)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace
