// Trees, ground objects, city cars and pedestrians of the demo set.
#include <cmath>
#include <functional>

#include "demo_geometry.h"
#include "demo_parts.h"
#include "pakwriter/pak_scenery.h"
#include "pakwriter/pak_vehicles.h"

namespace {

constexpr int ages = 5;

demo_rgb_t const bark{ 0.42f, 0.28f, 0.16f };

// A crown of several balls: reads as a leafy tree.
void leafy(demo_canvas_t& c, float size, demo_rgb_t leaves)
{
	// Trunk and crown grow together: at size 1 the trunk is 18 high, the radius r is 0.2 and the
	// top ball sits at 32, well above the trunk's end.
	c.cylinder(0.5f, 0.5f, 0.025f + 0.02f * size, 0, 8 + 10 * size, bark);
	float const r = 0.08f + 0.12f * size;
	float const z = 10 + 18 * size;
	c.ball(0.44f, 0.52f, z - 2, r * 0.8f, leaves.scaled(0.85f));
	c.ball(0.56f, 0.46f, z, r * 0.8f, leaves);
	c.ball(0.5f, 0.5f, z + 4 * size, r, leaves.scaled(1.05f));
}

// Layers of a conifer, lit from the east.
void conifer(demo_canvas_t& c, float size, demo_rgb_t needles)
{
	c.cylinder(0.5f, 0.5f, 0.02f + 0.015f * size, 0, 6, bark);
	// From here on the tree is drawn in screen pixels, where y grows downwards; hence the
	// subtractions for everything that lies higher.
	float const x = c.sx({ 0.5f, 0.5f, 0 });
	float const base = c.sy({ 0.5f, 0.5f, 0 });
	float const height = 14 + 30 * size;
	for (int layer = 0; layer < 3; layer++) {
		// Each layer starts a quarter of the height above the last but is 0.45 of it tall, so the
		// layers overlap and hide the gaps. At size 1 that means steps of 11 pixels, layers 19.8
		// tall and half widths of 16, 12.48 and 8.96.
		float const bottom = base - 4 - (float)layer * height * 0.25f;
		float const top = bottom - height * 0.45f;
		float const half = (7 + 9 * size) * (1 - 0.22f * (float)layer);
		c.screen_polygon({ x - half, bottom, x, bottom + 2, x, top }, needles.scaled(0.75f));
		c.screen_polygon({ x, bottom + 2, x + half, bottom, x, top }, needles.scaled(1.0f));
	}
}

void palm(demo_canvas_t& c, float size, demo_rgb_t fronds)
{
	float const z = 10 + 24 * size;
	c.cylinder(0.5f, 0.5f, 0.02f + 0.01f * size, 0, z, bark.mixed({ 0.7f, 0.6f, 0.4f }, 0.3f));
	float const x = c.sx({ 0.5f, 0.5f, 0 });
	// Taken at height z, so the fronds spring from the top of the trunk however tall it is.
	float const y = c.sy({ 0.5f, 0.5f, z });
	float const reach = 6 + 10 * size;
	for (int k = 0; k < 6; k++) {
		float const a = (float)k * 1.047f + 0.3f;
		// 1.047 is a sixth of a full turn in radians. Halving the sine flattens the circle of
		// tips, and the last term lowers all of them by a quarter of the reach so that the fronds
		// hang.
		float const ex = x + std::cos(a) * reach, ey = y + std::sin(a) * reach * 0.5f + reach * 0.25f;
		float const nx = -std::sin(a) * 1.5f, ny = std::cos(a) * 0.8f;
		// A frond is a triangle, with two points close to the crown and one at the tip. Alternate
		// shades keep neighbours apart.
		c.screen_polygon({ x + nx, y + ny, ex, ey, x - nx, y - ny }, fronds.scaled(k % 2 ? 0.8f : 1.0f), true);
	}
}

struct tree_look_t
{
	char const* name;
	uint16 climates;
	uint8 weight;
	std::function<void(demo_canvas_t&, float size, int season)> draw;
};

pak_node_t tree(tree_look_t const& look)
{
	// First index the age, second the season (summer, winter).
	std::vector<std::vector<pak_node_t>> lists;
	for (int age = 0; age < ages; age++) {
		std::vector<pak_node_t> seasons;
		for (int season = 0; season < 2; season++) {
			demo_canvas_t c(24);
			// The size runs from 0.35 at age 0 through 0.675 at age 2 to 1 at the last age.
			// Dividing by ages - 1 makes the oldest tree full-grown.
			look.draw(c, 0.35f + 0.65f * (float)age / (ages - 1), season);
			seasons.push_back(c.node());
		}
		lists.push_back(std::move(seasons));
	}
	return tree_node(look.name, 2, look.climates, look.weight, 2, std::move(lists));
}

demo_rgb_t const snow{ 0.92f, 0.94f, 0.97f };

// Takes the season only to fit still() in demo_scenery(); both of its pictures are the same.
void rocks(demo_canvas_t& c, int)
{
	demo_rgb_t const stone{ 0.58f, 0.56f, 0.54f };
	c.ball(0.4f, 0.55f, 5, 0.1f, stone);
	c.ball(0.58f, 0.45f, 4, 0.08f, stone.scaled(1.08f));
	c.ball(0.55f, 0.62f, 3, 0.06f, stone.scaled(0.92f));
}

void bushes(demo_canvas_t& c, int season)
{
	demo_rgb_t const leaves = season ? snow : demo_rgb_t{ 0.25f, 0.50f, 0.20f };
	c.ball(0.35f, 0.5f, 4, 0.08f, leaves);
	c.ball(0.6f, 0.4f, 4, 0.07f, leaves.scaled(0.9f));
	c.ball(0.55f, 0.65f, 5, 0.09f, leaves.scaled(1.05f));
}

typedef demo_uv_t uv_t;

void deer(demo_canvas_t& c, int d)
{
	demo_rgb_t const fur{ 0.62f, 0.42f, 0.24f };
	uv_t const h = demo_heading[d];
	// One box stands for a pair of legs, so two boxes, behind and ahead of the middle, make four
	// legs.
	for (float const along : { -0.07f, 0.07f }) {
		demo_oriented_box(c, d, along - 0.01f, along + 0.01f, 0.03f, 0, 6, fur.scaled(0.7f));
	}
	demo_oriented_box(c, d, -0.1f, 0.1f, 0.035f, 6, 11, fur);
	// The head lies 0.12 along the heading, past the body's end at 0.1. Facing east (d = 5) it
	// sits at (0.62, 0.5).
	c.ball(0.5f + h.u * 0.12f, 0.5f + h.v * 0.12f, 14, 0.03f, fur.scaled(1.1f));
}

void car(demo_canvas_t& c, int d, demo_rgb_t paint)
{
	// The boxes are stacked without gaps, each starting at the height where the last one ends: 1,
	// 3, 7, 11 and 12. The cabin reaches further back than forward, which shows the way the car
	// faces.
	demo_oriented_box(c, d, -0.17f, 0.17f, 0.07f, 1, 3, { 0.12f, 0.12f, 0.13f });
	demo_oriented_box(c, d, -0.18f, 0.18f, 0.08f, 3, 7, paint);
	demo_oriented_box(c, d, -0.09f, 0.07f, 0.075f, 7, 11, { 0.55f, 0.75f, 0.90f });
	demo_oriented_box(c, d, -0.09f, 0.07f, 0.075f, 11, 12, paint.scaled(1.1f));
}

void person(demo_canvas_t& c, int d, demo_rgb_t shirt)
{
	uv_t const h = demo_heading[d];
	// The heading turned by a quarter; it sets the legs side by side across the direction of
	// walking, whichever way the person faces.
	uv_t const p{ -h.v, h.u };
	for (float const side : { -0.012f, 0.012f }) {
		demo_oriented_box(c, d, -0.01f, 0.01f, 0.008f, 0, 6, { 0.2f, 0.2f, 0.35f }, 0.5f + p.u * side, 0.5f + p.v * side);
	}
	demo_oriented_box(c, d, -0.015f, 0.015f, 0.025f, 6, 12, shirt);
	c.ball(0.5f, 0.5f, 14, 0.018f, { 0.95f, 0.78f, 0.62f });
}

std::vector<pak_node_t> directions(std::function<void(demo_canvas_t&, int)> const& draw)
{
	std::vector<pak_node_t> images;
	// The image index is the index into demo_heading, so the order of the pictures follows that
	// table.
	for (int d = 0; d < 8; d++) {
		demo_canvas_t c(8);
		draw(c, d);
		images.push_back(c.node());
	}
	return images;
}

} // namespace

std::vector<pak_node_t> demo_scenery()
{
	std::vector<pak_node_t> nodes;
	demo_rgb_t const green{ 0.25f, 0.55f, 0.20f };
	// The drawing functions hold their own copy of green. They get the season as a number, and
	// anything but 0 selects the winter colours.
	std::vector<tree_look_t> const trees = {
		{ "Oak", 0x0038, 10, [=](demo_canvas_t& c, float size, int season) { leafy(c, size, season ? snow : green); } },
		{ "Birch", 0x0030, 6,
		  [=](demo_canvas_t& c, float size, int season) { leafy(c, size * 0.8f, season ? snow : green.mixed({ 0.6f, 0.8f, 0.3f }, 0.4f)); } },
		{ "Fir", 0x00F0, 10,
		  [](demo_canvas_t& c, float size, int season) { conifer(c, size, season ? demo_rgb_t{ 0.75f, 0.82f, 0.80f } : demo_rgb_t{ 0.12f, 0.38f, 0.20f }); } },
		{ "Palm", 0x0006, 8, [](demo_canvas_t& c, float size, int) { palm(c, size, { 0.30f, 0.60f, 0.18f }); } },
	};
	for (tree_look_t const& look : trees) {
		nodes.push_back(tree(look));
	}

	// Wraps the two season pictures as the only phase of an object that stands still. Their number
	// has to agree with the seasons field set below.
	auto still = [](std::function<void(demo_canvas_t&, int)> const& draw) {
		std::vector<pak_node_t> seasons;
		for (int season = 0; season < 2; season++) {
			demo_canvas_t c(8);
			draw(c, season);
			seasons.push_back(c.node());
		}
		return std::vector<std::vector<pak_node_t>>{ std::move(seasons) };
	};
	pak_groundobj_t stones;
	stones.climates = 0x00FE;
	stones.weight = 4;
	stones.seasons = 2;
	stones.phases = still(rocks);
	nodes.push_back(groundobj_node("Rocks", stones));
	// Starts as a copy of the stones, so weight 4 and the two seasons carry over; only climates
	// and pictures are replaced.
	pak_groundobj_t shrub = stones;
	shrub.climates = 0x003C;
	shrub.phases = still(bushes);
	nodes.push_back(groundobj_node("Bushes", shrub));
	pak_groundobj_t game;
	game.climates = 0x0030;
	game.weight = 2;
	game.speed = 10 * 1024 / 80;
	// A moving object has one phase for each heading, here with a single picture in it, where the
	// still ones have one phase with a picture per season.
	for (int d = 0; d < 8; d++) {
		demo_canvas_t c(8);
		deer(c, d);
		game.phases.push_back({ c.node() });
	}
	nodes.push_back(groundobj_node("Deer", game));

	demo_rgb_t const paints[3] = { { 0.85f, 0.15f, 0.12f }, { 0.15f, 0.35f, 0.80f }, { 0.92f, 0.92f, 0.90f } };
	char const* const cars[3] = { "RedCar", "BlueCar", "WhiteCar" };
	for (int i = 0; i < 3; i++) {
		pak_citycar_t city_car;
		city_car.gewichtung = 10;
		city_car.speed = 50 * 16;
		demo_rgb_t const paint = paints[i];
		// paint is captured by value, so each car's function keeps its own colour.
		city_car.images = directions([=](demo_canvas_t& c, int d) { car(c, d, paint); });
		nodes.push_back(citycar_node(cars[i], city_car));
	}
	nodes.push_back(pedestrian_node("Walker", 10, directions([](demo_canvas_t& c, int d) { person(c, d, { 0.85f, 0.30f, 0.25f }); })));
	nodes.push_back(pedestrian_node("Stroller", 6, directions([](demo_canvas_t& c, int d) { person(c, d, { 0.25f, 0.55f, 0.30f }); })));
	return nodes;
}
