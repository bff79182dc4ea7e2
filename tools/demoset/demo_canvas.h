#ifndef DEMOSET_DEMO_CANVAS_H
#define DEMOSET_DEMO_CANVAS_H

#include <functional>
#include <vector>

#include "pakwriter/pak_pictures.h"

// A colour with channels from 0 to 1.
struct demo_rgb_t
{
	float r, g, b;

	demo_rgb_t scaled(float f) const { return { r * f, g * f, b * f }; }
	demo_rgb_t mixed(demo_rgb_t const& o, float t) const
	{
		return { r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t };
	}
	uint16 word() const;  // the 5-5-5 pixel word
};

// A point on or above a tile: u runs west to east, v north to south (both 0
// to 1 across one tile), z is the height in pixels.
struct demo_point_t
{
	float u, v, z;
};

/**
 * A picture drawn in the tile projection of the program: a tile of width
 * 64 is a diamond in the lower half of a 64 x 64 box, its north-west corner
 * at the top. Solids are filled polygons with shaded faces and a darker
 * outline, so they read at a glance. Extra rows above the box hold what is
 * taller; the picture's offset moves them up.
 */
class demo_canvas_t
{
public:
	// A tile picture of 64 x (64 + extra_top) pixels; scale draws smaller
	// (icons), all measures, heights and the box shrinking with it.
	// extra_bottom rows below the box hold what reaches below the tile (pillars).
	explicit demo_canvas_t(int extra_top = 0, float scale = 1.0f, int extra_bottom = 0);

	// Screen position of a point.
	float sx(demo_point_t const& p) const { return scale * (32.0f + (p.u - p.v) * 32.0f); }
	float sy(demo_point_t const& p) const { return (float)top + scale * (32.0f + (p.u + p.v) * 16.0f - p.z - lift); }

	// Raises everything drawn from now on by z pixels (0: back on the ground).
	void set_lift(float z) { lift = z; }
	float get_lift() const { return lift; }
	float get_scale() const { return scale; }

	void polygon(std::vector<demo_point_t> const& points, demo_rgb_t colour, bool outline = true);
	void screen_polygon(std::vector<float> const& xy, demo_rgb_t colour, bool outline = true);

	// A vertical solid over a convex footprint (counter-clockwise or not):
	// the faces turned to the viewer, shaded by their direction, then the top.
	void prism(std::vector<demo_point_t> const& footprint, float z0, float z1, demo_rgb_t colour, bool top_face = true);
	void box(float u0, float v0, float u1, float v1, float z0, float z1, demo_rgb_t colour)
	{
		prism({ { u0, v0, 0 }, { u1, v0, 0 }, { u1, v1, 0 }, { u0, v1, 0 } }, z0, z1, colour);
	}

	// A roof with its ridge along u (or v) over the box's footprint.
	void gable_roof(float u0, float v0, float u1, float v1, float z, float ridge, demo_rgb_t colour, bool along_u);
	void pyramid_roof(float u0, float v0, float u1, float v1, float z, float tip, demo_rgb_t colour);

	// A window pane on the u-facing (east) or v-facing (south) wall.
	void window_east(float u, float v0, float v1, float z0, float z1, demo_rgb_t colour);
	void window_south(float v, float u0, float u1, float z0, float z1, demo_rgb_t colour);

	// An upright cylinder (tanks, chimneys, trunks) and a shaded ball (crowns).
	void cylinder(float u, float v, float radius, float z0, float z1, demo_rgb_t colour);
	void ball(float u, float v, float z, float radius, demo_rgb_t colour);

	// The flat diamond of the tile, inset by a margin (0 to 0.5).
	void ground_diamond(float inset, demo_rgb_t colour, bool outline = false);

	void pixel(int x, int y, demo_rgb_t colour);
	void line(float x0, float y0, float x1, float y1, demo_rgb_t colour);

	pak_picture_t const& get() const { return picture; }
	pak_node_t node() const { return image_node(picture); }

private:
	pak_picture_t picture;
	int top;
	float scale;
	float lift = 0;
};

// A tile picture drawn by draw, and the same at half size for a tool icon.
pak_node_t demo_picture(std::function<void(demo_canvas_t&)> const& draw, int extra_top, int extra_bottom = 0);
pak_node_t demo_icon(std::function<void(demo_canvas_t&)> const& draw, int extra_top);

#endif
