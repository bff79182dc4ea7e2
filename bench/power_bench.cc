#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/powernet.h"
#include "dings/gebaeude.h"
#include "dings/leitung.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "kolfab.h"
#include "kolworld.h"
#include "platform/kolsys.h"

// The power networks: the slow step's power work of 1,000 nets that hold
// 100,000 line tiles with a feed and a consumer each, against stepping the
// bare nets; and splitting one net of 100,000 tiles by removing a line at
// its centre (each later neighbour floods the whole group again).
namespace {

karte_t* flat_world(sint16 w, sint16 h)
{
	dr_select_backend(dr_backend_kind::headless);
	settings_t s;
	s.set_groesse(w, h);
	karte_t* const welt = new karte_t(s);
	welt->init_felder();
	for (sint16 y = 0; y < h; y++) {
		for (sint16 x = 0; x < w; x++) {
			welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, 0), 0));
		}
	}
	welt->create_player(2, 1);
	welt->create_player(3, 1);
	return welt;
}

template<class T> T* build(karte_t* welt, sint16 x, sint16 y, spieler_t* sp)
{
	grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
	T* const line = new T(welt, gr->get_pos(), sp);
	gr->obj_add(line);
	line->laden_abschliessen();
	return line;
}

struct net_rows_t
{
	static constexpr sint16 rows = 1000;
	static constexpr sint16 length = 100;  // line tiles per row, transformers included
	karte_t* welt;
	std::vector<std::unique_ptr<fabrik_t>> factories;

	fabrik_t* factory(sint16 x, sint16 y)
	{
		grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
		factories.push_back(std::make_unique<fabrik_t>(welt, gr->get_pos(), nullptr, nullptr, 0));
		gebaeude_t* const gb = new gebaeude_t(welt, gr->get_pos(), nullptr, nullptr);
		gb->set_fab(factories.back().get());
		gr->obj_add(gb);
		return factories.back().get();
	}

	// Rows of alternating owners do not link: one net per row.
	net_rows_t() : welt(flat_world(length + 2, rows))
	{
		for (sint16 y = 0; y < rows; y++) {
			spieler_t* const sp = welt->get_spieler(y % 2 ? 3 : 2);
			factory(0, y);
			factory(length + 1, y);
			build<pumpe_t>(welt, 1, y, sp);
			for (sint16 x = 2; x < length; x++) {
				build<leitung_t>(welt, x, y, sp);
			}
			build<senke_t>(welt, length, y, sp);
		}
	}

	void feed()
	{
		for (size_t i = 0; i < factories.size(); i += 2) {
			factories[i]->add_power(3000);
			factories[i + 1]->add_power_demand(4000);
		}
	}
};

net_rows_t& rows()
{
	static net_rows_t* const r = new net_rows_t();
	return *r;
}

void BM_power_step_1000_nets(benchmark::State& state)
{
	net_rows_t& r = rows();
	for (auto _ : state) {
		state.PauseTiming();
		r.feed();
		state.ResumeTiming();
		pumpe_t::step_all(200);
		senke_t::step_all(200);
		powernet_t::step_all(200);
	}
	state.SetItemsProcessed(state.iterations() * net_rows_t::rows);
	state.SetLabel("items = nets");
}
BENCHMARK(BM_power_step_1000_nets);

// Baseline: only the nets move their sums on.
void BM_power_nets_only_1000(benchmark::State& state)
{
	rows();
	for (auto _ : state) {
		powernet_t::step_all(200);
	}
	state.SetItemsProcessed(state.iterations() * net_rows_t::rows);
	state.SetLabel("items = nets");
}
BENCHMARK(BM_power_nets_only_1000);

void BM_power_split_100k_net(benchmark::State& state)
{
	constexpr sint16 side = 317;  // 100,489 tiles
	static karte_t* const welt = [] {
		karte_t* const w = flat_world(side, side);
		for (sint16 y = 0; y < side; y++) {
			for (sint16 x = 0; x < side; x++) {
				build<leitung_t>(w, x, y, w->get_spieler(2));
			}
		}
		return w;
	}();
	grund_t* const centre = welt->lookup_kartenboden(koord(side / 2, side / 2));
	for (auto _ : state) {
		leitung_t* const line = static_cast<leitung_t*>(centre->get_leitung());
		centre->obj_remove(line);
		line->set_flag(ding_t::off_map);
		delete line;
		state.PauseTiming();
		build<leitung_t>(welt, side / 2, side / 2, welt->get_spieler(2));
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * side * side);
	state.SetLabel("items = tiles of the net");
}
BENCHMARK(BM_power_split_100k_net)->Unit(benchmark::kMillisecond);

} // namespace
