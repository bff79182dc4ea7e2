// Height maps read from PPM and BMP files, the corner spread and slopes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "gui/news_sink.h"
#include "loadsave_test_util.h"
#include "tiny_world.h"

namespace {

using bytes_t = std::vector<uint8>;

std::string write_file(char const* name, bytes_t const& data)
{
	std::string const path = loadsave_test::temp_path(name);
	FILE* const f = fopen(path.c_str(), "wb");
	if (!data.empty()) {
		fwrite(data.data(), 1, data.size(), f);
	}
	fclose(f);
	return path;
}

bytes_t text(char const* s)
{
	return bytes_t(s, s + strlen(s));
}

void put_le(bytes_t& b, size_t at, uint32 v, int n)
{
	for (int i = 0; i < n; i++) {
		b[at + i] = (uint8)(v >> (8 * i));
	}
}

// A BMP header of 54 bytes (plus palette room) with the given fields.
bytes_t bmp_header(sint32 w, sint32 h, uint16 bits, uint32 compression, uint32 colours, uint32 offset)
{
	bytes_t b(54, 0);
	b[0] = 'B';
	b[1] = 'M';
	put_le(b, 10, offset, 4);
	put_le(b, 18, (uint32)w, 4);
	put_le(b, 22, (uint32)h, 4);
	put_le(b, 28, bits, 2);
	put_le(b, 30, compression, 4);
	put_le(b, 46, colours, 4);
	return b;
}

struct heights_t {
	bool ok = false;
	sint16 w = 0, h = 0;
	std::vector<sint8> data;
};

heights_t read(std::string const& path, bool size_only = false)
{
	heights_t r;
	sint8* data = nullptr;
	r.ok = karte_t::get_height_data_from_file(path.c_str(), -2, data, r.w, r.h, size_only);
	if (data) {
		r.data.assign(data, data + (size_t)r.w * (size_t)r.h);
		delete[] data;
	}
	return r;
}

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

} // namespace

TEST(height_map, ppm_header_over_lines_and_colour_heights)
{
	bytes_t file = text("P6\n# made by hand\n2\n# another\n2 255\n");
	for (uint8 c : { 255, 255, 255, 0, 0, 0, 150, 150, 150, 255, 0, 0 }) {
		file.push_back(c);
	}
	heights_t const r = read(write_file("split.ppm", file));
	ASSERT_TRUE(r.ok);
	EXPECT_EQ(r.w, 2);
	EXPECT_EQ(r.h, 2);
	// white 9, black -14, grey 150 gives (225 - 224) / 16 = 0, red (510 / 4 - 224) / 16 rounded down = -7
	EXPECT_EQ(r.data, (std::vector<sint8>{ 9, -14, 0, -7 }));

	// A file that ends early keeps the fill height.
	file.resize(file.size() - 3);
	EXPECT_EQ(read(write_file("short.ppm", file)).data, (std::vector<sint8>{ 9, -14, 0, -2 }));
}

TEST(height_map, bmp_rows_padding_palette_and_direction)
{
	// 8 bits, width 5 (rows of 8 bytes), height 2, bottom-up, palette of 2.
	bytes_t b = bmp_header(5, 2, 8, 0, 2, 62);
	for (uint8 c : { 0, 0, 0, 0, 255, 255, 255, 0 }) {  // black, white
		b.push_back(c);
	}
	for (uint8 c : { 1, 1, 1, 1, 1, 9, 9, 9, 0, 0, 0, 0, 7, 9, 9, 9 }) {
		b.push_back(c);
	}
	heights_t r = read(write_file("b8.bmp", b));
	ASSERT_TRUE(r.ok);
	ASSERT_EQ(r.w, 5);
	// The first stored row is the bottom one; index 7 lies beyond the palette.
	EXPECT_EQ(r.data, (std::vector<sint8>{ -14, -14, -14, -14, -2, 9, 9, 9, 9, 9 }));

	// Negative height: stored from the top.
	put_le(b, 22, (uint32)-2, 4);
	r = read(write_file("b8_top.bmp", b));
	EXPECT_EQ(r.h, 2);
	EXPECT_EQ(r.data[0], 9);

	// 24 bits: B, G, R, width 1 padded to 4 bytes.
	bytes_t c = bmp_header(1, 2, 24, 0, 0, 54);
	for (uint8 v : { 255, 255, 255, 0, 0, 0, 0, 0 }) {
		c.push_back(v);
	}
	r = read(write_file("b24.bmp", c));
	ASSERT_TRUE(r.ok);
	EXPECT_EQ(r.data, (std::vector<sint8>{ -14, 9 }));

	// RLE8: two white, end of line, one black, end of image.
	bytes_t rle = bmp_header(2, 2, 8, 1, 2, 62);
	for (uint8 v : { 0, 0, 0, 0, 255, 255, 255, 0, 2, 1, 0, 0, 1, 0, 0, 1 }) {
		rle.push_back(v);
	}
	r = read(write_file("rle.bmp", rle));
	ASSERT_TRUE(r.ok);
	EXPECT_EQ(r.data, (std::vector<sint8>{ -14, -2, 9, 9 }));
}

// Runs far past the right edge (more pixels than a signed 32-bit column
// counts) write nothing and leave the next line where it belongs.
TEST(height_map, rle_runs_past_the_edge_end_at_it)
{
	bytes_t rle = bmp_header(2, 2, 8, 1, 2, 62);
	for (uint8 v : { 0, 0, 0, 0, 255, 255, 255, 0 }) {  // black, white
		rle.push_back(v);
	}
	size_t const runs = ((size_t)1 << 31) / 255 + 1;
	rle.reserve(rle.size() + 2 * runs + 6);
	for (size_t i = 0; i < runs; i++) {
		rle.push_back(255);
		rle.push_back(0);
	}
	for (uint8 v : { 0, 0, 1, 1, 0, 1 }) {  // end of line, one white pixel, end of image
		rle.push_back(v);
	}
	std::string const path = write_file("long_rle.bmp", rle);
	heights_t const r = read(path);
	std::remove(path.c_str());
	ASSERT_TRUE(r.ok);
	EXPECT_EQ(r.data, (std::vector<sint8>{ 9, -2, -14, -14 }));
}

TEST(height_map, damaged_or_unsupported_files_are_refused)
{
	struct row_t { char const* name; bytes_t data; };
	bytes_t bmp16 = bmp_header(4, 4, 16, 0, 0, 54);
	bmp16.resize(54 + 32);
	row_t const rows[] = {
		{ "16-bit BMP", bmp16 },
		{ "huge PPM", text("P6 40000 40000 255\n") },
		{ "zero-width PPM", text("P6 0 4 255\n") },
		{ "deep PPM", text("P6 2 2 65535\n") },
		{ "cut PPM header", text("P6 2 2") },
		{ "huge BMP", bmp_header(40000, 2, 8, 0, 0, 54) },
		// Each side fits, the area of squares does not (and the file holds none of it).
		{ "PPM past the largest area", text("P6 4097 4096 255\n") },
		{ "BMP past the largest area", bmp_header(8192, -2049, 24, 0, 0, 54) },
		{ "lowest BMP height", bmp_header(2, (sint32)0x80000000, 24, 0, 0, 54) },
		{ "RLE4 BMP", bmp_header(2, 2, 8, 2, 0, 54) },
		{ "GIF", text("GIF89a") },
		{ "empty", bytes_t() },
	};
	for (row_t const& r : rows) {
		std::string const path = write_file("refused.img", r.data);
		EXPECT_FALSE(read(path, true).ok) << r.name;
		EXPECT_FALSE(read(path, false).ok) << r.name;
	}
	EXPECT_TRUE(read(write_file("largest.ppm", text("P6 4096 4096 255\n")), true).ok) << "the largest area itself";
	EXPECT_FALSE(read(loadsave_test::temp_path("no_such_file.ppm")).ok);
	// A pipe would wait for a writer for ever, a device give bytes without end.
	std::string const pipe = loadsave_test::temp_path("pipe.ppm");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	EXPECT_FALSE(read(pipe, true).ok);
	remove(pipe.c_str());
	EXPECT_FALSE(read("/dev/zero", true).ok);

	tiny_world_t world(4, 4);
	recording_news_t news;
	settings_t s = tiny_world_t::make_settings(4, 4);
	s.heightfield = write_file("refused.ppm", text("P6 40000 40000 255\n")).c_str();
	world->load_heightfield(&s);
	EXPECT_EQ(news.shown, (std::vector<std::string>{ "\nCan't open heightfield file.\n" }));
	EXPECT_EQ(world->get_size(), koord(4, 4)) << "the world stays as it was";
}

// A mountain height from a damaged record multiplies the noise past any
// height: the result is the highest or lowest height of its sign, never a
// wrapped one.
TEST(noise_heights, huge_mountains_keep_the_sign_of_the_noise)
{
	settings_t normal = tiny_world_t::make_settings(64, 64);
	settings_t huge = normal;
	huge.max_mountain_height = 1e300;
	settings_t deep = normal;
	deep.max_mountain_height = -1e300;
	sint32 const top = std::numeric_limits<sint32>::max() / 16;
	int signs = 0;
	for (sint16 i = 0; i < 64; i++) {
		koord const k(i, (sint16)(i * 7 % 64));
		sint32 const h = karte_t::perlin_height(normal, k, koord::invalid);
		if (h == 0) {
			continue;
		}
		signs++;
		EXPECT_EQ(karte_t::perlin_height(huge, k, koord::invalid), h > 0 ? top : -top) << k.get_str();
		EXPECT_EQ(karte_t::perlin_height(deep, k, koord::invalid), h > 0 ? -top : top) << k.get_str();
	}
	EXPECT_GT(signs, 0);
}

TEST(corner_heights, spread_and_slopes)
{
	tiny_world_t world(12, 12);
	for (sint16 y = 0; y <= 12; y++) {
		for (sint16 x = 0; x <= 12; x++) {
			world->set_grid_hgt(koord(x, y), 5);
		}
	}
	world->raise_corner_to(6, 6, 8);
	EXPECT_EQ(world->lookup_hgt(koord(6, 6)), 8);
	EXPECT_EQ(world->lookup_hgt(koord(5, 7)), 7);
	EXPECT_EQ(world->lookup_hgt(koord(4, 6)), 6);
	EXPECT_EQ(world->lookup_hgt(koord(3, 3)), 5);
	world->lower_corner_to(6, 6, 5);
	EXPECT_EQ(world->lookup_hgt(koord(6, 6)), 5);
	EXPECT_EQ(world->lookup_hgt(koord(5, 7)), 6) << "lowering one corner lets the others stay within a step";

	// corners nw 1, ne 1, se 0, sw 0
	world->set_grid_hgt(koord(0, 0), 1);
	world->set_grid_hgt(koord(1, 0), 1);
	world->set_grid_hgt(koord(1, 1), 0);
	world->set_grid_hgt(koord(0, 1), 0);
	EXPECT_EQ(world->calc_grid_slope(koord(0, 0)), 12);
	EXPECT_EQ(world->lowest_corner_hgt(koord(0, 0)), 0);
	EXPECT_EQ(world->highest_corner_hgt(koord(0, 0)), 1);
	EXPECT_EQ(world->calc_grid_slope(koord(12, 0)), 0) << "outside the grid";
}
