// The world's view position and the marking of areas of grounds.

#include "kolworld.h"

#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "kolconvoi.h"
#include "kolgraph16_images.h"
#include "vehicle/kolvehikel.h"

namespace {

// The raster width of one tile; a world without a view reckons with 64.
sint16 raster_width()
{
	return tile_raster_width >= 4 ? tile_raster_width : 64;
}

// Half tiles of vertical shift; a remainder of a quarter tile or more counts.
sint32 half_tile_lines(sint32 pixels, sint32 r)
{
	// Division truncates toward zero, so adding or subtracting a quarter tile first rounds alike
	// on both sides. With r = 64, 15 pixels give 31 / 32 = 0 and 16 give 32 / 32 = 1, while -16
	// gives -1.
	return pixels > 0 ? (pixels + r / 4) / (r / 2) : (pixels - r / 4) / (r / 2);
}

}


void karte_t::set_world_position(koord pos, sint16 xoff, sint16 yoff)
{
	sint32 const r = raster_width();
	sint32 x = xoff;
	sint32 y = yoff;
	// Whole tiles go into the position and the rest stays in x with its sign: -70 at a width of 64
	// gives -1 column and leaves -6.
	sint32 const columns = x / r;
	pos.x = (sint16)(pos.x - columns);
	pos.y = (sint16)(pos.y + columns);
	x -= columns * r;
	sint32 const lines = half_tile_lines(y, r);
	pos.x = (sint16)(pos.x - lines);
	pos.y = (sint16)(pos.y - lines);
	// Because of the rounding the rest can change sign: 50 pixels at width 64 make 2 lines and
	// leave -14.
	y -= (r / 2) * lines;
	if (pos != world_position || x != x_off || y != y_off) {
		world_position = pos;
		x_off = (sint16)x;
		y_off = (sint16)y;
		set_dirty();
	}
}


koord karte_t::calc_world_position(koord3d pos) const
{
	sint32 const r = raster_width();
	sint32 const pixels = (pos.z * umgebung_t::tile_height * r) >> 6;
	sint32 const lines = half_tile_lines(pixels, r);
	return koord((sint16)(pos.x - lines), (sint16)(pos.y - lines));
}


void karte_t::set_world_position_3d(koord3d pos)
{
	// Let go of the convoy, or the next follow_convoy_view() would move the view back to it.
	follow_convoi = convoihandle_t();
	set_world_position(calc_world_position(pos), 0, 0);
}


void karte_t::follow_convoy_view()
{
	if (!follow_convoi.is_bound()) {
		return;
	}
	vehikel_t const* const v = follow_convoi->front();
	if (!v || v->get_pos() == koord3d::invalid) {
		return;
	}
	koord3d const p = v->get_pos();
	sint32 const r = raster_width();
	int sx = 0, sy = 0;
	v->get_screen_offset(sx, sy, (sint16)r);
	// Arithmetic shifts, as the drawing places the vehicle.
	sint32 const x = sx - ((-v->get_xoff() * r) >> 6);
	sint32 const y = sy - ((-v->get_yoff() * r) >> 6) - ((p.z * umgebung_t::tile_height * r) >> 6);
	// The vehicle's offset from its tile enters negated, so that the view cancels it.
	set_world_position(p.get_2d(), (sint16)-x, (sint16)-y);
}


void karte_t::set_scroll_lock(bool lock)
{
	scroll_lock = lock;
	if (lock) {
		// Unlocking does not bring the followed convoy back.
		follow_convoi = convoihandle_t();
	}
}


void karte_t::set_area_marked(koord3d pos, koord area, bool mark)
{
	// The far edges are exclusive, so an area with a zero or negative side touches nothing.
	for (sint32 y = pos.y; y < pos.y + area.y; y++) {
		for (sint32 x = pos.x; x < pos.x + area.x; x++) {
			planquadrat_t const* const pl = access((int)x, (int)y);
			if (!pl) {
				continue;
			}
			grund_t* gr = pl->get_boden_in_hoehe(pos.z);
			if (!gr) {
				// Without a ground at exactly this height the surface ground of the square takes
				// the mark.
				gr = pl->get_kartenboden();
			}
			if (!gr) {
				continue;
			}
			if (mark) {
				gr->set_flag(grund_t::marked);
			}
			else {
				gr->clear_flag(grund_t::marked);
			}
			gr->set_flag(grund_t::dirty);
		}
	}
}
