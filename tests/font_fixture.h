/*
 * Turns glyph descriptions or a fixed pattern into the contents of a font file in memory, which
 * font_file_test then puts on disk. A test calls make_bdf or make_old_font, may alter the returned
 * string, and hands it to write. The path it gets back is good until TearDown.
 */
#ifndef TESTS_FONT_FIXTURE_H
#define TESTS_FONT_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// Tiny font files of the three formats, written for one test and removed after.

struct bdf_glyph_t
{
	long encoding;
	int w, h, xoff, yoff;
	int dwidth;                     // -1: no DWIDTH line
	std::vector<std::string> rows;  // hex lines of BITMAP
};

inline std::string make_bdf(int height, int descent, long chars, std::vector<bdf_glyph_t> const& glyphs)
{
	std::string s = "STARTFONT 2.1\nFONT test\nSIZE 8 75 75\n";
	s += "FONTBOUNDINGBOX 12 " + std::to_string(height) + " 0 " + std::to_string(descent) + "\n";
	// The count is written as given and not compared with glyphs, so a test can declare too many
	// or too few; a negative one leaves the line out.
	if (chars >= 0) {
		s += "CHARS " + std::to_string(chars) + "\n";
	}
	for (auto const& g : glyphs) {
		s += "STARTCHAR g" + std::to_string(g.encoding) + "\nENCODING " + std::to_string(g.encoding) + "\n";
		if (g.dwidth >= 0) {
			s += "DWIDTH " + std::to_string(g.dwidth) + " 0\n";
		}
		s += "BBX " + std::to_string(g.w) + " " + std::to_string(g.h) + " " + std::to_string(g.xoff) + " " +
		     std::to_string(g.yoff) + "\nBITMAP\n";
		for (auto const& r : g.rows) {
			s += r + "\n";
		}
		s += "ENDCHAR\n";
	}
	return s + "ENDFONT\n";
}

// The 3072 bytes of the older format: pixel widths, advance widths, 10 rows a glyph.
inline std::string make_old_font(size_t size = 3072)
{
	std::string s(3072, '\0');
	for (int c = 0; c < 256; c++) {
		s[c] = (char)(c == 0 ? 5 : 6);
		s[256 + c] = (char)7;
	}
	// 'A': rows 2..8
	unsigned char const a[10] = { 0, 0, 0x30, 0x48, 0x84, 0x84, 0xFC, 0x84, 0x84, 0 };
	for (int r = 0; r < 10; r++) {
		// Rows start at 512, behind the two 256-byte width tables, so 'A' (65) begins at 512 + 650
		// = 1162.
		s[512 + 65 * 10 + r] = (char)a[r];
	}
	// A smaller size cuts the data off, a larger one pads it with zero bytes.
	s.resize(size);
	return s;
}

class font_file_test : public testing::Test
{
protected:
	std::string write(std::string const& content)
	{
		std::string const path = testing::TempDir() + "kolfont_" + std::to_string(getpid()) + "_" +
		                         std::to_string(files.size()) + ".fnt";
		FILE* const f = fopen(path.c_str(), "wb");
		EXPECT_NE(f, nullptr);
		fwrite(content.data(), 1, content.size(), f);
		fclose(f);
		// The next file name is numbered by files.size(), so without this a second write would
		// overwrite the first file.
		files.push_back(path);
		return path;
	}

	void TearDown() override
	{
		for (auto const& p : files) {
			remove(p.c_str());
		}
	}

	std::vector<std::string> files;
};

#endif
