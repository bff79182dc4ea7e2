#include "vehikel_basis.h"

#include "../boden/grund.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../utils/log.h"

uint16 vehikel_basis_t::diagonal_multiplier = 724;
uint8 vehikel_basis_t::diagonal_vehicle_steps_per_tile = 181;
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

// Left-hand traffic offsets by image direction, in 1/64 of the raster width.
struct offset_t { sint8 x, y; };
constexpr offset_t left_hand_offsets[8] = {
	{ 12, 6 }, { -12, 6 }, { 0, 6 }, { 12, 0 }, { -12, -6 }, { 12, -6 }, { 0, -6 }, { -12, 0 }
};

} // namespace

void vehikel_basis_t::set_diagonal_multiplier(uint16 const multiplier, uint32 const old_multiplier)
{
	diagonal_multiplier = multiplier;
	diagonal_vehicle_steps_per_tile = diagonal_steps(multiplier);
	previous_diagonal_steps = diagonal_steps(old_multiplier);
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
	left_hand = false;
	dx = 0;
	dy = 0;
	steps = 0;
	steps_last = 255;
	hoff = 0;
	bild = IMG_NONE;
	set_flag(is_vehicle);
}


void vehikel_basis_t::get_screen_offset(int& xoff, int& yoff, sint16 const raster_width) const
{
	uint32 d = (uint32)steps * (uint32)(uint16)raster_width;
	if (dx * dy != 0) {
		d &= ~1023u;
	}
	else {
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


void vehikel_basis_t::verlasse_feld()
{
	// Releasing a level crossing joins this with the crossings.
	grund_t* const gr = welt->lookup(get_pos());
	if (get_flag(not_on_map) || (gr && gr->obj_remove(this))) {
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
