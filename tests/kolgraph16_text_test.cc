#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "font_fixture.h"
#include "graphics_fixture.h"
#include "kolfont.h"

namespace {

constexpr uint8 INK = 137;

// A 12-row BDF font (descent -2) with a 5-wide block 'A', a 10-wide 'W', a
// 3-byte UTF-8 character and a character above 255.
std::string test_font()
{
	std::vector<std::string> block(10, "F8");
	std::vector<std::string> wide(10, "FFC0");
	return make_bdf(12, -2, 0x2100, {
		{ 'A', 5, 10, 0, 0, 6, block },
		{ 'W', 10, 10, 0, 0, 11, wide },
		{ 0x20AC, 3, 10, 0, 0, 4, std::vector<std::string>(10, "E0") },
		{ 0x100, 2, 10, 0, 0, 3, std::vector<std::string>(10, "C0") },
	});
}

class text_drawing : public graphics_test
{
protected:
	void SetUp() override
	{
		graphics_test::SetUp();
		std::string const path = testing::TempDir() + "kol_textfont_" + std::to_string(getpid()) + ".bdf";
		FILE* f = fopen(path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		std::string const bdf = test_font();
		fwrite(bdf.data(), 1, bdf.size(), f);
		fclose(f);
		testing::internal::CaptureStderr();
		bool const ok = display_load_font(path.c_str());
		testing::internal::GetCapturedStderr();
		remove(path.c_str());
		ASSERT_TRUE(ok);
		display_set_unicode(0);
		ink = palette_map_all_day[INK];
	}

	void TearDown() override
	{
		display_set_unicode(0);
		graphics_test::TearDown();
	}

	// Columns of row y that hold ink, as a string of '#' and '.'.
	std::string row(int y, int x0, int x1)
	{
		std::string s;
		for (int x = x0; x < x1; x++) {
			s += pixel(x, y) == ink ? '#' : '.';
		}
		return s;
	}

	int ink_count()
	{
		int n = 0;
		for (int y = 0; y < H; y++) {
			for (int x = 0; x < W; x++) {
				n += pixel(x, y) == ink;
			}
		}
		return n;
	}

	uint16 ink = 0;
};

TEST_F(text_drawing, font_values_follow_the_loaded_font)
{
	EXPECT_EQ(font_line_height, 12);
	EXPECT_EQ(font_ascent, 10);
	EXPECT_TRUE(is_display_init());
	EXPECT_EQ(display_get_char_width('A'), 6);
	EXPECT_EQ(display_get_char_width('Q'), 8);      // absent: glyph 0, the box
	EXPECT_EQ(display_get_char_width(0xFFFF), 8);   // beyond the font
}

TEST_F(text_drawing, utf8_stepping)
{
	char const text[] = "A\xE2\x82\xAC" "A\xC4\x80";  // A, euro sign, A, A with macron
	display_set_unicode(1);
	EXPECT_EQ(proportional_string_len_width(text, 100), 6 + 4 + 6 + 3);
	EXPECT_EQ(proportional_string_len_width(text, 4), 6 + 4);
	EXPECT_EQ(get_next_char(text, 1), 4u);
	EXPECT_EQ(get_prev_char(text, 4), 1u);

	utf8 const* p = reinterpret_cast<utf8 const*>(text);
	uint8 len, width;
	EXPECT_EQ(get_next_char_with_metrics(p, len, width), 'A');
	EXPECT_EQ(get_next_char_with_metrics(p, len, width), 0x20AC);
	EXPECT_EQ(len, 3);
	EXPECT_EQ(width, 4);
	EXPECT_EQ(p, reinterpret_cast<utf8 const*>(text) + 4);

	utf8 const* const start = reinterpret_cast<utf8 const*>(text);
	utf8 const* q = start + sizeof(text) - 1;
	EXPECT_EQ(get_prev_char_with_metrics(q, start, len, width), 0x100);
	EXPECT_EQ(len, 2);
	EXPECT_EQ(get_prev_char_with_metrics(q, start, len, width), 'A');
	EXPECT_EQ(get_prev_char_with_metrics(q, start, len, width), 0x20AC);
	EXPECT_EQ(q, start + 1);
	EXPECT_EQ(get_prev_char_with_metrics(q, start, len, width), 'A');
	EXPECT_EQ(get_prev_char_with_metrics(q, start, len, width), 0);
	EXPECT_EQ(q, start);
	EXPECT_EQ(len, 0);
	EXPECT_EQ(width, 0);

	utf8 const* end = start + sizeof(text) - 1;
	EXPECT_EQ(get_next_char_with_metrics(end, len, width), 0);
	EXPECT_EQ(len, 0);

	// Each byte of the euro sign is a character of its own in 8-bit mode.
	display_set_unicode(0);
	EXPECT_EQ(proportional_string_len_width(text, 4), 6 + 3 * 8);
	EXPECT_EQ(get_next_char(text, 1), 2u);

	// A three-byte character moves the pen by its advance.
	display_set_unicode(1);
	EXPECT_EQ(display_text_proportional_len_clip(0, 0, "\xE2\x82\xAC" "A", DT_ALIGN_LEFT, INK, -1), 10);
	EXPECT_EQ(row(0, 0, 12), "###.#####...");
}

// Texts that end inside a sequence, each in a block of exactly its size:
// AddressSanitizer reports any read behind the terminator.
TEST_F(text_drawing, cut_sequences_stay_inside_the_text)
{
	char const* const cut[] = { "A\xC3", "A\xE2", "A\xE2\x82", "A\xF0" };
	for (int unicode = 0; unicode < 2; unicode++) {
		display_set_unicode(unicode);
		for (char const* bytes : cut) {
			size_t const size = strlen(bytes) + 1;
			std::unique_ptr<char[]> const text(new char[size]);
			memcpy(text.get(), bytes, size);
			// In 8-bit mode every byte behind 'A' is a character that draws as
			// the box (8 pixels); in UTF-8 mode so does a cut first byte, and a
			// broken sequence draws each of its bytes but steps as one character.
			int const boxes = unicode ? 1 + (size == 4) : (int)size - 2;
			EXPECT_EQ(proportional_string_len_width(text.get(), 0x7FFF), 6 + 8 * boxes) << bytes;
			EXPECT_EQ(display_text_proportional_len_clip(0, 0, text.get(), DT_ALIGN_LEFT, INK, -1), 6 + 8 * boxes) << bytes;
			size_t pos = 0;
			int characters = 0;
			while (text[pos] != 0) {
				pos = get_next_char(text.get(), pos);
				characters++;
			}
			EXPECT_EQ(pos, size - 1) << bytes;
			EXPECT_EQ(characters, unicode ? 2 : (int)size - 1) << bytes;
			EXPECT_EQ(get_next_char(text.get(), pos), pos) << "the terminator stays put: " << bytes;
			utf8 const* p = reinterpret_cast<utf8 const*>(text.get());
			uint8 len, width;
			while (get_next_char_with_metrics(p, len, width) != 0) {
			}
			EXPECT_EQ(p, reinterpret_cast<utf8 const*>(text.get()) + size - 1) << bytes;
		}
	}
}

TEST_F(text_drawing, glyphs_are_clipped_by_columns)
{
	// Left screen edge: the block's columns 2 to 4 remain.
	display_text_proportional_len_clip(-2, 0, "A", DT_ALIGN_LEFT, INK, -1);
	EXPECT_EQ(row(0, 0, 6), "###...");
	clear(0);

	// A 10-pixel glyph whose clipping ends at column 10 keeps columns 8 and 9.
	display_set_clip_wh(0, 0, 10, H);
	EXPECT_EQ(display_text_proportional_len_clip(0, 0, "W", DT_ALIGN_LEFT | DT_CLIP, INK, -1), 11);
	EXPECT_EQ(row(0, 0, 12), "##########..");
	EXPECT_EQ(row(9, 0, 12), "##########..");
	EXPECT_EQ(ink_count(), 100);
	clear(0);

	// Clipped on the left inside the nibble columns.
	display_set_clip_wh(9, 0, 20, H);
	display_text_proportional_len_clip(0, 0, "W", DT_ALIGN_LEFT | DT_CLIP, INK, -1);
	EXPECT_EQ(row(0, 0, 12), ".........#..");
	EXPECT_EQ(ink_count(), 10);
	clear(0);

	// Rows: clipped at the top and the bottom of the rectangle.
	display_set_clip_wh(0, 3, W, 4);
	display_text_proportional_len_clip(0, 0, "A", DT_ALIGN_LEFT | DT_CLIP, INK, -1);
	EXPECT_EQ(ink_count(), 4 * 5);
	EXPECT_EQ(row(3, 0, 6), "#####.");
	EXPECT_EQ(row(7, 0, 6), "......");
}

TEST_F(text_drawing, alignment_and_length)
{
	// Width 6 + 6 + 6 = 18 centred on 30 starts at 21; "AAW" of odd width 23 at 30 - 11.
	EXPECT_EQ(display_text_proportional_len_clip(30, 0, "AAA", DT_ALIGN_CENTER, INK, -1), 18);
	EXPECT_EQ(row(0, 20, 23), ".##");
	clear(0);
	EXPECT_EQ(display_text_proportional_len_clip(30, 0, "AAW", DT_ALIGN_CENTER, INK, -1), 23);
	EXPECT_EQ(row(0, 18, 20), ".#");
	clear(0);
	EXPECT_EQ(display_text_proportional_len_clip(30, 0, "A", DT_ALIGN_RIGHT, INK, -1), 6);
	EXPECT_EQ(row(0, 23, 30), ".#####.");
	clear(0);

	EXPECT_EQ(display_text_proportional_len_clip(5, 0, "AAA", DT_ALIGN_LEFT, INK, 0), 0);
	EXPECT_EQ(ink_count(), 0);
	EXPECT_EQ(display_text_proportional_len_clip(5, 0, "AAA", DT_ALIGN_LEFT, INK, 2), 12);
	EXPECT_EQ(ink_count(), 2 * 50);
	// Entirely outside: nothing, 0.
	EXPECT_EQ(display_text_proportional_len_clip(W, 0, "A", DT_ALIGN_LEFT, INK, -1), 0);
	EXPECT_EQ(display_text_proportional_len_clip(0, -12, "A", DT_ALIGN_LEFT, INK, -1), 0);
}

TEST_F(text_drawing, text_marks_the_whole_line_height_dirty)
{
	dr_flush();
	dr_flush();
	ASSERT_FALSE(display_is_tile_dirty(0, 1));
	// Rows 6 to 17 of a 12-row font reach the second tile row.
	display_text_proportional_len_clip(0, 6, "A", DT_ALIGN_LEFT | DT_DIRTY, INK, -1);
	EXPECT_TRUE(display_is_tile_dirty(0, 0));
	EXPECT_TRUE(display_is_tile_dirty(0, 1));
	EXPECT_FALSE(display_is_tile_dirty(1, 0));
	dr_flush();
	dr_flush();
	display_text_proportional_len_clip(0, 6, "A", DT_ALIGN_LEFT, INK, -1);
	EXPECT_FALSE(display_is_tile_dirty(0, 0));
}

TEST_F(text_drawing, multiline_outlined_and_boxed)
{
	EXPECT_EQ(display_multiline_text(0, 0, nullptr, INK), 0);
	EXPECT_EQ(display_multiline_text(0, 0, "", INK), 0);
	EXPECT_EQ(display_multiline_text(0, 0, "A\nAAA\nA", INK), 18);
	EXPECT_EQ(row(0, 0, 8), "#####...");
	EXPECT_EQ(row(12, 0, 13), "#####.#####.#");
	EXPECT_EQ(row(24, 0, 8), "#####...");
	clear(0);

	display_shadowed_text(10, 10, INK, 20, "A", false);
	EXPECT_EQ(pixel(10, 10), ink);        // (12 - 12) / 2 = 0
	EXPECT_EQ(pixel(15, 11), palette_map_all_day[20]);
	clear(0);

	display_text_in_bevel_box(10, 20, 20, 2, 100, INK, "A", false);
	int const m = 12 / 2 + 1;
	EXPECT_EQ(pixel(9, 20 - m - 2 - 1), palette_map_all_day[101]);  // top edge
	EXPECT_EQ(pixel(12, 20 - m - 2), palette_map_all_day[100]);     // body
	EXPECT_EQ(pixel(12, 20 + m - 2), palette_map_all_day[99]);      // bottom edge
	EXPECT_EQ(pixel(12, 20 - 5), ink);                               // text at y + 0 - 5
}

TEST_F(text_drawing, no_font_draws_nothing)
{
	display_free_font();
	EXPECT_FALSE(is_display_init());
	EXPECT_EQ(display_text_proportional_len_clip(0, 0, "A", DT_ALIGN_LEFT, INK, -1), 0);
	EXPECT_EQ(proportional_string_len_width("AAA", 3), 0);
	EXPECT_EQ(ink_count(), 0);
}

} // namespace

namespace {

// Damaged and hostile font files: every one either loads or is refused, and
// whatever loads draws anywhere without leaving the screen (the sanitizers
// watch the memory).
TEST_F(text_drawing, random_fonts_load_or_are_refused_and_draw_safely)
{
	uint32 seed = 12345;
	auto rnd = [&](int n) {
		seed = seed * 1103515245u + 12345u;
		return (int)((seed >> 8) % (uint32)n);
	};
	auto num = [&]() { return rnd(4) == 0 ? rnd(200000) - 100000 : rnd(40) - 20; };
	std::string const path = testing::TempDir() + "kol_randfont_" + std::to_string(getpid());
	for (int round = 0; round < 150; round++) {
		std::string s;
		int const kind = rnd(10);
		if (kind == 0) {
			for (int i = 0, n = rnd(4000); i < n; i++) {
				s += (char)rnd(256);
			}
			s[0] = (char)rnd(32);  // the older format, often short
		}
		else if (kind == 1) {
			for (int i = 0, n = rnd(40); i < n; i++) {
				char line[80];
				snprintf(line, sizeof(line), "%04X:%X%X\n", rnd(0x200), rnd(1 << 30), rnd(1 << 30));
				s += line;
			}
			s = "0" + s;
		}
		else {
			s = "STARTFONT 2.1\nFONTBOUNDINGBOX " + std::to_string(num()) + " " + std::to_string(num()) + " " +
			    std::to_string(num()) + " " + std::to_string(num()) + "\n";
			s += "CHARS " + std::to_string(rnd(2) ? rnd(300) : num()) + "\n";
			for (int g = 0, n = rnd(30); g < n; g++) {
				s += "STARTCHAR x\nENCODING " + std::to_string(rnd(3) ? rnd(400) : num()) + "\n";
				if (rnd(4)) {
					s += "DWIDTH " + std::to_string(num()) + " 0\n";
				}
				s += "BBX " + std::to_string(num()) + " " + std::to_string(num()) + " " + std::to_string(num()) + " " +
				     std::to_string(num()) + "\nBITMAP\n";
				for (int r = 0, rows = rnd(20); r < rows; r++) {
					char hex[16];
					snprintf(hex, sizeof(hex), "%0*X\n", 1 + rnd(6), rnd(1 << 24));
					s += rnd(20) ? hex : "zz\n";
				}
				if (rnd(8)) {
					s += "ENDCHAR\n";
				}
			}
		}
		FILE* f = fopen(path.c_str(), "wb");
		fwrite(s.data(), 1, s.size(), f);
		fclose(f);
		testing::internal::CaptureStderr();
		testing::internal::CaptureStdout();
		display_load_font(path.c_str());
		testing::internal::GetCapturedStdout();
		testing::internal::GetCapturedStderr();
		ASSERT_TRUE(display_has_glyphs());  // a refused font keeps the one before
		display_set_unicode(rnd(2));
		char text[24];
		for (char& c : text) {
			c = (char)(1 + rnd(255));
		}
		text[23] = 0;
		display_set_clip_wh(rnd(W), rnd(H), rnd(W), rnd(H));
		for (int k = 0; k < 8; k++) {
			display_text_proportional_len_clip(rnd(2 * W) - W / 2, rnd(2 * H) - H / 2, text,
			                                   rnd(16), INK, rnd(3) ? -1 : rnd(30));
		}
		display_multiline_text(rnd(W), rnd(H), "A\nB\n\nC", INK);
		display_text_in_bevel_box(rnd(W), rnd(H), rnd(W), rnd(5), 100, INK, text, true);
	}
	remove(path.c_str());
}

} // namespace
