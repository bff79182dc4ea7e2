#ifndef PAKWRITER_PAK_WAYS_H
#define PAKWRITER_PAK_WAYS_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

/**
 * Nodes of the descriptors of ways and what stands on them: ways, bridges,
 * tunnels, way objects, crossings and road signs. Each takes its fields in
 * a struct whose version chooses the layout written, and the children that
 * follow its name and copyright (or, for bridges, all of them), in order.
 * Dates are year * 12 + month; the writer converts them for old layouts.
 */

// A list of count distinct pictures; mark (0 to 0x7FFF) sets them apart
// from the pictures of other lists.
pak_node_t marked_list_node(int count, uint16 mark);

// The cursor skin of a builder tool: image 0 the pointer, image 1 the icon
// (left out when with_icon is false).
pak_node_t tool_cursor_node(char const* name, bool with_icon = true);

struct pak_way_t
{
	uint16 version = 4;       // 0 writes no data at all
	uint32 price = 100;
	uint32 maintenance = 10;
	uint32 topspeed = 100;
	uint32 max_weight = 10;
	uint16 intro = 1900 * 12;
	uint16 retire = 2999 * 12;
	uint8 wtyp = 1;
	uint8 styp = 0;
	uint8 draw_as_ding = 0;   // versions 3 to 5
	uint8 number_seasons = 0; // versions 4 and 5
};
pak_node_t way_node(char const* name, pak_way_t const& way, std::vector<pak_node_t> children = {});

struct pak_bridge_t
{
	uint16 version = 8;       // 0 to 8; 0 writes the old unversioned layout
	uint32 topspeed = 100;
	uint32 price = 100;
	uint32 maintenance = 10;
	uint8 wtyp = 1;
	uint8 pillars = 0;
	uint8 pillars_asymmetric = 0;
	uint8 max_length = 0;
	uint8 max_height = 0;
	uint16 intro = 1900 * 12;
	uint16 retire = 2999 * 12;
	uint8 number_seasons = 0;
};
// All children: from version 8 on, name and copyright come first.
pak_node_t bridge_node(pak_bridge_t const& bridge, std::vector<pak_node_t> children = {});

struct pak_tunnel_t
{
	uint16 version = 4;
	uint32 topspeed = 100;
	uint32 price = 100;
	uint32 maintenance = 10;
	uint8 wtyp = 1;
	uint16 intro = 1900 * 12;
	uint16 retire = 2999 * 12;
	uint8 number_seasons = 0;  // versions 2 to 4
	uint8 has_way = 0;         // versions 3 and 4
	uint8 broad_portals = 0;   // version 4
};
pak_node_t tunnel_node(char const* name, pak_tunnel_t const& tunnel, std::vector<pak_node_t> children = {});

struct pak_wayobj_t
{
	uint16 version = 1;
	uint32 price = 100;
	uint32 maintenance = 10;
	uint32 topspeed = 100;
	uint16 intro = 1900 * 12;
	uint16 retire = 2999 * 12;
	uint8 wtyp = 2;
	uint8 own_wtyp = 4;
};
pak_node_t wayobj_node(char const* name, pak_wayobj_t const& wayobj, std::vector<pak_node_t> children = {});

struct pak_crossing_t
{
	uint16 version = 2;        // 0 writes the old unversioned layout
	uint8 wegtyp1 = 1;
	uint8 wegtyp2 = 2;
	uint16 topspeed1 = 50;
	uint16 topspeed2 = 100;
	uint32 extra_1 = 0;
	uint32 extra_2 = 0;
	uint8 sound = 0xFF;        // 0xFE: the sound is named by sound_name
	char const* sound_name = nullptr;
	uint16 intro = 1900 * 12;  // version 2 on
	uint16 retire = 2999 * 12;
};
pak_node_t crossing_node(char const* name, pak_crossing_t const& crossing, std::vector<pak_node_t> children = {});

struct pak_roadsign_t
{
	uint16 version = 3;
	uint16 speed = 0;          // km/h
	uint32 price = 100;        // version 2 on
	uint8 flags = 0;
	uint8 wtyp = 1;            // version 3
	uint16 intro = 1900 * 12;
	uint16 retire = 2999 * 12;
};
pak_node_t roadsign_node(char const* name, pak_roadsign_t const& sign, std::vector<pak_node_t> children = {});

#endif
