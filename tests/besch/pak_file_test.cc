// Reading pak files: header and version gates, the node tree, unknown and
// raw nodes, and the refusal of damaged files.
#include <gtest/gtest.h>

#include "besch/obj_besch_std_name.h"
#include "besch/text_besch.h"
#include "pak_test_support.h"

namespace {

// Trees of pak_node_t are turned into the bytes of a pak file in memory and handed to
// obj_reader_t, and each test then checks which nodes reached its readers and what was logged. The
// readers take part only as long as the reader_scope_t that names them lives. A recording reader's
// list grows with each accepted file, so within one test later indexes and counts build on earlier
// reads. Damage is made either in the tree, before it is written, or in the finished bytes.
uint32 const tst1 = make_obj_type('T', 'S', 'T', '1');
uint32 const tst2 = make_obj_type('T', 'S', 'T', '2');

// The result is empty when the tree cannot be written in the given version, as with a node of
// 70000 bytes in version 1001. A test of such a tree has to check for that first, or it would read
// an empty buffer instead of the tree.
std::vector<uint8> bytes_of(pak_node_t const& root, uint32 version = 1003, char const* header = "header\n")
{
	pak_writer_t writer;
	writer.file_version = version;
	writer.header = header;
	return writer.to_bytes(root);
}

bool read_bytes(std::vector<uint8> const& bytes, char const* name = "test.pak")
{
	return obj_reader_t::read_buffer(bytes.data(), bytes.size(), name);
}

} // namespace

TEST(pak_file, empty_header_and_raw_node_data)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ pak_node_t(tst1).u32(0x04030201) }), 1003, "")));
	// Has to be an ASSERT: with an empty list the lines below would index past its end.
	ASSERT_EQ(rec.registered.size(), 1u);
	// The uint32 is stored low byte first, so 0x04030201 comes out as the bytes 1, 2, 3, 4.
	EXPECT_EQ(raw_data(rec.registered[0], 4), std::string("\x01\x02\x03\x04", 4));
	EXPECT_EQ(rec.registered[0]->get_node_type(), tst1);
	// The log prints the version in hexadecimal: 1003 is 0x3EB.
	EXPECT_TRUE(log.contains("read 1 blocks, file version is 3eb"));
	EXPECT_TRUE(log.contains("native called on type TST1 (size 4), will break on 64Bit if type!=ASCII"));

	// Bytes after the tree are ignored with a warning.
	std::vector<uint8> trailing = bytes_of(root_node({ pak_node_t(tst1).u8(1) }));
	trailing.push_back(0);
	EXPECT_TRUE(read_bytes(trailing, "trailing.pak"));
	EXPECT_EQ(rec.registered.size(), 2u);
	EXPECT_TRUE(log.contains("'trailing.pak' has 1 bytes after its node tree; they are ignored"));
}

TEST(pak_file, large_size_escape_depends_on_version)
{
	recording_reader_t rec(tst1);
	recording_reader_t rec2(tst2);
	reader_scope_t scope({ &rec, &rec2 });
	log_capture_t log;

	// 1001 has no escape: 0xFFFF is a size, and the next node follows at once.
	pak_node_t big(tst1);
	// 65535 is the largest value a 16-bit size can hold. Only the last byte, at index 0xFFFE, is
	// marked, so a node that is cut short or shifted shows up in the check below.
	big.zeros(0xFFFF);
	big.data[0xFFFE] = 0x5A;
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ big, pak_node_t(tst2).u8(7) }), 1001)));
	ASSERT_EQ(rec.registered.size(), 1u);
	EXPECT_EQ(raw_data(rec.registered[0], 0xFFFF)[0xFFFE], 0x5A);
	// If the reader took four bytes after 0xFFFF for a longer size, it would lose its place and
	// this second node would not be found.
	ASSERT_EQ(rec2.registered.size(), 1u);
	EXPECT_EQ(raw_data(rec2.registered[0], 1), "\x07");

	// Any later version reads the uint32 after 0xFFFF, also for a small size.
	pak_node_t larger(tst1);
	// 70000 does not fit in 16 bits, so this node needs the escape.
	larger.zeros(70000);
	larger.data[69999] = 0x33;
	pak_node_t small(tst2);
	small.u8(9);
	// One byte would fit the short form; the flag makes the writer use the escape all the same, so
	// the reader must go by the marker 0xFFFF and not by how large the size is.
	small.large_size = true;
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ larger, small }), 1002)));
	ASSERT_EQ(rec.registered.size(), 2u);
	EXPECT_EQ(raw_data(rec.registered[1], 70000)[69999], 0x33);
	ASSERT_EQ(rec2.registered.size(), 2u);
	EXPECT_EQ(raw_data(rec2.registered[1], 1), "\x09");

	// A version-1001 file cannot carry more than 65535 bytes in a node.
	EXPECT_TRUE(bytes_of(root_node({ larger }), 1001).empty());
}

TEST(pak_file, version_above_1003_skipped_and_next_file_read)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	temp_folder_t dir;
	write_pak(dir.file("a.pak"), root_node({ pak_node_t(tst1).u8(1) }), 1004);
	write_pak(dir.file("b.pak"), root_node({ pak_node_t(tst1).u8(2) }), 1003);
	EXPECT_FALSE(obj_reader_t::read_file(dir.file("a.pak").c_str()));
	EXPECT_TRUE(obj_reader_t::read_file(dir.file("b.pak").c_str()));
	// The two files differ only in version and data byte, so one entry holding 2 shows that
	// nothing came from the version 1004 file.
	ASSERT_EQ(rec.registered.size(), 1u);
	EXPECT_EQ(raw_data(rec.registered[0], 1), "\x02");
	EXPECT_TRUE(log.contains("file version is 3ec"));
	EXPECT_TRUE(log.contains("a.pak' has version 1004, but only up to 1003 is supported"));
}

TEST(pak_file, missing_file_and_missing_eof_mark)
{
	reader_scope_t scope;
	log_capture_t log;
	EXPECT_FALSE(obj_reader_t::read_file("/nonexistent/x.pak"));
	EXPECT_TRUE(log.contains("reading '/nonexistent/x.pak' failed!"));
	// There is no 0x1A among these bytes, the mark that ends the header, so the search for it runs
	// through all five of them.
	std::vector<uint8> const text = { 'a', 'b', 'c', 'd', 'e' };
	EXPECT_FALSE(read_bytes(text, "plain.pak"));
	EXPECT_TRUE(log.contains("unexpected end of file after 5 bytes while reading 'plain.pak'!"));
}

TEST(pak_file, unknown_node_skipped_with_its_subtree)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	// The unknown node's children include known types; all of it is passed over.
	pak_node_t unknown("ABCD");
	unknown.u32(0xDEADBEEF).add(text_node("inside")).add(pak_node_t(tst1).u8(0xEE).add(text_node("deeper")));
	// Nothing below it is read, so data that a reader would refuse (a node
	// of a newer layout, say) does not refuse the file.
	pak_node_t unterminated(obj_text);
	unterminated.bytes("abc", 3);
	unknown.add(unterminated);
	pak_node_t parent(tst1);
	parent.u8(1).add(unknown).add(text_node("after"));
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ parent, pak_node_t(tst1).u8(2) }))));
	EXPECT_TRUE(log.contains("skipping unknown ABCD-node"));
	// Nodes of type TST1 are registered at any depth, so the one holding 0xEE inside the unknown
	// node would make this three if the reader went down into it.
	ASSERT_EQ(rec.registered.size(), 2u);
	obj_besch_t const* const p = rec.registered[0];
	// A skipped child keeps its place as a null entry. The count stays 2 and "after" remains at
	// index 1, which matters to code that finds children by position.
	EXPECT_EQ(p->get_child_count(), 2);
	EXPECT_EQ(p->get_child<obj_besch_t>(0), nullptr);
	ASSERT_NE(p->get_child<text_besch_t>(1), nullptr);
	EXPECT_STREQ(p->get_child<text_besch_t>(1)->get_text(), "after");
	EXPECT_EQ(raw_data(rec.registered[1], 1), "\x02");
}

TEST(pak_file, cursor_registered_only_directly_below_root)
{
	recording_reader_t cursors(obj_cursor);
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &cursors, &rec });
	log_capture_t log;
	pak_node_t tool(tst1);
	tool.add(pak_node_t(obj_cursor).u8(2));
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ pak_node_t(obj_cursor).u8(1), tool }))));
	// Two cursor nodes were read, but only the one holding 1 is registered. The other one is still
	// built and stays reachable as the child of its parent, as checked below.
	ASSERT_EQ(cursors.registered.size(), 1u);
	EXPECT_EQ(raw_data(cursors.registered[0], 1), "\x01");
	ASSERT_EQ(rec.registered.size(), 1u);
	obj_besch_t const* const own = rec.registered[0]->get_child<obj_besch_t>(0);
	ASSERT_NE(own, nullptr);
	EXPECT_EQ(raw_data(own, 1), "\x02");
}

TEST(pak_file, names_children_and_their_checks)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	log_capture_t log;
	pak_node_t bare(tst1);
	bare.add(pak_node_t(tst2));  // an unknown node where the name belongs
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ named_node(tst1, "Bus", "(c) us"), named_node(tst1, "Tram"), bare }))));
	ASSERT_EQ(rec.registered.size(), 3u);
	auto const* const bus = static_cast<obj_besch_std_name_t const*>(rec.registered[0]);
	auto const* const tram = static_cast<obj_besch_std_name_t const*>(rec.registered[1]);
	auto const* const nameless = static_cast<obj_besch_std_name_t const*>(rec.registered[2]);
	EXPECT_STREQ(bus->get_name(), "Bus");
	EXPECT_STREQ(bus->get_copyright(), "(c) us");
	EXPECT_STREQ(tram->get_name(), "Tram");
	EXPECT_EQ(tram->get_copyright(), nullptr);  // a text of only its zero byte
	EXPECT_STREQ(nameless->get_name(), "");
	EXPECT_EQ(nameless->get_copyright(), nullptr);
	// Past the child count, and a child of another type, give null.
	EXPECT_EQ(bus->get_child<text_besch_t>(2), nullptr);
	EXPECT_EQ(bus->get_child<obj_besch_t>(70000), nullptr);
	EXPECT_NE(bus->get_child<obj_besch_t>(0), nullptr);
}

// A reader that refuses every node it is given.
class refusing_reader_t : public obj_reader_t
{
public:
	// Returns without moving the cursor or looking at the children, so passing over the node's
	// data and subtree is left entirely to the caller.
	obj_besch_t* read_node(pak_cursor_t&, obj_node_header_t const&) override { return nullptr; }
	obj_type get_type() const override { return (obj_type)tst2; }
	char const* get_type_name() const override { return "refusing"; }
};

TEST(pak_file, node_refused_by_its_reader_leaves_a_null_child)
{
	recording_reader_t rec(tst1);
	refusing_reader_t refusing;
	reader_scope_t scope({ &rec, &refusing });
	log_capture_t log;
	pak_node_t parent(tst1);
	// The refused node has a child of its own, so going on correctly means passing over "lost" as
	// well as the one data byte.
	parent.add(pak_node_t(tst2).u8(1).add(text_node("lost"))).add(text_node("kept"));
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ parent })), "refuse.pak"));
	EXPECT_TRUE(log.contains("'refuse.pak': a TST2-node could not be read and is left out"));
	ASSERT_EQ(rec.registered.size(), 1u);
	EXPECT_EQ(rec.registered[0]->get_child<obj_besch_t>(0), nullptr);
	// Finding "kept" at index 1 shows that reading went on behind the whole refused subtree and
	// that the null child did not shift its sibling.
	EXPECT_STREQ(rec.registered[0]->get_child<text_besch_t>(1)->get_text(), "kept");
}

namespace {

// A chain of n nested nodes below the root.
pak_node_t nested(int n)
{
	pak_node_t node(tst1);
	for (int i = 1; i < n; i++) {
		pak_node_t outer(tst1);
		outer.add(std::move(node));
		node = std::move(outer);
	}
	return node;
}

} // namespace

TEST(pak_file, damaged_files_refused_whole_and_next_file_read)
{
	struct row_t
	{
		char const* what;
		std::vector<uint8> bytes;
		char const* reason;
	};
	std::vector<uint8> cut = bytes_of(root_node({ named_node(tst1, "Cut") }));
	cut.resize(cut.size() - 3);
	std::vector<uint8> oversize = bytes_of(root_node({ pak_node_t(tst1).u32(5) }));
	// The file ends with four data bytes, and the 16-bit size stands right before them. Six from
	// the end is therefore its low byte, which changes from 4 to 9.
	oversize[oversize.size() - 6] = 9;  // the node's 16-bit size
	// After the mark 0x1A only two of the four version bytes follow, the lower half of 1003.
	std::vector<uint8> short_version = { 'h', 0x1A, 0xEB, 0x03 };
	pak_node_t unterminated(obj_text);
	// The length is given explicitly, so the zero byte that ends the literal is not written.
	unterminated.bytes("abc", 3);
	// Each reason needs to be only a part of the logged message. The xref rows step along the
	// length limit: four bytes are too few, five pass that check but leave no room for a closing
	// zero, and a sixth byte 'A' still does not close the name.
	row_t const rows[] = {
		{ "truncated", cut, "node header cut off" },
		{ "oversize", oversize, "TST1-node claims 9 data bytes, only 4 are left" },
		{ "version cut", short_version, "it ends inside its file version" },
		{ "too deep", bytes_of(root_node({ nested(33) })), "nodes nested deeper than 32" },
		{ "text", bytes_of(root_node({ pak_node_t(tst1).add(unterminated) })), "TEXT-node holds a text without its closing zero byte" },
		{ "empty text", bytes_of(root_node({ pak_node_t(tst1).add(pak_node_t(obj_text)) })), "TEXT-node holds a text without" },
		{ "xref 4", bytes_of(root_node({ pak_node_t(tst1).add(pak_node_t(obj_xref).u32(obj_good)) })), "XREF-node is shorter than 5 bytes" },
		{ "xref 5", bytes_of(root_node({ pak_node_t(tst1).add(pak_node_t(obj_xref).u32(obj_good).u8(0)) })), "XREF-node holds a name without" },
		{ "xref children", bytes_of(root_node({ pak_node_t(tst1).add(xref_node(obj_good, "A", false).add(xref_node(obj_good, "B", true))) })), "XREF-node has children" },
		{ "xref name", bytes_of(root_node({ pak_node_t(tst1).add(pak_node_t(obj_xref).u32(obj_good).u8(0).u8('A')) })), "XREF-node holds a name without" },
	};
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	std::vector<uint8> const good = bytes_of(root_node({ pak_node_t(tst1).u8(42) }));
	for (row_t const& r : rows) {
		// A new capture for each row, so that a reason logged for an earlier row cannot satisfy
		// this one.
		log_capture_t log;
		// The good file at the end of each pass adds an entry, so the list is compared with its
		// size before the damaged read and not with zero.
		size_t const before = rec.registered.size();
		EXPECT_FALSE(read_bytes(r.bytes, "damaged.pak")) << r.what;
		EXPECT_EQ(rec.registered.size(), before) << r.what;
		EXPECT_TRUE(log.contains("refusing 'damaged.pak': ")) << r.what << "\n" << log.text();
		EXPECT_TRUE(log.contains(r.reason)) << r.what << "\n" << log.text();
		// A refusal must leave nothing behind that disturbs the next read, so an intact file
		// follows each damaged one.
		EXPECT_TRUE(read_bytes(good)) << r.what;
		ASSERT_EQ(rec.registered.size(), before + 1) << r.what;
		EXPECT_EQ(raw_data(rec.registered.back(), 1), "\x2A");
	}
	// 32 levels below the top node are still read.
	log_capture_t log;
	EXPECT_TRUE(read_bytes(bytes_of(root_node({ nested(32) }))));
}

TEST(pak_file, truncation_at_every_offset_is_refused)
{
	recording_reader_t rec(tst1);
	reader_scope_t scope({ &rec });
	pak_node_t rich = named_node(tst1, "Truncated", "(c)");
	rich.u16(0x8001).u32(1234).add(xref_node(obj_good, "Foo", false)).add(pak_node_t("ABCD").u8(1).add(text_node("x")));
	pak_node_t escaped(tst1);
	escaped.u8(5).large_size = true;
	for (uint32 const version : { 1001u, 1003u }) {
		if (version == 1001) {
			escaped.large_size = false;
		}
		std::vector<uint8> const full = bytes_of(root_node({ rich, nested(3), escaped }), version);
		// Starts at zero, where the buffer is empty and its data pointer may be null, and stops
		// one short of the full size, since the complete file has to be accepted.
		for (size_t n = 0; n < full.size(); n++) {
			std::vector<uint8> const part(full.begin(), full.begin() + n);
			EXPECT_FALSE(obj_reader_t::read_buffer(part.data(), part.size(), "cut.pak")) << version << " " << n;
		}
		// Many of the cuts lie behind nodes that were complete, so an empty list shows that nodes
		// are registered only once the whole tree has been read.
		EXPECT_TRUE(rec.registered.empty());
		EXPECT_TRUE(obj_reader_t::read_buffer(full.data(), full.size(), "full.pak"));
		// One for the rich node, three for the nested chain and one for the last node. The text,
		// the reference and the unknown node are not of type TST1 and do not count.
		EXPECT_EQ(rec.registered.size(), 5u);
		obj_reader_t::resolve_xrefs();
		// Empties the list for the second version, whose checks again expect none and then five.
		// The references are resolved first, while the objects that hold them still exist.
		rec.free_all();
	}
}
