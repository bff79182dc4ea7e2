#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "clipboard_internal.h"
#include "kolgraph16.h"
#include "utils/read_line.h"

namespace {

// A text area of 32 bytes holding the given text; pastes at an offset.
struct paste_t {
	size_t inserted;
	std::string text;
};

paste_t paste_into(char const* text, size_t at, size_t room)
{
	char area[32] = {};
	snprintf(area, sizeof(area), "%s", text);
	size_t const n = clipboard_paste(area + at, room);
	return { n, area };
}

class clipboard : public testing::Test
{
protected:
	void TearDown() override
	{
		display_set_unicode(0);
		clipboard_copy("", 0);
	}
};

// A file name of the running test's own: the tests run in parallel.
std::string own_temp_path(char const* name)
{
	testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
	return std::string(testing::TempDir()) + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

std::string write_temp(char const* name, std::string const& contents)
{
	std::string const path = own_temp_path(name);
	FILE* f = fopen(path.c_str(), "wb");
	fwrite(contents.data(), 1, contents.size(), f);
	fclose(f);
	return path;
}

} // namespace

TEST_F(clipboard, paste_cuts_to_the_room)
{
	clipboard_copy("0123456789", 10);
	EXPECT_EQ(paste_into("ab", 1, 4).text, "a0123b");
	EXPECT_EQ(paste_into("ab", 1, 4).inserted, 4u);
	EXPECT_EQ(paste_into("xyz", 0, 20).text, "0123456789xyz");  // the terminator moves too
	EXPECT_EQ(paste_into("xyz", 3, 20).text, "xyz0123456789");

	clipboard_copy("gone", 0);
	EXPECT_EQ(paste_into("ab", 1, 20).inserted, 0u);
	EXPECT_EQ(paste_into("ab", 1, 20).text, "ab");
	clipboard_copy("x", 1);
	clipboard_copy(nullptr, 0);  // an empty selection may have no bytes at all
	EXPECT_EQ(paste_into("ab", 1, 20).inserted, 0u);

	// Zero bytes are content like any other.
	clipboard_copy("a\0b", 3);
	char area[8] = "xy";
	EXPECT_EQ(clipboard_paste(area + 1, 5), 3u);
	EXPECT_EQ(std::string(area, 5), std::string("xa\0by", 5));
	// Also where the content is cut to the room: a zero byte is one character.
	clipboard_copy("a\0bcdef", 7);
	char cut[8] = "xy";
	EXPECT_EQ(clipboard_paste(cut + 1, 4), 4u);
	EXPECT_EQ(std::string(cut, 6), std::string("xa\0bcy", 6));
}

TEST_F(clipboard, paste_keeps_utf8_characters_whole)
{
	// "abc" then U+00E9 (two bytes) then "d".
	char const text[] = "abc\xC3\xA9" "d";
	clipboard_copy(text, 6);
	display_set_unicode(1);
	EXPECT_EQ(paste_into("", 0, 4).text, "abc");
	EXPECT_EQ(paste_into("", 0, 5).text, "abc\xC3\xA9");
	EXPECT_EQ(paste_into("", 0, 6).text, text);
	// A character of three bytes at the start that doesn't fit: nothing.
	clipboard_copy("\xE2\x82\xAC!", 4);
	EXPECT_EQ(paste_into("z", 0, 2).inserted, 0u);
	// An 8-bit language cuts between any two bytes.
	display_set_unicode(0);
	EXPECT_EQ(paste_into("z", 0, 2).text, "\xE2\x82z");
}

TEST(clipboard_death, too_long_a_copy)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	std::string const text(4096, 'x');
	EXPECT_DEATH(clipboard_copy(text.c_str(), 4096), "^clipboard_internal:30: failed assertion `length<MAX_SIZE'");
}

TEST(read_line, skips_comment_lines)
{
	std::string const path = write_temp("kol_read_line.txt", "# one\n#two\nthird\n#\nlong line here\n");
	FILE* f = fopen(path.c_str(), "r");
	char buf[8];
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "third\n");
	// A long line comes in pieces of size - 1 bytes.
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "long li");
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "ne here");
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "\n");
	EXPECT_EQ(read_line(buf, sizeof(buf), f), nullptr);
	fclose(f);

	// A later piece that begins with '#' is skipped like a comment.
	std::string const pieces = write_temp("kol_read_line2.txt", "abcdefg#hidden\nlast");
	f = fopen(pieces.c_str(), "r");
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "abcdefg");
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "\n");
	ASSERT_NE(read_line(buf, sizeof(buf), f), nullptr);
	EXPECT_STREQ(buf, "last");
	fclose(f);

	std::string const comments = write_temp("kol_read_line3.txt", "#a\n#b\n");
	f = fopen(comments.c_str(), "r");
	EXPECT_EQ(read_line(buf, sizeof(buf), f), nullptr);
	fclose(f);
}
