/*
 * Checks number and money formatting and the helpers that shorten, copy, trim and escape text. The
 * separators, the grouping and the large-number suffix are process-wide settings that the
 * formatters read, so they are set before a conversion, and the fixture puts the initial values
 * back after its tests. The tests of the text helpers set none of them and do without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/kolstring.h"

namespace {

// Restores the initial separators after each test.
class kolstring : public testing::Test
{
protected:
	void TearDown() override
	{
		set_thousand_separator(',');
		set_thousand_separator_exponent(3);
		set_decimal_separator('.');
		// With a factor of 1e99 no amount used here is large enough for the short form.
		set_large_number("M", 1e99);
	}
};

struct format_row_t {
	char thousands, decimal;
	int grouping;
	double factor;
	char const* large;
	bool money;        // money_to_string, else number_to_string
	double value;
	int decimals;      // number: decimals; money: 1 shows decimals
	char const* expected;
};

} // namespace

TEST_F(kolstring, number_and_money_forms)
{
	// A grouping of 0 or less acts as 3. Money without decimals is cut, not rounded: 1234567.891
	// gives 1,234,567$. With a factor of 1e6, 5000000000 shrinks to 5,000M$, while 999000000 and
	// the negative amount are written in full.
	format_row_t const rows[] = {
		{ ',', '.', 3, 1e99, "M", false, 1234567, 0, "1,234,567" },
		{ ',', '.', 3, 1e99, "M", false, -1234.5, 2, "-1,234.50" },
		{ ',', '.', 3, 1e99, "M", false, 999, 1, "999.0" },
		{ ',', '.', 3, 1e99, "M", false, 12, 0, "12" },
		{ ',', '.', 3, 1e99, "M", false, 123456, 0, "123,456" },
		{ ',', '.', 0, 1e99, "M", false, 123456, 0, "123,456" },
		{ ',', '.', -2, 1e99, "M", false, 123456, 0, "123,456" },
		{ ',', '.', 4, 1e99, "M", false, 12345678, 0, "1234,5678" },
		{ '.', ',', 3, 1e99, "M", false, 1234.25, 2, "1.234,25" },
		{ ',', '.', 3, 1e99, "M", true, 1234567.891, 1, "1,234,567.89$" },
		{ ',', '.', 3, 1e99, "M", true, 1234567.891, 0, "1,234,567$" },
		{ ',', '.', 3, 1e99, "M", true, -5, 1, "-5.00$" },
		{ ',', '.', 3, 1e99, "M", true, 0, 1, "0.00$" },
		{ ',', '.', 3, 1e99, "M", true, 0, 0, "0$" },
		{ ',', '.', 3, 1e6, "M", true, 5000000000.0, 1, "5,000M$" },
		{ ',', '.', 3, 1e6, "M", true, 999000000.0, 1, "999,000,000.00$" },
		{ ',', '.', 3, 1e6, "M", true, -5000000000.0, 0, "-5,000,000,000$" },
	};
	for (format_row_t const& r : rows) {
		set_thousand_separator(r.thousands);
		set_decimal_separator(r.decimal);
		set_thousand_separator_exponent(r.grouping);
		set_large_number(r.large, r.factor);
		char out[64];
		if (r.money) {
			money_to_string(out, r.value, r.decimals != 0);
		}
		else {
			number_to_string(out, r.value, r.decimals);
		}
		EXPECT_STREQ(out, r.expected) << r.value;
	}
}

TEST_F(kolstring, output_is_bounded)
{
	// Six bytes hold five characters and the terminator, so 1,234,567 ends after 1,234.
	char out[6];
	number_to_string(out, sizeof(out), 1234567, 0);
	EXPECT_STREQ(out, "1,234");
	money_to_string(out, sizeof(out), 1234567, true);
	EXPECT_STREQ(out, "1,234");
	char none[1] = { 'x' };
	number_to_string(none, sizeof(none), 5, 0);
	EXPECT_EQ(none[0], 0);
}

TEST(kolstring_text, int_to_string)
{
	EXPECT_STREQ(int_to_string(42, nullptr), "42");
	EXPECT_STREQ(int_to_string(7, "%03d"), "007");
}

TEST(kolstring_text_death, int_to_string_overflow_asserts)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	// The text would have 17 characters, so the check r<16 must fail.
	EXPECT_DEATH(int_to_string(1, "%d and a long tail"), "failed assertion `r<16'");
}

TEST(kolstring_text, text_to_single_line)
{
	struct row_t { char const* text; int lines; char const* expected; };
	// Empty lines count towards the limit: a, an empty line and b need 3 lines, and with 2 only a
	// is left. The 61 digits and their blank fill 62 bytes; the blank left at the cut is dropped.
	row_t const rows[] = {
		{ "first\nsecond", 1, "first" },
		{ "first\nsecond", 2, "first second" },
		{ "\n  lead  and   blanks ", 5, "lead and blanks" },
		{ "a \n\n b", 3, "a b" },
		{ "a \n\n b", 2, "a" },
		{ "caf\xC3\xA9 ok", 1, "caf\xC3\xA9 ok" },
		{ "0123456789012345678901234567890123456789012345678901234567890 xyz", 1,
		  "0123456789012345678901234567890123456789012345678901234567890" },
		{ "", 1, "" },
		{ "abc", 0, "" },
		{ nullptr, 0, "" },
		{ nullptr, 1, "" },
	};
	for (row_t const& r : rows) {
		EXPECT_STREQ(text_to_single_line(r.text, r.lines), r.expected) << (r.text ? r.text : "(null)");
	}
	std::string const long_text(100, 'q');
	EXPECT_EQ(std::string(text_to_single_line(long_text.c_str(), 1)), std::string(62, 'q'));

	// The cut at 62 bytes leaves out a UTF-8 character it would split; a
	// character that ends at the cut, and an 8-bit letter, stay.
	struct cut_t { std::string text; std::string expected; };
	std::string const a61(61, 'a'), a60(60, 'a');
	// In the last row 0xE9 could start a three-byte character, but x does not continue it, so it
	// counts as a letter by itself.
	cut_t const cuts[] = {
		{ a61 + "\xC3\xA4", a61 },
		{ a60 + "\xE2\x82\xAC", a60 },
		{ a61 + "b\xE2\x82\xAC", a61 + "b" },
		{ a60 + "\xC3\xA4\xC3\xA4", a60 + "\xC3\xA4" },
		{ a61 + "\xE9x", a61 + "\xE9" },
	};
	for (cut_t const& c : cuts) {
		EXPECT_EQ(std::string(text_to_single_line(c.text.c_str(), 1)), c.expected) << c.text.size();
	}
}

TEST(kolstring_text, strncpy_terminated)
{
	char dest[8] = "zzzzzzz";
	// The size includes the terminator: 4 gives abc and a 0, and dest[4] keeps its z.
	EXPECT_STREQ(strncpy_terminated(dest, "abcdef", 4), "abc");
	EXPECT_EQ(dest[4], 'z');
	// Size 0 writes nothing, not even a terminator, whether the source is a text or null.
	char untouched[2] = { 'k', 'k' };
	strncpy_terminated(untouched, "abc", 0);
	EXPECT_EQ(untouched[0], 'k');
	strncpy_terminated(dest, "ab", 8);
	EXPECT_STREQ(dest, "ab");
	EXPECT_EQ(dest[7], 0);
	strncpy_terminated(untouched, nullptr, 0);
	EXPECT_EQ(untouched[0], 'k');
	EXPECT_STREQ(strncpy_terminated(dest, nullptr, 8), "");
}

TEST(kolstring_text, blanks_and_prefixes)
{
	char text[] = "  \tword \x01\x02";
	trim_trailing_blanks(text);
	EXPECT_STREQ(text, "  \tword");
	EXPECT_STREQ(skip_leading_blanks(text), "word");
	// 0xA0 is negative where char is signed, so a plain comparison with the space would take it
	// for a blank.
	char high[] = "\xA0x\xA0";
	trim_trailing_blanks(high);
	EXPECT_STREQ(high, "\xA0x\xA0");
	EXPECT_STREQ(skip_leading_blanks(static_cast<char const*>(high)), "\xA0x\xA0");

	// A match returns the position behind the prefix, so an empty prefix returns the text itself.
	char const* abc = "abc";
	EXPECT_EQ(skip_prefix(abc, "ab"), abc + 2);
	EXPECT_EQ(skip_prefix(abc, "abd"), nullptr);
	EXPECT_EQ(skip_prefix(abc, ""), abc);
	EXPECT_EQ(skip_prefix("ab", "abc"), nullptr);
}


// A peer's text in a log line: its control bytes cannot start a line of
// their own or hide what follows.
TEST(kolstring_text, escape_control_chars)
{
	char out[32];
	EXPECT_STREQ(escape_control_chars(out, "Bob\nWarning: fake\t\x1b[2J\\"), "Bob\\nWarning: fake\\t\\x1B[2J\\\\");
	EXPECT_STREQ(escape_control_chars(out, nullptr), "");
	// ab and the first escape use six characters; the next escape needs four, and one is free
	// before the terminator.
	char small[8];
	EXPECT_STREQ(escape_control_chars(small, "ab\x01\x02"), "ab\\x01");  // never a piece cut in half
}
