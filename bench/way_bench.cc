#include <benchmark/benchmark.h>

#include <vector>

#include "boden/boden.h"
#include "boden/wege/strasse.h"
#include "kolplan.h"
#include "kolworld.h"

// The monthly roll of every way, against the same roll over a plain array,
// and destroying a world full of roads at two sizes (the time per way must
// not grow with the number of ways), against a world of bare land.
namespace {

settings_t way_settings(sint16 side)
{
	settings_t s;
	s.set_groesse(side, side);
	return s;
}

// A world of side x side squares of land, each with a road when asked.
karte_t* make_world(sint16 side, bool roads)
{
	auto* const welt = new karte_t(way_settings(side));
	welt->init_felder();
	for (sint16 y = 0; y < side; y++) {
		for (sint16 x = 0; x < side; x++) {
			grund_t* const gr = new boden_t(welt, koord3d(x, y, 0), 0);
			welt->access(x, y)->kartenboden_setzen(gr);
			if (roads) {
				strasse_t* const road = new strasse_t(welt);
				road->set_pos(gr->get_pos());
				gr->obj_add(road);
				gr->set_flag(grund_t::has_way1);
			}
		}
	}
	return welt;
}

void BM_weg_neuer_monat(benchmark::State& state)
{
	karte_t* const welt = make_world(1000, true);  // 1M ways
	for (auto _ : state) {
		for (weg_t* const w : weg_t::get_alle_wege()) {
			w->neuer_monat();
		}
	}
	state.SetItemsProcessed(state.iterations() * (int64_t)weg_t::get_alle_wege().get_count());
	delete welt;
}
BENCHMARK(BM_weg_neuer_monat)->Unit(benchmark::kMillisecond);

// Baseline: the same roll over 1M statistics blocks in one array.
void BM_plain_array_month_roll(benchmark::State& state)
{
	struct stats_t { sint16 s[2][2]; };
	std::vector<stats_t> all(1000000, stats_t{ { { 1, 2 }, { 3, 4 } } });
	for (auto _ : state) {
		for (stats_t& st : all) {
			for (int k = 0; k < 2; k++) {
				st.s[1][k] = st.s[0][k];
				st.s[0][k] = 0;
			}
		}
		benchmark::DoNotOptimize(all.data());
	}
	state.SetItemsProcessed(state.iterations() * (int64_t)all.size());
}
BENCHMARK(BM_plain_array_month_roll)->Unit(benchmark::kMillisecond);

// Destroying a world of side x side squares (range 0), with a road on each
// (range 1) or bare.
void BM_world_destroy(benchmark::State& state)
{
	sint16 const side = (sint16)state.range(0);
	bool const roads = state.range(1) != 0;
	for (auto _ : state) {
		state.PauseTiming();
		karte_t* const welt = make_world(side, roads);
		state.ResumeTiming();
		delete welt;
	}
	state.SetItemsProcessed(state.iterations() * (int64_t)side * side);
}
BENCHMARK(BM_world_destroy)->Args({ 500, 1 })->Args({ 1000, 1 })->Args({ 1000, 0 })->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
