// The pak writer's file layout, checked byte by byte.
#include <gtest/gtest.h>

#include "pakwriter/pak_writer.h"

TEST(pak_writer, layout_of_a_small_tree)
{
	pak_writer_t writer;
	writer.header = "Hi";
	std::vector<uint8> const bytes = writer.to_bytes(root_node({ text_node("ab") }));
	std::vector<uint8> const expected = {
		'H', 'i', 0x1A, 0xEB, 0x03, 0, 0,       // header, 0x1A, version 1003
		'R', 'O', 'O', 'T', 1, 0, 0, 0,         // ROOT, one child, no data
		'T', 'E', 'X', 'T', 0, 0, 3, 0, 'a', 'b', 0,
	};
	EXPECT_EQ(bytes, expected);
}

TEST(pak_writer, size_escape_by_version)
{
	struct row_t { uint32 version; size_t size; bool forced; size_t header_bytes; };
	row_t const rows[] = {
		{ 1003, 0xFFFE, false, 8 },
		{ 1003, 0xFFFF, false, 12 },  // 0xFFFF itself must be escaped
		{ 1003, 3, true, 12 },
		{ 1002, 70000, false, 12 },
		{ 1001, 0xFFFF, false, 8 },
		{ 1001, 3, true, 8 },         // 1001 knows no escape
		{ 1001, 0x10000, false, 0 },  // cannot be written
	};
	for (row_t const& r : rows) {
		pak_writer_t writer;
		writer.header = "";
		writer.file_version = r.version;
		pak_node_t node("IMG");
		node.zeros(r.size);
		node.large_size = r.forced;
		std::vector<uint8> const bytes = writer.to_bytes(node);
		if (!r.header_bytes) {
			EXPECT_TRUE(bytes.empty()) << r.version << " " << r.size;
			continue;
		}
		ASSERT_EQ(bytes.size(), 5 + r.header_bytes + r.size) << r.version << " " << r.size;
		EXPECT_EQ(bytes[5 + 3], 0);   // IMG and its zero byte
		if (r.header_bytes == 12) {
			EXPECT_EQ(bytes[5 + 6], 0xFF);
			EXPECT_EQ(bytes[5 + 7], 0xFF);
			EXPECT_EQ((size_t)(bytes[5 + 8] | bytes[5 + 9] << 8 | bytes[5 + 10] << 16), r.size);
		}
	}
}
