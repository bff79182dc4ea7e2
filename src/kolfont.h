#ifndef KOLFONT_H
#define KOLFONT_H

#include "koltypes.h"

// A proportional bitmap font in memory. Each glyph is at most 12 x 12 pixels
// in 20 bytes:
//   0-11   rows 0-11, pixel columns 0-7, column 0 in bit 7;
//   12-17  columns 8-11, two rows a byte: row r in byte 12 + r / 2, even rows
//          in the upper nibble, odd rows in the lower one;
//   18     the first row with a set pixel (12 for an empty glyph);
//   19     the pixel width (above 8 the nibble bytes are drawn too).
// Glyph 0 stands in for every absent character (advance width 0).
struct font_type
{
	static constexpr int GLYPH_BYTES = 20;
	static constexpr int GLYPH_ROWS = 12;
	static constexpr int FIRST_ROW_BYTE = 18;
	static constexpr int WIDTH_BYTE = 19;

	sint16 height = 0;          // line height in pixels
	sint16 descent = 0;         // baseline offset below the bottom (negative: above)
	uint16 num_chars = 0;       // 256, or 65534 for a large BDF font
	uint8* screen_width = nullptr;  // advance widths, one a glyph
	uint8* char_data = nullptr;     // GLYPH_BYTES a glyph

	uint8 const* glyph(uint32 c) const { return char_data + (size_t)c * GLYPH_BYTES; }
	uint8* glyph(uint32 c) { return char_data + (size_t)c * GLYPH_BYTES; }
	void free_glyphs();         // frees both arrays; the record is empty after
};

// Reads a font file in BDF, hex or the older fixed-size format (the first
// byte decides). True on success; otherwise a message on standard error and
// the record is left as it was. The caller owns the arrays it gets.
bool load_font(font_type* font, char const* path);

#endif
