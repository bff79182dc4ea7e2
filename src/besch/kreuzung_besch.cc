/*
 * Looks up crossing pictures, answering null for a missing list or an index that would wrap in 16
 * bits, and feeds speeds, way types and dates into the checksum.
 */
#include "kreuzung_besch.h"

#include "../utils/checksum.h"

bild_besch_t const* kreuzung_besch_t::picture(int child, int i) const
{
	if (child < 0 || i < 0 || i > 0xFFFF) {
		return nullptr;
	}
	bildliste_besch_t const* const list = get_child<bildliste_besch_t>((uint32)child);
	return list ? list->get_bild((uint16)i) : nullptr;
}

void kreuzung_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input(wegtyp1);
	chk->input(wegtyp2);
	chk->input(extra_1);
	chk->input(extra_2);
	chk->input(topspeed1);
	chk->input(topspeed2);
	chk->input(intro);
	chk->input(retire);
}
