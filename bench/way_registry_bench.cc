/*
 * Measures finding a descriptor by name in five registries and in a hash map over the same names.
 * The names are generated once, written as descriptors into an object file in memory and read back
 * through the normal reader, which fills the registries. Each benchmark passes only its own lookup
 * function to a common driver, which makes sure the data is loaded first.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "pakwriter/pak_ways.h"
#include "pakwriter/pak_writer.h"

// Looking descriptors up by name in the registries of ways, bridges,
// tunnels, way objects and signs, each holding 1,000 descriptors, against a
// std::unordered_map of the same names.
namespace {

constexpr int per_kind = 1000;

struct way_set_t
{
	std::vector<std::string> names;

	way_set_t()
	{
		for (int i = 0; i < per_kind; i++) {
			// The factor spreads the numbers, giving "descriptor 0", "descriptor 7919",
			// "descriptor 15838" and so on, all distinct.
			names.push_back("descriptor " + std::to_string(i * 7919));
		}
	}

	void load() const
	{
		pak_node_t root = root_node();
		for (std::string const& name : names) {
			char const* const n = name.c_str();
			root.add(way_node(n, pak_way_t{}, { marked_list_node(0, 1), marked_list_node(0, 2), marked_list_node(0, 3),
			                                    tool_cursor_node("c") }));
			// bridge_node takes no name of its own, so the descriptor's name is handed to its
			// cursor node, where the other kinds just use "c".
			root.add(bridge_node(pak_bridge_t{ .version = 7 }, { marked_list_node(0, 4), marked_list_node(0, 5),
			                                                    tool_cursor_node(n) }));
			root.add(tunnel_node(n, pak_tunnel_t{}, { marked_list_node(0, 6), marked_list_node(0, 7), tool_cursor_node("c") }));
			root.add(wayobj_node(n, pak_wayobj_t{}));
			root.add(roadsign_node(n, pak_roadsign_t{}));
		}
		std::vector<uint8> const bytes = pak_writer_t().to_bytes(root);
		obj_reader_t::read_buffer(bytes.data(), bytes.size(), "bench.pak");
	}
};

way_set_t const& way_set()
{
	// The names are built once and live until the program ends, so pointers and views into them
	// stay valid between benchmarks. Loading is decided anew on every call, by take_object_data.
	static way_set_t const set;
	if (take_object_data("bench ways")) {
		set.load();
	}
	return set;
}

template<class F> void way_lookups(benchmark::State& state, F find)
{
	lookups(state, way_set().names, find);
}

void BM_way_registry_lookup(benchmark::State& state)
{
	way_lookups(state, [](char const* name) { return wegbauer_t::get_besch(name, 0); });
}
BENCHMARK(BM_way_registry_lookup);

void BM_bridge_registry_lookup(benchmark::State& state)
{
	way_lookups(state, [](char const* name) { return brueckenbauer_t::get_besch(name); });
}
BENCHMARK(BM_bridge_registry_lookup);

void BM_tunnel_registry_lookup(benchmark::State& state)
{
	way_lookups(state, [](char const* name) { return tunnelbauer_t::get_besch(name); });
}
BENCHMARK(BM_tunnel_registry_lookup);

void BM_wayobj_registry_lookup(benchmark::State& state)
{
	way_lookups(state, [](char const* name) { return wayobj_t::find_besch(name); });
}
BENCHMARK(BM_wayobj_registry_lookup);

void BM_roadsign_registry_lookup(benchmark::State& state)
{
	way_lookups(state, [](char const* name) { return roadsign_t::find_besch(name); });
}
BENCHMARK(BM_roadsign_registry_lookup);

// The baseline: the same names in a standard hash map, looked up by the same
// character pointers.
void BM_unordered_map_lookup(benchmark::State& state)
{
	std::unordered_map<std::string_view, void const*> map;
	// Calling way_set() here also loads the registries, so it has to come before the first
	// get_besch. The map's keys are views into the set's strings.
	for (std::string const& name : way_set().names) {
		map.emplace(name, wegbauer_t::get_besch(name.c_str(), 0));
	}
	// Each lookup builds a string_view from the bare pointer, so measuring the name's length is
	// part of the time. All names were inserted above, so find does not return end().
	way_lookups(state, [&map](char const* name) { return map.find(name)->second; });
}
BENCHMARK(BM_unordered_map_lookup);

} // namespace
