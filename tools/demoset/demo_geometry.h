#ifndef DEMOSET_DEMO_GEOMETRY_H
#define DEMOSET_DEMO_GEOMETRY_H

#include "demo_canvas.h"

// A position on a tile, u west to east, v north to south.
struct demo_uv_t
{
	float u, v;
};

constexpr float demo_height_step = 16.0f;  // pixels of one height step of a 64-pixel tile

// The middles of the tile's edges for the ribi bits north 1, east 2, south 4, west 8.
constexpr demo_uv_t demo_edge_mid[4] = { { 0.5f, 0.0f }, { 1.0f, 0.5f }, { 0.5f, 1.0f }, { 0.0f, 0.5f } };

// Directions of the pictures of moving things 0 to 7 (south, west,
// south-west, south-east, north, east, north-east, north-west).
constexpr demo_uv_t demo_heading[8] = { { 0, 1 }, { -1, 0 }, { -0.7071f, 0.7071f }, { 0.7071f, 0.7071f },
                                        { 0, -1 }, { 1, 0 }, { 0.7071f, -0.7071f }, { -0.7071f, -0.7071f } };

// Height of the ground of a slope (raised corners 1 south-west, 2
// south-east, 4 north-east, 8 north-west) at (u, v).
float demo_slope_z(int slope, float u, float v);

// A strip of half-width w from a to b lying on the slope, lifted by lift.
void demo_strip(demo_canvas_t& c, int slope, demo_uv_t a, demo_uv_t b, float w, float lift, demo_rgb_t colour,
                bool outline = false);

// A box turned to heading d, from back to front along it (tile units from
// the centre (cu, cv)), of half-width w, from z0 to z1.
void demo_oriented_box(demo_canvas_t& c, int d, float back, float front, float w, float z0, float z1, demo_rgb_t colour,
                       float cu = 0.5f, float cv = 0.5f);

#endif
