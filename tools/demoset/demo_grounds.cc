// Ground textures and the program's own pictures (skins) of the demo set.
#include <cmath>
#include <functional>

#include "demo_canvas.h"
#include "demo_parts.h"

namespace {

constexpr int tile = 64;
// The same value as demo_height_step, by which strips follow a slope; if only one of them changes,
// strips and grounds no longer meet.
constexpr int height_step = 16;  // one height step of a 64-pixel tile

// A small, fixed pattern of variation: the same every run.
float grain(int x, int y, int seed)
{
	// Unsigned arithmetic wraps around, so the large products are well defined and equal arguments
	// give equal results. Only the low byte of the mixed value is kept and divided by 255, which
	// makes the range 0 to 1 with both ends included.
	uint32 h = (uint32)x * 374761393u + (uint32)y * 668265263u + (uint32)seed * 2147483647u;
	h = (h ^ (h >> 13)) * 1274126177u;
	return (float)((h ^ (h >> 16)) & 0xFF) / 255.0f;
}

// Indexed by the climate number that demo_grounds() counts from 0 to 7, so a colour's place here
// is also its place in "ClimateTexture".
demo_rgb_t const climate_colour[8] = {
	{ 0.20f, 0.35f, 0.70f },  // water (the sea floor colour under shallow water)
	{ 0.86f, 0.76f, 0.48f },  // desert
	{ 0.30f, 0.62f, 0.22f },  // tropic
	{ 0.55f, 0.65f, 0.30f },  // mediterran
	{ 0.36f, 0.60f, 0.26f },  // temperate
	{ 0.55f, 0.58f, 0.42f },  // tundra
	{ 0.55f, 0.53f, 0.50f },  // rocky
	{ 0.93f, 0.95f, 0.98f },  // arctic
};

pak_node_t texture(int climate)
{
	pak_picture_t picture(tile, tile);
	for (int y = 0; y < tile; y++) {
		for (int x = 0; x < tile; x++) {
			// Soft blotches of two tones, never stripes.
			float const g = grain(x / 3, y / 3, climate) * 0.6f + grain(x, y, climate + 9) * 0.4f;
			// The weights 0.6 and 0.4 keep g within 0 to 1, so the colour is scaled by 0.9 to
			// 1.06. Dividing the position by 3 gives blotches of 3 x 3 pixels, and the fine seeds
			// (9 to 16) never meet the coarse ones (0 to 7), so the two patterns differ.
			picture.at(x, y) = climate_colour[climate].scaled(0.9f + 0.16f * g).word();
		}
	}
	return image_node(picture);
}

// Corner heights of slope s: 1 south-west (left), 2 south-east (bottom),
// 4 north-east (right), 8 north-west (top).
float corner(int s, int bit)
{
	return (s & bit) ? (float)height_step : 0.0f;
}

// The light picture of a slope: the tile's shape on that slope, each of its
// two triangles lit by the way it faces (16 leaves the texture as it is).
pak_node_t light_picture(int s)
{
	demo_canvas_t c;
	demo_point_t const nw{ 0, 0, corner(s, 8) }, ne{ 1, 0, corner(s, 4) }, se{ 1, 1, corner(s, 2) }, sw{ 0, 1, corner(s, 1) };
	auto lit = [](demo_point_t a, demo_point_t b, demo_point_t d) {
		// Rising to the east (b) darkens less than rising to the south.
		float const east = (b.z - a.z) + (d.z - a.z) * 0.2f;
		float const south = (d.z - b.z);
		// On level ground the differences vanish and 16 remains. With only the north-west corner
		// raised (s = 8), the north-east triangle gets 16 - 4.8 + 1.92 = 13.12. The clamp on the
		// next line keeps steep faces between 6 and 26.
		float const level = 16.0f + east * 0.25f - south * 0.15f + (a.z - d.z) * 0.12f;
		float const l = std::fmax(6.0f, std::fmin(26.0f, level)) / 31.0f;
		return demo_rgb_t{ l, l, l };
	};
	// Both triangles share the diagonal from north-west to south-east, so together they cover the
	// tile without a gap even when its four corners do not lie in one plane.
	c.polygon({ nw, ne, se }, lit(nw, ne, se), false);
	c.polygon({ nw, se, sw }, lit(nw, se, sw), false);
	return c.node();
}

pak_node_t mask(bool shore, int n)
{
	pak_picture_t picture(tile, tile);
	for (int y = 0; y < tile; y++) {
		for (int x = 0; x < tile; x++) {
			// Maps pixels 0 to 63 onto 0 to 31. Dividing by tile - 1 rather than tile lets the
			// last pixel reach 31.
			int const a = x * 31 / (tile - 1), b = y * 31 / (tile - 1);
			// The shore masks swap the two ramps held in red and green. The blue ramp runs along
			// the diagonal and starts 8 higher for each n; the remainder wraps it back into range,
			// so n = 3 with a = b = 20 gives 44 % 32 = 12.
			picture.at(x, y) = pak_rgb(shore ? a : b, shore ? b : a, (n * 8 + (a + b) / 2) % 32);
		}
	}
	return image_node(picture);
}

// The back walls of a ground below a higher neighbour, earth or stone for
// foundations: 11 west walls (along the south-west to north-west edge), then
// 11 north walls (north-west to north-east), each rising to the neighbour's
// corner heights above this ground. Index 0 of each side is no wall.
std::vector<std::vector<pak_node_t>> walls(demo_rgb_t colour)
{
	// The corner heights in steps (first corner, second corner) of each index.
	static int const heights[11][2] = {
		{ 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 }, { 0, 1 }, { 1, 0 },
	};
	std::vector<std::vector<pak_node_t>> lists;
	for (int side = 0; side < 2; side++) {
		// West: south-west, then north-west corner; north: north-west, then north-east.
		demo_point_t const first = side == 0 ? demo_point_t{ 0, 1, 0 } : demo_point_t{ 0, 0, 0 };
		demo_point_t const second = side == 0 ? demo_point_t{ 0, 0, 0 } : demo_point_t{ 1, 0, 0 };
		demo_rgb_t const face = colour.scaled(side == 0 ? 0.85f : 0.7f);
		for (int k = 0; k < 11; k++) {
			if (k == 0) {
				// The empty list holds the place of "no wall". Without it every later index would
				// move down by one, since a wall is found at side * 11 + k.
				lists.push_back({});
				continue;
			}
			// Indices 9 and 10 repeat the heights of 3 and 1 and so draw the same shapes again;
			// they still need their own entries to keep 11 to a side.
			float const za = (float)(height_step * heights[k][0]), zb = (float)(height_step * heights[k][1]);
			// The points go round the wall: along its foot, then back along its top. A corner of
			// height 0 adds no top point, as that would double the foot point, so { 0, 1 } becomes
			// a triangle and { 1, 1 } a rectangle.
			std::vector<demo_point_t> points = { first, second };
			if (zb > 0) {
				points.push_back({ second.u, second.v, zb });
			}
			if (za > 0) {
				points.push_back({ first.u, first.v, za });
			}
			demo_canvas_t c;
			c.polygon(points, face);
			lists.push_back({ c.node() });
		}
	}
	return lists;
}

// Low rails along the back edges of a ground above a lower neighbour: west,
// north, both; then the same for foundations.
std::vector<std::vector<pak_node_t>> fences(demo_rgb_t colour)
{
	std::vector<std::vector<pak_node_t>> lists;
	for (int set = 0; set < 2; set++) {
		// f is a bit mask, 1 for the west rail and 2 for the north one, so 3 draws both. A picture
		// lands at set * 3 + f - 1, and the two sets look alike.
		for (int f = 1; f <= 3; f++) {
			demo_canvas_t c;
			float const z = 4.0f;
			if (f & 1) {
				c.polygon({ { 0, 1, 0 }, { 0, 0, 0 }, { 0, 0, z }, { 0, 1, z } }, colour.scaled(0.85f));
			}
			if (f & 2) {
				c.polygon({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 0, z }, { 0, 0, z } }, colour.scaled(0.7f));
			}
			lists.push_back({ c.node() });
		}
	}
	return lists;
}

pak_node_t water_picture(int depth, int stage)
{
	demo_canvas_t c;
	// Each step of depth takes away green and blue: depth 2 has 0.20 and 0.46 where depth 0 has
	// 0.30 and 0.62.
	demo_rgb_t const deep{ 0.12f, 0.30f - 0.05f * (float)depth, 0.62f - 0.08f * (float)depth };
	c.ground_diamond(0, deep);
	// Ripples: short light strokes that move with the stage.
	for (int k = 0; k < 6; k++) {
		// Even strokes start in row 0 and odd ones in row 3 of six, and each stage moves them on
		// by one row, wrapping at the end. Stage 2 puts the odd ones at v = 0.75, the furthest
		// they go, so every stroke stays on the tile.
		float const u = 0.2f + 0.12f * (float)k, v = 0.25f + 0.1f * (float)((k * 3 + stage) % 6);
		c.polygon({ { u, v, 0 }, { u + 0.1f, v, 0 }, { u + 0.1f, v + 0.02f, 0 }, { u, v + 0.02f, 0 } },
		          deep.mixed({ 0.8f, 0.9f, 1.0f }, 0.45f), false);
	}
	return c.node();
}

std::vector<std::vector<pak_node_t>> outline_lists(int count, demo_rgb_t colour)
{
	std::vector<std::vector<pak_node_t>> lists;
	for (int i = 0; i < count; i++) {
		demo_canvas_t c;
		// Four entries share a height and differ in shade: i = 5 lies one step up, at 16, with the
		// colour scaled by 0.85.
		float const z = (float)(height_step * (i / 4));
		float const a = 0.02f, b = 0.98f;
		demo_rgb_t const col = colour.scaled(0.8f + 0.05f * (float)(i % 4));
		// An angle along the north and west edges. With the darker one along the south and east
		// edges below, it closes a frame that leaves the middle of the tile undrawn.
		c.polygon({ { a, a, z }, { b, a, z }, { b, a + 0.04f, z }, { a + 0.04f, a + 0.04f, z }, { a + 0.04f, b, z }, { a, b, z } },
		          col, false);
		c.polygon({ { b - 0.04f, a, z }, { b, a, z }, { b, b, z }, { a, b, z }, { a, b - 0.04f, z }, { b - 0.04f, b - 0.04f, z } },
		          col.scaled(0.8f), false);
		lists.push_back({ c.node() });
	}
	return lists;
}

// A square icon of n x n pixels drawn by a function of (x, y) in 0..1.
pak_node_t icon(int n, std::function<bool(float, float)> const& inside, demo_rgb_t ink, demo_rgb_t back)
{
	pak_picture_t picture(n, n);
	for (int y = 0; y < n; y++) {
		for (int x = 0; x < n; x++) {
			// Samples the middle of each pixel, so a glyph looks the same at any size and the
			// coordinates never reach 0 or 1.
			float const fx = ((float)x + 0.5f) / (float)n, fy = ((float)y + 0.5f) / (float)n;
			// The rim wins over the glyph: inside is not asked there, so glyphs may run to the
			// edge, as the rays of the sun do.
			bool const rim = x == 0 || y == 0 || x == n - 1 || y == n - 1;
			picture.at(x, y) = (rim ? back.scaled(0.6f) : inside(fx, fy) ? ink : back).word();
		}
	}
	return image_node(picture);
}

bool disc(float x, float y, float cx, float cy, float r)
{
	// Compares squares and so needs no root; points exactly on the circle count as inside.
	return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

demo_rgb_t const panel{ 0.78f, 0.76f, 0.70f };
demo_rgb_t const ink{ 0.15f, 0.18f, 0.30f };

// The glyphs of the icons, by name.
std::function<bool(float, float)> glyph(char const* what)
{
	// Copied into a string so that the comparisons below look at the text and not at the pointer;
	// what must not be null.
	std::string const w = what;
	if (w == "person") {
		return [](float x, float y) { return disc(x, y, 0.5f, 0.28f, 0.14f) || (y > 0.45f && y < 0.9f && std::fabs(x - 0.5f) < 0.2f); };
	}
	if (w == "letter") {
		return [](float x, float y) {
			bool const box = x > 0.15f && x < 0.85f && y > 0.3f && y < 0.72f;
			bool const flap = std::fabs((y - 0.3f) - 0.6f * std::fabs(x - 0.5f) * 0.7f) < 0.05f;
			return box && !(flap && y < 0.55f) ? !(x > 0.2f && x < 0.8f && y > 0.35f && y < 0.67f) || flap : false;
		};
	}
	if (w == "crate") {
		return [](float x, float y) {
			bool const box = x > 0.2f && x < 0.8f && y > 0.2f && y < 0.8f;
			return box && (x < 0.28f || x > 0.72f || y < 0.28f || y > 0.72f || std::fabs(x - y) < 0.06f);
		};
	}
	if (w == "bolt") {
		return [](float x, float y) {
			// Two slanted bars, the lower one set further right. Both cover the heights from 0.45
			// to 0.55, where they overlap and join into one bolt.
			return (y < 0.55f && std::fabs(x - (0.62f - y * 0.4f)) < 0.1f) || (y >= 0.45f && std::fabs(x - (0.62f - (y - 0.45f) * 0.6f)) < 0.1f);
		};
	}
	if (w == "house") {
		// The roof widens downwards from its tip at y = 0.2 to a half width of 0.33 at y = 0.5, a
		// little beyond the walls with their 0.25.
		return [](float x, float y) { return (y > 0.5f && y < 0.85f && x > 0.25f && x < 0.75f) || (y <= 0.5f && y > 0.2f && std::fabs(x - 0.5f) < (y - 0.2f) * 1.1f); };
	}
	if (w == "sun") {
		return [](float x, float y) { return disc(x, y, 0.5f, 0.5f, 0.22f) || (std::fabs(x - 0.5f) < 0.04f || std::fabs(y - 0.5f) < 0.04f); };
	}
	if (w == "star") {
		return [](float x, float y) { return std::fabs(x - 0.5f) + std::fabs(y - 0.5f) < 0.3f || disc(x, y, 0.5f, 0.5f, 0.18f); };
	}
	if (w == "flag") {
		return [](float x, float y) { return (x > 0.2f && x < 0.27f && y > 0.15f && y < 0.85f) || (x >= 0.27f && x < 0.8f && y > 0.18f && y < 0.5f); };
	}
	if (w == "globe") {
		return [](float x, float y) { return (disc(x, y, 0.5f, 0.5f, 0.32f) && !disc(x, y, 0.5f, 0.5f, 0.25f)) || std::fabs(x - 0.5f) < 0.03f; };
	}
	if (w == "arrow") {
		// The shaft runs on to 0.6 while the head starts at 0.5, so there is no gap between them;
		// the head narrows to nothing at x = 0.8.
		return [](float x, float y) { return (x < 0.6f && std::fabs(y - 0.5f) < 0.08f && x > 0.2f) || (x >= 0.5f && x < 0.8f && std::fabs(y - 0.5f) < (0.8f - x)); };
	}
	if (w == "cross") {
		return [](float x, float y) { return std::fabs(x - y) < 0.08f || std::fabs(x + y - 1) < 0.08f; };
	}
	// An unknown name is no error: it yields a plain disc, so a misspelt glyph shows only in the
	// picture.
	return [](float x, float y) { return disc(x, y, 0.5f, 0.5f, 0.3f); };
}

pak_node_t skin(uint32 type, char const* name, std::vector<char const*> const& glyphs, int size = 16)
{
	std::vector<pak_node_t> images;
	// The order of the names is the order of the images. A name given twice is drawn twice, which
	// keeps the number of images that the list asks for.
	for (char const* const g : glyphs) {
		images.push_back(icon(size, glyph(g), ink, panel));
	}
	return skin_node(type, name, std::move(images));
}

// A misc picture on a tile: a marker, a building site or a pavement.
pak_node_t tile_skin(char const* name, std::function<void(demo_canvas_t&)> const& draw, int count = 1)
{
	std::vector<pak_node_t> images;
	// draw is not told the index, so with the functions passed in this file all images of one skin
	// come out the same.
	for (int i = 0; i < count; i++) {
		demo_canvas_t c(16);
		draw(c);
		images.push_back(c.node());
	}
	return skin_node(obj_misc, name, std::move(images));
}

} // namespace

pak_node_t demo_tool_cursor(char const* name, pak_node_t tool_icon)
{
	std::vector<pak_node_t> images;
	// The pointer: a marked tile outline.
	demo_canvas_t pointer;
	pointer.polygon({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } }, { 0.95f, 0.85f, 0.2f }, true);
	images.push_back(pointer.node());
	// Must follow the pointer, since the place in the list decides the role. The icon was passed
	// by value and is moved on, not copied.
	images.push_back(std::move(tool_icon));
	return skin_node(obj_cursor, name, std::move(images));
}

std::vector<pak_node_t> demo_outside()
{
	demo_canvas_t c;
	c.ground_diamond(0, { 0.25f, 0.25f, 0.28f });
	return { ground_node("Outside", { { c.node() } }) };
}

std::vector<pak_node_t> demo_grounds()
{
	std::vector<pak_node_t> nodes;
	std::vector<std::vector<pak_node_t>> textures;
	for (int climate = 0; climate < 8; climate++) {
		textures.push_back({ texture(climate) });
	}
	nodes.push_back(ground_node("ClimateTexture", std::move(textures)));

	std::vector<std::vector<pak_node_t>> lights;
	// Stops at 14: with all four corners raised (15) there is no difference in height left to
	// light.
	for (int s = 0; s < 15; s++) {
		lights.push_back({ light_picture(s) });
	}
	nodes.push_back(ground_node("LightTexture", std::move(lights)));

	// The name chosen below must follow the same flag as the masks, and the shore set is written
	// first.
	for (bool const shore : { true, false }) {
		std::vector<std::vector<pak_node_t>> masks;
		for (int n = 0; n < 4; n++) {
			masks.push_back({ mask(shore, n) });
		}
		nodes.push_back(ground_node(shore ? "ShoreTrans" : "SlopeTrans", std::move(masks)));
	}
	nodes.push_back(ground_node("Basement", walls({ 0.62f, 0.60f, 0.56f })));
	nodes.push_back(ground_node("Slopes", walls({ 0.50f, 0.38f, 0.25f })));
	nodes.push_back(ground_node("Fence", fences({ 0.55f, 0.40f, 0.22f })));
	// 16 outlines are four heights of four shades, the 8 of "Borders" two heights.
	nodes.push_back(ground_node("Marker", outline_lists(16, { 0.95f, 0.85f, 0.20f })));
	nodes.push_back(ground_node("Borders", outline_lists(8, { 0.85f, 0.20f, 0.20f })));

	std::vector<std::vector<pak_node_t>> water;
	for (int depth = 0; depth < 3; depth++) {
		std::vector<pak_node_t> stages;
		// Only depth 0 is animated, with four stages; the deeper waters have a single still
		// picture.
		for (int stage = 0; stage < (depth == 0 ? 4 : 1); stage++) {
			stages.push_back(water_picture(depth, stage));
		}
		water.push_back(std::move(stages));
	}
	nodes.push_back(ground_node("Water", std::move(water)));
	return nodes;
}

std::vector<pak_node_t> demo_big_logo()
{
	return { skin(obj_symbol, "BigLogo", { "globe" }, 96) };
}

std::vector<pak_node_t> demo_skins()
{
	std::vector<pak_node_t> nodes;
	// Shared by several skins below, so a new order changes the icon behind each index 0 to 7 in
	// all of them.
	std::vector<char const*> const tools = { "arrow", "cross", "house", "flag", "star", "globe", "sun", "crate" };
	// 32 is the icon_width and icon_height that demo_set_menu_config() writes; the two have to
	// change together.
	nodes.push_back(skin(obj_menu, "GeneralTools", tools, 32));
	nodes.push_back(skin(obj_menu, "SimpleTools", tools, 32));
	nodes.push_back(skin(obj_menu, "DialogeTools", tools, 32));
	nodes.push_back(skin(obj_menu, "BarTools", { "arrow", "house", "crate", "person", "bolt", "globe", "star" }, 32));
	nodes.push_back(skin(obj_cursor, "Builder", { "arrow", "cross" }, 32));
	nodes.push_back(skin(obj_cursor, "GeneralTools", tools, 32));
	nodes.push_back(skin(obj_cursor, "Marked", { "arrow", "star" }, 32));
	// Without a size the icons are 16 x 16 pixels.
	nodes.push_back(skin(obj_symbol, "Seasons", { "sun", "flag", "globe", "star", "cross" }));
	nodes.push_back(skin(obj_symbol, "MessageOptions", { "letter", "flag", "star", "globe" }));
	nodes.push_back(skin(obj_symbol, "ColorOptions", { "star", "sun" }));
	nodes.push_back(skin(obj_symbol, "Logo", { "globe", "globe" }, 32));
	nodes.push_back(skin(obj_symbol, "NewYear", { "sun", "star" }));
	nodes.push_back(skin(obj_symbol, "NewWorld", { "globe", "star" }));
	nodes.push_back(skin(obj_symbol, "Flags", { "flag", "flag" }));
	nodes.push_back(skin(obj_symbol, "Message", { "letter", "letter" }));
	nodes.push_back(skin(obj_symbol, "Electricity", { "bolt", "bolt" }));
	nodes.push_back(skin(obj_symbol, "InTown", { "house", "house" }));
	nodes.push_back(skin(obj_symbol, "Passagiere", { "person", "person" }));
	nodes.push_back(skin(obj_symbol, "Post", { "letter", "letter" }));
	nodes.push_back(skin(obj_symbol, "Waren", { "crate", "crate" }));

	nodes.push_back(tile_skin("PowerDest", [](demo_canvas_t& c) { c.cylinder(0.5f, 0.5f, 0.08f, 0, 10, { 0.9f, 0.2f, 0.2f }); }));
	nodes.push_back(tile_skin("PowerSource", [](demo_canvas_t& c) { c.cylinder(0.5f, 0.5f, 0.08f, 0, 10, { 0.2f, 0.8f, 0.2f }); }));
	nodes.push_back(tile_skin("Construction", [](demo_canvas_t& c) {
		c.ground_diamond(0.08f, { 0.55f, 0.45f, 0.30f });
		// Scaffolding: four poles and two planks.
		demo_rgb_t const wood{ 0.75f, 0.58f, 0.32f };
		for (float const u : { 0.2f, 0.8f }) {
			for (float const v : { 0.2f, 0.8f }) {
				// u and v are the middle of a pole, so the one at 0.2 reaches from 0.17 to 0.23.
				c.box(u - 0.03f, v - 0.03f, u + 0.03f, v + 0.03f, 0, 26, wood);
			}
		}
		c.box(0.2f, 0.2f, 0.8f, 0.8f, 12, 14, wood.scaled(0.9f));
		c.box(0.25f, 0.25f, 0.75f, 0.75f, 0, 8, { 0.7f, 0.3f, 0.25f });
	}));
	nodes.push_back(tile_skin("Sidewalk", [](demo_canvas_t& c) { c.ground_diamond(0.0f, { 0.72f, 0.70f, 0.66f }, true); }, 2));
	return nodes;
}
