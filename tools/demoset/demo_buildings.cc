// Buildings of the demo set: city houses, town halls, sights, headquarters,
// stops and depots, and the factories of the supply chain.
#include <cmath>
#include <functional>

#include "demo_canvas.h"
#include "demo_parts.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"

namespace {

// Height of one floor in block(). Several drawers write the resulting wall tops as plain numbers
// (18 for two floors, 27 for three, 54 for six), so a change here has to be carried over to them.
constexpr float floor_height = 9.0f;
// Years times 12: 22800 here and 35988 below, both within uint16.
constexpr uint16 intro = 1900 * 12;
constexpr uint16 retire = 2999 * 12;

// A std::function rather than a function pointer, because many tiles are drawn by lambdas that
// carry a layout, a colour or a height with them.
typedef std::function<void(demo_canvas_t&)> draw_t;

demo_rgb_t const glass{ 0.50f, 0.70f, 0.88f };
demo_rgb_t const door{ 0.35f, 0.22f, 0.12f };
demo_rgb_t const roof_red{ 0.70f, 0.22f, 0.15f };
demo_rgb_t const roof_brown{ 0.48f, 0.30f, 0.18f };
demo_rgb_t const roof_grey{ 0.40f, 0.42f, 0.46f };
demo_rgb_t const pavement{ 0.70f, 0.68f, 0.64f };
demo_rgb_t const lawn{ 0.38f, 0.62f, 0.28f };

// A block of floors with a row of windows per floor on its two visible walls.
void block(demo_canvas_t& c, float u0, float v0, float u1, float v1, int floors, demo_rgb_t wall, float z0 = 0)
{
	float const top = z0 + (float)floors * floor_height;
	c.box(u0, v0, u1, v1, z0, top, wall);
	for (int f = 0; f < floors; f++) {
		// Windows start 3 above their floor and are 4 high: on the second floor of a block
		// standing on the ground they reach from 12 to 16.
		float const za = z0 + (float)f * floor_height + 3, zb = za + 4;
		// One window for each full 0.2 of wall, at least one. A wall from 0.25 to 0.75 gives 2.5,
		// cut to 2 windows.
		int const across_v = std::max(1, (int)((v1 - v0) / 0.2f));
		for (int i = 0; i < across_v; i++) {
			// Within its share of the wall a window takes the middle 0.4 and leaves 0.3 on either
			// side. With two windows on a wall from 0.25 to 0.75 the first spans 0.325 to 0.425.
			float const a = v0 + (v1 - v0) * ((float)i + 0.3f) / (float)across_v;
			c.window_east(u1, a, a + (v1 - v0) * 0.4f / (float)across_v, za, zb, glass);
		}
		int const across_u = std::max(1, (int)((u1 - u0) / 0.2f));
		for (int i = 0; i < across_u; i++) {
			float const a = u0 + (u1 - u0) * ((float)i + 0.3f) / (float)across_u;
			// Darker glass than on the east wall, so that the two visible sides differ.
			c.window_south(v1, a, a + (u1 - u0) * 0.4f / (float)across_u, za, zb, glass.scaled(0.85f));
		}
	}
}

// Paints the ground of a tile. Drawers that leave it out, such as platform(), harbour() and
// oil_rig(), paint no ground at all.
void yard(demo_canvas_t& c, demo_rgb_t colour = pavement)
{
	c.ground_diamond(0.02f, colour);
}

pak_node_t picture(draw_t const& draw)
{
	return demo_picture(draw, 32);
}

pak_node_t icon(draw_t const& draw)
{
	return demo_icon(draw, 32);
}

// A building whose tiles are the given pictures, index by index.
pak_node_t building(pak_building_t b, char const* name, std::vector<draw_t> const& tiles, bool with_cursor = false)
{
	// b is a copy, so the fields filled in here do not reach the caller's descriptor.
	b.version = 7;
	b.intro = intro;
	b.retire = retire;
	// kind() leaves climates at 0, which stands for "not chosen" here and becomes bits 1 to 7. A
	// caller that sets climates itself keeps its choice.
	if (!b.climates) {
		b.climates = 0x00FE;
	}
	std::vector<pak_node_t> nodes;
	// The position in tiles becomes the tile's index, so the list has to follow the order of
	// layouts and squares and hold one drawer for each: a building of 4 layouts with 2 squares
	// needs 8. Every tile gets one season with one background picture.
	for (size_t i = 0; i < tiles.size(); i++) {
		pak_tile_season_t season;
		season.background.push_back({ picture(tiles[i]) });
		nodes.push_back(tile_node((uint16)i, 1, { season }));
	}
	if (!with_cursor) {
		return building_node(b, name, std::move(nodes));
	}
	// The icon shows the first tile, so tiles must not be empty when a cursor is asked for.
	pak_node_t const cursor = demo_tool_cursor(name, icon(tiles[0]));
	return building_node(b, name, std::move(nodes), &cursor);
}

// The callers here use gtyp 0 to 2 with utyp 0 for city buildings, and gtyp 3 with a utyp for
// everything else. What extra holds depends on utyp: the way type for stops on a way and for
// depots, 0 or 1 for the two town halls and the two headquarters.
pak_building_t kind(uint8 gtyp, uint32 utyp, uint16 level, uint32 extra = 0, uint8 enables = 0)
{
	pak_building_t b;
	b.gtyp = gtyp;
	b.utyp = utyp;
	b.level = level;
	b.extra_data = extra;
	b.enables = enables;
	b.climates = 0;
	return b;
}

// ---- city buildings ----

void cottage(demo_canvas_t& c)
{
	yard(c, lawn);
	block(c, 0.3f, 0.3f, 0.7f, 0.7f, 1, { 0.90f, 0.86f, 0.75f });
	c.window_south(0.7f, 0.45f, 0.53f, 0, 7, door);
	// The roof starts at the top of the single floor and overhangs the walls by 0.03 on all sides.
	c.gable_roof(0.27f, 0.27f, 0.73f, 0.73f, floor_height, 10, roof_red, true);
}

void house(demo_canvas_t& c)
{
	yard(c, lawn);
	block(c, 0.22f, 0.25f, 0.78f, 0.75f, 2, { 0.85f, 0.80f, 0.66f });
	c.gable_roof(0.2f, 0.23f, 0.8f, 0.77f, 2 * floor_height, 12, roof_brown, false);
}

void townhouse(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.15f, 0.15f, 0.85f, 0.85f, 3, { 0.78f, 0.60f, 0.45f });
	// A rim on the roof; 27 is the top of three floors.
	c.box(0.15f, 0.15f, 0.85f, 0.85f, 27, 29, { 0.6f, 0.45f, 0.35f });
}

void apartments(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.18f, 0.18f, 0.82f, 0.82f, 6, { 0.70f, 0.72f, 0.78f });
	// A small roof house standing on the sixth floor, whose top is at 54.
	c.box(0.4f, 0.4f, 0.6f, 0.6f, 54, 58, { 0.55f, 0.55f, 0.6f });
}

void corner_shop(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.2f, 0.2f, 0.8f, 0.8f, 2, { 0.92f, 0.90f, 0.84f });
	// A striped awning over the shop window.
	for (int i = 0; i < 6; i++) {
		// Six stripes of 0.1 cover the wall from 0.2 to 0.8. Each slopes from height 8 at the wall
		// to 5 at its outer edge.
		float const a = 0.2f + 0.1f * (float)i;
		c.polygon({ { a, 0.8f, 8 }, { a + 0.1f, 0.8f, 8 }, { a + 0.1f, 0.9f, 5 }, { a, 0.9f, 5 } },
		          i % 2 ? demo_rgb_t{ 0.95f, 0.95f, 0.95f } : demo_rgb_t{ 0.15f, 0.55f, 0.25f });
	}
	c.box(0.2f, 0.2f, 0.8f, 0.8f, 18, 19, { 0.4f, 0.4f, 0.4f });
}

void offices(demo_canvas_t& c)
{
	yard(c);
	c.box(0.2f, 0.2f, 0.8f, 0.8f, 0, 60, { 0.45f, 0.60f, 0.72f });
	// Bands of glass every 5 units instead of block()'s floors of 9. The twelfth runs from 57 to
	// 60 and so ends exactly at the top of the box.
	for (int f = 0; f < 12; f++) {
		float const z = 2 + 5 * (float)f;
		c.window_east(0.8f, 0.22f, 0.78f, z, z + 3, glass.scaled(1.1f));
		c.window_south(0.8f, 0.22f, 0.78f, z, z + 3, glass);
	}
}

void workshop(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	c.box(0.15f, 0.25f, 0.85f, 0.75f, 0, 12, { 0.62f, 0.62f, 0.60f });
	c.window_south(0.75f, 0.35f, 0.6f, 0, 9, { 0.3f, 0.3f, 0.32f });
	c.gable_roof(0.13f, 0.23f, 0.87f, 0.77f, 12, 7, roof_grey, true);
	// The chimney starts at the wall top, inside the roof, and rises to 28, well above the ridge
	// at 12 + 7 = 19.
	c.cylinder(0.3f, 0.35f, 0.04f, 12, 28, { 0.55f, 0.3f, 0.25f });
}

void town_hall(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.12f, 0.2f, 0.88f, 0.8f, 2, { 0.90f, 0.84f, 0.62f });
	c.gable_roof(0.1f, 0.18f, 0.9f, 0.82f, 18, 9, roof_red, true);
	// The clock tower.
	c.box(0.42f, 0.42f, 0.62f, 0.62f, 18, 42, { 0.88f, 0.80f, 0.58f });
	// The same clock face on both visible walls of the tower, placed from 32 to 38 so that it
	// clears the main roof, which ends at 18 + 9 = 27.
	c.window_east(0.62f, 0.47f, 0.57f, 32, 38, { 0.97f, 0.97f, 0.92f });
	c.window_south(0.62f, 0.47f, 0.57f, 32, 38, { 0.97f, 0.97f, 0.92f });
	c.pyramid_roof(0.4f, 0.4f, 0.64f, 0.64f, 42, 14, { 0.25f, 0.45f, 0.40f });
}

void city_hall(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.1f, 0.1f, 0.9f, 0.9f, 3, { 0.85f, 0.85f, 0.80f });
	// Columns along the front and a dome.
	for (int i = 0; i < 5; i++) {
		// Five columns from u 0.18 to 0.78. Their centre line at v 0.95 is the middle of the beam
		// drawn below, which rests on their tops at 22.
		float const u = 0.18f + 0.15f * (float)i;
		c.cylinder(u, 0.95f, 0.025f, 0, 22, { 0.95f, 0.95f, 0.92f });
	}
	c.box(0.1f, 0.9f, 0.9f, 1.0f, 22, 26, { 0.9f, 0.9f, 0.86f });
	c.ball(0.5f, 0.5f, 34, 0.16f, { 0.35f, 0.55f, 0.50f });
}

void statue(demo_canvas_t& c)
{
	yard(c, lawn);
	c.box(0.4f, 0.4f, 0.6f, 0.6f, 0, 10, { 0.75f, 0.73f, 0.70f });
	c.cylinder(0.5f, 0.5f, 0.04f, 10, 24, { 0.55f, 0.45f, 0.25f });
	c.ball(0.5f, 0.5f, 27, 0.05f, { 0.6f, 0.5f, 0.28f });
}

void fountain(demo_canvas_t& c)
{
	yard(c);
	c.cylinder(0.5f, 0.5f, 0.28f, 0, 4, { 0.70f, 0.68f, 0.66f });
	c.cylinder(0.5f, 0.5f, 0.22f, 3, 4, { 0.35f, 0.55f, 0.85f });
	c.cylinder(0.5f, 0.5f, 0.04f, 4, 14, { 0.70f, 0.68f, 0.66f });
	c.ball(0.5f, 0.5f, 16, 0.07f, { 0.7f, 0.85f, 1.0f });
}

void castle(demo_canvas_t& c)
{
	yard(c, lawn);
	demo_rgb_t const stone{ 0.66f, 0.63f, 0.58f };
	c.box(0.15f, 0.15f, 0.85f, 0.85f, 0, 16, stone);
	c.box(0.3f, 0.3f, 0.7f, 0.7f, 16, 30, stone.scaled(1.05f));
	// A tower is centred on each corner of the outer wall and rises 10 above it, with a roof
	// exactly as wide as the tower.
	for (float const u : { 0.15f, 0.85f }) {
		for (float const v : { 0.15f, 0.85f }) {
			c.cylinder(u, v, 0.07f, 0, 26, stone);
			c.pyramid_roof(u - 0.07f, v - 0.07f, u + 0.07f, v + 0.07f, 26, 10, roof_red);
		}
	}
	c.window_south(0.85f, 0.45f, 0.55f, 0, 9, door);
}

// Everything above the block is measured from its top, so the storeys can change freely: with 2
// floors top is 18 and the mast ends at 34, with 4 floors they are 36 and 52.
void headquarters(demo_canvas_t& c, int floors)
{
	yard(c);
	block(c, 0.2f, 0.2f, 0.8f, 0.8f, floors, { 0.30f, 0.35f, 0.55f });
	float const top = (float)floors * floor_height;
	c.box(0.35f, 0.35f, 0.65f, 0.65f, top, top + 3, { 0.9f, 0.75f, 0.2f });
	c.box(0.48f, 0.48f, 0.52f, 0.52f, top + 3, top + 16, { 0.6f, 0.6f, 0.6f });
	// The flag hangs from the tip of the mast, 5 high and 0.2 long along v.
	c.polygon({ { 0.5f, 0.5f, top + 16 }, { 0.5f, 0.7f, top + 16 }, { 0.5f, 0.7f, top + 11 }, { 0.5f, 0.5f, top + 11 } },
	          { 0.9f, 0.2f, 0.2f });
}

void foundation(demo_canvas_t& c)
{
	c.box(0.35f, 0.35f, 0.65f, 0.65f, 0, 16, { 0.65f, 0.64f, 0.62f });
}

// ---- stops and depots ----

// A platform along v (layout 0) or along u (layout 1) with a canopy.
void platform(demo_canvas_t& c, bool along_u, float lift, demo_rgb_t roof)
{
	// A strip 0.9 long and 0.24 wide beside the low edge of the tile; along_u swaps the two
	// extents.
	float const u0 = along_u ? 0.05f : 0.08f, u1 = along_u ? 0.95f : 0.32f;
	float const v0 = along_u ? 0.08f : 0.05f, v1 = along_u ? 0.32f : 0.95f;
	c.box(u0, v0, u1, v1, lift, lift + 3, { 0.75f, 0.72f, 0.66f });
	// Two posts on the centre line of the strip, at 0.2 and 0.8 of the tile. They stand on the
	// slab and carry the canopy: with a lift of 14 the slab is at 14 to 17, the posts reach 29 and
	// the roof starts there.
	for (float t : { 0.2f, 0.8f }) {
		float const pu = along_u ? t : (u0 + u1) / 2, pv = along_u ? (v0 + v1) / 2 : t;
		c.box(pu - 0.02f, pv - 0.02f, pu + 0.02f, pv + 0.02f, lift + 3, lift + 15, { 0.3f, 0.3f, 0.32f });
	}
	c.gable_roof(u0, v0, u1, v1, lift + 15, 4, roof, along_u);
}

void bus_stop(demo_canvas_t& c, bool along_u)
{
	// The shelter sits at the middle of the edge, the sign further along the same edge: for a stop
	// along v they are at (0.15, 0.5) and (0.15, 0.85).
	float const u = along_u ? 0.5f : 0.15f, v = along_u ? 0.15f : 0.5f;
	// A shelter and a sign post with a yellow plate.
	c.box(u - 0.12f, v - 0.06f, u + 0.12f, v + 0.06f, 0, 12, glass);
	c.box(u - 0.14f, v - 0.08f, u + 0.14f, v + 0.08f, 12, 14, { 0.2f, 0.45f, 0.25f });
	float const su = along_u ? 0.85f : 0.15f, sv = along_u ? 0.15f : 0.85f;
	c.box(su - 0.015f, sv - 0.015f, su + 0.015f, sv + 0.015f, 0, 20, { 0.4f, 0.4f, 0.4f });
	c.ball(su, sv, 22, 0.05f, { 0.95f, 0.80f, 0.10f });
}

void loading_bay(demo_canvas_t& c, bool along_u)
{
	float const u0 = along_u ? 0.05f : 0.05f, u1 = along_u ? 0.95f : 0.3f;
	float const v0 = along_u ? 0.05f : 0.05f, v1 = along_u ? 0.3f : 0.95f;
	c.box(u0, v0, u1, v1, 0, 5, { 0.6f, 0.55f, 0.45f });
	// The two loads are measured from opposite corners of the ramp, which keeps them on it in
	// either direction.
	c.box(u0 + 0.05f, v0 + 0.05f, u0 + 0.17f, v0 + 0.17f, 5, 11, { 0.72f, 0.52f, 0.28f });
	c.box(u1 - 0.2f, v1 - 0.2f, u1 - 0.07f, v1 - 0.07f, 5, 10, { 0.72f, 0.52f, 0.28f });
}

void terminal(demo_canvas_t& c)
{
	yard(c);
	c.box(0.1f, 0.2f, 0.9f, 0.6f, 0, 14, { 0.88f, 0.88f, 0.90f });
	c.window_south(0.6f, 0.12f, 0.88f, 4, 11, glass);
	c.box(0.65f, 0.65f, 0.8f, 0.8f, 0, 34, { 0.85f, 0.85f, 0.86f });
	// The glass cab sticks out 0.03 over the tower shaft on all sides.
	c.box(0.62f, 0.62f, 0.83f, 0.83f, 34, 40, glass);
}

void harbour(demo_canvas_t& c, bool along_u)
{
	float const u1 = along_u ? 0.95f : 0.35f, v1 = along_u ? 0.35f : 0.95f;
	c.box(0.05f, 0.05f, u1, v1, 0, 5, { 0.55f, 0.50f, 0.45f });
	// A crane over the quay.
	float const cu = along_u ? 0.5f : 0.2f, cv = along_u ? 0.2f : 0.5f;
	c.box(cu - 0.03f, cv - 0.03f, cu + 0.03f, cv + 0.03f, 5, 30, { 0.9f, 0.6f, 0.1f });
	// The jib points across the quay, not along it. For a quay along v it ends at u 0.57, beyond
	// the quay's edge at 0.35.
	float const ju = along_u ? 0 : 0.35f, jv = along_u ? 0.35f : 0;
	c.prism({ { cu - 0.02f, cv - 0.02f, 0 }, { cu + 0.02f + ju, cv - 0.02f + jv, 0 }, { cu + 0.02f + ju, cv + 0.02f + jv, 0 },
	          { cu - 0.02f, cv + 0.02f, 0 } },
	        28, 31, { 0.9f, 0.6f, 0.1f });
}

void post_office(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.2f, 0.2f, 0.8f, 0.8f, 2, { 0.95f, 0.85f, 0.35f });
	c.gable_roof(0.18f, 0.18f, 0.82f, 0.82f, 18, 8, roof_red, true);
	c.window_south(0.8f, 0.42f, 0.58f, 0, 7, { 0.85f, 0.15f, 0.1f });
}

void warehouse(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	c.box(0.15f, 0.15f, 0.85f, 0.85f, 0, 14, { 0.70f, 0.55f, 0.40f });
	c.window_south(0.85f, 0.3f, 0.7f, 0, 10, { 0.35f, 0.35f, 0.36f });
	c.gable_roof(0.13f, 0.13f, 0.87f, 0.87f, 14, 6, roof_grey, true);
}

// A shed with a big door towards its way: layout 0 south, 1 east, 2 north
// and 3 west (the last two on walls the view does not show).
void depot(demo_canvas_t& c, demo_rgb_t wall, float lift, int layout)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	// A raised depot stands on a pillar; without lift there is no height to fill.
	if (lift > 0) {
		c.box(0.4f, 0.4f, 0.6f, 0.6f, 0, lift, { 0.65f, 0.64f, 0.62f });
	}
	c.box(0.15f, 0.15f, 0.85f, 0.85f, lift, lift + 16, wall);
	// Hides the brown door colour of the other buildings inside this function.
	demo_rgb_t const door{ 0.25f, 0.25f, 0.27f };
	if (layout == 0) {
		c.window_south(0.85f, 0.3f, 0.7f, lift, lift + 12, door);
	}
	else if (layout == 1) {
		c.window_east(0.85f, 0.3f, 0.7f, lift, lift + 12, door);
	}
	// The roof turns with bit 0 of the layout, so layouts 0 and 2 share one direction and 1 and 3
	// the other.
	c.gable_roof(0.13f, 0.13f, 0.87f, 0.87f, lift + 16, 9, roof_grey, (layout & 1) != 0);
}

// ---- factories ----

demo_rgb_t const coal{ 0.12f, 0.12f, 0.13f };
demo_rgb_t const brick{ 0.62f, 0.30f, 0.22f };

void mine_tower(demo_canvas_t& c)
{
	yard(c, { 0.45f, 0.42f, 0.38f });
	demo_rgb_t const steel{ 0.35f, 0.30f, 0.28f };
	// Four legs, one near each corner. The deck below starts at 38, under the leg tops at 40, so
	// no gap shows between them.
	for (float const u : { 0.3f, 0.7f }) {
		for (float const v : { 0.3f, 0.7f }) {
			c.box(u - 0.025f, v - 0.025f, u + 0.025f, v + 0.025f, 0, 40, steel);
		}
	}
	c.box(0.28f, 0.28f, 0.72f, 0.72f, 38, 42, steel.scaled(1.2f));
	c.cylinder(0.5f, 0.5f, 0.1f, 42, 44, { 0.6f, 0.6f, 0.6f });
}

void mine_shed(demo_canvas_t& c)
{
	yard(c, { 0.45f, 0.42f, 0.38f });
	block(c, 0.15f, 0.2f, 0.85f, 0.8f, 2, brick);
	c.gable_roof(0.13f, 0.18f, 0.87f, 0.82f, 18, 8, roof_grey, true);
}

void coal_heap(demo_canvas_t& c)
{
	yard(c, { 0.45f, 0.42f, 0.38f });
	// A pyramid roof set on the ground makes the heap; coal_yard() does the same with two lower
	// ones that overlap.
	c.pyramid_roof(0.15f, 0.15f, 0.85f, 0.85f, 0, 22, coal);
}

void hopper(demo_canvas_t& c)
{
	yard(c, { 0.45f, 0.42f, 0.38f });
	// Each pass draws a front and a back leg, which gives four legs under the bin at 14.
	for (float const u : { 0.3f, 0.7f }) {
		c.box(u - 0.03f, 0.3f, u + 0.03f, 0.36f, 0, 14, { 0.3f, 0.3f, 0.3f });
		c.box(u - 0.03f, 0.64f, u + 0.03f, 0.7f, 0, 14, { 0.3f, 0.3f, 0.3f });
	}
	c.box(0.25f, 0.25f, 0.75f, 0.75f, 14, 28, { 0.5f, 0.45f, 0.4f });
	// The coal shows as a layer 1 above the bin's top, set in by 0.03 so that the bin's edge stays
	// visible round it.
	c.box(0.28f, 0.28f, 0.72f, 0.72f, 28, 29, coal);
}

void farmhouse(demo_canvas_t& c)
{
	yard(c, lawn);
	block(c, 0.25f, 0.25f, 0.75f, 0.75f, 2, { 0.95f, 0.92f, 0.82f });
	c.gable_roof(0.22f, 0.22f, 0.78f, 0.78f, 18, 11, roof_red, false);
}

void barn(demo_canvas_t& c)
{
	yard(c, { 0.62f, 0.52f, 0.35f });
	c.box(0.12f, 0.2f, 0.88f, 0.8f, 0, 16, { 0.72f, 0.18f, 0.14f });
	c.window_south(0.8f, 0.4f, 0.6f, 0, 12, { 0.95f, 0.95f, 0.92f });
	// Smaller than the light panel before it by 0.03 at the sides and 1 at top and bottom, which
	// leaves a frame round the door.
	c.window_south(0.8f, 0.43f, 0.57f, 1, 11, { 0.45f, 0.12f, 0.1f });
	c.gable_roof(0.1f, 0.18f, 0.9f, 0.82f, 16, 14, { 0.35f, 0.33f, 0.32f }, true);
}

void silo(demo_canvas_t& c)
{
	yard(c, { 0.62f, 0.52f, 0.35f });
	c.cylinder(0.4f, 0.45f, 0.14f, 0, 40, { 0.80f, 0.80f, 0.78f });
	// Centred on the cylinder's top, so the upper half forms the dome. The radius is slightly
	// smaller than the cylinder's 0.14 so that it does not stick out; the second silo is built the
	// same way.
	c.ball(0.4f, 0.45f, 40, 0.13f, { 0.55f, 0.58f, 0.62f });
	c.cylinder(0.7f, 0.7f, 0.09f, 0, 26, { 0.70f, 0.25f, 0.20f });
	c.ball(0.7f, 0.7f, 26, 0.085f, { 0.5f, 0.5f, 0.5f });
}

void hay_yard(demo_canvas_t& c)
{
	yard(c, { 0.62f, 0.52f, 0.35f });
	demo_rgb_t const hay{ 0.92f, 0.80f, 0.35f };
	c.cylinder(0.3f, 0.35f, 0.09f, 0, 9, hay);
	c.cylinder(0.55f, 0.3f, 0.09f, 0, 9, hay);
	c.cylinder(0.45f, 0.6f, 0.09f, 0, 9, hay);
	// A fence along the south edge.
	c.box(0.05f, 0.9f, 0.95f, 0.93f, 3, 5, { 0.6f, 0.45f, 0.25f });
}

void mill_house(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.15f, 0.2f, 0.85f, 0.8f, 3, { 0.80f, 0.75f, 0.62f });
	c.gable_roof(0.13f, 0.18f, 0.87f, 0.82f, 27, 10, roof_brown, true);
}

void mill_silos(demo_canvas_t& c)
{
	yard(c);
	c.cylinder(0.3f, 0.62f, 0.17f, 0, 34, { 0.88f, 0.86f, 0.80f });
	c.cylinder(0.68f, 0.38f, 0.17f, 0, 34, { 0.88f, 0.86f, 0.80f });
	c.box(0.3f, 0.45f, 0.7f, 0.55f, 34, 37, { 0.5f, 0.5f, 0.5f });
}

void grocery(demo_canvas_t& c)
{
	yard(c);
	block(c, 0.15f, 0.15f, 0.85f, 0.85f, 1, { 0.96f, 0.94f, 0.88f });
	c.box(0.15f, 0.15f, 0.85f, 0.85f, 9, 11, { 0.2f, 0.6f, 0.3f });
	// The shop sign on the roof.
	c.polygon({ { 0.3f, 0.6f, 11 }, { 0.7f, 0.6f, 11 }, { 0.7f, 0.6f, 18 }, { 0.3f, 0.6f, 18 } }, { 0.95f, 0.55f, 0.10f });
}

void cooling_tower(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	// Three stacked cylinders with radii 0.36, 0.3 and 0.33 suggest the narrow waist of a cooling
	// tower. Each starts where the one below ends.
	c.cylinder(0.5f, 0.5f, 0.36f, 0, 12, { 0.75f, 0.74f, 0.72f });
	c.cylinder(0.5f, 0.5f, 0.3f, 12, 32, { 0.78f, 0.77f, 0.75f });
	c.cylinder(0.5f, 0.5f, 0.33f, 32, 40, { 0.80f, 0.79f, 0.77f });
}

void turbine_hall(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	block(c, 0.1f, 0.15f, 0.9f, 0.85f, 3, { 0.58f, 0.60f, 0.65f });
	c.box(0.1f, 0.15f, 0.9f, 0.85f, 27, 29, { 0.4f, 0.4f, 0.45f });
}

void chimney(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	c.box(0.25f, 0.25f, 0.75f, 0.75f, 0, 10, brick);
	// Five sections of 10 stacked on the base, from 10 up to 60. Even ones are red, so the chimney
	// begins and ends in red.
	for (int i = 0; i < 5; i++) {
		float const z0 = 10 + 10 * (float)i;
		c.cylinder(0.5f, 0.5f, 0.07f, z0, z0 + 10, i % 2 ? demo_rgb_t{ 0.9f, 0.9f, 0.9f } : demo_rgb_t{ 0.8f, 0.2f, 0.15f });
	}
}

void coal_yard(demo_canvas_t& c)
{
	yard(c, { 0.45f, 0.42f, 0.38f });
	c.pyramid_roof(0.1f, 0.1f, 0.6f, 0.6f, 0, 12, coal);
	c.pyramid_roof(0.45f, 0.45f, 0.9f, 0.9f, 0, 10, coal);
}

demo_rgb_t const oil_black{ 0.10f, 0.09f, 0.08f };
demo_rgb_t const tank_white{ 0.86f, 0.86f, 0.83f };

// A pump jack on a concrete pad, its beam rocking over a tank.
void pump_jack(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.50f, 0.40f });
	c.box(0.2f, 0.35f, 0.8f, 0.65f, 0, 2, { 0.62f, 0.62f, 0.60f });
	c.box(0.45f, 0.45f, 0.55f, 0.55f, 2, 16, { 0.30f, 0.30f, 0.32f });
	c.box(0.2f, 0.46f, 0.8f, 0.54f, 16, 19, oil_black);
	c.box(0.18f, 0.44f, 0.26f, 0.56f, 9, 19, { 0.80f, 0.65f, 0.10f });  // the horse head
	c.cylinder(0.75f, 0.78f, 0.1f, 0, 10, tank_white.scaled(0.8f));
}

// Shared by the oil well, the refinery and the oil power plant: a change here shows in all three.
void oil_tanks(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	c.cylinder(0.33f, 0.35f, 0.2f, 0, 14, tank_white);
	c.cylinder(0.68f, 0.68f, 0.2f, 0, 14, tank_white.scaled(0.95f));
	c.box(0.3f, 0.5f, 0.7f, 0.54f, 4, 6, { 0.4f, 0.4f, 0.42f });  // the pipe between them
}

void distillation_column(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	c.box(0.15f, 0.15f, 0.85f, 0.85f, 0, 2, { 0.60f, 0.60f, 0.58f });
	c.cylinder(0.35f, 0.4f, 0.09f, 2, 48, { 0.72f, 0.72f, 0.74f });
	c.cylinder(0.65f, 0.6f, 0.07f, 2, 36, { 0.68f, 0.68f, 0.70f });
	for (int i = 0; i < 4; i++) {
		// Platforms at 10, 19, 28 and 37 round the taller column, standing out by 0.01 beyond its
		// radius of 0.09.
		float const z = 10 + 9 * (float)i;
		c.cylinder(0.35f, 0.4f, 0.1f, z, z + 1, { 0.35f, 0.35f, 0.38f });  // the platforms
	}
}

void refinery_plant(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	block(c, 0.12f, 0.2f, 0.6f, 0.8f, 1, { 0.70f, 0.68f, 0.62f });
	c.box(0.65f, 0.3f, 0.9f, 0.45f, 0, 6, { 0.40f, 0.40f, 0.42f });
	c.box(0.65f, 0.55f, 0.9f, 0.7f, 0, 6, { 0.40f, 0.40f, 0.42f });
}

void flare_stack(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	c.cylinder(0.5f, 0.5f, 0.05f, 0, 44, { 0.55f, 0.55f, 0.58f });
	c.ball(0.5f, 0.5f, 46, 0.06f, { 1.0f, 0.6f, 0.15f });  // the flame
	c.cylinder(0.25f, 0.72f, 0.13f, 0, 10, tank_white);
}

// A platform on four legs over the sea, with a derrick and a tank.
void oil_rig(demo_canvas_t& c)
{
	demo_rgb_t const leg{ 0.40f, 0.40f, 0.42f };
	// The legs are 0.06 wide and start at 0.2 and 0.74, so they end at 0.26 and 0.8: the same
	// distance from both edges of the tile and well inside the deck.
	for (float const u : { 0.2f, 0.74f }) {
		for (float const v : { 0.2f, 0.74f }) {
			c.box(u, v, u + 0.06f, v + 0.06f, 0, 10, leg);
		}
	}
	c.box(0.15f, 0.15f, 0.85f, 0.85f, 10, 13, { 0.62f, 0.60f, 0.55f });
	c.box(0.25f, 0.25f, 0.45f, 0.45f, 13, 38, { 0.80f, 0.30f, 0.15f });  // the derrick
	c.cylinder(0.65f, 0.65f, 0.12f, 13, 22, tank_white);
}

void oil_boiler_house(demo_canvas_t& c)
{
	yard(c, { 0.55f, 0.53f, 0.50f });
	block(c, 0.12f, 0.15f, 0.88f, 0.85f, 2, { 0.66f, 0.58f, 0.48f });
	c.box(0.12f, 0.15f, 0.88f, 0.85f, 18, 20, { 0.35f, 0.35f, 0.38f });
	c.cylinder(0.7f, 0.35f, 0.07f, 20, 44, { 0.75f, 0.75f, 0.75f });
}

// Two pictures in a fixed order, green crop first and ripe crop second. The farm's field class
// refers to this skin by the name WheatField, so both places must spell it alike.
pak_node_t wheat_field()
{
	std::vector<pak_node_t> images;
	for (int ripe = 0; ripe < 2; ripe++) {
		demo_canvas_t c;
		demo_rgb_t const crop = ripe ? demo_rgb_t{ 0.90f, 0.78f, 0.30f } : demo_rgb_t{ 0.45f, 0.68f, 0.25f };
		// The darker ground stays visible between the strips of crop and forms the furrows.
		c.ground_diamond(0, crop.scaled(0.8f));
		// Furrows along u.
		for (int row = 0; row < 8; row++) {
			// Strips 0.06 wide every 0.12: the first starts at 0.06, the eighth runs from 0.90 to
			// 0.96.
			float const v = 0.06f + 0.12f * (float)row;
			c.polygon({ { 0.03f, v, 0 }, { 0.97f, v, 0 }, { 0.97f, v + 0.06f, 0 }, { 0.03f, v + 0.06f, 0 } }, crop, false);
		}
		images.push_back(c.node());
	}
	return skin_node(obj_field, "WheatField", std::move(images));
}

// The name is what the factory_smoke_node() calls in demo_factories() refer to; renaming the skin
// means changing them too.
pak_node_t smoke()
{
	std::vector<pak_node_t> images;
	for (int i = 0; i < 4; i++) {
		demo_canvas_t c(32);
		// From picture to picture the cloud grows and rises: the radius goes from 0.06 to 0.12 and
		// the height from 40 to 52. The second puff keeps 0.8 of that radius and stays 6 higher.
		float const r = 0.06f + 0.02f * (float)i;
		c.ball(0.5f, 0.5f, 40 + 4 * (float)i, r, { 0.78f, 0.78f, 0.80f });
		c.ball(0.55f, 0.45f, 46 + 4 * (float)i, r * 0.8f, { 0.85f, 0.85f, 0.87f });
		images.push_back(c.node());
	}
	return skin_node(obj_smoke, "Smoke", std::move(images));
}

// For factories without cursor or enabled goods of their own. tiles needs x * y drawers, row by
// row: four for a 2 by 2 building, two for a 2 by 1 one.
pak_node_t factory_building(char const* name, sint16 x, sint16 y, std::vector<draw_t> const& tiles)
{
	pak_building_t b = kind(3, 4, 1);
	b.x = x;
	b.y = y;
	return building(b, name, tiles);
}

// Crude oil from the sea. Weight 0: the map generator never places it, so
// generated maps stay as they were; the editor and tests place it by hand.
pak_node_t oil_rig_factory()
{
	pak_factory_t rig;
	rig.platzierung = 1;  // in the water
	rig.produktivitaet = 24;
	rig.bereich = 8;
	rig.gewichtung = 0;
	rig.kennfarbe = 44;
	// Its public dock takes goods: ships load at the rig itself.
	pak_building_t const building_kind = kind(3, 4, 1, 0, 4);
	// Sells the same "Crude Oil" as the oil well, so the refinery can be supplied from either. It
	// needs no supplies itself and has no smoke.
	return factory_node(rig, building(building_kind, "Oil Rig", { oil_rig }), nullptr, {}, { product_node("Crude Oil", 160, 256) });
}

} // namespace

std::vector<pak_node_t> demo_houses()
{
	std::vector<pak_node_t> nodes;
	nodes.push_back(building(kind(0, 0, 1), "Cottage", { cottage }));
	nodes.push_back(building(kind(0, 0, 2), "House", { house }));
	nodes.push_back(building(kind(0, 0, 4), "Townhouse", { townhouse }));
	nodes.push_back(building(kind(0, 0, 7), "Apartments", { apartments }));
	nodes.push_back(building(kind(1, 0, 1), "Corner Shop", { corner_shop }));
	nodes.push_back(building(kind(1, 0, 5), "Offices", { offices }));
	nodes.push_back(building(kind(2, 0, 1), "Workshop", { workshop }));
	// The two town halls share utyp 5 and the two headquarters below utyp 7; the last argument of
	// kind(), 0 or 1, tells the members of a pair apart.
	nodes.push_back(building(kind(3, 5, 1, 0), "Town Hall", { town_hall }));
	nodes.push_back(building(kind(3, 5, 3, 1), "City Hall", { city_hall }));
	nodes.push_back(building(kind(3, 3, 2), "Statue", { statue }));
	nodes.push_back(building(kind(3, 1, 2), "Fountain", { fountain }));
	nodes.push_back(building(kind(3, 2, 3), "Castle", { castle }));
	// The lambda fixes the number of floors, since a tile drawer takes nothing but the canvas. The
	// final true adds the cursor with its icon, which the city buildings do without.
	nodes.push_back(building(kind(3, 7, 1, 0), "Company Office", { [](demo_canvas_t& c) { headquarters(c, 2); } }, true));
	nodes.push_back(building(kind(3, 7, 3, 1), "Company Tower", { [](demo_canvas_t& c) { headquarters(c, 4); } }, true));
	nodes.push_back(building(kind(3, 6, 1), "MonorailGround", { foundation }));
	return nodes;
}

std::vector<pak_node_t> demo_stations()
{
	std::vector<pak_node_t> nodes;
	// One row of the table becomes one building with two layouts; draw gets false for the layout
	// along v and true for the one along u.
	struct stop_t
	{
		char const* name;
		uint32 utyp, waytype;
		// A set of bits: BusStop has 1, PostOffice further down 2, TruckStop and Warehouse 4, and
		// 5 joins 1 and 4.
		uint8 enables;
		std::function<void(demo_canvas_t&, bool)> draw;
	};
	demo_rgb_t const canopy_red{ 0.65f, 0.2f, 0.15f };
	std::vector<stop_t> const stops = {
		{ "BusStop", 34, 1, 1, bus_stop },
		{ "TruckStop", 34, 1, 4, loading_bay },
		{ "TrainStation", 34, 2, 5, [=](demo_canvas_t& c, bool u) { platform(c, u, 0, canopy_red); } },
		{ "TramStop", 34, 7, 1, bus_stop },
		{ "NarrowStation", 34, 8, 5, [](demo_canvas_t& c, bool u) { platform(c, u, 0, { 0.25f, 0.45f, 0.65f }); } },
		{ "MonorailStop", 34, 5, 1, [](demo_canvas_t& c, bool u) { platform(c, u, 14, { 0.75f, 0.75f, 0.8f }); } },
		{ "MaglevStation", 34, 6, 1, [](demo_canvas_t& c, bool u) { platform(c, u, 3, { 0.2f, 0.35f, 0.75f }); } },
		{ "Harbour", 11, 3, 5, harbour },
	};
	for (stop_t const& s : stops) {
		pak_building_t b = kind(3, s.utyp, 1, s.waytype, s.enables);
		// Has to match the two drawers handed to building() below.
		b.layouts = 2;
		// Both lambdas keep their own copy of the drawer, so neither refers back to the table row.
		auto const draw = s.draw;
		nodes.push_back(building(b, s.name, { [draw](demo_canvas_t& c) { draw(c, false); }, [draw](demo_canvas_t& c) { draw(c, true); } },
		                         true));
	}
	// A stop on a way has two layouts at least, here one picture for both.
	pak_building_t airport = kind(3, 34, 2, 16, 5);
	airport.layouts = 2;
	nodes.push_back(building(airport, "Airport", { terminal, terminal }, true));

	// Pieces of a platform join their neighbours: bit 0 of the layout is the
	// orientation, bits 2 and 4 the open ends, bit 8 the look beside another
	// platform (here the canopy's colour).
	pak_building_t platform_kind = kind(3, 34, 1, 2, 3);
	platform_kind.layouts = 16;
	platform_kind.underground_mode = 2;  // above and below ground
	std::vector<draw_t> platform_tiles;
	for (int l = 0; l < 16; l++) {
		// Bit 8 picks the canopy colour and bit 1 the direction; the open ends do not alter the
		// picture. Layout 9, for example, is blue and runs along u, and layouts 0, 2, 4 and 6 look
		// alike.
		demo_rgb_t const roof = l & 8 ? demo_rgb_t{ 0.2f, 0.35f, 0.6f } : canopy_red;
		float const lift = 0;
		// Captured by value because the lambdas run later, inside building(), when l, roof and
		// lift of this pass no longer exist.
		platform_tiles.push_back([=](demo_canvas_t& c) { platform(c, (l & 1) != 0, lift, roof); });
	}
	nodes.push_back(building(platform_kind, "Platform", platform_tiles, true));

	// A station only for tunnels.
	pak_building_t subway = kind(3, 34, 1, 2, 1);
	subway.layouts = 2;
	subway.underground_mode = 1;
	nodes.push_back(building(subway, "SubwayStation", { [=](demo_canvas_t& c) { platform(c, false, 0, canopy_red); },
	                                                    [=](demo_canvas_t& c) { platform(c, true, 0, canopy_red); } },
	                         true));

	// A road terminus facing the end of its road: south, east, north, west.
	pak_building_t terminus = kind(3, 34, 2, 1, 1);
	terminus.layouts = 4;
	std::vector<draw_t> terminus_tiles;
	for (int l = 0; l < 4; l++) {
		// Four layouts but two pictures: facing south and north look the same, and so do east and
		// west.
		terminus_tiles.push_back([=](demo_canvas_t& c) { bus_stop(c, (l & 1) != 0); });
	}
	nodes.push_back(building(terminus, "BusTerminal", terminus_tiles, true));

	// A pier from the coast slope over one square of water, and a station
	// hall of two squares beside platforms; four layouts each, the tiles of
	// a layout row by row.
	pak_building_t pier = kind(3, 11, 1, 3, 5);
	pier.layouts = 4;
	pier.x = 1;
	pier.y = 2;
	pak_building_t hall = kind(3, 35, 1, 2, 1);
	hall.layouts = 4;
	hall.x = 2;
	hall.y = 1;
	std::vector<draw_t> pier_tiles, hall_tiles;
	for (int l = 0; l < 4; l++) {
		// Both squares of a layout get the same picture, at index 2 * l + t. The outer loop must
		// run over the layouts, or squares of different layouts would be mixed.
		for (int t = 0; t < 2; t++) {
			pier_tiles.push_back([=](demo_canvas_t& c) { harbour(c, (l & 1) != 0); });
			// The test is the reverse of the pier's: layout 0 of the pier is 1 by 2 and drawn
			// along v, while layout 0 of the hall is 2 by 1 and drawn along u.
			hall_tiles.push_back([=](demo_canvas_t& c) { platform(c, (l & 1) == 0, 0, { 0.55f, 0.4f, 0.3f }); });
		}
	}
	nodes.push_back(building(pier, "Pier", pier_tiles, true));
	// A quay on the slope square alone whose pieces join side by side: 16
	// layouts, bits 2 and 4 the open ends.
	pak_building_t quay = kind(3, 11, 1, 3, 5);
	quay.layouts = 16;
	std::vector<draw_t> quay_tiles;
	// All 16 layouts need a tile although only bit 0 changes the picture.
	for (int l = 0; l < 16; l++) {
		quay_tiles.push_back([=](demo_canvas_t& c) { harbour(c, (l & 1) != 0); });
	}
	nodes.push_back(building(quay, "Quay", quay_tiles, true));
	nodes.push_back(building(hall, "StationHall", hall_tiles, true));
	// Extra is 0 for this building and the next: unlike the station hall with the same utyp, they
	// are tied to no way type.
	nodes.push_back(building(kind(3, 35, 1, 0, 2), "PostOffice", { post_office }, true));
	nodes.push_back(building(kind(3, 35, 1, 0, 4), "Warehouse", { warehouse }, true));

	struct depot_t
	{
		char const* name;
		// The same numbers as in the stops above: TrainStation and TrainDepot both have 2, Airport
		// and Hangar both 16.
		uint32 waytype;
		demo_rgb_t wall;
		// Matches the platform of the same way, 14 for the monorail and 3 for the maglev, so that
		// depot and stop stand at one height.
		float lift;
	};
	depot_t const depots[] = {
		{ "BusDepot", 1, { 0.75f, 0.68f, 0.55f }, 0 },    { "TrainDepot", 2, { 0.62f, 0.30f, 0.22f }, 0 },
		{ "TramDepot", 7, { 0.85f, 0.72f, 0.30f }, 0 },   { "NarrowDepot", 8, { 0.40f, 0.50f, 0.62f }, 0 },
		{ "MonorailDepot", 5, { 0.80f, 0.80f, 0.84f }, 14 }, { "MaglevDepot", 6, { 0.85f, 0.87f, 0.92f }, 3 },
		{ "Shipyard", 3, { 0.50f, 0.55f, 0.60f }, 0 },    { "Hangar", 16, { 0.70f, 0.72f, 0.75f }, 0 },
	};
	for (depot_t const& d : depots) {
		demo_rgb_t const wall = d.wall;
		float const lift = d.lift;
		pak_building_t b = kind(3, 33, 1, d.waytype);
		b.layouts = 4;
		std::vector<draw_t> tiles;
		for (int l = 0; l < 4; l++) {
			// depot() works out door and roof from the layout number, so the four lambdas differ
			// in l alone.
			tiles.push_back([=](demo_canvas_t& c) { depot(c, wall, lift, l); });
		}
		// The icon is taken from layout 0, whose door is on the visible south wall.
		nodes.push_back(building(b, d.name, tiles, true));
	}
	return nodes;
}

// Goods tie the factories together by name, so a supplier_node() must spell its goods exactly as
// the product_node() of the maker does. Coal goes to the coal power plant; Grain goes to the mill
// and Flour on to the grocery; Crude Oil goes to the refinery and Fuel Oil on to the oil power
// plant.
std::vector<pak_node_t> demo_factories()
{
	std::vector<pak_node_t> nodes;
	nodes.push_back(wheat_field());
	nodes.push_back(smoke());

	pak_factory_t mine;
	mine.produktivitaet = 30;
	mine.bereich = 10;
	// Weights in this set: 20 for the mine and the farm, 15 for the oil well, 0 for the oil rig
	// and 10 for the others.
	mine.gewichtung = 20;
	mine.kennfarbe = 20;
	pak_node_t const mine_smoke = factory_smoke_node("Smoke", 1, 0, 0, -20, 3);
	nodes.push_back(factory_node(mine, factory_building("Coal Mine", 2, 2, { mine_tower, mine_shed, coal_heap, hopper }), &mine_smoke,
	                             {}, { product_node("Coal", 200, 256) }));

	pak_factory_t plant;
	plant.produktivitaet = 40;
	plant.gewichtung = 10;
	plant.kennfarbe = 130;
	// The two power plants have an empty product list and set an electric amount instead, 400 here
	// and 300 for the oil-fired one.
	plant.electric_amount = 400;
	// The 0, 1 after the name is the chimney's square: third in a 2 by 2 list that runs row by
	// row. Moving the chimney within the tiles means changing these numbers as well.
	pak_node_t const plant_smoke = factory_smoke_node("Smoke", 0, 1, 0, -40, 1);
	nodes.push_back(factory_node(plant, factory_building("Coal Power Plant", 2, 2, { cooling_tower, turbine_hall, chimney, coal_yard }),
	                             &plant_smoke, { supplier_node("Coal", 400, 1, 256) }, {}));

	pak_factory_t farm;
	farm.produktivitaet = 20;
	farm.bereich = 8;
	farm.gewichtung = 20;
	farm.kennfarbe = 60;
	// Refers to the skin made by wheat_field(). The farm is the one factory here that hands a
	// field group to factory_node().
	pak_node_t const fields = field_group_node(3, 20, 8, 2, 4, { field_class_node("WheatField", 0, 5, 20, 100) });
	nodes.push_back(factory_node(farm, factory_building("Farm", 2, 2, { farmhouse, barn, silo, hay_yard }), nullptr, {},
	                             { product_node("Grain", 150, 256) }, &fields));

	pak_factory_t mill;
	mill.produktivitaet = 25;
	mill.gewichtung = 10;
	mill.kennfarbe = 90;
	mill.pax_level = 10;
	nodes.push_back(factory_node(mill, factory_building("Flour Mill", 2, 1, { mill_house, mill_silos }), nullptr,
	                             { supplier_node("Grain", 300, 1, 256) }, { product_node("Flour", 200, 200) }));

	pak_factory_t well;
	well.produktivitaet = 24;
	well.bereich = 8;
	well.gewichtung = 15;
	well.kennfarbe = 40;
	nodes.push_back(factory_node(well, factory_building("Oil Well", 2, 1, { pump_jack, oil_tanks }), nullptr, {},
	                             { product_node("Crude Oil", 160, 256) }));

	pak_factory_t refinery;
	refinery.produktivitaet = 30;
	refinery.gewichtung = 10;
	refinery.kennfarbe = 110;
	refinery.pax_level = 12;
	// Square 1, 1 is the fourth tile, the flare stack, and 46 is the height at which flare_stack()
	// puts its flame.
	pak_node_t const refinery_smoke = factory_smoke_node("Smoke", 1, 1, 0, -46, 1);
	nodes.push_back(factory_node(refinery, factory_building("Oil Refinery", 2, 2, { distillation_column, refinery_plant, oil_tanks, flare_stack }),
	                             &refinery_smoke, { supplier_node("Crude Oil", 300, 1, 256) }, { product_node("Fuel Oil", 240, 192) }));

	pak_factory_t oil_plant;
	oil_plant.produktivitaet = 30;
	oil_plant.gewichtung = 10;
	oil_plant.kennfarbe = 140;
	oil_plant.electric_amount = 300;
	// Square 0, 0 is the boiler house, whose chimney ends at 44.
	pak_node_t const oil_plant_smoke = factory_smoke_node("Smoke", 0, 0, 10, -44, 1);
	nodes.push_back(factory_node(oil_plant, factory_building("Oil Power Plant", 2, 1, { oil_boiler_house, oil_tanks }),
	                             &oil_plant_smoke, { supplier_node("Fuel Oil", 300, 1, 256) }, {}));

	nodes.push_back(oil_rig_factory());

	pak_factory_t shop;
	shop.platzierung = 2;
	shop.produktivitaet = 10;
	shop.gewichtung = 10;
	shop.kennfarbe = 170;
	shop.pax_level = 20;
	shop.pax_boost = 64;   // customers and mail raise the shop's turnover
	shop.mail_boost = 32;
	// The end of the grain chain: the shop takes Flour and has no product of its own.
	nodes.push_back(factory_node(shop, factory_building("Grocery", 1, 1, { grocery }), nullptr,
	                             { supplier_node("Flour", 200, 1, 256) }, {}));
	return nodes;
}
