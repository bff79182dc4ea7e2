// Loading folders and list files of pak files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <filesystem>

#include "pak_test_support.h"

namespace {

uint32 const tst1 = make_obj_type('T', 'S', 'T', '1');

// The data bytes of everything the reader registered, in order.
std::string loaded(recording_reader_t const& rec)
{
	std::string out;
	for (obj_besch_t const* const besch : rec.registered) {
		// The files written by write_one hold one node with one data byte, so the string shows
		// both which files were read and in what order.
		out += raw_data(besch, 1);
	}
	return out;
}

void write_one(std::string const& path, char tag)
{
	write_pak(path, root_node({ pak_node_t(tst1).u8((uint8)tag) }));
}

} // namespace

TEST(pak_load, folder_in_name_order_with_only_pak_files)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	temp_folder_t dir;
	// The files are created out of order, so "abc" can't come from the order of creation. It also
	// shows that the extension's case is ignored, that d.pak.old doesn't count as a pak file and
	// that sub is not entered.
	write_one(dir.file("c.pak"), 'c');
	write_one(dir.file("a.PAK"), 'a');
	write_one(dir.file("b.pak"), 'b');
	write_one(dir.file("d.pak.old"), 'd');
	std::filesystem::create_directories(dir.file("sub"));
	write_one(dir.file("sub/e.pak"), 'e');
	EXPECT_TRUE(obj_reader_t::load(dir.get().c_str(), "Loading paks ..."));
	EXPECT_EQ(loaded(rec), "abc");
	EXPECT_TRUE(log.contains("reading from '" + dir.get() + "'"));

	temp_folder_t empty;
	// A folder without a pak file counts as a failed load.
	EXPECT_FALSE(obj_reader_t::load(empty.get().c_str(), "Loading paks ..."));
}

TEST(pak_load, list_file_lines)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	temp_folder_t dir;
	std::filesystem::create_directories(dir.file("set"));
	write_one(dir.file("set/b.pak"), 'b');
	write_one(dir.file("set/a.pak"), 'a');
	write_one(dir.file("x.pak"), 'x');
	write_one(dir.file("#hidden.pak"), 'h');
	{
		std::ofstream list(dir.file("objects.dat"), std::ios::binary);
		list << "#" << dir.file("x.pak") << "\r\n"   // a comment, though it names a file
		     << "\r\n"
		     << dir.file("set/") << "\r\n"
		     << dir.file("x") << "\xA0\r\n";         // bytes from 0x80 up are cut at the end
	}
	// No extension: ".dat" is added.
	EXPECT_TRUE(obj_reader_t::load(dir.file("objects").c_str(), ""));
	// The folder line gives a before b, though b was written first. The x comes once, from the
	// last line, where ".pak" is added after the odd byte is cut.
	EXPECT_EQ(loaded(rec), "abx");
	EXPECT_FALSE(obj_reader_t::load(dir.file("missing").c_str(), ""));
}

TEST(pak_load, pipes_among_the_object_data_are_refused_without_waiting)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	temp_folder_t dir;
	write_one(dir.file("a.pak"), 'a');
	// Each would wait for a writer for ever if opened.
	ASSERT_EQ(mkfifo(dir.file("b.pak").c_str(), 0600), 0);
	ASSERT_EQ(mkfifo(dir.file("list.dat").c_str(), 0600), 0);
	// One unreadable file doesn't fail the folder: a.pak was read, so the result is true and b.pak
	// shows up just in the log.
	EXPECT_TRUE(obj_reader_t::load(dir.get().c_str(), ""));
	EXPECT_EQ(loaded(rec), "a");
	EXPECT_TRUE(log.contains("reading '" + dir.file("b.pak") + "' failed!"));
	EXPECT_FALSE(obj_reader_t::load(dir.file("list.dat").c_str(), ""));
	EXPECT_TRUE(log.contains("'" + dir.file("list.dat") + "' is not a plain file"));
}

TEST(pak_load, progress_mask)
{
	struct row_t { uint32 files, mask; };
	// In these rows the mask is a power of two less one, at least 1, and the smallest for which
	// files / (mask + 1) is at most 64: 128 / 2 = 64 fits, 129 needs 4, 513 needs 16.
	row_t const rows[] = { { 0, 1 }, { 1, 1 }, { 128, 1 }, { 129, 3 }, { 256, 3 }, { 300, 7 }, { 512, 7 }, { 513, 15 } };
	for (row_t const& r : rows) {
		EXPECT_EQ(obj_reader_t::progress_mask(r.files), r.mask) << r.files;
	}
}
