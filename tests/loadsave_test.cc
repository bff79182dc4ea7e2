#include "loadsave_test_util.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <thread>

#include "dataobj/koord.h"
#include "dataobj/warenziel.h"
#include "dataobj/xml_tag.h"
#include "kolmem.h"
#include "utils/plainstring.h"

using namespace loadsave_test;

namespace {

// One value of every kind the stream knows.
struct values_t
{
	sint8 s8 = -100;
	uint8 u8 = 255;
	sint16 s16 = -30000;
	uint16 u16 = 65535;
	sint32 s32 = -2000000000;
	uint32 u32 = 4294967295u;
	sint64 s64 = -((sint64)1 << 52) + 7;
	uint64 u64 = (uint64)1 << 50;
	double dbl = 3.14159;
	bool yes = true;
	bool no = false;
	char buffer[64] = "a text";
	char* heap = nullptr;
	char* heap_null = nullptr;
	plainstring plain = "plain";
	plainstring plain_empty = "";
	uint8 enum_value = 42;
	sint16 obj_id = 17;
	char named_id[32] = "Linemanagement";
	char* long_text = nullptr;
	char injection[64] = "x]]></string><i32>666</i32>]]>";

	values_t() = default;
	values_t(values_t const&) = delete;
	~values_t()
	{
		xmalloc_free(heap);
		xmalloc_free(heap_null);
		xmalloc_free(long_text);
	}

	void clear()
	{
		s8 = 0; u8 = 0; s16 = 0; u16 = 0; s32 = 0; u32 = 0; s64 = 0; u64 = 0; dbl = 0;
		yes = false; no = true;
		buffer[0] = 0;
		plain = "junk";
		plain_empty = "junk";
		enum_value = 0;
		obj_id = 0;
		named_id[0] = 0;
		injection[0] = 0;
	}
};

void rdwr_all(loadsave_t* file, values_t& v)
{
	xml_tag_t outer(file, "values");
	file->rdwr_i8(v.s8);
	file->rdwr_i8(v.u8);
	file->rdwr_i16(v.s16);
	file->rdwr_i16(v.u16);
	file->rdwr_i32(v.s32);
	file->rdwr_i32(v.u32);
	file->rdwr_i64(v.s64);
	file->rdwr_i64(v.u64);
	{
		xml_tag_t inner(file, "inner");
		file->rdwr_double(v.dbl);
		file->rdwr_bool(v.yes);
		file->rdwr_bool(v.no);
	}
	file->rdwr_str(v.buffer, sizeof(v.buffer));
	file->rdwr_str(v.heap);
	file->rdwr_str(v.heap_null);
	file->rdwr_str(v.plain);
	file->rdwr_str(v.plain_empty);
	file->rdwr_enum(v.enum_value);
	if (file->is_saving()) {
		file->wr_obj_id(v.obj_id);
		file->wr_obj_id(v.named_id);
	}
	else {
		v.obj_id = file->rd_obj_id();
		file->rd_obj_id(v.named_id, sizeof(v.named_id));
	}
	file->rdwr_str(v.long_text);
	file->rdwr_str(v.injection, sizeof(v.injection));
}

// XML keeps three decimals of a double.
void expect_equal(values_t const& a, values_t const& b, double dbl_tolerance = 0.0)
{
	EXPECT_EQ(a.s8, b.s8);
	EXPECT_EQ(a.u8, b.u8);
	EXPECT_EQ(a.s16, b.s16);
	EXPECT_EQ(a.u16, b.u16);
	EXPECT_EQ(a.s32, b.s32);
	EXPECT_EQ(a.u32, b.u32);
	EXPECT_EQ(a.s64, b.s64);
	EXPECT_EQ(a.u64, b.u64);
	EXPECT_NEAR(a.dbl, b.dbl, dbl_tolerance);
	EXPECT_EQ(a.yes, b.yes);
	EXPECT_EQ(a.no, b.no);
	EXPECT_STREQ(a.buffer, b.buffer);
	EXPECT_STREQ(a.heap, b.heap);
	EXPECT_EQ(b.heap_null, nullptr);
	EXPECT_STREQ(a.plain.c_str(), b.plain.c_str());
	EXPECT_STREQ(b.plain_empty.c_str(), "");
	EXPECT_EQ(a.enum_value, b.enum_value);
	EXPECT_EQ(a.obj_id, b.obj_id);
	EXPECT_STREQ(a.named_id, b.named_id);
	EXPECT_STREQ(a.long_text, b.long_text);
	EXPECT_STREQ(a.injection, b.injection);
}

void fill(values_t& v)
{
	v.heap = (char*)xmalloc(8);
	strcpy(v.heap, "heap");
	std::string const long_text(5000, 'L');
	v.long_text = (char*)xmalloc(long_text.size() + 1);
	strcpy(v.long_text, long_text.c_str());
}

class loadsave_modes : public testing::TestWithParam<mode_case_t> {};

} // namespace

TEST_P(loadsave_modes, every_value_round_trips)
{
	mode_case_t const mc = GetParam();
	std::string const path = temp_path(std::string("values_") + mc.name);
	values_t saved;
	fill(saved);
	for (bool buffered : { false, true }) {
		SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mc.mode, "pak/", "0.112.4"));
			EXPECT_TRUE(file.is_saving());
			file.set_buffered(buffered);
			rdwr_all(&file, saved);
			file.set_buffered(false);
			EXPECT_EQ(file.close(), nullptr);
		}
		values_t loaded;
		loaded.clear();
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		EXPECT_TRUE(file.is_loading());
		EXPECT_EQ(file.get_version(), 112004u);
		EXPECT_STREQ(file.get_pak_extension(), "pak");
		EXPECT_EQ(file.is_xml(), (mc.mode & loadsave_t::xml) != 0);
		EXPECT_EQ(file.is_bzip2(), (mc.mode & loadsave_t::bzip2) != 0);
		// Everything that is not bzip2 is read through the gzip reader.
		EXPECT_EQ(file.is_zipped(), (mc.mode & loadsave_t::bzip2) == 0);
		file.set_buffered(buffered);
		rdwr_all(&file, loaded);
		EXPECT_FALSE(file.is_error()) << file.get_error_text();
		expect_equal(saved, loaded, (mc.mode & loadsave_t::xml) ? 0.0005 : 0.0);
		file.set_buffered(false);
		EXPECT_EQ(file.close(), nullptr);
	}
}

// The header line ends with the object-data name: the longest name a save
// keeps makes a line longer than the first 79 bytes a reader takes at once,
// and a name in UTF-8 holds bytes of 128 and above.
TEST_P(loadsave_modes, values_behind_a_header_of_any_object_data_name_read_back)
{
	mode_case_t const mc = GetParam();
	values_t saved;
	fill(saved);
	std::string const names[] = { std::string(60, 'p'), std::string(61, 'p'), std::string(62, 'p'),
	                              "pak.fran\xC3\xA7" "ais", "\xC3\xA9" };
	for (std::string const& name : names) {
		SCOPED_TRACE(name);
		std::string const path = temp_path(std::string("long_pak_") + mc.name);
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mc.mode, (name + "/").c_str(), "0.112.4"));
			file.set_buffered(true);
			rdwr_all(&file, saved);
			file.set_buffered(false);
			EXPECT_EQ(file.close(), nullptr);
		}
		values_t loaded;
		loaded.clear();
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		EXPECT_EQ(file.get_pak_extension(), name);
		file.set_buffered(true);
		rdwr_all(&file, loaded);
		EXPECT_FALSE(file.is_error()) << file.get_error_text();
		expect_equal(saved, loaded, (mc.mode & loadsave_t::xml) ? 0.0005 : 0.0);
	}
}

// Cut a file at several places: the stream reports an error (or a refused
// header), values read as zeros, and nothing crashes.
TEST_P(loadsave_modes, truncated_file_gives_error_state)
{
	mode_case_t const mc = GetParam();
	std::string const path = temp_path(std::string("trunc_") + mc.name);
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), mc.mode, "pak/", "0.112.4"));
		file.set_buffered(true);
		for (sint32 i = 0; i < 20000; i++) {
			file.rdwr_i32(i);
		}
	}
	std::string const whole = read_file(path);
	for (size_t cut : { whole.size() / 2, whole.size() - 30, (size_t)60, (size_t)10 }) {
		SCOPED_TRACE(cut);
		write_file(path, whole.substr(0, cut));
		loadsave_t file;
		if (!file.rd_open(path.c_str())) {
			continue;  // the header itself was cut
		}
		file.set_buffered(true);
		sint32 value = 0;
		sint32 last = -1;
		for (sint32 i = 0; i < 20000; i++) {
			file.rdwr_i32(value);
			if (file.is_error()) {
				EXPECT_EQ(value, 0);
				break;
			}
			EXPECT_EQ(value, i);
			last = value;
		}
		EXPECT_TRUE(file.is_error());
		EXPECT_LT(last, 19999);
		file.rdwr_i32(value);
		EXPECT_EQ(value, 0);
		char text[16] = "x";
		file.rdwr_str(text, sizeof(text));
		EXPECT_STREQ(text, "");
		EXPECT_NE(file.close(), nullptr);
	}
}

// Reading goes a block ahead of the reader: a file of several blocks comes
// back in order to its end, and a read stopped half way closes cleanly.
TEST(loadsave, a_file_of_many_blocks_reads_back_in_order)
{
	std::string const path = temp_path("blocks");
	sint32 const count = 1200000;  // over four blocks of the buffer
	for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2 }) {
		SCOPED_TRACE((int)mode);
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", "0.112.4"));
			file.set_buffered(true);
			for (sint32 i = 0; i < count; i++) {
				sint32 v = i * 7;
				file.rdwr_i32(v);
			}
			file.set_buffered(false);
			ASSERT_EQ(file.close(), nullptr);
		}
		for (sint32 const stop_at : { count, count / 2 }) {
			loadsave_t file;
			ASSERT_TRUE(file.rd_open(path.c_str()));
			file.set_buffered(true);
			sint32 wrong = 0;
			for (sint32 i = 0; i < stop_at; i++) {
				sint32 v = 0;
				file.rdwr_i32(v);
				wrong += v != i * 7;
			}
			EXPECT_EQ(wrong, 0);
			if (mode == loadsave_t::bzip2 && stop_at == count) {
				sint8 zero = 1;  // such a file ends with a zero byte
				file.rdwr_i8(zero);
				EXPECT_EQ(zero, 0);
			}
			EXPECT_FALSE(file.is_error());
			EXPECT_EQ(file.is_eof(), stop_at == count);
			file.set_buffered(false);
			EXPECT_EQ(file.close(), nullptr);
		}
	}
}

// Work handed to the reader's waits runs only as the policy says, in slices
// until it has none, and never changes the bytes read, however small the
// blocks; after it is cleared it runs no more.
TEST(loadsave, work_for_the_waits_runs_as_asked_and_leaves_the_bytes_alone)
{
	std::string const path = temp_path("waits");
	sint32 const count = 60000;
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::zipped, "pak/", "0.112.4"));
		file.set_buffered(true);
		for (sint32 i = 0; i < count; i++) {
			sint32 v = i * 13;
			file.rdwr_i32(v);
		}
		file.set_buffered(false);
		ASSERT_EQ(file.close(), nullptr);
	}
	struct work_t
	{
		int calls = 0;
		int slices_left = 0;  // per block: answers more until none is left
		static bool slice(void* context)
		{
			work_t& w = *static_cast<work_t*>(context);
			w.calls++;
			return --w.slices_left > 0;
		}
	};
	uint32 const saved_bytes = loadsave_t::read_block_bytes;
	loadsave_t::wait_work_policy_t const saved_policy = loadsave_t::wait_work_policy;
	loadsave_t::read_block_bytes = 4096;
	uint32 const blocks = (uint32)(count * 4 / 4096);
	for (loadsave_t::wait_work_policy_t policy : { loadsave_t::at_every_block, loadsave_t::never, loadsave_t::in_waits }) {
		SCOPED_TRACE((int)policy);
		loadsave_t::wait_work_policy = policy;
		work_t work;
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		file.set_buffered(true);
		file.set_wait_work(&work_t::slice, &work);
		sint32 wrong = 0;
		for (sint32 i = 0; i < count; i++) {
			if (i % 1024 == 0) {
				work.slices_left = 3;
			}
			sint32 v = 0;
			file.rdwr_i32(v);
			wrong += v != i * 13;
		}
		EXPECT_EQ(wrong, 0);
		if (policy == loadsave_t::at_every_block) {
			EXPECT_GE(work.calls, (int)blocks) << "once at least at every block";
			EXPECT_LE(work.calls, (int)(3 * (count / 1024 + 1) + blocks)) << "slices go on only while the work has more";
		}
		if (policy == loadsave_t::never) {
			EXPECT_EQ(work.calls, 0);
		}
		file.set_wait_work(nullptr, nullptr);
		int const before = work.calls;
		sint32 v = 0;
		file.rdwr_i32(v);  // past the end: one more block is asked for
		EXPECT_EQ(work.calls, before);
		file.set_buffered(false);
		file.close();
	}
	loadsave_t::read_block_bytes = saved_bytes;
	loadsave_t::wait_work_policy = saved_policy;
	std::remove(path.c_str());
}

// Buffering a read starts inflating at once, many blocks ahead of a reader
// that is busy elsewhere: the lead keeps every byte in order, whether the
// data ends inside a block, exactly at a block's end, or long after the
// reader's lead was full.
TEST(loadsave, a_long_lead_keeps_the_bytes_in_order_to_the_end)
{
	constexpr size_t block = 1048576;  // whole read blocks; the lead holds 16 MiB
	std::string const path = temp_path("lead");
	struct lead_case_t {
		loadsave_t::mode_t mode;
		size_t bytes;  // after the header
	};
	for (lead_case_t const& c : { lead_case_t{ loadsave_t::zipped, 2 * block }, lead_case_t{ loadsave_t::zipped, 2 * block + 1 },
	                              lead_case_t{ loadsave_t::binary, 19 * block + 12345 }, lead_case_t{ loadsave_t::zipped, 17 * block } }) {
		SCOPED_TRACE(testing::Message() << (int)c.mode << " " << c.bytes);
		std::string data(c.bytes, 0);
		for (size_t i = 0; i < c.bytes; i++) {
			data[i] = (char)(i * 2654435761u >> 13);
		}
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), c.mode, "pak/", "0.112.4"));
			file.set_buffered(true);
			file.write(data.data(), data.size());
			file.set_buffered(false);
			ASSERT_EQ(file.close(), nullptr);
		}
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		file.set_buffered(true);
		// Long enough for the inflating to fill its whole lead.
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		std::string back(c.bytes, 0);
		size_t got = 0;
		for (size_t chunk = 1; got < c.bytes; chunk = chunk * 3 % 2000003 + 1) {
			size_t const n = std::min(chunk, c.bytes - got);
			ASSERT_EQ(file.read(&back[got], n), n);
			got += n;
		}
		EXPECT_TRUE(back == data);
		EXPECT_TRUE(file.is_eof());
		char extra = 0;
		EXPECT_EQ(file.read(&extra, 1), 0u);
		EXPECT_FALSE(file.is_error());
		file.set_buffered(false);
		EXPECT_EQ(file.close(), nullptr);
	}
}

TEST(loadsave, a_peek_answers_only_for_bytes_lying_whole_in_the_buffer)
{
	std::string const path = temp_path("peek");
	uint32 const before = (uint32)loadsave_t::read_block_size - 2;  // two bytes short of the first block's end
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		file.set_buffered(true);
		for (uint32 i = 0; i < before; i++) {
			uint8 b = 9;
			file.rdwr_i8(b);
		}
		uint32 v = 0x01020304;
		file.rdwr_i32(v);
		uint8 last = 5;
		file.rdwr_i8(last);
		file.set_buffered(false);
		ASSERT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	EXPECT_EQ(file.peek(1), nullptr) << "an unbuffered stream has nothing to show";
	file.set_buffered(true);
	// The header came before the values: read up to the two bytes before the block's end.
	uint8 b = 0;
	file.rdwr_i8(b);
	ASSERT_EQ(b, 9);
	while (file.peek(3)) {
		file.rdwr_i8(b);
		ASSERT_EQ(b, 9);
	}
	ASSERT_NE(file.peek(2), nullptr);
	EXPECT_EQ(file.peek(2)[0], 1);
	uint32 v = 0;
	file.rdwr_i32(v);
	EXPECT_EQ(v, 0x01020304u) << "a value across the block's end takes the checked way";
	uint8 const* const rest = file.peek(1);
	ASSERT_NE(rest, nullptr);
	EXPECT_EQ(rest[0], 5);
	EXPECT_EQ(file.peek(2), nullptr);
	file.skip(1);
	EXPECT_TRUE(file.is_eof());
	EXPECT_FALSE(file.is_error());
	file.set_buffered(false);
	EXPECT_EQ(file.close(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(all, loadsave_modes, testing::ValuesIn(all_modes),
	[](testing::TestParamInfo<mode_case_t> const& info) { return std::string(info.param.name); });

TEST(loadsave, headers)
{
	struct row_t {
		loadsave_t::mode_t mode;
		char const* folder;
		char const* version;
		char const* head;
		char const* tail;
	};
	row_t const rows[] = {
		{ loadsave_t::binary, "pak/", "0.112.4", "Kolvarion 0.112.4-pak\n", "" },
		{ loadsave_t::binary, "pak/", "0.102.2", "Kolvarion 0.102.2zippak\n", "" },
		{ loadsave_t::zipped, "pak/", "0.102.3", "Kolvarion 0.102.3-pak\n", "" },
		{ loadsave_t::bzip2, "addons/pak/", "0.112.4", "Kolvarion 0.112.4-pak\n", "" },
		{ loadsave_t::xml, "settings only/", "0.112.4",
		  "<?xml version=\"1.0\"?>\n<Kolvarion version=\"0.112.4\" pak=\"settings only\">\n", "\n</Kolvarion>\n" },
	};
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.head);
		std::string const path = temp_path("header");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), row.mode, row.folder, row.version));
			EXPECT_EQ(file.close(), nullptr);
		}
		std::string const content = decompressed(path, row.mode);
		std::string expected = std::string(row.head) + row.tail;
		if (row.mode == loadsave_t::bzip2) {
			expected += '\0';  // the trailing zero byte of every bzip2 stream
		}
		EXPECT_EQ(content, expected);
	}
}

TEST(loadsave, bzip2_xml_ends_with_closing_line_and_zero)
{
	std::string const path = temp_path("bzxml");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml_bzip2, "pak/", "0.112.4"));
	}
	std::string const content = decompressed(path, loadsave_t::xml_bzip2);
	EXPECT_EQ(content.substr(content.size() - 15), std::string("\n</Kolvarion>\n") + '\0');
}

TEST(loadsave, pak_name_from_folder)
{
	struct row_t { std::string folder; std::string name; };
	std::string const long_component(70, 'p');
	row_t const rows[] = {
		{ "pak/", "pak" },
		{ "addons/pak/", "pak" },
		{ "C:\\games\\pak128\\", "pak128" },
		{ "settings only/", "settings only" },
		{ long_component + "/", long_component.substr(0, 62) },
		// The cut leaves out a UTF-8 character it would split.
		{ std::string(61, 'p') + "\xC3\xA4/", std::string(61, 'p') },
		{ std::string(60, 'p') + "\xC3\xA4/", std::string(60, 'p') + "\xC3\xA4" },
	};
	for (row_t const& row : rows) {
		std::string const path = temp_path("pakname");
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, row.folder.c_str(), "0.112.4"));
		EXPECT_EQ(std::string(file.get_pak_extension()), row.name);
	}
}

TEST(loadsave, big_endian_on_disk)
{
	std::string const path = temp_path("endian");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		sint32 i32 = 0x01020304;
		uint16 u16 = 0xA1B2;
		sint64 i64 = 0x0102030405060708LL;
		double d = 1.0;
		bool b = true;
		char text[8] = "ab";
		file.rdwr_i32(i32);
		file.rdwr_i16(u16);
		file.rdwr_i64(i64);
		file.rdwr_double(d);
		file.rdwr_bool(b);
		file.rdwr_str(text, sizeof(text));
		file.wr_obj_id((sint16)200);
	}
	std::string const content = read_file(path);
	std::string const head = "Kolvarion 0.112.4-pak\n";
	ASSERT_EQ(content.substr(0, head.size()), head);
	std::string const expected(
		"\x01\x02\x03\x04" "\xA1\xB2" "\x01\x02\x03\x04\x05\x06\x07\x08"
		"\x3F\xF0\x00\x00\x00\x00\x00\x00" "1" "\x00\x02" "ab" "\xC8", 28);
	EXPECT_EQ(content.substr(head.size()), expected);

	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	EXPECT_EQ(file.get_mode(), loadsave_t::zipped);  // a plain file reads as mode 4
	sint32 i32 = 0;
	file.rdwr_i32(i32);
	EXPECT_EQ(i32, 0x01020304);
	uint16 u16;
	file.rdwr_i16(u16);
	sint64 i64;
	file.rdwr_i64(i64);
	double d;
	file.rdwr_double(d);
	bool b;
	file.rdwr_bool(b);
	char text[8];
	file.rdwr_str(text, sizeof(text));
	EXPECT_EQ(file.rd_obj_id(), -56);
	EXPECT_FALSE(file.is_error());
	EXPECT_TRUE(file.is_eof());
}

TEST(loadsave, int_version)
{
	struct row_t { char const* text; uint32 version; char const* pak; };
	row_t const rows[] = {
		{ "0.112.4", 112004, "" },
		{ "1.2.3", 1002003, "" },
		{ "0.112.4-pak64\n", 112004, "pak64" },
		{ "0.112.4.1", 0, "(qv-exp)" },
		{ "0.99.7xyz", 0, "(broken)" },
		{ "0.99.7", 99007, "" },
		{ "0.99.7\n", 0, "(broken)" },
		{ "0.99.7zip\n", 99007, "" },
		{ "0.102.2zippak\n", 102002, "pak" },
		{ "0.99.8binpak\n", 99008, "pak" },
		{ "0.112", 0, "(broken)" },  // too few numbers: refused, never fatal
		{ "", 0, "(broken)" },
	};
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.text);
		char pak[64] = "junk";
		EXPECT_EQ(loadsave_t::int_version(row.text, nullptr, pak), row.version);
		EXPECT_STREQ(pak, row.pak);
		EXPECT_EQ(loadsave_t::int_version(row.text, nullptr, nullptr), row.version);
	}
	char pak[64];
	std::string const long_pak = "0.112.4-" + std::string(100, 'q');
	loadsave_t::int_version(long_pak.c_str(), nullptr, pak);
	EXPECT_EQ(strlen(pak), 63u);
}

TEST(loadsave, rd_open_recognition)
{
	struct row_t { char const* name; std::string content; bool opens; char const* pak; uint32 version; };
	std::string const bz = [] {
		// A valid bzip2 stream of fewer than 80 bytes.
		char out[256];
		unsigned int length = sizeof(out);
		char in[] = "Kolvarion 0.112.4-pak\n";
		BZ2_bzBuffToBuffCompress(out, &length, in, (unsigned int)strlen(in), 9, 0, 30);
		return std::string(out, length);
	}();
	row_t const rows[] = {
		{ "plain", "Kolvarion 0.112.4-pak\n", true, "pak", 112004 },
		{ "old", "Kolvarion 0.99.7zip\n", true, "(unknown)", 99007 },
		{ "other", "Simulation 0.112.4-pak\n", false, "", 0 },
		{ "empty", "", false, "", 0 },
		{ "broken_version", "Kolvarion 0\n", false, "", 0 },
		{ "small_bzip2", bz, false, "", 0 },
		{ "xml", "<?xml version=\"1.0\"?>\n<Kolvarion version=\"0.112.4\" pak=\"pak128\">\n", true, "pak128", 112004 },
		{ "xml_other_root", "<?xml version=\"1.0\"?>\n<Different version=\"0.112.4\" pak=\"pak\">\n", false, "", 0 },
		{ "xml_cut", "<?xml version=\"1.0\"?>\n<Kolvarion vers", false, "", 0 },
		{ "xml_unquoted", "<?xml version=\"1.0\"?>\n<Kolvarion version=\"" + std::string(300, '1'), false, "", 0 },
	};
	EXPECT_LT(bz.size(), 80u);
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.name);
		std::string const path = temp_path(row.name);
		write_file(path, row.content);
		loadsave_t file;
		EXPECT_EQ(file.rd_open(path.c_str()), row.opens);
		if (row.opens) {
			EXPECT_STREQ(file.get_pak_extension(), row.pak);
			EXPECT_EQ(file.get_version(), row.version);
		}
	}
	loadsave_t file;
	EXPECT_FALSE(file.rd_open(temp_path("does_not_exist").c_str()));
	EXPECT_EQ(file.close(), nullptr);

	// A pipe of a savegame's name (a listing opens every file it shows) is
	// refused at once instead of waiting for a writer; so is a folder.
	std::string const pipe = temp_path("pipe.sve");
	std::string const folder = temp_path("folder.sve");
	remove(pipe.c_str());
	rmdir(folder.c_str());
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	// Should an open wait, a writer ends each wait after a while.
	std::atomic<bool> done{ false };
	std::thread writer([&] {
		while (!done) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1500));
			int const fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
			if (fd >= 0) {
				close(fd);
			}
		}
	});
	auto const start = std::chrono::steady_clock::now();
	EXPECT_FALSE(file.rd_open(pipe.c_str()));
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the open waited for a writer";
	EXPECT_FALSE(file.rd_open(folder.c_str()));
	done = true;
	writer.join();
	remove(pipe.c_str());
	rmdir(folder.c_str());
}

TEST(loadsave, close_without_open_is_null)
{
	loadsave_t file;
	EXPECT_EQ(file.close(), nullptr);
	EXPECT_EQ(file.close(), nullptr);
}

TEST(loadsave, damaged_bzip2_data_is_an_error)
{
	std::string const path = temp_path("bzdamage");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::bzip2, "pak/", "0.112.4"));
		file.set_buffered(true);
		// Two blocks of poorly compressible values; the second is damaged.
		uint32 x = 1;
		for (sint32 i = 0; i < 400000; i++) {
			x = x * 1103515245u + 12345u;
			file.rdwr_i32(x);
		}
	}
	std::string content = read_file(path);
	for (size_t i = content.size() * 3 / 4; i < content.size() * 3 / 4 + 64; i++) {
		content[i] = (char)~content[i];
	}
	write_file(path, content);
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	file.set_buffered(true);
	sint32 value = 0;
	for (sint32 i = 0; i < 400000 && !file.is_error(); i++) {
		file.rdwr_i32(value);
	}
	EXPECT_TRUE(file.is_error());
	EXPECT_NE(file.close(), nullptr);
}

// A reader that leaves the end of its data unread still learns of damage
// there: reading to the end checks a compressed stream's sum. The plain
// forms and whole compressed ones pass, buffered or not; a damaged checksum
// or a stream cut short is an error.
TEST(loadsave, reading_to_the_end_checks_the_compressed_streams_sum)
{
	struct row_t { loadsave_t::mode_t mode; char const* name; };
	row_t const rows[] = { { loadsave_t::binary, "binary" }, { loadsave_t::xml, "xml" }, { loadsave_t::zipped, "zipped" },
		                   { loadsave_t::xml_zipped, "xml_zipped" }, { loadsave_t::bzip2, "bzip2" }, { loadsave_t::xml_bzip2, "xml_bzip2" } };
	for (row_t const& r : rows) {
		std::string const path = temp_path(std::string("end_") + r.name);
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), r.mode, "pak/", "0.112.4"));
			// Counting, then poorly compressible values: more than is
			// inflated at once when the header is read.
			for (sint32 i = 0; i < 10; i++) {
				file.rdwr_i32(i);
			}
			uint32 x = 1;
			for (sint32 i = 0; i < 100000; i++) {
				x = x * 1103515245u + 12345u;
				file.rdwr_i32(x);
			}
		}
		std::string const whole = read_file(path);
		bool const compressed = (r.mode & (loadsave_t::zipped | loadsave_t::bzip2)) != 0;
		std::string damaged_sum = whole;
		// gzip ends in the sum and the length of the data; bzip2 in the
		// stream's sum and up to 7 bits of padding.
		size_t const sum_at = (r.mode & loadsave_t::zipped) ? whole.size() - 8 : whole.size() - 3;
		damaged_sum[sum_at] = (char)(damaged_sum[sum_at] ^ 0x10);
		struct variant_t { char const* what; std::string bytes; bool intact; };
		variant_t const variants[] = { { "whole", whole, true }, { "sum", damaged_sum, !compressed },
		                               { "cut", whole.substr(0, whole.size() - 12), !compressed } };
		for (variant_t const& v : variants) {
			for (bool const buffered : { false, true }) {
				SCOPED_TRACE(std::string(r.name) + " " + v.what + (buffered ? " buffered" : ""));
				write_file(path, v.bytes);
				loadsave_t file;
				if (!file.rd_open(path.c_str())) {
					// A bzip2 block is inflated whole: one cut short fails at once.
					EXPECT_FALSE(v.intact);
					EXPECT_TRUE(r.mode & loadsave_t::bzip2);
					continue;
				}
				file.set_buffered(buffered);
				sint32 value = -1;
				for (sint32 i = 0; i < 10; i++) {
					file.rdwr_i32(value);
				}
				ASSERT_FALSE(file.is_error());
				EXPECT_EQ(value, 9);
				EXPECT_EQ(file.read_to_end(), v.intact);
				EXPECT_EQ(file.is_error(), !v.intact);
				file.set_buffered(false);
				file.close();
			}
		}
		std::remove(path.c_str());
	}
}

// The target keeps its old content until a complete new one replaces it, and
// a failed write leaves the old file and no temporary behind.
TEST(loadsave, writing_replaces_target_only_on_success)
{
	std::string const dir = temp_path("replace_dir");
	mkdir(dir.c_str(), 0777);
	std::string const path = dir + "/game.sve";
	write_file(path, "old content");

	auto const count_entries = [&] {
		int n = 0;
		DIR* d = opendir(dir.c_str());
		while (dirent* e = readdir(d)) {
			n += e->d_name[0] != '.';
		}
		closedir(d);
		return n;
	};

	for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2 }) {
		SCOPED_TRACE((int)mode);
		// A file size limit makes the writes fail part way through.
		signal(SIGXFSZ, SIG_IGN);
		rlimit old_limit;
		getrlimit(RLIMIT_FSIZE, &old_limit);
		rlimit limit = old_limit;
		limit.rlim_cur = 20000;
		setrlimit(RLIMIT_FSIZE, &limit);
		char const* result;
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", "0.112.4"));
			EXPECT_EQ(read_file(path), "old content");
			file.set_buffered(true);
			// Poorly compressible values, so the compressed modes overflow too.
			uint32 x = 12345;
			for (int i = 0; i < 200000; i++) {
				x = x * 1103515245u + 12345u;
				file.rdwr_i32(x);
			}
			file.set_buffered(false);
			result = file.close();
			EXPECT_NE(result, nullptr);
			EXPECT_TRUE(file.is_error());
		}
		setrlimit(RLIMIT_FSIZE, &old_limit);
		EXPECT_EQ(read_file(path), "old content");
		EXPECT_EQ(count_entries(), 1);
	}

	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		sint32 v = 7;
		file.rdwr_i32(v);
	}
	EXPECT_EQ(read_file(path), std::string("Kolvarion 0.112.4-pak\n\0\0\0\x07", 26));
	EXPECT_EQ(count_entries(), 1);

	loadsave_t file;
	EXPECT_FALSE(file.wr_open((dir + "/missing/game.sve").c_str(), loadsave_t::binary, "pak/", "0.112.4"));
	EXPECT_FALSE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112"));
	sint32 v = 1;
	file.rdwr_i32(v);  // on a stream that is not open: an error, not a crash
	EXPECT_TRUE(file.is_error());
	EXPECT_EQ(read_file(path).size(), 26u);
}

// A written file reaches the disk before it takes the old one's name, and
// the folder's new entry after: a crash right after a save leaves either
// game whole. A failed flush is a failed save and costs the old game
// nothing; a file system that cannot flush at all does not stop saving.
namespace {

struct sync_record_t {
	std::string target;                 // the file the save replaces
	std::vector<std::string> at_sync;   // the target's content at each flush
	std::vector<bool> folder;           // whether each flush was of a folder
	std::vector<off_t> sizes;           // the flushed file's size
	int fail_errno = 0;                 // a flush that fails with this
};
sync_record_t* sync_record = nullptr;

int recording_sync(int handle)
{
	struct stat st;
	fstat(handle, &st);
	sync_record->at_sync.push_back(read_file(sync_record->target));
	sync_record->folder.push_back(S_ISDIR(st.st_mode));
	sync_record->sizes.push_back(st.st_size);
	if (sync_record->fail_errno) {
		errno = sync_record->fail_errno;
		return -1;
	}
	return 0;
}

} // namespace

TEST(loadsave, a_save_is_on_the_disk_before_it_replaces_the_old_one)
{
	std::string const dir = temp_path("sync_dir");
	mkdir(dir.c_str(), 0777);
	std::string const path = dir + "/game.sve";
	sync_record_t record;
	record.target = path;
	sync_record = &record;
	loadsave_t::sync_t const old_sync = loadsave_t::sync_to_disk;
	loadsave_t::sync_to_disk = recording_sync;
	auto const save = [&] {
		loadsave_t file;
		EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::zipped, "pak/", "0.112.4"));
		file.set_buffered(true);
		for (sint32 i = 0; i < 100000; i++) {
			file.rdwr_i32(i);
		}
		file.set_buffered(false);
		char const* const result = file.close();
		return std::string(result ? result : "");
	};

	write_file(path, "old content");
	EXPECT_EQ(save(), "");
	off_t const written = (off_t)read_file(path).size();
	ASSERT_EQ(record.at_sync.size(), 2u);
	EXPECT_EQ(record.at_sync[0], "old content");
	EXPECT_FALSE(record.folder[0]);
	EXPECT_EQ(record.sizes[0], written) << "flushed before the last bytes were out";
	EXPECT_TRUE(record.folder[1]);
	EXPECT_NE(record.at_sync[1], "old content") << "the folder was flushed before the rename";

	struct case_t { int fail_errno; bool saved; };
	for (case_t const c : { case_t{ EIO, false }, case_t{ ENOSPC, false }, case_t{ EINVAL, true } }) {
		SCOPED_TRACE(c.fail_errno);
		write_file(path, "old content");
		record = sync_record_t{};
		record.target = path;
		record.fail_errno = c.fail_errno;
		std::string const result = save();
		EXPECT_EQ(result.empty(), c.saved) << result;
		EXPECT_EQ(read_file(path) == "old content", !c.saved);
		DIR* d = opendir(dir.c_str());
		int entries = 0;
		while (dirent* e = readdir(d)) {
			entries += e->d_name[0] != '.';
		}
		closedir(d);
		EXPECT_EQ(entries, 1) << "a temporary file was left";
	}
	loadsave_t::sync_to_disk = old_sync;
	sync_record = nullptr;
}

// A savegame that is a link to a file elsewhere is written where the link
// points: the link stays, the file it names gets the new game, and no
// temporary is left in either folder.
TEST(loadsave, writing_through_a_link_keeps_the_link)
{
	std::string const dir = temp_path("link_dir");
	std::string const clean = "rm -rf '" + dir + "'";
	ASSERT_EQ(system(clean.c_str()), 0);
	ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
	ASSERT_EQ(mkdir((dir + "/save").c_str(), 0777), 0);
	ASSERT_EQ(mkdir((dir + "/elsewhere").c_str(), 0777), 0);
	std::string const real = dir + "/elsewhere/game.sve";
	std::string const link = dir + "/save/game.sve";
	write_file(real, "old content");
	ASSERT_EQ(symlink("../elsewhere/game.sve", link.c_str()), 0);
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(link.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		sint32 v = 7;
		file.rdwr_i32(v);
		EXPECT_EQ(file.close(), nullptr);
	}
	struct stat st;
	ASSERT_EQ(lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
	EXPECT_EQ(read_file(real), std::string("Kolvarion 0.112.4-pak\n\0\0\0\x07", 26));
	auto const entries = [](std::string const& folder) {
		int n = 0;
		DIR* d = opendir(folder.c_str());
		while (dirent* e = readdir(d)) {
			n += e->d_name[0] != '.';
		}
		closedir(d);
		return n;
	};
	EXPECT_EQ(entries(dir + "/save"), 1);
	EXPECT_EQ(entries(dir + "/elsewhere"), 1);
	EXPECT_EQ(system(clean.c_str()), 0);
}


// A device (or pipe) of the target's name is written to, not replaced by a
// file: the full device reports its error, the null device takes the game.
// The nodes are made in a folder of the test's own.
TEST(loadsave, a_device_as_target_is_written_not_replaced)
{
	std::string const dir = temp_path("device_dir");
	std::string const clean = "rm -rf '" + dir + "'";
	ASSERT_EQ(system(clean.c_str()), 0);
	ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
	struct row_t { char const* name; unsigned minor; bool fails; };
	for (row_t const& row : { row_t{ "full", 7, true }, row_t{ "null", 3, false } }) {
		SCOPED_TRACE(row.name);
		std::string const path = dir + "/" + row.name;
		if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, row.minor)) != 0) {
			GTEST_SKIP() << "cannot make device nodes here";
		}
		for (loadsave_t::mode_t const mode : { loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2 }) {
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", "0.112.4"));
			file.set_buffered(true);
			for (sint32 i = 0; i < 100000; i++) {
				file.rdwr_i32(i);
			}
			file.set_buffered(false);
			char const* const error = file.close();
			if (row.fails) {
				ASSERT_NE(error, nullptr);
				EXPECT_NE(strstr(error, strerror(ENOSPC)), nullptr) << error;
			}
			else {
				EXPECT_EQ(error, nullptr) << error;
			}
			struct stat st;
			ASSERT_EQ(lstat(path.c_str(), &st), 0);
			EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
		}
	}
	DIR* d = opendir(dir.c_str());
	int entries = 0;
	while (dirent* e = readdir(d)) {
		entries += e->d_name[0] != '.';
	}
	closedir(d);
	EXPECT_EQ(entries, 2) << "a temporary was left";
	EXPECT_EQ(system(clean.c_str()), 0);
}


TEST(loadsave, binary_texts)
{
	std::string const path = temp_path("texts");
	std::string const huge(40000, 'h');
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		char fits[8] = "1234567";  // size - 1 characters
		char also[9] = "12345678";  // size characters for an 8-byte buffer
		char* empty = (char*)xmalloc(1);
		empty[0] = 0;
		char* big = (char*)xmalloc(huge.size() + 1);
		strcpy(big, huge.c_str());
		file.rdwr_str(fits, sizeof(fits));
		file.rdwr_str(empty);
		file.rdwr_str(big);
		file.rdwr_str(also, sizeof(also));
		xmalloc_free(empty);
		xmalloc_free(big);
		// Groups write nothing in binary form.
		xml_tag_t tag(&file, "nothing");
	}
	std::string const content = read_file(path);
	EXPECT_EQ(content.size(), 22u + 2 + 7 + 2 + 2 + 32767 + 2 + 8);

	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	char fits[8];
	file.rdwr_str(fits, sizeof(fits));
	EXPECT_STREQ(fits, "1234567");
	char* empty = (char*)xmalloc(4);  // the old text is freed
	file.rdwr_str(empty);
	EXPECT_EQ(empty, nullptr);
	char* big = nullptr;
	file.rdwr_str(big);
	EXPECT_EQ(std::string(big), huge.substr(0, 32767));
	xmalloc_free(big);
	EXPECT_FALSE(file.is_error());
	char too_long[8] = "x";
	file.rdwr_str(too_long, sizeof(too_long));
	EXPECT_TRUE(file.is_error());
	EXPECT_STREQ(file.get_error_text(), "string longer (8) than allowed size (8)");
	EXPECT_STREQ(too_long, "");
}

// A save replaces the file through a temporary: the file keeps the access
// its owner gave it, as it would when written in place. A new file gets the
// usual access, an owner-only one (it holds secrets) never more than its owner's.
TEST(loadsave, a_replaced_file_keeps_its_permissions)
{
	std::string const path = temp_path("permissions");
	auto const save = [&](bool owner_only) {
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::zipped, "pak/", "0.112.4", owner_only));
		sint32 v = 1;
		file.rdwr_i32(v);
		ASSERT_EQ(file.close(), nullptr);
	};
	auto const permissions = [&] {
		struct stat st;
		EXPECT_EQ(stat(path.c_str(), &st), 0);
		return st.st_mode & 07777;
	};
	::mode_t const mask = umask(022);
	unlink(path.c_str());
	save(false);
	EXPECT_EQ(permissions(), 0644u);
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	save(false);
	EXPECT_EQ(permissions(), 0640u);
	save(true);
	EXPECT_EQ(permissions(), 0600u);
	unlink(path.c_str());
	save(true);
	EXPECT_EQ(permissions(), 0600u);
	umask(mask);
}

// A text too long for a binary save is cut where a character starts: half
// a UTF-8 character at its end would show as another letter.
TEST(loadsave, binary_texts_are_cut_at_whole_characters)
{
	std::string const path = temp_path("cut_texts");
	std::string text(32766, 'a');
	text += "\xE2\x82\xAC\xC3\xA4 tail";  // a character across the cut, then another
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		char* heap = (char*)xmalloc(text.size() + 1);
		strcpy(heap, text.c_str());
		file.rdwr_str(heap);
		xmalloc_free(heap);
		plainstring plain(text.c_str());
		file.rdwr_str(plain);
		ASSERT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	char* heap = nullptr;
	file.rdwr_str(heap);
	ASSERT_NE(heap, nullptr);
	EXPECT_EQ(std::string(heap), text.substr(0, 32766));
	xmalloc_free(heap);
	plainstring plain;
	file.rdwr_str(plain);
	EXPECT_EQ(std::string(plain.c_str()), text.substr(0, 32766));
	EXPECT_FALSE(file.is_error());
}

TEST(loadsave, named_ids_binary)
{
	std::string const path = temp_path("named");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		file.wr_obj_id("Linemanagement");
		file.wr_obj_id("cut here");
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	char name[32];
	file.rd_obj_id(name, sizeof(name));
	EXPECT_STREQ(name, "Linemanagement");
	char small[4];  // reads 4 characters, the last one becomes the terminator
	file.rd_obj_id(small, sizeof(small));
	EXPECT_STREQ(small, "cut");
}

TEST(loadsave_death, programming_errors_end_the_program)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	std::string const path = temp_path("death");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		EXPECT_DEATH(file.rd_obj_id(), "must be only called during reading!");
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	EXPECT_DEATH(file.wr_obj_id((sint16)1), "must be only called during saving!");
	file.set_buffered(true);
	static char block[2097152];
	EXPECT_DEATH(file.read(block, sizeof(block)), "Request for 2097152 too long");
}

// Old savegames hold goods-destination records (a position and a name) that
// are read and discarded; the values behind them must still read right.
TEST_P(loadsave_modes, old_goods_destinations_are_skipped)
{
	std::string const path = temp_path(GetParam().name);
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), GetParam().mode, "pak/", "0.99.12"));
		uint16 count = 2;
		file.rdwr_i16(count);
		koord first(3, -4);
		first.rdwr(&file);
		char name[] = "Hauptbahnhof";
		file.rdwr_str(name, sizeof(name));
		koord second(100, 200);
		second.rdwr(&file);
		char empty[] = "";
		file.rdwr_str(empty, sizeof(empty));
		sint32 marker = 123456;
		file.rdwr_i32(marker);
		ASSERT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	uint16 count = 0;
	file.rdwr_i16(count);
	ASSERT_EQ(count, 2);
	for (uint16 i = 0; i < count; i++) {
		warenziel_t().rdwr(&file);
	}
	sint32 marker = 0;
	file.rdwr_i32(marker);
	EXPECT_EQ(marker, 123456);
	EXPECT_FALSE(file.is_error());
}

// Records with an optional tail ask is_eof() in both directions; while saving
// the question must leave pending data alone.
TEST_P(loadsave_modes, is_eof_while_saving_keeps_pending_data)
{
	std::string const path = temp_path(GetParam().name);
	for (bool buffered : { false, true }) {
		SCOPED_TRACE(buffered);
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), GetParam().mode, "pak/", "0.112.4"));
			file.set_buffered(buffered);
			// Enough varied data that a bzip2 file reaches the 80 bytes of a
			// recognisable one.
			for (sint32 i = 0; i < 100; i++) {
				sint32 filler = i * 7919;
				file.rdwr_i32(filler);
			}
			sint32 first = 11;
			file.rdwr_i32(first);
			EXPECT_FALSE(file.is_eof());
			sint32 second = 22;
			file.rdwr_i32(second);
			ASSERT_EQ(file.close(), nullptr);
		}
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		for (sint32 i = 0; i < 100; i++) {
			sint32 filler = 0;
			file.rdwr_i32(filler);
			EXPECT_EQ(filler, i * 7919);
		}
		sint32 first = 0;
		sint32 second = 0;
		file.rdwr_i32(first);
		file.rdwr_i32(second);
		EXPECT_EQ(first, 11);
		EXPECT_EQ(second, 22);
		EXPECT_FALSE(file.is_error());
	}
}
