/*
 * Simulates twelve months of a freshly generated world and times the stepping, with no added
 * players or with two. Rules and object data are loaded once and kept for both runs, while each
 * pass builds its own world from the same seeds, so that the runs start alike. Generating the
 * world, collecting the figures and tearing down happen with the timer paused. Besides the total
 * time, the counters tell how many slow steps ran, how long the longest took and what the players
 * had built.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench_support.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "koltools.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "player/spieler.h"

// One year of a generated 512 x 512 world with 32 towns, headless, with two
// passenger players and, as the baseline, the same world without them.
namespace {

constexpr sint16 side = 512;

// The general tools come before the object data's builder tools, as the
// program makes them, so that the players' tool numbers hold.
bool tools_then_demo_data()
{
	// The static runs the loading on the first call only; later calls get the remembered result.
	static bool const rules = [] {
		dr_select_backend(dr_backend_kind::headless);
		forget_object_data();
		create_tool_tables();
		load_demo_object_data();
		return stadt_t::cityrules_init(KOL_PROGRAM_DIR "/pak.demo/");
	}();
	return rules;
}

karte_t* new_world()
{
	halthandle_t::init(4096);
	convoihandle_t::init(4096);
	linehandle_t::init(4096);
	// Fixed seeds, together with the fixed map number below, keep the generated world the same for
	// both benchmarks.
	set_random_seed(42, 33);
	settings_t s;
	s.set_groesse(side, side);
	s.karte_nummer = 33;
	s.anzahl_staedte = 32;
	s.set_mittlere_einwohnerzahl(1600);
	s.set_no_trees(true);
	karte_t* const welt = new karte_t(s);
	welt->init(&s, nullptr);
	return welt;
}

void tear_down(karte_t* welt)
{
	// Relies on destroy() taking the convoy off the world's list; otherwise this loop would not
	// end.
	while (!welt->convoys().empty()) {
		welt->convoys().back()->destroy();
	}
	haltestelle_t::destroy_all(welt);
	delete welt;
}

void one_year(benchmark::State& state, int players)
{
	if (!tools_then_demo_data()) {
		state.SkipWithError("the demo object data did not load");
		return;
	}
	// The limit is a global setting, changed before the world is generated and put back after the
	// last pass.
	sint32 const saved_length = umgebung_t::intercity_road_max_length;
	umgebung_t::intercity_road_max_length = 200;
	uint32 lines = 0, convoys = 0, steps = 0, left = 0;
	double longest = 0;
	for (auto _ : state) {
		state.PauseTiming();
		karte_t* const welt = new_world();
		for (int i = 0; i < players; i++) {
			// Two players take the slots 3 and 4; the count after the year looks them up by the
			// same numbers.
			uint8 const nr = (uint8)(3 + i);
			welt->create_player(nr, 3);
			welt->get_spieler(nr)->set_active(true);
		}
		welt->set_paused(false);
		welt->switch_fast_forward(true);
		state.ResumeTiming();
		steps = 0;
		for (int m = 0; m < 12; m++) {
			sint32 const month = welt->get_current_month();
			// Only a change of month ends this loop, so the number of steps in a month is a result
			// and not fixed in advance.
			while (welt->get_current_month() == month) {
				welt->sync_step(100, true, false);
				auto const t0 = std::chrono::steady_clock::now();
				welt->step();
				// Covers step() alone, without the sync_step() before it.
				longest = std::max(longest,
				                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
				steps++;
			}
		}
		state.PauseTiming();
		lines = 0;
		left = 0;
		for (int i = 0; i < players; i++) {
			// A player that went bankrupt has left its slot.
			if (spieler_t* const sp = welt->get_spieler((uint8)(3 + i))) {
				lines += sp->get_line_management().get_line_count();
				left++;
			}
		}
		// Read before the teardown, which destroys the convoys. It counts those of all owners.
		convoys = welt->convoys().get_count();
		tear_down(welt);
		state.ResumeTiming();
	}
	umgebung_t::intercity_road_max_length = saved_length;
	state.counters["slow_steps"] = steps;
	state.counters["longest_step_ms"] = longest;
	state.counters["player_lines"] = lines;
	state.counters["players_left"] = left;
	state.counters["convoys"] = convoys;
}

void BM_passenger_players_year_none(benchmark::State& state)
{
	one_year(state, 0);
}
BENCHMARK(BM_passenger_players_year_none)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_passenger_players_year_two(benchmark::State& state)
{
	one_year(state, 2);
}
BENCHMARK(BM_passenger_players_year_two)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
