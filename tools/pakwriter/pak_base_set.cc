/*
 * Draws pictures by formula and packs them into object nodes: ground textures first, then skins,
 * then goods, all joined under one root. A ground node holds a list of lists, where the outer
 * position selects a case such as climate, slope or water depth and the inner one a picture within
 * it. The pixel functions depend on their arguments alone, and the texture, light and mask
 * pictures are filled straight from them, so calling one again gives the value that was drawn.
 */
#include "pak_base_set.h"

#include <cstdlib>
#include <string>

#include "pak_goods.h"
#include "pak_pictures.h"

namespace {

// A picture of distinct colours for a list index, so that no two are shared.
pak_node_t small_picture(int index, int w, int h, int tag = 0)
{
	pak_picture_t picture(w, h);
	for (int row = 0; row < h; row++) {
		for (int column = 0; column < w; column++) {
			// The tag raises green by 5 and lowers blue by 1 per step, so groups that reuse the
			// same indices still differ: index 3 at (0, 0) gives (3, 0, 31) with tag 0 and (3, 5,
			// 30) with tag 1.
			picture.at(column, row) = pak_rgb(index, column + row + 5 * tag, 31 - tag);
		}
	}
	return image_node(picture);
}

// Lists of one picture each.
std::vector<std::vector<pak_node_t>> indexed_pictures(int count, int w, int h, int tag)
{
	std::vector<std::vector<pak_node_t>> lists;
	for (int i = 0; i < count; i++) {
		lists.push_back({ small_picture(i, w, h, tag) });
	}
	return lists;
}

// The tile's diamond in the lower half of a square box.
pak_picture_t tile_picture(int tile_width, uint16 (*colour)(int column, int row, int tag), int tag)
{
	pak_picture_t picture(tile_width, tile_width);
	for (int row = 0; row < tile_width; row++) {
		for (int column = 0; column < tile_width; column++) {
			// Used only as a shape test; the light colour is dropped. The outline does not depend
			// on the slope, so water and outside tiles cover the same pixels as every light
			// picture.
			if (base_light_pixel(0, tile_width, column, row) != pak_clear) {
				picture.at(column, row) = colour(column, row, tag);
			}
		}
	}
	return picture;
}

uint16 water_colour(int column, int row, int tag)
{
	// The tag arrives as depth * 4 + stage, so red is 2 and 3 for the two stages of depth 0, then
	// 6 and 10 for depths 1 and 2.
	return pak_rgb(2 + tag, 8 + (column + row) % 4, 24);
}

uint16 outside_colour(int, int, int)
{
	return pak_rgb(12, 12, 12);
}

} // namespace

uint16 base_texture_pixel(int climate, int column, int row)
{
	// Red is constant over a texture and tells its climate, from 4 for climate 0 to 25 for climate
	// 7. Green and blue wrap to 0 to 31.
	return pak_rgb(4 + 3 * climate, (column * 3 + row) % 32, (row * 5 + climate) % 32);
}

uint32 base_light_pixel(int slope, int tile_width, int column, int row)
{
	// |dx| / (w/2) + |dy| / (w/4) <= 1 around the centre of the lower half,
	// in doubled coordinates to stay in integers.
	int const w = tile_width;
	int const dx = std::abs(2 * column + 1 - w);
	int const dy = std::abs(2 * row + 1 - 3 * w / 2);
	// The added w is a margin that keeps edge pixels whose centres lie just outside the exact
	// diamond. For w = 8, pixel (0, 5) has dx 7 and dy 1, so 28 + 8 = 36 exceeds 32 but not 40 and
	// it stays; (0, 4) gives 52 and is clear.
	if (dx * (w / 2) + dy * w > w * w / 2 + w) {
		return pak_clear;
	}
	return pak_rgb(16 + slope % 3, 16 - column % 4, 12 + row % 8);
}

uint16 base_mask_pixel(bool shore, int n, int column, int row)
{
	// Scales 0 to 7 onto 0 to 31, so both ends of the range occur. Shore masks ramp red across and
	// green down, slope masks the reverse: pixel (7, 0) has red 31, green 0 for shore and red 0,
	// green 31 for slope.
	int const a = (column * 31) / (base_mask_size - 1);
	int const b = (row * 31) / (base_mask_size - 1);
	return pak_rgb(shore ? a : b, shore ? b : a, (n * 8 + column + row) % 32);
}

std::vector<pak_node_t> base_ground_nodes(int tile_width)
{
	int const w = tile_width;
	std::vector<pak_node_t> nodes;

	std::vector<std::vector<pak_node_t>> textures;
	for (int c = 0; c < 8; c++) {
		pak_picture_t picture(w, w);
		for (int row = 0; row < w; row++) {
			for (int column = 0; column < w; column++) {
				picture.at(column, row) = base_texture_pixel(c, column, row);
			}
		}
		textures.push_back({ image_node(picture) });
	}
	nodes.push_back(ground_node("ClimateTexture", std::move(textures)));

	std::vector<std::vector<pak_node_t>> lights;
	for (int s = 0; s < 15; s++) {
		pak_picture_t picture(w, w);
		for (int row = 0; row < w; row++) {
			for (int column = 0; column < w; column++) {
				picture.at(column, row) = base_light_pixel(s, w, column, row);
			}
		}
		lights.push_back({ image_node(picture) });
	}
	nodes.push_back(ground_node("LightTexture", std::move(lights)));

	for (bool const shore : { true, false }) {
		std::vector<std::vector<pak_node_t>> masks;
		for (int n = 0; n < 4; n++) {
			pak_picture_t picture(base_mask_size, base_mask_size);
			for (int row = 0; row < base_mask_size; row++) {
				for (int column = 0; column < base_mask_size; column++) {
					picture.at(column, row) = base_mask_pixel(shore, n, column, row);
				}
			}
			masks.push_back({ image_node(picture) });
		}
		nodes.push_back(ground_node(shore ? "ShoreTrans" : "SlopeTrans", std::move(masks)));
	}

	// Widths 2 and 3 would divide to 0, so the height is held at 1 or more.
	int const wall = w / 4 > 0 ? w / 4 : 1;
	nodes.push_back(ground_node("Basement", indexed_pictures(22, w, wall, 0)));
	nodes.push_back(ground_node("Slopes", indexed_pictures(22, w, wall, 1)));
	nodes.push_back(ground_node("Fence", indexed_pictures(6, w, wall, 2)));
	nodes.push_back(ground_node("Marker", indexed_pictures(16, w, wall, 3)));
	nodes.push_back(ground_node("Borders", indexed_pictures(8, w, wall, 4)));

	std::vector<std::vector<pak_node_t>> water;
	for (int depth = 0; depth < base_water_depths; depth++) {
		std::vector<pak_node_t> stages;
		// Only depth 0 is animated; deeper lists hold a single picture.
		for (int stage = 0; stage < (depth == 0 ? base_water_stages : 1); stage++) {
			stages.push_back(image_node(tile_picture(w, water_colour, depth * 4 + stage)));
		}
		water.push_back(std::move(stages));
	}
	nodes.push_back(ground_node("Water", std::move(water)));
	nodes.push_back(ground_node("Outside", { { image_node(tile_picture(w, outside_colour, 0)) } }));
	return nodes;
}

std::vector<pak_node_t> required_skin_nodes()
{
	struct role_t
	{
		// Needed beside the name, since "GeneralTools" is both a menu and a cursor.
		uint32 type;
		char const* name;
	};
	static role_t const roles[] = {
		{ obj_menu, "GeneralTools" }, { obj_menu, "SimpleTools" }, { obj_menu, "DialogeTools" }, { obj_menu, "BarTools" },
		{ obj_cursor, "Builder" }, { obj_cursor, "GeneralTools" }, { obj_cursor, "Marked" },
		{ obj_symbol, "Seasons" }, { obj_symbol, "MessageOptions" }, { obj_symbol, "ColorOptions" },
		{ obj_symbol, "Logo" }, { obj_symbol, "NewYear" }, { obj_symbol, "NewWorld" }, { obj_symbol, "Flags" },
		{ obj_symbol, "Message" }, { obj_symbol, "Electricity" }, { obj_symbol, "InTown" },
		{ obj_symbol, "Passagiere" }, { obj_symbol, "Post" }, { obj_symbol, "Waren" },
		{ obj_misc, "PowerDest" }, { obj_misc, "PowerSource" }, { obj_misc, "Construction" }, { obj_misc, "Sidewalk" },
	};
	std::vector<pak_node_t> nodes;
	int tag = 0;
	for (role_t const& role : roles) {
		// Each skin takes two consecutive indices, hence the step of 2 below: the fifth role,
		// "Builder", gets 8 and 9.
		nodes.push_back(skin_node(role.type, role.name, { small_picture(tag, 8, 8, 10), small_picture(tag + 1, 8, 8, 10) }));
		tag += 2;
	}
	return nodes;
}

pak_node_t base_set_root(int tile_width)
{
	std::vector<pak_node_t> nodes = base_ground_nodes(tile_width);
	for (pak_node_t& skin : required_skin_nodes()) {
		nodes.push_back(std::move(skin));
	}
	for (pak_node_t& good : special_goods_nodes()) {
		nodes.push_back(std::move(good));
	}
	return root_node(std::move(nodes));
}
