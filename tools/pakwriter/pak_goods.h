#ifndef PAKWRITER_PAK_GOODS_H
#define PAKWRITER_PAK_GOODS_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

// The fields of a GOOD node; what a version lacks is not written.
struct pak_good_t
{
	uint16 value = 0;
	uint8 catg = 0;
	uint16 speed_bonus = 0;
	uint16 weight_per_unit = 100;  // versions 2 and 3
	uint8 color = 255;             // version 3
	char const* unit = "";         // child 2
};

// A GOOD node in version 0 to 3 (version 0: the first word is the value).
pak_node_t good_node(char const* name, pak_good_t const& good = {}, uint16 version = 3);

// A GOOD node whose first word is given as it stands (an unknown version).
pak_node_t good_node_raw(char const* name, uint16 first_word, uint16 catg);

// "Passagiere", "Post" and "None" of category 0: what every object-data set needs.
std::vector<pak_node_t> special_goods_nodes();

#endif
