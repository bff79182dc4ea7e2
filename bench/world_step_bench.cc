#include <benchmark/benchmark.h>

#include "boden/boden.h"
#include "boden/grund.h"
#include "kolworld.h"
#include "platform/kolsys.h"

// The world's stepping on an empty large map: one synchronous step with
// its slow step (the fast-forward pair), and a whole season pass over
// every ground, against the bare walk over the same squares.
namespace {

constexpr sint16 map_side = 1024;

karte_t* flat_world(sint16 side)
{
	dr_select_backend(dr_backend_kind::headless);
	settings_t s;
	s.set_groesse(side, side);
	karte_t* const welt = new karte_t(s);
	welt->init_felder();
	for (sint16 y = 0; y < side; y++) {
		for (sint16 x = 0; x < side; x++) {
			welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, 0), 0));
		}
	}
	welt->set_paused(false);
	welt->switch_fast_forward(true);
	return welt;
}

karte_t* bench_world()
{
	static karte_t* const welt = flat_world(map_side);
	return welt;
}

// Outside the season pass and the month change: what a step costs itself.
void BM_world_sync_step_and_step(benchmark::State& state)
{
	karte_t* const welt = bench_world();
	while (welt->get_season_passes_pending() > 0) {
		welt->step();
	}
	for (auto _ : state) {
		welt->sync_step(100, true, false);
		welt->step();
		if (welt->get_season_passes_pending() > 0) {
			state.PauseTiming();
			while (welt->get_season_passes_pending() > 0) {
				welt->step();
			}
			state.ResumeTiming();
		}
	}
	state.SetItemsProcessed(state.iterations());
	state.SetLabel("items = steps");
}
BENCHMARK(BM_world_sync_step_and_step);

// One whole pass of the season update over 1M squares, spread over its steps.
void BM_world_season_pass(benchmark::State& state)
{
	karte_t* const welt = bench_world();
	for (auto _ : state) {
		welt->add_season_pass();
		while (welt->get_season_passes_pending() > 0) {
			welt->sync_step(100, true, false);
			welt->step();
		}
	}
	state.SetItemsProcessed(state.iterations() * (sint64)map_side * map_side);
	state.SetLabel("items = squares");
}
BENCHMARK(BM_world_season_pass)->Unit(benchmark::kMillisecond);

// Baseline: the same squares walked with their grounds' season check alone.
void BM_world_season_walk_baseline(benchmark::State& state)
{
	karte_t* const welt = bench_world();
	for (auto _ : state) {
		for (sint16 y = 0; y < map_side; y++) {
			for (sint16 x = 0; x < map_side; x++) {
				planquadrat_t const* const pl = welt->access(x, y);
				for (uint32 i = 0; i < pl->get_boden_count(); i++) {
					pl->get_boden_bei(i)->check_season(welt->get_current_month());
				}
			}
		}
	}
	state.SetItemsProcessed(state.iterations() * (sint64)map_side * map_side);
	state.SetLabel("items = squares");
}
BENCHMARK(BM_world_season_walk_baseline)->Unit(benchmark::kMillisecond);

}
