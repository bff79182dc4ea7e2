/*
 * Moves an object across tiles in counted steps and turns its progress into screen offsets. A
 * direction mask picks dx, dy and the tile's length from one table; drive_distance_far advances
 * the steps and, at a tile's end, asks the derived class through hop_check and hop to change
 * tiles, then renews entry offsets and height. betrete_feld and verlasse_feld look the ground up
 * by the object's position, so a hop has to leave the old tile before changing that position. The
 * diagonal tile length and the overtaking offsets are static, shared by all vehicles.
 */
#include "vehikel_basis.h"

#include "../boden/grund.h"
#include "../dataobj/umgebung.h"
#include "../dings/crossing.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../kolconvoi.h"
#include "kolvehikel.h"
#include "stadtauto.h"

// 724 / 1024 is about 0.707, the length of a curve tile against a straight one. 130560 / 724 =
// 180, plus 1 gives the 181 steps below.
uint16 vehikel_basis_t::diagonal_multiplier = 724;
uint8 vehikel_basis_t::diagonal_vehicle_steps_per_tile = 181;
// The value diagonal_steps gives for a multiplier of 1024: 127 + 1.
uint8 vehikel_basis_t::previous_diagonal_steps = 128;

namespace {

// 130560 = 255 * 512; the quotient and the sum are kept in 8 bits.
uint8 diagonal_steps(uint32 multiplier)
{
	if (multiplier == 0) {
		return 0;
	}
	return (uint8)((uint8)(130560u / multiplier) + 1);
}

// Offsets by image direction, in 1/64 of the raster width.
struct offset_t { sint8 x, y; };
constexpr offset_t left_hand_offsets[8] = {
	{ 12, 6 }, { -12, 6 }, { 0, 6 }, { 12, 0 }, { -12, -6 }, { 12, -6 }, { 0, -6 }, { -12, 0 }
};
// Stays all zero, meaning no shift, until set_overtaking_offsets has run.
offset_t overtaking_offsets[8] = {};

// dx and dy per direction mask; diagonal masks have the short tiles.
struct step_t { sint8 dx, dy; bool diagonal; };
// Indexed by the direction bits: 3 is north and east, where 4, 0 is purely sideways movement on
// the screen. Masks that are neither a single direction nor a curve, such as 5 for north and
// south, give no movement.
constexpr step_t step_table[16] = {
	{ 0, 0, false },  { 2, -1, false }, { 2, 1, false },  { 4, 0, true },
	{ -2, 1, false }, { 0, 0, false },  { 0, 2, true },   { 0, 0, false },
	{ -2, -1, false }, { 0, -2, true }, { 0, 0, false },  { 0, 0, false },
	{ -4, 0, true },  { 0, 0, false },  { 0, 0, false },  { 0, 0, false },
};

// The direction of a step of signed 8-bit differences, with equal squares
// as the caller decides.
ribi_t::ribi direction_of(koord from, koord to, ribi_t::ribi same)
{
	// The difference wraps at 8 bits, so its sign holds only for squares at most 127 apart: from x
	// 0 to x 200 gives -56, which reads as west.
	sint8 const di = (sint8)((uint8)to.x - (uint8)from.x);
	sint8 const dj = (sint8)((uint8)to.y - (uint8)from.y);
	if (di == 0 && dj == 0) {
		return same;
	}
	if (di == 0) {
		return dj < 0 ? ribi_t::north : ribi_t::south;
	}
	if (dj == 0) {
		return di < 0 ? ribi_t::west : ribi_t::east;
	}
	if (di > 0 && dj > 0) {
		return ribi_t::south | ribi_t::east;
	}
	if (di < 0 && dj < 0) {
		return ribi_t::north | ribi_t::west;
	}
	if (di > 0 && dj < 0) {
		return ribi_t::north | ribi_t::east;
	}
	return ribi_t::south | ribi_t::west;
}

} // namespace

void vehikel_basis_t::set_diagonal_multiplier(uint16 const multiplier, uint32 const old_multiplier)
{
	diagonal_multiplier = multiplier;
	diagonal_vehicle_steps_per_tile = diagonal_steps(multiplier);
	previous_diagonal_steps = diagonal_steps(old_multiplier);
}


void vehikel_basis_t::set_overtaking_offsets(bool const left)
{
	// Driving on the left mirrors both axes, so one table serves both sides.
	sint8 const s = left ? -1 : 1;
	offset_t const table[8] = {
		{ (sint8)(12 * s), (sint8)(6 * s) },  { (sint8)(-12 * s), (sint8)(6 * s) }, { 0, (sint8)(6 * s) },
		{ (sint8)(12 * s), 0 },               { (sint8)(-12 * s), (sint8)(-6 * s) }, { (sint8)(12 * s), (sint8)(-6 * s) },
		{ 0, (sint8)(-6 * s) },               { (sint8)(-18 * s), 0 },
	};
	for (int i = 0; i < 8; i++) {
		overtaking_offsets[i] = table[i];
	}
}


koord vehikel_basis_t::get_overtaking_offset(uint8 const dir_index)
{
	offset_t const o = overtaking_offsets[dir_index & 7];
	return koord(o.x, o.y);
}


bool vehikel_basis_t::offset_leaves_tile(sint8 const xoff, sint8 const yoff)
{
	// The tile is a diamond twice as wide as high, so y counts double. Offset 14, 7 gives 28 and 0
	// and is inside; 16, 8 gives 32 and is outside, as is -16, -8 with -32.
	sint8 const y2 = (sint8)(2 * yoff);
	sint8 const c_plus = (sint8)(y2 + xoff);
	sint8 const c_minus = (sint8)(y2 - xoff);
	return !(c_plus <= 31 && c_minus <= 31 && c_plus > -32 && c_minus > -32);
}


ribi_t::ribi vehikel_basis_t::calc_richtung(koord const from, koord const to)
{
	return direction_of(from, to, ribi_t::none);
}


ribi_t::ribi vehikel_basis_t::calc_richtung_and_steps(koord const from, koord const to)
{
	ribi_t::ribi const dir = direction_of(from, to, ribi_t::south | ribi_t::west);
	set_dx_dy(dir);
	// steps_last is the last index, not the count: a diagonal of 181 steps runs from 0 to 180, a
	// straight tile from 0 to 255.
	steps_last = step_table[dir].diagonal ? (uint8)(diagonal_vehicle_steps_per_tile - 1) : 255;
	return dir;
}


void vehikel_basis_t::set_dx_dy(ribi_t::ribi const dir)
{
	dx = step_table[dir & 15].dx;
	dy = step_table[dir & 15].dy;
}


bool vehikel_basis_t::diagonal_length_changed() const
{
	// Straight headings are unaffected by the multiplier, so only a curve can hold a step count
	// made for another length.
	return previous_diagonal_steps != diagonal_vehicle_steps_per_tile && ribi_t::ist_kurve(fahrtrichtung);
}


vehikel_basis_t::vehikel_basis_t(karte_t* welt_) : ding_t(welt_), pos_next()
{
	init_fields();
}


vehikel_basis_t::vehikel_basis_t(karte_t* welt_, koord3d pos_) : ding_t(welt_, pos_), pos_next(pos_)
{
	init_fields();
}


void vehikel_basis_t::init_fields()
{
	fahrtrichtung = ribi_t::none;
	// Also keeps drive_distance off its short path, so the first movement computes a height.
	recalc_height = true;
	left_hand = false;
	dx = 0;
	dy = 0;
	steps = 0;
	steps_last = 255;
	hoff = 0;
	bild = IMG_NONE;
	set_flag(moving);
}


void vehikel_basis_t::rotate90()
{
	rotate90_about((sint16)(welt->get_size().y - 1));
}


void vehikel_basis_t::turn_position(koord3d& p, sint16 const y_size)
{
	// No square yet (a vehicle kept in a depot): none after the turn either.
	if (p != koord3d::invalid) {
		p.rotate90(y_size);
	}
}


void vehikel_basis_t::rotate90_about(sint16 const y_size)
{
	koord3d p = get_pos();
	turn_position(p, y_size);
	set_pos(p);
	turn_position(pos_next, y_size);
	fahrtrichtung = ribi_t::rotate90(fahrtrichtung);
	// Both axes are exchanged, so the old value is saved first. North's 2, -1 becomes 2, 1, which
	// is east's entry in step_table.
	sint8 const old_dx = dx;
	dx = (sint8)(-2 * dy);
	dy = (sint8)(old_dx / 2);
	sint8 const old_xoff = get_xoff();
	set_xoff((sint8)(-2 * get_yoff()));
	set_yoff((sint8)(old_xoff / 2));
}


uint32 vehikel_basis_t::drive_distance_far(uint32 const distance)
{
	uint32 const steps_to_do = distance >> 12;
	if (steps_to_do == 0) {
		return 0;
	}
	// Marked once per frame: the dirty flag is cleared when the view redraws.
	if (!get_flag(dirty)) {
		mark_image_dirty(get_bild(), hoff);
		set_flag(dirty);
	}
	// Wider than steps, because the sum can pass 255 before the hops bring it back into range.
	uint32 target = steps + steps_to_do;
	if (target <= steps_last) {
		steps = (uint8)target;
		if (recalc_height) {
			hoff = calc_height_offset(nullptr);
		}
		return distance & ~4095u;
	}
	// Starts at minus the steps already done here, so that done ends as the steps newly made. From
	// step 250 of 255 with 10 to go, one hop adds 256, the new tile adds 4, and -250 + 256 + 4 =
	// 10.
	sint32 done = -(sint32)steps;
	bool hopped = false;
	grund_t const* gr = nullptr;
	koord3d pos_prev = get_pos();
	// A hop may set a new steps_last, so the limit is read afresh each round; a long distance can
	// cross several tiles.
	while (target > steps_last && hop_check()) {
		target -= steps_last + 1u;
		done += steps_last + 1;
		pos_prev = get_pos();
		gr = hop();
		recalc_height = true;
		hopped = true;
	}
	if (steps_last == 0) {
		// A hop that stayed on the square (an aircraft turning on a tile).
		steps_last = 255;
		target = 255;
		done -= 255;
	}
	// If hop_check refused, the object stops on the tile's last step and the caller gets back less
	// than it asked for.
	steps = (uint8)(target < steps_last ? target : steps_last);
	done += steps;
	if (hopped) {
		set_entry_offsets(pos_prev);
	}
	if (recalc_height) {
		hoff = calc_height_offset(gr);
	}
	return (uint32)done << 12;
}


void vehikel_basis_t::set_entry_offsets(koord3d const pos_prev)
{
	// Starts on the edge opposite to the movement. Heading north with 2, -1 it begins at -16, 8,
	// and 256 steps at raster width 64 take it 32 right and 16 up, to 16, -8.
	sint8 xoff = dx < 0 ? 16 : -16;
	sint8 yoff = dy < 0 ? 8 : -8;
	koord3d const pos = get_pos();
	if (dx * dy == 0) {
		// A diagonal tile: the side the object came in from.
		bool const x_changed = pos_prev.x != pos.x;
		bool const y_changed = pos_prev.y != pos.y;
		if (dx == 0) {
			xoff = dy > 0 ? (x_changed ? -16 : 16) : (x_changed ? 16 : -16);
		}
		else {
			yoff = dx > 0 ? (y_changed ? 8 : -8) : (y_changed ? -8 : 8);
		}
	}
	set_xoff(xoff);
	set_yoff(yoff);
}


sint8 vehikel_basis_t::calc_height_offset(grund_t const* gr)
{
	// Cleared first; tunnel mouths and slopes set it again below, since there the result depends
	// on steps and must be renewed after each movement.
	recalc_height = false;
	if (!gr) {
		gr = welt->lookup(get_pos());
		if (!gr) {
			return 0;
		}
	}
	if (gr->ist_tunnel() && gr->ist_karten_boden()) {
		recalc_height = true;
		bool const hidden_view = grund_t::underground_mode == grund_t::ugm_none ||
		                         (grund_t::underground_mode == grund_t::ugm_level && gr->get_hoehe() < grund_t::underground_level);
		if (hidden_view) {
			// Half inside the mouth: hidden while going in past the middle or coming out before it.
			bool const first_half = steps < steps_last / 2;
			bool const inwards = (ribi_from_hang(gr->get_grund_hang()) & fahrtrichtung) != 0;
			if (first_half != inwards) {
				set_bild(IMG_NONE);
			}
			else {
				calc_bild();
			}
		}
		return 0;
	}
	if (!gr->is_visible()) {
		set_bild(IMG_NONE);
		return 0;
	}
	sint8 const slope = gr->get_weg_hang();
	if (slope == 0) {
		return (sint8)-gr->get_weg_yoff();
	}
	ribi_t::ribi const r = ribi_from_hang(slope);
	sint32 const h = umgebung_t::tile_height;
	// Negative offsets are higher on the screen. Coming from the high side the object starts at
	// -h, heading for it the object ends at -h.
	sint32 const start = (r & ribi_t::rueckwaerts(fahrtrichtung)) ? -h : 0;
	sint32 const end = (r & fahrtrichtung) ? -h : 0;
	sint32 const mix = end * steps + start * (256 - steps);
	recalc_height = true;
	// Heading along the slope covers the full rise: with h 16, uphill at step 128, the mix is
	// -2048 and the offset -8.
	if (ribi_t::doppelt(r) == ribi_t::doppelt(fahrtrichtung)) {
		return (sint8)(mix >> 8);
	}
	// Other headings get half the change, shifted by h / 2; driving square across the slope has
	// start and end 0 and so stays at half height.
	return (sint8)((mix >> 9) - h / 2);
}


void vehikel_basis_t::get_screen_offset(int& xoff, int& yoff, sint16 const raster_width) const
{
	uint32 d = (uint32)steps * (uint32)(uint16)raster_width;
	if (dx * dy != 0) {
		// Whole units only, so x and y advance together in the ratio 2 to 1: step 255 at width 64
		// gives 15360, thus 30 and 15 pixels.
		d &= ~1023u;
	}
	else {
		// Scales the shorter tile: step 180 at width 64 gives 11520, then 8145, which with dx 4 is
		// 31 pixels.
		d = (d * diagonal_multiplier) >> 10;
	}
	xoff += (int)((sint64)d * dx >> 10);
	yoff += (int)((sint64)d * dy >> 10) + hoff * raster_width / 64;
	if (left_hand) {
		offset_t const o = left_hand_offsets[ribi_t::get_dir(fahrtrichtung)];
		xoff += (o.x * raster_width) >> 6;
		yoff += (o.y * raster_width) >> 6;
	}
}


grund_t* vehikel_basis_t::betrete_feld()
{
	grund_t* gr = welt->lookup(get_pos());
	if (!gr) {
		koord3d const pos = get_pos();
		program_log->error("vehikel_basis_t::betrete_feld()", "'%s' new position (%i,%i,%i)!", get_name(), pos.x,
		                   pos.y, pos.z);
		gr = welt->lookup_kartenboden(pos.get_2d());
		// The position must match the ground that lists the object, or verlasse_feld would not
		// find it there.
		set_pos(gr->get_pos());
	}
	gr->obj_add(this);
	return gr;
}


void vehikel_basis_t::leave_map()
{
	grund_t const* const gr = welt->lookup(get_pos());
	if (gr && gr->ist_uebergang()) {
		// Released without looking at pos_next, because verlasse_feld keeps a crossing that
		// continues on the next tile. If it does not continue, verlasse_feld releases it a second
		// time.
		if (crossing_t* const cr = gr->find<crossing_t>(2)) {
			cr->release_crossing(this);
		}
	}
	verlasse_feld();
}


void vehikel_basis_t::verlasse_feld()
{
	grund_t* const gr = welt->lookup(get_pos());
	if (gr && gr->ist_uebergang()) {
		crossing_t* const cr = gr->find<crossing_t>(2);
		grund_t const* const next = welt->lookup(pos_next);
		crossing_t const* const next_cr = next && next != gr && next->ist_uebergang() ? next->find<crossing_t>(2) : nullptr;
		// A crossing several tiles long stays requested while it goes on.
		if (cr && !(next_cr && next_cr->get_logic() == cr->get_logic())) {
			cr->release_crossing(this);
		}
	}
	// An object flagged off_map is in no list to be removed from; its crossing has been dealt with
	// above all the same.
	if (get_flag(off_map) || (gr && gr->obj_remove(this))) {
		return;
	}
	koord3d const pos = get_pos();
	program_log->error("vehikel_basis_t::verlasse_feld()", "'typ %i' %p could not be removed from %d %d",
	                   get_typ(), (void*)this, pos.x, pos.y);
	program_log->message("vehikel_basis_t::verlasse_feld()", "checking all plan squares");
	if (welt->is_within_limits(pos.get_2d())) {
		grund_t* const found = welt->access(pos.get_2d())->find_ground_of_object(this);
		if (found && found->obj_remove(this)) {
			program_log->warning("vehikel_basis_t::verlasse_feld()", "removed vehicle typ %i (%p) from %d %d",
			                     get_typ(), (void*)this, pos.x, pos.y);
		}
		// A position on the map limits the search to its own square, found or not; the full scan
		// below is for positions outside the map.
		return;
	}
	bool removed = false;
	koord const size = welt->get_size();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			planquadrat_t* const plan = welt->access(x, y);
			for (uint32 i = 0; i < plan->get_boden_count(); i++) {
				grund_t* const g = plan->get_boden_bei(i);
				if (g->obj_remove(this)) {
					program_log->warning("vehikel_basis_t::verlasse_feld()", "removed vehicle typ %i (%p) from %d %d",
					                     get_typ(), (void*)this, x, y);
					removed = true;
				}
			}
		}
	}
	if (!removed) {
		program_log->error("vehikel_basis_t::verlasse_feld()", "'%s' %p was not found on any map sqaure!",
		                   get_name(), (void*)this);
	}
}


vehikel_basis_t* vehikel_basis_t::find_blocking_vehicle(grund_t const* gr, convoi_t const* cnv,
                                                        ribi_t::ribi const current_dir, ribi_t::ribi const next_dir,
                                                        ribi_t::ribi const next_90dir) const
{
	auto const turn45 = [this](ribi_t::ribi r) { return left_hand ? ribi_t::rotate45l(r) : ribi_t::rotate45(r); };
	auto const turn90 = [this](ribi_t::ribi r) { return left_hand ? ribi_t::rotate90l(r) : ribi_t::rotate90(r); };
	koord const here = gr->get_pos().get_2d();
	bool const across = next_dir == turn45(next_90dir);
	bool const straight = next_dir == next_90dir;
	ribi_t::ribi const back = ribi_t::rueckwaerts(next_90dir);
	// The side this vehicle enters gr from. Heading north-east (3) and leaving north (1), back is
	// 4 and 15 & ~(3 | 4) leaves 8, west.
	ribi_t::ribi const entry = straight ? back : (ribi_t::ribi)(ribi_t::all & ~(next_dir | back));

	for (uint8 pos = 1; pos < gr->get_top(); pos++) {
		vehikel_basis_t* const v = ding_cast<vehikel_basis_t>(gr->obj_bei(pos));
		if (!v || v->get_typ() == ding_t::fussgaenger) {
			continue;
		}
		bool car_moving = false;
		if (v->get_typ() == ding_t::automobil) {
			// A road vehicle of a convoy never blocks its own convoy.
			convoi_t const* const other = static_cast<vehikel_t const*>(v)->get_convoi();
			// With cnv null this also passes over a road vehicle that has no convoy.
			if (other == cnv) {
				continue;
			}
			car_moving = other && other->get_akt_speed() > 12;
		}
		else if (v->get_waytype() != road_wt) {
			continue;
		}
		else {
			stadtauto_t const* const car = ding_cast<stadtauto_t>(v);
			car_moving = car && car->get_current_speed() > 1;
		}
		ribi_t::ribi const o = v->fahrtrichtung;
		// The side the other leaves by. While its pos_next is still this square no exit can be
		// derived, so its heading stands in.
		ribi_t::ribi const o90 = v->pos_next.get_2d() == here ? o : calc_richtung(here, v->pos_next.get_2d());
		// Two vehicles leaving by the same side conflict whatever their headings or speed.
		if (o90 == next_90dir) {
			return v;
		}
		bool const other_across = o == turn45(o90);
		if (o == next_dir && !across && !other_across) {
			return v;
		}
		bool const other_straight = o == o90;
		bool const exits_same = entry == o90;
		bool const exits_opposite = ribi_t::rueckwaerts(entry) == o90;
		// For a turn across the other lane, crossing traffic and traffic sharing the entry axis
		// count mostly while moving; another turn across that leaves opposite the entry side
		// blocks even when standing.
		if (across && ((ribi_t::ist_orthogonal(entry, o) && car_moving) || (other_across && exits_opposite) ||
		               ((other_across || other_straight) && exits_same && car_moving))) {
			return v;
		}
		bool const headon = o == ribi_t::rueckwaerts(current_dir);
		bool const exits_across = turn90(next_90dir) == o90;
		// Going straight on, a vehicle heading square to the entry side blocks even when standing:
		// bound north with entry south, one heading east is returned.
		if (straight && (ribi_t::ist_orthogonal(entry, o) || (other_across && car_moving && (exits_across || (exits_same && !headon))))) {
			return v;
		}
		if (o == current_dir && entry == ribi_t::none) {
			return v;
		}
	}
	return nullptr;
}
