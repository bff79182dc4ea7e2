#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_support.h"
#include "flat_world.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/umgebung.h"
#include "kolplan.h"
#include "kolworld.h"
#include "pakwriter/pak_vehicles.h"
#include "pakwriter/pak_writer.h"
#include "vehicle/stadtauto.h"

// One frame of the world's main synchronous list holding 10,000 city cars
// (three of 100 km/h to one of 50 km/h) on 128 straight roads of 160 squares, on every other square, heading
// either way, measured after a minute of game time in which they speed
// up, follow, overtake, turn at the ends and jam. The plain step driver of
// 10,000 vehicles
// (BM_drive_distance_10k_vehicles) is the baseline.
namespace {

constexpr sint16 length = 160;
constexpr sint16 rows = 128;
constexpr int cars = 10000;
constexpr long frame_ms = 20;
constexpr int warm_up = 3000;  // a minute of game time: up to speed, following, overtaking
constexpr int frames = 300;

void register_car_type()
{
	if (!take_object_data("bench cars")) {
		return;
	}
	pak_node_t root = root_node();
	root.add(citycar_node("Bench car", { .gewichtung = 3, .speed = 100 * 16 }));
	root.add(citycar_node("Bench van", { .gewichtung = 1, .speed = 50 * 16 }));
	std::vector<uint8> const bytes = pak_writer_t().to_bytes(root);
	obj_reader_t::read_buffer(bytes.data(), bytes.size(), "citycars.pak");
}

struct city_traffic_t
{
	std::unique_ptr<karte_t> welt;
	uint32 count = 0;

	city_traffic_t()
	{
		register_car_type();
		stadtauto_t::update_timeline_list(0, false);
		welt = make_flat_world(length, rows);
		for (sint16 y = 0; y < rows; y++) {
			lay_straight_row<strasse_t>(welt.get(), y, 100);
		}
		for (sint16 y = 0; y < rows && count < (uint32)cars; y++) {
			for (sint16 x = 1; x < length && count < (uint32)cars; x += 2) {
				grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
				stadtauto_t* const car = new stadtauto_t(welt.get(), gr->get_pos());
				gr->obj_add(car);
				welt->add_sync_steppable(car);
				count++;
			}
		}
	}
};

void BM_citycars_one_frame_10k(benchmark::State& state)
{
	city_traffic_t t;
	for (int i = 0; i < warm_up; i++) {
		t.welt->sync_step(frame_ms, true, false);
	}
	for (auto _ : state) {
		t.welt->sync_step(frame_ms, true, false);
	}
	// What the cars were doing: standing, overtaking, and their mean speed.
	double stuck = 0, overtaking = 0, speed = 0;
	for (sync_steppable* const s : t.welt->get_sync_main()) {
		stadtauto_t const* const car = static_cast<stadtauto_t*>(s);
		stuck += car->get_current_speed() == 0;
		overtaking += car->is_overtaking();
		speed += car->get_current_speed();
	}
	state.counters["cars"] = (double)t.welt->get_sync_main_count();
	state.counters["stuck"] = stuck;
	state.counters["overtaking"] = overtaking;
	state.counters["mean_speed"] = speed / (double)t.welt->get_sync_main_count();
	state.counters["ns_per_car"] = benchmark::Counter((double)state.iterations() * (double)t.count,
	                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed(state.iterations() * (int64_t)t.count);
}
BENCHMARK(BM_citycars_one_frame_10k)->Iterations(frames)->Unit(benchmark::kMicrosecond);

} // namespace
