#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "bench_support.h"
#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/autofahrplan.h"
#include "dings/gebaeude.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolware.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "strassendepot.h"
#include "utils/cbuffer.h"
#include "vehicle/kolvehikel.h"

// The world of the first milestone, fifty times over: fifty roads of 22
// squares, each with a bus depot at its west end, stop A two squares in and
// stop B at its east end, one line A-B with four buses out of the depot;
// passengers appear at both ends every slow step. Measured: one game month
// of frames and slow steps, against the same month of the same world
// without buses; and new packets routed and stored at their start stop.
namespace {

constexpr int line_count = 50;
constexpr int buses_per_line = 4;
constexpr sint16 row_spacing = 4;

struct bus_world_t
{
	std::unique_ptr<karte_t> welt;
	spieler_t* sp = nullptr;
	std::vector<halthandle_t> a_stops, b_stops;
	uint64 packets = 0;

	explicit bus_world_t(int buses)
	{
		load_demo_object_data();
		dr_select_backend(dr_backend_kind::headless);
		halthandle_t::init(1024);
		convoihandle_t::init(1024);
		linehandle_t::init(1024);
		settings_t s;
		s.set_groesse(32, (sint16)(line_count * row_spacing));
		welt = std::make_unique<karte_t>(s);
		welt->make_empty_world();
		std::fill(welt->get_climate_table(), welt->get_climate_table() + 32, 4);
		sp = welt->get_spieler(0);
		for (int i = 0; i < line_count; i++) {
			build_line((sint16)(1 + i * row_spacing), i < buses / buses_per_line ? buses_per_line : 0);
		}
		welt->set_paused(false);
		for (int n = 0; n < 1000 && haltestelle_t::get_rerouting_status() != 0; n++) {
			haltestelle_t::step_all_halts();
		}
	}

	~bus_world_t()
	{
		welt.reset();
		halthandle_t::init(0);
		convoihandle_t::init(0);
	}

	void build_line(sint16 y, int buses)
	{
		weg_besch_t const* const road = wegbauer_t::get_earliest_way(road_wt);
		for (sint16 x = 3; x <= 24; x++) {
			ribi_t::ribi const dirs = (x > 3 ? ribi_t::west : ribi_t::none) | (x < 24 ? ribi_t::east : ribi_t::none);
			weg_t* const w = weg_t::alloc(road_wt);
			w->set_besch(road);
			welt->lookup_kartenboden(koord(x, y))->neuen_weg_bauen(w, dirs, sp);
		}
		a_stops.push_back(stop(koord(5, y)));
		b_stops.push_back(stop(koord(23, y)));
		grund_t* const gr = welt->lookup_kartenboden(koord(3, y));
		haus_besch_t const* const depot_building = hausbauer_t::get_besch("BusDepot");
		strassendepot_t* const dep = new strassendepot_t(welt.get(), gr->get_pos(), sp, depot_building->get_tile(0));
		gr->obj_add(dep);

		cbuffer_t text;
		text.printf("0|1|5,%i,%i,0,0|23,%i,%i,0,0|", y, gr->get_pos().z, y, gr->get_pos().z);
		autofahrplan_t* const fpl = new autofahrplan_t();
		fpl->sscanf_schedule(welt.get(), text);
		fpl->eingabe_abschliessen();
		linehandle_t const line = sp->get_line_management().create_line(kolline_t::truckline, sp);
		line->set_schedule(fpl);
		for (int b = 0; b < buses; b++) {
			convoihandle_t cnv;
			dep->append_vehicle(cnv, dep->buy_vehicle(vehikelbauer_t::get_info("Bus")), false, false);
			cnv->set_line(line);
			dep->start_convoi(cnv, false);
		}
	}

	halthandle_t stop(koord k) const
	{
		grund_t* const gr = welt->lookup_kartenboden(k);
		haus_tile_besch_t const* const tile = hausbauer_t::get_besch("BusStop")->get_tile(0);
		gr->obj_add(new gebaeude_t(welt.get(), gr->get_pos(), sp, tile));
		halthandle_t const h = haltestelle_t::create_halt(welt.get(), k, sp);
		h->add_grund(gr);
		h->rebuild_station_type();
		return h;
	}

	// A packet of passengers at one end of line i for the square beside the other end.
	void passengers(size_t i, bool at_a)
	{
		halthandle_t start = at_a ? a_stops[i] : b_stops[i];
		halthandle_t const other = at_a ? b_stops[i] : a_stops[i];
		ware_t w(warenbauer_t::passenger_goods);
		w.amount = 2;
		w.set_zielpos(other->get_init_pos() + koord(0, 1));
		if (haltestelle_t::search_route(&start, 1, false, w, nullptr) == haltestelle_t::ROUTE_FOUND) {
			start->starte_mit_route(w);
		}
		packets++;
	}

	// One game month: frames of 50 ms, a slow step every fourth frame, two
	// packets a line each slow step.
	void run_month()
	{
		uint32 const month = welt->get_ticks_per_world_month();
		for (uint32 t = 0, frame = 0; t < month; t += 50, frame++) {
			welt->sync_step(50, true, false);
			if (frame % 4 == 3) {
				for (size_t i = 0; i < a_stops.size(); i++) {
					passengers(i, true);
					passengers(i, false);
				}
				welt->step();
			}
		}
	}
};

void month_of(benchmark::State& state, int buses)
{
	bus_world_t world(buses);
	for (auto _ : state) {
		world.run_month();
	}
	sint64 transported = 0;
	for (convoihandle_t const& cnv : world.welt->convoys()) {
		for (int m = 0; m < convoi_t::MAX_MONTHS; m++) {
			transported += cnv->get_finance_history(m, convoi_t::CONVOI_TRANSPORTED);
		}
	}
	state.counters["convoys"] = (double)world.welt->convoys().get_count();
	state.counters["transported"] = (double)transported;
	state.counters["packets"] = (double)world.packets;
}

void BM_bus_world_month(benchmark::State& state) { month_of(state, line_count * buses_per_line); }
BENCHMARK(BM_bus_world_month)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the same world, stops, lines and passengers without any bus.
void BM_bus_world_month_without_buses(benchmark::State& state) { month_of(state, 0); }
BENCHMARK(BM_bus_world_month_without_buses)->Unit(benchmark::kMillisecond)->Iterations(3);

// New packets of passengers routed and stored, at both ends of every line in turn.
void BM_bus_world_passenger_packets(benchmark::State& state)
{
	bus_world_t world(line_count * buses_per_line);
	size_t i = 0;
	for (auto _ : state) {
		world.passengers(i % world.a_stops.size(), (i / world.a_stops.size()) % 2 == 0);
		i++;
	}
	state.SetItemsProcessed(state.iterations());
	state.SetLabel("items = packets");
}
BENCHMARK(BM_bus_world_passenger_packets);

} // namespace
