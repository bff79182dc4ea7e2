#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/wege/schiene.h"
#include "dataobj/fahrer.h"
#include "dataobj/route.h"
#include "kolplan.h"
#include "kolworld.h"
#include "vehicle/vehikel_basis.h"

// Route searches over a track network with many branches, against a plain
// breadth-first search over the same grounds, and one frame of movement
// for many vehicles.
namespace {

constexpr sint16 side = 208;   // squares of the map's side
constexpr sint16 spacing = 8;  // lines of track every 8 squares both ways: 10,140 tiles

struct rail_driver_t : fahrer_t
{
	bool ist_befahrbar(grund_t const* gr) const override { return gr->hat_weg(track_wt); }
	ribi_t::ribi get_ribi(grund_t const* gr) const override { return gr->get_weg_ribi(track_wt); }
	waytype_t get_waytype() const override { return track_wt; }
	int get_kosten(grund_t const*, sint32, koord) const override { return 1; }
	bool ist_ziel(grund_t const*, grund_t const*) const override { return false; }
};

// A flat world with a grid of track: every crossing of two lines is a junction.
struct rail_world_t
{
	std::unique_ptr<karte_t> welt;
	uint32 tiles = 0;

	rail_world_t()
	{
		settings_t s;
		s.set_groesse(side, side);
		welt = std::make_unique<karte_t>(s);
		welt->init_felder();
		for (sint16 y = 0; y <= side; y++) {
			for (sint16 x = 0; x <= side; x++) {
				welt->set_grid_hgt(koord(x, y), 0);
			}
		}
		for (sint16 y = 0; y < side; y++) {
			for (sint16 x = 0; x < side; x++) {
				welt->access(x, y)->kartenboden_setzen(new boden_t(welt.get(), koord3d(x, y, 0), 0));
				bool const on_row = y % spacing == 0;
				bool const on_column = x % spacing == 0;
				if (!on_row && !on_column) {
					continue;
				}
				ribi_t::ribi r = ribi_t::none;
				if (on_row) {
					r |= (x > 0 ? ribi_t::west : 0) | (x + 1 < side ? ribi_t::east : 0);
				}
				if (on_column) {
					r |= (y > 0 ? ribi_t::north : 0) | (y + 1 < side ? ribi_t::south : 0);
				}
				grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
				schiene_t* const track = new schiene_t(welt.get());
				track->set_pos(gr->get_pos());
				track->set_ribi(r);
				gr->obj_add(track);
				gr->set_flag(grund_t::has_way1);
				tiles++;
			}
		}
	}
};

// Built once and kept to the end: the benchmarks share it.
rail_world_t& rail_world()
{
	static rail_world_t* const w = new rail_world_t;
	return *w;
}

koord3d const origin(0, 0, 0);
koord3d const target(side - 1 - (side - 1) % spacing, side - 1 - (side - 1) % spacing, 0);

void BM_route_rail_astar(benchmark::State& state)
{
	rail_world_t& w = rail_world();
	rail_driver_t driver;
	route_t route;
	for (auto _ : state) {
		benchmark::DoNotOptimize(route.intern_calc_route(w.welt.get(), origin, target, &driver, 100, 0xFFFFFFFFu));
	}
	state.counters["tiles"] = w.tiles;
	state.counters["route"] = route.get_count();
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_route_rail_astar)->Unit(benchmark::kMicrosecond);

// The baseline: breadth-first over the same grounds and neighbours, with a
// plain visited array and a queue, until the target is reached.
void BM_route_rail_plain_bfs(benchmark::State& state)
{
	rail_world_t& w = rail_world();
	std::vector<uint8> visited((size_t)side * side);
	std::vector<grund_t const*> parent((size_t)side * side);
	std::deque<grund_t const*> queue;
	size_t length = 0;
	for (auto _ : state) {
		std::fill(visited.begin(), visited.end(), 0);
		queue.clear();
		grund_t const* const start = w.welt->lookup(origin);
		queue.push_back(start);
		visited[0] = 1;
		parent[0] = nullptr;
		grund_t const* found = nullptr;
		while (!queue.empty()) {
			grund_t const* const gr = queue.front();
			queue.pop_front();
			if (gr->get_pos() == target) {
				found = gr;
				break;
			}
			ribi_t::ribi const r = gr->get_weg_ribi(track_wt);
			for (ribi_t::ribi const d : ribi_t::nsew) {
				grund_t* to = nullptr;
				if ((r & d) == 0 || !gr->get_neighbour(to, track_wt, d)) {
					continue;
				}
				size_t const i = (size_t)to->get_pos().x + (size_t)to->get_pos().y * side;
				if (!visited[i]) {
					visited[i] = 1;
					parent[i] = gr;
					queue.push_back(to);
				}
			}
		}
		length = 0;
		for (grund_t const* g = found; g; g = parent[(size_t)g->get_pos().x + (size_t)g->get_pos().y * side]) {
			length++;
		}
		benchmark::DoNotOptimize(length);
	}
	state.counters["route"] = (double)length;
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_route_rail_plain_bfs)->Unit(benchmark::kMicrosecond);

// A vehicle that shuttles between two squares of flat land.
class shuttle_t : public vehikel_basis_t
{
public:
	shuttle_t(karte_t* welt, koord3d a, koord3d b) : vehikel_basis_t(welt, a)
	{
		set_flag(off_map);
		pos_next = b;
		fahrtrichtung = calc_richtung_and_steps(a.get_2d(), b.get_2d());
	}
	typ get_typ() const override { return verkehr; }
	waytype_t get_waytype() const override { return road_wt; }
	void calc_bild() override {}
	bool hop_check() override { return true; }
	grund_t* hop() override
	{
		koord3d const from = get_pos();
		set_pos(pos_next);
		pos_next = from;
		fahrtrichtung = calc_richtung_and_steps(get_pos().get_2d(), from.get_2d());
		return welt->lookup(get_pos());
	}
	void next_frame() { clear_flag(dirty); }
};

void BM_drive_distance_10k_vehicles(benchmark::State& state)
{
	rail_world_t& w = rail_world();
	std::vector<std::unique_ptr<shuttle_t>> vehicles;
	for (int i = 0; i < 10000; i++) {
		sint16 const x = (sint16)(i % (side - 1));
		sint16 const y = (sint16)(i / (side - 1) % side);
		vehicles.emplace_back(new shuttle_t(w.welt.get(), koord3d(x, y, 0), koord3d((sint16)(x + 1), y, 0)));
	}
	uint32 frame = 0;
	for (auto _ : state) {
		// About 20 steps a frame, and a slightly different distance for each.
		for (size_t i = 0; i < vehicles.size(); i++) {
			shuttle_t* const v = vehicles[i].get();
			v->next_frame();
			benchmark::DoNotOptimize(v->drive_distance(20 * 4096 + ((frame + (uint32)i) & 4095)));
		}
		frame++;
	}
	state.SetItemsProcessed(state.iterations() * (int64_t)vehicles.size());
}
BENCHMARK(BM_drive_distance_10k_vehicles)->Unit(benchmark::kMicrosecond);

} // namespace
