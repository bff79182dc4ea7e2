#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/csv.h"

namespace {

struct read_t {
	int code;
	std::string text;
};

// Reads fields until a code below 0 and returns every code with its text.
std::vector<read_t> read_line_of(CSV_t& csv)
{
	std::vector<read_t> result;
	for (;;) {
		cbuffer_t field;
		int const code = csv.get_next_field(field);
		result.push_back({ code, field.get_str() });
		if (code < 0) {
			return result;
		}
	}
}

} // namespace

TEST(csv, writing_quotes_only_where_needed)
{
	CSV_t csv;
	EXPECT_EQ(csv.get_lines(), 1);
	EXPECT_EQ(csv.add_field("a"), 1);
	EXPECT_EQ(csv.add_field("b,c"), 5);
	EXPECT_EQ(csv.add_field("x\"y"), 6);
	csv.new_line();
	EXPECT_STREQ(csv.get_str(), "a,\"b,c\",\"x\"\"y\"\n");
	EXPECT_EQ(csv.get_lines(), 2);

	struct row_t { char const* field; char const* written; };
	row_t const rows[] = {
		{ "", "" },
		{ nullptr, "" },
		{ " lead", "\" lead\"" },
		{ "trail ", "\"trail \"" },
		{ "in side", "in side" },
		{ "cr\r", "\"cr\r\"" },
		{ "lf\nx", "\"lf\nx\"" },
	};
	for (row_t const& row : rows) {
		CSV_t one;
		one.add_field("k");
		EXPECT_EQ(one.add_field(row.field), (int)strlen(row.written));
		EXPECT_EQ(std::string(one.get_str()), std::string("k,") + row.written) << (row.field ? row.field : "(null)");
	}
	EXPECT_STREQ(CSV_t(nullptr).get_str(), "");
	CSV_t numbers;
	numbers.add_field(-12);
	numbers.add_field(7);
	EXPECT_STREQ(numbers.get_str(), "-12,7");
}

TEST(csv, reading_fields_and_codes)
{
	CSV_t csv("a,\"b,c\",\"x\"\"y\"\nlast");
	std::vector<read_t> const first = read_line_of(csv);
	ASSERT_EQ(first.size(), 4u);
	EXPECT_EQ(first[0].code, 2);
	EXPECT_EQ(first[0].text, "a");
	EXPECT_EQ(first[1].code, 6);
	EXPECT_EQ(first[1].text, "b,c");
	EXPECT_EQ(first[2].code, 6);
	EXPECT_EQ(first[2].text, "x\"y");
	EXPECT_EQ(first[3].code, -1);
	EXPECT_TRUE(csv.next_line());
	std::vector<read_t> const second = read_line_of(csv);
	ASSERT_EQ(second.size(), 2u);
	EXPECT_EQ(second[0].text, "last");
	EXPECT_EQ(second[1].code, -2);
	EXPECT_FALSE(csv.next_line());  // the last line has no line end
	csv.reset();
	cbuffer_t field;
	EXPECT_EQ(csv.get_next_field(field), 2);

	EXPECT_EQ(csv.get_next_field(field), 6);
	EXPECT_EQ(std::string(field.get_str()), "ab,c");
}

// The constructor reads a text by the reading rules and writes it again by
// the writing rules, up to the end or the first malformed field.
TEST(csv, parsing_a_text)
{
	struct row_t { char const* text; char const* rewritten; int lines; };
	row_t const rows[] = {
		{ "a,,b", "a,,b", 1 },
		{ "a,", "a", 1 },                          // a trailing comma: no empty field
		{ "\"plain\",\"b,c\"", "plain,\"b,c\"", 1 },
		{ "\"a\"b", "", 1 },                       // text behind the closing quote
		{ "x,\"open", "x", 1 },                    // an unclosed quote
		{ "x,\"\"\"\"", "x,\"\"\"\"", 1 },          // a field of one quote
		{ "a\r\nb", "\"a\r\"\nb", 2 },             // an unquoted field keeps its CR
		{ "\"a\"\r\n", "a\n\n", 3 },                 // after quotes CR and LF are two line ends
		{ "\"a\nb\",c\n", "\"a\nb\",c\n", 2 },
		{ "", "", 1 },
	};
	for (row_t const& row : rows) {
		CSV_t csv(row.text);
		EXPECT_STREQ(csv.get_str(), row.rewritten) << row.text;
		EXPECT_EQ(csv.get_lines(), row.lines) << row.text;
	}

	CSV_t csv("a,,b\n\"q\"\"\",");
	std::vector<read_t> const first = read_line_of(csv);
	ASSERT_EQ(first.size(), 4u);
	EXPECT_EQ(first[1].code, 1);
	EXPECT_EQ(first[1].text, "");
	EXPECT_EQ(first[3].code, -1);
	EXPECT_TRUE(csv.next_line());
	std::vector<read_t> const second = read_line_of(csv);
	ASSERT_EQ(second.size(), 2u);
	EXPECT_EQ(second[0].text, "q\"");
	EXPECT_EQ(second[0].code, 5);
	EXPECT_EQ(second[1].code, -2);
}

// A reader that has read everything goes on with a field written later.
TEST(csv, reading_while_writing)
{
	CSV_t csv;
	csv.add_field("a");
	cbuffer_t field;
	EXPECT_EQ(csv.get_next_field(field), 1);
	EXPECT_EQ(csv.get_next_field(field), -2);
	csv.add_field("b");
	field.clear();
	EXPECT_EQ(csv.get_next_field(field), 1);
	EXPECT_STREQ(field.get_str(), "b");
}
