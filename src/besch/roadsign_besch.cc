/*
 * Fetches a sign's pictures and cursor from its child nodes and feeds its fields to the checksum;
 * without a picture list the count is 0.
 */
#include "roadsign_besch.h"

#include "../utils/checksum.h"
#include "skin_besch.h"

skin_besch_t const* roadsign_besch_t::get_cursor() const
{
	return skin_besch_t::cursor_child(this, 3);
}

uint16 roadsign_besch_t::get_bild_nr(uint8 i) const
{
	bildliste_besch_t const* const list = get_child<bildliste_besch_t>(2);
	return list ? list->get_bild_nr(i) : 0xFFFF;
}

uint16 roadsign_besch_t::get_bild_anzahl() const
{
	bildliste_besch_t const* const list = get_child<bildliste_besch_t>(2);
	return list ? list->get_anzahl() : 0;
}

// The builder pointer stays out, as it is set at run time.
void roadsign_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input(flags);
	chk->input(wtyp);
	chk->input(min_speed);
	chk->input(price);
	chk->input(intro);
	chk->input(retire);
}
