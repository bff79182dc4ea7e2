#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/bruecke_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/settings.h"
#include "koltools.h"
#include "kolplan.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// The route search that the way tool runs on every pointer move: a road of
// some 500 squares over a 512 x 512 hilly map made as a player makes one,
// with and without bridges, and the worst case, a target walled in by
// water, where the search goes through everything within its cost limit.
// Nodes per second counts the search's expanded nodes.
namespace {

constexpr sint16 side = 512;

karte_t* hilly_world()
{
	static std::unique_ptr<karte_t> const welt = [] {
		load_demo_object_data();
		dr_select_backend(dr_backend_kind::headless);
		settings_t s;
		s.set_groesse(side, side);
		s.karte_nummer = 33;
		s.anzahl_staedte = 0;
		s.set_no_trees(true);
		set_random_seed(42, 33);
		auto w = std::make_unique<karte_t>(s);
		w->init(&s, nullptr);
		w->create_player(0, 1);
		return w;
	}();
	return welt.get();
}

// The first flat land square from k along the diagonal.
koord3d flat_land_from(karte_t const* welt, koord k, koord step)
{
	for (; welt->is_within_limits(k); k = k + step) {
		grund_t const* const gr = welt->lookup_kartenboden(k);
		if (!gr->ist_wasser() && gr->get_grund_hang() == 0 && !gr->hat_wege()) {
			return gr->get_pos();
		}
	}
	return koord3d::invalid;
}

// A flat square walled in by water on its eight neighbours: no way reaches it.
koord3d walled_in(karte_t* welt)
{
	static koord3d const target = [welt] {
		koord3d const t = flat_land_from(welt, koord(400, 300), koord(-1, -1));
		for (sint16 dy = -1; dy <= 1; dy++) {
			for (sint16 dx = -1; dx <= 1; dx++) {
				koord const k(t.x + dx, t.y + dy);
				if (k != t.get_2d()) {
					welt->access(k)->kartenboden_setzen(new wasser_t(welt, koord3d(k, welt->get_grundwasser())));
				}
			}
		}
		return t;
	}();
	return target;
}

void search(benchmark::State& state, bool bridges, bool reachable)
{
	karte_t* const welt = hilly_world();
	weg_besch_t const* const road = wegbauer_t::get_besch("Road");
	bruecke_besch_t const* const bridge = brueckenbauer_t::get_besch("RoadBridge");
	if (!road || !bridge) {
		state.SkipWithError("the demo object data has no road or road bridge");
		return;
	}
	koord3d const from = flat_land_from(welt, koord(60, 60), koord(1, 1));
	koord3d const to = reachable ? flat_land_from(welt, koord(400, 300), koord(-1, -1)) : walled_in(welt);
	wegbauer_t bauer(welt, welt->get_spieler(0));
	bauer.route_fuer(wegbauer_t::road, road, nullptr, bridges ? bridge : nullptr);
	uint64 nodes = 0;
	for (auto _ : state) {
		bauer.calc_route(from, to);
		nodes += bauer.get_search_steps();
		benchmark::DoNotOptimize(bauer.get_count());
	}
	state.counters["route"] = bauer.get_count();
	state.counters["nodes"] = (double)bauer.get_search_steps();
	state.counters["nodes_per_second"] = benchmark::Counter((double)nodes, benchmark::Counter::kIsRate);
}

void BM_way_tool_route_512_hilly(benchmark::State& state) { search(state, false, true); }
void BM_way_tool_route_512_hilly_bridges(benchmark::State& state) { search(state, true, true); }
void BM_way_tool_route_512_no_route(benchmark::State& state) { search(state, true, false); }
BENCHMARK(BM_way_tool_route_512_hilly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_way_tool_route_512_hilly_bridges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_way_tool_route_512_no_route)->Unit(benchmark::kMillisecond);

} // namespace
