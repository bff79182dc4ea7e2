// The object-data set's checksum: independent of the order of files, and
// following an add-on that overlays a descriptor.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "besch/obj_besch_std_name.h"
#include "besch/pakset_info.h"
#include "pak_test_support.h"

namespace {

uint32 const sums = make_obj_type('S', 'U', 'M', 'S');

// Keeps its descriptors by name, as an owner does, and enters a checksum of
// each descriptor's one data byte.
class checksummed_reader_t : public recording_reader_t
{
public:
	checksummed_reader_t() : recording_reader_t(sums) {}

	void register_obj(obj_besch_t*& slot) override
	{
		recording_reader_t::register_obj(slot);
		auto const* const besch = static_cast<obj_besch_std_name_t const*>(slot);
		if (by_name.count(besch->get_name())) {
			program_log->warning("checksummed_reader_t::register_obj()", "Object %s was overlaid by addon!", besch->get_name());
		}
		by_name[besch->get_name()] = besch;
		checksum_t* const chk = new checksum_t();
		chk->input(*reinterpret_cast<uint8 const*>(besch + 1));
		pakset_info_t::append(besch->get_name(), chk);
	}

	std::map<std::string, obj_besch_std_name_t const*> by_name;
};

pak_node_t summed(char const* name, uint8 value)
{
	return named_node(sums, name).u8(value);
}

struct checksum_fixture_t
{
	checksummed_reader_t reader;
	reader_scope_t scope{ { &reader } };
	log_capture_t log;
	temp_folder_t dir;

	checksum_fixture_t()
	{
		pakset_info_t::clear();
		write_pak(dir.file("a.pak"), root_node({ summed("Alpha", 1), summed("Beta", 2) }));
		write_pak(dir.file("b.pak"), root_node({ summed("Gamma", 3) }));
		write_pak(dir.file("addon.pak"), root_node({ summed("Beta", 9) }));
	}
	~checksum_fixture_t() { pakset_info_t::clear(); }

	// The set's checksum after reading the files in the given order.
	std::string checksum_of(std::vector<char const*> const& names)
	{
		pakset_info_t::clear();
		for (char const* const name : names) {
			EXPECT_TRUE(obj_reader_t::read_file(dir.file(name).c_str()));
		}
		pakset_info_t::calculate_checksum();
		return pakset_info_t::get_pakset_checksum()->get_str(20);
	}
};

} // namespace

TEST(pakset_info, set_checksum_ignores_file_order_and_follows_overlays)
{
	checksum_fixture_t f;
	std::string const forward = f.checksum_of({ "a.pak", "b.pak" });
	std::string const backward = f.checksum_of({ "b.pak", "a.pak" });
	EXPECT_EQ(forward, backward);
	EXPECT_EQ(forward.size(), 40u);
	EXPECT_EQ(pakset_info_t::get_info().get_count(), 3u);

	std::string const overlaid = f.checksum_of({ "a.pak", "b.pak", "addon.pak" });
	EXPECT_NE(overlaid, forward);
	EXPECT_TRUE(f.log.contains("Object Beta was overlaid by addon!"));
	EXPECT_EQ(pakset_info_t::get_info().get_count(), 3u);
	// The add-on's entry is the one kept: the same as reading it in place.
	write_pak(f.dir.file("c.pak"), root_node({ summed("Alpha", 1), summed("Beta", 9) }));
	EXPECT_EQ(f.checksum_of({ "c.pak", "b.pak" }), overlaid);
}

TEST(pakset_info, empty_set_and_debug_listing)
{
	checksum_fixture_t f;
	pakset_info_t::clear();
	pakset_info_t::calculate_checksum();
	// The SHA-1 of no input.
	EXPECT_STREQ(pakset_info_t::get_checksum()->get_str(20), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");

	write_pak(f.dir.file("long.pak"), root_node({ summed("A name of more than thirty characters", 5) }));
	f.checksum_of({ "long.pak" });
	pakset_info_t::debug();
	EXPECT_TRUE(f.log.contains("Message: pakset_info_t::debug:\tA name of more than thirty cha -> sha1 = "));
}

TEST(pakset_info, an_entry_outlives_the_text_it_was_named_by)
{
	pakset_info_t::clear();
	log_capture_t log;
	char* const name = new char[8];
	strcpy(name, "Lasting");
	pakset_info_t::append(name, new checksum_t());
	memset(name, 'x', 7);
	delete[] name;
	EXPECT_TRUE(pakset_info_t::get_info().get("Lasting"));
	pakset_info_t::append("Lasting", new checksum_t());  // replaces; the key is found again
	EXPECT_EQ(pakset_info_t::get_info().get_count(), 1u);
	pakset_info_t::debug();
	EXPECT_TRUE(log.contains("Lasting -> sha1 = "));
	pakset_info_t::clear();
}
