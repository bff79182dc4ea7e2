#include "verkehrsteilnehmer.h"

#include <cstdlib>

#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../kolworld.h"

verkehrsteilnehmer_t::verkehrsteilnehmer_t(karte_t* welt_) : vehikel_basis_t(welt_), distance_pending(0), life_left(0)
{
	set_player_nr(1);
}


verkehrsteilnehmer_t::verkehrsteilnehmer_t(karte_t* welt_, koord3d const pos, uint16 const r) :
	vehikel_basis_t(welt_, pos), distance_pending(r), life_left(0)
{
	grund_t const* const gr = welt->lookup(pos);
	ribi_t::ribi const ways = gr ? gr->get_weg_ribi(road_wt) : ribi_t::none;
	fahrtrichtung = ribi_t::nsew[r % 4];
	grund_t* next = nullptr;
	for (uint32 i = 0; i < 4; i++) {
		ribi_t::ribi const d = ribi_t::nsew[(i + r) % 4];
		if ((ways & d) && gr->get_neighbour(next, road_wt, d)) {
			fahrtrichtung = d;
			break;
		}
		next = nullptr;
	}
	set_dx_dy(fahrtrichtung);
	hoff = 0;
	if (next) {
		pos_next = next->get_pos();
	}
	else {
		grund_t const* const ahead = welt->lookup_kartenboden(pos.get_2d() + koord(fahrtrichtung));
		pos_next = ahead ? ahead->get_pos() : pos;
	}
	set_player_nr(1);
}


verkehrsteilnehmer_t::~verkehrsteilnehmer_t()
{
	mark_image_dirty(get_bild(), hoff);
}


void verkehrsteilnehmer_t::zeige_info()
{
	if (umgebung_t::pedes_and_car_info) {
		vehikel_basis_t::zeige_info();
	}
}


void verkehrsteilnehmer_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "verkehrsteilnehmer_t");
	uint32 const v = file->get_version();
	// Old records hold the pixel offset instead of the steps; what is
	// written for them must not move the object itself.
	sint8 const kept_xoff = get_xoff();
	sint8 const kept_yoff = get_yoff();
	if (file->is_saving() && v < 99018) {
		set_dx_dy(fahrtrichtung);
		sint8 x, y;
		old_form_offsets(x, y);
		set_xoff(x);
		set_yoff(y);
	}
	ding_t::rdwr(file);
	if (v < 86006) {
		sint32 unused = 0;
		file->rdwr_i32(unused);
		file->rdwr_i32(unused);
		file->rdwr_i32(distance_pending);
		sint32 value = dx;
		file->rdwr_i32(value);
		dx = (sint8)value;
		value = dy;
		file->rdwr_i32(value);
		dy = (sint8)value;
		value = fahrtrichtung;
		file->rdwr_i32(value);
		fahrtrichtung = (ribi_t::ribi)(value & ribi_t::all);
		value = hoff;
		file->rdwr_i32(value);
		hoff = (sint8)value;
	}
	else {
		if (v < 99005) {
			sint32 unused = 0;
			file->rdwr_i32(unused);
		}
		file->rdwr_i32(distance_pending);
		if (v < 99018) {
			file->rdwr_i8(dx);
			file->rdwr_i8(dy);
		}
		else {
			file->rdwr_i8(steps);
			file->rdwr_i8(steps_last);
		}
		sint32 dir = fahrtrichtung;
		file->rdwr_i32(dir);
		// Only the four direction bits mean anything; the tables index by them.
		fahrtrichtung = (ribi_t::ribi)(dir & ribi_t::all);
		set_dx_dy(fahrtrichtung);
		if (v < 99005 || v > 99016) {
			sint16 h = hoff;
			file->rdwr_i16(h);
			hoff = (sint8)h;
		}
		else {
			file->rdwr_i8(hoff);
		}
	}
	pos_next.rdwr(file);
	if (v < 99018 && file->is_loading()) {
		convert_old_offsets();
	}
	if (file->is_saving()) {
		set_xoff(kept_xoff);
		set_yoff(kept_yoff);
	}
	if (v > 89004) {
		file->rdwr_i32(life_left);
	}
	// The pending distance is kept whole, written and read: a copy loaded
	// from a save must drive on as the saving game does.
}


int verkehrsteilnehmer_t::old_steps_to_edge(sint8 const x0, sint8 const y0) const
{
	int i = 0;
	while (i < 16 && !offset_leaves_tile((sint8)(x0 + dx * i), (sint8)(y0 + dy * i))) {
		i++;
	}
	return i;
}


uint8 verkehrsteilnehmer_t::steps_of_old_record(int const i) const
{
	// Far from the edge the count would go below 0: the tile's start then.
	bool const diagonal = dx * dy == 0;
	int const s = diagonal ? (128 - 16 * i < 127 ? 128 - 16 * i : 127) : 255 - 16 * i;
	return (uint8)(s < 0 ? 0 : s);
}


void verkehrsteilnehmer_t::convert_old_offsets()
{
	sint8 const x0 = get_xoff();
	sint8 const y0 = (sint8)(get_yoff() - hoff);
	int const i = old_steps_to_edge(x0, y0);
	set_xoff((sint8)(x0 - (16 - i) * dx));
	set_yoff((sint8)(y0 - (16 - i) * dy));
	steps = steps_of_old_record(i);
	steps_last = dx * dy == 0 ? 128 : 255;
}


void verkehrsteilnehmer_t::old_form_offsets(sint8& x, sint8& y) const
{
	x = get_xoff();
	y = (sint8)(get_yoff() + hoff);
	// The offsets that convert_old_offsets turns back into the nearest step
	// count. Old records place a road user otherwise in its tile, so offsets
	// moved back along the heading (which the reader then keeps) stand for
	// the steps where these cannot; the reader's own offsets always turn
	// back into themselves, so a second save writes what the first did.
	int best = -1;
	for (int back = 0; back <= 16; back++) {
		for (int i = 0; i <= 16; i++) {
			sint8 const ox = (sint8)(get_xoff() + (16 - i - back) * dx);
			sint8 const oy = (sint8)(get_yoff() + (16 - i - back) * dy);
			if (old_steps_to_edge(ox, oy) != i) {
				continue;
			}
			int const miss = abs((int)steps_of_old_record(i) - (int)steps);
			if (best < 0 || miss < best) {
				best = miss;
				x = ox;
				y = (sint8)(oy + hoff);
			}
		}
	}
}
