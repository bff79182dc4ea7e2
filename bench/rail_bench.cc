#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "flat_world.h"
#include "../tests/besch/pak_registry_support.h"
#include "bauer/vehikelbauer.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "besch/roadsign_besch.h"
#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "convoihandle_t.h"
#include "dataobj/umgebung.h"
#include "dings/signal.h"
#include "kolconvoi.h"
#include "kolplan.h"
#include "kolworld.h"
#include "pakwriter/pak_ways.h"
#include "pakwriter/pak_writer.h"
#include "vehicle/waggon.h"

// The front vehicle's way check of trains on a network of 10,000 track
// tiles: 100 rows of 100 tiles, one single-car train on each, a signal
// every 10 tiles. After each round of checks the trains hop onto the next
// tile (which reserves it and frees the one behind; not timed), so they
// keep driving; a train at its row's end gives its track back and starts
// again. The baselines in the same run: the same trains on track without
// signals, and the frame loop without the checks.
namespace {

constexpr sint16 length = 100;
constexpr int rows = 100;
constexpr sint16 signal_spacing = 10;

// A track signal written as a pak file and read through the program's readers.
struct signal_set_t
{
	signal_set_t()
	{
		forget_object_data();
		umgebung_t::debug_level = 0;
		register_pak_readers();
		std::string const path =
			(std::filesystem::temp_directory_path() / ("kol_rail_bench_" + std::to_string(getpid()) + ".pak")).string();
		pak_roadsign_t sig;
		sig.wtyp = track_wt;
		sig.flags = roadsign_besch_t::SIGN_SIGNAL;
		pak_node_t root = root_node({ roadsign_node("Signal", sig, { marked_list_node(8, 700), tool_cursor_node("signal", true) }) });
		pak_writer_t().write(path, root);
		obj_reader_t::read_file(path.c_str());
		obj_reader_t::resolve_xrefs();
		std::filesystem::remove(path);
	}
	~signal_set_t() { forget_registered_descriptors(); }
};

struct rail_network_t
{
	signal_set_t set;
	std::unique_ptr<karte_t> welt;
	vehikel_besch_t train{ track_wt, 100, vehikel_besch_t::diesel };
	std::vector<std::unique_ptr<convoi_t>> convoys;
	std::vector<waggon_t*> trains;
	uint64_t restarts = 0;

	explicit rail_network_t(bool signals)
	{
		convoihandle_t::init(1024);
		welt = make_flat_world(length, rows);
		roadsign_besch_t const* const sig_besch = roadsign_t::find_besch("Signal");
		for (sint16 y = 0; y < rows; y++) {
			lay_straight_row<schiene_t>(welt.get(), y, 100);
			for (sint16 x = signal_spacing - 1; signals && sig_besch && x < length; x += signal_spacing) {
				grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
				signal_t* const sig = new signal_t(welt.get(), nullptr, gr->get_pos(), ribi_t::west, sig_besch);
				gr->obj_add(sig);
				sig->set_dir(ribi_t::west);  // for trains heading east
			}
			convoi_t* const cnv = new convoi_t("bench");
			convoys.emplace_back(cnv);
			for (sint16 x = 0; x < length; x++) {
				cnv->access_route()->append(koord3d(x, y, 0));
			}
			waggon_t* const v = static_cast<waggon_t*>(vehikelbauer_t::baue(koord3d(0, y, 0), nullptr, nullptr, &train));
			v->betrete_feld();
			cnv->add_vehikel(v);
			v->set_erstes(true);
			v->set_letztes(true);
			trains.push_back(v);
			restart(v);
		}
	}

	// Back to the row's start with nothing held, about to start.
	void restart(waggon_t* v)
	{
		convoi_t* const cnv = v->get_convoi();
		uint16 s, c;
		v->reserve_block(cnv->get_route(), 0, s, c, 1, false, true);
		v->verlasse_feld();
		v->place_on_route(0, true);
		v->betrete_feld();
		cnv->set_next_stop_index(65534);
		cnv->set_state(convoi_t::CAN_START);
		int restart_speed = -1;
		v->ist_weg_frei(restart_speed, false);
		cnv->set_state(convoi_t::DRIVING);
		restarts++;
	}

	~rail_network_t()
	{
		for (auto& c : convoys) {
			delete c->remove_vehikel_at(0);
		}
		convoys.clear();
		welt.reset();
		convoihandle_t::init(0);
	}
};

// One frame: every train's front vehicle asks once (timed), then the trains
// that may go hop and those at their row's end start again (not timed).
template<bool ask> void ask_every_train(benchmark::State& state, bool signals)
{
	rail_network_t net(signals);
	std::vector<char> may_go(net.trains.size());
	int64_t free = 0;
	for (auto _ : state) {
		for (size_t i = 0; i < net.trains.size(); i++) {
			if constexpr (ask) {
				int restart_speed = -1;
				may_go[i] = net.trains[i]->ist_weg_frei(restart_speed, false);
			}
			else {
				waggon_t* v = net.trains[i];
				benchmark::DoNotOptimize(v);
				may_go[i] = 1;
			}
		}
		state.PauseTiming();
		for (size_t i = 0; i < net.trains.size(); i++) {
			waggon_t* const v = net.trains[i];
			if (!may_go[i]) {
				continue;
			}
			free++;
			if (v->get_route_index() + 1u >= (uint32)length) {
				net.restart(v);
			}
			else {
				v->hop();
			}
		}
		state.ResumeTiming();
	}
	int64_t const calls = state.iterations() * (int64_t)net.trains.size();
	state.counters["free_share"] = (double)free / (double)calls;
	state.counters["restarts"] = (double)net.restarts;
	state.counters["ns_per_call"] = benchmark::Counter((double)calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed(calls);
}

void BM_rail_ist_weg_frei_signalled_10k_tiles(benchmark::State& state)
{
	ask_every_train<true>(state, true);
}
BENCHMARK(BM_rail_ist_weg_frei_signalled_10k_tiles);

// The baseline: the same trains on track without signals, where the check
// only looks at the next tile once the first block (the whole row) is held.
void BM_rail_ist_weg_frei_unsignalled_10k_tiles(benchmark::State& state)
{
	ask_every_train<true>(state, false);
}
BENCHMARK(BM_rail_ist_weg_frei_unsignalled_10k_tiles);

// What the frame loop itself costs (pausing the timer for the hops): the
// same trains driven without asking.
void BM_rail_frame_loop_only_10k_tiles(benchmark::State& state)
{
	ask_every_train<false>(state, true);
}
BENCHMARK(BM_rail_frame_loop_only_10k_tiles);

} // namespace
