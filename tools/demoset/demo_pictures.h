#ifndef DEMOSET_DEMO_PICTURES_H
#define DEMOSET_DEMO_PICTURES_H

#include <functional>
#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

// A picture of an IMG node taken apart again: its box and its pixels
// (pak_clear where nothing is drawn).
struct demo_decoded_t
{
	int x = 0, y = 0, w = 0, h = 0;
	std::vector<uint32> px;
};

// Decodes an IMG node of version 3 (what the demo set writes); false when
// its header or run data does not add up.
bool decode_picture(pak_node_t const& image, demo_decoded_t& out);

// Calls f for every IMG node below root with the name of the nearest named
// descriptor above it ("" when there is none).
void for_each_picture(pak_node_t const& root, std::function<void(std::string const& owner, pak_node_t const& image)> const& f);

#endif
