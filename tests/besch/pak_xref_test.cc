// Cross-references between descriptors: resolution forward and backward
// across files, overriding, empty and fatal references.
#include <gtest/gtest.h>

#include "besch/obj_besch_std_name.h"
#include "besch/xref_besch.h"
#include "pak_test_support.h"

namespace {

uint32 const user = make_obj_type('U', 'S', 'E', 'R');
// A test type of targets, apart from the goods the base set brings.
uint32 const target_type = make_obj_type('T', 'A', 'R', 'G');

// A descriptor that refers to a good by name.
pak_node_t user_of(char const* good, bool fatal)
{
	pak_node_t node = named_node(user, "User");
	node.add(xref_node(target_type, good, fatal));
	return node;
}

pak_node_t good_named(char const* name, uint8 tag)
{
	return named_node(target_type, name).u8(tag);
}

struct xref_fixture_t
{
	recording_reader_t goods{ target_type, true };
	recording_reader_t users{ user };
	reader_scope_t scope{ { &goods, &users } };
	base_set_scope_t base;  // the completion checks of grounds and skins pass
	log_capture_t log;
	temp_folder_t dir;

	void load(char const* name, pak_node_t const& root)
	{
		write_pak(dir.file(name), root);
		ASSERT_TRUE(obj_reader_t::read_file(dir.file(name).c_str()));
	}

	// The good that child 2 of the n-th user points to.
	obj_besch_t const* target(size_t n) const { return users.registered.at(n)->get_child<obj_besch_t>(2); }
};

} // namespace

TEST(pak_xref, forward_backward_and_overridden)
{
	xref_fixture_t f;
	f.load("1.pak", root_node({ user_of("Late", false), good_named("Early", 1) }));
	f.load("2.pak", root_node({ user_of("Early", true), good_named("Late", 2), good_named("Twice", 3) }));
	f.load("3.pak", root_node({ good_named("Twice", 4), user_of("Twice", false) }));
	// Before resolution the slots hold the reference nodes themselves.
	EXPECT_EQ(f.users.registered[0]->get_child<xref_besch_t>(2)->get_type(), (uint32)target_type);
	EXPECT_STREQ(f.users.registered[0]->get_child<xref_besch_t>(2)->get_name(), "Late");

	EXPECT_TRUE(obj_reader_t::laden_abschliessen());
	ASSERT_EQ(f.goods.registered.size(), 4u);
	EXPECT_EQ(f.target(0), f.goods.registered[1]);  // forward: defined in a later file
	EXPECT_EQ(f.target(1), f.goods.registered[0]);  // backward
	EXPECT_EQ(f.target(2), f.goods.registered[3]);  // the one read last wins
	// The readers are asked in the registry's order: by code modulo 101.
	std::string const log = f.log.text();
	size_t const root = log.find("Checking root objects...");
	size_t const reference = log.find("Checking reference objects...");
	size_t const text = log.find("Checking text objects...");
	ASSERT_NE(text, std::string::npos);
	EXPECT_LT(root, reference);
	EXPECT_LT(reference, text);
}

TEST(pak_xref, unresolved_references)
{
	xref_fixture_t f;
	// Empty and not fatal: null at once, never queued.
	f.load("1.pak", root_node({ user_of("", false), user_of("Nowhere", false) }));
	EXPECT_EQ(f.target(0), nullptr);
	EXPECT_NE(f.target(1), nullptr);
	// A type without name table never resolves.
	pak_node_t odd = named_node(user, "Odd");
	odd.add(xref_node(obj_image, "Early", false));
	f.load("2.pak", root_node({ odd, good_named("Early", 1) }));
	EXPECT_TRUE(obj_reader_t::laden_abschliessen());
	EXPECT_EQ(f.target(1), nullptr);
	EXPECT_EQ(f.target(2), nullptr);
}

TEST(pak_xref, fatal_references_without_target_refuse_the_object_data)
{
	xref_fixture_t f;
	f.load("1.pak", root_node({ user_of("Foo", true), user_of("", true), good_named("Bar", 1), user_of("Bar", true) }));
	EXPECT_FALSE(obj_reader_t::laden_abschliessen());
	EXPECT_TRUE(f.log.contains("cannot resolve 'TARG-Foo'"));
	EXPECT_TRUE(f.log.contains("cannot resolve 'TARG-'"));
	EXPECT_FALSE(f.log.contains("cannot resolve 'TARG-Bar'"));
	EXPECT_FALSE(f.log.contains("Checking "));  // no reader is asked after that
	EXPECT_EQ(f.target(0), nullptr);
	EXPECT_EQ(f.target(2), f.goods.registered[0]);
	// The tables are empty again: a second pass finds nothing to do.
	EXPECT_TRUE(obj_reader_t::resolve_xrefs());
}

TEST(pak_xref, reference_outside_a_descriptor_is_dropped)
{
	xref_fixture_t f;
	// Directly below the root, or the top node itself: no array keeps its slot.
	f.load("1.pak", root_node({ xref_node(target_type, "Bar", true), good_named("Bar", 1) }));
	f.load("2.pak", xref_node(target_type, "Baz", true));
	EXPECT_TRUE(f.log.contains("'" + f.dir.file("1.pak") + "': the reference to 'TARG-Bar' outside any descriptor is dropped"));
	EXPECT_TRUE(f.log.contains("the reference to 'TARG-Baz' outside any descriptor is dropped"));
	EXPECT_TRUE(obj_reader_t::laden_abschliessen());
}

// A reader whose descriptors are never complete.
class incomplete_reader_t : public obj_reader_t
{
public:
	bool successfully_loaded() const override { return false; }
	obj_type get_type() const override { return (obj_type)user; }
	char const* get_type_name() const override { return "unfinished"; }
};

TEST(pak_xref, failed_completion_check_stops_at_that_reader)
{
	incomplete_reader_t incomplete;
	reader_scope_t scope({ &incomplete });
	base_set_scope_t base;
	log_capture_t log;
	EXPECT_FALSE(obj_reader_t::laden_abschliessen());
	EXPECT_TRUE(log.contains("Checking unfinished objects...\nWarning: obj_reader_t::laden_abschliessen():\t... failed!"));
	EXPECT_TRUE(log.contains("the unfinished objects of the object data are incomplete"));
}
