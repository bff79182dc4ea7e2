// Heights of the world: the noise, the corner spread, slopes from corners
// and the height-map files.
#include "kolworld.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "boden/grund.h"
#include "gui/news_sink.h"
#include "koltools.h"
#include "utils/log.h"
#include "utils/plain_file.h"

namespace {

char const* const load_who = "karte_t::load_heightfield()";
char const* const data_who = "karte_t::get_height_data_from_file()";

// The height of a colour: white 9, black -14.
sint8 colour_height(uint32 r, uint32 g, uint32 b)
{
	sint32 const d = (sint32)((2 * r + 3 * g + b) / 4) - 224;
	// Plain division rounds towards zero and would give every d from -15 to 15 the same height.
	// The negative branch rounds down instead, so each height covers 16 values: 15 gives 0, -1
	// gives -1, -17 gives -2.
	return (sint8)(d >= 0 ? d / 16 : -((-d + 15) / 16));
}

// A file read byte by byte; reads past its end give -1.
class byte_file_t
{
public:
	// A failed open leaves f null and no other method tests for that, so is_open() must be asked
	// before the first read.
	explicit byte_file_t(char const* name) : f(fopen_plain(name, "rb")) {}
	~byte_file_t()
	{
		if (f) {
			fclose(f);
		}
	}
	// Two objects holding the same FILE would both close it.
	byte_file_t(byte_file_t const&) = delete;
	byte_file_t& operator=(byte_file_t const&) = delete;

	bool is_open() const { return f != nullptr; }
	int get() { return fgetc(f); }
	bool seek(uint32 pos) { return fseek(f, (long)pos, SEEK_SET) == 0; }
	long tell() const { return ftell(f); }

	// Like fgets with a 256-byte buffer: at most 255 characters, up to and
	// including a newline; false at the end of the file.
	bool line(char (&buf)[256])
	{
		return fgets(buf, sizeof(buf), f) != nullptr;
	}

	// Builds a little-endian number, lowest byte first: the bytes 36 01 (hex) give 0x0136 = 310. A
	// byte past the end of the file counts as 0 and is not reported.
	uint32 le(int bytes)
	{
		uint32 v = 0;
		for (int i = 0; i < bytes; i++) {
			int const c = get();
			v |= (uint32)(c < 0 ? 0 : c) << (8 * i);
		}
		return v;
	}

private:
	FILE* f;
};

// A header may claim any size: beyond the largest map it would only cost
// memory for heights and squares that no dialog lets a player make.
bool size_fits(sint64 w, sint64 h)
{
	// The 64-bit arguments keep a header's huge sides from overflowing the product. The readers
	// narrow a size to sint16 only after it has passed here.
	return w >= 1 && h >= 1 && w <= karte_t::max_map_side && h <= karte_t::max_map_side && w * h <= karte_t::max_map_area;
}

// The three numbers of a PPM header; false when the header ends first.
bool read_ppm_header(byte_file_t& file, sint64 (&numbers)[3])
{
	char buf[256];
	// The signature bytes are already consumed, so this reads the rest of their line, which may be
	// empty or may hold the first numbers.
	if (!file.line(buf)) {
		return false;
	}
	char const* p = buf;
	for (int n = 0; n < 3; n++) {
		for (;;) {
			while (*p >= 1 && *p <= 32) {
				p++;
			}
			if (*p != 0) {
				break;
			}
			do {
				if (!file.line(buf)) {
					return false;
				}
			} while (buf[0] == '#');
			p = buf;
		}
		sint64 v = 0;
		while (*p >= '0' && *p <= '9') {
			// Once v reaches the cap, further digits are read but not added, so v cannot overflow.
			// A token without digits gives 0, which read_ppm() refuses as a side and as a depth.
			if (v < 0x7FFFFFFF) {
				v = v * 10 + (*p - '0');
			}
			p++;
		}
		// Whatever else follows the digits belongs to this number.
		while ((unsigned char)*p > 32) {
			p++;
		}
		numbers[n] = v;
	}
	return true;
}

bool read_ppm(byte_file_t& file, sint8 fill, sint8*& data, sint16& width, sint16& height, bool size_only)
{
	sint64 numbers[3] = { 0, 0, 0 };
	if (!read_ppm_header(file, numbers)) {
		program_log->error(load_who, "Heightfield header is incomplete");
		return false;
	}
	if (numbers[2] != 255) {
		program_log->error(load_who, "Heightfield has wrong color depth %d", (int)numbers[2]);
		return false;
	}
	if (!size_fits(numbers[0], numbers[1])) {
		program_log->error(load_who, "Heightfield size %lldx%lld outside 1..%d (at most %d squares)",
		                   (long long)numbers[0], (long long)numbers[1], karte_t::max_map_side, karte_t::max_map_area);
		return false;
	}
	width = (sint16)numbers[0];
	height = (sint16)numbers[1];
	if (size_only) {
		return true;
	}
	size_t const count = (size_t)width * (size_t)height;
	// From here on the function returns only true, so the caller receives the array and must
	// delete[] it. Filling it first gives the pixels missing from a short file the fill height.
	data = new sint8[count];
	memset(data, fill, count);
	for (size_t i = 0; i < count; i++) {
		int const r = file.get(), g = file.get(), b = file.get();
		// Bytes are read in the order written, so if r or g ran past the end, b did too.
		if (b < 0) {
			break;
		}
		data[i] = colour_height((uint32)r, (uint32)g, (uint32)b);
	}
	return true;
}

struct bmp_header_t {
	uint32 offset;
	sint32 width, height;
	uint32 bits, compression, colours;
};

// A palette of up to 256 heights; indices beyond it give the fill height.
struct palette_t {
	// Entries from count on stay unset; at() keeps them from being read.
	sint8 height[256];
	uint32 count = 0;
	sint8 fill = 0;
	sint8 at(int index) const { return index >= 0 && (uint32)index < count ? height[index] : fill; }
};

// Decodes byte pairs. A count above 0 repeats one index; after a count of 0 the second byte is a
// command: 0 ends the line, 1 ends the image, 2 jumps, and 3 or more announces that many single
// indices. So 03 07 00 00 writes index 7 three times and moves to the start of the line above.
// Squares that are skipped keep the fill height.
void read_bmp_rle(byte_file_t& file, bmp_header_t const& hd, palette_t const& pal, sint8* data, sint16 w, sint16 h)
{
	// Nothing is written right of the image or above it, and a line cannot
	// come back from there: x stops at the width and y at -1, however far a
	// long file runs or jumps.
	sint32 x = 0, y = hd.height - 1;
	auto right = [&](sint32 n) { x = n < w - x ? x + n : w; };
	auto up = [&](sint32 n) { y = y - n > -1 ? y - n : -1; };
	auto put = [&](int index) {
		if (x < w && y >= 0 && y < h) {
			data[x + y * w] = pal.at(index);
		}
		right(1);
	};
	for (;;) {
		int const count = file.get();
		int const value = file.get();
		if (value < 0) {
			return;
		}
		if (count > 0) {
			for (int i = 0; i < count && x < w; i++) {
				put(value);
			}
		}
		else if (value == 0) {
			x = 0;
			up(1);
		}
		else if (value == 1) {
			return;
		}
		else if (value == 2) {
			int const dx = file.get();
			int const dy = file.get();
			if (dy < 0) {
				return;
			}
			right(dx);
			up(dy);
		}
		else {
			for (int i = 0; i < value; i++) {
				int const index = file.get();
				if (index < 0) {
					return;
				}
				put(index);
			}
			// Runs of single indices are padded to an even length. With pixel data starting at an
			// even offset, an odd position means one byte is left over; unread, it would shift all
			// following pairs.
			if (file.tell() & 1) {
				file.get();
			}
		}
	}
}

void read_bmp_rows(byte_file_t& file, bmp_header_t const& hd, palette_t const* pal, sint8* data, sint16 w, sint16 h)
{
	uint32 const bytes = hd.bits == 8 ? 1 : 3;
	// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and occupy 16.
	uint32 const row_bytes = ((uint32)w * bytes + 3) & ~3u;
	for (sint32 j = 0; j < h; j++) {
		// A positive height means the file stores the bottom row first, a negative one the top row
		// first.
		sint32 const y = hd.height < 0 ? j : h - 1 - j;
		for (uint32 i = 0; i < row_bytes; i += bytes) {
			if (pal) {
				int const index = file.get();
				if (index < 0) {
					return;
				}
				if (i < (uint32)w) {
					data[i + (uint32)y * (uint32)w] = pal->at(index);
				}
				continue;
			}
			// Skips one or two padding bytes. Three of them, as for w = 3 (9 bytes in 12), are
			// read below like a pixel and dropped by the test of i / 3 against w.
			if (i + 3 > row_bytes) {
				// the padding after the last pixel
				for (; i < row_bytes; i++) {
					file.get();
				}
				break;
			}
			int const b = file.get(), g = file.get(), r = file.get();
			if (r < 0) {
				return;
			}
			if (i / 3 < (uint32)w) {
				data[i / 3 + (uint32)y * (uint32)w] = colour_height((uint32)r, (uint32)g, (uint32)b);
			}
		}
	}
}

bool read_bmp(byte_file_t& file, sint8 fill, sint8*& data, sint16& width, sint16& height, bool size_only)
{
	bmp_header_t hd;
	file.seek(10);
	hd.offset = file.le(4);
	file.seek(18);
	hd.width = (sint32)file.le(4);
	hd.height = (sint32)file.le(4);
	file.seek(28);
	hd.bits = file.le(2);
	hd.compression = file.le(4);
	file.seek(46);
	hd.colours = file.le(4);
	if ((hd.bits != 8 && hd.bits != 24) || hd.compression > 1) {
		program_log->error(data_who, "Can only use 8Bit (RLE or normal) or 24 bit bitmaps!");
		return false;
	}
	// Widened before negation, because the lowest sint32 has no positive counterpart in 32 bits.
	sint64 const abs_height = hd.height < 0 ? -(sint64)hd.height : hd.height;
	if (!size_fits(hd.width, abs_height)) {
		program_log->error(data_who, "Heightfield size %ldx%lld outside 1..%d (at most %d squares)", (long)hd.width,
		                   (long long)abs_height, karte_t::max_map_side, karte_t::max_map_area);
		return false;
	}
	width = (sint16)hd.width;
	height = (sint16)abs_height;
	if (size_only) {
		return true;
	}
	size_t const count = (size_t)width * (size_t)height;
	data = new sint8[count];
	memset(data, fill, count);
	if (hd.bits == 8) {
		palette_t pal;
		pal.fill = fill;
		// Zero stands for a full palette; larger claims are cut to the size of pal.height.
		pal.count = hd.colours == 0 || hd.colours > 256 ? 256 : hd.colours;
		file.seek(54);
		for (uint32 i = 0; i < pal.count; i++) {
			int const b = file.get(), g = file.get(), r = file.get();
			file.get();
			// A palette that ends early shortens count, so indices to the unread entries give the
			// fill height.
			if (r < 0) {
				pal.count = i;
				break;
			}
			pal.height[i] = colour_height((uint32)r, (uint32)g, (uint32)b);
		}
		if (!file.seek(hd.offset)) {
			return true;
		}
		if (hd.compression == 1) {
			read_bmp_rle(file, hd, pal, data, width, height);
		}
		else {
			read_bmp_rows(file, hd, &pal, data, width, height);
		}
		return true;
	}
	if (file.seek(hd.offset)) {
		read_bmp_rows(file, hd, nullptr, data, width, height);
	}
	return true;
}

} // namespace


sint32 karte_t::perlin_height(settings_t const& s, koord k, koord size)
{
	// Turns the corner back to the unrotated map, so it gets the same noise in every rotation.
	// Corners run from 0 to size inclusive, hence no -1: with size.x = 64, corner 0 becomes 64.
	switch (s.get_rotation()) {
		case 1: k = koord(k.y, (sint16)(size.x - k.x)); break;
		case 2: k = koord((sint16)(size.x - k.x), (sint16)(size.y - k.y)); break;
		case 3: k = koord((sint16)(size.y - k.y), k.x); break;
		default: break;
	}
	double const x = (double)k.x + s.get_origin_x();
	double const y = (double)k.y + s.get_origin_y();
	double const v = perlin_noise(x, y, s.get_map_roughness()) * s.get_max_mountain_height();
	// A damaged record's mountain height can take the product past every
	// height: it stays the highest or lowest one of its sign.
	double const limit = (double)std::numeric_limits<sint32>::max();
	// Written as a negation so that NaN, which fails every such comparison, also ends here and
	// does not reach the cast.
	if (!(v > -limit)) {
		return -(sint32)(limit / 16);
	}
	if (!(v < limit)) {
		return (sint32)(limit / 16);
	}
	return (sint32)v / 16;
}


// Raises a corner and then its eight neighbours to at least one less, recursively, so no step next
// to a raised corner exceeds 1. On flat ground at 0, raising to 3 makes rings of 2 and 1. The
// recursion ends at corners already high enough or off the grid. At h = -128 the first test
// returns, so h - 1 cannot wrap.
void karte_t::raise_corner_to(sint16 x, sint16 y, sint8 h)
{
	if (!is_within_grid_limits(x, y) || corner_heights[x + y * (size.x + 1)] >= h) {
		return;
	}
	corner_heights[x + y * (size.x + 1)] = h;
	sint8 const next = (sint8)(h - 1);
	for (sint16 dy = -1; dy <= 1; dy++) {
		for (sint16 dx = -1; dx <= 1; dx++) {
			if (dx || dy) {
				raise_corner_to((sint16)(x + dx), (sint16)(y + dy), next);
			}
		}
	}
}


// The mirror of raise_corner_to(): neighbours may be at most one higher. At h = 127 it returns at
// once, so h + 1 cannot wrap.
void karte_t::lower_corner_to(sint16 x, sint16 y, sint8 h)
{
	if (!is_within_grid_limits(x, y) || corner_heights[x + y * (size.x + 1)] <= h) {
		return;
	}
	corner_heights[x + y * (size.x + 1)] = h;
	sint8 const next = (sint8)(h + 1);
	for (sint16 dy = -1; dy <= 1; dy++) {
		for (sint16 dx = -1; dx <= 1; dx++) {
			if (dx || dy) {
				lower_corner_to((sint16)(x + dx), (sint16)(y + dy), next);
			}
		}
	}
}


uint8 karte_t::calc_grid_slope(koord k) const
{
	if (!is_within_grid_limits(k) || !is_within_grid_limits((sint16)(k.x + 1), (sint16)(k.y + 1))) {
		return 0;
	}
	sint8 const nw = lookup_hgt(k);
	sint8 const ne = lookup_hgt(k + koord(1, 0));
	sint8 const se = lookup_hgt(k + koord(1, 1));
	sint8 const sw = lookup_hgt(k + koord(0, 1));
	sint8 m = nw < ne ? nw : ne;
	m = m < se ? m : se;
	m = m < sw ? m : sw;
	// One bit per corner above the lowest: 8, 4, 2, 1 for nw, ne, se, sw. Heights 3, 3, 2, 2 give
	// 12. The bits stay apart only while the corners differ by at most 1.
	return (uint8)(((nw - m) << 3) | ((ne - m) << 2) | ((se - m) << 1) | (sw - m));
}


sint8 karte_t::lowest_corner_hgt(koord k) const
{
	sint8 const a = lookup_hgt(k), b = lookup_hgt(k + koord(1, 0));
	sint8 const c = lookup_hgt(k + koord(1, 1)), d = lookup_hgt(k + koord(0, 1));
	sint8 const ab = a < b ? a : b, cd = c < d ? c : d;
	return ab < cd ? ab : cd;
}


sint8 karte_t::highest_corner_hgt(koord k) const
{
	sint8 const a = lookup_hgt(k), b = lookup_hgt(k + koord(1, 0));
	sint8 const c = lookup_hgt(k + koord(1, 1)), d = lookup_hgt(k + koord(0, 1));
	sint8 const ab = a > b ? a : b, cd = c > d ? c : d;
	return ab > cd ? ab : cd;
}


// Chooses the reader by the first two bytes. On false, data is null; on true it is an array the
// caller must delete[], or null if size_only was set.
bool karte_t::get_height_data_from_file(char const* filename, sint8 fill, sint8*& data, sint16& width, sint16& height,
                                        bool size_only)
{
	data = nullptr;
	byte_file_t file(filename);
	if (!file.is_open()) {
		return false;
	}
	int const a = file.get(), b = file.get();
	if (a == 'P' && b == '6') {
		return read_ppm(file, fill, data, width, height, size_only);
	}
	if (a == 'B' && b == 'M') {
		return read_bmp(file, fill, data, width, height, size_only);
	}
	char signature[3] = { (char)(a < 0 ? '?' : a), (char)(b < 0 ? '?' : b), 0 };
	program_log->error(load_who, "Heightfield has wrong image type %s instead P6/BM", signature);
	return false;
}


void karte_t::load_heightfield(settings_t* s)
{
	sint8* heights = nullptr;
	sint16 w = 0, h = 0;
	char const* const name = s->heightfield.c_str() ? s->heightfield.c_str() : "";
	// Pixels the file lacks get the level from get_grundwasser(). On failure the settings keep
	// their size and init() is not called.
	if (!get_height_data_from_file(name, (sint8)s->get_grundwasser(), heights, w, h, false)) {
		program_log->error(load_who, "Cant open file '%s'", name);
		news_sink_t::show_timed("\nCan't open heightfield file.\n");
		return;
	}
	s->set_groesse(w, h);
	init(s, heights);
	// The array belongs to this function and has to live until init() returns.
	delete[] heights;
}
