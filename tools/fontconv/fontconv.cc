// Converts a BDF font (as pcf2bdf writes it from an X11 font) into the form
// the game's font loader reads: a FONTBOUNDINGBOX whose height is the font's
// ascent plus descent (the line height, not the tallest glyph), a CHARS line
// after it, and only glyphs whose encoding the loader can hold (1 to 65533).
//
//   kolvarion_fontconv input.bdf output.bdf

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool starts_with(std::string const& line, char const* word)
{
	return line.compare(0, strlen(word), word) == 0;
}

int fail(char const* what, char const* path)
{
	fprintf(stderr, "kolvarion_fontconv: %s '%s'\n", what, path);
	return 1;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: kolvarion_fontconv input.bdf output.bdf\n");
		return 2;
	}
	FILE* const in = fopen(argv[1], "rb");
	if (!in) {
		return fail("cannot read", argv[1]);
	}
	int ascent = -1, descent = -1, max_width = 0;
	std::string name = "converted";
	std::vector<std::string> glyphs;
	std::string glyph;
	bool in_glyph = false, keep = false;
	char buffer[1024];
	while (fgets(buffer, sizeof(buffer), in)) {
		std::string const line = buffer;
		if (in_glyph) {
			glyph += line;
			if (starts_with(line, "ENCODING")) {
				long const code = atol(line.c_str() + 8);
				keep = code >= 1 && code <= 65533;
			}
			else if (starts_with(line, "BBX")) {
				max_width = std::max(max_width, atoi(line.c_str() + 3));
			}
			else if (starts_with(line, "ENDCHAR")) {
				if (keep) {
					glyphs.push_back(glyph);
				}
				in_glyph = false;
			}
		}
		else if (starts_with(line, "STARTCHAR")) {
			in_glyph = true;
			keep = false;
			glyph = line;
		}
		else if (starts_with(line, "FONT_ASCENT ")) {
			ascent = atoi(line.c_str() + 12);
		}
		else if (starts_with(line, "FONT_DESCENT ")) {
			descent = atoi(line.c_str() + 13);
		}
		else if (starts_with(line, "FONT ")) {
			name = line.substr(5, line.find_last_not_of("\r\n") - 4);
		}
	}
	fclose(in);
	if (ascent < 0 || descent < 0 || ascent + descent <= 0 || glyphs.empty()) {
		return fail("no FONT_ASCENT, FONT_DESCENT or glyphs in", argv[1]);
	}
	FILE* const out = fopen(argv[2], "wb");
	if (!out) {
		return fail("cannot write", argv[2]);
	}
	fprintf(out, "STARTFONT 2.1\nCOMMENT converted by kolvarion_fontconv from %s\nFONT %s\n", argv[1], name.c_str());
	fprintf(out, "FONTBOUNDINGBOX %d %d 0 %d\n", max_width, ascent + descent, -descent);
	fprintf(out, "CHARS %zu\n", glyphs.size());
	for (auto const& g : glyphs) {
		fputs(g.c_str(), out);
	}
	fputs("ENDFONT\n", out);
	bool const ok = !ferror(out);
	if (fclose(out) != 0 || !ok) {
		return fail("error writing", argv[2]);
	}
	return 0;
}
