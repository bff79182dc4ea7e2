/*
 * Writes the nodes of ways, bridges, tunnels, way objects, crossings and road signs, plus small
 * picture lists and cursors to go with them. Each builder appends the fields its version has, in
 * layout order, and then moves the caller's children in behind any it made itself. Later versions
 * mostly add fields at the end, hence the chains of version checks.
 */
#include "pak_ways.h"

#include <cstring>

#include "pak_pictures.h"

pak_node_t marked_list_node(int count, uint16 mark)
{
	std::vector<pak_node_t> images;
	for (int i = 0; i < count; i++) {
		pak_picture_t picture(2, 1);
		// The mask keeps both pixels below 0x8000, so they are plain colours. Mark 5 with count 2
		// gives the pictures (5, 0) and (5, 1).
		picture.at(0, 0) = mark & 0x7FFF;
		picture.at(1, 0) = (uint32)i & 0x7FFF;
		images.push_back(image_node(picture));
	}
	return imagelist_node(std::move(images));
}

pak_node_t tool_cursor_node(char const* name, bool with_icon)
{
	std::vector<pak_node_t> images;
	images.push_back(image_node(pak_picture_t(2, 2, pak_rgb(31, 0, 31))));
	if (with_icon) {
		images.push_back(image_node(pak_picture_t(2, 2, pak_rgb(0, 31, 31))));
	}
	return skin_node(obj_cursor, name, std::move(images));
}

pak_node_t way_node(char const* name, pak_way_t const& w, std::vector<pak_node_t> children)
{
	pak_node_t node = named_node(obj_way, name);
	// For version 0 the data stays empty and only the children are written.
	if (w.version > 0) {
		node.version(w.version).u32(w.price).u32(w.maintenance).u32(w.topspeed).u32(w.max_weight);
		if (w.version == 1) {
			// Version 1 stores year * 16 + month in 32 bits and no retire date: 22805, month 5 of
			// 1900, becomes 1900 * 16 + 5 = 30405.
			node.u32((uint32)(w.intro / 12 * 16 + w.intro % 12));
		}
		else {
			node.u16(w.intro).u16(w.retire);
		}
		node.u8(w.wtyp).u8(w.styp);
		if (w.version >= 3) {
			node.u8(w.draw_as_ding);
		}
		if (w.version >= 4) {
			node.u8(w.number_seasons);
		}
	}
	return node.add_all(std::move(children));
}

pak_node_t bridge_node(pak_bridge_t const& b, std::vector<pak_node_t> children)
{
	pak_node_t node(obj_bridge);
	switch (b.version) {
		case 0:
			node.u16(b.wtyp).u16(0).u32(b.price);
			break;
		case 1:
			node.version(1).u16(b.wtyp).u16((uint16)b.topspeed).u32(b.price);
			break;
		default:
			node.version(b.version).u16((uint16)b.topspeed).u32(b.price).u32(b.maintenance).u8(b.wtyp);
			if (b.version >= 3) {
				node.u8(b.pillars);
			}
			if (b.version >= 4) {
				node.u8(b.max_length);
			}
			if (b.version >= 5) {
				node.u16(b.intro).u16(b.retire);
			}
			// Version 6 has the season count directly after the dates. From version 7 on two more
			// bytes come before it, so the two cases exclude each other.
			if (b.version == 6) {
				node.u8(b.number_seasons);
			}
			if (b.version >= 7) {
				node.u8(b.pillars_asymmetric).u8(b.max_height).u8(b.number_seasons);
			}
	}
	return node.add_all(std::move(children));
}

pak_node_t tunnel_node(char const* name, pak_tunnel_t const& t, std::vector<pak_node_t> children)
{
	pak_node_t node = named_node(obj_tunnel, name);
	node.version(t.version).u32(t.topspeed).u32(t.price).u32(t.maintenance).u8(t.wtyp).u16(t.intro).u16(t.retire);
	if (t.version >= 2) {
		node.u8(t.number_seasons);
	}
	if (t.version >= 3) {
		node.u8(t.has_way);
	}
	if (t.version >= 4) {
		node.u8(t.broad_portals);
	}
	return node.add_all(std::move(children));
}

pak_node_t wayobj_node(char const* name, pak_wayobj_t const& o, std::vector<pak_node_t> children)
{
	pak_node_t node = named_node(obj_wayobj, name);
	node.version(o.version).u32(o.price).u32(o.maintenance).u32(o.topspeed).u16(o.intro).u16(o.retire);
	node.u8(o.wtyp).u8(o.own_wtyp);
	return node.add_all(std::move(children));
}

pak_node_t crossing_node(char const* name, pak_crossing_t const& c, std::vector<pak_node_t> children)
{
	pak_node_t node = named_node(obj_crossing, name);
	if (c.version == 0) {
		node.u16(c.wegtyp1).u16(c.wegtyp2);
		return node.add_all(std::move(children));
	}
	node.version(c.version).u8(c.wegtyp1).u8(c.wegtyp2).u16(c.topspeed1).u16(c.topspeed2);
	// extra_2 is stored ahead of extra_1.
	node.u32(c.extra_2).u32(c.extra_1).u8(c.sound);
	// The name sits between the sound byte and the dates, as a length byte and the characters
	// without a zero byte. A null name is written as length 0.
	if (c.sound == 0xFE) {
		size_t const length = c.sound_name ? strlen(c.sound_name) : 0;
		node.u8((uint8)length).bytes(c.sound_name, length);
	}
	if (c.version >= 2) {
		node.u16(c.intro).u16(c.retire);
	}
	return node.add_all(std::move(children));
}

pak_node_t roadsign_node(char const* name, pak_roadsign_t const& s, std::vector<pak_node_t> children)
{
	pak_node_t node = named_node(obj_roadsign, name);
	node.version(s.version).u16(s.speed);
	// The price goes between speed and flags, so it cannot join the later fields at the end.
	if (s.version >= 2) {
		node.u32(s.price);
	}
	node.u8(s.flags);
	if (s.version >= 3) {
		node.u8(s.wtyp).u16(s.intro).u16(s.retire);
	}
	return node.add_all(std::move(children));
}
