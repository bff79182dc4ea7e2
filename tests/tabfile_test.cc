#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/tabfile.h"

namespace {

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

std::vector<int> list_of(int const* array)
{
	std::vector<int> v(array, array + array[0] + 1);
	delete[] array;
	return v;
}

std::vector<sint64> list_of(sint64 const* array)
{
	std::vector<sint64> v(array, array + array[0] + 1);
	delete[] array;
	return v;
}

// A file of one object read once, as the reader of dizedudo.duv does.
class tabfile : public testing::Test
{
protected:
	void read_text(std::string const& contents)
	{
		std::string const path = write_temp("kol_tabfile.tab", contents);
		ASSERT_TRUE(file.open(path.c_str()));
		ASSERT_TRUE(file.read(obj));
	}

	tabfile_t file;
	tabfileobj_t obj;
};

} // namespace

TEST_F(tabfile, value_forms)
{
	read_text(
		"key = 12\r\n"
		"empty=\n"
		"blank= \n"
		"count=010\n"
		"mask=0x1F\n"
		"comment=5 # five\n"
		"list=1, 2,,4\n"
		"money=1e6\n"
		"half=2.5\n"
		"neg_half=-2.5\n"
		"neg=-2.7\n"
		"wide=0xFFFFFFFF\n"
		"low=-99999999999\n"
		"huge=1e300\n"
		"moneys=1.5, -2.5,3e3\n");
	EXPECT_STREQ(obj.get("key"), " 12");
	EXPECT_EQ(obj.get_int("key", -1), 12);
	EXPECT_STREQ(obj.get_string("key", "d"), " 12");
	EXPECT_EQ(obj.get_int("empty", 7), 7);
	EXPECT_STREQ(obj.get_string("empty", "d"), "");
	EXPECT_EQ(obj.get_int("blank", 7), 0);
	EXPECT_EQ(obj.get_int("count", 0), 8);
	EXPECT_EQ(obj.get_int("mask", 0), 31);
	EXPECT_EQ(obj.get_int("comment", 0), 5);
	EXPECT_STREQ(obj.get("comment"), "5 # five");
	EXPECT_EQ(list_of(obj.get_ints("list")), (std::vector<int>{ 4, 1, 2, 0, 4 }));
	EXPECT_EQ(list_of(obj.get_ints("absent")), (std::vector<int>{ 0 }));
	EXPECT_EQ(list_of(obj.get_ints("empty")), (std::vector<int>{ 0 }));
	EXPECT_STREQ(obj.get("absent"), "");
	EXPECT_STREQ(obj.get_string("absent", "d"), "d");
	EXPECT_EQ(obj.get_int64("money", 0), 1000000);
	EXPECT_EQ(obj.get_int("money", 0), 1);
	EXPECT_EQ(obj.get_int64("half", 0), 3);
	EXPECT_EQ(obj.get_int64("neg_half", 0), -2);
	EXPECT_EQ(obj.get_int64("neg", 0), -2);
	EXPECT_EQ(obj.get_int64("absent", 42), 42);
	// Clamped to the value's width, the same on every machine.
	EXPECT_EQ(obj.get_int("wide", 0), 2147483647);
	EXPECT_EQ(obj.get_int("low", 0), -2147483647 - 1);
	EXPECT_EQ(obj.get_int64("huge", 0), INT64_MAX);
	EXPECT_EQ(list_of(obj.get_int64s("moneys")), (std::vector<sint64>{ 3, 2, -2, 3000 }));
	EXPECT_EQ(list_of(obj.get_int64s("absent")), (std::vector<sint64>{ 0 }));
}

TEST_F(tabfile, lines_and_keys)
{
	read_text(
		"# a comment\n"
		" indented=skipped\n"
		"\tTabbed=kept\n"
		"x=1\n"
		"x=2\n"
		"no equals sign\n"
		"\n"
		"River_Type[ 2 ] =river\n"
		"Max Hops =3\n"
		"a=b=c\n"
		"-\n"
		"after=next object\n");
	EXPECT_STREQ(obj.get("indented"), "");
	EXPECT_STREQ(obj.get("\ttabbed"), "kept");
	EXPECT_STREQ(obj.get("x"), "1");  // the first wins
	EXPECT_STREQ(obj.get("river_type[2]"), "river");
	EXPECT_STREQ(obj.get("max hops"), "3");
	EXPECT_STREQ(obj.get("a"), "b=c");
	EXPECT_STREQ(obj.get("after"), "");
	EXPECT_FALSE(obj.put("x", "3"));
	EXPECT_TRUE(obj.put("y", "3"));
	EXPECT_STREQ(obj.get("y"), "3");

	char key[] = "Key[ A B ]  ";
	tabfile_t::normalize_key(key);
	EXPECT_STREQ(key, "key[ab]");
	char open[] = "A [ b c";
	tabfile_t::normalize_key(open);
	EXPECT_STREQ(open, "a [bc");
}

TEST_F(tabfile, a_byte_order_mark_is_no_part_of_the_first_key)
{
	read_text("\xEF\xBB\xBF" "first=1\n" "second=2\n");
	EXPECT_EQ(obj.get_int("first", 0), 1);
	EXPECT_EQ(obj.get_int("second", 0), 2);
	// Short files and a lone mark read as ever.
	read_text("a=1");
	EXPECT_EQ(obj.get_int("a", 0), 1);
	std::string const path = write_temp("kol_tabfile_mark.tab", "\xEF\xBB\xBF");
	ASSERT_TRUE(file.open(path.c_str()));
	EXPECT_FALSE(file.read(obj));
}

// Configuration names come from the command line and the object data: a
// pipe would stop the start waiting for a writer, a device read without end.
TEST(tabfile_objects, only_plain_files_open)
{
	std::string const pipe = own_temp_path("pipe.tab");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	tabfile_t file;
	EXPECT_FALSE(file.open(pipe.c_str()));
	remove(pipe.c_str());
	EXPECT_FALSE(file.open("/dev/zero"));
	EXPECT_FALSE(file.open(testing::TempDir().c_str())) << "a folder";
	EXPECT_TRUE(file.open(write_temp("plain.tab", "a=1\n").c_str()));
}

TEST(tabfile_objects, separators_and_end_of_file)
{
	std::string const path = write_temp("kol_tabfile_objects.tab",
		"-\n"
		"--\n"
		"k=v\n"
		"-\n"
		"-\n"
		"# only a comment\n"
		"-\n"
		"k=w\n"
		"j=1");
	tabfile_t file;
	ASSERT_TRUE(file.open(path.c_str()));
	tabfileobj_t obj;
	ASSERT_TRUE(file.read(obj));
	EXPECT_STREQ(obj.get("k"), "v");
	ASSERT_TRUE(file.read(obj));  // empty objects are skipped
	EXPECT_STREQ(obj.get("k"), "w");
	EXPECT_STREQ(obj.get("j"), "1");  // no final line end
	EXPECT_FALSE(file.read(obj));
	EXPECT_STREQ(obj.get("k"), "");   // cleared

	EXPECT_FALSE(file.open((path + ".missing").c_str()));
	EXPECT_FALSE(file.read(obj));
}

TEST(tabfile_objects, long_lines_come_in_pieces)
{
	std::string const value(5000, 'v');
	std::string const path = write_temp("kol_tabfile_long.tab", "long=" + value + "=tail\nnext=1\n");
	tabfile_t file;
	ASSERT_TRUE(file.open(path.c_str()));
	tabfileobj_t obj;
	ASSERT_TRUE(file.read(obj));
	EXPECT_EQ(std::string(obj.get("long")), value.substr(0, 4095 - 5));
	// The rest of the line is a line of its own: its key is the v's before '='.
	std::string const rest_key = value.substr(4095 - 5);
	EXPECT_STREQ(obj.get(rest_key.c_str()), "tail");
	EXPECT_STREQ(obj.get("next"), "1");
}

// Damaged text is read without harm: a zero byte ends its line's text, a
// lone CR ends nothing.
TEST(tabfile_objects, damaged_bytes)
{
	std::string const contents = std::string("a\0b=c\n", 6) + "k=v\rw\n\xFF\xFE=\x01\n=novalue\n";
	std::string const path = write_temp("damaged.tab", contents);
	tabfile_t file;
	ASSERT_TRUE(file.open(path.c_str()));
	tabfileobj_t obj;
	ASSERT_TRUE(file.read(obj));
	EXPECT_STREQ(obj.get("a"), "");
	EXPECT_STREQ(obj.get("k"), "v\rw");
	EXPECT_STREQ(obj.get("\xFF\xFE"), "\x01");
	EXPECT_STREQ(obj.get(""), "novalue");
	EXPECT_FALSE(file.read(obj));
}
