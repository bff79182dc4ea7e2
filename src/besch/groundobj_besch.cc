/*
 * Finds pictures by season and phase, and checksums the plain fields, not the pictures.
 */
#include "groundobj_besch.h"

#include "../utils/checksum.h"

bild_besch_t const* groundobj_besch_t::get_bild(int season, int phase) const
{
	bildliste2d_besch_t const* const bilder = get_child<bildliste2d_besch_t>(2);
	// Checked before the casts below, where 65536 would wrap to 0.
	if (!bilder || season < 0 || phase < 0 || season > 0xFFFF || phase > 0xFFFF) {
		return nullptr;
	}
	// The list is the phase, so the arguments swap order.
	return bilder->get_bild((uint16)phase, (uint16)season);
}

uint16 groundobj_besch_t::get_phases() const
{
	bildliste2d_besch_t const* const bilder = get_child<bildliste2d_besch_t>(2);
	return bilder ? bilder->get_anzahl() : 0;
}

void groundobj_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input((uint8)allowed_climates);
	chk->input(distribution_weight);
	chk->input(number_of_seasons);
	chk->input(speed);
	// Ties the sum to the registry's list order.
	chk->input(index);
	chk->input(trees_on_top);
	chk->input((uint8)waytype);
	chk->input(preis);
}
