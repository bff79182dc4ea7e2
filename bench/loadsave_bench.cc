/*
 * Sends a repeatable sequence of numbers through loadsave_t to a file in /tmp or back, and reports
 * the speed per mode. For the raw runs the mode's file is written, unpacked into memory and handed
 * to zlib or libbz2 directly, which gives a measure of the codec's own cost. The benchmark
 * argument is an index into modes. All four benchmarks report payload bytes rather than file
 * bytes, so their rates compare across modes.
 */
#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"

// Writes and reads 64 MiB of binary payload of mixed values through the
// stream in each mode, next to zlib and libbz2 compressing and decompressing
// exactly the bytes of that mode's file in memory.
namespace {

constexpr size_t payload_bytes = 64u << 20;
constexpr size_t group_bytes = 1 + 2 + 4 + 8 + 1 + 8;  // one of each number kind
// Rounds down to 2,796,202 groups of 24 bytes, 16 bytes short of 64 MiB.
constexpr size_t groups = payload_bytes / group_bytes;

struct mode_t_info {
	loadsave_t::mode_t mode;
	char const* name;
};

// The order matters: benchmark arguments index this table, and the raw benchmarks start at 2 to
// pass over the two uncompressed modes.
mode_t_info const modes[] = {
	{ loadsave_t::binary, "binary" },
	{ loadsave_t::xml, "xml" },
	{ loadsave_t::zipped, "zipped" },
	{ loadsave_t::xml_zipped, "xml_zipped" },
	{ loadsave_t::bzip2, "bzip2" },
	{ loadsave_t::xml_bzip2, "xml_bzip2" },
};

std::string path_of(loadsave_t::mode_t mode)
{
	return "/tmp/kol_bench_" + std::to_string((int)mode) + ".sve";
}

// Values shaped like a world's: mostly small counts, positions and money.
void rdwr_values(loadsave_t& file)
{
	// The fixed start makes every call produce the same values. The first round gives x =
	// 3554416254 after wrapping at 32 bits and r = 13884438, hence a = 6, b = 22, c = 84438, d =
	// 388443800, e = true and f = 54.75.
	uint32 x = 12345;
	for (size_t i = 0; i < groups; i++) {
		x = x * 1103515245u + 12345u;
		// The lowest bits of such a generator repeat after very few steps, so eight of them are
		// dropped.
		uint32 const r = x >> 8;
		sint8 a = (sint8)(r & 7);
		sint16 b = (sint16)(r % 512);
		sint32 c = (sint32)(r % 100000);
		sint64 d = (sint64)(r % 10000000) * 100;
		bool e = (r & 16) != 0;
		double f = (double)(r % 1000) / 8.0;
		// Writing and reading both run through these calls, which keeps the order and the types
		// the same in both directions.
		file.rdwr_i8(a);
		file.rdwr_i16(b);
		file.rdwr_i32(c);
		file.rdwr_i64(d);
		file.rdwr_bool(e);
		file.rdwr_double(f);
		benchmark::DoNotOptimize(c);
	}
}

void write_file(loadsave_t::mode_t mode)
{
	loadsave_t file;
	file.wr_open(path_of(mode).c_str(), mode, "pak/", "0.112.4");
	file.set_buffered(true);
	rdwr_values(file);
	file.set_buffered(false);
	file.close();
}

void BM_loadsave_write(benchmark::State& state)
{
	mode_t_info const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	for (auto _ : state) {
		write_file(m.mode);
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * groups * group_bytes));
}

void BM_loadsave_read(benchmark::State& state)
{
	mode_t_info const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	// Written ahead of the loop, so that there is a file of this mode to read and the writing is
	// not timed.
	write_file(m.mode);
	for (auto _ : state) {
		loadsave_t file;
		file.rd_open(path_of(m.mode).c_str());
		file.set_buffered(true);
		rdwr_values(file);
		if (file.is_error()) {
			state.SkipWithError("read failed");
		}
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * groups * group_bytes));
}

// The uncompressed bytes of a mode's file.
std::string file_bytes(loadsave_t::mode_t mode)
{
	write_file(mode);
	std::string out;
	// Only the zipped modes are told apart here; anything else is opened as bzip2, so binary and
	// xml must not be passed in.
	if (mode & loadsave_t::zipped) {
		gzFile gz = gzopen(path_of(mode).c_str(), "rb");
		std::vector<char> block(1 << 20);
		int n;
		while ((n = gzread(gz, block.data(), (unsigned)block.size())) > 0) {
			out.append(block.data(), (size_t)n);
		}
		gzclose(gz);
		return out;
	}
	FILE* f = fopen(path_of(mode).c_str(), "rb");
	BZFILE* bz = BZ2_bzReadOpen(nullptr, f, 0, 0, nullptr, 0);
	std::vector<char> block(1 << 20);
	int bse = BZ_OK;
	while (bse == BZ_OK) {
		int const n = BZ2_bzRead(&bse, bz, block.data(), (int)block.size());
		// The last bytes can arrive together with BZ_STREAM_END, so they are appended before the
		// loop looks at the status.
		out.append(block.data(), (size_t)(n > 0 ? n : 0));
	}
	BZ2_bzReadClose(nullptr, bz);
	fclose(f);
	return out;
}

std::string zlib_compress(std::string const& in)
{
	z_stream z = {};
	// 15 is the largest window and the added 16 selects the gzip wrapper; zlib_decompress has to
	// ask for the same wrapper.
	deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
	// The bound depends on the settings just made, so it comes after the initialisation. With that
	// much room a single Z_FINISH call completes the stream.
	std::string out(deflateBound(&z, in.size()), '\0');
	z.next_in = (Bytef*)in.data();
	z.avail_in = (uInt)in.size();
	z.next_out = (Bytef*)out.data();
	z.avail_out = (uInt)out.size();
	deflate(&z, Z_FINISH);
	out.resize(z.total_out);
	deflateEnd(&z);
	return out;
}

std::string zlib_decompress(std::string const& in, size_t size)
{
	z_stream z = {};
	inflateInit2(&z, 15 + 16);
	// size must be the full unpacked length, because inflate gets one call and no further room.
	std::string out(size, '\0');
	z.next_in = (Bytef*)in.data();
	z.avail_in = (uInt)in.size();
	z.next_out = (Bytef*)out.data();
	z.avail_out = (uInt)out.size();
	inflate(&z, Z_FINISH);
	inflateEnd(&z);
	return out;
}

std::string bzip2_compress(std::string const& in)
{
	// One percent plus 600 bytes is the room libbz2 asks for, so that even incompressible input
	// fits.
	std::vector<char> out(in.size() + in.size() / 100 + 600);
	// Holds the capacity going in and the packed length coming out.
	unsigned int length = (unsigned int)out.size();
	BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(in.data()), (unsigned int)in.size(), 9, 0, 30);
	return std::string(out.data(), length);
}

std::string bzip2_decompress(std::string const& in, size_t size)
{
	std::string out(size, '\0');
	unsigned int length = (unsigned int)size;
	BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(in.data()), (unsigned int)in.size(), 0, 0);
	return out;
}

// range(0): the mode index (zipped, xml_zipped, bzip2, xml_bzip2).
void BM_raw_compress(benchmark::State& state)
{
	mode_t_info const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	std::string const bytes = file_bytes(m.mode);
	bool const zip = (m.mode & loadsave_t::zipped) != 0;
	for (auto _ : state) {
		std::string const packed = zip ? zlib_compress(bytes) : bzip2_compress(bytes);
		benchmark::DoNotOptimize(packed.data());
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * groups * group_bytes));
}

void BM_raw_decompress(benchmark::State& state)
{
	mode_t_info const& m = modes[state.range(0)];
	state.SetLabel(m.name);
	std::string const bytes = file_bytes(m.mode);
	bool const zip = (m.mode & loadsave_t::zipped) != 0;
	// Packed once ahead of the loop; its unpacked size is known from bytes and sizes the output
	// buffer of each pass.
	std::string const packed = zip ? zlib_compress(bytes) : bzip2_compress(bytes);
	for (auto _ : state) {
		std::string const unpacked = zip ? zlib_decompress(packed, bytes.size()) : bzip2_decompress(packed, bytes.size());
		benchmark::DoNotOptimize(unpacked.data());
	}
	state.SetBytesProcessed((int64_t)(state.iterations() * groups * group_bytes));
}

} // namespace

BENCHMARK(BM_loadsave_write)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_loadsave_read)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_compress)->DenseRange(2, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_decompress)->DenseRange(2, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
