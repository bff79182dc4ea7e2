#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

#include "dataobj/umgebung.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

namespace {

// Sends the program log's warnings to a file for the scope of a test.
class captured_log_t
{
public:
	captured_log_t() :
		path(std::string(testing::TempDir()) + "cbuffer_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".log"),
		saved_log(program_log),
		saved_level(umgebung_t::debug_level)
	{
		umgebung_t::debug_level = 2;
		log = new log_t(path.c_str(), true, false, false, nullptr);
		program_log = log;
	}

	~captured_log_t()
	{
		umgebung_t::debug_level = 0;
		delete log;
		program_log = saved_log;
		umgebung_t::debug_level = saved_level;
	}

	std::string text() const
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

private:
	std::string path;
	log_t* saved_log;
	uint8 saved_level;
	log_t* log;
};

std::string printed(char const* format, ...)
{
	cbuffer_t buf;
	va_list args;
	va_start(args, format);
	buf.vprintf(format, args);
	va_end(args);
	return buf.get_str();
}

} // namespace

TEST(cbuffer, growth_and_append)
{
	cbuffer_t buf;
	EXPECT_EQ(buf.len(), 0u);
	EXPECT_STREQ(buf.get_str(), "");
	std::string const text(255, 'x');
	buf.append(text.c_str());
	EXPECT_EQ(buf.len(), 255u);
	EXPECT_EQ(buf.get_capacity(), 256u);
	buf.append("y");
	EXPECT_EQ(buf.len(), 256u);
	EXPECT_EQ(buf.get_capacity(), 512u);
	EXPECT_EQ(std::string(buf.get_str()), text + "y");

	cbuffer_t big;
	big.append(std::string(1000, 'z').c_str());
	EXPECT_EQ(big.len(), 1000u);
	EXPECT_EQ(big.get_capacity(), 1001u);

	cbuffer_t part;
	part.append("abcdef", 3);
	part.append("ab", 3);
	EXPECT_STREQ(part.get_str(), "abcab");
	part.append(1234.5, 1);
	EXPECT_STREQ(part.get_str(), "abcab1,234.5");
	// No text, or none of it, appends nothing.
	part.append(nullptr, 0);
	part.append(nullptr, 5);
	part.append(nullptr);
	part.append("xyz", 0);
	EXPECT_STREQ(part.get_str(), "abcab1,234.5");
	EXPECT_EQ(part.len(), 12u);

	cbuffer_t copy(buf);
	EXPECT_EQ(std::string(copy.get_str()), std::string(buf.get_str()));
	EXPECT_EQ(copy.get_capacity(), 512u);
	copy = part;
	cbuffer_t const& same = copy;
	copy = same;  // itself
	EXPECT_STREQ(copy.get_str(), "abcab1,234.5");
	copy.clear();
	EXPECT_EQ(copy.len(), 0u);
	EXPECT_STREQ(part.get_str(), "abcab1,234.5");
}

TEST(cbuffer, printf_grows_and_formats_again)
{
	cbuffer_t buf;
	buf.append(std::string(200, '.').c_str());
	// 56 bytes of room: a result of exactly 56 needs the terminator's byte too.
	buf.printf("%s", std::string(56, 'a').c_str());
	EXPECT_EQ(buf.len(), 256u);
	EXPECT_EQ(buf.get_capacity(), 512u);
	EXPECT_EQ(std::string(buf.get_str()).substr(200), std::string(56, 'a'));
	buf.printf("%d-%s", 42, "x");
	EXPECT_EQ(std::string(buf.get_str()).substr(256), "42-x");
	buf.printf("%2$s-%1$s", "x", std::string(600, 'y').c_str());
	EXPECT_EQ(buf.len(), 256u + 4 + 602);
}

TEST(cbuffer, positional_printf)
{
	struct row_t { char const* format; char const* expected; };
	row_t const rows[] = {
		{ "%2$s-%1$s", "y-x" },
		{ "%1$s and %1$s", "x and x" },
		{ "%1$5s|%2$-3s|", "    x|y  |" },
		{ "100%% %1$s", "100% x" },
		{ "%%1$s %1$s", "%1$s x" },
		// A plain format that ends inside a conversion keeps its tail as it stands.
		{ "%s 100%", "x 100%" },
		{ "%s %-l", "x %-l" },
		{ "%k%s%n", "%kx%n" },  // unknown conversions, %n and wide texts print as they stand
		{ "%ls|%S", "%ls|%S" },
		{ "%lls|%Ls|%jc|%zs", "%lls|%Ls|%jc|%zs" },  // every length but h and hh makes them wide
		{ "100%%", "100%" },
		// Formats that can't be reproduced print nothing.
		{ "%1$s %", "" },
		{ "%0$s", "" },
		{ "%1$s %3$s", "" },
		{ "%1$s %s", "" },
		{ "%1$n", "" },
		{ "%1$*s", "" },
		{ "%2$s", "" },
		// The formatter reads flags, width, precision and length in this order;
		// anything else between reference and conversion is refused.
		{ "%1$5-s %2$s", "" },
		{ "%1$.5.5s %2$s", "" },
		{ "%1$5 s %2$s", "" },
		{ "%1$hls %2$s", "" },
		{ "%1$lls %2$s", "" },
		{ "%1$-05.1s|%2$hs", "x    |y" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(printed(row.format, "x", "y"), row.expected) << row.format;
	}
	EXPECT_EQ(printed("%3$d/%1$s/%2$5.2f", "a", 2.5, 7), "7/a/ 2.50");
	// Byte 1 inside an argument text does not shift the texts after it.
	EXPECT_EQ(printed("%2$s|%1$s", "a\001b", "c"), "c|a\001b");
}

TEST(cbuffer, positional_printf_bounds)
{
	// A parameter used many times: the needed size is counted exactly.
	std::string const x(300, 'x');
	std::string const result = printed("%1$s%1$s%1$s%1$s", x.c_str());
	EXPECT_EQ(result, x + x + x + x);

	// Argument texts beyond the 16000-byte area append nothing.
	std::string const huge(16000, 'h');
	EXPECT_EQ(printed("%1$s", huge.c_str()), "");
	std::string const fits(15999, 'h');
	EXPECT_EQ(printed("%1$s", fits.c_str()).size(), 15999u);

	// A plain form beyond its 256-byte area is refused, not overrun.
	std::string format;
	for (int n = 1; n <= 9; n++) {
		format += "%" + std::to_string(n) + "$" + std::string(30, '0') + "d";
	}
	EXPECT_EQ(printed(format.c_str(), 1, 2, 3, 4, 5, 6, 7, 8, 9), "");
}

// A width or precision beyond the argument-text area refuses the whole format
// (nothing is appended) instead of padding to hundreds of megabytes; the
// arguments before a '*' are passed over by their types.
TEST(cbuffer, widths_and_precisions_are_bounded)
{
	EXPECT_EQ(printed("%15999s", "x").size(), 15999u);
	EXPECT_EQ(printed("%.15999d", 1).size(), 15999u);
	EXPECT_EQ(printed("%*s|%.*s", -3, "x", 2, "abc"), "x  |ab");
	EXPECT_EQ(printed("%f %Lf %lld %s %*d", 1.5, (long double)2.5, 3LL, "s", 3, 4), "1.500000 2.500000 3 s   4");
	EXPECT_EQ(printed("%zu %p %c %.*s", (size_t)1, nullptr, 'c', -1, "all"), "1 (nil) c all");
	EXPECT_EQ(printed("100%k %*d", 2, 5), "100%k  5");  // a '%' printed as it stands takes nothing
	char const* const refused[] = { "%16000s", "%99999999s", "%.99999999d", "%1$99999999s", "%1$.16000s",
	                                 "%2$s %1$99999999d" };
	for (char const* format : refused) {
		EXPECT_EQ(printed(format, 1, "x"), "") << format;
	}
	EXPECT_EQ(printed("%*s", 99999999, "x"), "");
	EXPECT_EQ(printed("%*s", -99999999, "x"), "");
	EXPECT_EQ(printed("%*s", INT_MIN, "x"), "");
	EXPECT_EQ(printed("%.*s", 99999999, "abc"), "");
	EXPECT_EQ(printed("%d %f %*d", 1, 2.0, 99999999, 3), "");
	cbuffer_t buf;
	buf.append("kept");
	buf.printf("%99999999s", "x");
	EXPECT_STREQ(buf.get_str(), "kept");
	EXPECT_EQ(buf.get_capacity(), 256u);
}

TEST(cbuffer, check_format_strings_matrix)
{
	struct row_t {
		char const* master;
		char const* translated;
		bool ok;
		char const* warning;  // part of the logged text, or null for none
	};
	row_t const rows[] = {
		{ "%s has %i", "%2$i: %1$s", true, nullptr },
		{ "%s", "%d", false, "Parameter 1 in translation string '%d' of '%s' has to be of type '%s' instead of '%i', Typemasks: Master = s vs Translated = i" },
		{ "%s %d", "%s %s", false, "Parameter 2 in translation string '%s %s' of '%s %d' has to be of type '%i' instead of '%s', Typemasks: Master = si vs Translated = ss" },
		{ "%s", "%s %s", false, "Translation string '%s %s' has more parameters than master string '%s'" },
		{ "%s %s", "%s", true, nullptr },
		{ "no parameters", "keine Parameter", true, nullptr },
		{ "%s", "%1$s %s", false, "Broken translation string '%1$s %s': Either all or no parameters have to be positional." },
		{ "%s %s %s", "%1$s %3$s", false, "Broken translation string '%1$s %3$s': Positional parameter 2 not specified." },
		{ "%s%", "%s %", true, nullptr },
		{ "%5.2f%%", "%1$5.2f %%", true, nullptr },
		{ "%s", "%1$s, %1$s", true, nullptr },
		{ "%s", "%1$s %1$d", false, "Parameter 1 is used with two types." },
		{ "%1$s %s", "%s", false, "Broken master string '%1$s %s'" },
		{ nullptr, "%s", false, nullptr },
		{ "%s", nullptr, false, nullptr },
		// A master without parameters accepts any sound translation: the
		// callers that format with it check it against their own arguments.
		{ "no parameters", "%s", true, nullptr },
		{ "no parameters", "%s %d %s", true, nullptr },
		{ "no parameters", "%2$s %1$s", true, nullptr },
		{ "no parameters", "%s %n", false, "Broken translation string '%s %n': Parameter 2 may not be %n." },
		{ "no parameters", "%1$s %3$s", false, "Positional parameter 2 not specified." },
		{ "100%% done", "100%%s fertig", true, nullptr },
		// %n would write through an argument; never allowed.
		{ "%d%n", "%d%n", false, "Broken master string '%d%n': Parameter 2 may not be %n." },
		{ "%d", "%d%hhn", false, "Parameter 2 may not be %n." },
		{ "%d", "%1$n", false, "Parameter 1 may not be %n." },
		// Conversions hidden from a plain scan still count.
		{ "%d", "%d % d", false, "has more parameters" },
		{ "%d", "%*d", false, "takes a width or precision from an argument" },
		{ "%s", "%99999999s", false, "Broken translation string '%99999999s': Parameter 1 has a width or precision above 15999." },
		{ "%s %d", "%2$.16000d %1$s", false, "Parameter 2 has a width or precision above 15999." },
		{ "%d", "%15999.15999d", true, nullptr },
		{ "%d", "%1$d %5d", false, "Either all or no parameters" },
		{ "%d", "%0$d", false, "Parameter numbers start at 1." },
		{ "%s %s %s %s %s %s %s %s %s %s", "%10$s", false, "above 9" },
		{ "%s%s%s%s%s%s%s%s%s%s", "%s%s%s%s%s%s%s%s%s%s%s", false, "More than 10 parameters." },
		{ "%s", "50 % 3", true, nullptr },  // a blank followed by no conversion
		// A '%' that starts no conversion is printed as it stands and takes nothing...
		{ "no parameters", "100 %k %m", true, nullptr },
		// ... but positional formatting takes no other '%'.
		{ "%s", "%1$s 100%", false, "Either all or no parameters have to be positional." },
		{ "%s", "%1$k", false, "Parameter 1 has an unknown conversion." },
		// A wide conversion would read the narrow text as wide characters.
		{ "%s", "%S", false, "Parameter 1 may not be a wide text or character." },
		{ "%s %c", "%s %lc", false, "Parameter 2 may not be a wide text or character." },
		{ "%s", "%1$ls", false, "Parameter 1 may not be a wide text or character." },
		{ "%lls", "%lls", false, "Broken master string '%lls': Parameter 1 may not be a wide text or character." },
		// A translation that takes nothing is safe for any key.
		{ "%S_CITY_SYLL", "Sand", true, nullptr },
		{ "%1$s %s", "100 %k", true, nullptr },
		{ "%S_CITY_SYLL", "S%s", false, "Broken master string '%S_CITY_SYLL'" },
		{ "%s %c", "%s %jc", false, "Parameter 2 may not be a wide text or character." },
		// Only flags, width, precision and length, in this order, may stand
		// between a reference and its conversion: the formatter would read
		// "%5-d" as no conversion and give the next one the wrong argument.
		{ "%d %s", "%1$5-d %2$s", false, "Broken translation string '%1$5-d %2$s': Parameter 1 has an unknown conversion." },
		{ "%d %s", "%1$.5.5d %2$s", false, "Parameter 1 has an unknown conversion." },
		{ "%d %s", "%1$5 d %2$s", false, "Parameter 1 has an unknown conversion." },
		{ "%d %s", "%1$-+05.3d %2$s", true, nullptr },
		// A length modifier changes the width of the argument read.
		{ "%d", "%lld", false, "Parameter 1 in translation string '%lld' of '%d' has another length than in the master string" },
		{ "%f %lld", "%2$lld %1$f", true, nullptr },
		{ "%f", "%Lf", false, "has another length" },
		{ "%d", "%1$d %1$ld", false, "Parameter 1 is used with two types." },
	};
	for (row_t const& row : rows) {
		captured_log_t log;
		EXPECT_EQ(cbuffer_t::check_format_strings(row.master, row.translated), row.ok)
			<< (row.master ? row.master : "(null)") << " / " << (row.translated ? row.translated : "(null)");
		std::string const text = log.text();
		if (row.warning) {
			EXPECT_NE(text.find(row.warning), std::string::npos) << text;
			EXPECT_NE(text.find("Warning: cbuffer_t::check_format_strings:\t"), std::string::npos) << text;
		}
		else {
			EXPECT_EQ(text, "") << row.translated;
		}
	}
}

// Any translation that the check lets through is safe to print with the
// master's arguments: random formats against the master "%s %d %f".
TEST(cbuffer, accepted_translations_print_safely)
{
	char const alphabet[] = "%%%%%1235$$sdfnxcS *lhLj.0 -'#";
	std::mt19937 random(12345);
	int accepted = 0;
	for (int round = 0; round < 50000; round++) {
		char format[16];
		int const length = 1 + (int)(random() % (sizeof(format) - 1));
		for (int i = 0; i < length; i++) {
			format[i] = alphabet[random() % (sizeof(alphabet) - 1)];
		}
		format[length] = 0;
		if (!cbuffer_t::check_format_strings("%s %d %f", format)) {
			continue;
		}
		accepted++;
		cbuffer_t buf;
		buf.printf(format, "text", 42, 2.5);
		EXPECT_LT(buf.len(), 1000000u) << format;  // widths may be large, never unbounded
	}
	EXPECT_GT(accepted, 100);
}
