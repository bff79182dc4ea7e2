#ifndef TESTS_DINGS_TILE_OBJECTS_FIXTURE_H
#define TESTS_DINGS_TILE_OBJECTS_FIXTURE_H

#include <string>
#include <vector>

#include "../besch/pak_way_fixture.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "dataobj/loadsave.h"

class grund_t;
class spieler_t;
class weg_t;

/**
 * A tiny world with the descriptors of power lines, ways, bridges, tunnels
 * and overhead wires read through the program's readers, for the objects
 * that stand on ways. The descriptors outlive the world.
 */
struct tile_objects_world_t
{
	explicit tile_objects_world_t(sint16 size = 8);

	// The children of a way descriptor: flat, slope and diagonal lists and the cursor.
	static std::vector<pak_node_t> way_children();

	// A way of the kind's default descriptor laid on the ground for a player.
	weg_t* lay(grund_t* gr, waytype_t wt, ribi_t::ribi ribi, spieler_t* sp = nullptr);
	// Makes the surface ground of a square a tunnel portal or a bridge end on a slope.
	grund_t* portal_ground(sint16 x, sint16 y, sint8 slope);
	grund_t* bridge_ground(sint16 x, sint16 y, sint8 slope);

	way_data_t data;
	tiny_world_t world;
};

// An object list saved, loaded into an emptied ground and saved again in
// every stream mode: the bytes of both saves agree. check looks at the
// loaded ground before the second save.
void expect_objlist_round_trip(tiny_world_t& world, grund_t* gr, char const* version,
                               std::function<void(grund_t*)> const& check = {});

#endif
