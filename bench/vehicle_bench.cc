#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "flat_world.h"
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "convoihandle_t.h"
#include "kolconvoi.h"
#include "kolplan.h"
#include "kolworld.h"
#include "vehicle/kolvehikel.h"

// One frame of the movement of 2,000 convoy vehicles, each the only one
// of its convoy: half of them buses on straight roads, half trains on
// straight track, 4 squares apart, all driving east. The plain step driver
// of the same number of steps (route_bench's 10k vehicles) is the baseline.
// The same 2,000 convoys driven by their per-frame step, against their
// vehicles moved the same distance directly, give what the convoy adds.
namespace {

constexpr sint16 length = 128;     // squares of a row
constexpr int rows = 80;           // 40 of road, 40 of track
constexpr int per_row = 25;        // at x = 2, 6, ..., 98
constexpr uint32 steps_a_frame = 32;
constexpr int frames = 150;        // the front vehicles stay short of their rows' ends

struct convoy_world_t
{
	std::unique_ptr<karte_t> welt;
	vehikel_besch_t bus{ road_wt, 100, vehikel_besch_t::diesel };
	vehikel_besch_t train{ track_wt, 100, vehikel_besch_t::diesel };
	std::vector<std::unique_ptr<convoi_t>> convoys;
	std::vector<vehikel_t*> vehicles;

	convoy_world_t()
	{
		convoihandle_t::init(4096);
		welt = make_flat_world(length, rows + 4);
		for (int r = 0; r < rows; r++) {
			sint16 const y = (sint16)(r + 2);
			bool const road = r % 2 == 0;
			if (road) {
				lay_straight_row<strasse_t>(welt.get(), y, 100);
			}
			else {
				lay_straight_row<schiene_t>(welt.get(), y, 100);
			}
			for (int i = 0; i < per_row; i++) {
				sint16 const x0 = (sint16)(2 + 4 * i);
				convoi_t* const cnv = new convoi_t("bench");
				convoys.emplace_back(cnv);
				for (sint16 x = x0; x < length; x++) {
					cnv->access_route()->append(koord3d(x, y, 0));
				}
				vehikel_t* const v = vehikelbauer_t::baue(koord3d(x0, y, 0), nullptr, nullptr, road ? &bus : &train);
				v->betrete_feld();
				cnv->add_vehikel(v);
				v->set_convoi(cnv);  // again, now as the front vehicle
				v->place_on_route(0, false);
				cnv->set_state(convoi_t::DRIVING);
				cnv->set_akt_speed(1280);
				vehicles.push_back(v);
			}
		}
	}

	~convoy_world_t()
	{
		for (auto& c : convoys) {
			delete c->remove_vehikel_at(0);
		}
		convoys.clear();
		welt.reset();
		convoihandle_t::init(0);
	}
};

void BM_convoy_vehicles_one_frame(benchmark::State& state)
{
	convoy_world_t w;
	for (auto _ : state) {
		for (vehikel_t* const v : w.vehicles) {
			v->clear_flag(ding_t::dirty);
			benchmark::DoNotOptimize(v->drive_distance(steps_a_frame << 12));
		}
	}
	state.counters["vehicles"] = (double)w.vehicles.size();
	state.counters["ns_per_vehicle"] = benchmark::Counter((double)state.iterations() * (double)w.vehicles.size(),
	                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed(state.iterations() * (int64_t)w.vehicles.size());
}
BENCHMARK(BM_convoy_vehicles_one_frame)->Iterations(frames)->Unit(benchmark::kMicrosecond);

constexpr long frame_ms = 20;

void BM_convoi_sync_step_2000(benchmark::State& state)
{
	convoy_world_t w;
	for (auto _ : state) {
		for (auto& c : w.convoys) {
			c->front()->clear_flag(ding_t::dirty);
			c->sync_step(frame_ms);
		}
	}
	state.counters["ns_per_convoy"] = benchmark::Counter((double)state.iterations() * (double)w.convoys.size(),
	                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed(state.iterations() * (int64_t)w.convoys.size());
}
BENCHMARK(BM_convoi_sync_step_2000)->Iterations(frames)->Unit(benchmark::kMicrosecond);

// The baseline of the convoys: their vehicles moved as far, without the convoy.
void BM_convoi_vehicles_same_distance_2000(benchmark::State& state)
{
	convoy_world_t w;
	uint32 const distance = 1280u * (uint32)frame_ms;
	for (auto _ : state) {
		for (vehikel_t* const v : w.vehicles) {
			v->clear_flag(ding_t::dirty);
			benchmark::DoNotOptimize(v->drive_distance(distance));
		}
	}
	state.counters["ns_per_vehicle"] = benchmark::Counter((double)state.iterations() * (double)w.vehicles.size(),
	                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed(state.iterations() * (int64_t)w.vehicles.size());
}
BENCHMARK(BM_convoi_vehicles_same_distance_2000)->Iterations(frames)->Unit(benchmark::kMicrosecond);

} // namespace
