/*
 * Turns positions and headings on a tile into the corner points of strips and boxes and hands them
 * to the canvas, with strips following the interpolated height of the slope.
 */
#include "demo_geometry.h"

#include <cmath>

float demo_slope_z(int slope, float u, float v)
{
	float const h = demo_height_step;
	float const nw = slope & 8 ? h : 0, ne = slope & 4 ? h : 0, se = slope & 2 ? h : 0, sw = slope & 1 ? h : 0;
	// The four weights add up to 1: slope 8 gives 16 at (0, 0) and 4 in the middle.
	return nw * (1 - u) * (1 - v) + ne * u * (1 - v) + se * u * v + sw * (1 - u) * v;
}

void demo_strip(demo_canvas_t& c, int slope, demo_uv_t a, demo_uv_t b, float w, float lift, demo_rgb_t colour, bool outline)
{
	float const du = b.u - a.u, dv = b.v - a.v;
	float const length = std::sqrt(du * du + dv * dv);
	if (length <= 0) {
		return;
	}
	// The direction turned by a quarter and scaled to w; the division is why a strip without
	// length has already returned.
	float const pu = -dv / length * w, pv = du / length * w;
	auto at = [&](float u, float v) { return demo_point_t{ u, v, demo_slope_z(slope, u, v) + lift }; };
	c.polygon({ at(a.u + pu, a.v + pv), at(b.u + pu, b.v + pv), at(b.u - pu, b.v - pv), at(a.u - pu, a.v - pv) }, colour, outline);
}

void demo_oriented_box(demo_canvas_t& c, int d, float back, float front, float w, float z0, float z1, demo_rgb_t colour, float cu,
                       float cv)
{
	demo_uv_t const h = demo_heading[d];
	demo_uv_t const p{ -h.v, h.u };
	auto at = [&](float along, float side) { return demo_point_t{ cu + h.u * along + p.u * side, cv + h.v * along + p.v * side, 0 }; };
	c.prism({ at(back, -w), at(front, -w), at(front, w), at(back, w) }, z0, z1, colour);
}
