#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bauer/brueckenbauer.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "bench_support.h"
#include "besch/grund_besch.h"
#include "besch/pakset_info.h"
#include "besch/reader/image_reader.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "besch/skinverwaltung.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/umgebung.h"
#include "demoset/demo_set.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "kolgraph16_images.h"
#include "pakwriter/pak_writer.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"

// The demo object data: generating it in memory, and loading the set the
// build wrote into the program folder at start-up (every file read and
// registered, then completed), against reading the same files with fread.
namespace {

std::string const folder = KOL_PROGRAM_DIR "/pak.demo/";

std::vector<std::string> const& demo_files()
{
	static std::vector<std::string> files = [] {
		std::vector<std::string> out;
		for (demo_file_t const& file : demo_set_files()) {
			out.push_back(folder + file.name);
		}
		return out;
	}();
	return files;
}

size_t demo_bytes()
{
	size_t total = 0;
	for (std::string const& file : demo_files()) {
		total += std::filesystem::file_size(file);
	}
	return total;
}

// The registries emptied and the pictures of the last load gone, so that
// each pass loads into the state of a program that has just started.
void forget_demo_load(uint16 first_image)
{
	forget_object_data();
	display_free_all_images_above(first_image);
	image_reader_t::drop_pictures_from(first_image);
}

void BM_demo_set_generate(benchmark::State& state)
{
	pak_writer_t writer;
	size_t bytes = 0;
	for (auto _ : state) {
		bytes = 0;
		for (demo_file_t const& file : demo_set_files()) {
			bytes += writer.to_bytes(file.root).size();
		}
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
}
BENCHMARK(BM_demo_set_generate)->Unit(benchmark::kMillisecond);

// The baseline: the same files read whole with fread, nothing interpreted.
void BM_demo_set_fread(benchmark::State& state)
{
	for (auto _ : state) {
		fread_files(demo_files());
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * demo_bytes()));
}
BENCHMARK(BM_demo_set_fread)->Unit(benchmark::kMillisecond);

void BM_demo_set_load(benchmark::State& state)
{
	forget_object_data();
	umgebung_t::debug_level = 0;
	register_pak_readers();
	uint16 const first_image = anz_images;
	bool complete = true;
	for (auto _ : state) {
		obj_reader_t::load(folder.c_str(), "Loading paks ...");
		complete &= obj_reader_t::laden_abschliessen();
		state.PauseTiming();
		forget_demo_load(first_image);
		state.ResumeTiming();
	}
	if (!complete) {
		state.SkipWithError("the demo object data did not load completely");
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * demo_bytes()));
}
BENCHMARK(BM_demo_set_load)->Unit(benchmark::kMillisecond);

} // namespace
