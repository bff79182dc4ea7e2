// Writes a PNG contact sheet of every picture of the demo object data, each
// group of pictures under the name of the descriptor it belongs to:
//     kolvarion_contactsheet <font file> <sheet.png> [names] [zoom]
// names (comma-separated parts of names) keeps only the groups that match;
// zoom (1 to 4) enlarges every pixel.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demoset/demo_pictures.h"
#include "demoset/demo_set.h"
#include "kolfont.h"
#include "pakwriter/pak_pictures.h"

namespace {

constexpr int sheet_width = 1800;
constexpr int label_height = 14;
constexpr int gap = 6;

// Three bytes and no padding: write_png() hands whole rows of these to libpng as packed 8-bit RGB.
struct rgb8_t
{
	uint8 r, g, b;
};

class sheet_t
{
public:
	explicit sheet_t(int h) : h(h), px((size_t)sheet_width * (size_t)h) {}

	// Points outside the sheet are dropped, so picture() and text() need no clipping of their own.
	void set(int x, int y, rgb8_t c)
	{
		if (x >= 0 && y >= 0 && x < sheet_width && y < h) {
			px[(size_t)y * sheet_width + (size_t)x] = c;
		}
	}

	// A light checkerboard, so that what is clear in a picture shows.
	void background()
	{
		for (int y = 0; y < h; y++) {
			for (int x = 0; x < sheet_width; x++) {
				// Squares of 8 pixels: (8, 0) sums to 1 and gets 232, (8, 8) sums to 2 and gets
				// 244.
				uint8 const v = ((x / 8 + y / 8) % 2) ? 232 : 244;
				set(x, y, { v, v, v });
			}
		}
	}

	void picture(int x0, int y0, demo_decoded_t const& p)
	{
		for (int y = 0; y < p.h; y++) {
			for (int x = 0; x < p.w; x++) {
				// Below 0x8000 a word holds five bits each of red, green and blue, red on top; *
				// 255 / 31 stretches them, so 31 becomes 255 and 16 becomes 131.
				uint32 const w = p.px[(size_t)y * (size_t)p.w + (size_t)x];
				if (w == pak_clear) {
					continue;
				}
				// Words from 0x8000 are recoloured by the program: shown magenta here.
				rgb8_t const c = w >= 0x8000 ? rgb8_t{ 255, 0, 255 }
				                             : rgb8_t{ (uint8)((w >> 10 & 31) * 255 / 31), (uint8)((w >> 5 & 31) * 255 / 31),
				                                       (uint8)((w & 31) * 255 / 31) };
				set(x0 + x, y0 + y, c);
			}
		}
	}

	// Stops before the first character that would pass max_width. Characters the font lacks are
	// skipped without a gap, and with no font loaded nothing is drawn.
	void text(int x0, int y0, int max_width, std::string const& s, font_type const& font)
	{
		int x = x0;
		for (unsigned char const ch : s) {
			if (!font.char_data || ch >= font.num_chars) {
				continue;
			}
			uint8 const* const g = font.glyph(ch);
			int const width = g[font_type::WIDTH_BYTE];
			int const advance = font.screen_width[ch];
			if (x + advance > x0 + max_width) {
				break;
			}
			for (int row = 0; row < font_type::GLYPH_ROWS; row++) {
				for (int col = 0; col < width && col < 12; col++) {
					// Columns 0 to 7 come from the row's own byte, highest bit first. Columns 8 to
					// 11 are packed two rows to a byte from byte 12 on, even rows in the high
					// half: row 3, column 9 is bit 2 of byte 13.
					bool const on = col < 8 ? (g[row] >> (7 - col)) & 1
					                        : (g[12 + row / 2] >> ((row % 2 ? 0 : 4) + (11 - col))) & 1;
					if (on) {
						set(x + col, y0 + row, { 20, 20, 60 });
					}
				}
			}
			x += advance;
		}
	}

	bool write_png(char const* path) const
	{
		FILE* const f = fopen(path, "wb");
		if (!f) {
			return false;
		}
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png ? png_create_info_struct(png) : nullptr;
		// libpng reports an error by jumping back to this setjmp with a non-zero result, so
		// failures in any png call below end in the same cleanup as a failed creation.
		if (!png || !info || setjmp(png_jmpbuf(png))) {
			png_destroy_write_struct(&png, &info);
			fclose(f);
			return false;
		}
		png_init_io(png, f);
		png_set_IHDR(png, info, sheet_width, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
		             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		for (int y = 0; y < h; y++) {
			png_write_row(png, reinterpret_cast<png_const_bytep>(&px[(size_t)y * sheet_width]));
		}
		png_write_end(png, nullptr);
		png_destroy_write_struct(&png, &info);
		// Buffered data may reach the disk only now, so a failing fclose() counts as a failed
		// write.
		return fclose(f) == 0;
	}

private:
	int h;
	std::vector<rgb8_t> px;
};

struct group_t
{
	std::string name;
	std::vector<demo_decoded_t> pictures;
};

// A run of one group's pictures that shares a row; x and y are the top left corner of its label.
// The pointer leads into the groups vector, which must not grow once placing has begun.
struct placed_t
{
	int x, y;
	group_t const* group;
	size_t first, count;
};

demo_decoded_t enlarged(demo_decoded_t const& p, int zoom)
{
	demo_decoded_t out;
	out.w = p.w * zoom;
	out.h = p.h * zoom;
	out.px.resize((size_t)out.w * (size_t)out.h);
	for (int y = 0; y < out.h; y++) {
		for (int x = 0; x < out.w; x++) {
			out.px[(size_t)y * (size_t)out.w + (size_t)x] = p.px[(size_t)(y / zoom) * (size_t)p.w + (size_t)(x / zoom)];
		}
	}
	return out;
}

// Used both to place the runs and to draw them, so the two agree on the step: a picture 10 wide
// takes 16 + 6 = 22.
int cell_width(demo_decoded_t const& p)
{
	return std::max(p.w, 16) + gap;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3 || argc > 5) {
		fprintf(stderr, "usage: %s <font file> <sheet.png> [names] [zoom]\n", argv[0]);
		return 2;
	}
	std::vector<std::string> wanted;
	if (argc >= 4) {
		std::string const names = argv[3];
		// Empty parts are left out: "a,,b" gives a and b. At the end of the string end equals
		// names.size(), and start = end + 1 then ends the loop.
		for (size_t start = 0; start <= names.size();) {
			size_t const end = std::min(names.find(',', start), names.size());
			if (end > start) {
				wanted.push_back(names.substr(start, end - start));
			}
			start = end + 1;
		}
	}
	// Text that is no number gives 0 from atoi() and so a zoom of 1; 9 becomes 4.
	int const zoom = argc == 5 ? std::clamp(atoi(argv[4]), 1, 4) : 1;
	auto is_wanted = [&wanted](std::string const& name) {
		if (wanted.empty()) {
			return true;
		}
		for (std::string const& w : wanted) {
			if (name.find(w) != std::string::npos) {
				return true;
			}
		}
		return false;
	};
	font_type font;
	if (!load_font(&font, argv[1])) {
		fprintf(stderr, "%s: no font in %s; the sheet has no names\n", argv[0], argv[1]);
	}

	std::vector<group_t> groups;
	size_t broken = 0;
	for (demo_file_t const& file : demo_set_files()) {
		for_each_picture(file.root, [&](std::string const& owner, pak_node_t const& image) {
			demo_decoded_t decoded;
			if (!decode_picture(image, decoded)) {
				// Counted before the name filter, so a broken picture affects the exit status even
				// when its group was not asked for.
				broken++;
				return;
			}
			if (!is_wanted(owner)) {
				return;
			}
			decoded = enlarged(decoded, zoom);
			// Only the last group is compared: an owner that comes up again after another one
			// starts a second group.
			if (groups.empty() || groups.back().name != owner) {
				groups.push_back({ owner, {} });
			}
			groups.back().pictures.push_back(std::move(decoded));
		});
	}

	// Groups flow left to right; one wider than the sheet goes on in the next row.
	std::vector<placed_t> placed;
	int x = gap, y = gap, row_height = 0;
	for (group_t const& g : groups) {
		size_t i = 0;
		while (i < g.pictures.size()) {
			int width = 0;
			int tallest = 0;
			size_t n = 0;
			// The n == 0 case takes one picture however wide it is; without it a picture wider
			// than the sheet would keep the loop from advancing.
			while (i + n < g.pictures.size() && (n == 0 || x + width + cell_width(g.pictures[i + n]) < sheet_width - gap)) {
				width += cell_width(g.pictures[i + n]);
				tallest = std::max(tallest, g.pictures[i + n].h);
				n++;
			}
			width = std::max(width, 110);  // room for the name
			// Start a new row and measure the run again from the same i, since more pictures may
			// fit there. At the left edge the run is placed regardless, which keeps this from
			// repeating for ever.
			if (x + width > sheet_width - gap && x > gap) {
				x = gap;
				y += row_height + gap;
				row_height = 0;
				continue;
			}
			placed.push_back({ x, y, &g, i, n });
			x += width + gap;
			row_height = std::max(row_height, tallest + label_height);
			i += n;
		}
	}
	int const height = y + row_height + gap;

	sheet_t sheet(height);
	sheet.background();
	for (placed_t const& p : placed) {
		sheet.text(p.x, p.y, 160, p.group->name, font);
		int cx = p.x;
		for (size_t k = p.first; k < p.first + p.count; k++) {
			sheet.picture(cx, p.y + label_height, p.group->pictures[k]);
			cx += cell_width(p.group->pictures[k]);
		}
	}
	font.free_glyphs();
	if (!sheet.write_png(argv[2])) {
		fprintf(stderr, "%s: writing %s failed\n", argv[0], argv[2]);
		return 1;
	}
	printf("%zu groups, %zu broken pictures, %d x %d pixels\n", groups.size(), broken, sheet_width, height);
	// The sheet is written even when pictures were broken; the status still tells a calling
	// script.
	return broken ? 1 : 0;
}
