// Arbitrary bytes as a font file (BDF, hex or the older fixed-size format,
// as the first byte tells): loading it as the screen's font, and measuring
// and drawing every character with it at the screen's edges, in 8-bit and in
// UTF-8 mode, must never crash, hang or touch memory they do not own.
//
// Seeds: kolvarion_fontwriter <corpus folder> writes one font of each format;
// the build's font/prop.fnt is a larger BDF one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "kolgraph16.h"
#include "kolgraph16_text.h"
#include "platform/kolsys.h"

namespace {

constexpr int W = 40;
constexpr int H = 30;

// Every byte once, then UTF-8 sequences of one to three bytes and a cut one.
std::string all_characters()
{
	std::string s;
	for (int c = 1; c < 256; c++) {
		s += (char)c;
	}
	s += "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF\xE2\x82";
	return s;
}

void draw_everywhere(char const* text)
{
	volatile int width = proportional_string_len_width(text, 0x7FFFFFFF);
	(void)width;
	int const ys[] = { -20, -5, 0, H / 2, H - 3, H + 2 };
	int const xs[] = { -30, -3, 0, W - 5, W };
	for (int y : ys) {
		for (int x : xs) {
			display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 10, -1);
			display_text_proportional_len_clip(x, y, text, DT_ALIGN_RIGHT, 10, 7);
		}
	}
	display_multiline_text(-2, -2, text, 10);
	display_outlined_text(W - 10, H - 6, 10, 20, text, true);
	display_text_in_bevel_box(-4, H - 8, W / 2, 0, 10, 20, text, true);
	for (size_t pos = 0; text[pos];) {
		size_t const next = get_next_char(text, pos);
		if (next <= pos) {
			break;
		}
		pos = next;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, dr_select_backend(dr_backend_kind::headless),
	                           freopen("/dev/null", "w", stdout),
	                           dr_init(true, true), kolgraph_init(W, H, false), true);
	(void)ready;
	fuzz_scratch_t scratch;
	std::string const path = scratch.write("font.fnt", data, size);
	if (path.empty() || !display_load_font(path.c_str())) {
		return 0;
	}
	static std::string const text = all_characters();
	display_set_unicode(0);
	draw_everywhere(text.c_str());
	display_set_unicode(1);
	draw_everywhere(text.c_str());
	display_set_unicode(0);
	display_free_font();
	return 0;
}
