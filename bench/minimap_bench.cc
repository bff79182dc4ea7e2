// The whole minimap of a 1024 x 1024 world computed anew at 1:1, against
// filling its million pixels with memset in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "boden/wege/strasse.h"
#include "flat_world.h"
#include "gui/reliefkarte.h"
#include "kolworld.h"
#include "tpl/array2d_tpl.h"

namespace {

constexpr sint16 side = 1024;

struct minimap_world_t
{
	minimap_world_t() : welt(make_flat_world(side, side))
	{
		// Some ways on the land, so that squares take both paths of the colour rule.
		for (sint16 y = 0; y < side; y += 16) {
			lay_straight_row<strasse_t>(welt.get(), y, 100);
		}
		map = reliefkarte_t::get_karte();
		map->set_welt(welt.get());
		map->set_xy_offset_size(koord(0, 0), koord(side, side));
	}
	~minimap_world_t() { map->set_welt(nullptr); }

	std::unique_ptr<karte_t> welt;
	reliefkarte_t* map;
};

minimap_world_t& world()
{
	static minimap_world_t w;
	return w;
}

void BM_minimap_redraw_1024(benchmark::State& state)
{
	minimap_world_t& w = world();
	for (auto _ : state) {
		w.map->recalc_relief();
		benchmark::DoNotOptimize(w.map->get_bitmap()->to_array());
	}
	state.counters["pixels"] = (double)w.map->get_bitmap()->get_width() * w.map->get_bitmap()->get_height();
}
BENCHMARK(BM_minimap_redraw_1024)->Unit(benchmark::kMillisecond);

void BM_minimap_memset_1024(benchmark::State& state)
{
	std::vector<uint8> pixels((size_t)side * side);
	for (auto _ : state) {
		std::memset(pixels.data(), 240, pixels.size());
		benchmark::DoNotOptimize(pixels.data());
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_minimap_memset_1024)->Unit(benchmark::kMillisecond);

} // namespace
