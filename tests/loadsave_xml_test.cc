/*
 * Feeds hand-written XML to loadsave_t and compares the XML it writes, character by character
 * where the form matters. Reading tests wrap a body in the fixed header and closing tag with
 * xml_reader_t, then look at the values, the error state and the error text. Writing tests pass
 * their calls to xml_written, which returns the text between header and closing tag. Round-trip
 * tests let the writer go out of scope, which finishes the file, and read the values back in the
 * order they were written.
 */
#include "loadsave_test_util.h"

#include <cstring>

#include "dataobj/xml_tag.h"
#include "kolmem.h"
#include "utils/plainstring.h"

using namespace loadsave_test;

namespace {

char const xml_head[] = "<?xml version=\"1.0\"?>\n<Kolvarion version=\"0.112.4\" pak=\"pak\">\n";

// Opens an XML stream whose body is the given text.
class xml_reader_t
{
public:
	// The result of opening is kept in ok, since an ASSERT_ macro returns from its function and
	// cannot stand in a constructor. The default name is the same for each reader, so finish
	// reading from one before creating the next, or pass another name.
	explicit xml_reader_t(std::string const& body, char const* name = "xml_body")
	{
		std::string const path = temp_path(name);
		write_file(path, xml_head + body + "\n</Kolvarion>\n");
		ok = file.rd_open(path.c_str());
	}

	loadsave_t file;
	bool ok;
};

// Writes an XML file with the given calls and returns its body.
template<class F> std::string xml_written(F calls)
{
	std::string const path = temp_path("xml_written");
	{
		// The inner block ends before the file is read back, because the destructor is what
		// finishes it.
		loadsave_t file;
		EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "pak/", "0.112.4"));
		calls(file);
	}
	std::string const content = read_file(path);
	std::string const head = xml_head;
	std::string const tail = "\n</Kolvarion>\n";
	EXPECT_EQ(content.substr(0, head.size()), head);
	return content.substr(head.size(), content.size() - head.size() - tail.size());
}

} // namespace

TEST(loadsave_xml, number_quirks)
{
	struct row_t { char const* content; sint32 value; bool error; };
	// The number ends at a blank or at the next tag, so " 12" stops before its first digit and
	// gives 0 without an error. Signs may stand between digits and the last one counts: "0-5" is
	// -5 and "+-+7" is 7. The long row of nines stops at the largest 64-bit value, whose low 32
	// bits are all ones, hence -1.
	row_t const rows[] = {
		{ "12", 12, false },
		{ "12 34", 12, false },
		{ " 12", 0, false },
		{ "", 0, false },
		{ "-0", 0, false },
		{ "0-5", -5, false },
		{ "+-+7", 7, false },
		{ "-2147483648", INT32_MIN, false },
		{ "4294967295", -1, false },                // cut to 32 bits
		{ "12x", 0, true },
		{ "99999999999999999999999999", -1, false },  // saturates, then cut
	};
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.content);
		xml_reader_t reader(std::string(" <i32>") + row.content + "</i32>\n <i32>5</i32>\n");
		ASSERT_TRUE(reader.ok);
		sint32 value = 99;
		reader.file.rdwr_i32(value);
		EXPECT_EQ(value, row.value);
		EXPECT_EQ(reader.file.is_error(), row.error);
		sint32 next = 99;
		reader.file.rdwr_i32(next);
		EXPECT_EQ(next, row.error ? 0 : 5);  // after an error every read is zero
	}
	xml_reader_t bad(" <i32>12x</i32>\n");
	sint32 value;
	bad.file.rdwr_i32(value);
	EXPECT_STREQ(bad.file.get_error_text(), "type i32, found x in number!");
}

TEST(loadsave_xml, number_widths_and_saturation)
{
	xml_reader_t reader(
		"<i8>300</i8><i8>-1</i8><i16>-1</i16>"
		"<i64>99999999999999999999</i64><i64>-99999999999999999999</i64><i64>-9223372036854775808</i64>");
	uint8 cut = 0, u8 = 0;
	uint16 u16 = 0;
	sint64 big = 0, small = 0, minimum = 0;
	reader.file.rdwr_i8(cut);
	reader.file.rdwr_i8(u8);
	reader.file.rdwr_i16(u16);
	reader.file.rdwr_i64(big);
	reader.file.rdwr_i64(small);
	reader.file.rdwr_i64(minimum);
	EXPECT_FALSE(reader.file.is_error());
	// 300 keeps its low 8 bits: 300 - 256 = 44. The 64-bit reads stop at the nearest limit instead
	// of wrapping.
	EXPECT_EQ(cut, 44);
	EXPECT_EQ(u8, 255);
	EXPECT_EQ(u16, 65535);
	EXPECT_EQ(big, INT64_MAX);
	EXPECT_EQ(small, INT64_MIN);
	EXPECT_EQ(minimum, INT64_MIN);
}

TEST(loadsave_xml, mismatches_give_error_state)
{
	struct row_t { char const* body; char const* text; };
	// A wrong tag is reported with as many characters as the expected name has: "i8" has two, so
	// i16 shows as i1 and the file's own closing tag as /K. In the third row the newline is the
	// one xml_reader_t puts after the body.
	row_t const rows[] = {
		{ "<i16>5</i16>", "expected \"<i8>\", got \"<i1>\"" },
		{ "<i8>5</i16>", "expected \"</i8>\", got \"</i1>\"" },
		{ "<i8>5", "type i8, found \n in number!" },
		{ "<i8>5<i8>", "missing '/' (not closing tag)" },
		{ "", "expected \"<i8>\", got \"</K>\"" },
	};
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.body);
		xml_reader_t reader(row.body);
		sint8 value = 9;
		reader.file.rdwr_i8(value);
		EXPECT_EQ(value, 0);
		EXPECT_TRUE(reader.file.is_error());
		EXPECT_STREQ(reader.file.get_error_text(), row.text);
	}

	xml_reader_t tags("<koord3d>\n</koord3d>\n<other>\n");
	tags.file.start_tag("koord");  // a group name is matched as a prefix
	tags.file.end_tag("koord3d");
	EXPECT_FALSE(tags.file.is_error());
	tags.file.start_tag("koord");
	EXPECT_TRUE(tags.file.is_error());
	EXPECT_STREQ(tags.file.get_error_text(), "expected \"koord\", got \"other\"");

	struct text_row_t { char const* body; char const* text; };
	text_row_t const text_rows[] = {
		{ "<bool>true</bool>", "expected str \"<![CDATA[\", got \"bool>tr\"" },
		{ "<![CDATA[never closed", "string not closed" },
		{ "<![CDATA[0123456789]]>", "string too long (exceeded 8 characters)" },
		{ "<string>never closed", "string not closed" },
	};
	for (text_row_t const& row : text_rows) {
		SCOPED_TRACE(row.body);
		xml_reader_t reader(row.body);
		// The preset text must be gone after a failed read. The size of 8 is also the limit named
		// in the message for the ten-digit row.
		char buffer[8] = "x";
		reader.file.rdwr_str(buffer, sizeof(buffer));
		EXPECT_STREQ(buffer, "");
		EXPECT_STREQ(reader.file.get_error_text(), row.text);
	}

	// Here the message quotes the raw stream, six characters as in "<bool>", which gives "<i8>1<".
	xml_reader_t no_bool("<i8>1</i8>");
	bool b = true;
	no_bool.file.rdwr_bool(b);
	EXPECT_FALSE(b);
	EXPECT_STREQ(no_bool.file.get_error_text(), "expected \"<bool>\", got \"<i8>1<\"");
}

TEST(loadsave_xml, written_form)
{
	std::string const body = xml_written([](loadsave_t& file) {
		double d = 1.5;
		file.rdwr_double(d);
		EXPECT_EQ(d, 1.5);  // writing never rounds the value it writes
		// Doubles are stored as rounded thousandths: 0.0005 becomes 0.5 and goes up to 1, -0.0004
		// becomes -0.4 and goes to 0.
		double tiny = 0.0005, negative = -0.0004;
		file.rdwr_double(tiny);
		file.rdwr_double(negative);
		uint32 all = 4294967295u;
		file.rdwr_i32(all);
		bool t = true;
		file.rdwr_bool(t);
		plainstring empty;
		file.rdwr_str(empty);
		file.wr_obj_id((sint16)5);
		file.wr_obj_id("Marker");
		// Opens the group here and closes it when the lambda returns, so the i16 lies inside, one
		// blank deeper.
		xml_tag_t tag(&file, "group");
		sint16 v = 1;
		file.rdwr_i16(v);
	});
	EXPECT_EQ(body,
		" <d1000>1500</d1000>\n"
		" <d1000>1</d1000>\n"
		" <d1000>0</d1000>\n"
		" <i32>-1</i32>\n"
		" <bool>true</bool>\n"
		" <![CDATA[]]>\n"
		" <id>5</id>\n"
		"<id=\"Marker\">\n"
		" <group>\n"
		"  <i16>1</i16>\n"
		" </group>\n");
}

TEST(loadsave_xml, deep_indentation)
{
	std::string const body = xml_written([](loadsave_t& file) {
		// 69 groups on top of the one blank at file level make an indentation of 70. The number
		// gets the full 70 blanks, while the bool and the text stop at 64.
		for (int i = 1; i < 70; i++) {
			file.start_tag("g");
		}
		bool b = false;
		file.rdwr_bool(b);
		sint8 n = 3;
		file.rdwr_i8(n);
		char text[4] = "t";
		file.rdwr_str(text, sizeof(text));
		for (int i = 1; i < 70; i++) {
			file.end_tag("g");
		}
	});
	EXPECT_NE(body.find("\n" + std::string(64, ' ') + "<bool>false</bool>\n"), std::string::npos);
	EXPECT_NE(body.find("\n" + std::string(70, ' ') + "<i8>3</i8>\n"), std::string::npos);
	EXPECT_NE(body.find("\n" + std::string(64, ' ') + "<![CDATA[t]]>\n"), std::string::npos);
}

TEST(loadsave_xml, texts)
{
	std::string const long_text(10000, 'z');
	// The sequence "]]>" ends a CDATA section, so a text that holds it cannot be written as it is.
	// The last text would then close its section early and add an i32 element, and the reads after
	// it would be out of step.
	char const* const injections[] = { "]]>", "a]]>b]]>c", "]]]]>", "]", "]]", "x]]><i32>1</i32><![CDATA[" };
	std::string const path = temp_path("xml_texts");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "pak/", "0.112.4"));
		for (char const* text : injections) {
			char buffer[64];
			strcpy(buffer, text);
			file.rdwr_str(buffer, sizeof(buffer));
		}
		plainstring big = long_text.c_str();
		file.rdwr_str(big);
		sint32 after = 77;
		file.rdwr_i32(after);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	for (char const* text : injections) {
		char buffer[64];
		file.rdwr_str(buffer, sizeof(buffer));
		EXPECT_STREQ(buffer, text);
	}
	plainstring big;
	file.rdwr_str(big);
	EXPECT_EQ(std::string(big.c_str()), long_text);
	sint32 after = 0;
	file.rdwr_i32(after);
	EXPECT_EQ(after, 77);
	EXPECT_FALSE(file.is_error());

	// The old plain form and a section followed directly by an element.
	xml_reader_t reader("<string>old &amp; plain</string><![CDATA[next]]><i8>4</i8>");
	// The read allocates the text and the caller frees it with xmalloc_free. Entities stay as they
	// are: &amp; is not turned into &.
	char* heap = nullptr;
	reader.file.rdwr_str(heap);
	EXPECT_STREQ(heap, "old &amp; plain");
	char buffer[8];
	reader.file.rdwr_str(buffer, sizeof(buffer));
	EXPECT_STREQ(buffer, "next");
	sint8 four = 0;
	reader.file.rdwr_i8(four);
	EXPECT_EQ(four, 4);
	EXPECT_FALSE(reader.file.is_error());
	xmalloc_free(heap);
}

TEST(loadsave_xml, named_ids)
{
	std::string const path = temp_path("xml_ids");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml_zipped, "pak/", "0.112.4"));
		file.wr_obj_id("Linemanagement");
		file.wr_obj_id((sint16)-3);
	}
	loadsave_t file;
	// rd_open is given no mode, so it has to recognise the zipped form from the file.
	ASSERT_TRUE(file.rd_open(path.c_str()));
	char name[32];
	file.rd_obj_id(name, sizeof(name));
	EXPECT_STREQ(name, "Linemanagement");
	EXPECT_EQ(file.rd_obj_id(), -3);
	EXPECT_FALSE(file.is_error());

	xml_reader_t bad("<id=\"never closed");
	bad.file.rd_obj_id(name, sizeof(name));
	EXPECT_STREQ(bad.file.get_error_text(), "id tag not properly closed!");
	xml_reader_t other("<i8>1</i8>");
	other.file.rd_obj_id(name, sizeof(name));
	EXPECT_STREQ(other.file.get_error_text(), "expected id str \"<id=\"\", got \"i8>1\"");
}
