#ifndef TESTS_BESCH_PAK_WAY_FIXTURE_H
#define TESTS_BESCH_PAK_WAY_FIXTURE_H

#include <vector>

#include "pak_test_support.h"
#include "pakwriter/pak_ways.h"

class bildliste_besch_t;
class obj_besch_t;

/**
 * Descriptors of ways, bridges, tunnels, way objects, crossings and signs
 * read through the program's readers for one test. Afterwards the
 * registries free them with their tools, the checksums are forgotten and
 * the pictures leave the renderer, so each test starts afresh.
 */
class way_data_t
{
public:
	way_data_t();
	~way_data_t();

	// Reads the nodes under one root from memory; false when refused.
	bool read(std::vector<pak_node_t> nodes, char const* name = "ways.pak");

	// The picture number i of the list at child c of a descriptor: the oracle
	// of the image queries.
	static uint16 list_bild(obj_besch_t const* besch, uint32 c, uint16 i);

	uint16 const first_image;
	log_capture_t log;

private:
	reader_scope_t scope;
};

#endif
