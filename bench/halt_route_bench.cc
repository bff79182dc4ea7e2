#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bauer/hausbauer.h"
#include "bench_support.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "besch/haus_besch.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/boden.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolware.h"
#include "kolworld.h"
#include "utils/cbuffer.h"
#include "vehicle/kolvehikel.h"

// The goods routing of stops on networks of 100, 1,000 and 10,000 stops:
// a grid of stops, one a square, each row and each column served by
// passenger buses in sections of 10 stops that share their end stops, so
// every stop is a transfer stop and every stop reaches every other.
// Measured: one search of a new packet between two stops drawn from a fixed
// sequence; the stop steps from a schedule change until the stops are idle
// again, with ten packets waiting at every stop; and routing 100,000
// waiting packets again.
namespace {

constexpr int section = 10;

struct network_t
{
	sint16 cols, rows;
	std::unique_ptr<karte_t> welt;
	std::vector<halthandle_t> stops;
	std::vector<std::unique_ptr<convoi_t>> convoys;
	ware_besch_t const* pax = nullptr;

	network_t(sint16 cols_, sint16 rows_) : cols(cols_), rows(rows_)
	{
		load_demo_object_data();  // its bus stop and bus
		pax = warenbauer_t::passenger_goods;
		halthandle_t::init(16384);
		convoihandle_t::init(4096);
		settings_t s;
		s.set_groesse(cols, rows);
		s.station_coverage = 0;
		welt = std::make_unique<karte_t>(s);
		welt->init_felder();
		// Land from the water level up: stops there need no dock.
		std::fill(welt->get_climate_table(), welt->get_climate_table() + 32, 4);
		for (sint16 y = 0; y <= rows; y++) {
			for (sint16 x = 0; x <= cols; x++) {
				welt->set_grid_hgt(koord(x, y), 0);
			}
		}
		haus_tile_besch_t const* const tile = hausbauer_t::get_besch("BusStop")->get_tile(0);
		for (sint16 y = 0; y < rows; y++) {
			for (sint16 x = 0; x < cols; x++) {
				grund_t* const gr = new boden_t(welt.get(), koord3d(x, y, 0), 0);
				welt->access(x, y)->kartenboden_setzen(gr);
				gr->obj_add(new gebaeude_t(welt.get(), gr->get_pos(), nullptr, tile));
				halthandle_t const h = haltestelle_t::create_halt(welt.get(), koord(x, y), nullptr);
				h->add_grund(gr);
				h->rebuild_station_type();
				stops.push_back(h);
			}
		}
		for (sint16 y = 0; y < rows; y++) {
			for (sint16 x = 0; x + 1 < cols; x += section - 1) {
				std::vector<koord> squares;
				for (sint16 i = x; i < cols && i < x + section; i++) {
					squares.push_back(koord(i, y));
				}
				bus(squares);
			}
		}
		for (sint16 x = 0; x < cols; x++) {
			for (sint16 y = 0; y + 1 < rows; y += section - 1) {
				std::vector<koord> squares;
				for (sint16 i = y; i < rows && i < y + section; i++) {
					squares.push_back(koord(x, i));
				}
				bus(squares);
			}
		}
		// The loader's way: every stop rebuilt before the game goes on.
		haltestelle_t::reset_reconnect_counter();
		do {
			haltestelle_t::step_all_halts();
		} while (haltestelle_t::get_rerouting_status() == 1);
		while (haltestelle_t::get_rerouting_status() != 0) {
			haltestelle_t::step_all_halts();
		}
	}

	~network_t()
	{
		haltestelle_t::destroy_all(welt.get());
		for (auto& c : convoys) {
			while (vehikel_basis_t* const v = c->remove_vehikel_at(0)) {
				delete v;
			}
		}
		convoys.clear();
		welt.reset();
		convoihandle_t::init(0);
	}

	// A bus without a line over the squares, there and back.
	void bus(std::vector<koord> const& squares)
	{
		cbuffer_t text;
		text.printf("0|1|");
		for (koord const k : squares) {
			text.printf("%i,%i,0,0,0|", k.x, k.y);
		}
		auto* const fpl = new autofahrplan_t();
		fpl->sscanf_schedule(welt.get(), text);
		convoi_t* const cnv = new convoi_t("bus");
		convoys.emplace_back(cnv);
		cnv->add_vehikel(vehikelbauer_t::baue(koord3d(squares[0], 0), nullptr, nullptr, vehikelbauer_t::get_info("Bus")));
		cnv->take_schedule(fpl);
		for (koord const k : squares) {
			welt->access(k)->get_halt()->add_convoy(cnv->self);
		}
	}

	halthandle_t stop_at(uint32 i) const { return stops[i % stops.size()]; }

	// A square up to 6 squares off h in either direction, never h's own:
	// few legs away, in reach of the default limits of transfers and nodes.
	koord near(halthandle_t h, uint32 r) const
	{
		koord const o = h->get_init_pos();
		sint16 x = (sint16)(o.x + (sint16)(r % 13) - 6);
		sint16 y = (sint16)(o.y + (sint16)((r / 13) % 13) - 6);
		x = x < 0 ? 0 : x >= cols ? (sint16)(cols - 1) : x;
		y = y < 0 ? 0 : y >= rows ? (sint16)(rows - 1) : y;
		if (koord(x, y) == o) {
			x = (sint16)(x > 0 ? x - 1 : x + 1);
		}
		return koord(x, y);
	}

	// Ten packets of passengers waiting at every stop, for squares near it.
	void fill_stops()
	{
		uint32 r = 777;
		for (halthandle_t const h : stops) {
			for (int i = 0; i < 10; i++) {
				r = r * 1103515245u + 12345u;
				ware_t w(pax);
				w.amount = 1;
				w.set_zielpos(near(h, r >> 8));
				h->store_goods(w);
			}
		}
	}

	uint64_t waiting() const
	{
		uint64_t n = 0;
		for (halthandle_t const h : stops) {
			n += h->get_waiting_goods(0) ? h->get_waiting_goods(0)->get_count() : 0;
		}
		return n;
	}
};

// A fixed sequence of numbers for the pairs of stops.
struct sequence_t
{
	uint32 state = 12345;
	uint32 next() { return state = state * 1103515245u + 12345u; }
};

void BM_search_route(benchmark::State& state)
{
	sint16 const cols = (sint16)state.range(0), rows = (sint16)state.range(1);
	network_t n(cols, rows);
	sequence_t seq;
	int64_t found = 0;
	for (auto _ : state) {
		halthandle_t const start = n.stop_at(seq.next() >> 8);
		koord const dest = n.stop_at(seq.next() >> 8)->get_init_pos();
		ware_t w(n.pax);
		w.amount = 1;
		w.set_zielpos(dest);
		ware_t back(n.pax);
		int const r = haltestelle_t::search_route(&start, 1, false, w, &back);
		found += r == haltestelle_t::ROUTE_FOUND || r == haltestelle_t::ROUTE_WALKING;
	}
	// Far pairs of the large grid need more than the 9 transfers allowed.
	state.counters["found_share"] = (double)found / (double)state.iterations();
	state.counters["stops"] = (double)n.stops.size();
	state.counters["per_search"] =
		benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_search_route)->Args({ 10, 10 })->Args({ 40, 25 })->Args({ 100, 100 })->Unit(benchmark::kMicrosecond);

// After a schedule change: stop steps (each one slow step's share) until
// the connections are rebuilt and the waiting goods routed again.
void BM_stop_steps_after_schedule_change(benchmark::State& state)
{
	sint16 const cols = (sint16)state.range(0), rows = (sint16)state.range(1);
	network_t n(cols, rows);
	n.fill_stops();
	int steps = 0;
	int rebuild_steps = 0;
	for (auto _ : state) {
		n.welt->increment_schedule_counter();
		steps = 0;
		rebuild_steps = 0;
		do {
			haltestelle_t::step_all_halts();
			steps++;
			if (rebuild_steps == 0 && haltestelle_t::get_rerouting_status() != 1) {
				rebuild_steps = steps;
			}
		} while (haltestelle_t::get_rerouting_status() != 0);
	}
	state.counters["kept_share"] = (double)n.waiting() / (10.0 * (double)n.stops.size());
	state.counters["stops"] = (double)n.stops.size();
	state.counters["slow_steps"] = steps;
	state.counters["steps_to_rebuilt"] = rebuild_steps;
	state.counters["per_step"] = benchmark::Counter((double)state.iterations() * steps,
	                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_stop_steps_after_schedule_change)->Args({ 10, 10 })->Args({ 40, 25 })->Args({ 100, 100 })
	->Unit(benchmark::kMillisecond);

// 100,000 waiting packets, 10 at each of the 10,000 stops, routed again
// with a budget that never runs out.
void BM_reroute_100k_packets(benchmark::State& state)
{
	network_t n(100, 100);
	n.fill_stops();
	for (auto _ : state) {
		for (halthandle_t const h : n.stops) {
			sint16 budget = 32767;
			while (!h->reroute_waiting_goods(budget)) {
				budget = 32767;
			}
		}
	}
	state.counters["kept_share"] = (double)n.waiting() / 100000.0;
	state.counters["per_packet"] = benchmark::Counter((double)state.iterations() * 100000.0,
	                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_reroute_100k_packets)->Unit(benchmark::kMillisecond);

} // namespace
