#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "../tests/besch/pak_registry_support.h"
#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "dings/roadsign.h"
#include "kolworld.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_pictures.h"
#include "pakwriter/pak_ways.h"
#include "pakwriter/pak_writer.h"

// The world's synchronous step with 100k animated buildings or 10k traffic
// lights on its lists (20 ms of game time a frame): ns per object as items,
// against the step of a world with empty lists.
namespace {

constexpr long frame_ms = 20;

// A two-phase building and a traffic light, written as a pak file and read
// through the program's readers.
struct animated_set_t
{
	animated_set_t()
	{
		forget_object_data();
		umgebung_t::debug_level = 0;
		register_pak_readers();
		std::string const path =
			(std::filesystem::temp_directory_path() / ("kol_dings_bench_" + std::to_string(getpid()) + ".pak")).string();
		pak_tile_season_t season;
		for (int p = 0; p < 2; p++) {
			season.background.push_back({ image_node(pak_picture_t(4, 4, pak_rgb(20, 10, p))) });
			season.foreground.push_back(image_node(pak_picture_t(4, 4, pak_rgb(10, 20, p))));
		}
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 6;
		b.flags = haus_besch_t::FLAG_KEINE_GRUBE;
		b.climates = 0x00FE;
		pak_roadsign_t light;
		light.wtyp = road_wt;
		pak_node_t root = root_node({ building_node(b, "Windmill", { tile_node(0, 2, { season }) }),
		                              roadsign_node("Light", light, { marked_list_node(16, 700), tool_cursor_node("light", true) }) });
		pak_writer_t().write(path, root);
		obj_reader_t::read_file(path.c_str());
		obj_reader_t::resolve_xrefs();
		hausbauer_t::alles_geladen();
		std::filesystem::remove(path);
	}
	~animated_set_t() { forget_registered_descriptors(); }
};

settings_t small_map()
{
	settings_t s;
	s.set_groesse(4, 4);
	return s;
}

void BM_sync_step_animated_buildings(benchmark::State& state)
{
	animated_set_t set;
	karte_t welt(small_map());
	welt.init_felder();
	haus_tile_besch_t const* const tile = hausbauer_t::get_tile_by_name("Windmill", 0);
	std::vector<std::unique_ptr<gebaeude_t>> buildings;
	for (int i = 0; i < state.range(0); i++) {
		buildings.emplace_back(new gebaeude_t(&welt, koord3d(1, 1, 0), nullptr, tile));
		buildings.back()->set_flag(ding_t::off_map);
	}
	for (auto _ : state) {
		welt.sync_step(frame_ms, true, false);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_sync_step_animated_buildings)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_sync_step_traffic_lights(benchmark::State& state)
{
	animated_set_t set;
	karte_t welt(small_map());
	welt.init_felder();
	roadsign_besch_t const* const besch = roadsign_t::find_besch("Light");
	std::vector<std::unique_ptr<roadsign_t>> lights;
	for (int i = 0; i < state.range(0); i++) {
		lights.emplace_back(new roadsign_t(&welt, nullptr, koord3d(1, 1, 0), ribi_t::north | ribi_t::south, besch));
		lights.back()->set_flag(ding_t::off_map);
		lights.back()->set_ticks_offset((uint8)i);  // they switch at different times
	}
	for (auto _ : state) {
		welt.sync_step(frame_ms, true, false);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_sync_step_traffic_lights)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline: the world's synchronous step with nothing on its lists.
void BM_sync_step_empty_world(benchmark::State& state)
{
	karte_t welt(small_map());
	welt.init_felder();
	for (auto _ : state) {
		welt.sync_step(frame_ms, true, false);
	}
}
BENCHMARK(BM_sync_step_empty_world);

} // namespace
