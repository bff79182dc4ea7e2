/*
 * Turns a font file into glyph records of 20 bytes. load_font() looks at the first byte and hands
 * the rewound file to one of three readers: the fixed-size format, hex lines or BDF. Each reader
 * fills arrays of its own and passes them on through take_glyphs() only at the end, so a failed
 * load leaves the caller's font as it was. The arrays are released with free(), by free_glyphs()
 * or by the BDF reader's destructor if it never handed them over.
 */
#include "kolfont.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kolmem.h"

namespace {

// Two tables of 256 widths and 256 glyphs of ten rows: 512 + 2560.
constexpr int OLD_FONT_SIZE = 3072;
constexpr int OLD_FONT_ROWS = 10;
constexpr int HEX_FONT_ROWS = 7;
constexpr int LARGE_FONT_GLYPHS = 0xFFFE;

// Closes the file whatever way the reader leaves.
class font_file_t
{
public:
	explicit font_file_t(char const* path) : f(fopen(path, "rb")) {}
	~font_file_t() { if (f) { fclose(f); } }
	font_file_t(font_file_t const&) = delete;
	font_file_t& operator=(font_file_t const&) = delete;
	FILE* get() const { return f; }
private:
	FILE* f;
};

uint8 first_set_row(uint8 const* g, int rows)
{
	for (int r = 0; r < rows; r++) {
		// Brings row r's nibble to the upper half: row 3 lies low in byte 13 and moves up by four,
		// row 2 lies high there already.
		uint8 const nibble = (uint8)((g[12 + r / 2] << ((r & 1) * 4)) & 0xF0);
		if (g[r] != 0 || nibble != 0) {
			return (uint8)r;
		}
	}
	return (uint8)rows;
}

// The font owns both arrays from here on; its old ones are freed first.
void take_glyphs(font_type* font, sint16 height, sint16 descent, uint16 count, uint8* widths, uint8* data)
{
	font->free_glyphs();
	font->height = height;
	font->descent = descent;
	font->num_chars = count;
	font->screen_width = widths;
	font->char_data = data;
}

// 256 glyphs: 256 pixel widths, 256 advance widths, 10 rows a glyph.
bool load_old_font(font_type* font, char const* path, FILE* f)
{
	printf("Loading font '%s'\n", path);
	uint8 raw[OLD_FONT_SIZE];
	if (fread(raw, 1, OLD_FONT_SIZE, f) != OLD_FONT_SIZE) {
		fprintf(stderr, "Error: %s wrong size for old format prop font!\n", path);
		return false;
	}
	uint8* const widths = (uint8*)xmalloc(256);
	uint8* const data = (uint8*)xmalloc(256 * font_type::GLYPH_BYTES);
	memset(data, 0, 256 * font_type::GLYPH_BYTES);
	for (int c = 0; c < 256; c++) {
		uint8* const g = data + c * font_type::GLYPH_BYTES;
		// Glyph 65 starts at 512 + 650 = 1162. Bytes 12 to 17 stay 0, as rows here are eight
		// pixels wide.
		memcpy(g, raw + 512 + c * OLD_FONT_ROWS, OLD_FONT_ROWS);
		g[font_type::FIRST_ROW_BYTE] = first_set_row(g, OLD_FONT_ROWS);
		g[font_type::WIDTH_BYTE] = raw[c];
		widths[c] = raw[256 + c];
	}
	// The space advances by 4 and draws nothing, whatever the file says.
	widths[32] = 4;
	data[32 * font_type::GLYPH_BYTES + font_type::WIDTH_BYTE] = 0;
	take_glyphs(font, 11, -2, 256, widths, data);
	fprintf(stderr, "%s successfully loaded as old format prop font!\n", path);
	return true;
}

int hex_digit(uint8 c)
{
	return c < ':' ? c - 48 : c - 55;
}

bool is_hex_char(uint8 c)
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Lines "NNNN:RRRRRRRRRRRRRR": a glyph number, a separator, seven row bytes.
bool load_hex_font(font_type* font, char const* path, FILE* f)
{
	fprintf(stderr, "Reading hex-font %s.\n", path);
	uint8* const widths = (uint8*)xmalloc(256);
	uint8* const data = (uint8*)xmalloc(256 * font_type::GLYPH_BYTES);
	memset(data, 0, 256 * font_type::GLYPH_BYTES);
	// These widths hold for listed glyphs too, as the lines carry none: 3 pixels drawn, 4
	// advanced.
	memset(widths, 4, 256);
	for (int c = 0; c < 256; c++) {
		data[c * font_type::GLYPH_BYTES + font_type::WIDTH_BYTE] = 3;
	}
	char line[80];
	while (fgets(line, sizeof(line), f)) {
		unsigned int c = 0;
		int used = 0;
		// %n tells where the number ended: for "0041:" used is 4 and the digits start at 5.
		if (sscanf(line, "%4x%n", &c, &used) != 1 || c >= 256) {
			continue;
		}
		uint8 const* const digits = (uint8 const*)line + used + 1;
		// A line cut short keeps its glyph empty rather than reading past its end.
		if (line[used] == 0 || strnlen((char const*)digits, 14) < 14) {
			continue;
		}
		uint8* const g = data + c * font_type::GLYPH_BYTES;
		for (int r = 0; r < HEX_FONT_ROWS; r++) {
			g[r] = (uint8)(hex_digit(digits[2 * r]) * 16 + hex_digit(digits[2 * r + 1]));
		}
	}
	take_glyphs(font, HEX_FONT_ROWS, -1, 256, widths, data);
	fprintf(stderr, "%s successfully loaded as old format hex font!\n", path);
	return true;
}

// The value of up to n hex digits at the start of text; missing digits count 0.
uint32 hex_prefix(char const* text, int n)
{
	uint32 v = 0;
	for (int i = 0; i < n; i++) {
		uint8 const c = (uint8)text[i];
		if (!is_hex_char(c)) {
			// Missing digits count on the right: "A" read as two digits is 0xA0. The terminator
			// ends the loop too.
			return v << (4 * (n - i));
		}
		v = v * 16 + (uint32)(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
	}
	return v;
}

bool starts_with(char const* line, char const* word)
{
	return strncmp(line, word, strlen(word)) == 0;
}

// Holds the line buffer its methods share and both arrays, which the destructor frees unless
// read() has handed them over.
class bdf_reader_t
{
public:
	bdf_reader_t(char const* path, FILE* f) : path(path), f(f) {}
	~bdf_reader_t()
	{
		free(widths);
		free(data);
	}

	bool read(font_type* font);

private:
	bool allocate(long declared);
	void read_glyph();
	void read_bitmap(uint8* g, int w, int h, int xoff, int yoff);
	void make_glyph0();

	char const* path;
	FILE* f;
	char line[256];
	int height = 0;
	int descent = 0;
	uint32 count = 0;
	uint8* widths = nullptr;
	uint8* data = nullptr;
};

bool bdf_reader_t::allocate(long declared)
{
	free(widths);
	free(data);
	// Encodings index the arrays, so 300 declared glyphs get room for all 65534.
	count = declared <= 256 ? 256 : LARGE_FONT_GLYPHS;
	widths = (uint8*)calloc(count, 1);
	data = (uint8*)calloc(count, font_type::GLYPH_BYTES);
	if (!widths || !data) {
		fprintf(stderr, "No enough memory for font allocation!\n");
		return false;
	}
	// Half the line height, from 3 to 12: height 16 gives 8. FONTBOUNDINGBOX must have come
	// before; a glyph 32 in the file replaces the value.
	int space = height / 2;
	space = space < 3 ? 3 : (space > 12 ? 12 : space);
	widths[32] = (uint8)space;
	return true;
}

bool bdf_reader_t::read(font_type* font)
{
	fprintf(stderr, "Loading BDF font '%s'\n", path);
	while (fgets(line, sizeof(line), f)) {
		if (starts_with(line, "FONTBOUNDINGBOX")) {
			sscanf(line + 15, "%*d %d %*d %d", &height, &descent);
		}
		else if (starts_with(line, "CHARS ")) {
			if (!allocate(atol(line + 6))) {
				return false;
			}
		}
		else if (starts_with(line, "STARTCHAR") && count > 0) {
			// Reached only with the arrays in place, as count stays 0 until CHARS.
			read_glyph();
		}
	}
	if (count == 0) {
		fprintf(stderr, "Error: Cannot parse font '%s'\n", path);
		return false;
	}
	// A font without rows would draw nothing and divide the line height away.
	if (height <= 0 || height > 0x7FFF || descent < -0x7FFF || descent > 0x7FFF) {
		fprintf(stderr, "Error: Cannot parse font '%s'\n", path);
		return false;
	}
	// Comes after all glyphs, since those with a bad encoding were written to glyph 0.
	make_glyph0();
	take_glyphs(font, (sint16)height, (sint16)descent, (uint16)count, widths, data);
	// Without this the destructor would free arrays the font now owns.
	widths = nullptr;
	data = nullptr;
	fprintf(stderr, "Loading BDF font %s with %i characters\n", path, (int)count);
	return true;
}

void bdf_reader_t::read_glyph()
{
	uint8* g = data;
	uint32 c = 0;
	int w = 0, h = 0, xoff = 0, yoff = 0;
	long advance = -1;
	while (fgets(line, sizeof(line), f)) {
		if (starts_with(line, "ENCODING")) {
			long const n = atol(line + 8);
			if (n <= 0 || n >= (long)count) {
				fprintf(stderr, "Unexpected character (%i) for %i character font!\n", (int)n, (int)count);
				c = 0;
			}
			else {
				c = (uint32)n;
			}
			g = data + (size_t)c * font_type::GLYPH_BYTES;
			// An encoding given twice starts from nothing; read_bitmap() only adds bits to the
			// nibble bytes.
			memset(g, 0, font_type::GLYPH_BYTES);
		}
		else if (starts_with(line, "BBX")) {
			if (sscanf(line + 3, "%d %d %d %d", &w, &h, &xoff, &yoff) != 4) {
				w = h = xoff = yoff = 0;
			}
		}
		else if (starts_with(line, "DWIDTH")) {
			advance = atol(line + 6);
		}
		else if (starts_with(line, "BITMAP")) {
			read_bitmap(g, w, h, xoff, yoff);
		}
		else if (starts_with(line, "ENDCHAR")) {
			break;
		}
	}
	g[font_type::FIRST_ROW_BYTE] = first_set_row(g, font_type::GLYPH_ROWS);
	bool const empty = g[font_type::FIRST_ROW_BYTE] == font_type::GLYPH_ROWS;
	g[font_type::WIDTH_BYTE] = empty ? 0 : (uint8)(w < 0 ? 0 : (w > 12 ? 12 : w));
	if (advance < 0) {
		advance = (long)w + 1;
		fprintf(stderr, "BDF warning: %i has no screen width assigned!\n", (int)c);
	}
	widths[c] = (uint8)(advance < 0 ? 0 : (advance > 255 ? 255 : advance));
}

void bdf_reader_t::read_bitmap(uint8* g, int w, int h, int xoff, int yoff)
{
	// The first row, counted from the top of the line: height 16, descent -4, h 9 and yoff 0 give
	// 3. Rows past the twelfth are left to read_glyph(), which skips them as unknown lines.
	long long const top = (long long)height + descent - h - yoff;
	long long const end = top + h < font_type::GLYPH_ROWS ? top + h : font_type::GLYPH_ROWS;
	for (long long row = top; row < end; row++) {
		if (!fgets(line, sizeof(line), f)) {
			return;
		}
		if (row < 0) {
			continue;  // above the line: read and dropped
		}
		uint32 value = hex_prefix(line, 2) << 8;
		if (w > 8) {
			value |= hex_prefix(line + 2, 2);
		}
		int const shift = xoff & 63;
		// value holds column 0 in bit 15. Row "81" with w 8 and xoff 1 becomes 0x4080: 0x40 for
		// columns 0 to 7 and nibble 8 for columns 8 to 11.
		value = shift >= 16 ? 0 : (value >> shift) & 0xFFFF;
		int const r = (int)row;
		g[r] = (uint8)(value >> 8);
		if ((long long)w + xoff > 8) {
			uint8 const nibble = (uint8)(value & 0xF0);
			g[12 + r / 2] |= (r & 1) ? (uint8)(nibble >> 4) : nibble;
		}
	}
}

void bdf_reader_t::make_glyph0()
{
	uint8* const g = data;
	memset(g, 0, font_type::GLYPH_BYTES);
	int const rows = height < 12 ? height : 12;
	// A hollow box from row 1 to rows - 2, so down to row 8 of 10. Fewer than 3 rows have no place
	// for it: with one, rows - 2 would lie before the glyph.
	if (rows >= 3) {
		g[1] = 0x7E;
		for (int r = 2; r <= rows - 3; r++) {
			g[r] = 0x42;
		}
		g[rows - 2] = 0x7E;
	}
	g[font_type::FIRST_ROW_BYTE] = 1;
	g[font_type::WIDTH_BYTE] = 7;
	widths[0] = 8;
}

} // namespace

void font_type::free_glyphs()
{
	// free() takes null, so an empty record may be freed again.
	free(screen_width);
	free(char_data);
	screen_width = nullptr;
	char_data = nullptr;
	num_chars = 0;
}

bool load_font(font_type* font, char const* path)
{
	// A language file names its font: only a plain file is one. A device reads
	// as a font of nothing or without end, and opening a pipe waits for a writer.
	struct stat st;
	if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
		fprintf(stderr, "Error: Cannot open '%s'\n", path);
		return false;
	}
	font_file_t const file(path);
	FILE* const f = file.get();
	if (!f) {
		fprintf(stderr, "Error: Cannot open '%s'\n", path);
		return false;
	}
	int const first = fgetc(f);
	// EOF is negative and would otherwise pass for the old format below.
	if (first == EOF) {
		fprintf(stderr, "Error: Cannot parse font '%s'\n", path);
		return false;
	}
	rewind(f);
	if (first < 32) {
		return load_old_font(font, path, f);
	}
	if (first == '0') {
		return load_hex_font(font, path, f);
	}
	bdf_reader_t reader(path, f);
	return reader.read(font);
}
