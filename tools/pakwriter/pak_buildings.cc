/*
 * Serialises buildings and tiles field by field in the layout of the requested version, then
 * attaches their children in a fixed order. Tiles are built first and handed to the building,
 * which takes them over.
 */
#include "pak_buildings.h"

#include "pak_pictures.h"

pak_node_t building_node(pak_building_t const& b, char const* name, std::vector<pak_node_t> tiles, pak_node_t const* cursor)
{
	pak_node_t node(obj_building);
	if (b.version == 0) {
		node.u16(b.gtyp).u16(0).u32(b.utyp).u32(b.level).u32(b.extra_data).s16(b.x).s16(b.y).u32(b.layouts).u32(b.flags);
	}
	else {
		// Optional fields sit between fixed ones, so the order of these writes is the format. From
		// version 1 on, utyp and flags keep only their low 8 bits, where version 0 writes 32.
		node.version(b.version).u8(b.gtyp).u8((uint8)b.utyp).u16(b.level).u32(b.extra_data).s16(b.x).s16(b.y).u8(b.layouts);
		if (b.version >= 4) {
			node.u16(b.climates);
		}
		if (b.version >= 3) {
			node.u8(b.enables);
		}
		node.u8((uint8)b.flags).u8(b.chance);
		if (b.version >= 2) {
			node.u16(b.intro).u16(b.retire);
		}
		if (b.version >= 5) {
			node.u16(b.anim);
		}
		if (b.version >= 7) {
			node.u8(b.underground_mode);
		}
	}
	node.add(text_node(name));
	node.add(text_node(""));
	node.add_all(std::move(tiles));
	if (cursor) {
		node.add(*cursor);
	}
	return node;
}

pak_node_t tile_node(uint16 index, uint8 phasen, std::vector<pak_tile_season_t> seasons)
{
	pak_node_t node(obj_tile);
	node.version(2).u16(phasen).u16(index).u8((uint8)seasons.size());
	for (pak_tile_season_t& season : seasons) {
		std::vector<pak_node_t> lists;
		for (std::vector<pak_node_t>& row : season.background) {
			lists.push_back(imagelist_node(std::move(row)));
		}
		node.add(imagelist2d_node(std::move(lists)));
		std::vector<pak_node_t> front;
		// The foreground is wrapped as a single list, even when empty, so season s always owns
		// children 2s (background) and 2s + 1 (foreground).
		front.push_back(imagelist_node(std::move(season.foreground)));
		node.add(imagelist2d_node(std::move(front)));
	}
	return node;
}

pak_node_t old_tile_node(uint16 version, uint16 index, uint8 phasen)
{
	pak_node_t node(obj_tile);
	if (version == 1) {
		return node.version(1).u16(phasen).u16(index);
	}
	return node.u16(0).u16(0).u16(phasen).u16(index);
}

std::vector<pak_node_t> simple_tiles(uint32 n, bool with_picture)
{
	std::vector<pak_node_t> tiles;
	for (uint32 i = 0; i < n; i++) {
		pak_tile_season_t season;
		if (with_picture) {
			// Blue repeats after 32 tiles, so tiles 0 and 32 look alike.
			pak_picture_t picture(4, 4, pak_rgb(20, 10, (int)i % 32));
			season.background.push_back({ image_node(picture) });
		}
		tiles.push_back(tile_node((uint16)i, 1, { season }));
	}
	return tiles;
}
