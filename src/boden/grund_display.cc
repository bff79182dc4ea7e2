// The view switches, the back walls and fences, and the three drawing passes
// of a ground.
#include "grund.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../besch/grund_besch.h"
#include "../besch/weg_besch.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_prims.h"
#include "../kolfont.h"
#include "../kolgraph16_text.h"
#include "../kolhalt.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "wasser.h"
#include "wege/weg.h"

// One view mode serves all grounds. The start level of 127 is the one set_underground_mode gives
// the normal view: the top of the sint8 range, so no ground lies above the slice.
uint8 grund_t::underground_mode = grund_t::ugm_none;
sint8 grund_t::underground_level = 127;
bool grund_t::show_grid = false;

namespace {

// The index into "Borders" of a slope: corners 1, 4 and 8 packed into 0..7.
inline int border_index(uint8 s)
{
	// Corner 1 stays bit 0, while 4 and 8 shift down to 2 and 4. Slope 12 gives 0 + 6 = 6 and
	// slope 9 gives 1 + 4 = 5. Corner 2 falls out, so slopes 2 and 0 share an index.
	return (s & 1) + ((s >> 1) & 6);
}

// Image sets are reached through pointers that may be null. A missing set yields the empty image,
// so the drawing code needs no check of its own.
inline uint16 texture_bild(grund_besch_t const* texture, int i)
{
	return texture ? texture->get_bild(i) : IMG_LEER;
}

// The wall index of one edge from the neighbour's two corner heights
// relative to this ground.
sint8 wall_index(sint8 a, sint8 b)
{
	// Equal corners give 4 for one step and 8 for two. This agrees with the formula at the end,
	// where 1 + 3 * 1 is 4, but it would go negative for two negative heights; the callers ask
	// only when one of them is above 0.
	if (a == b) {
		return (sint8)(4 * a);
	}
	// One corner above and one below this ground cannot be told apart by the sum below, which
	// drops negative heights, so these two cases take 9 and 10.
	if (a * b < 0) {
		return a < 0 ? 9 : 10;
	}
	// Heights (1, 0) give 1, (0, 1) give 3 and (1, 2) give 7. With corners of at most two steps
	// the index stays below 11, which lets two edges share one number in base 11.
	return (sint8)(std::max<sint8>(a, 0) + (b > 0 ? 3 * b : 0));
}

// One height step in pixels at the raster width.
inline sint16 height_step(sint16 raster_width)
{
	return (sint16)((umgebung_t::tile_height * raster_width) >> 6);
}

// Multiplies by the number of steps before the shift, so rounding does not add up over several
// steps. With a tile height of 8 and a raster width of 36, two steps are 576 >> 6 = 9 pixels,
// where twice height_step would be 8.
inline sint16 height_pixels(int dz, sint16 raster_width)
{
	return (sint16)((dz * umgebung_t::tile_height * raster_width) >> 6);
}

// The result is used in sums and comparisons as a height of 0 or 1 above the ground's base.
inline bool corner(uint8 slope, uint8 c)
{
	return (slope & c) != 0;
}

} // namespace

// Switches only the shared state. back_bild and draw_as_ding are worked out from the mode and
// stored in each ground, so they keep their old values until the ground's image is computed again.
void grund_t::set_underground_mode(uint8 mode, sint8 level)
{
	underground_mode = mode;
	switch (mode) {
		case ugm_all:
			// The lowest sint8 value: tests of the form pos.z >= underground_level, as in
			// get_disp_way_slope, then hold at any height.
			underground_level = -128;
			break;
		case ugm_level:
			underground_level = level;
			break;
		default:
			// An unknown mode ends here too and becomes the normal view, so the mode and the level
			// agree.
			underground_mode = ugm_none;
			underground_level = 127;
	}
}

// ---- visibility ----

bool grund_t::is_karten_boden_visible() const
{
	switch (underground_mode) {
		case ugm_none: return true;
		// With only tunnels shown, the one kind of surface ground left to see is a tunnel portal.
		case ugm_all: return ist_tunnel();
		default: return pos.z <= underground_level;
	}
}

sint8 grund_t::get_disp_way_slope() const
{
	if (!is_visible()) {
		return 0;
	}
	if (ist_bruecke()) {
		// A bridge end on a slope counts as raised at all four corners, so display_obj_all lifts
		// both its back and its front clip lines by one step. On flat ground the slope under the
		// ways decides.
		return grund_hang != 0 ? 15 : get_weg_hang();
	}
	// Written for all modes at once through the level: at 127 it spares portals below that height
	// in the normal view, at -128 it catches each of them, and in the sliced view those at or
	// above the slice.
	if (ist_tunnel() && ist_karten_boden() && pos.z >= underground_level) {
		return 0;
	}
	return grund_hang;
}

// ---- back walls and fences ----

uint16 grund_t::get_back_bild(bool north) const
{
	if (back_bild == 0) {
		return IMG_LEER;
	}
	int const magnitude = std::abs(back_bild);
	// Undoes the packing west + 11 * north. Code 15 holds west wall 4 (15 % 11) and north wall 1,
	// whose image is 15 / 11 + 11 = 12; the north images lie 11 places behind the west ones.
	int const index = north ? magnitude / 11 + 11 : magnitude % 11;
	return texture_bild(back_bild < 0 ? grund_besch_t::fundament : grund_besch_t::slopes, index);
}

void grund_t::mark_front_as_ding()
{
	// Reads this ground's own back_bild, so the back walls must have been computed first.
	if ((grund_hang == 6 && std::abs(back_bild) > 11) || (grund_hang == 3 && get_back_bild(false) != IMG_LEER)) {
		if (grund_t* const gr = welt->lookup_kartenboden(pos.get_2d() + koord(grund_hang))) {
			gr->set_flag(draw_as_ding);
		}
	}
}

namespace {

// What one edge of calc_back_bild decides.
struct edge_t
{
	sint8 wall = 0;
	bool fence = false;
};

// The surface grounds west, north and north-west of a square, null off the
// map. For a square on the map one bounds check serves all three, the rows
// lying one after the other.
struct back_neighbours_t
{
	grund_t const* west;
	grund_t const* north;
	grund_t const* north_west;
};

inline back_neighbours_t back_neighbours(karte_t const* welt, koord k)
{
	planquadrat_t const* const pl = welt->lookup(k);
	// A position off the map has no place in the array to step back from, but a neighbour of it
	// may still be on the map, so each one is looked up by its own coordinates.
	if (!pl) {
		return { k.x > 0 ? welt->lookup_kartenboden(k + koord(-1, 0)) : nullptr,
		         k.y > 0 ? welt->lookup_kartenboden(k + koord(0, -1)) : nullptr,
		         k.x > 0 && k.y > 0 ? welt->lookup_kartenboden(k + koord(-1, -1)) : nullptr };
	}
	// Stepping back by the map's width reaches the same column one row up. On a map 256 wide,
	// square (5, 3) has index 773, its north neighbour 517 and its north-west one 516.
	sint32 const row = welt->get_size().x;
	// The guards on x matter as much as those on y: at x = 0 the place before is the last square
	// of the row above, which is a valid ground but no neighbour.
	return { k.x > 0 ? pl[-1].get_kartenboden() : nullptr, k.y > 0 ? pl[-row].get_kartenboden() : nullptr,
	         k.x > 0 && k.y > 0 ? pl[-row - 1].get_kartenboden() : nullptr };
}

// A flat ground whose three back neighbours are all flat at its height: most
// of a map, and of every sea.
inline bool level_with(back_neighbours_t const& around, sint8 hgt, sint8 slope_this)
{
	// A missing neighbour does not count as level. Squares on the north and west edges of the map
	// therefore take the long way, and a caller that gets true may use all three pointers
	// unchecked.
	auto const level = [hgt](grund_t const* g) { return g && g->get_grund_hang() == 0 && g->get_hoehe() == hgt; };
	return slope_this == 0 && level(around.west) && level(around.north) && level(around.north_west);
}

// Whether the back neighbour g shows a wall of its own on the edge toward
// the ground (north: g lies west of it).
inline bool shows_wall(grund_t const* g, bool north)
{
	return g->get_back_bild_code() != 0 && g->get_back_bild(north) != IMG_LEER;
}

} // namespace

// Reads back_bild and draw_as_ding of the west, north and north-west grounds, so the outcome
// depends on those having been computed before this one. The heights compared are the drawn ones,
// measured from hgt.
void grund_t::calc_any_back_bild(sint8 hgt, sint8 slope_this)
{
	if (underground_mode == ugm_all) {
		back_bild = 0;
		return;
	}
	bool const sliced = underground_mode == ugm_level;
	// The flag starts cleared and the steps below only set it. Without this a reason that has gone
	// would keep the ground among the objects.
	clear_flag(draw_as_ding);
	for (int i = 0; hat_wege() && i < 2; i++) {
		weg_t const* const w = get_weg_nr(i);
		if (w && w->get_besch() && w->get_besch()->is_draw_as_ding()) {
			set_flag(draw_as_ding);
		}
	}

	back_neighbours_t const around = back_neighbours(welt, pos.get_2d());
	bool diag_busy = false;
	if (grund_t const* const d = around.north_west) {
		// Corner 2 of the north-west ground and corner 8 of this one are the same point. With both
		// grounds at height 2 and only this one raised there, the result is 2 + 0 - 2 - 1 = -1:
		// the land drops behind this ground.
		if (d->get_disp_height() + corner(d->get_disp_slope(), 2) - hgt - corner(slope_this, 8) < 0) {
			set_flag(draw_as_ding);
		}
		else {
			diag_busy = d->get_flag(draw_as_ding) || d->obj_count() > 0;
		}
	}

	grund_t const* neighbours[2] = {};  // west, north: whether a wall is a foundation's is asked only for a wall
	edge_t edges[2];

	// The two edges differ only in the corners compared, the tunnel slopes of
	// the sliced view, the way direction and the wall's weight.
	struct edge_rule_t
	{
		uint8 g_a, g_b;        // the neighbour's corners along the shared edge
		uint8 s_a, s_b;        // this ground's corners along it
		uint8 g_tunnel_slope;  // a neighbour portal at the slice of this slope shows no wall
		uint8 this_tunnel_slope;
		ribi_t::ribi dir;
	};
	// Paired corners name the same point: the west neighbour's 2 lies at this ground's 1 and its 4
	// at this ground's 8. The tunnel slopes are those corners raised together: 2 + 4 = 6 and 1 + 8
	// = 9 in the west, 1 + 2 = 3 and 8 + 4 = 12 in the north.
	static edge_rule_t const rules[2] = {
		{ 2, 4, 1, 8, 6, 9, ribi_t::west },
		{ 1, 2, 8, 4, 3, 12, ribi_t::north },
	};

	// Visibility matters only in the sliced view and to a fence, both rare:
	// it is asked there and nowhere else.
	for (int e = 0; e < 2; e++) {
		edge_rule_t const& r = rules[e];
		grund_t const* const g = e == 0 ? around.west : around.north;
		// At the edge of the map there is neither wall nor fence; edges[e] and neighbours[e] keep
		// their empty values.
		if (!g) {
			continue;
		}
		uint8 const gs = g->get_disp_slope();
		sint8 a = (sint8)(g->get_disp_height() + corner(gs, r.g_a) - hgt);
		sint8 b = (sint8)(g->get_disp_height() + corner(gs, r.g_b) - hgt);
		bool const sa = corner(slope_this, r.s_a);
		bool const sb = corner(slope_this, r.s_b);
		bool fence = false;

		if (sliced) {
			bool const vis = is_visible();
			bool const g_vis = g->is_visible();
			// A neighbour above the slice is drawn cut off at the slice, level with a ground lying
			// there. Raising it one step gives the cut a wall: heights 0 and 0 become 1 and 1,
			// which is wall 4.
			if (vis && !g_vis) {
				a++;
				b++;
				set_flag(draw_as_ding);
				fence = sa == sb;
			}
			else if (!vis && g_vis) {
				a = b = 1;
			}
			// A portal at the slice that rises toward the shared edge needs no wall there. This
			// and the next test must come after the two cases above, because they override the
			// heights set there.
			if (g_vis && g->ist_tunnel() && g->get_hoehe() == underground_level && g->get_grund_hang() == r.g_tunnel_slope &&
			    ist_karten_boden()) {
				a = b = 0;
			}
			if (vis && ist_tunnel() && ist_karten_boden() && pos.z == underground_level && grund_hang == r.this_tunnel_slope) {
				a = b = 0;
			}
		}
		// The neighbour lies lower along the edge, so one looks down over it from here. A fence is
		// put up only where this ground's edge is level, and a way leading across the edge keeps
		// it open.
		if (a < sa || b < sb) {
			set_flag(draw_as_ding);
			if (sa == sb) {
				fence = true;
				for (int i = 0; hat_wege() && i < 2; i++) {
					weg_t const* const w = get_weg_nr(i);
					if (w && (w->get_ribi_unmasked() & r.dir)) {
						fence = false;
					}
				}
			}
		}
		// No fence between two water grounds, nor between two hidden ones. Visibility is asked
		// last, and only when a fence is still wanted.
		if (fence && ((ist_wasser() && g->ist_wasser()) || (!is_visible() && !g->is_visible()))) {
			fence = false;
		}
		sint8 wall = 0;
		// Compared corner by corner with this ground's own edge. Against a flat ground, a
		// neighbour one step higher gives 1 and 1, so wall 4; if this ground's two corners are
		// raised as well, the edges meet and there is no wall.
		if ((a > sa || b > sb) && (a > 0 || b > 0)) {
			wall = wall_index(a, b);
		}
		if (diag_busy || g->get_flag(draw_as_ding)) {
			// No code, no wall: the image table is asked only for a code.
			bool const g_wall = g->back_bild != 0 && g->get_back_bild(e == 0) != IMG_LEER;
			bool const other_wall = e == 0 ? (wall > 0 || g_wall) : (edges[0].wall + 11 * wall > 11 || g_wall);
			if (other_wall) {
				set_flag(draw_as_ding);
			}
		}
		neighbours[e] = g;
		edges[e].wall = wall;
		edges[e].fence = fence;
	}

	// The steps above set the flag whatever the kind of ground, so it is taken back here at the
	// end: only a surface ground may carry it.
	if (!ist_karten_boden()) {
		clear_flag(draw_as_ding);
	}
	// Two indices of at most 10 pack into at most 10 + 110 = 120. That leaves 122 to 124 for
	// fences and lets either sign fit a sint8.
	int const walls = edges[0].wall + 11 * edges[1].wall;
	if (walls != 0) {
		bool fundament = false;
		for (grund_t const* const g : neighbours) {
			fundament |= g && g->get_typ() == grund_t::fundament;
		}
		// The sign picks the image set: negative codes draw with the foundation images. For walls
		// a foundation behind decides it, since the wall is that neighbour's side. Any wall also
		// displaces the fences, for the code holds one or the other.
		back_bild = (sint8)(fundament ? -walls : walls);
		return;
	}
	int const f = (edges[0].fence ? 1 : 0) + (edges[1].fence ? 2 : 0);
	// Fence codes are 122 for west, 123 for north and 124 for both. Here the sign comes from this
	// ground's own kind, as the fence stands on it.
	int const code = f != 0 ? 121 + f : 0;
	back_bild = (sint8)(code != 0 && get_typ() == grund_t::fundament ? -code : code);
}

// Must give the same result as calc_any_back_bild for the grounds calc_back_bild sends here, so a
// change to the wall, fence or flag rules belongs in both. Raw heights and slopes may be used only
// because the normal view draws them unchanged.
void grund_t::calc_plain_back_bild(sint8 hgt, sint8 slope_this)
{
	// What calc_any_back_bild comes to for a surface ground without ways in the
	// normal view, where every ground shows and is drawn at its own height
	// and slope: most of the map, taken without the cases it cannot meet.
	back_neighbours_t const around = back_neighbours(welt, pos.get_2d());
	if (level_with(around, hgt, slope_this)) {
		// Flat among flat neighbours of the same height: no wall, no fence.
		// Only a neighbour's own wall beside it may still draw it with the objects.
		grund_t const* const d = around.north_west;
		// level_with has found all three neighbours present. The diagonal cannot lie lower either,
		// so only whether it is busy is left to ask.
		bool const diag_busy = d->get_flag(draw_as_ding) || d->obj_count() > 0;
		auto const walled = [diag_busy](grund_t const* g, bool north) {
			return (diag_busy || g->get_flag(draw_as_ding)) && shows_wall(g, north);
		};
		bool const draw = walled(around.west, true) || walled(around.north, false);
		// Written straight into flags, without leave_plain: draw_as_ding is not among the
		// registered flags whose change takes the plain mark off the square.
		flags = (uint8)(draw ? flags | draw_as_ding : flags & ~draw_as_ding);
		back_bild = 0;
		return;
	}
	bool draw = false;
	bool diag_busy = false;
	if (grund_t const* const d = around.north_west) {
		if (d->pos.z + corner(d->grund_hang, 2) - hgt - corner(slope_this, 8) < 0) {
			draw = true;
		}
		else {
			diag_busy = d->get_flag(draw_as_ding) || d->obj_count() > 0;
		}
	}
	// One edge: the neighbour's corners ga, gb along it against ours, sa, sb.
	auto const edge = [&](grund_t const* g, uint8 ga, uint8 gb, uint8 sa_corner, uint8 sb_corner, sint8& wall, bool& fence) {
		sint8 const a = (sint8)(g->pos.z + corner(g->grund_hang, ga) - hgt);
		sint8 const b = (sint8)(g->pos.z + corner(g->grund_hang, gb) - hgt);
		bool const sa = corner(slope_this, sa_corner);
		bool const sb = corner(slope_this, sb_corner);
		if (a < sa || b < sb) {
			draw = true;
			// No way needs checking here, as the ground has none; only water beside water goes
			// without the fence.
			fence = sa == sb && !(ist_wasser() && g->ist_wasser());
		}
		if ((a > sa || b > sb) && (a > 0 || b > 0)) {
			wall = wall_index(a, b);
		}
	};
	// Beside a neighbour drawn with the objects, or a busy diagonal, a wall of
	// either makes this ground drawn with the objects too.
	auto const busy = [diag_busy](grund_t const* g) { return diag_busy || g->get_flag(draw_as_ding); };
	sint8 wall_w = 0;
	bool fence_w = false;
	if (grund_t const* const g = around.west) {
		// The same corner pairs as in the rules table of calc_any_back_bild: west compares 2 and 4
		// with 1 and 8, north 1 and 2 with 8 and 4. The west edge goes first because the north
		// test uses wall_w.
		edge(g, 2, 4, 1, 8, wall_w, fence_w);
		if (busy(g) && (wall_w > 0 || shows_wall(g, true))) {
			draw = true;
		}
	}
	sint8 wall_n = 0;
	bool fence_n = false;
	if (grund_t const* const g = around.north) {
		edge(g, 1, 2, 8, 4, wall_n, fence_n);
		if (busy(g) && (wall_w + 11 * wall_n > 11 || shows_wall(g, false))) {
			draw = true;
		}
	}
	flags = (uint8)(draw ? flags | draw_as_ding : flags & ~draw_as_ding);
	int const walls = wall_w + 11 * wall_n;
	if (walls != 0) {
		bool const fundament = (around.west && around.west->get_typ() == grund_t::fundament) ||
		                       (around.north && around.north->get_typ() == grund_t::fundament);
		back_bild = (sint8)(fundament ? -walls : walls);
		return;
	}
	int const f = (fence_w ? 1 : 0) + (fence_n ? 2 : 0);
	int const code = f != 0 ? 121 + f : 0;
	back_bild = (sint8)(code != 0 && get_typ() == grund_t::fundament ? -code : code);
}

// ---- dirty marking ----

void grund_t::mark_image_dirty()
{
	sint16 const rw = current_tile_width;
	if (bild == IMG_LEER || rw <= 0) {
		return;  // nothing drawn, or no view has drawn yet
	}
	koord const k = pos.get_2d() - welt->get_world_position() - welt->get_view_ij_offset();
	// One square along x moves half a tile right and a quarter down, one along y half a tile left
	// and a quarter down. At width 64, square (3, 1) of the view lies at x = 64 and y = 64, or y =
	// 80 when an odd number of whole tiles fits the display width.
	int const x = (k.x - k.y) * (rw / 2);
	int const y = (k.x + k.y + ((display_get_width() / rw) & 1)) * (rw / 4) +
	              ((-get_disp_height() * umgebung_t::tile_height * rw) >> 6);
	display_mark_img_dirty(bild, x + welt->get_x_off(), y + welt->get_y_off());
}

// ---- ground pass ----

void grund_t::display_if_visible(sint16 xpos, sint16 ypos, sint16 raster_width)
{
	if (!get_flag(draw_as_ding) && is_karten_boden_visible()) {
		display_boden(xpos, ypos, raster_width);
	}
}

void grund_t::display_boden(sint16 xpos, sint16 ypos, sint16 raster_width)
{
	// The local hides the flag of the same name, even in its own initializer, so the flag needs
	// its class prefix.
	bool const dirty = get_flag(grund_t::dirty);
	// Only a surface ground can be hidden here. Its walls or fence are still drawn; its image and
	// its ways are not.
	bool const visible = !ist_karten_boden() || is_karten_boden_visible();
	sint16 const rw = raster_width;

	if (back_bild != 0) {
		int const magnitude = std::abs(back_bild);
		// Codes below 122 are two packed walls, the rest are fences.
		if (magnitude < 122) {
			grund_besch_t const* const walls = back_bild < 0 ? grund_besch_t::fundament : grund_besch_t::slopes;
			display_normal(texture_bild(walls, magnitude % 11), xpos, ypos, 0, true, dirty);
			display_normal(texture_bild(walls, magnitude / 11 + 11), xpos, ypos, 0, true, dirty);
		}
		else {
			// Maps 122 to 124 to images 0 to 2, and -122 to -124 to images 3 to 5, the foundation
			// fences.
			int const index = back_bild > 0 ? back_bild - 122 : -back_bild - 119;
			// The fence runs along the back edges, so it rises with the north-west corner; on a
			// hidden ground it stays at the base.
			sint16 const d = visible && corner(grund_hang, 8) ? height_step(rw) : 0;
			display_normal(texture_bild(grund_besch_t::fences, index), xpos, (sint16)(ypos - d), 0, true, dirty);
		}
	}

	if (bild == IMG_LEER) {
		if (dirty) {
			// With no image to mark the area as changed, the lower half of the tile is marked by
			// hand.
			mark_rect_dirty_clip(xpos, ypos + rw / 2, xpos + rw - 1, ypos + rw - 1);
		}
	}
	else if (get_typ() == wasser) {
		grund_besch_t const* const sea = grund_besch_t::sea;
		// For water, bild is a row of the sea images and not an image number; the animation stage
		// picks the picture in the row.
		uint16 water = sea ? sea->get_bild(bild, wasser_t::stage) : IMG_LEER;
		if (water == IMG_LEER && sea) {
			// Only the first row must hold every animation stage; a deeper row
			// with fewer pictures keeps its first rather than vanishing.
			water = sea->get_bild(bild, 0);
		}
		// A new animation stage changes the picture of water that is otherwise unchanged, so it
		// has to be marked as well.
		bool const mark = dirty || wasser_t::change_stage;
		if (underground_mode == ugm_all) {
			display_blend(water, xpos, ypos, 0, TRANSPARENT50_FLAG, true, mark);
		}
		else {
			display_normal(water, xpos, ypos, 0, true, mark);
		}
		// Water leaves before the grid and the ways, so neither is drawn by this pass on a water
		// ground.
		return;
	}
	else if (visible) {
		display_normal(bild, xpos, ypos, 0, true, dirty);
		if (show_grid) {
			display_normal(texture_bild(grund_besch_t::borders, border_index(grund_hang)), xpos, ypos, 0, true, dirty);
		}
	}

	if (!visible || !hat_wege()) {
		return;
	}
	// Ways are clipped only on a ground drawn with the objects or off the surface, and not in
	// simple drawing. There the parts reaching over the back edges could cover what already stands
	// behind.
	bool const clip = !((!get_flag(draw_as_ding) && ist_karten_boden()) || welt->is_simple_drawing());
	for (uint8 i = 0; i < get_way_places(); i++) {
		weg_t const* const w = get_weg_nr(i);
		if (!w) {
			continue;
		}
		if (clip) {
			// Each way has its own directions, so the lines of the one before must go first.
			clear_clip_lines();
			ribi_t::ribi const r = w->get_ribi_unmasked();
			int const m = (r & ribi_t::west) && (r & ribi_t::north) ? 0 : 16;
			sint16 const dy = corner(get_weg_hang(), 8) ? height_step(rw) : 0;
			if (r & ribi_t::west) {
				add_clip_line(xpos + rw / 2 - 1, ypos + rw / 2 - dy, xpos - 1, ypos + 3 * rw / 4 - dy, m | 8);
			}
			if (r & ribi_t::north) {
				add_clip_line(xpos + rw - 1, ypos + 3 * rw / 4 - dy - 1, xpos + rw / 2 - 1, ypos + rw / 2 - dy - 1, m | 1);
			}
			activate_clip_lines(r & (ribi_t::west | ribi_t::north));
		}
		w->display(xpos, ypos);
	}
	if (clip) {
		clear_clip_lines();
	}
}

// ---- object pass ----

void grund_t::display_obj_all(sint16 xpos, sint16 ypos, sint16 raster_width, bool is_global)
{
	// Draws back to front: the background objects here, the moving objects of the grounds behind,
	// the background of those in front, the moving objects here, those of the grounds in front,
	// and last the foreground. Clip lines along the edges a way crosses keep pieces reaching over
	// from a neighbour in their place.
	if (welt->is_simple_drawing()) {
		display_obj_simple(xpos, ypos, raster_width, is_global);
		return;
	}
	clear_clip_lines();
	bool const visible = !ist_karten_boden() || is_karten_boden_visible();
	sint16 const rw = raster_width;

	ribi_t::ribi r = ribi_t::none;
	for (uint8 i = 0; i < get_way_places(); i++) {
		if (weg_t const* const w = get_weg_nr(i)) {
			r |= w->get_ribi_unmasked();
		}
	}
	// Open water carries no way, yet ships cross its edges, so its water directions stand in.
	if (get_way_places() == 0 && ist_wasser()) {
		r = get_weg_ribi(water_wt);
	}

	// Nothing leads across an edge, so the neighbours need no visit and nothing is clipped.
	if (r == ribi_t::none) {
		uint8 start = display_obj_bg(xpos, ypos, is_global, true, visible);
		if (visible) {
			start = display_obj_vh(xpos, ypos, start, 0, true);
			display_obj_fg(xpos, ypos, is_global, start);
		}
		return;
	}

	bool const shore = back_bild != 0 && ist_wasser();
	uint8 const s = get_disp_way_slope();
	sint16 const u = height_step(rw);
	int const m = (r & ribi_t::west) && (r & ribi_t::north) && back_bild != 0 ? 0 : 16;
	if (r & ribi_t::west) {
		// The two back edges meet at the north-west corner and rise with corner 8. The two front
		// edges below meet at the opposite corner and rise with corner 2.
		sint16 const dy = corner(s, 8) ? u : 0;
		add_clip_line(xpos + rw / 2 - 1, ypos + rw / 2 - dy, xpos - 1, ypos + 3 * rw / 4 - dy, m | 8);
	}
	if (r & ribi_t::north) {
		sint16 const dy = corner(s, 8) ? u : 0;
		add_clip_line(xpos + rw - 1, ypos + 3 * rw / 4 - dy - 1, xpos + rw / 2 + 1, ypos + rw / 2 - dy, m | 1);
	}
	if (r & ribi_t::east) {
		sint16 const dy = corner(s, 2) ? u : 0;
		add_clip_line(xpos + rw / 2, ypos + rw - dy, xpos + rw, ypos + 3 * rw / 4 - dy, 2);
	}
	if (r & ribi_t::south) {
		sint16 const dy = corner(s, 2) ? u : 0;
		add_clip_line(xpos, ypos + 3 * rw / 4 - dy + 1, xpos + rw / 2, ypos + rw - dy + 1, 4);
	}
	activate_clip_lines((r & (ribi_t::west | ribi_t::north)) | 16);

	uint8 start = display_obj_bg(xpos, ypos, is_global, false, visible);
	if (!visible) {
		clear_clip_lines();
		return;
	}

	// How many pixels the neighbour lies higher. It is subtracted from y, as screen y grows
	// downward: at width 64 and tile height 16, a west neighbour one step up is drawn 16 + 16 = 32
	// pixels higher.
	auto const dh = [this, rw](grund_t const* g) { return height_pixels(g->get_hoehe() - get_hoehe(), rw); };
	auto const neighbour = [this](ribi_t::ribi dir) -> grund_t* {
		grund_t* gr = nullptr;
		return (get_neighbour(gr, invalid_wt, dir)) ? gr : nullptr;
	};
	auto const neighbour_of = [](grund_t* g, ribi_t::ribi dir) -> grund_t* {
		grund_t* gr = nullptr;
		return g && g->get_neighbour(gr, invalid_wt, dir) ? gr : nullptr;
	};

	// Diagonal neighbours matter for curves only. Directions west and south look up north-west
	// through west and south-east through south, while a straight way looks up none. Where two
	// routes lead to the same ground, the second is tried only if the first found nothing.
	grund_t* nw = nullptr;
	grund_t* ne = nullptr;
	grund_t* se = nullptr;
	grund_t* sw = nullptr;

	grund_t* const west = (r & ribi_t::west) ? neighbour(ribi_t::west) : nullptr;
	if (west) {
		west->display_obj_vh(xpos - rw / 2, ypos - rw / 4 - dh(west), 0, ribi_t::west, false);
		if (r & ribi_t::south) {
			nw = neighbour_of(west, ribi_t::north);
		}
		if (r & ribi_t::north) {
			sw = neighbour_of(west, ribi_t::south);
		}
	}
	grund_t* const north = (r & ribi_t::north) ? neighbour(ribi_t::north) : nullptr;
	if (north) {
		north->display_obj_vh(xpos + rw / 2, ypos - rw / 4 - dh(north), 0, ribi_t::north, false);
		if ((r & ribi_t::east) && !nw) {
			nw = neighbour_of(north, ribi_t::west);
		}
		if (r & ribi_t::west) {
			ne = neighbour_of(north, ribi_t::east);
		}
	}
	if ((r & (ribi_t::west | ribi_t::north)) && nw) {
		nw->display_obj_vh(xpos, ypos - rw / 2 - dh(nw), 0, ribi_t::west | ribi_t::north, false);
	}

	grund_t* const east = (r & ribi_t::east) ? neighbour(ribi_t::east) : nullptr;
	auto const display_bg_of = [this](grund_t* g, sint16 x, sint16 y) {
		// The ground pass has drawn the ways of ordinary surface grounds, so the neighbour starts
		// behind them. If either ground is drawn with the objects, or the neighbour is not on the
		// surface, its ways are drawn again from place 0.
		bool const from_start = get_flag(draw_as_ding) || g->get_flag(draw_as_ding) || !g->ist_karten_boden();
		g->display_obj_bg(x, y, false, from_start, true);
	};
	// The backgrounds in front come before this ground's moving objects; otherwise they would
	// cover a vehicle that is just crossing the edge.
	if (east) {
		activate_clip_lines(ribi_t::east);
		display_bg_of(east, xpos + rw / 2, ypos + rw / 4 - dh(east));
	}
	grund_t* const south = (r & ribi_t::south) ? neighbour(ribi_t::south) : nullptr;
	if (south) {
		activate_clip_lines(ribi_t::south);
		display_bg_of(south, xpos - rw / 2, ypos + rw / 4 - dh(south));
	}

	start = display_obj_vh(xpos, ypos, start, r, true);

	if (east) {
		east->display_obj_vh(xpos + rw / 2, ypos + rw / 4 - dh(east), 0, ribi_t::east, shore);
		if ((r & ribi_t::south) && !ne) {
			ne = neighbour_of(east, ribi_t::north);
		}
		if ((r & ribi_t::north) && !se) {
			se = neighbour_of(east, ribi_t::south);
		}
	}
	if (south) {
		south->display_obj_vh(xpos - rw / 2, ypos + rw / 4 - dh(south), 0, ribi_t::south, shore);
		if ((r & ribi_t::east) && !sw) {
			sw = neighbour_of(south, ribi_t::west);
		}
		if ((r & ribi_t::west) && !se) {
			se = neighbour_of(south, ribi_t::east);
		}
	}
	if ((r & (ribi_t::north | ribi_t::east)) && ne) {
		ne->display_obj_vh(xpos + rw, ypos - dh(ne), 0, ribi_t::north | ribi_t::east, shore);
	}
	if ((r & (ribi_t::south | ribi_t::west)) && sw) {
		sw->display_obj_vh(xpos - rw, ypos - dh(sw), 0, ribi_t::south | ribi_t::west, shore);
	}
	if ((r & (ribi_t::east | ribi_t::south)) && se) {
		se->display_obj_vh(xpos, ypos + rw / 2 - dh(se), 0, ribi_t::east | ribi_t::south, shore);
	}

	// The foreground is drawn whole, so the lines must be gone before it, and none may be left for
	// the next tile.
	clear_clip_lines();
	display_obj_fg(xpos, ypos, is_global, start);
}

uint8 grund_t::display_obj_bg(sint16 xpos, sint16 ypos, bool is_global, bool from_start, bool visible)
{
	sint16 const rw = current_tile_width;
	if (!visible) {
		// A hidden ground shows only its outline: with its slope when only tunnels are shown, flat
		// in the sliced view.
		uint8 const s = underground_mode == ugm_all ? grund_hang : 0;
		display_normal(texture_bild(grund_besch_t::borders, border_index(s)), xpos, ypos, 0, true, get_flag(dirty));
		if (is_global && get_flag(marked)) {
			display_normal(texture_bild(grund_besch_t::marker, border_index(s) + 8), xpos, ypos, 0, true, get_flag(dirty));
			display_normal(texture_bild(grund_besch_t::marker, s & 7), xpos, ypos, 0, true, get_flag(dirty));
		}
		// Not a place in the list: display_obj_all does not use the result for a hidden ground.
		return 255;
	}
	if (is_global && get_flag(marked)) {
		bool const dirty_flag = get_flag(dirty);
		// The back half of the marker, 8 images behind the front ones. It goes under the objects
		// and display_front_marker over them, so that they stand inside it.
		display_normal(texture_bild(grund_besch_t::marker, border_index(grund_hang) + 8), xpos, ypos, 0, true, dirty_flag);
		grund_t const* const kb = welt->lookup_kartenboden(pos.get_2d());
		if (!ist_karten_boden() && kb && pos.z < kb->get_disp_height()) {
			sint8 const top = kb->get_disp_height();
			// Ties a marked ground below the surface to the land above. From height 1 to a surface
			// at 4, flat outlines go at 2 and 3, and the surface's own outline follows three steps
			// up.
			for (sint16 h = (sint16)(pos.z + 1); h < top; h++) {
				display_normal(texture_bild(grund_besch_t::borders, 0), xpos, (sint16)(ypos - height_pixels(h - pos.z, rw)), 0,
				               true, dirty_flag);
			}
			display_normal(texture_bild(grund_besch_t::borders, border_index(kb->get_disp_slope() | kb->get_disp_way_slope())), xpos,
			               (sint16)(ypos - height_pixels(top - pos.z, rw)), 0, true, dirty_flag);
		}
	}
	return objlist.display_dinge_bg(xpos, ypos, from_start ? 0 : get_way_places());
}

uint8 grund_t::display_obj_vh(sint16 xpos, sint16 ypos, uint8 start, ribi_t::ribi ribi, bool ontile)
{
	return objlist.display_dinge_vh(xpos, ypos, start, ribi, ontile);
}

void grund_t::display_obj_fg(sint16 xpos, sint16 ypos, bool is_global, uint8 start)
{
	objlist.display_dinge_fg(xpos, ypos, start, is_global);
	if (is_global && get_flag(marked)) {
		display_front_marker(xpos, ypos);
	}
}

void grund_t::display_front_marker(sint16 xpos, sint16 ypos) const
{
	sint16 const rw = current_tile_width;
	bool const dirty_flag = get_flag(dirty);
	display_normal(texture_bild(grund_besch_t::marker, grund_hang & 7), xpos, ypos, 0, true, dirty_flag);
	grund_t const* const kb = welt->lookup_kartenboden(pos.get_2d());
	// The counterpart for a ground above the surface, such as a bridge: from height 5 over land at
	// 2, flat markers go at 4 and 3, then one with the land's slope three steps down.
	if (kb && kb->get_disp_height() < pos.z) {
		sint8 const bottom = kb->get_disp_height();
		for (sint16 h = (sint16)(pos.z - 1); h > bottom; h--) {
			display_normal(texture_bild(grund_besch_t::marker, 0), xpos, (sint16)(ypos + height_pixels(pos.z - h, rw)), 0, true,
			               dirty_flag);
		}
		display_normal(texture_bild(grund_besch_t::marker, kb->get_disp_slope() & 7), xpos,
		               (sint16)(ypos + height_pixels(pos.z - bottom, rw)), 0, true, dirty_flag);
	}
}

void grund_t::display_obj_simple(sint16 xpos, sint16 ypos, sint16 raster_width, bool is_global)
{
	clear_clip_lines();
	bool const dirty_flag = get_flag(dirty);
	bool const is_marked = is_global && get_flag(marked);
	if (ist_karten_boden() && !is_karten_boden_visible()) {
		uint8 const s = underground_mode == ugm_all ? grund_hang : 0;
		display_normal(texture_bild(grund_besch_t::borders, border_index(s)), xpos, ypos, 0, true, dirty_flag);
		if (is_marked) {
			display_normal(texture_bild(grund_besch_t::marker, border_index(s) + 8), xpos, ypos, 0, true, dirty_flag);
			display_normal(texture_bild(grund_besch_t::marker, s & 7), xpos, ypos, 0, true, dirty_flag);
		}
		return;
	}
	// The usual case. The object list starts behind the ways, which display_boden has drawn.
	if (!is_marked) {
		objlist.display_dinge_fg_simple(xpos, ypos, get_way_places(), is_global);
		return;
	}
	display_normal(texture_bild(grund_besch_t::marker, border_index(grund_hang) + 8), xpos, ypos, 0, true, dirty_flag);
	objlist.display_dinge_fg_simple(xpos, ypos, get_way_places(), is_global);
	grund_t const* const kb = welt->lookup_kartenboden(pos.get_2d());
	if (!kb || ist_karten_boden()) {
		display_normal(texture_bild(grund_besch_t::marker, grund_hang & 7), xpos, ypos, 0, true, dirty_flag);
		return;
	}
	if (kb->get_disp_height() < pos.z) {
		display_front_marker(xpos, ypos);
		return;
	}
	// What remains is a marked ground under the surface or level with it. It gets the same column
	// of outlines as in display_obj_bg, but here on top of the objects.
	display_normal(texture_bild(grund_besch_t::marker, grund_hang & 7), xpos, ypos, 0, true, dirty_flag);
	sint8 const top = kb->get_disp_height();
	for (sint16 h = (sint16)(pos.z + 1); h < top; h++) {
		display_normal(texture_bild(grund_besch_t::borders, 0), xpos, (sint16)(ypos - height_pixels(h - pos.z, raster_width)), 0, true,
		               dirty_flag);
	}
	display_normal(texture_bild(grund_besch_t::borders, border_index(kb->get_disp_slope() | kb->get_disp_way_slope())), xpos,
	               (sint16)(ypos - height_pixels(top - pos.z, raster_width)), 0, true, dirty_flag);
}

// ---- overlay pass ----

uint8 grund_t::get_text_colour() const
{
	spieler_t const* owner = nullptr;
	// A stop's name takes the stop's owner, unless a label stands on the tile. Then, as on a tile
	// without a stop, the label's owner goes before that of the first object.
	if (is_halt() && !suche_obj(ding_t::label)) {
		halthandle_t const halt = get_halt();
		owner = halt.is_bound() ? halt->get_besitzer() : nullptr;
	}
	else {
		ding_t const* const first = obj_bei(0);
		if (!first) {
			return 215;
		}
		owner = first->get_besitzer();
		if (ding_t const* const label = suche_obj(ding_t::label)) {
			owner = label->get_besitzer();
		}
	}
	// Shade 4 of the owner's colours leaves room on both sides: display_overlay uses c - 2 to c +
	// 3, which are offsets 2 to 7 from the player's colour. 215 serves where there is no owner.
	return owner ? (uint8)(owner->get_player_color1() + 4) : 215;
}

void grund_t::display_overlay(sint16 xpos, sint16 ypos)
{
	sint16 const rw = current_tile_width;
	if (get_flag(has_text) && umgebung_t::show_names != 0) {
		// show_names packs three settings: bit 0 turns names on, bit 1 the waiting bars, and the
		// bits above choose the style. The value 5 shows names in style 5 >> 2 = 1, outlined,
		// without bars.
		if (umgebung_t::show_names & 1) {
			char const* const text = get_text();
			int const w = proportional_string_len_width(text, strlen(text));
			// Centres the text and 7 pixels of border on the tile. At tile width 64 a text 97 wide
			// starts 20 pixels left of it, and its 104 pixels reach 20 beyond the right side.
			int const x = xpos - (w - rw + 7) / 2;
			uint8 const c = get_text_colour();
			int const line = display_get_font().height;
			bool const d = get_flag(dirty);
			switch (umgebung_t::show_names >> 2) {
				case 0:
					display_text_in_bevel_box(x, ypos, w + 7, 0, c, 240, text, d);
					break;
				case 1:
					display_outlined_text(x, ypos - line / 2, (uint8)(c + 3), 240, text, d);
					break;
				case 2:
					display_outlined_text(x + 16, ypos - line / 2, 171, 240, text, d);
					display_bevel_box_clip(x, ypos - line / 2, line, line, (uint8)(c - 2), (uint8)(c + 2));
					display_fillbox_wh_clip(x + 1, ypos - line / 2 + 1, line - 2, line - 2, c, d);
					break;
				default:
					break;
			}
		}
		if (umgebung_t::show_names & 2) {
			planquadrat_t const* const pl = welt->access(get_pos().get_2d());
			halthandle_t const halt = pl ? pl->get_halt() : halthandle_t();
			// Only the stop's first tile draws the bars, so a stop of many tiles shows them once.
			if (halt.is_bound() && halt->get_first_tile_pos3d() == get_pos()) {
				halt->display_waiting_bars(xpos, ypos);
			}
		}
	}
	// Must come last: the ground and object passes, and the text above, read this flag to mark
	// what they draw as changed.
	clear_flag(dirty);
}
