/*
 * Checks load_font on three kinds of input: the 3072-byte binary format, lines of hex digits, and
 * BDF. Each test writes a font to a file, passes its path to the fixture's load(), then compares
 * the metrics, the glyph bytes and the text sent to standard error. The font record lives as long
 * as one test, so several loads in a test act on the same record, and the refusal and blank-width
 * tests rely on that.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

#include "font_fixture.h"
#include "kolfont.h"

namespace {

class kolfont : public font_file_test
{
protected:
	void TearDown() override
	{
		// Runs even when an ASSERT has ended the test body early, so the glyphs are released on
		// that path too.
		font.free_glyphs();
		font_file_test::TearDown();
	}

	// Loads with standard error captured into err.
	bool load(std::string const& path)
	{
		// Googletest allows one capture of a stream at a time, so each capture is closed before
		// load() returns. err holds the messages of the latest load only.
		testing::internal::CaptureStderr();
		bool const ok = load_font(&font, path.c_str());
		err = testing::internal::GetCapturedStderr();
		return ok;
	}

	// Bytes 0 to 11 of a glyph hold columns 0 to 7 of rows 0 to 11. The further columns follow
	// from byte 12, two rows to a byte, so row r is found in byte 12 + r / 2.
	uint8 const* glyph(uint32 c) const { return font.glyph(c); }

	font_type font;
	std::string err;
};

TEST_F(kolfont, old_format_of_3072_bytes)
{
	std::string const path = write(make_old_font());
	testing::internal::CaptureStdout();
	ASSERT_TRUE(load(path));
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Loading font '" + path + "'"), std::string::npos);
	EXPECT_NE(err.find(path + " successfully loaded as old format prop font!"), std::string::npos);
	EXPECT_EQ(font.height, 11);
	EXPECT_EQ(font.descent, -2);
	EXPECT_EQ(font.num_chars, 256);
	uint8 const* a = glyph('A');
	EXPECT_EQ(a[2], 0x30);
	EXPECT_EQ(a[6], 0xFC);
	EXPECT_EQ(a[10], 0);
	EXPECT_EQ(a[17], 0);
	EXPECT_EQ(a[font_type::FIRST_ROW_BYTE], 2);
	EXPECT_EQ(a[font_type::WIDTH_BYTE], 6);
	EXPECT_EQ(font.screen_width[(uint8)'A'], 7);
	EXPECT_EQ(glyph('B')[font_type::FIRST_ROW_BYTE], 10);  // empty
	EXPECT_EQ(font.screen_width[32], 4);                    // the blank is fixed
	EXPECT_EQ(glyph(32)[font_type::WIDTH_BYTE], 0);
}

TEST_F(kolfont, refusals_leave_the_record_alone)
{
	ASSERT_TRUE(load(write(make_old_font())));
	// Kept to compare the address at the end: a refused load must leave the very same array in
	// place, not an equal copy.
	uint8* const widths = font.screen_width;

	std::string const short_font = write(make_old_font(3000));
	testing::internal::CaptureStdout();
	EXPECT_FALSE(load(short_font));
	testing::internal::GetCapturedStdout();
	EXPECT_NE(err.find("Error: " + short_font + " wrong size for old format prop font!"), std::string::npos);

	std::string const empty = write("");
	EXPECT_FALSE(load(empty));
	// Compares the whole text, so an additional message would fail the test as well.
	EXPECT_EQ(err, "Error: Cannot parse font '" + empty + "'\n");

	EXPECT_FALSE(load("/nonexistent/font.fnt"));
	EXPECT_EQ(err, "Error: Cannot open '/nonexistent/font.fnt'\n");

	std::string const no_chars = write(make_bdf(10, -2, -1, {}));
	EXPECT_FALSE(load(no_chars));

	// A language file names its font: only a file is one. A device would read
	// as a font of nothing, or without end; a pipe would wait for a writer.
	ASSERT_FALSE(load("/dev/zero"));
	EXPECT_EQ(err, "Error: Cannot open '/dev/zero'\n");
	// mkfifo fails on a name that exists, hence the suffix on the path just written.
	std::string const pipe = write("") + ".pipe";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	EXPECT_FALSE(load(pipe));
	remove(pipe.c_str());

	EXPECT_EQ(font.screen_width, widths);
	EXPECT_EQ(font.height, 11);
	EXPECT_EQ(font.num_chars, 256);
}

TEST_F(kolfont, hex_lines)
{
	// Two digits make one row, so 14 digits fill 7 rows. Both a colon and a blank are accepted
	// after the character number.
	std::string const path = write(
		"0041:1824427E424242\n"
		"0042 FC4242FC4242FC\n"
		"0100:FFFFFFFFFFFFFF\n"   // beyond 256: ignored
		"0043:3C40\n");           // cut short: stays empty
	ASSERT_TRUE(load(path));
	EXPECT_NE(err.find("Reading hex-font " + path + "."), std::string::npos);
	EXPECT_NE(err.find(path + " successfully loaded as old format hex font!"), std::string::npos);
	EXPECT_EQ(font.height, 7);
	EXPECT_EQ(font.descent, -1);
	EXPECT_EQ(font.num_chars, 256);
	uint8 const expect_a[7] = { 0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42 };
	EXPECT_EQ(memcmp(glyph('A'), expect_a, 7), 0);
	EXPECT_EQ(glyph('B')[0], 0xFC);
	EXPECT_EQ(glyph('B')[6], 0xFC);
	// Adding 0u gives all the elements one type, which a braced list in a range-for needs. Filled,
	// cut short and unlisted characters share the same widths.
	for (uint32 c : { 0u, 'A' + 0u, 'C' + 0u, 255u }) {
		EXPECT_EQ(font.screen_width[c], 4);
		EXPECT_EQ(glyph(c)[font_type::WIDTH_BYTE], 3);
		EXPECT_EQ(glyph(c)[font_type::FIRST_ROW_BYTE], 0);
	}
	EXPECT_EQ(glyph('C')[0], 0);
	EXPECT_EQ(glyph(0)[0], 0);
}

TEST_F(kolfont, bdf_with_300_chars_gets_65534_slots)
{
	// An entry gives character, width, height, x offset, y offset, screen width and rows; -1
	// leaves the screen width unassigned. Character 70000 is reported, yet the load succeeds.
	std::string const path = write(make_bdf(10, -2, 300, {
		{ 299, 5, 2, 0, 0, 6, { "F8", "88" } },
		{ 70000, 5, 1, 0, 0, 6, { "F8" } },
		{ 65, 5, 8, 0, 0, -1, { "20", "50", "88", "88", "F8", "88", "88", "88" } },
	}));
	ASSERT_TRUE(load(path));
	EXPECT_EQ(font.num_chars, 65534);
	EXPECT_EQ(font.height, 10);
	EXPECT_EQ(font.descent, -2);
	// top = 10 - 2 - 2 - 0 = 6
	EXPECT_EQ(glyph(299)[6], 0xF8);
	EXPECT_EQ(glyph(299)[7], 0x88);
	EXPECT_EQ(glyph(299)[font_type::FIRST_ROW_BYTE], 6);
	EXPECT_EQ(glyph(299)[font_type::WIDTH_BYTE], 5);
	EXPECT_EQ(font.screen_width[299], 6);
	EXPECT_NE(err.find("Unexpected character (70000) for 65534 character font!"), std::string::npos);
	EXPECT_NE(err.find("BDF warning: 65 has no screen width assigned!"), std::string::npos);
	EXPECT_EQ(font.screen_width[65], 6);  // w + 1
	EXPECT_EQ(font.screen_width[32], 5);  // height / 2
	EXPECT_NE(err.find("Loading BDF font " + path + " with 65534 characters"), std::string::npos);
	// Slot 0 ends as the hollow box of absent characters.
	uint8 const box[9] = { 0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E };
	EXPECT_EQ(memcmp(glyph(0), box, 9), 0);
	EXPECT_EQ(glyph(0)[9], 0);
	EXPECT_EQ(glyph(0)[font_type::FIRST_ROW_BYTE], 1);
	// 0x7E covers columns 1 to 6; the width of 7 also counts the blank column 0.
	EXPECT_EQ(glyph(0)[font_type::WIDTH_BYTE], 7);
	EXPECT_EQ(font.screen_width[0], 8);
}

TEST_F(kolfont, bdf_small_font_and_blank_width_limits)
{
	ASSERT_TRUE(load(write(make_bdf(4, 0, 10, {}))));
	EXPECT_EQ(font.num_chars, 256);
	EXPECT_EQ(font.screen_width[32], 3);  // 4 / 2 raised to 3
	ASSERT_TRUE(load(write(make_bdf(30, -6, 10, {}))));
	// 30 / 2 = 15 is lowered to 12.
	EXPECT_EQ(font.screen_width[32], 12);
	EXPECT_EQ(glyph(0)[10], 0x7E);        // the box stops at the bitmap's 12 rows
	EXPECT_EQ(glyph(0)[11], 0);
}

TEST_F(kolfont, bdf_rows_are_cut_to_the_bitmap)
{
	std::vector<std::string> rows;
	for (int i = 0; i < 16; i++) {
		char hex[3];
		// Row i holds i + 1, so a value tells which source row it came from.
		snprintf(hex, sizeof(hex), "%02X", i + 1);
		rows.push_back(hex);
	}
	ASSERT_TRUE(load(write(make_bdf(12, -2, 256, {
		// top = 12 - 2 - 16 - (-4) = -2: two rows above row 0, cut at row 11
		{ 'T', 8, 16, 0, -4, 9, rows },
		// 10 pixels wide: columns 8 and 9 in the nibbles of even and odd rows
		{ 'W', 10, 2, 0, 0, 11, { "FFC0", "8040" } },
		// shifted right by 2: the nibble takes the columns that move past 8
		{ 'S', 8, 1, 2, 0, 11, { "FF" } },
	}))));
	uint8 const* t = glyph('T');
	for (int r = 0; r < 12; r++) {
		// Source row r + 2 lands in row r, as the top is -2. Source rows 0, 1, 14 and 15 are
		// dropped.
		EXPECT_EQ(t[r], r + 3) << r;
	}
	EXPECT_EQ(t[font_type::FIRST_ROW_BYTE], 0);
	uint8 const* w = glyph('W');  // top = 12 - 2 - 2 = 8
	EXPECT_EQ(w[8], 0xFF);
	EXPECT_EQ(w[9], 0x80);
	EXPECT_EQ(w[12 + 4], 0xC4);  // row 8 upper nibble 1100, row 9 lower nibble 0100
	EXPECT_EQ(w[font_type::WIDTH_BYTE], 10);
	uint8 const* s = glyph('S');  // top 9
	// 0xFF moved right by 2 leaves 0x3F; the two pixels pushed out become columns 8 and 9, nibble
	// 1100.
	EXPECT_EQ(s[9], 0x3F);
	EXPECT_EQ(s[12 + 4], 0x0C);   // odd row: lower nibble
}

} // namespace
