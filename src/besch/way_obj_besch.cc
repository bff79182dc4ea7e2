/*
 * Finds the pictures of an object along a way and feeds its data into a checksum. Slope and curve
 * queries turn their argument into a list place and pass through bild_nr, which answers 0xFFFF for
 * a missing list or an impossible index.
 */
#include "way_obj_besch.h"

#include "../dataobj/hang.h"
#include "../dataobj/ribi.h"
#include "../utils/checksum.h"
#include "skin_besch.h"

skin_besch_t const* way_obj_besch_t::get_cursor() const
{
	return skin_besch_t::cursor_child(this, 8);
}

uint16 way_obj_besch_t::bild_nr(uint32 child, int index) const
{
	bildliste_besch_t const* const list = get_child<bildliste_besch_t>(child);
	return list && index >= 0 && index <= 0xFFFF ? list->get_bild_nr((uint16)index) : 0xFFFF;
}

uint16 way_obj_besch_t::slope_bild_nr(uint32 child, sint8 slope) const
{
	// Slope 12 gives place 12 / 3 - 1 = 3, slope 3 gives place 0.
	return slope >= 0 && slope <= 15 && hang_t::ist_einfach(slope) ? bild_nr(child, slope / 3 - 1) : 0xFFFF;
}

uint16 way_obj_besch_t::diagonal_bild_nr(uint32 child, uint8 ribi) const
{
	return ribi <= 15 && ribi_t::ist_kurve(ribi) ? bild_nr(child, ribi / 3 - 1) : 0xFFFF;
}

bool way_obj_besch_t::has_diagonal_bild() const
{
	return bild_nr(6, 0) != 0xFFFF || bild_nr(7, 0) != 0xFFFF;
}

void way_obj_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input(price);
	chk->input(maintenance);
	chk->input(topspeed);
	chk->input(intro);
	chk->input(retire);
	chk->input(wtyp);
	chk->input(own_wtyp);
}
