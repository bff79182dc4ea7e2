/*
 * Times four benchmarks over one shared world, which is built on first use and kept for the whole
 * run. Each benchmark gets an index into the table of modes as its argument. Saves go to one file
 * per mode under /tmp. The load benchmark and the two raw ones write the file they need before
 * their timed loops, so none relies on another having run first.
 */
#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bauer/wegbauer.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "kolintr.h"
#include "kolworld.h"

// Saving and loading a 512 x 512 world in each stream mode, next to zlib and
// libbz2 compressing and decompressing the same uncompressed bytes in memory.
// Cities cannot be saved yet: the world carries a road on every third row
// and column (with the demo object data's road) and two players instead.
namespace {

constexpr sint16 side = 512;

struct mode_info_t {
	loadsave_t::mode_t mode;
	char const* name;
};

// The order matters: the ranges registered at the end are indices into this table. 0 and 1 are the
// uncompressed forms, 2 to 5 the compressed ones.
mode_info_t const modes[] = {
	{ loadsave_t::binary, "binary" },     { loadsave_t::xml, "xml" },
	{ loadsave_t::zipped, "zipped" },     { loadsave_t::xml_zipped, "xml_zipped" },
	{ loadsave_t::bzip2, "bzip2" },       { loadsave_t::xml_bzip2, "xml_bzip2" },
};

std::string path_of(loadsave_t::mode_t mode)
{
	return "/tmp/kol_world_bench_" + std::to_string((int)mode) + ".sve";
}

// The object data must be loaded before the road is looked up, and the map made before its squares
// are.
karte_t* world()
{
	static karte_t* welt = nullptr;
	if (welt) {
		return welt;
	}
	load_demo_object_data();
	weg_besch_t const* const road = wegbauer_t::get_earliest_way(road_wt);
	settings_t s;
	s.set_groesse(side, side);
	welt = new karte_t(s);
	welt->make_empty_world();
	interrupt_init(welt, nullptr);
	// With no road found the loop ends at once and the map stays without roads.
	for (sint16 y = 0; y < side && road; y++) {
		for (sint16 x = 0; x < side; x++) {
			// Skips a square only if neither coordinate divides by 3: (3, 1) and (1, 3) get a
			// road, (1, 2) does not. That is 5 squares in every full 3 x 3 block.
			if (x % 3 != 0 && y % 3 != 0) {
				continue;
			}
			weg_t* const w = weg_t::alloc(road_wt);
			w->set_besch(road);
			welt->lookup_kartenboden(koord(x, y))->neuen_weg_bauen(w, ribi_t::all, welt->get_spieler(0));
		}
	}
	return welt;
}

void save(loadsave_t::mode_t mode)
{
	world()->speichern(path_of(mode).c_str(), mode, "0.112.4", true);
}

void BM_world_save(benchmark::State& state)
{
	mode_info_t const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	for (auto _ : state) {
		save(m.mode);
	}
}

void BM_world_load(benchmark::State& state)
{
	mode_info_t const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	save(m.mode);
	for (auto _ : state) {
		if (!world()->laden(path_of(m.mode).c_str())) {
			state.SkipWithError("the world did not load");
		}
	}
}

// The uncompressed bytes of the binary or XML form.
std::string plain_bytes(bool xml)
{
	loadsave_t::mode_t const mode = xml ? loadsave_t::xml : loadsave_t::binary;
	save(mode);
	std::string out;
	FILE* const f = fopen(path_of(mode).c_str(), "rb");
	char block[65536];
	size_t n;
	// Appends only what was read, as the last block is usually short: 150000 bytes come as 65536,
	// 65536 and 18928, then 0 ends the loop.
	while ((n = fread(block, 1, sizeof(block), f)) > 0) {
		out.append(block, n);
	}
	fclose(f);
	return out;
}

std::string zlib_pack(std::string const& in)
{
	// The worst-case size goes in; compress2 puts the real size in its place, to which the string
	// is then cut.
	uLongf length = compressBound((uLong)in.size());
	std::string out(length, '\0');
	compress2((Bytef*)out.data(), &length, (Bytef const*)in.data(), (uLong)in.size(), Z_DEFAULT_COMPRESSION);
	out.resize(length);
	return out;
}

std::string bzip2_pack(std::string const& in)
{
	// Room for bzip2's worst case, 1% and 600 bytes over the input: 1000000 bytes get 1010600.
	std::vector<char> out(in.size() + in.size() / 100 + 600);
	unsigned int length = (unsigned int)out.size();
	BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(in.data()), (unsigned int)in.size(), 9, 0, 30);
	return std::string(out.data(), length);
}

// range(0): the compressed mode whose uncompressed bytes are packed.
void BM_world_raw_compress(benchmark::State& state)
{
	mode_info_t const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	std::string const bytes = plain_bytes(m.mode & loadsave_t::xml);
	bool const zip = m.mode & loadsave_t::zipped;
	for (auto _ : state) {
		benchmark::DoNotOptimize((zip ? zlib_pack(bytes) : bzip2_pack(bytes)).size());
	}
	// Counts uncompressed bytes, as the decompression does, so the rates of both directions and
	// both libraries compare directly.
	state.SetBytesProcessed((int64_t)(state.iterations() * bytes.size()));
}

void BM_world_raw_decompress(benchmark::State& state)
{
	mode_info_t const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	std::string const bytes = plain_bytes(m.mode & loadsave_t::xml);
	bool const zip = m.mode & loadsave_t::zipped;
	std::string const packed = zip ? zlib_pack(bytes) : bzip2_pack(bytes);
	std::string out(bytes.size(), '\0');
	for (auto _ : state) {
		if (zip) {
			// Set anew in each round, because the call overwrites the capacity with the number of
			// bytes it produced.
			uLongf length = (uLongf)out.size();
			uncompress((Bytef*)out.data(), &length, (Bytef const*)packed.data(), (uLong)packed.size());
		}
		else {
			unsigned int length = (unsigned int)out.size();
			BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(packed.data()), (unsigned int)packed.size(), 0, 0);
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_world_save)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_world_load)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
// Both ends are included; starting at 2 leaves out the modes that have no compression to measure.
BENCHMARK(BM_world_raw_compress)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_world_raw_decompress)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);
