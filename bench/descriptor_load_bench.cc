/*
 * Writes a set of generated descriptors to a temporary folder once, then times reading it raw,
 * loading it, and finding its entries by name. A running number n decides everything about a
 * descriptor: its kind, its name and its values, so the lookups can rebuild the names without
 * reading the files. All benchmarks share the files through get_files, while the registries are
 * filled and emptied by each benchmark that needs them.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "../tests/besch/pak_registry_support.h"
#include "bench_support.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_scenery.h"
#include "pakwriter/pak_vehicles.h"
#include "pakwriter/pak_writer.h"
#include "vehicle/stadtauto.h"

// Loading 5,000 descriptors of six kinds (goods, vehicles, city cars,
// pedestrians, trees, ground objects) in 20 files written by the pak writer,
// against reading the same files with plain fread; and looking descriptors
// up by name in their registries against a std::unordered_map.
namespace {

constexpr int file_count = 20;
constexpr int per_file = 250;
constexpr int kinds = 6;

// The remainder picks the kind and the quotient counts within it, so no two numbers share a name:
// n = 13 gives "vehicle 2". The writer and the lookups both rely on this function.
std::string descriptor_name(int n)
{
	static char const* const kind_names[kinds] = { "good", "vehicle", "citycar", "pedestrian", "tree", "groundobj" };
	return std::string(kind_names[n % kinds]) + " " + std::to_string(n / kinds);
}

pak_node_t descriptor_node(int n)
{
	std::string const name = descriptor_name(n);
	char const* const c = name.c_str();
	switch (n % kinds) {
	case 0:
		return good_node(c, { .value = (uint16)n, .catg = (uint8)(n % 7), .unit = "tonnes" });
	case 1: {
		pak_vehicle_t v;
		// The good with n = 6, which lies in the first file; vehicles in the other files refer to
		// it by name across files.
		v.freight = "good 1";
		v.zuladung = (uint16)(n % 40);
		v.leistung = (uint32)(n % 3) * 500;
		// The first vehicle, n = 1, has none before it. Number 7 names "vehicle 0" as its leader,
		// and 253, in the second file, names one from the first.
		if (n >= kinds) {
			v.leaders = { descriptor_name(n - kinds) };  // the vehicle before it
		}
		return vehicle_node(c, v);
	}
	case 2:
		return citycar_node(c, { .gewichtung = (uint16)(n % 9 + 1), .speed = 800 });
	case 3:
		return pedestrian_node(c, (uint16)(n % 5 + 1));
	case 4:
		return tree_node(c, 2, 0x1F, (uint8)(n % 4 + 1), 4);
	default: {
		pak_groundobj_t obj;
		obj.speed = (uint16)(n % 2 * 30);
		return groundobj_node(c, obj);
	}
	}
}

struct descriptor_files_t
{
	std::string folder;
	std::vector<std::string> files;
	size_t total_bytes = 0;

	descriptor_files_t()
	{
		umgebung_t::debug_level = 0;
		register_pak_readers();
		// The process id keeps runs at the same time out of each other's folder, which the
		// destructor deletes whole. The closing slash is needed because file names are appended
		// directly.
		folder = (std::filesystem::temp_directory_path() / ("kol_descriptor_bench_" + std::to_string(getpid()))).string() + "/";
		std::filesystem::create_directories(folder);
		pak_writer_t writer;
		for (int f = 0; f < file_count; f++) {
			pak_node_t root = root_node();
			for (int i = 0; i < per_file; i++) {
				// Numbers run on across files: the second file holds 250 to 499.
				root.add(descriptor_node(f * per_file + i));
			}
			std::string const path = folder + "set" + std::to_string(f) + ".pak";
			writer.write(path, root);
			files.push_back(path);
			total_bytes += std::filesystem::file_size(path);
		}
		sync();  // freshly written pages would slow the first reads down
	}
	~descriptor_files_t() { std::filesystem::remove_all(folder); }

	void load() const
	{
		for (std::string const& file : files) {
			obj_reader_t::read_file(file.c_str());
		}
		// Comes after the last file, because references may cross from one file to another.
		obj_reader_t::resolve_xrefs();
	}
};

descriptor_files_t& get_files()
{
	// Written by whichever benchmark asks first, and removed when the program ends.
	static descriptor_files_t files;
	return files;
}

// The baseline: the same files read whole with fread, nothing interpreted.
void BM_descriptor_fread(benchmark::State& state)
{
	descriptor_files_t& set = get_files();
	for (auto _ : state) {
		fread_files(set.files);
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * set.total_bytes));
	state.SetItemsProcessed(state.iterations() * file_count * per_file);
}
BENCHMARK(BM_descriptor_fread)->Unit(benchmark::kMillisecond);

// Reading, decoding, registering and resolving; descriptors per second as items.
void BM_descriptor_load(benchmark::State& state)
{
	descriptor_files_t& set = get_files();
	// Empties the registries of a set another group may have left, and drops its held name too, so
	// that group's next request loads again.
	forget_object_data();
	for (auto _ : state) {
		set.load();
		// Unregistering stays out of the measured time, yet has to happen in each pass so that the
		// next load starts without these descriptors.
		state.PauseTiming();
		forget_registered_descriptors();
		state.ResumeTiming();
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * set.total_bytes));
	state.SetItemsProcessed(state.iterations() * file_count * per_file);
}
BENCHMARK(BM_descriptor_load)->Unit(benchmark::kMillisecond);

// The set loaded for the lookups, freed again afterwards.
struct loaded_set_t
{
	// Indexed by the kind number of descriptor_name, so 1 is vehicles. The 5,000 numbers do not
	// divide evenly: kinds 0 and 1 get 834 names, the others 833.
	std::vector<std::string> names[kinds];

	loaded_set_t()
	{
		forget_object_data();
		get_files().load();
		for (int n = 0; n < file_count * per_file; n++) {
			names[n % kinds].push_back(descriptor_name(n));
		}
	}
	~loaded_set_t() { forget_registered_descriptors(); }
};

void BM_vehicle_registry_lookup(benchmark::State& state)
{
	// Loading happens before the timed loop in lookups, and the destructor unregisters the set
	// after it.
	loaded_set_t set;
	lookups(state, set.names[1], [](char const* name) { return vehikelbauer_t::get_info(name); });
}
BENCHMARK(BM_vehicle_registry_lookup);

void BM_goods_registry_lookup(benchmark::State& state)
{
	loaded_set_t set;
	lookups(state, set.names[0], [](char const* name) { return warenbauer_t::get_info_by_name(name); });
}
BENCHMARK(BM_goods_registry_lookup);

void BM_citycar_registry_lookup(benchmark::State& state)
{
	loaded_set_t set;
	lookups(state, set.names[2], [](char const* name) { return stadtauto_t::get_besch(name); });
}
BENCHMARK(BM_citycar_registry_lookup);

void BM_tree_registry_lookup(benchmark::State& state)
{
	loaded_set_t set;
	lookups(state, set.names[4], [](char const* name) { return baum_t::get_registry().get(name); });
}
BENCHMARK(BM_tree_registry_lookup);

// The baseline: the vehicle names in a standard hash map, looked up by the
// same character pointers.
void BM_descriptor_unordered_map_lookup(benchmark::State& state)
{
	loaded_set_t set;
	// The keys are views into the strings of set.names, so set must outlive the map and its names
	// must not change.
	std::unordered_map<std::string_view, void const*> map;
	for (std::string const& name : set.names[1]) {
		map.emplace(name, vehikelbauer_t::get_info(name.c_str()));
	}
	// Dereferenced without a check against end(), which holds because the names looked up are the
	// very ones inserted above. Each call also measures the length of the name to build its key.
	lookups(state, set.names[1], [&map](char const* name) { return map.find(name)->second; });
}
BENCHMARK(BM_descriptor_unordered_map_lookup);

} // namespace
