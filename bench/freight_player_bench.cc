#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bauer/fabrikbauer.h"
#include "bench_support.h"
#include "boden/boden.h"
#include "dataobj/settings.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "player/ai_goods.h"

// The freight computer player on a flat 512 x 512 map with 40 factories, 20
// coal mines each supplying the power plant 30 squares east: the slow step
// with four freight players against the same world's slow step with none,
// and the longest single step while one player plans and builds.
namespace {

constexpr sint16 side = 512;
constexpr int pairs = 20;

karte_t* welt = nullptr;
int built_with = -1;

void tear_down()
{
	if (!welt) {
		return;
	}
	while (!welt->convoys().empty()) {
		welt->convoys().back()->destroy();
	}
	haltestelle_t::destroy_all(welt);
	delete welt;
	welt = nullptr;
}

// The general tools come before the object data's builder tools, as the
// program makes them, so that the players' tool numbers hold.
void tools_then_demo_data()
{
	static bool done = false;
	if (done) {
		return;
	}
	forget_object_data();
	create_tool_tables();
	load_demo_object_data();
	done = true;
}

// One world at a time: another number of players builds it anew.
karte_t* world_with(int players)
{
	if (welt && built_with == players) {
		return welt;
	}
	tear_down();
	tools_then_demo_data();
	halthandle_t::init(1024);
	convoihandle_t::init(1024);
	linehandle_t::init(1024);
	dr_select_backend(dr_backend_kind::headless);
	settings_t s;
	s.set_groesse(side, side);
	s.set_grundwasser(-2);
	welt = new karte_t(s);
	welt->init_felder();
	// Temperate land above the water: on land of the water climate the stops
	// serve no factory and the players built the same supply again and again.
	std::fill(welt->get_climate_table(), welt->get_climate_table() + 32, 4);
	for (sint16 y = 0; y < side; y++) {
		for (sint16 x = 0; x < side; x++) {
			welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, 0), 0));
		}
	}
	welt->create_player(0, 1);
	welt->create_player(1, 1);
	fabrik_besch_t const* const mine_kind = fabrikbauer_t::get_fabesch("Coal Mine");
	fabrik_besch_t const* const plant_kind = fabrikbauer_t::get_fabesch("Coal Power Plant");
	for (int i = 0; i < pairs; i++) {
		koord const m((sint16)(20 + (i % 4) * 120), (sint16)(20 + (i / 4) * 95));
		koord const p((sint16)(m.x + 30), m.y);
		fabrik_t* const mine = new fabrik_t(welt, koord3d(m, 0), nullptr, mine_kind, -1);
		mine->build(0, false, false);
		welt->insert_factory(mine);
		fabrik_t* const plant = new fabrik_t(welt, koord3d(p, 0), nullptr, plant_kind, -1);
		plant->build(0, false, false);
		welt->insert_factory(plant);
		mine->add_lieferziel(p);
		plant->add_supplier(m);
	}
	for (int i = 0; i < players; i++) {
		uint8 const nr = (uint8)(3 + i);
		welt->create_player(nr, 2);
		ai_goods_t* const ai = static_cast<ai_goods_t*>(welt->get_spieler(nr));
		ai->set_active(true);
	}
	welt->set_paused(false);
	welt->switch_fast_forward(true);
	built_with = players;
	return welt;
}

void slow_steps(benchmark::State& state, int players)
{
	karte_t* const w = world_with(players);
	// A step in which the first player's state or waiting time changed
	// holds one of its planning states.
	ai_goods_t const* const ai = players ? static_cast<ai_goods_t const*>(w->get_spieler(3)) : nullptr;
	double longest = 0;
	double longest_planning = 0;
	uint32 planning_steps = 0;
	for (auto _ : state) {
		state.PauseTiming();
		w->sync_step(100, true, false);
		ai_goods_t::zustand const was = ai ? ai->get_state() : ai_goods_t::NR_PICK_ROOT;
		sint32 const waited = ai ? ai->get_next_work_step() : 0;
		state.ResumeTiming();
		auto const t0 = std::chrono::steady_clock::now();
		w->step();
		double const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
		longest = std::max(longest, ms);
		if (ai && (ai->get_state() != was || ai->get_next_work_step() != waited)) {
			longest_planning = std::max(longest_planning, ms);
			planning_steps++;
		}
	}
	state.counters["longest_step_ms"] = longest;
	if (ai) {
		state.counters["longest_planning_ms"] = longest_planning;
		state.counters["planning_steps"] = planning_steps;
	}
	state.counters["convoys"] = (double)w->convoys().get_count();
	uint32 lines = 0;
	for (int i = 0; i < players; i++) {
		lines += w->get_spieler((uint8)(3 + i))->get_line_management().get_line_count();
	}
	state.counters["lines"] = lines;
	state.SetItemsProcessed(state.iterations());
	state.SetLabel("items = slow steps");
}

void BM_freight_players_none(benchmark::State& state)
{
	slow_steps(state, 0);
}
BENCHMARK(BM_freight_players_none)->Iterations(40000)->Unit(benchmark::kMicrosecond);

void BM_freight_players_four(benchmark::State& state)
{
	slow_steps(state, 4);
}
BENCHMARK(BM_freight_players_four)->Iterations(40000)->Unit(benchmark::kMicrosecond);

// One player; the counter is the longest single slow step, which holds its
// longest planning state (the world's own share is the first group's mean).
void BM_freight_player_longest_state(benchmark::State& state)
{
	slow_steps(state, 1);
	tear_down();
}
BENCHMARK(BM_freight_player_longest_state)->Iterations(40000)->Unit(benchmark::kMicrosecond);

} // namespace
