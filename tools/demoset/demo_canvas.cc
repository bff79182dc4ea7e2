/*
 * Draws small tile pictures in software: points given in tile coordinates are projected to pixels
 * by sx() and sy(), filled, and stored as colour words in one picture. The solids, roofs and
 * windows end in polygon(), which projects and hands over to screen_polygon(); the cylinder and
 * the ball compute their own pixels. All of it lands in pixel(), which clips. There is no depth
 * buffer, so a later shape overwrites an earlier one and callers must draw from back to front. The
 * two functions at the end create a canvas, let a callback draw on it and return its node.
 */
#include "demo_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest of 32 levels, so 0.5 gives 15.5 and then 16. The clamp matters because
// shading factors above 1, such as the 1.05 of a cylinder top, can push a channel past 31.
int channel(float c)
{
	return std::clamp((int)std::lround(c * 31.0f), 0, 31);
}

// Faces turned east are lit more than those turned south; tops most.
float face_light(float nu, float nv)
{
	// Only the direction of the normal counts, so it need not have unit length. An east face gets
	// 0.62 + 0.22 = 0.84, a south face 0.62 - 0.04 = 0.58.
	float const length = std::sqrt(nu * nu + nv * nv);
	if (length <= 0) {
		return 1.0f;
	}
	float const east = nu / length;
	float const south = nv / length;
	return 0.62f + 0.22f * east - 0.04f * south + 0.08f * (east > 0 && south > 0 ? 1.0f : 0.0f);
}

} // namespace

uint16 demo_rgb_t::word() const
{
	return pak_rgb(channel(r), channel(g), channel(b));
}

// The size uses the parameter scale_, because picture is initialised before the member scale. With
// extra_top 32 and scale 0.5 the picture is 32 x 48, top is 16 and the offset -16.
demo_canvas_t::demo_canvas_t(int extra_top, float scale_, int extra_bottom) :
	picture((int)(64 * scale_), (int)((64 + extra_top + extra_bottom) * scale_)), top((int)(extra_top * scale_)), scale(scale_)
{
	picture.y = (sint16)-top;
}

void demo_canvas_t::pixel(int x, int y, demo_rgb_t colour)
{
	// Shapes may reach past the picture; what falls outside is dropped here.
	if (x >= 0 && y >= 0 && x < picture.w && y < picture.h) {
		picture.at(x, y) = colour.word();
	}
}

void demo_canvas_t::line(float x0, float y0, float x1, float y1, demo_rgb_t colour)
{
	float const dx = x1 - x0, dy = y1 - y0;
	// One step per pixel of the longer axis leaves no gaps. At least one step keeps t from
	// dividing by zero when both ends coincide.
	int const steps = std::max(1, (int)std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
	for (int i = 0; i <= steps; i++) {
		float const t = (float)i / (float)steps;
		pixel((int)std::floor(x0 + dx * t), (int)std::floor(y0 + dy * t), colour);
	}
}

// Takes raw picture pixels as x, y pairs: scale and lift are not applied here, only in polygon().
// Fewer than three points draw nothing, not even an outline.
void demo_canvas_t::screen_polygon(std::vector<float> const& xy, demo_rgb_t colour, bool outline)
{
	size_t const n = xy.size() / 2;
	if (n < 3) {
		return;
	}
	float ymin = xy[1], ymax = xy[1];
	for (size_t i = 0; i < n; i++) {
		ymin = std::min(ymin, xy[2 * i + 1]);
		ymax = std::max(ymax, xy[2 * i + 1]);
	}
	// Pixel centres inside the polygon, by crossings of each row's centre line.
	for (int y = std::max(0, (int)std::floor(ymin)); y <= std::min(picture.h - 1, (int)std::ceil(ymax)); y++) {
		float const cy = (float)y + 0.5f;
		std::vector<float> crossings;
		for (size_t i = 0; i < n; i++) {
			float const x0 = xy[2 * i], y0 = xy[2 * i + 1];
			float const x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
			// One end counts as on the line and the other does not, so a vertex exactly on it is
			// not counted twice and crossings pair up. Horizontal edges fail both tests, which
			// keeps the division below from being by zero.
			if ((y0 <= cy && y1 > cy) || (y1 <= cy && y0 > cy)) {
				crossings.push_back(x0 + (cy - y0) / (y1 - y0) * (x1 - x0));
			}
		}
		std::sort(crossings.begin(), crossings.end());
		for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
			// Starts at the first pixel whose centre is not left of the crossing: crossings 2.3
			// and 5.5 fill pixels 2 to 5.
			for (int x = (int)std::ceil(crossings[k] - 0.5f); (float)x + 0.5f <= crossings[k + 1]; x++) {
				pixel(x, y, colour);
			}
		}
	}
	if (outline) {
		demo_rgb_t const edge = colour.scaled(0.55f);
		for (size_t i = 0; i < n; i++) {
			size_t const j = (i + 1) % n;
			line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], edge);
		}
	}
}

void demo_canvas_t::polygon(std::vector<demo_point_t> const& points, demo_rgb_t colour, bool outline)
{
	std::vector<float> xy;
	for (demo_point_t const& p : points) {
		xy.push_back(sx(p));
		xy.push_back(sy(p));
	}
	screen_polygon(xy, colour, outline);
}

// The z of the footprint points is ignored; z0 and z1 set the heights. The footprint must be
// convex, since a normal is taken as outward when it points away from the centre.
void demo_canvas_t::prism(std::vector<demo_point_t> const& footprint, float z0, float z1, demo_rgb_t colour, bool top_face)
{
	size_t const n = footprint.size();
	// The centre tells outward normals whatever the winding.
	float cu = 0, cv = 0;
	for (demo_point_t const& p : footprint) {
		cu += p.u / (float)n;
		cv += p.v / (float)n;
	}
	struct face_t
	{
		size_t i;
		float depth;
	};
	std::vector<face_t> faces;
	for (size_t i = 0; i < n; i++) {
		demo_point_t const& a = footprint[i];
		demo_point_t const& b = footprint[(i + 1) % n];
		float nu = b.v - a.v, nv = -(b.u - a.u);
		float const mu = (a.u + b.u) / 2 - cu, mv = (a.v + b.v) / 2 - cv;
		if (nu * mu + nv * mv < 0) {
			nu = -nu;
			nv = -nv;
		}
		// The viewer looks from the south-east: faces with u + v growing outward show.
		if (nu + nv > 1e-4f) {
			faces.push_back({ i, a.u + a.v + b.u + b.v });
		}
	}
	// Far faces first, as a larger u + v is nearer to the viewer. The index i survives the
	// sorting, so the edge and its normal can be found again.
	std::sort(faces.begin(), faces.end(), [](face_t const& x, face_t const& y) { return x.depth < y.depth; });
	for (face_t const& f : faces) {
		demo_point_t const& a = footprint[f.i];
		demo_point_t const& b = footprint[(f.i + 1) % n];
		float nu = b.v - a.v, nv = -(b.u - a.u);
		if (nu * ((a.u + b.u) / 2 - cu) + nv * ((a.v + b.v) / 2 - cv) < 0) {
			nu = -nu;
			nv = -nv;
		}
		polygon({ { a.u, a.v, z0 }, { b.u, b.v, z0 }, { b.u, b.v, z1 }, { a.u, a.v, z1 } }, colour.scaled(face_light(nu, nv)));
	}
	if (top_face) {
		std::vector<demo_point_t> top_points;
		for (demo_point_t const& p : footprint) {
			top_points.push_back({ p.u, p.v, z1 });
		}
		polygon(top_points, colour);
	}
}

// Far slope, gable end, near slope: the order lets the near slope cover the far one. The far slope
// shows only if the ridge is lower than 32 times half the roof's width across it, 16 pixels for a
// full tile.
void demo_canvas_t::gable_roof(float u0, float v0, float u1, float v1, float z, float ridge, demo_rgb_t colour, bool along_u)
{
	float const peak = z + ridge;
	if (along_u) {
		float const vm = (v0 + v1) / 2;
		// The north slope hides behind the ridge; the gable end faces east.
		polygon({ { u0, v0, z }, { u1, v0, z }, { u1, vm, peak }, { u0, vm, peak } }, colour.scaled(0.9f));
		polygon({ { u1, v0, z }, { u1, v1, z }, { u1, vm, peak } }, colour.scaled(0.7f));
		polygon({ { u0, vm, peak }, { u1, vm, peak }, { u1, v1, z }, { u0, v1, z } }, colour.scaled(0.75f));
	}
	else {
		float const um = (u0 + u1) / 2;
		polygon({ { u0, v0, z }, { u0, v1, z }, { um, v1, peak }, { um, v0, peak } }, colour.scaled(0.8f));
		polygon({ { u0, v1, z }, { u1, v1, z }, { um, v1, peak } }, colour.scaled(0.62f));
		polygon({ { um, v0, peak }, { um, v1, peak }, { u1, v1, z }, { u1, v0, z } }, colour.scaled(1.0f));
	}
}

void demo_canvas_t::pyramid_roof(float u0, float v0, float u1, float v1, float z, float tip, demo_rgb_t colour)
{
	demo_point_t const apex{ (u0 + u1) / 2, (v0 + v1) / 2, z + tip };
	polygon({ { u1, v0, z }, { u1, v1, z }, apex }, colour.scaled(0.95f));
	polygon({ { u0, v1, z }, { u1, v1, z }, apex }, colour.scaled(0.7f));
}

// Draw it after its wall, or the wall paints over it. The 0.001 shifts it by about 0.03 pixels and
// does not affect which one wins.
void demo_canvas_t::window_east(float u, float v0, float v1, float z0, float z1, demo_rgb_t colour)
{
	polygon({ { u + 0.001f, v0, z0 }, { u + 0.001f, v1, z0 }, { u + 0.001f, v1, z1 }, { u + 0.001f, v0, z1 } }, colour, false);
}

void demo_canvas_t::window_south(float v, float u0, float u1, float z0, float z1, demo_rgb_t colour)
{
	polygon({ { u0, v + 0.001f, z0 }, { u1, v + 0.001f, z0 }, { u1, v + 0.001f, z1 }, { u0, v + 0.001f, z1 } }, colour, false);
}

void demo_canvas_t::cylinder(float u, float v, float radius, float z0, float z1, demo_rgb_t colour)
{
	float const cx = sx({ u, v, 0 });
	// A circle on the ground spans 32 * sqrt(2), about 45, pixels sideways per unit of radius and
	// half that vertically. Radius 0.2 gives rx 9 and ry 4.5.
	float const rx = radius * 45.0f * scale;  // a tile unit is 45 pixels along each axis
	float const ry = rx / 2;
	float const ybottom = sy({ u, v, z0 });
	float const ytop = sy({ u, v, z1 });
	// The wall: columns lit from the east, lower half of the ellipses included.
	for (int x = (int)std::floor(cx - rx); x <= (int)std::ceil(cx + rx); x++) {
		float const dx = ((float)x + 0.5f - cx) / rx;
		if (dx < -1 || dx > 1) {
			continue;
		}
		// Half the ellipse's height in this column, so the wall's foot follows the curve. The wall
		// starts at the middle of the top ellipse, which is why the top must be painted
		// afterwards.
		float const half = std::sqrt(1 - dx * dx) * ry;
		// dx runs from -1 at the left edge to 1 at the right, so the shade goes from 0.6 through
		// 0.75 to 0.9.
		demo_rgb_t const shade = colour.scaled(0.6f + 0.3f * (dx + 1) / 2);
		for (int y = (int)std::floor(ytop); y <= (int)std::ceil(ybottom + half); y++) {
			if ((float)y + 0.5f <= ybottom + half && (float)y + 0.5f >= ytop) {
				pixel(x, y, (std::fabs(dx) > 0.86f) ? shade.scaled(0.8f) : shade);
			}
		}
	}
	// The top.
	for (int y = (int)std::floor(ytop - ry); y <= (int)std::ceil(ytop + ry); y++) {
		for (int x = (int)std::floor(cx - rx); x <= (int)std::ceil(cx + rx); x++) {
			float const dx = ((float)x + 0.5f - cx) / rx, dy = ((float)y + 0.5f - ytop) / ry;
			float const d = dx * dx + dy * dy;
			if (d <= 1) {
				pixel(x, y, d > 0.7f ? colour.scaled(0.75f) : colour.scaled(1.05f));
			}
		}
	}
}

void demo_canvas_t::ball(float u, float v, float z, float radius, demo_rgb_t colour)
{
	float const cx = sx({ u, v, 0 });
	// z is the height of the ball's centre, not of its lowest point.
	float const cy = sy({ u, v, z });
	float const r = radius * 45.0f * scale;
	for (int y = (int)std::floor(cy - r); y <= (int)std::ceil(cy + r); y++) {
		for (int x = (int)std::floor(cx - r); x <= (int)std::ceil(cx + r); x++) {
			float const dx = ((float)x + 0.5f - cx) / r, dy = ((float)y + 0.5f - cy) / r;
			float const d = dx * dx + dy * dy;
			if (d > 1) {
				continue;
			}
			// Light from the upper east; a darker rim.
			float const light = 0.75f + 0.3f * (dx * 0.5f - dy * 0.7f) * (1 - d * 0.3f);
			pixel(x, y, d > 0.82f ? colour.scaled(0.55f) : colour.scaled(light));
		}
	}
}

// An inset of 0.1 puts the corners at 0.1 and 0.9; at 0.5 they meet in one point.
void demo_canvas_t::ground_diamond(float inset, demo_rgb_t colour, bool outline)
{
	float const a = inset, b = 1 - inset;
	polygon({ { a, a, 0 }, { b, a, 0 }, { b, b, 0 }, { a, b, 0 } }, colour, outline);
}

pak_node_t demo_picture(std::function<void(demo_canvas_t&)> const& draw, int extra_top, int extra_bottom)
{
	// The canvas lives only during this call, so draw must not keep a reference to it.
	demo_canvas_t c(extra_top, 1.0f, extra_bottom);
	draw(c);
	return c.node();
}

pak_node_t demo_icon(std::function<void(demo_canvas_t&)> const& draw, int extra_top)
{
	// draw uses the same tile units and heights as for a full picture, and extra_top is also given
	// unscaled; the canvas halves them.
	demo_canvas_t c(extra_top, 0.5f);
	draw(c);
	return c.node();
}
