// Goods, ways and vehicles of the demo set.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "demo_geometry.h"
#include "demo_parts.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_vehicles.h"
#include "pakwriter/pak_ways.h"

namespace {

// Turns tables of looks into the pak nodes for goods, ways and vehicles. A way look holds
// functions that paint one arm and the centre; draw_way puts them together for a direction mask,
// and way does so for the flat, sloping and diagonal pictures. A vehicle look holds one drawing
// function, which vehicle runs for eight headings, empty and loaded. demo_way_surface lets other
// drawings, such as bridges and crossings, lay the same surfaces. The tables are built anew at
// each call, so no state is shared but the canvas passed in.
constexpr uint16 intro = 1900 * 12;
constexpr uint16 retire = 2999 * 12;

typedef demo_uv_t uv_t;

// The look of one way kind: what lies along each arm from the centre.
struct way_look_t
{
	// Serves as the node's name and as the key that demo_way_surface looks for, so it must be
	// unique in the table.
	char const* name;
	// The pair tells ways apart: Track and Tramway share wtyp 2, Taxiway and Runway share 16, and
	// only styp differs.
	uint8 wtyp, styp;
	uint32 topspeed;
	// from and to are not always centre and edge: a diagonal passes two edges and mask 0 a short
	// stub. They must differ, since track_arm divides by their distance.
	std::function<void(demo_canvas_t&, int slope, uv_t from, uv_t to)> arm;
	// May be empty; draw_way tests it before the call.
	std::function<void(demo_canvas_t&, int slope)> centre;
};

// The arms of a direction mask (plus the straight-through ones of a
// single direction), drawn on the slope; a diagonal joins two edges.
void draw_way(demo_canvas_t& c, way_look_t const& look, int ribi, int slope, bool diagonal)
{
	uv_t const centre{ 0.5f, 0.5f };
	// Needs a mask with two bits set, as both ends are used: ribi 6 joins edges 1 and 2.
	if (diagonal) {
		uv_t ends[2];
		int n = 0;
		for (int k = 0; k < 4 && n < 2; k++) {
			if (ribi & (1 << k)) {
				ends[n++] = demo_edge_mid[k];
			}
		}
		look.arm(c, slope, ends[0], ends[1]);
		if (look.centre) {
			look.centre(c, slope);
		}
		return;
	}
	// Each bit paints its own arm from the centre, so a single direction gives half a way that
	// stops in the middle of the tile.
	for (int k = 0; k < 4; k++) {
		if (ribi & (1 << k)) {
			look.arm(c, slope, centre, demo_edge_mid[k]);
		}
	}
	if (ribi == 0) {
		// A way going nowhere yet: a short stub.
		look.arm(c, slope, { 0.5f, 0.38f }, { 0.5f, 0.62f });
	}
	// Comes after the arms, so that it covers the place where they meet.
	if (look.centre) {
		look.centre(c, slope);
	}
}

pak_node_t way_picture(way_look_t const& look, int ribi, int slope, bool diagonal, int extra_top = 0)
{
	demo_canvas_t c(extra_top);
	draw_way(c, look, ribi, slope, diagonal);
	return c.node();
}

demo_rgb_t const asphalt{ 0.36f, 0.36f, 0.38f };
demo_rgb_t const ballast{ 0.52f, 0.47f, 0.40f };
demo_rgb_t const sleeper{ 0.38f, 0.26f, 0.16f };
demo_rgb_t const steel{ 0.80f, 0.82f, 0.86f };
demo_rgb_t const concrete{ 0.72f, 0.71f, 0.68f };

// Builds up three layers by height: bed at 0, sleepers at 0.5, rails at 1. gauge is the distance
// from the middle line to a rail, so the rails lie two gauges apart.
void track_arm(demo_canvas_t& c, int slope, uv_t a, uv_t b, float gauge, demo_rgb_t bed)
{
	demo_strip(c, slope, a, b, gauge * 1.9f, 0, bed);
	float const du = b.u - a.u, dv = b.v - a.v;
	float const length = std::sqrt(du * du + dv * dv);
	// An arm 0.5 long gives (int)5.55 = 5, and the loop then lays 6 sleepers.
	int const sleepers = (int)(length / 0.09f);
	for (int i = 0; i <= sleepers; i++) {
		// The half step keeps the spacing even across joints: with 6 sleepers on 0.5 the gap is
		// 0.083, and the first lies half of that from the centre, as does its neighbour on the
		// opposite arm.
		float const t = ((float)i + 0.5f) / (float)(sleepers + 1);
		uv_t const m{ a.u + du * t, a.v + dv * t };
		// A sleeper is a strip only 0.035 long in the direction of the track but wide across it.
		uv_t const m2{ m.u + du / length * 0.035f, m.v + dv / length * 0.035f };
		demo_strip(c, slope, m, m2, gauge * 1.5f, 0.5f, sleeper);
	}
	// The direction turned by a quarter and scaled to gauge; adding it with either sign gives the
	// two rails.
	float const pu = -dv / length * gauge, pv = du / length * gauge;
	for (float const side : { -1.0f, 1.0f }) {
		demo_strip(c, slope, { a.u + pu * side, a.v + pv * side }, { b.u + pu * side, b.v + pv * side }, 0.018f, 1.0f, steel);
	}
}

// The order here is the order of the way nodes in demo_ways. The small heights in the strips are
// layers: what has to show on top needs the larger one.
std::vector<way_look_t> way_looks()
{
	std::vector<way_look_t> looks;
	looks.push_back({ "Road", 1, 0, 50,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) {
			// The lighter, wider strip lies underneath and shows only as an edge on both sides of
			// the asphalt.
			demo_strip(c, s, a, b, 0.2f, 0, asphalt.scaled(1.15f));
			demo_strip(c, s, a, b, 0.16f, 0.2f, asphalt);
			// The centre dashes.
			for (float t = 0.15f; t < 0.95f; t += 0.3f) {
				// t takes 0.15, 0.45 and 0.75, so an arm has three dashes, the last ending at
				// 0.89, short of the edge.
				uv_t const p{ a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t };
				uv_t const q{ a.u + (b.u - a.u) * (t + 0.14f), a.v + (b.v - a.v) * (t + 0.14f) };
				demo_strip(c, s, p, q, 0.015f, 0.4f, { 0.95f, 0.95f, 0.90f });
			}
		},
		[](demo_canvas_t& c, int s) { demo_strip(c, s, { 0.3f, 0.5f }, { 0.7f, 0.5f }, 0.16f, 0.3f, asphalt); } });
	looks.push_back({ "Track", 2, 0, 120,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) { track_arm(c, s, a, b, 0.09f, ballast); }, nullptr });
	looks.push_back({ "Tramway", 2, 7, 60,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) { track_arm(c, s, a, b, 0.07f, { 0.62f, 0.60f, 0.58f }); }, nullptr });
	looks.push_back({ "NarrowTrack", 8, 0, 70,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) { track_arm(c, s, a, b, 0.06f, ballast.scaled(0.9f)); }, nullptr });
	looks.push_back({ "Canal", 3, 0, 20,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) {
			demo_strip(c, s, a, b, 0.26f, 0, { 0.55f, 0.52f, 0.48f });
			demo_strip(c, s, a, b, 0.21f, 0.2f, { 0.20f, 0.42f, 0.75f });
		},
		nullptr });
	looks.push_back({ "Monorail", 5, 0, 150,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) {
			demo_strip(c, s, a, b, 0.06f, 14, concrete);
			demo_strip(c, s, a, b, 0.035f, 15, concrete.scaled(1.1f));
		},
		[](demo_canvas_t& c, int s) {
			(void)s;
			// The post ends at 14, the height at which the beam's lower strip lies.
			c.box(0.45f, 0.45f, 0.55f, 0.55f, 0, 14, concrete.scaled(0.9f));
		} });
	looks.push_back({ "Maglev", 6, 0, 300,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) {
			demo_strip(c, s, a, b, 0.16f, 2, concrete);
			demo_strip(c, s, a, b, 0.05f, 3, { 0.2f, 0.35f, 0.75f });
		},
		nullptr });
	looks.push_back({ "Taxiway", 16, 0, 30,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) {
			demo_strip(c, s, a, b, 0.24f, 0, asphalt.scaled(1.1f));
			demo_strip(c, s, a, b, 0.015f, 0.3f, { 0.95f, 0.8f, 0.1f });
		},
		nullptr });
	looks.push_back({ "Runway", 16, 1, 500,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) {
			demo_strip(c, s, a, b, 0.34f, 0, asphalt.scaled(0.8f));
			for (float t = 0.1f; t < 0.95f; t += 0.25f) {
				// Four marks, at 0.1, 0.35, 0.6 and 0.85; the last ends at 0.97, still inside the
				// arm.
				uv_t const p{ a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t };
				uv_t const q{ a.u + (b.u - a.u) * (t + 0.12f), a.v + (b.v - a.v) * (t + 0.12f) };
				demo_strip(c, s, p, q, 0.025f, 0.3f, { 0.95f, 0.95f, 0.95f });
			}
		},
		nullptr });
	// way compares wtyp with 128 to give these pictures more room on top, so the number must stay
	// the same in both places.
	looks.push_back({ "Powerline", 128, 0, 0,
		[](demo_canvas_t& c, int s, uv_t a, uv_t b) { demo_strip(c, s, a, b, 0.02f, 30, { 0.15f, 0.15f, 0.15f }); },
		[](demo_canvas_t& c, int s) {
			(void)s;
			c.box(0.47f, 0.47f, 0.53f, 0.53f, 0, 32, { 0.45f, 0.35f, 0.25f });
			// The cross-arm spans heights 29 to 31, so the wire at 30 meets it.
			c.box(0.35f, 0.47f, 0.65f, 0.53f, 29, 31, { 0.45f, 0.35f, 0.25f });
		} });
	return looks;
}

// Shows the straight north-south piece, mask 5, on flat ground.
pak_node_t way_icon(way_look_t const& look)
{
	demo_canvas_t c(0, 0.5f);
	draw_way(c, look, 5, 0, false);
	return c.node();
}

// Makes 24 pictures in three lists: 16 flat, 4 sloping, 4 diagonal. The overhead wire in
// demo_structures.cc uses the same masks in the same order, so its pictures match these index by
// index.
pak_node_t way(way_look_t const& look)
{
	int const lift = look.wtyp == 128 ? 24 : 0;  // poles reach above the box
	std::vector<pak_node_t> flat, slopes, diagonals;
	// The index is the direction mask, so no mask may be skipped.
	for (int ribi = 0; ribi < 16; ribi++) {
		flat.push_back(way_picture(look, ribi, 0, false, lift));
	}
	int const slope_codes[4] = { 3, 6, 9, 12 };
	// Paired with slope_codes by index: slopes 3 and 12 rise along north-south, mask 5, and 6 and
	// 9 along east-west, mask 10.
	int const slope_ribis[4] = { 5, 10, 10, 5 };
	for (int i = 0; i < 4; i++) {
		// The high end needs 16 more on top, which adds to the lift of the poles: 40 for
		// Powerline.
		slopes.push_back(way_picture(look, slope_ribis[i], slope_codes[i], false, 16 + lift));
	}
	for (int const ribi : { 3, 6, 9, 12 }) {
		diagonals.push_back(way_picture(look, ribi, 0, true, lift));
	}
	pak_way_t w;
	w.wtyp = look.wtyp;
	w.styp = look.styp;
	w.topspeed = look.topspeed;
	w.intro = intro;
	w.retire = retire;
	// Price, upkeep and weight limit are the same for all ways; only the types and the top speed
	// come from the look.
	w.price = 1000;
	w.maintenance = 50;
	w.max_weight = 200;
	std::vector<pak_node_t> children;
	children.push_back(imagelist_node(std::move(flat)));
	children.push_back(imagelist_node(std::move(slopes)));
	children.push_back(imagelist_node(std::move(diagonals)));
	children.push_back(demo_tool_cursor(look.name, way_icon(look)));
	return way_node(look.name, w, std::move(children));
}

// ---- vehicles ----

// A body section between front and back offsets along heading d.
void section(demo_canvas_t& c, int d, float back, float front, float w, float z0, float z1, demo_rgb_t colour)
{
	// Leaves out the last two arguments, which wheels uses to move its boxes away from the middle
	// of the tile.
	demo_oriented_box(c, d, back, front, w, z0, z1, colour);
}

// A pointed hull: the bow narrows to a point.
void hull(demo_canvas_t& c, int d, float back, float front, float w, float z0, float z1, demo_rgb_t colour)
{
	uv_t const h = demo_heading[d];
	// h turned by a quarter: it points sideways, so along and side are measured from the vehicle
	// and not from the tile.
	uv_t const p{ -h.v, h.u };
	auto at = [&](float along, float side) { return demo_point_t{ 0.5f + h.u * along + p.u * side, 0.5f + h.v * along + p.v * side, 0 }; };
	// The taper's length follows the width: for front 0.42 and w 0.14 it starts at 0.42 - 0.224 =
	// 0.196. It must stay ahead of back, or the outline would cross itself.
	float const shoulder = front - w * 1.6f;
	// The corners go once round the outline with the bow in the middle. Their own height is 0, as
	// prism gets the heights separately.
	c.prism({ at(back, -w), at(shoulder, -w), at(front, 0), at(shoulder, w), at(back, w) }, z0, z1, colour);
}

demo_rgb_t const glass{ 0.55f, 0.75f, 0.90f };
demo_rgb_t const chassis{ 0.15f, 0.15f, 0.16f };

struct vehicle_look_t
{
	// Other entries refer to a vehicle by this name in leaders and trailers, so renaming one means
	// changing those lists too.
	char const* name;
	uint8 wt;
	// Names a good, so it must be spelt as in demo_goods: "Coal", "Grain" or "Crude Oil".
	char const* freight;
	// With 0, vehicle makes no loaded pictures.
	uint16 capacity;
	uint16 speed;
	uint32 power;
	uint8 engine;
	// Gets the heading as an index from 0 to 7 and must work for all of them, so shapes are placed
	// along demo_heading and not by fixed tile coordinates.
	std::function<void(demo_canvas_t&, int d, bool loaded)> draw;
	std::vector<std::string> leaders, trailers;
};

// A car with a band of windows: chassis, lower body, glass, roof.
void carriage(demo_canvas_t& c, int d, float half_length, float w, demo_rgb_t body, float z0 = 1)
{
	// The four layers stack without gaps up to z0 + 13. z0 must suit the way: 1 is the height of
	// the rails, 4 clears the Maglev strip at 3, and 16 clears the Monorail beam at 15.
	section(c, d, -half_length, half_length, w * 0.9f, z0, z0 + 2, chassis);
	section(c, d, -half_length, half_length, w, z0 + 2, z0 + 7, body);
	section(c, d, -half_length, half_length, w, z0 + 7, z0 + 11, glass);
	section(c, d, -half_length, half_length, w, z0 + 11, z0 + 13, body.mixed({ 1, 1, 1 }, 0.6f));
}

// Four wheels under a road vehicle, at +-along and +-side.
void wheels(demo_canvas_t& c, int d, float along, float side)
{
	demo_uv_t const h = demo_heading[d];
	demo_uv_t const p{ -h.v, h.u };
	// The signs of a and s give the four corners; each wheel is a small box turned with the
	// vehicle but centred on its own corner.
	for (float const a : { -along, along }) {
		for (float const s : { -side, side }) {
			demo_oriented_box(c, d, -0.04f, 0.04f, 0.015f, 0, 4, { 0.08f, 0.08f, 0.08f }, 0.5f + h.u * a + p.u * s,
			                  0.5f + h.v * a + p.v * s);
		}
	}
}

// A lorry: cab in front, a load bed behind with its cargo when loaded.
void truck(demo_canvas_t& c, int d, bool loaded, demo_rgb_t cab, demo_rgb_t bed, demo_rgb_t cargo)
{
	wheels(c, d, 0.2f, 0.1f);
	section(c, d, -0.3f, 0.3f, 0.09f, 1, 3, chassis);
	section(c, d, 0.14f, 0.3f, 0.1f, 3, 9, cab);
	section(c, d, 0.14f, 0.3f, 0.1f, 9, 13, glass);
	// The bed ends at 0.12 and the cab starts at 0.14, which leaves a narrow gap between them.
	section(c, d, -0.3f, 0.12f, 0.11f, 3, 10, bed);
	if (loaded) {
		// The cargo lies on top of the bed at 10 and is 0.03 smaller all round, so the bed's rim
		// stays visible.
		section(c, d, -0.27f, 0.09f, 0.08f, 10, 12, cargo);
	}
}

// The values are given by position: name, way type, freight, capacity, speed, power, engine type,
// drawing, leaders, trailers. The way type must be that of a way in way_looks; Tram uses 7, the
// Tramway's styp.
std::vector<vehicle_look_t> vehicle_looks()
{
	std::vector<vehicle_look_t> looks;
	looks.push_back({ "Bus", 1, "Passagiere", 40, 70, 110, 1,
		[](demo_canvas_t& c, int d, bool) {
			wheels(c, d, 0.2f, 0.1f);
			carriage(c, d, 0.3f, 0.1f, { 0.80f, 0.15f, 0.12f });
		}, {}, {} });
	looks.push_back({ "CoalTruck", 1, "Coal", 18, 60, 150, 1,
		[](demo_canvas_t& c, int d, bool loaded) {
			truck(c, d, loaded, { 0.15f, 0.35f, 0.75f }, { 0.60f, 0.55f, 0.45f }, { 0.12f, 0.12f, 0.12f });
		}, {}, {} });
	looks.push_back({ "GrainTruck", 1, "Grain", 20, 60, 150, 1,
		[](demo_canvas_t& c, int d, bool loaded) {
			truck(c, d, loaded, { 0.20f, 0.55f, 0.25f }, { 0.70f, 0.62f, 0.40f }, { 0.90f, 0.78f, 0.30f });
		}, {}, {} });
	// Capacity 0, so only the eight empty pictures are made.
	looks.push_back({ "SteamLoco", 2, "", 0, 90, 900, 0,
		[](demo_canvas_t& c, int d, bool) {
			section(c, d, -0.35f, 0.35f, 0.09f, 1, 4, chassis);
			section(c, d, -0.12f, 0.33f, 0.08f, 4, 12, { 0.12f, 0.38f, 0.20f });  // the boiler
			section(c, d, -0.35f, -0.12f, 0.1f, 4, 16, { 0.10f, 0.32f, 0.17f });  // the cab
			section(c, d, -0.33f, -0.14f, 0.1f, 11, 15, glass.scaled(0.8f));
			uv_t const h = demo_heading[d];
			// The chimney stands 0.26 ahead of the middle along the heading and starts at 12, the
			// top of the boiler.
			c.cylinder(0.5f + h.u * 0.26f, 0.5f + h.v * 0.26f, 0.035f, 12, 18, chassis.mixed({ 0.4f, 0.4f, 0.4f }, 0.5f));
		},
		{ "" }, {} });
	looks.push_back({ "Coach", 2, "Passagiere", 50, 100, 0, 0,
		[](demo_canvas_t& c, int d, bool) { carriage(c, d, 0.35f, 0.1f, { 0.55f, 0.18f, 0.12f }); },
		{ "SteamLoco", "Coach" }, { "Coach", "CoalWagon", "" } });
	// The load reaches from 10 to 12, above the walls, so a full wagon can be told from an empty
	// one.
	looks.push_back({ "CoalWagon", 2, "Coal", 30, 90, 0, 0,
		[](demo_canvas_t& c, int d, bool loaded) {
			section(c, d, -0.33f, 0.33f, 0.09f, 1, 3, chassis);
			section(c, d, -0.33f, 0.33f, 0.11f, 3, 10, { 0.45f, 0.40f, 0.35f });
			if (loaded) {
				section(c, d, -0.3f, 0.3f, 0.08f, 10, 12, { 0.10f, 0.10f, 0.10f });
			}
		},
		{ "SteamLoco", "Coach", "CoalWagon" }, {} });
	looks.push_back({ "Tram", 7, "Passagiere", 60, 60, 200, 2,
		[](demo_canvas_t& c, int d, bool) { carriage(c, d, 0.34f, 0.1f, { 0.95f, 0.75f, 0.15f }); }, {}, {} });
	looks.push_back({ "NarrowRailcar", 8, "Passagiere", 30, 60, 200, 1,
		[](demo_canvas_t& c, int d, bool) { carriage(c, d, 0.28f, 0.08f, { 0.25f, 0.45f, 0.70f }); }, {}, {} });
	// No wire can be strung over a monorail or maglev way of this set, and an
	// electric engine needs one: these cars carry their own batteries.
	looks.push_back({ "MonorailCar", 5, "Passagiere", 60, 140, 500, 7,
		[](demo_canvas_t& c, int d, bool) { carriage(c, d, 0.36f, 0.1f, { 0.85f, 0.85f, 0.90f }, 16); }, {}, {} });
	looks.push_back({ "MaglevCar", 6, "Passagiere", 80, 280, 1500, 7,
		[](demo_canvas_t& c, int d, bool) { carriage(c, d, 0.38f, 0.12f, { 0.90f, 0.92f, 0.95f }, 4); }, {}, {} });
	looks.push_back({ "CoalShip", 3, "Coal", 200, 30, 600, 1,
		[](demo_canvas_t& c, int d, bool loaded) {
			// Two hulls stacked, the upper one smaller, so the lower one shows as a rim around the
			// deck.
			hull(c, d, -0.38f, 0.42f, 0.14f, 0, 6, { 0.55f, 0.12f, 0.10f });
			hull(c, d, -0.36f, 0.38f, 0.12f, 6, 8, { 0.20f, 0.20f, 0.22f });
			if (loaded) {
				section(c, d, -0.05f, 0.25f, 0.08f, 8, 10, { 0.10f, 0.10f, 0.10f });
			}
			section(c, d, -0.35f, -0.12f, 0.1f, 8, 15, { 0.95f, 0.95f, 0.92f });
			section(c, d, -0.33f, -0.14f, 0.1f, 12, 14, glass);
			uv_t const h = demo_heading[d];
			// The minus sign puts the funnel behind the middle, on the deckhouse, whose top is at
			// 15.
			c.cylinder(0.5f - h.u * 0.27f, 0.5f - h.v * 0.27f, 0.035f, 15, 21, { 0.85f, 0.55f, 0.15f });
		}, {}, {} });
	// The passenger ferry: a low hull under a long white deckhouse with a band of windows.
	looks.push_back({ "Ferry", 3, "Passagiere", 150, 35, 500, 1,
		[](demo_canvas_t& c, int d, bool) {
			hull(c, d, -0.40f, 0.42f, 0.14f, 0, 5, { 0.12f, 0.22f, 0.45f });
			hull(c, d, -0.38f, 0.38f, 0.12f, 5, 7, { 0.92f, 0.92f, 0.90f });
			section(c, d, -0.30f, 0.22f, 0.1f, 7, 10, { 0.95f, 0.95f, 0.93f });
			// Wider than the deckhouse by 0.001, just enough for the glass to lie outside its
			// walls. At equal width both would share one plane.
			section(c, d, -0.28f, 0.20f, 0.101f, 8, 9, glass);
			section(c, d, -0.16f, 0.10f, 0.08f, 10, 13, { 0.95f, 0.95f, 0.93f });
			uv_t const h = demo_heading[d];
			c.cylinder(0.5f - h.u * 0.08f, 0.5f - h.v * 0.08f, 0.035f, 13, 18, { 0.80f, 0.20f, 0.15f });
		}, {}, {} });
	looks.push_back({ "Airliner", 16, "Passagiere", 120, 600, 8000, 3,
		[](demo_canvas_t& c, int d, bool) {
			uv_t const h = demo_heading[d];
			uv_t const p{ -h.v, h.u };
			// Takes a height, unlike the helper in hull, because polygon needs full points.
			auto at = [&](float along, float side, float z) {
				return demo_point_t{ 0.5f + h.u * along + p.u * side, 0.5f + h.v * along + p.v * side, z };
			};
			demo_rgb_t const wing{ 0.70f, 0.72f, 0.76f };
			// Wings and tail plane lie flat; the fuselage and the fin stand on them.
			c.polygon({ at(0.08f, -0.42f, 6), at(0.14f, -0.42f, 6), at(0.18f, 0, 6), at(0.14f, 0.42f, 6), at(0.08f, 0.42f, 6),
			            at(-0.08f, 0, 6) },
			          wing);
			c.polygon({ at(-0.38f, -0.16f, 8), at(-0.33f, -0.16f, 8), at(-0.28f, 0, 8), at(-0.33f, 0.16f, 8), at(-0.38f, 0.16f, 8) },
			          wing);
			// The body spans 4 to 10 and so encloses the middle of the wings at 6 and of the tail
			// plane at 8; only the parts beyond its sides stay visible.
			section(c, d, -0.42f, 0.40f, 0.05f, 4, 10, { 0.96f, 0.96f, 0.97f });
			section(c, d, 0.30f, 0.40f, 0.051f, 7, 9, { 0.20f, 0.25f, 0.40f });
			section(c, d, -0.42f, -0.30f, 0.012f, 10, 18, { 0.15f, 0.30f, 0.70f });
		}, {}, {} });
	return looks;
}

// Crude oil from the rig: a tanker to the coast, a tank lorry inland.
std::vector<vehicle_look_t> oil_vehicle_looks()
{
	std::vector<vehicle_look_t> looks;
	looks.push_back({ "OilTanker", 3, "Crude Oil", 240, 28, 700, 1,
		[](demo_canvas_t& c, int d, bool) {
			hull(c, d, -0.40f, 0.42f, 0.14f, 0, 6, { 0.15f, 0.20f, 0.35f });
			hull(c, d, -0.38f, 0.38f, 0.12f, 6, 7, { 0.55f, 0.15f, 0.12f });
			// The domes span -0.16 to 0 and 0.04 to 0.2, leaving a gap of 0.04 between them and
			// space behind for the deckhouse, which ends at -0.2.
			for (float const at : { -0.08f, 0.12f }) {
				section(c, d, at - 0.08f, at + 0.08f, 0.08f, 7, 9, { 0.70f, 0.70f, 0.72f });  // the tank domes
			}
			section(c, d, -0.37f, -0.2f, 0.1f, 7, 15, { 0.95f, 0.95f, 0.92f });
			section(c, d, -0.35f, -0.22f, 0.1f, 12, 14, glass);
		}, {}, {} });
	// Both oil vehicles ignore the loaded flag, as their tanks are closed. They still get loaded
	// pictures, equal to the empty ones, since their capacity is not 0.
	looks.push_back({ "OilTruck", 1, "Crude Oil", 16, 60, 150, 1,
		[](demo_canvas_t& c, int d, bool) {
			wheels(c, d, 0.2f, 0.1f);
			section(c, d, -0.3f, 0.3f, 0.09f, 1, 3, chassis);
			section(c, d, 0.14f, 0.3f, 0.1f, 3, 9, { 0.75f, 0.20f, 0.15f });
			section(c, d, 0.14f, 0.3f, 0.1f, 9, 13, glass);
			section(c, d, -0.3f, 0.12f, 0.09f, 3, 11, { 0.85f, 0.85f, 0.82f });  // the tank
		}, {}, {} });
	return looks;
}

pak_node_t vehicle(vehicle_look_t const& look)
{
	pak_vehicle_t v;
	// Price and weight grow with power: SteamLoco with 900 costs 145000 and weighs 28000, while
	// Coach with 0 keeps the base values 100000 and 10000.
	v.preis = 100000 + look.power * 50;
	v.zuladung = look.capacity;
	v.geschw = look.speed;
	v.gewicht = 10000 + look.power * 20;
	v.leistung = look.power;
	v.betriebskosten = 200;
	v.intro_date = intro;
	v.retire_date = retire;
	v.wt = look.wt;
	v.len = 8;
	v.engine_type = look.engine;
	v.freight = look.freight;
	// Pictures are stored by heading, and both lists use the same order. Each one gets a new
	// canvas, so nothing of the previous heading remains.
	for (int d = 0; d < 8; d++) {
		demo_canvas_t empty(24);
		look.draw(empty, d, false);
		v.empty_images.push_back(empty.node());
		if (look.capacity) {
			demo_canvas_t loaded(24);
			look.draw(loaded, d, true);
			v.loaded_images.push_back(loaded.node());
		}
	}
	v.leaders = look.leaders;
	v.trailers = look.trailers;
	return vehicle_node(look.name, v);
}

} // namespace

// The special goods come first and the set's own follow in table order. Vehicles name their
// freight by these texts, so a renamed good must be renamed in the looks too.
std::vector<pak_node_t> demo_goods()
{
	std::vector<pak_node_t> nodes = special_goods_nodes();
	struct good_t
	{
		char const* name;
		uint16 value;
		uint8 catg;
		uint8 color;
		char const* unit;
	};
	good_t const goods[] = {
		{ "Coal", 80, 1, 10, "tonnes" },
		{ "Grain", 120, 1, 54, "tonnes" },
		{ "Flour", 260, 2, 150, "sacks" },
		{ "Crude Oil", 150, 3, 2, "tonnes" },
		{ "Fuel Oil", 220, 3, 12, "tonnes" },
	};
	for (good_t const& g : goods) {
		pak_good_t good;
		good.value = g.value;
		good.catg = g.catg;
		good.speed_bonus = 10;
		good.color = g.color;
		good.unit = g.unit;
		nodes.push_back(good_node(g.name, good));
	}
	return nodes;
}

// Searches the table by name and paints the first match, never as a diagonal. An unknown name
// draws nothing and reports nothing.
void demo_way_surface(demo_canvas_t& c, char const* way, int ribi, int slope, float lift)
{
	for (way_look_t const& look : way_looks()) {
		if (strcmp(look.name, way) == 0) {
			float const before = c.get_lift();
			// The lift is added to the one already set and put back afterwards, so later drawing
			// on the same canvas is not shifted.
			c.set_lift(before + lift);
			draw_way(c, look, ribi, slope, false);
			c.set_lift(before);
			return;
		}
	}
}

std::vector<pak_node_t> demo_ways()
{
	std::vector<pak_node_t> nodes;
	for (way_look_t const& look : way_looks()) {
		nodes.push_back(way(look));
	}
	return nodes;
}

std::vector<pak_node_t> demo_vehicles()
{
	std::vector<pak_node_t> nodes;
	for (vehicle_look_t const& look : vehicle_looks()) {
		nodes.push_back(vehicle(look));
	}
	// The oil vehicles have a table of their own and are added after the others, so they take the
	// last places in the list.
	for (vehicle_look_t const& look : oil_vehicle_looks()) {
		nodes.push_back(vehicle(look));
	}
	return nodes;
}
