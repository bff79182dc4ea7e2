#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "bauer/wegbauer.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "besch/weg_besch.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/umgebung.h"
#include "kolplan.h"
#include "kolworld.h"
#include "pakwriter/pak_ways.h"
#include "pakwriter/pak_writer.h"
#include "player/spieler.h"

// The way builder: a road route search across a 256 x 256 map strewn with
// lakes, against a plain breadth-first search over the same squares, and
// building a road of 200 tiles.
namespace {

constexpr sint16 side = 256;

weg_besch_t const* bench_road()
{
	if (take_object_data("bench road")) {
		pak_way_t way;
		way.wtyp = road_wt;
		pak_node_t root = root_node();
		root.add(way_node("bench road", way, { marked_list_node(0, 1), marked_list_node(0, 2), marked_list_node(0, 3),
		                                      tool_cursor_node("c") }));
		std::vector<uint8> const bytes = pak_writer_t().to_bytes(root);
		obj_reader_t::read_buffer(bytes.data(), bytes.size(), "wegbauer_bench.pak");
	}
	return wegbauer_t::get_besch("bench road");
}

// A flat world of the given size; with lakes, one 3 x 3 lake in every
// 9 x 9 block at a place that moves from block to block.
std::unique_ptr<karte_t> make_world(sint16 w, sint16 h, bool lakes)
{
	settings_t s;
	s.set_groesse(w, h);
	auto welt = std::make_unique<karte_t>(s);
	welt->init_felder();
	for (sint16 y = 0; y <= h; y++) {
		for (sint16 x = 0; x <= w; x++) {
			welt->set_grid_hgt(koord(x, y), 0);
		}
	}
	for (sint16 y = 0; y < h; y++) {
		for (sint16 x = 0; x < w; x++) {
			sint16 const bx = x / 9;
			sint16 const by = y / 9;
			sint16 const ox = (sint16)((bx * 5 + by * 3) % 6);
			sint16 const oy = (sint16)((bx * 2 + by * 7) % 6);
			bool const water = lakes && x % 9 >= ox && x % 9 < ox + 3 && y % 9 >= oy && y % 9 < oy + 3 && x > 2 &&
			                   y > 2 && x < w - 3 && y < h - 3;
			grund_t* const gr = water ? static_cast<grund_t*>(new wasser_t(welt.get(), koord3d(x, y, welt->get_grundwasser())))
			                          : new boden_t(welt.get(), koord3d(x, y, 0), 0);
			welt->access(x, y)->kartenboden_setzen(gr);
		}
	}
	welt->create_player(0, 1);
	return welt;
}

karte_t* lake_world()
{
	static std::unique_ptr<karte_t> const welt = make_world(side, side, true);
	return welt.get();
}

koord3d const from(1, 1, 0);
koord3d const to(side - 2, side - 2, 0);

void BM_wegbauer_route_256(benchmark::State& state)
{
	weg_besch_t const* const road = bench_road();
	karte_t* const welt = lake_world();
	wegbauer_t bauer(welt, welt->get_spieler(0));
	bauer.route_fuer(wegbauer_t::road, road);
	bauer.set_maximum(100000);
	for (auto _ : state) {
		bauer.calc_route(from, to);
		benchmark::DoNotOptimize(bauer.get_count());
	}
	state.counters["route"] = bauer.get_count();
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_wegbauer_route_256)->Unit(benchmark::kMicrosecond);

// The baseline: breadth-first over the same land squares and neighbours,
// with a plain visited array and a queue, until the target is reached.
void BM_wegbauer_route_256_plain_bfs(benchmark::State& state)
{
	karte_t* const welt = lake_world();
	std::vector<uint8> visited((size_t)side * side);
	std::deque<grund_t const*> queue;
	size_t reached = 0;
	for (auto _ : state) {
		std::fill(visited.begin(), visited.end(), 0);
		queue.clear();
		queue.push_back(welt->lookup(from));
		visited[(size_t)from.x + (size_t)from.y * side] = 1;
		reached = 0;
		while (!queue.empty()) {
			grund_t const* const gr = queue.front();
			queue.pop_front();
			reached++;
			if (gr->get_pos() == to) {
				break;
			}
			for (ribi_t::ribi const d : ribi_t::nsew) {
				grund_t* next = nullptr;
				if (!gr->get_neighbour(next, invalid_wt, d) || next->ist_wasser()) {
					continue;
				}
				size_t const i = (size_t)next->get_pos().x + (size_t)next->get_pos().y * side;
				if (!visited[i]) {
					visited[i] = 1;
					queue.push_back(next);
				}
			}
		}
		benchmark::DoNotOptimize(reached);
	}
	state.counters["visited"] = (double)reached;
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_wegbauer_route_256_plain_bfs)->Unit(benchmark::kMicrosecond);

// A straight road of 200 tiles on fresh land each time: a new row of a
// 200 x 64 world, and a new world once every row carries a road.
void BM_wegbauer_build_200_tiles(benchmark::State& state)
{
	weg_besch_t const* const road = bench_road();
	constexpr sint16 rows = 64;
	std::unique_ptr<karte_t> welt;
	sint16 row = rows;
	for (auto _ : state) {
		if (row == rows) {
			state.PauseTiming();
			welt.reset();
			welt = make_world(200, rows, false);
			row = 0;
			state.ResumeTiming();
		}
		wegbauer_t bauer(welt.get(), welt->get_spieler(0));
		bauer.route_fuer(wegbauer_t::road, road);
		bauer.calc_straight_route(koord3d(0, row, 0), koord3d(199, row, 0));
		bauer.baue();
		benchmark::DoNotOptimize(bauer.get_count());
		row++;
	}
	state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_wegbauer_build_200_tiles)->Unit(benchmark::kMicrosecond);

} // namespace
