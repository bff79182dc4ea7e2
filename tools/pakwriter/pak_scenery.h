#ifndef PAKWRITER_PAK_SCENERY_H
#define PAKWRITER_PAK_SCENERY_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

// A TREE node: version 2 writes climates, weight and seasons; version 1 a
// skipped byte and the weight; version 0 nothing. lists: the IMG2 lists of
// pictures (none when empty).
pak_node_t tree_node(char const* name, uint16 version, uint16 climates, uint8 weight, uint8 seasons,
                     std::vector<std::vector<pak_node_t>> lists = {});

// The fields of a GOBJ node (version 1); speed in km/h.
struct pak_groundobj_t
{
	uint16 climates = 0x7F;
	uint16 weight = 1;
	uint8 seasons = 1;
	uint8 trees_on_top = 0;
	uint16 speed = 0;
	uint16 waytype = 0;
	uint32 preis = 0;
	std::vector<std::vector<pak_node_t>> phases = {};  // IMG2: per phase the pictures by season
};

pak_node_t groundobj_node(char const* name, pak_groundobj_t const& obj, uint16 version = 1);

#endif
