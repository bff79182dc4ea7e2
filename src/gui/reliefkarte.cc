/*
 * Keeps the minimap's picture and converts between map squares and its pixels. A change of world,
 * zoom or size marks the picture as outdated; recalc_relief then takes over the requested view,
 * fits the bitmap to it and colours the squares, which reach the bitmap through the plot methods.
 * Zoom is a factor and a divisor of which at most one exceeds 1, and both transforms rely on that.
 * World, mode and visibility are static, so the world's reports can test them without creating a
 * minimap.
 */
#include "reliefkarte.h"

#include <algorithm>
#include <cstring>

#include "../dataobj/koord3d.h"
#include "../dataobj/loadsave.h"
#include "../kolcity.h"
#include "../kolevent.h"
#include "../kolworld.h"
#include "../tpl/array2d_tpl.h"

karte_t* reliefkarte_t::welt = nullptr;
reliefkarte_t* reliefkarte_t::instance = nullptr;
uint32 reliefkarte_t::mode = reliefkarte_t::MODE_TOWNS;
uint32 reliefkarte_t::drawn_mode = reliefkarte_t::MODE_TOWNS;
bool reliefkarte_t::visible = false;
uint8 reliefkarte_t::line_colour_counter = 0;
uint8 reliefkarte_t::previous_segment_colour = 0;
bool reliefkarte_t::previous_colour_set = false;
inthashtable_tpl<sint32, slist_tpl<schedule_t*>> reliefkarte_t::waypoint_schedules;

sint32 reliefkarte_t::peak_cargo = 0;
sint32 reliefkarte_t::peak_traffic = 0;
sint32 reliefkarte_t::peak_building_level = 0;
sint32 reliefkarte_t::peak_attraction_level = 1;
sint32 reliefkarte_t::peak_transfers = 1;
sint32 reliefkarte_t::peak_origin = 1;
sint32 reliefkarte_t::peak_waiting = 1;
sint32 reliefkarte_t::peak_service = 1;
sint32 reliefkarte_t::peak_waiting_change = 1;


reliefkarte_t::reliefkarte_t() : gui_komponente_t(false)
{
	// The mode is shared, so constructing a further object resets it for the existing minimap too.
	mode = MODE_TOWNS;
}


reliefkarte_t::~reliefkarte_t()
{
	delete bitmap;
	// The constructor is public, so an object that get_karte did not make may die here; it must
	// not clear the shared pointer.
	if (instance == this) {
		instance = nullptr;
	}
}


reliefkarte_t* reliefkarte_t::get_karte()
{
	if (!instance) {
		instance = new reliefkarte_t();
	}
	return instance;
}


void reliefkarte_t::set_welt(karte_t* const w)
{
	if (w != welt) {
		city = nullptr;  // a city of another world
	}
	welt = w;
	// The old picture goes at once, and with visible off the world's reports cost nothing until
	// recalc_relief runs again.
	delete bitmap;
	bitmap = nullptr;
	needs_recalc = true;
	visible = false;
	if (!w) {
		segments.clear();
		stops_shown.clear();
		selected_convoy = convoihandle_t();
		waypoint_schedules.clear();
		return;
	}
	update_groesse();
	peak_cargo = peak_traffic = peak_building_level = 0;
	peak_attraction_level = peak_transfers = peak_origin = peak_waiting = peak_service = 1;
	// One behind the world's counter, so that the two differ and the segments do not pass as
	// current. A counter of 0 wraps to 255.
	segments_counter = (uint8)(w->get_schedule_counter() - 1);
	set_convoi(convoihandle_t());
}


void reliefkarte_t::set_mode(uint32 const new_mode)
{
	mode = new_mode;
	needs_recalc = true;
}


// A turned map can be as wide as both sides together, hence twice the larger side. A side of 2000
// gives 32767 / 4000 = 8; small maps stop at 16.
sint16 reliefkarte_t::get_zoom_limit() const
{
	if (!welt) {
		return 16;
	}
	koord const size = welt->get_size();
	sint32 const larger = size.x > size.y ? size.x : size.y;
	sint32 const limit = larger > 0 ? 32767 / (2 * larger) : 16;
	return (sint16)(limit > 16 ? 16 : limit < 1 ? 1 : limit);
}


sint16 reliefkarte_t::get_min_divisor() const
{
	if (!isometric || !welt) {
		return 1;
	}
	// Turned at 1:1 the picture is as wide as both sides together, its frame included.
	koord const size = welt->get_size();
	return (sint32)size.x + size.y + 1 > 32767 ? 2 : 1;
}


// Zooming in first lowers the divisor to its minimum and only then raises the factor; zooming out
// goes the other way. The size is recomputed only if a value moved.
bool reliefkarte_t::change_zoom(bool const zoom_in)
{
	bool changed = false;
	if (zoom_in) {
		if (zoom_divisor < 2) {
			if (zoom_factor < get_zoom_limit()) {
				zoom_factor++;
				changed = true;
			}
		}
		else if (zoom_divisor > get_min_divisor()) {
			zoom_divisor--;
			changed = true;
		}
	}
	else {
		if (zoom_factor < 2) {
			if (zoom_divisor < 16) {
				zoom_divisor++;
				changed = true;
			}
		}
		else {
			zoom_factor--;
			changed = true;
		}
	}
	if (changed) {
		update_groesse();
	}
	return changed;
}


// Both transforms go through 32 bits: a turned map of the widest sizes
// passes 16 bits before the division brings it back.
void reliefkarte_t::karte_to_screen(koord& k) const
{
	sint32 x = k.x, y = k.y;
	if (zoom_divisor == 1) {
		x *= zoom_factor;
		y *= zoom_factor;
	}
	// On a map 100 squares high at 1:1, square (10, 20) lands at x = 100 + 10 - 20 - 1 = 89 and y
	// = 5 + 10 = 15. Adding the height keeps x from going negative at the left corner.
	if (isometric) {
		sint32 const h = welt ? welt->get_size().y : 0;
		sint32 const ix = h * zoom_factor + x - y - 1;
		y = x / 2 + y / 2;
		x = ix;
	}
	if (zoom_factor == 1 && zoom_divisor != 1) {  // a division by 1 costs as much as a square
		x /= zoom_divisor;
		y /= zoom_divisor;
	}
	k = koord((sint16)x, (sint16)y);
}


void reliefkarte_t::screen_to_karte(koord& k) const
{
	sint32 x = (sint32)k.x * zoom_divisor / zoom_factor;
	sint32 y = (sint32)k.y * zoom_divisor / zoom_factor;
	if (isometric) {
		sint32 const h = welt ? welt->get_size().y : 0;
		sint32 const y2 = 2 * y;
		// With height 100 at 1:1, pixel (90, 15) gives x = (90 + 30 - 100) / 2 = 10 and y = 30 -
		// 10 = 20. Points beside the map give squares outside it, so callers must check the
		// limits.
		x = (x + y2 - h) / 2;
		y = y2 - x;
	}
	k = koord((sint16)x, (sint16)y);
}


void reliefkarte_t::update_groesse()
{
	// A zoom chosen on a smaller map (before it was enlarged, or another game
	// was loaded) would carry pixel positions past 16 bits.
	sint16 const limit = get_zoom_limit();
	if (zoom_factor > limit) {
		zoom_factor = limit;
	}
	sint16 const min_divisor = get_min_divisor();
	if (zoom_divisor < min_divisor) {
		zoom_divisor = min_divisor;
		// A divisor above 1 requires a factor of 1.
		zoom_factor = 1;
	}
	koord const size = welt ? welt->get_size() : koord(0, 0);
	// These are the corners with the largest x and the largest y in the turned view. A turned 100
	// by 50 map at 1:1 gives 149, and the last square's width of 2 makes it 151.
	koord a(size.x, 0);
	koord b = size;
	karte_to_screen(a);
	karte_to_screen(b);
	if (isometric) {
		a.x = (sint16)(a.x + 2 * zoom_factor);
	}
	set_groesse(koord(a.x, b.y));
	needs_recalc = true;
}


void reliefkarte_t::recalc_relief()
{
	// A request that keeps the current view keeps it here too.
	if (requested_offset.x < 0 || requested_offset.y < 0) {
		requested_offset = view_offset;
	}
	if (requested_size.x < 0 || requested_size.y < 0) {
		requested_size = view_size;
	}
	uint32 const w = (uint32)(groesse.x < requested_size.x ? groesse.x : requested_size.x);
	uint32 const h = (uint32)(groesse.y < requested_size.y ? groesse.y : requested_size.y);
	// The bitmap is never larger than the component or the view, and is allocated again only when
	// its size changes.
	if (!bitmap || bitmap->get_width() != w || bitmap->get_height() != h) {
		delete bitmap;
		bitmap = new array2d_tpl<uint8>(w, h);
	}
	view_offset = requested_offset;
	view_size = requested_size;
	needs_recalc = false;
	visible = true;
	if (!welt) {
		return;
	}
	koord const size = welt->get_size();
	if (isometric) {
		// The turned map leaves the picture's corners uncovered, so they need a background. All
		// squares are visited, and plotting drops what lies outside the view.
		bitmap->init(240);
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				calc_square_colour(koord(x, y));
			}
		}
		return;
	}
	sint32 const sx = view_offset.x * zoom_divisor / zoom_factor;
	sint32 const sy = view_offset.y * zoom_divisor / zoom_factor;
	// The extra 1 covers a square cut by the edge: 10 pixels at factor 4 divide to 2, but 3
	// squares are needed.
	sint32 const ex = sx + (sint32)w * zoom_divisor / zoom_factor + 1;
	sint32 const ey = sy + (sint32)h * zoom_divisor / zoom_factor + 1;
	// At divisor 4 only every fourth square is coloured, since its neighbours would share the same
	// pixel.
	for (sint32 y = sy; y < ey && y < size.y; y += zoom_divisor) {
		for (sint32 x = sx; x < ex && x < size.x; x += zoom_divisor) {
			calc_square_colour(koord((sint16)x, (sint16)y));
		}
	}
}


// Pixels outside the bitmap are dropped, but the bitmap itself must exist; plot_square checks that
// first.
void reliefkarte_t::plot_pixel(sint16 const x, sint16 const y, uint8 const colour)
{
	uint32 const w = bitmap->get_width();
	if (x >= 0 && y >= 0 && (uint32)x < w && (uint32)y < bitmap->get_height()) {
		bitmap->to_array()[(uint32)x + (size_t)(uint32)y * w] = colour;
	}
}


void reliefkarte_t::plot_square(koord pos, uint8 const colour)
{
	if (!bitmap || !welt || !welt->is_within_limits(pos)) {
		return;
	}
	karte_to_screen(pos);
	pos -= view_offset;
	if (!isometric) {
		sint32 const bw = (sint32)bitmap->get_width(), bh = (sint32)bitmap->get_height();
		sint32 const x0 = pos.x < 0 ? 0 : pos.x, x1 = std::min<sint32>(pos.x + zoom_factor, bw);
		sint32 const y0 = pos.y < 0 ? 0 : pos.y, y1 = std::min<sint32>(pos.y + zoom_factor, bh);
		// A square wholly left or right of the view would give memset a negative length.
		if (x1 <= x0) {
			return;
		}
		uint8* const data = bitmap->to_array();
		if (zoom_factor == 1) {
			if (y0 < y1) {
				data[(size_t)y0 * (size_t)bw + (size_t)x0] = colour;
			}
			return;
		}
		for (sint32 y = y0; y < y1; y++) {
			std::memset(data + (size_t)y * (size_t)bw + (size_t)x0, colour, (size_t)(x1 - x0));
		}
		return;
	}
	// The turned square is a rhombus: a middle row of w pixels, then rows above and below that
	// start two pixels further in. Factor 4 gives w = 8 and h = 1, so a row of 8 between two rows
	// of 4. With a divisor it is a single pixel.
	sint32 const w = zoom_divisor > 1 ? 1 : 2 * zoom_factor;
	sint32 const h = (w + 1) / 5 + w / 18;
	for (sint32 x = pos.x; x < pos.x + w; x++) {
		plot_pixel((sint16)x, (sint16)(pos.y + h), colour);
	}
	sint32 first = 2, last = w + ((w / 2) % 2) - 2;
	for (sint32 j = 1; j <= h; j++) {
		for (sint32 x = pos.x + first; x < pos.x + last; x++) {
			plot_pixel((sint16)x, (sint16)(pos.y + h + j), colour);
			plot_pixel((sint16)x, (sint16)(pos.y + h - j), colour);
		}
		first += 2;
		last -= 2;
	}
}


void reliefkarte_t::plot_square_block(koord pos, int const size, uint8 const colour)
{
	if (!bitmap) {
		return;
	}
	if (isometric) {
		koord const corner = pos - koord((sint16)(size / 2), (sint16)(size / 2));
		for (int y = 0; y < size; y++) {
			for (int x = 0; x < size; x++) {
				plot_square(corner + koord((sint16)x, (sint16)y), colour);
			}
		}
		return;
	}
	karte_to_screen(pos);
	// The block is centred on the square's first pixel: size 3 at factor 4 is 12 pixels wide and
	// starts 6 to the left.
	sint32 const s = size * zoom_factor;
	sint32 px = pos.x - s / 2, py = pos.y - s / 2;
	sint32 const max_x = groesse.x - s - 1, max_y = groesse.y - s - 1;
	// The block is pushed back inside the whole picture before the view offset is taken off. The
	// check against 0 comes last, so it wins when the block is larger than the map.
	px = px > max_x ? max_x : px;
	px = px < 0 ? 0 : px;
	py = py > max_y ? max_y : py;
	py = py < 0 ? 0 : py;
	px -= view_offset.x;
	py -= view_offset.y;
	sint32 const bw = (sint32)bitmap->get_width(), bh = (sint32)bitmap->get_height();
	for (sint32 y = py < 0 ? 0 : py; y < py + s && y < bh; y++) {
		for (sint32 x = px < 0 ? 0 : px; x < px + s && x < bw; x++) {
			bitmap->to_array()[(size_t)x + (size_t)y * (size_t)bw] = colour;
		}
	}
}


void reliefkarte_t::set_city(stadt_t const* const c)
{
	if (c == city) {
		return;
	}
	city = c;
	if (c) {
		destinations_change_seen = c->get_pax_destinations_new_change();
	}
	// Recomputing makes the minimap shown; hidden (or on a server) it waits
	// for its next drawing, and the world's changes keep costing nothing.
	if (!visible) {
		needs_recalc = true;
		return;
	}
	recalc_relief();
}


bool reliefkarte_t::infowin_event(event_t const* const ev)
{
	koord p((sint16)ev->pos_x, (sint16)ev->pos_y);
	screen_to_karte(p);
	// Updated by every event, also when the pointer is beside the map.
	pointer_square = p;
	bool const left = ev->event_code == MOUSE_LEFT && (ev->event_class == EVC_PRESS || ev->event_class == EVC_DRAG);
	if (!left || !welt) {
		return false;
	}
	welt->set_follow_convoi(convoihandle_t());
	// The height is asked only for squares on the map; elsewhere 0 is used.
	sint8 const z = welt->is_within_limits(p) ? welt->lowest_corner_hgt(p) : 0;
	welt->set_world_position_3d(koord3d(p, z));
	return true;
}


void reliefkarte_t::rdwr_zoom(loadsave_t* const file)
{
	file->rdwr_i16(zoom_divisor);
	file->rdwr_i16(zoom_factor);
	if (file->is_saving()) {
		return;
	}
	// A damaged or foreign record must not divide by zero or leave 16 bits.
	sint16 const limit = get_zoom_limit();
	zoom_divisor = zoom_divisor < 1 ? 1 : zoom_divisor > 16 ? 16 : zoom_divisor;
	zoom_factor = zoom_factor < 1 ? 1 : zoom_factor > limit ? limit : zoom_factor;
	// If a record holds divisor 3 and factor 5, the divisor wins and the factor becomes 1.
	if (zoom_divisor > 1) {
		zoom_factor = 1;
	}
}
