/*
 * Writes 20 pak files to a temporary folder once, then times reading them raw and loading them
 * through obj_reader_t. Each file holds 250 named nodes with one picture child each, and a reader
 * is registered for each of the two node types. The bench reader counts and frees the descriptors
 * it is handed, so they do not pile up from pass to pass. Both benchmarks share the set and its
 * byte total, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "pakwriter/pak_node.h"
#include "pakwriter/pak_writer.h"

// Loading an object-data set of 5,000 named descriptors, each with a picture
// of 4 KiB, in 20 files, against reading the same files with plain fread.
namespace {

constexpr int file_count = 20;
constexpr int per_file = 250;
constexpr size_t picture_bytes = 4096;

uint32 const bench_type = make_obj_type('B', 'N', 'C', 'H');
uint32 const picture_type = make_obj_type('B', 'I', 'M', 'G');

// Descriptors of the set, freed again after each pass.
class bench_reader_t : public obj_reader_t
{
public:
	// Keeps growing for as long as the set lives; a benchmark has to take the difference from its
	// own starting value.
	uint64 registered = 0;

	void register_obj(obj_besch_t*& slot) override
	{
		registered++;
		// The children go first, since they are reached through the parent.
		for (uint32 i = 0; i < slot->get_child_count(); i++) {
			delete_node(const_cast<obj_besch_t*>(slot->get_child<obj_besch_t>(i)));
		}
		delete_node(slot);
		// slot is a reference to the caller's pointer, which would otherwise still point at the
		// freed node.
		slot = nullptr;
	}
	obj_type get_type() const override { return (obj_type)bench_type; }
	char const* get_type_name() const override { return "bench"; }
};

class picture_reader_t : public obj_reader_t
{
public:
	obj_type get_type() const override { return (obj_type)picture_type; }
	char const* get_type_name() const override { return "picture"; }
};

struct bench_set_t
{
	std::string folder;
	std::vector<std::string> files;
	size_t total_bytes = 0;
	bench_reader_t bench_reader;
	picture_reader_t picture_reader;

	bench_set_t()
	{
		umgebung_t::debug_level = 0;
		register_pak_readers();
		// Readers are registered by address, so the set must stay in place while files are loaded;
		// get_set() keeps it in a static.
		obj_reader_t::register_reader(&bench_reader);
		obj_reader_t::register_reader(&picture_reader);
		folder = (std::filesystem::temp_directory_path() / "kol_pak_bench").string() + "/";
		std::filesystem::create_directories(folder);
		pak_writer_t writer;
		for (int f = 0; f < file_count; f++) {
			pak_node_t root = root_node();
			for (int i = 0; i < per_file; i++) {
				// The numbers run on across the files, from 0 to 4999, so no name occurs twice.
				std::string const name = "object " + std::to_string(f * per_file + i);
				pak_node_t node = named_node(bench_type, name.c_str(), "bench");
				pak_node_t picture(picture_type);
				for (size_t b = 0; b < picture_bytes; b++) {
					// The value wraps at 256: b = 10 and i = 5 give 315, stored as 59. The first
					// byte is i itself, below 250, so the pictures within a file all differ.
					picture.u8((uint8)(b * 31 + i));
				}
				// The picture has to be complete by now, as it is moved into the node, and the
				// node then into the root.
				node.u16(0x8001).u32(i).add(std::move(picture));
				root.add(std::move(node));
			}
			std::string const path = folder + "set" + std::to_string(f) + ".pak";
			writer.write(path, root);
			files.push_back(path);
			total_bytes += std::filesystem::file_size(path);
		}
		sync();  // freshly written pages would slow the first reads down
	}
	~bench_set_t() { std::filesystem::remove_all(folder); }
};

bench_set_t& get_set()
{
	static bench_set_t set;
	return set;
}

// The baseline: the same files read whole with fread, nothing interpreted.
void BM_pak_fread_set(benchmark::State& state)
{
	bench_set_t& set = get_set();
	for (auto _ : state) {
		fread_files(set.files);
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * set.total_bytes));
}
BENCHMARK(BM_pak_fread_set)->Unit(benchmark::kMillisecond);


void BM_pak_load_set(benchmark::State& state)
{
	bench_set_t& set = get_set();
	uint64 const before = set.bench_reader.registered;
	for (auto _ : state) {
		for (std::string const& file : set.files) {
			obj_reader_t::read_file(file.c_str());
		}
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * set.total_bytes));
	// Comes to 5000 when every object of the set reaches register_obj.
	state.counters["objects_per_pass"] = (double)(set.bench_reader.registered - before) / (double)state.iterations();
}
BENCHMARK(BM_pak_load_set)->Unit(benchmark::kMillisecond);

} // namespace
