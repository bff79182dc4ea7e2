#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "besch/baum_besch.h"
#include "besch/fussgaenger_besch.h"
#include "besch/groundobj_besch.h"
#include "besch/pakset_info.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "besch/stadtauto_besch.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_scenery.h"
#include "pakwriter/pak_vehicles.h"
#include "pakwriter/pak_writer.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"

// Loading 5,000 descriptors of six kinds (goods, vehicles, city cars,
// pedestrians, trees, ground objects) in 20 files written by the pak writer,
// against reading the same files with plain fread; and looking descriptors
// up by name in their registries against a std::unordered_map.
namespace {

constexpr int file_count = 20;
constexpr int per_file = 250;
constexpr int kinds = 6;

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
		v.freight = "good 1";
		v.zuladung = (uint16)(n % 40);
		v.leistung = (uint32)(n % 3) * 500;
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

// Everything the registries keep, forgotten and freed with its texts.
void free_registered()
{
	std::set<obj_besch_t const*> kept;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		kept.insert(warenbauer_t::get_info(i));
	}
	kept.insert({ warenbauer_t::passenger_goods, warenbauer_t::mail_goods, warenbauer_t::none_goods });
	for (int wt = 0; wt < vehikelbauer_t::list_count; wt++) {
		for (vehikel_besch_t const* const besch : vehikelbauer_t::get_vehicle_list((waytype_t)wt)) {
			kept.insert(besch);
		}
	}
	stadtauto_t::update_timeline_list(0, false);
	for (stadtauto_besch_t const* const besch : stadtauto_t::get_usable_types()) {
		kept.insert(besch);
	}
	fussgaenger_t::alles_geladen();
	for (fussgaenger_besch_t const* const besch : fussgaenger_t::get_liste()) {
		kept.insert(besch);
	}
	for (auto const& entry : baum_t::get_registry()) {
		kept.insert(entry.value);
	}
	groundobj_t::alles_geladen();
	movingobj_t::alles_geladen();
	for (groundobj_besch_t const* const besch : groundobj_t::get_all_besch()) {
		kept.insert(besch);
	}
	for (groundobj_besch_t const* const besch : movingobj_t::get_all_besch()) {
		kept.insert(besch);
	}
	kept.erase(nullptr);
	pakset_info_t::clear();
	warenbauer_t::clear();
	vehikelbauer_t::clear();
	stadtauto_t::clear();
	fussgaenger_t::clear();
	baum_t::clear();
	groundobj_t::clear();
	movingobj_t::clear();
	// Only texts belong to them alone: references are resolved to kept
	// descriptors. All are found before anything is freed.
	std::vector<obj_besch_t*> texts;
	for (obj_besch_t const* const besch : kept) {
		for (uint32 i = 0; i < besch->get_child_count(); i++) {
			obj_besch_t const* const child = besch->get_child<obj_besch_t>(i);
			if (child && child->get_node_type() == obj_text) {
				texts.push_back(const_cast<obj_besch_t*>(child));
			}
		}
	}
	for (obj_besch_t* const text : texts) {
		obj_reader_t::delete_node(text);
	}
	for (obj_besch_t const* const besch : kept) {
		obj_reader_t::delete_node(const_cast<obj_besch_t*>(besch));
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
		folder = (std::filesystem::temp_directory_path() / ("kol_descriptor_bench_" + std::to_string(getpid()))).string() + "/";
		std::filesystem::create_directories(folder);
		pak_writer_t writer;
		for (int f = 0; f < file_count; f++) {
			pak_node_t root = root_node();
			for (int i = 0; i < per_file; i++) {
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
		obj_reader_t::resolve_xrefs();
	}
};

descriptor_files_t& get_files()
{
	static descriptor_files_t files;
	return files;
}

// The baseline: the same files read whole with fread, nothing interpreted.
void BM_descriptor_fread(benchmark::State& state)
{
	descriptor_files_t& set = get_files();
	for (auto _ : state) {
		for (std::string const& file : set.files) {
			FILE* const f = fopen(file.c_str(), "rb");
			size_t const size = std::filesystem::file_size(file);
			void* const buffer = malloc(size);
			size_t const got = fread(buffer, 1, size, f);
			fclose(f);
			benchmark::DoNotOptimize(got);
			benchmark::DoNotOptimize(buffer);
			free(buffer);
		}
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * set.total_bytes));
	state.SetItemsProcessed(state.iterations() * file_count * per_file);
}
BENCHMARK(BM_descriptor_fread)->Unit(benchmark::kMillisecond);

// Reading, decoding, registering and resolving; descriptors per second as items.
void BM_descriptor_load(benchmark::State& state)
{
	descriptor_files_t& set = get_files();
	for (auto _ : state) {
		set.load();
		state.PauseTiming();
		free_registered();
		state.ResumeTiming();
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * set.total_bytes));
	state.SetItemsProcessed(state.iterations() * file_count * per_file);
}
BENCHMARK(BM_descriptor_load)->Unit(benchmark::kMillisecond);

// The set loaded for the lookups, freed again afterwards.
struct loaded_set_t
{
	std::vector<std::string> names[kinds];

	loaded_set_t()
	{
		get_files().load();
		for (int n = 0; n < file_count * per_file; n++) {
			names[n % kinds].push_back(descriptor_name(n));
		}
	}
	~loaded_set_t() { free_registered(); }
};

template<class F> void lookups(benchmark::State& state, std::vector<std::string> const& names, F find)
{
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(find(names[i].c_str()));
		if (++i == names.size()) {
			i = 0;
		}
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_vehicle_registry_lookup(benchmark::State& state)
{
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
	std::unordered_map<std::string_view, void const*> map;
	for (std::string const& name : set.names[1]) {
		map.emplace(name, vehikelbauer_t::get_info(name.c_str()));
	}
	lookups(state, set.names[1], [&map](char const* name) { return map.find(name)->second; });
}
BENCHMARK(BM_descriptor_unordered_map_lookup);

} // namespace
