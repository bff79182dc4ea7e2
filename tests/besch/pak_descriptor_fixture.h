#ifndef TESTS_BESCH_PAK_DESCRIPTOR_FIXTURE_H
#define TESTS_BESCH_PAK_DESCRIPTOR_FIXTURE_H

#include <string>
#include <vector>

#include "pak_test_support.h"
#include "pakwriter/pak_node.h"

// Object data read for one test on top of the base set: descriptors kept by
// their registries are forgotten and freed again at the end.
struct descriptor_fixture_t
{
	reader_scope_t scope;
	base_set_scope_t base;
	log_capture_t log;

	// Reads the nodes under one root; the test fails when the file is refused.
	void load(std::vector<pak_node_t> nodes, char const* name = "test.pak");

	// Resolves the references and runs every completion check.
	bool finish() { return obj_reader_t::laden_abschliessen(); }
};

// An IMG node of a small picture that no other tag shares, so each tag gets
// its own image number.
pak_node_t tagged_picture(int tag);

#endif
