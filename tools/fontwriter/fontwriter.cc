// Writes three small fonts, one of each format the font loader reads, into
// a folder: a BDF font (a large glyph set, a glyph wider than eight pixels,
// shifted and cut boxes, a glyph without a screen width), a hex font and
// one of the older fixed-size format.
//
//   kolvarion_fontwriter folder

#include <cstdio>
#include <string>

namespace {

struct glyph_t
{
	int code, w, h, xoff, yoff, dwidth;  // dwidth -1: no DWIDTH line
	char const* row;                     // the same hex row h times
};

std::string bdf_font()
{
	static glyph_t const glyphs[] = {
		{ 'A', 5, 9, 0, 0, 6, "F8" },
		{ 'W', 10, 9, 0, 0, 11, "FFC0" },
		{ 'i', 1, 12, 2, -2, 4, "80" },
		{ 'j', 3, 14, -1, -3, -1, "E0" },
		{ 0x20AC, 6, 9, 0, 0, 7, "FC" },
		{ 70000, 4, 4, 0, 0, 5, "F0" },
	};
	std::string s = "STARTFONT 2.1\nFONT kolvarion-sample\nSIZE 10 75 75\nFONTBOUNDINGBOX 12 12 0 -2\n";
	s += "CHARS 300\n";
	for (glyph_t const& g : glyphs) {
		s += "STARTCHAR c" + std::to_string(g.code) + "\nENCODING " + std::to_string(g.code) + "\n";
		if (g.dwidth >= 0) {
			s += "DWIDTH " + std::to_string(g.dwidth) + " 0\n";
		}
		s += "BBX " + std::to_string(g.w) + " " + std::to_string(g.h) + " " + std::to_string(g.xoff) + " " +
		     std::to_string(g.yoff) + "\nBITMAP\n";
		for (int r = 0; r < g.h; r++) {
			s += std::string(g.row) + "\n";
		}
		s += "ENDCHAR\n";
	}
	return s + "ENDFONT\n";
}

std::string hex_font()
{
	return "0041:3048848484FC84\n"
	       "0057:8282929292AA44\n"
	       "0100:FFFFFFFFFFFFFF\n"
	       "0061 0000708878887C\n";
}

// Pixel widths, advance widths and ten rows a glyph for 256 glyphs; the
// first byte, a width below 32, tells the format.
std::string old_font()
{
	std::string s(3072, '\0');
	for (int c = 0; c < 256; c++) {
		s[(size_t)c] = 6;
		s[256 + (size_t)c] = 7;
		for (int r = 1; r < 9; r++) {
			s[512 + (size_t)c * 10 + (size_t)r] = (char)((c * 37 + r * 11) & 0xFC);
		}
	}
	return s;
}

bool write(std::string const& folder, char const* name, std::string const& bytes)
{
	std::string const path = folder + "/" + name;
	FILE* const f = fopen(path.c_str(), "wb");
	if (!f) {
		fprintf(stderr, "kolvarion_fontwriter: cannot write '%s'\n", path.c_str());
		return false;
	}
	bool const ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	return fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: kolvarion_fontwriter folder\n");
		return 2;
	}
	std::string const folder = argv[1];
	bool const ok = write(folder, "sample.bdf", bdf_font()) && write(folder, "sample.hex", hex_font()) &&
	                write(folder, "sample.old", old_font());
	return ok ? 0 : 1;
}
