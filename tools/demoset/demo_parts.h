#ifndef DEMOSET_DEMO_PARTS_H
#define DEMOSET_DEMO_PARTS_H

#include <vector>

#include "pakwriter/pak_node.h"

class demo_canvas_t;

// The groups of descriptors of the demo object data, each drawn by code.

std::vector<pak_node_t> demo_outside();     // the "Outside" ground alone: its width is the tile width
std::vector<pak_node_t> demo_grounds();     // the other ten ground textures
std::vector<pak_node_t> demo_skins();       // every required skin role
std::vector<pak_node_t> demo_big_logo();    // the loading screen's logo, read before the rest
std::vector<pak_node_t> demo_goods();       // the special goods and the freight of the supply chain
std::vector<pak_node_t> demo_ways();        // one way of every way kind
std::vector<pak_node_t> demo_vehicles();    // vehicles for every way kind
std::vector<pak_node_t> demo_houses();      // city buildings, town halls, monument, headquarters
std::vector<pak_node_t> demo_stations();    // stops, extensions and depots of every way kind
std::vector<pak_node_t> demo_factories();   // the supply chain with its field and smoke skins
std::vector<pak_node_t> demo_scenery();     // trees, ground objects, city cars and pedestrians
std::vector<pak_node_t> demo_structures();  // bridges, tunnels, overhead wire, crossings, signs and signals

// The surface of the way of that name (one of demo_ways) for a direction
// mask on a slope, raised by lift pixels.
void demo_way_surface(demo_canvas_t& c, char const* way, int ribi, int slope, float lift = 0);

// The cursor skin of a build tool: image 0 the pointer, image 1 the icon.
pak_node_t demo_tool_cursor(char const* name, pak_node_t icon);

#endif
