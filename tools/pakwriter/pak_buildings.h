#ifndef PAKWRITER_PAK_BUILDINGS_H
#define PAKWRITER_PAK_BUILDINGS_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

/**
 * Writers of buildings and their tiles, in any of the node versions the
 * reader knows (7 unless asked otherwise), so tests can make old data too.
 */
struct pak_building_t
{
	uint16 version = 7;
	uint8 gtyp = 0;
	uint32 utyp = 0;
	uint16 level = 1;
	uint32 extra_data = 0;
	sint16 x = 1, y = 1;        // size in layout 0
	uint8 layouts = 1;
	uint32 flags = 0;
	uint8 enables = 0;
	uint8 chance = 100;
	uint16 climates = 0xFFFE;
	uint16 intro = 0, retire = 0;  // version 2 and up
	uint16 anim = 300;             // version 5 and up
	uint8 underground_mode = 0;    // version 7
};

// The BUIL node: name, copyright, the tiles in order and, when given, the
// cursor skin after them.
pak_node_t building_node(pak_building_t const& b, char const* name, std::vector<pak_node_t> tiles,
                         pak_node_t const* cursor = nullptr);

// A version-2 TILE node. seasons holds per season its background lists
// (list h: height h, one picture per phase) and its foreground phases.
struct pak_tile_season_t
{
	std::vector<std::vector<pak_node_t>> background;
	std::vector<pak_node_t> foreground;
};
pak_node_t tile_node(uint16 index, uint8 phasen, std::vector<pak_tile_season_t> seasons);

// The data of an older TILE node (version 0 or 1), without children.
pak_node_t old_tile_node(uint16 version, uint16 index, uint8 phasen);

// Tiles 0 to n - 1 with one picture each (or none, with empty seasons).
std::vector<pak_node_t> simple_tiles(uint32 n, bool with_picture = true);

#endif
