#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"

void load_demo_object_data()
{
	static bool const loaded = [] {
		umgebung_t::debug_level = 0;
		register_pak_readers();
		obj_reader_t::load(KOL_PROGRAM_DIR "/pak.demo/", "Loading paks ...");
		return obj_reader_t::laden_abschliessen();
	}();
	(void)loaded;
}

void fread_files(std::vector<std::string> const& files)
{
	for (std::string const& file : files) {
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
