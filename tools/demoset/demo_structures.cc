// Bridges, tunnels, the overhead wire, level crossings, signs and signals
// of the demo set.
#include <cmath>
#include <functional>

#include "demo_geometry.h"
#include "demo_parts.h"
#include "pakwriter/pak_pictures.h"
#include "pakwriter/pak_ways.h"

namespace {

// Builds the pak nodes for bridges, tunnels, wire, crossings and signs, drawing their pictures
// from boxes, polygons and lines. A builder wraps a drawing function in a lambda, passes it to
// picture or icon, gathers the results into image lists and joins these with a record of figures.
// demo_structures at the end calls the builders with names and numbers. A picture carries no label
// but its place in the list, so the order of the loops is part of the data. Way surfaces come from
// demo_way_surface, which finds them by the way's name.
constexpr uint16 intro = 1900 * 12;
// Dates count months as year times twelve: 2999 * 12 is 35988, which still fits into 16 bits.
constexpr uint16 retire = 2999 * 12;
constexpr float step = demo_height_step;

typedef std::function<void(demo_canvas_t&)> draw_t;

demo_rgb_t const concrete{ 0.70f, 0.69f, 0.66f };
demo_rgb_t const stone{ 0.60f, 0.57f, 0.52f };
demo_rgb_t const railing{ 0.35f, 0.37f, 0.42f };

pak_node_t picture(draw_t const& draw, int extra_top = 24, int extra_bottom = 0)
{
	return demo_picture(draw, extra_top, extra_bottom);
}

pak_node_t icon(draw_t const& draw)
{
	return demo_icon(draw, 24);
}

// ---- bridges ----

struct bridge_kind_t
{
	char const* name;
	char const* way;
	uint8 wtyp;
	uint32 topspeed;
};

// The deck along v (north-south) or u: a girder with the way on it.
void deck(demo_canvas_t& c, char const* way, bool along_v)
{
	// The girder's top is at height 0, so the way surface laid on it below needs no lift.
	if (along_v) {
		c.box(0.28f, 0.0f, 0.72f, 1.0f, -4, 0, concrete);
	}
	else {
		c.box(0.0f, 0.28f, 1.0f, 0.72f, -4, 0, concrete);
	}
	// Mask 5 is bits 0 and 2, north and south; mask 10 is bits 1 and 3, east and west.
	demo_way_surface(c, way, along_v ? 5 : 10, 0);
}

// Stands on the deck's edge at 0.28, the far side, and shares the back picture with the deck.
void back_railing(demo_canvas_t& c, bool along_v)
{
	if (along_v) {
		c.box(0.28f, 0.0f, 0.31f, 1.0f, 0, 5, railing);
	}
	else {
		c.box(0.0f, 0.28f, 1.0f, 0.31f, 0, 5, railing);
	}
}

// The railing at the near edge is drawn without deck or way, because it goes into the front list
// as a picture of its own.
void front_railing(demo_canvas_t& c, bool along_v)
{
	if (along_v) {
		c.box(0.69f, 0.0f, 0.72f, 1.0f, 0, 5, railing);
	}
	else {
		c.box(0.0f, 0.69f, 1.0f, 0.72f, 0, 5, railing);
	}
}

// The slope rising towards a bridge end's direction: north 12, south 3, east 6, west 9.
int rising_slope(int dir)
{
	int const slopes[4] = { 12, 3, 6, 9 };
	// dir must be 0 to 3 and counts north, south, east, west. sign_post counts north, east, south,
	// west, so the two numberings must not be mixed.
	return slopes[dir];
}

// An end of the bridge: the way climbs to the deck; on flat ground an
// embankment carries it (ramp), on a slope the ground does (start).
void bridge_end(demo_canvas_t& c, char const* way, int dir, bool embankment)
{
	int const s = rising_slope(dir);
	bool const along_v = dir < 2;
	if (embankment) {
		// A wall under the rising way: heights from the slope's corners.
		float const u0 = along_v ? 0.28f : 0.0f, u1 = along_v ? 0.72f : 1.0f;
		float const v0 = along_v ? 0.0f : 0.28f, v1 = along_v ? 1.0f : 0.72f;
		// Only the sides at the larger u and v get a wall. Its foot is at 0 and its top follows
		// demo_slope_z, so it has no height where the slope is at ground level and meets the way
		// where it is high.
		c.polygon({ { u1, v0, 0 }, { u1, v1, 0 }, { u1, v1, demo_slope_z(s, u1, v1) }, { u1, v0, demo_slope_z(s, u1, v0) } },
		          stone.scaled(0.85f));
		c.polygon({ { u0, v1, 0 }, { u1, v1, 0 }, { u1, v1, demo_slope_z(s, u1, v1) }, { u0, v1, demo_slope_z(s, u0, v1) } },
		          stone.scaled(0.7f));
	}
	demo_way_surface(c, way, along_v ? 5 : 10, s);
}

// Reaches from the girder's underside at -4 down by one height step. All of it lies below 0, hence
// the extra room at the bottom and none on top when bridge draws it.
void pillar(demo_canvas_t& c, bool along_v)
{
	if (along_v) {
		c.box(0.4f, 0.42f, 0.6f, 0.58f, -step - 4, -4, concrete.scaled(0.95f));
	}
	else {
		c.box(0.42f, 0.4f, 0.58f, 0.6f, -step - 4, -4, concrete.scaled(0.95f));
	}
}

// Makes twelve back pictures but only two front ones, as the segments alone have a front railing.
pak_node_t bridge(bridge_kind_t const& k)
{
	// The lambdas copy this pointer, not the text; the names are string literals, so it stays
	// valid.
	char const* const way = k.way;
	std::vector<pak_node_t> back, front;
	// Image kinds: 0, 1 segments; 2 to 5 starts and 6 to 9 ramps for north,
	// south, east, west; 10, 11 pillars.
	back.push_back(picture([=](demo_canvas_t& c) { deck(c, way, true); back_railing(c, true); }));
	back.push_back(picture([=](demo_canvas_t& c) { deck(c, way, false); back_railing(c, false); }));
	// false comes first, so the starts precede the ramps: the ramp for south (dir 1) gets index 2
	// + 4 + 1 = 7.
	for (bool const ramp : { false, true }) {
		for (int dir = 0; dir < 4; dir++) {
			// The way climbs by up to a height step here, so the picture gets that much more room
			// on top than the default 24.
			back.push_back(picture([=](demo_canvas_t& c) { bridge_end(c, way, dir, ramp); }, 24 + (int)step));
		}
	}
	back.push_back(picture([](demo_canvas_t& c) { pillar(c, true); }, 0, 24));
	back.push_back(picture([](demo_canvas_t& c) { pillar(c, false); }, 0, 24));
	front.push_back(picture([](demo_canvas_t& c) { front_railing(c, true); }));
	front.push_back(picture([](demo_canvas_t& c) { front_railing(c, false); }));

	pak_bridge_t b;
	b.wtyp = k.wtyp;
	b.topspeed = k.topspeed;
	b.price = 5000;
	b.maintenance = 100;
	b.pillars = 2;
	b.max_length = 0;
	b.max_height = 2;
	b.intro = intro;
	b.retire = retire;
	// The two image lists look alike as nodes, so only their order tells back from front.
	std::vector<pak_node_t> children;
	children.push_back(text_node(k.name));
	children.push_back(text_node(""));
	children.push_back(imagelist_node(std::move(back)));
	children.push_back(imagelist_node(std::move(front)));
	children.push_back(demo_tool_cursor(k.name, icon([=](demo_canvas_t& c) { deck(c, way, true); back_railing(c, true); })));
	return bridge_node(b, std::move(children));
}

// ---- tunnels ----

// A portal in the hillside: a stone face with a dark arch. Slopes 12, 3, 6, 9
// face south, north, west and east.
void portal(demo_canvas_t& c, int slope, bool front)
{
	// Slopes 12 and 3 rise along v, so their wall spans u at a fixed v; for 6 and 9 the axes
	// change places.
	bool const across_u = slope == 12 || slope == 3;
	// Opposite slopes mirror each other about the middle of the tile: 12 at 0.35 and 3 at 0.65, 9
	// at 0.35 and 6 at 0.65.
	float const at = slope == 12 || slope == 9 ? 0.35f : 0.65f;
	float const h = step + 10;
	demo_rgb_t const face = front ? stone.scaled(1.05f) : stone;
	// a runs across the passage and z upwards; the helper picks the axis, so the sizes below hold
	// for all four slopes.
	auto wall = [&](float a0, float a1, float z0, float z1, demo_rgb_t col) {
		if (across_u) {
			c.polygon({ { a0, at, z0 }, { a1, at, z0 }, { a1, at, z1 }, { a0, at, z1 } }, col);
		}
		else {
			c.polygon({ { at, a0, z0 }, { at, a1, z0 }, { at, a1, z1 }, { at, a0, z1 } }, col);
		}
	};
	if (front) {
		// The lintel starts at h - 6 and the dark arch ends at h - 8, so the front picture leaves
		// the opening clear.
		wall(0.15f, 0.85f, h - 6, h, face);  // the lintel over the opening
		return;
	}
	wall(0.15f, 0.85f, 0, h, face);
	// The arch lies in the same plane as the face, so it is drawn after it.
	wall(0.3f, 0.7f, 0, h - 8, { 0.08f, 0.08f, 0.09f });
}

// Both lists run over the slopes in the same order, so an index means the same hillside in back
// and front. Unlike bridge, the name goes straight to tunnel_node and not in as a text child.
pak_node_t tunnel(char const* name, uint8 wtyp, uint32 topspeed, char const* way)
{
	int const slopes[4] = { 12, 3, 6, 9 };  // images 0 to 3
	std::vector<pak_node_t> back, front;
	for (int const s : slopes) {
		back.push_back(picture([=](demo_canvas_t& c) { portal(c, s, false); }));
		front.push_back(picture([=](demo_canvas_t& c) { portal(c, s, true); }));
	}
	pak_tunnel_t t;
	t.wtyp = wtyp;
	t.topspeed = topspeed;
	t.price = 8000;
	t.maintenance = 150;
	t.intro = intro;
	t.retire = retire;
	std::vector<pak_node_t> children;
	children.push_back(imagelist_node(std::move(back)));
	children.push_back(imagelist_node(std::move(front)));
	// Mask 5 runs north to south and slope 12 sets the wall across it, so the icon shows the way
	// entering the arch.
	children.push_back(demo_tool_cursor(name, icon([=](demo_canvas_t& c) {
		demo_way_surface(c, way, 5, 0);
		portal(c, 12, false);
	})));
	return tunnel_node(name, t, std::move(children));
}

// ---- overhead wire ----

demo_rgb_t const mast{ 0.45f, 0.45f, 0.48f };

// The wire along each arm at 24 pixels, the mast beside the track's end.
void catenary(demo_canvas_t& c, int ribi, int slope, bool diagonal, bool front)
{
	float const wire_z = 24;
	std::vector<int> arms;
	for (int k = 0; k < 4; k++) {
		// Bit k of the mask stands for edge k: ribi 6 is bits 1 and 2 and gives the arms 1 and 2.
		if (ribi & (1 << k)) {
			arms.push_back(k);
		}
	}
	// Mask 0 still gets a wire to edge 0. Without this, arms[0] below would read from an empty
	// vector.
	if (arms.empty()) {
		arms.push_back(0);
	}
	// The wire belongs to the back picture only; the front picture holds nothing but a mast.
	if (!front) {
		demo_uv_t const centre{ 0.5f, 0.5f };
		auto point = [&](demo_uv_t p) { return demo_point_t{ p.u, p.v, demo_slope_z(slope, p.u, p.v) + wire_z }; };
		// A diagonal runs straight from edge to edge and does not touch the centre, so it is one
		// line and not two arms.
		if (diagonal && arms.size() == 2) {
			demo_point_t const a = point(demo_edge_mid[arms[0]]), b = point(demo_edge_mid[arms[1]]);
			// line takes screen positions, which sx and sy work out from the tile point; box and
			// polygon take tile coordinates directly.
			c.line(c.sx(a), c.sy(a), c.sx(b), c.sy(b), { 0.1f, 0.1f, 0.1f });
		}
		else {
			for (int const k : arms) {
				demo_point_t const a = point(centre), b = point(demo_edge_mid[k]);
				c.line(c.sx(a), c.sy(a), c.sx(b), c.sy(b), { 0.1f, 0.1f, 0.1f });
			}
		}
	}
	// The mast stands beside the first arm: behind it (back) or in front.
	demo_uv_t const m = demo_edge_mid[arms[0]];
	bool const ns = arms[0] == 0 || arms[0] == 2;
	// Across the track the mast stands at 0.22 or 0.78. Along it, the edge is pulled inwards: 0
	// becomes 0.1 and 1 becomes 0.9, so the mast stays inside the tile.
	float const mu = ns ? (front ? 0.78f : 0.22f) : m.u * 0.8f + 0.1f;
	float const mv = ns ? m.v * 0.8f + 0.1f : (front ? 0.78f : 0.22f);
	float const z0 = demo_slope_z(slope, mu, mv);
	// The foot follows the slope at the mast's own place, and the top stands 4 above the wire's
	// height.
	c.box(mu - 0.02f, mv - 0.02f, mu + 0.02f, mv + 0.02f, z0, z0 + wire_z + 4, mast);
}

pak_node_t overhead_wire()
{
	std::vector<pak_node_t> children;
	// The front list comes first in each pair here, the other way round from bridge and tunnel.
	for (bool const front : { true, false }) {
		std::vector<pak_node_t> flat;
		// The list index is the direction mask itself, so all 16 are needed, 0 included.
		for (int ribi = 0; ribi < 16; ribi++) {
			flat.push_back(picture([=](demo_canvas_t& c) { catenary(c, ribi, 0, false, front); }));
		}
		children.push_back(imagelist_node(std::move(flat)));
	}
	int const slopes[4] = { 3, 6, 9, 12 };
	// The track must run the way the slope rises: 3 and 12 go with north-south (5), 6 and 9 with
	// east-west (10).
	int const slope_ribi[4] = { 5, 10, 10, 5 };
	for (bool const front : { true, false }) {
		std::vector<pak_node_t> list;
		for (int i = 0; i < 4; i++) {
			list.push_back(picture([=](demo_canvas_t& c) { catenary(c, slope_ribi[i], slopes[i], false, front); }, 24 + (int)step));
		}
		children.push_back(imagelist_node(std::move(list)));
	}
	for (bool const front : { true, false }) {
		std::vector<pak_node_t> list;
		// These are the masks of two neighbouring edges: 3 is bits 0 and 1, 6 is 1 and 2, 9 is 0
		// and 3, 12 is 2 and 3.
		for (int const ribi : { 3, 6, 9, 12 }) {
			list.push_back(picture([=](demo_canvas_t& c) { catenary(c, ribi, 0, true, front); }));
		}
		children.push_back(imagelist_node(std::move(list)));
	}
	children.push_back(demo_tool_cursor("Catenary", icon([](demo_canvas_t& c) {
		demo_way_surface(c, "Track", 5, 0);
		catenary(c, 5, 0, false, false);
	})));
	pak_wayobj_t o;
	o.wtyp = 2;
	o.own_wtyp = 4;
	o.topspeed = 160;
	o.price = 500;
	o.maintenance = 20;
	o.intro = intro;
	o.retire = retire;
	return wayobj_node("Catenary", o, std::move(children));
}

// ---- level crossings ----

// Barriers beside the road on the near (front) or far side: raised when open.
void barriers(demo_canvas_t& c, bool road_along_v, bool open, bool front)
{
	demo_rgb_t const red{ 0.85f, 0.15f, 0.12f };
	float const side = front ? 0.82f : 0.18f;
	// The post stands at 0.3 across the road and at side along it, so the two swap axes with the
	// road.
	float const post_u = road_along_v ? 0.3f : side, post_v = road_along_v ? side : 0.3f;
	c.box(post_u - 0.02f, post_v - 0.02f, post_u + 0.02f, post_v + 0.02f, 0, 10, { 0.9f, 0.9f, 0.9f });
	if (open) {
		// Raised, the bar stands upright on the post's top at 10; lowered, it lies across the road
		// just below that height.
		c.box(post_u - 0.012f, post_v - 0.012f, post_u + 0.012f, post_v + 0.012f, 10, 28, red);
	}
	else if (road_along_v) {
		c.box(0.3f, side - 0.012f, 0.72f, side + 0.012f, 8, 10, red);
	}
	else {
		c.box(side - 0.012f, 0.3f, side + 0.012f, 0.72f, 8, 10, red);
	}
}

// Makes eight lists of one picture each. The index is 4 if closed, plus 2 if front, plus d:
// closed, front, d = 1 is 7.
pak_node_t crossing(char const* name, char const* rails, uint8 rail_wtyp)
{
	std::vector<pak_node_t> children;
	// Open back and front for both directions, then closed back and front.
	for (bool const open : { true, false }) {
		for (bool const front : { false, true }) {
			for (int d = 0; d < 2; d++) {
				bool const road_along_v = d == 0;
				children.push_back(imagelist_node({ picture([=](demo_canvas_t& c) {
					if (!front) {
						demo_way_surface(c, "Road", road_along_v ? 5 : 10, 0);
						// The rails are laid after the road and lifted by 0.5, just above the
						// road's highest strip, the dashes at 0.4; otherwise the road markings
						// would lie over the track bed.
						demo_way_surface(c, rails, road_along_v ? 10 : 5, 0, 0.5f);
					}
					barriers(c, road_along_v, open, front);
				}) }));
			}
		}
	}
	pak_crossing_t k;
	// Type 1 is the road, which is always the first way; the railed way is the second.
	k.wegtyp1 = 1;
	k.wegtyp2 = rail_wtyp;
	k.topspeed1 = 50;
	k.topspeed2 = 80;
	k.intro = intro;
	k.retire = retire;
	return crossing_node(name, k, std::move(children));
}

// ---- signs and signals ----

// A post at the right-hand side of a direction (north, east, south, west)
// with a plate or a lamp head.
void sign_post(demo_canvas_t& c, int dir, std::function<void(demo_canvas_t&, float u, float v)> const& head)
{
	// Each place is the one before turned by a quarter about the centre: the offset (0.28, 0.1)
	// becomes (-0.1, 0.28), and so on.
	demo_uv_t const places[4] = { { 0.78f, 0.6f }, { 0.4f, 0.78f }, { 0.22f, 0.4f }, { 0.6f, 0.22f } };
	demo_uv_t const p = places[dir];
	c.box(p.u - 0.012f, p.v - 0.012f, p.u + 0.012f, p.v + 0.012f, 0, 20, { 0.5f, 0.5f, 0.52f });
	// The head gets the post's position and starts at 18, two below the post's top, so no gap
	// shows.
	head(c, p.u, p.v);
}

void plate(demo_canvas_t& c, float u, float v, demo_rgb_t colour)
{
	c.box(u - 0.04f, v - 0.04f, u + 0.04f, v + 0.04f, 18, 26, colour);
}

// The light sits on the corner with the larger u and v for every direction, so the same side of
// the head is lit in all four pictures.
void lamp(demo_canvas_t& c, float u, float v, demo_rgb_t light)
{
	c.box(u - 0.03f, v - 0.03f, u + 0.03f, v + 0.03f, 18, 30, { 0.15f, 0.15f, 0.16f });
	c.ball(u + 0.03f, v + 0.03f, 25, 0.022f, light);
}

// Pictures are ordered by state, then direction: state 1, direction 2 has index 1 * 4 + 2 = 6.
// colours must not be empty, as its size is a divisor and its first entry colours the icon.
pak_node_t sign(char const* name, uint8 wtyp, uint8 flags, int states, std::vector<demo_rgb_t> const& colours, bool lamps)
{
	std::vector<pak_node_t> images;
	for (int state = 0; state < states; state++) {
		for (int dir = 0; dir < 4; dir++) {
			// With fewer colours than states, the colours repeat from the start.
			demo_rgb_t const colour = colours[(size_t)state % colours.size()];
			images.push_back(picture([=](demo_canvas_t& c) {
				sign_post(c, dir, [=](demo_canvas_t& cc, float u, float v) {
					if (lamps) {
						lamp(cc, u, v, colour);
					}
					else {
						plate(cc, u, v, colour);
					}
				});
			}));
		}
	}
	pak_roadsign_t s;
	s.wtyp = wtyp;
	s.flags = flags;
	s.price = 300;
	s.intro = intro;
	s.retire = retire;
	demo_rgb_t const first = colours[0];
	pak_node_t const cursor = demo_tool_cursor(name, icon([=](demo_canvas_t& c) {
		sign_post(c, 0, [=](demo_canvas_t& cc, float u, float v) {
			if (lamps) {
				lamp(cc, u, v, first);
			}
			else {
				plate(cc, u, v, first);
			}
		});
	}));
	return roadsign_node(name, s, { imagelist_node(std::move(images)), cursor });
}

} // namespace

// The way names must match those in way_looks letter for letter, or the surface is left out
// without an error. Type numbers and top speeds repeat that table too, so change them together.
// The tram entries use 7, which is the Tramway's styp there; its wtyp is 2.
std::vector<pak_node_t> demo_structures()
{
	std::vector<pak_node_t> nodes;
	bridge_kind_t const bridges[] = {
		{ "RoadBridge", "Road", 1, 50 },
		{ "RailBridge", "Track", 2, 120 },
		{ "NarrowBridge", "NarrowTrack", 8, 70 },
		{ "MaglevBridge", "Maglev", 6, 300 },
		{ "MonorailBridge", "Monorail", 5, 150 },
		{ "TramBridge", "Tramway", 7, 60 },
	};
	for (bridge_kind_t const& b : bridges) {
		nodes.push_back(bridge(b));
	}
	nodes.push_back(tunnel("RoadTunnel", 1, 50, "Road"));
	nodes.push_back(tunnel("RailTunnel", 2, 120, "Track"));
	nodes.push_back(tunnel("NarrowTunnel", 8, 70, "NarrowTrack"));
	nodes.push_back(tunnel("MaglevTunnel", 6, 300, "Maglev"));
	nodes.push_back(tunnel("MonorailTunnel", 5, 150, "Monorail"));
	nodes.push_back(tunnel("TramTunnel", 7, 60, "Tramway"));
	nodes.push_back(tunnel("CanalTunnel", 3, 20, "Canal"));
	nodes.push_back(overhead_wire());
	nodes.push_back(crossing("RoadRailCrossing", "Track", 2));
	nodes.push_back(crossing("RoadNarrowCrossing", "NarrowTrack", 8));
	nodes.push_back(crossing("RoadMaglevCrossing", "Maglev", 6));
	demo_rgb_t const red{ 0.9f, 0.1f, 0.1f }, green{ 0.1f, 0.9f, 0.2f }, yellow{ 0.95f, 0.8f, 0.1f }, blue{ 0.15f, 0.35f, 0.85f };
	nodes.push_back(sign("OneWay", 1, 1, 1, { blue }, false));
	// The first colour belongs to state 0, so the two-state lights start with red, or yellow for
	// PreSignal, and turn green in state 1.
	nodes.push_back(sign("TrafficLight", 1, 0, 2, { red, green }, true));
	nodes.push_back(sign("Signal", 2, 8, 2, { red, green }, true));
	nodes.push_back(sign("PreSignal", 2, 16, 2, { yellow, green }, true));
	nodes.push_back(sign("NarrowSignal", 8, 8, 2, { red, green }, true));
	nodes.push_back(sign("MaglevSignal", 6, 8, 2, { red, green }, true));
	nodes.push_back(sign("MonorailSignal", 5, 8, 2, { red, green }, true));
	return nodes;
}
