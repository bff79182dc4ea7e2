#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>
#include <vector>

#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "dataobj/dingliste.h"
#include "kolplan.h"
#include "kolworld.h"
#include "vehicle/vehikel_basis.h"

// Object lists with vehicles coming and going, square lookups on a large
// map against a plain array, and what an empty large world costs.
namespace {

constexpr sint16 map_side = 1024;
constexpr int lookups = 4096;

class bench_road_t : public weg_t
{
public:
	explicit bench_road_t(karte_t* welt) : weg_t(welt) {}
	waytype_t get_waytype() const override { return road_wt; }
	uint16 get_bild() const override { return IMG_NONE; }
};

class bench_car_t : public vehikel_basis_t
{
public:
	bench_car_t(karte_t* welt, ribi_t::ribi dir) : vehikel_basis_t(welt) { fahrtrichtung = dir; }
	typ get_typ() const override { return verkehr; }
	waytype_t get_waytype() const override { return road_wt; }
	void calc_bild() override {}
	bool hop_check() override { return false; }
	grund_t* hop() override { return nullptr; }
};

settings_t map_settings(sint16 side)
{
	settings_t s;
	s.set_groesse(side, side);
	return s;
}

// A road with three vehicles on it; one more joins and leaves each time.
void BM_dingliste_vehicle_add_remove(benchmark::State& state)
{
	karte_t welt(map_settings(4));
	bench_road_t road(&welt);
	road.set_flag(ding_t::off_map);
	std::vector<std::unique_ptr<bench_car_t>> cars;
	for (ribi_t::ribi d : { ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west }) {
		cars.emplace_back(new bench_car_t(&welt, d));
		cars.back()->set_flag(ding_t::off_map);
	}
	dingliste_t list;
	list.add(&road);
	for (int i = 0; i < 3; i++) {
		list.add(cars[i].get());
	}
	int i = 0;
	for (auto _ : state) {
		bench_car_t* const car = cars[(i++) & 3].get();
		list.remove(car);
		list.add(car);
		benchmark::DoNotOptimize(list.bei(1));
	}
	state.SetItemsProcessed(state.iterations());
	while (list.remove_top()) {
	}
}
BENCHMARK(BM_dingliste_vehicle_add_remove)->Iterations(1000000);

std::vector<koord> random_squares()
{
	std::mt19937 gen(7);
	std::uniform_int_distribution<int> d(0, map_side - 1);
	std::vector<koord> out(lookups);
	for (koord& k : out) {
		k = koord((sint16)d(gen), (sint16)d(gen));
	}
	return out;
}

void BM_world_lookup_square(benchmark::State& state)
{
	karte_t welt(map_settings(map_side));
	welt.init_felder();
	std::vector<koord> const squares = random_squares();
	for (auto _ : state) {
		for (koord k : squares) {
			benchmark::DoNotOptimize(welt.lookup(k));
		}
	}
	state.SetItemsProcessed(state.iterations() * lookups);
}
BENCHMARK(BM_world_lookup_square);

// The baseline: indexing a plain array of the same number of squares.
void BM_plain_array_index(benchmark::State& state)
{
	std::vector<planquadrat_t> plan((size_t)map_side * map_side);
	std::vector<koord> const squares = random_squares();
	for (auto _ : state) {
		for (koord k : squares) {
			benchmark::DoNotOptimize(&plan[k.x + (size_t)k.y * map_side]);
		}
	}
	state.SetItemsProcessed(state.iterations() * lookups);
}
BENCHMARK(BM_plain_array_index);

size_t heap_in_use()
{
	struct mallinfo2 const m = mallinfo2();
	return m.uordblks + m.hblkhd;
}

// Bytes per square of an empty map, and of one whose every square carries a
// flat land ground, measured on the heap. One run only: grounds go back to
// the node pool, so a repetition would find them there and count nothing.
void BM_world_memory_per_square(benchmark::State& state)
{
	bool const with_grounds = state.range(0) != 0;
	double bytes = 0;
	for (auto _ : state) {
		size_t const before = heap_in_use();
		auto* const welt = new karte_t(map_settings(map_side));
		welt->init_felder();
		if (with_grounds) {
			for (sint16 y = 0; y < map_side; y++) {
				for (sint16 x = 0; x < map_side; x++) {
					welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, 0), 0));
				}
			}
		}
		bytes = (double)(heap_in_use() - before);
		state.PauseTiming();
		delete welt;
		state.ResumeTiming();
	}
	state.counters["bytes_per_square"] = bytes / ((double)map_side * map_side);
}
BENCHMARK(BM_world_memory_per_square)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
