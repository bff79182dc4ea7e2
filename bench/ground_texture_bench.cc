#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "besch/grund_besch.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "kolworld.h"
#include "pakwriter/pak_base_set.h"
#include "pakwriter/pak_writer.h"

// The ground pictures of a world with three climate bands (173 pictures),
// against the least any calculation does: copying the light picture's
// words into 173 new pictures.
namespace {

// The base set of the last width asked for, read once per width.
void load_base_set(int width)
{
	if (!take_object_data("base ground " + std::to_string(width))) {
		return;
	}
	pak_writer_t writer;
	std::vector<uint8> const bytes = writer.to_bytes(root_node(base_ground_nodes(width)));
	obj_reader_t::read_buffer(bytes.data(), bytes.size(), "base.pak");
}

// Standard output goes nowhere while the calculation reports its progress.
class quiet_stdout_t
{
public:
	quiet_stdout_t() : saved(dup(1))
	{
		fflush(stdout);
		int const null = open("/dev/null", O_WRONLY);
		dup2(null, 1);
		close(null);
	}
	~quiet_stdout_t()
	{
		fflush(stdout);
		dup2(saved, 1);
		close(saved);
	}

private:
	int const saved;
};

void BM_calc_water_level(benchmark::State& state)
{
	int const width = (int)state.range(0);
	load_base_set(width);
	settings_t settings;
	sint16 const borders[8] = { 0, 0, 0, 0, 4, 8, 10, 12 };
	memcpy(settings.get_climate_borders(), borders, sizeof(borders));
	karte_t welt(settings);
	uint8 climates[grund_besch_t::heights];
	quiet_stdout_t quiet;
	for (auto _ : state) {
		grund_besch_t::calc_water_level(&welt, climates);
		benchmark::DoNotOptimize(climates);
	}
	state.SetItemsProcessed(state.iterations() * 173);
}
BENCHMARK(BM_calc_water_level)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_copy_173_light_pictures(benchmark::State& state)
{
	int const width = (int)state.range(0);
	load_base_set(width);
	pic_header_t const* const light = grund_besch_t::light_map->get_bild_ptr(0, 0)->get_pic();
	std::vector<bild_besch_t*> copies(173);
	for (auto _ : state) {
		for (bild_besch_t*& copy : copies) {
			copy = bild_besch_t::create(light->len);
			memcpy(copy->get_daten(), light->data(), light->len * sizeof(uint16));
		}
		benchmark::DoNotOptimize(copies.data());
		for (bild_besch_t* const copy : copies) {
			delete copy;
		}
	}
	state.SetItemsProcessed(state.iterations() * 173);
}
BENCHMARK(BM_copy_173_light_pictures)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace
