#include <benchmark/benchmark.h>

#include "bauer/fabrikbauer.h"
#include "bench_support.h"
#include "boden/boden.h"
#include "dataobj/settings.h"
#include "kolfab.h"
#include "kolworld.h"
#include "platform/kolsys.h"

// One slow step of a world with 5000 factories of the demo set's kinds, a
// 3 x 3 cell each, against the same world's slow step without them.
namespace {

constexpr sint16 cells = 71;  // per row
constexpr sint16 side = cells * 3 + 3;
constexpr uint32 factory_count = 5000;

char const* const kinds[] = { "Coal Mine", "Coal Power Plant", "Flour Mill", "Grocery",
                              "Oil Well",  "Oil Refinery",     "Oil Power Plant", "Farm" };

karte_t* welt = nullptr;
uint32 built_with = 0xFFFFFFFFu;

// One world at a time: a new count of factories builds the world anew.
karte_t* world_with(uint32 factories)
{
	if (welt && built_with == factories) {
		return welt;
	}
	delete welt;
	load_demo_object_data();
	dr_select_backend(dr_backend_kind::headless);
	settings_t s;
	s.set_groesse(side, side);
	welt = new karte_t(s);
	welt->init_felder();
	for (sint16 y = 0; y < side; y++) {
		for (sint16 x = 0; x < side; x++) {
			welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, 0), 0));
		}
	}
	for (uint32 i = 0; i < factories; i++) {
		koord const k((sint16)(1 + (i % cells) * 3), (sint16)(1 + (i / cells) * 3));
		fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch(kinds[i % (sizeof(kinds) / sizeof(kinds[0]))]);
		fabrik_t* const fab = new fabrik_t(welt, koord3d(k, 0), nullptr, besch, -1);
		fab->build(0, false, false);
		// Inputs half full, so that processors and consumers work.
		for (ware_production_t& w : fab->access_eingang()) {
			w.amount = w.max_amount / 2;
		}
		welt->insert_factory(fab);
	}
	welt->set_paused(false);
	welt->switch_fast_forward(true);
	built_with = factories;
	return welt;
}

void step_world(benchmark::State& state, uint32 factories)
{
	karte_t* const w = world_with(factories);
	for (auto _ : state) {
		state.PauseTiming();
		w->sync_step(100, true, false);  // the clock, and the smoke rising
		state.ResumeTiming();
		w->step();
	}
	state.SetItemsProcessed(state.iterations() * (factories ? factories : 1));
	state.SetLabel(factories ? "items = factories" : "items = steps");
}

void BM_world_step_without_factories(benchmark::State& state)
{
	step_world(state, 0);
}
BENCHMARK(BM_world_step_without_factories);

void BM_world_step_5000_factories(benchmark::State& state)
{
	step_world(state, factory_count);
}
BENCHMARK(BM_world_step_5000_factories)->Unit(benchmark::kMicrosecond);

} // namespace
