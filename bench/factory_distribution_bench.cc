#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bench_support.h"
#include "besch/haus_besch.h"
#include "boden/boden.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/settings.h"
#include "dings/gebaeude.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolware.h"
#include "kolworld.h"
#include "utils/cbuffer.h"
#include "vehicle/kolvehikel.h"

// The distribution of 1,000 coal mines with full outputs, each to two power
// plants a few cells away, over a grid of truck stops (one a cell, served by
// coal trucks in sections of 10 stops along every row and column), against
// the same number of plain goods route searches from the same stops to the
// same consumers. Between rounds the stops give their goods back, so every
// distribution finds room.
namespace {

constexpr sint16 cols = 40;
constexpr sint16 rows = 30;
constexpr sint16 cell = 4;
constexpr int section = 10;

struct coal_world_t
{
	karte_t* welt = nullptr;
	std::vector<fabrik_t*> mines;
	std::vector<halthandle_t> mine_stops;
	std::vector<convoi_t*> trucks;
	ware_besch_t const* coal = nullptr;

	coal_world_t()
	{
		load_demo_object_data();
		coal = warenbauer_t::get_info_by_name("Coal");
		halthandle_t::init(4096);
		convoihandle_t::init(4096);
		settings_t s;
		s.set_groesse(cols * cell, rows * cell);
		s.station_coverage = 1;
		welt = new karte_t(s);
		welt->init_felder();
		// Land from the water level up: stops there need no dock.
		std::fill(welt->get_climate_table(), welt->get_climate_table() + 32, 4);
		for (sint16 y = 0; y < rows * cell; y++) {
			for (sint16 x = 0; x < cols * cell; x++) {
				welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, 0), 0));
			}
		}
		std::vector<halthandle_t> grid;
		std::vector<fabrik_t*> plants;
		haus_tile_besch_t const* const tile = hausbauer_t::get_besch("TruckStop")->get_tile(0);
		for (sint16 y = 0; y < rows; y++) {
			for (sint16 x = 0; x < cols; x++) {
				bool const plant = (x + y) % 6 == 5;
				char const* const kind = plant ? "Coal Power Plant" : "Coal Mine";
				fabrik_t* const fab = new fabrik_t(welt, koord3d(x * cell, y * cell, 0), nullptr, fabrikbauer_t::get_fabesch(kind), 100);
				fab->build(0, false, false);
				welt->insert_factory(fab);
				// The stop covers its own factory's east side alone.
				grund_t* const gr = welt->lookup_kartenboden(koord((sint16)(x * cell + 2), (sint16)(y * cell + 1)));
				gr->obj_add(new gebaeude_t(welt, gr->get_pos(), nullptr, tile));
				halthandle_t const h = haltestelle_t::create_halt(welt, gr->get_pos().get_2d(), nullptr);
				h->add_grund(gr);
				h->rebuild_station_type();
				grid.push_back(h);
				(plant ? plants : mines).push_back(fab);
				if (!plant) {
					mine_stops.push_back(h);
				}
			}
		}
		mines.resize(1000);
		mine_stops.resize(1000);
		for (fabrik_t* const mine : mines) {
			// The two nearest plants.
			std::vector<fabrik_t*> by_distance(plants);
			koord const m = mine->get_pos().get_2d();
			std::partial_sort(by_distance.begin(), by_distance.begin() + 2, by_distance.end(), [m](fabrik_t* a, fabrik_t* b) {
				return koord_distance(a->get_pos().get_2d(), m) < koord_distance(b->get_pos().get_2d(), m);
			});
			mine->add_lieferziel(by_distance[0]->get_pos().get_2d());
			mine->add_lieferziel(by_distance[1]->get_pos().get_2d());
		}
		for (sint16 y = 0; y < rows; y++) {
			for (sint16 x = 0; x + 1 < cols; x += section - 1) {
				std::vector<halthandle_t> leg;
				for (sint16 i = x; i < cols && i < x + section; i++) {
					leg.push_back(grid[(size_t)(y * cols + i)]);
				}
				truck(leg);
			}
		}
		for (sint16 x = 0; x < cols; x++) {
			for (sint16 y = 0; y + 1 < rows; y += section - 1) {
				std::vector<halthandle_t> leg;
				for (sint16 i = y; i < rows && i < y + section; i++) {
					leg.push_back(grid[(size_t)(i * cols + x)]);
				}
				truck(leg);
			}
		}
		haltestelle_t::reset_reconnect_counter();
		do {
			haltestelle_t::step_all_halts();
		} while (haltestelle_t::get_rerouting_status() == 1);
		while (haltestelle_t::get_rerouting_status() != 0) {
			haltestelle_t::step_all_halts();
		}
	}

	// A coal truck without a line calling at the stops, there and back.
	void truck(std::vector<halthandle_t> const& leg)
	{
		cbuffer_t text;
		text.printf("0|1|");
		for (halthandle_t const h : leg) {
			koord const k = h->get_init_pos();
			text.printf("%i,%i,0,0,0|", k.x, k.y);
		}
		auto* const fpl = new autofahrplan_t();
		fpl->sscanf_schedule(welt, text);
		convoi_t* const cnv = new convoi_t("truck");
		trucks.push_back(cnv);
		cnv->add_vehikel(vehikelbauer_t::baue(koord3d(leg[0]->get_init_pos(), 0), nullptr, nullptr, vehikelbauer_t::get_info("CoalTruck")));
		cnv->take_schedule(fpl);
		for (halthandle_t const h : leg) {
			h->add_convoy(cnv->self);
		}
	}

	sint64 flow() const
	{
		sint64 sum = 0;
		for (fabrik_t const* const mine : mines) {
			sum += mine->get_ausgang()[0].get_stat(0, FAB_GOODS_STAT_FLOW);
		}
		return sum;
	}

	// Every mine full again, every stop without coal.
	void refill()
	{
		for (size_t i = 0; i < mines.size(); i++) {
			ware_production_t& out = mines[i]->access_ausgang()[0];
			out.amount = out.max_amount - 1;
			for (koord const k : mines[i]->get_lieferziele()) {
				ware_t w(coal);
				w.set_zielpos(k);
				while (mine_stops[i]->take_back_goods(w, 1u << 22)) {
				}
			}
		}
	}
};

coal_world_t& world()
{
	static coal_world_t* w = new coal_world_t();  // lives with the program
	return *w;
}

void BM_factory_distribution_1000(benchmark::State& state)
{
	coal_world_t& w = world();
	w.refill();
	sint64 const flow_before = w.flow();
	size_t i = 0;
	for (auto _ : state) {
		w.mines[i]->verteile_waren(0);
		if (++i == w.mines.size()) {
			state.PauseTiming();
			w.refill();
			i = 0;
			state.ResumeTiming();
		}
	}
	// Units handed to stops per distribution: 10 when every one found room.
	state.counters["sent"] = (double)(w.flow() - flow_before) / (double)state.iterations();
	state.SetItemsProcessed(state.iterations());
	state.SetLabel("items = distributions");
}
BENCHMARK(BM_factory_distribution_1000)->Unit(benchmark::kMicrosecond);

void BM_goods_route_search_1000(benchmark::State& state)
{
	coal_world_t& w = world();
	size_t i = 0;
	int64_t found = 0;
	for (auto _ : state) {
		fabrik_t const* const mine = w.mines[i];
		ware_t packet(w.coal);
		packet.amount = 10;
		packet.for_factory = 1;
		packet.set_zielpos(mine->get_lieferziele()[i & 1]);
		int const r = haltestelle_t::search_route(&w.mine_stops[i], 1, false, packet, nullptr);
		found += r == haltestelle_t::ROUTE_FOUND;
		i = i + 1 == w.mines.size() ? 0 : i + 1;
	}
	state.counters["found"] = (double)found / (double)state.iterations();
	state.SetItemsProcessed(state.iterations());
	state.SetLabel("items = route searches");
}
BENCHMARK(BM_goods_route_search_1000)->Unit(benchmark::kMicrosecond);

} // namespace
