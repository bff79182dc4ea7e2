// Drawing the world: the squares in the isometric projection, back to front.

#include "kolview.h"

#include <algorithm>
#include <cstdlib>

#include "besch/grund_besch.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/ticker.h"
#include "kolgraph16_colours.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "kolplan.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"

// Draws one frame of the map. display() fixes the clip area, the darkness and the range of screen
// rows, display_region() walks those rows from back to front for the grounds and again for the
// objects, and overlays, the pointer and the players' messages follow on top. Each walk derives
// map square and pixel position from the same row and column formulas, with square_of() and
// screen_y_of(), so a change to one loop or helper must be carried to the others. Hiding around
// the cursor works by switching global display flags during a pass, which are put back at its end.
sint16 karte_ansicht_t::menu_height = 0;

namespace {

// Night levels by the step of the day: dark, dawn, day, dusk, dark.
uint8 const day_cycle[48] = {
	4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
	3, 2, 1,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	1, 2, 3,
	4, 4, 4, 4, 4, 4,
};

// The renderer's own plain drawing (constant-initialised, so safe to take here).
display_image_proc const plain_drawing = display_normal;

uint8 const days_per_month[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// Without a slice the result is 127, the largest sint8, so taking the minimum with a ground's
// height leaves that height as it is.
sint8 slice_height()
{
	switch (grund_t::underground_mode) {
		case grund_t::ugm_all: return 127;  // the range's top comes from the ground, below
		case grund_t::ugm_level: return grund_t::underground_level;
		default: return 127;
	}
}

// Pixels a height lifts a square on screen.
sint32 height_pixels(sint32 h, sint32 r)
{
	// tile_height counts pixels at a raster of 64, hence the shift by 6: height 2 with a
	// tile_height of 16 gives 32 pixels at r = 64 and 64 at r = 128.
	return (h * umgebung_t::tile_height * r) >> 6;
}

// The visible height range of a square's objects.
void height_range(grund_t const* gr, sint8& low, sint8& high)
{
	// In the full underground view a surface ground at height 5 yields low 5 and high 4, so its
	// own level lies outside the range; a tunnel ground keeps its level with 5 and 5.
	sint8 const h = gr->get_hoehe();
	low = std::min(h, slice_height());
	if (grund_t::underground_mode == grund_t::ugm_all) {
		high = gr->get_typ() == grund_t::tunnelboden ? h : (sint8)(h - 1);
	}
	else {
		high = slice_height();
	}
}

// The picture that the map cursor tints: what the ground shows of itself.
uint16 cursor_ground_image(grund_t const* gr)
{
	uint16 const bild = gr->get_bild();
	if (gr->ist_wasser()) {
		// A water ground holds its depth row; the picture is the row's current stage.
		grund_besch_t const* const sea = grund_besch_t::sea;
		if (!sea || bild == ding_t::IMG_NONE) {
			return ding_t::IMG_NONE;
		}
		uint16 const water = sea->get_bild(bild, wasser_t::stage);
		return water != ding_t::IMG_NONE ? water : sea->get_bild(bild, 0);
	}
	if (bild != ding_t::IMG_NONE) {
		return bild;
	}
	if (gr->hat_wege() && gr->obj_bei(0)) {
		return gr->obj_bei(0)->get_bild();
	}
	return grund_besch_t::get_ground_tile(gr->get_disp_slope(), gr->get_disp_height());
}

}


int koord_manhattan_distance(koord a, koord b)
{
	return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

koord koord_difference(koord a, koord b)
{
	return koord((sint16)(a.x - b.x), (sint16)(a.y - b.y));
}


int karte_ansicht_t::day_step_night_level(uint32 step)
{
	return day_cycle[step % 48];
}

uint32 karte_ansicht_t::day_step() const
{
	uint32 const bits = welt->get_ticks_per_world_month_shift();
	uint32 const t = welt->get_zeit_ms() % welt->get_ticks_per_world_month();
	uint32 step;
	if (umgebung_t::show_month < 2) {
		// Scales the month to 48 steps, as 3 * 16 / 2^bits: with bits = 18 the tick 131072, half a
		// month, gives 393216 >> 14 = 24, the middle of the day.
		step = bits >= 4 ? (uint32)(((uint64)t * 3) >> (bits - 4)) : t * 3;
	}
	else {
		uint64 const days = days_per_month[welt->get_last_month() % 12];
		// Here each day of the month runs through 48 steps. The time is first brought to 2^17 per
		// month, in 64 bits because t * days can pass 32: with bits = 18, t = 131072 and 31 days
		// it is 2031616, then 2031616 * 3 >> 13 = 744, and 744 % 48 = 24.
		uint64 const scaled = bits >= 17 ? ((uint64)t * days) >> (bits - 17) : ((uint64)t * days) << (17 - bits);
		step = (uint32)((scaled * 3) >> 13);
	}
	return step % 48;
}


koord karte_ansicht_t::square_of(sint32 row, sint32 column) const
{
	sint32 const r = tile_raster_width;
	sint32 const w = display_get_width(), h = display_get_height();
	koord const pos = welt->get_world_position();
	// The shift must round down for negative sums, as a division would map the sums -1 and 1 to
	// the same square. With w = 1024, h = 768 and r = 64, row 0 and column -2 give pos.x - 21 and
	// pos.y - 3.
	sint32 const x = ((row + column) >> 1) + pos.x - w / (2 * r) - h / r;
	sint32 const y = ((row - column) >> 1) + pos.y + w / (2 * r) - h / r;
	return koord((sint16)x, (sint16)y);
}


void karte_ansicht_t::display(bool force)
{
	program_log->debug("karte_ansicht_t::display", "starting ...");
	uint32 const rs = get_random_seed();
	display_normal = plain_drawing;
	display_color = display_color_img;
	display_blend = display_img_blend;

	sint32 const r = tile_raster_width;
	sint32 const w = display_get_width(), h = display_get_height();
	sint32 const top = menu_height;
	// With a text in the news ticker its band takes the 16 rows above the status bar.
	sint32 const bottom = h - 16 - (ticker_is_empty() ? 0 : 16);
	display_set_clip_wh(0, top, w, bottom - top);

	if (force || welt->is_dirty()) {
		display_mark_all_dirty();
	}
	welt->set_dirty_zurueck();

	// The same constants as in square_of(), without the view position; the pointer below subtracts
	// them again, so they must be set first for the current window size.
	welt->set_view_ij_offset(koord((sint16)(-w / (2 * r) - h / r), (sint16)(w / (2 * r) - h / r)));

	int night = umgebung_t::daynight_level;
	if (grund_t::underground_mode == grund_t::ugm_all) {
		night = 0;
	}
	else if (umgebung_t::day_night_cycle) {
		night += day_step_night_level(day_step());
	}
	display_day_night_shift(night);

	display_fillbox_wh(0, top, w, bottom - top, 240, false);

	sint32 const g = std::min<sint32>(slice_height(), welt->get_grundwasser());
	sint16 const y_min = (sint16)(((height_pixels(g, r) + top - r) * 4 - welt->get_y_off() - r / 2 - 1) / r);
	// Rows are r / 4 pixels apart, so 4 * h / r rows fill the window; the 16 beyond it bring in
	// squares that their height lifts into view.
	sint16 const y_max = (sint16)(4 * h / r + 16);

	display_region(koord(0, (sint16)top), koord((sint16)w, (sint16)(bottom - top)), y_min, y_max);

	// Overlays, from the unadvanced first row.
	for (sint32 row = y_min; row < y_max; row++) {
		for (sint32 col = -2 - ((w / r + 2 + row) & 1); ; col += 2) {
			sint32 const xpos = col * (r / 2) + welt->get_x_off();
			if (xpos >= w) {
				break;
			}
			if (xpos + r <= 0) {
				continue;
			}
			planquadrat_t const* const plan = welt->lookup(square_of(row, col));
			if (!plan || !plan->get_kartenboden()) {
				continue;
			}
			sint16 const ypos = screen_y_of(row, plan->get_kartenboden()->get_hoehe());
			if (ypos - r < h && ypos + r >= top) {
				plan->display_overlay((sint16)xpos, ypos);
			}
		}
	}

	program_log->debug("karte_ansicht_t::display", "display pointer");
	if (zeiger_t* const zeiger = welt->get_zeiger()) {
		koord3d const p = zeiger->get_pos();
		koord const d = koord_difference(koord_difference(p.get_2d(), welt->get_world_position()), welt->get_view_ij_offset());
		sint32 const xpos = (d.x - d.y) * (r / 2) + welt->get_x_off();
		// Turns square_of() round: the difference is the column, the sum the row. With w / r odd
		// both halves were rounded down, losing 1: row 4, column -3 gives d = (0, 3), and 3 + 1 is
		// row 4 again.
		sint32 const ypos = (d.x + d.y + ((w / r) & 1)) * (r / 4) + welt->get_y_off() - height_pixels(p.z, r);
		if (zeiger->get_yoff() == 4) {
			grund_t const* const gr = welt->lookup(p);
			uint16 const bild = gr && gr->is_visible() ? cursor_ground_image(gr) : ding_t::IMG_NONE;
			if (bild != ding_t::IMG_NONE) {
				display_img_blend(bild, xpos, ypos, 0, (uint16)(umgebung_t::cursor_overlay_color | 0x2800), false, true);
			}
		}
		zeiger->display((sint16)(xpos + ((zeiger->get_xoff() * r) >> 6)), (sint16)(ypos + ((zeiger->get_yoff() * r) >> 6)));
		zeiger->clear_flag(ding_t::dirty);
	}

	// The players' floating money texts stand over everything else.
	for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT; i++) {
		if (spieler_t* const sp = welt->get_spieler(i)) {
			sp->display_messages();
		}
	}

	kol_assert(rs == get_random_seed());
}


sint16 karte_ansicht_t::screen_y_of(sint32 row, sint8 height) const
{
	sint32 const r = tile_raster_width;
	sint8 const visible = std::min(height, slice_height());
	return (sint16)(row * (r / 4) + welt->get_y_off() - height_pixels(visible, r));
}


void karte_ansicht_t::display_region(koord lt, koord wh, sint16 y_min, sint16 const y_max)
{
	sint32 const r = tile_raster_width;
	sint32 const w = display_get_width();
	sint32 const x0 = lt.x, y0 = lt.y, x_end = lt.x + wh.x, y_end = lt.y + wh.y;
	koord const cursor = welt->get_zeiger() ? welt->get_zeiger()->get_pos().get_2d() : koord::invalid;
	sint32 const hide_range = umgebung_t::cursor_hide_range;

	// Pass 1: grounds.
	bool const grid_was = grund_t::show_grid;
	bool const hide_grounds = !grid_was && umgebung_t::hide_under_cursor;
	bool inside = false;
	for (sint32 row = y_min; row < y_max; row++) {
		bool drawn = false;
		// Columns are half a tile apart and go in twos; the parity term shifts neighbouring rows
		// by one column, so their tiles interlock: with w / r = 16, row 0 starts at -2 and row 1
		// at -3.
		for (sint32 col = -2 - ((w / r + 2 + row) & 1); ; col += 2) {
			sint32 const xpos = col * (r / 2) + welt->get_x_off();
			if (xpos >= x_end) {
				break;
			}
			if (xpos + r <= x0) {
				continue;
			}
			koord const pos = square_of(row, col);
			grund_t* const gr = welt->lookup_kartenboden(pos);
			if (!gr) {
				continue;
			}
			sint16 const ypos = screen_y_of(row, gr->get_hoehe());
			if (ypos - r < y_end && y0 < ypos + r) {
				if (hide_grounds) {
					bool const near = koord_manhattan_distance(pos, cursor) < hide_range;
					// The flag is global, so it is switched only where the walk crosses the edge
					// of the range; with hide_range 3 a distance of 2 is inside, 3 is not.
					if (near != inside) {
						grund_t::show_grid = near;
						gr->set_flag(grund_t::dirty);
						inside = near;
					}
				}
				gr->display_if_visible((sint16)xpos, ypos, (sint16)r);
				drawn = true;
			}
		}
		// Leading rows without a visible ground are dropped for the second pass too, whose upper
		// limit is the same test.
		if (!drawn && row == y_min) {
			y_min++;
		}
	}
	grund_t::show_grid = grid_was;

	// Pass 2: the objects of each square.
	bool const trees_were = umgebung_t::hide_trees;
	uint8 const buildings_were = umgebung_t::hide_buildings;
	bool const hide_objects = umgebung_t::hide_under_cursor && (!trees_were || buildings_were != 2);
	inside = false;
	for (sint32 row = y_min; row < y_max; row++) {
		for (sint32 col = -2 - ((w / r + 2 + row) & 1); ; col += 2) {
			sint32 const xpos = col * (r / 2) + welt->get_x_off();
			if (xpos >= x_end) {
				break;
			}
			if (xpos + r <= x0) {
				continue;
			}
			koord const pos = square_of(row, col);
			planquadrat_t const* const plan = welt->lookup(pos);
			if (!plan || !plan->get_kartenboden()) {
				continue;
			}
			grund_t const* const gr = plan->get_kartenboden();
			sint16 const ypos = screen_y_of(row, gr->get_hoehe());
			// Objects stand up from their square, so squares as far as 3 * r below the region's
			// lower edge can still reach into it.
			if (ypos - 3 * r < y_end && y0 < ypos + r) {
				if (hide_objects) {
					bool const near = koord_manhattan_distance(pos, cursor) < hide_range;
					if (near != inside) {
						umgebung_t::hide_trees = near ? true : trees_were;
						umgebung_t::hide_buildings = near ? 2 : buildings_were;
						inside = near;
					}
				}
				sint8 low, high;
				height_range(gr, low, high);
				// Grounds drawn as objects (behind a cliff, under a bridge end)
				// come with the objects, in their order.
				plan->display_obj((sint16)xpos, ypos, (sint16)r, true, low, high);
			}
		}
	}
	umgebung_t::hide_trees = trees_were;
	umgebung_t::hide_buildings = buildings_were;
}
