/*
 * Finds a tunnel's child nodes, chiefly the portal picture for a slope, snow and variant. The back
 * and front getters only supply child numbers; get_portal picks the list and portal_index the
 * place in it.
 */
#include "tunnel_besch.h"

#include "../utils/checksum.h"
#include "skin_besch.h"
#include "weg_besch.h"

skin_besch_t const* tunnel_besch_t::get_cursor() const
{
	return skin_besch_t::cursor_child(this, 4);
}

weg_besch_t const* tunnel_besch_t::get_weg_besch() const
{
	// The way follows the optional snow portals: child 5 without seasons, child 7 with one.
	return has_way ? get_child<weg_besch_t>(5 + 2u * number_seasons) : nullptr;
}

int tunnel_besch_t::portal_index(sint8 slope, uint8 variant)
{
	int place;
	switch (slope) {
		case 3: place = 1; break;
		case 6: place = 2; break;
		case 9: place = 3; break;
		case 12: place = 0; break;
		// Any other slope has no portal in any variant: an offset from -1
		// would land on another slope's pictures.
		default: return -1;
	}
	// Each variant takes four places in the list: slope 6 in variant 2 gives 2 + 4 * 2 = 10.
	return place + 4 * variant;
}

bild_besch_t const* tunnel_besch_t::get_portal(uint32 summer, uint32 winter, sint8 slope, uint8 snow,
                                               uint8 variant) const
{
	int const index = portal_index(slope, variant);
	// Tested before the cast below, which would turn -1 into index 65535.
	if (index < 0) {
		return nullptr;
	}
	// Without a season child 5 can be the way instead of snow portals, so snow alone must not
	// select it.
	bildliste_besch_t const* const list = get_child<bildliste_besch_t>(snow && number_seasons == 1 ? winter : summer);
	return list ? list->get_bild((uint16)index) : nullptr;
}

bild_besch_t const* tunnel_besch_t::get_hintergrund(sint8 slope, uint8 snow, uint8 variant) const
{
	return get_portal(2, 5, slope, snow, variant);
}

bild_besch_t const* tunnel_besch_t::get_vordergrund(sint8 slope, uint8 snow, uint8 variant) const
{
	return get_portal(3, 6, slope, snow, variant);
}

uint16 tunnel_besch_t::get_hintergrund_nr(sint8 slope, uint8 snow, uint8 variant) const
{
	bild_besch_t const* const bild = get_hintergrund(slope, snow, variant);
	return bild ? bild->get_nummer() : 0xFFFF;
}

uint16 tunnel_besch_t::get_vordergrund_nr(sint8 slope, uint8 snow, uint8 variant) const
{
	bild_besch_t const* const bild = get_vordergrund(slope, snow, variant);
	return bild ? bild->get_nummer() : 0xFFFF;
}

void tunnel_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input((sint32)topspeed);
	chk->input(price);
	chk->input(maintenance);
	chk->input(wtyp);
	chk->input(intro);
	chk->input(retire);
}
