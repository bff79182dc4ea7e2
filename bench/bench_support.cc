#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
