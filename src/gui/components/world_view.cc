/*
 * Draws the tiles around get_location() into a component, optionally following an object so that
 * it stays in place while the map slides beneath it. set_groesse() prepares the list of tile
 * offsets, and internal_draw() walks it twice, first for the ground and then for what stands on
 * it. The map pointer is shared by all views and set by each constructor. Until a size is set the
 * list is empty and no tiles are drawn.
 */
#include "world_view.h"

#include <algorithm>

#include "../../boden/grund.h"
#include "../../dataobj/umgebung.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../kolplan.h"
#include "../../kolworld.h"
#include "../../vehicle/aircraft.h"

karte_t* world_view_t::welt = nullptr;


world_view_t::world_view_t(karte_t* const w) : gui_komponente_t(false), raster(base_tile_raster_width)
{
	welt = w;
}


world_view_t::world_view_t(karte_t* const w, koord const size) : world_view_t(w)
{
	world_view_t::set_groesse(size);
}


void world_view_t::set_groesse(koord const size)
{
	gui_komponente_t::set_groesse(size);
	calc_offsets(size, 5);
}


// Row r is x + y and column c is x - y, so r and c need equal parity for the halves to be exact;
// the mask keeps rows_up even for that reason. Size 64 x 64, raster 64 and 5 extra rows give half
// 32, 4 columns and rows_up 7 & 0xFFE = 6; the first offset is (-4, -2).
void world_view_t::calc_offsets(koord const size, sint16 const extra_rows)
{
	sint16 const half = (sint16)std::max(1, raster / 2);
	sint16 const columns = (sint16)(size.x / half + 2);
	sint16 const rows_up = (sint16)((size.y / half + extra_rows) & 0xFFE);
	offsets.clear();
	for (sint16 r = (sint16)-rows_up; r <= 5; r = (sint16)(r + 2)) {
		for (sint16 c = -2; c < columns; c = (sint16)(c + 2)) {
			offsets.append(koord((sint16)((r + c) / 2), (sint16)((r - c) / 2)));
		}
		sint16 const r1 = (sint16)(r + 1);
		for (sint16 c = -1; c < columns; c = (sint16)(c + 2)) {
			offsets.append(koord((sint16)((r1 + c) / 2), (sint16)((r1 - c) / 2)));
		}
	}
}


bool world_view_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
		koord3d const there = get_location();
		if (welt && welt->is_within_limits(there.get_2d())) {
			welt->set_world_position_3d(there);
		}
	}
	return true;
}


void world_view_t::internal_draw(koord const offset, ding_t const* const obj)
{
	display_normal = display_base_img;
	display_color = display_base_img;
	display_blend = display_base_img_blend;
	current_tile_width = base_tile_raster_width;

	koord3d const loc = get_location();
	koord const loc2 = loc.get_2d();
	koord fine(0, 0);
	sint8 steps = 0;
	bool const moving = obj && obj->is_moving();
	if (obj) {
		int const xoff = obj->get_xoff();
		int const yoff = obj->get_yoff();
		// The view shifts against the object's offset, given in 64ths of a tile width. Each full
		// 32 of yoff becomes one diagonal tile step and only the rest stays in fine.y: yoff -70 at
		// raster 64 gives steps -2 and fine.y 6.
		fine.x = (sint16)((-xoff * raster) >> 6);
		fine.y = (sint16)(((-yoff % 32) * raster) >> 6);
		steps = (sint8)(yoff / 32);
		if (moving) {
			int dx = 0, dy = 0;
			// The cast demands that whatever reports is_moving() is a vehikel_basis_t.
			static_cast<vehikel_basis_t const*>(obj)->get_screen_offset(dx, dy, raster);
			fine.x = (sint16)(fine.x - dx);
			fine.y = (sint16)(fine.y - dy);
		}
	}
	if (!welt || !welt->lookup_kartenboden(loc2)) {
		return;
	}
	int const step = umgebung_t::tile_height;
	// Added to the anchor and subtracted again per tile by its own height, so ground at the
	// location's height stays at a fixed place in the view.
	int height = (loc.z * step * raster) >> 6;
	bool const plane = obj && obj->get_typ() == ding_t::aircraft;
	if (plane) {
		height += (static_cast<aircraft_t const*>(obj)->get_flyingheight() * raster) >> 6;
	}
	koord const p = offset + pos + koord(1, 1);
	koord const s = groesse - koord(2, 2);
	clip_dimension const old = display_get_clip_wh();
	// This return, like the one above, comes before the clipping is changed, so there is nothing
	// to restore.
	if (s.x <= 0 || s.y <= 0 || p.x >= old.xx || p.x + s.x <= old.x || p.y >= old.yy || p.y + s.y <= old.y) {
		return;
	}
	int const x1 = std::max<int>(old.x, p.x), y1 = std::max<int>(old.y, p.y);
	int const x2 = std::min<int>(old.xx, p.x + s.x), y2 = std::min<int>(old.yy, p.y + s.y);
	display_set_clip_wh(x1, y1, x2 - x1, y2 - y1);
	mark_rect_dirty_clip(p.x, p.y, p.x + s.x, p.y + s.y);
	if (grund_t::underground_mode != 0) {
		// Within the clipping just set: a view reaching past its window
		// must not paint the background over what lies around it.
		display_fillbox_wh_clip(p.x, p.y, s.x, s.y, 240, true);
	}
	int const y0 = moving ? s.y / 2 - (3 * raster) / 4 : s.y - raster;
	koord const anchor((sint16)((s.x - raster) / 2 + fine.x), (sint16)(y0 + height + fine.y));

	// The ground pass is completed first, so that nearer ground is not painted over objects of
	// tiles further back.
	for (koord const& o : offsets) {
		koord const k = loc2 + o + koord(steps, steps);
		int const sx = ((o.x - o.y) * raster) / 2 + anchor.x;
		if (sx + raster < 0 || sx > s.x || k.x < 0 || k.y < 0) {
			continue;
		}
		grund_t* const g = welt->lookup_kartenboden(k);
		if (!g) {
			continue;
		}
		int const sy = anchor.y + ((o.x + o.y) * raster) / 4 - ((g->get_hoehe() * step * raster) >> 6);
		if (sy > s.y) {
			break;
		}
		if (sy + raster >= 0) {
			g->display_if_visible((sint16)(p.x + sx), (sint16)(p.y + sy), raster);
		}
	}

	sint8 const slice = grund_t::underground_level;
	for (koord const& o : offsets) {
		koord const k = loc2 + o + koord(steps, steps);
		int const sx = ((o.x - o.y) * raster) / 2 + anchor.x;
		if (sx + raster < 0 || sx > s.x || k.x < 0 || k.y < 0) {
			continue;
		}
		planquadrat_t const* const plan = welt->lookup(k);
		grund_t* const g = plan ? plan->get_kartenboden() : nullptr;
		if (!g) {
			continue;
		}
		sint8 const h = g->get_hoehe();
		sint8 const lowest = std::min(h, slice);
		sint8 const highest = grund_t::underground_mode == 1 ? (sint8)(g->ist_tunnel() ? h : h - 1) : slice;
		int const sy = anchor.y + ((o.x + o.y) * raster) / 4 - ((h * step * raster) >> 6);
		// Tiles up to two rasters below the lower edge still count, as their objects can reach up
		// into the view: with s.y 62 and raster 64, sy may go up to 189.
		if (sy + raster >= 0 && sy - 2 * raster < s.y) {
			plan->display_obj((sint16)(p.x + sx), (sint16)(p.y + sy), raster, false, lowest, highest);
		}
		else if (sy > s.y) {
			break;
		}
	}

	// The view is then centred on another tile than the object's own, so that tile is drawn once
	// more, on top. A nonzero steps implies that obj is set.
	if (steps != 0) {
		if (grund_t* const own = welt->lookup(obj->get_pos())) {
			int const y = p.y + anchor.y - ((steps * raster * 32) >> 6) - ((own->get_hoehe() * step * raster) >> 6);
			own->display_obj_all((sint16)(p.x + anchor.x), (sint16)y, raster, false);
		}
	}
	display_set_clip_wh(old.x, old.y, old.w, old.h);
	// The frame lies one pixel outside the view's area, so it has to wait until the old clipping
	// is back.
	display_bevel_box_clip(p.x - 1, p.y - 1, s.x + 2, s.y + 2, 229, 233);
}
