/*
 * Judges each square by its water way's unmasked directions, both for entering and for going on,
 * and stops at level water.
 */
#include "fluss_fahrer.h"

#include "../boden/grund.h"

bool fluss_fahrer_t::ist_befahrbar(grund_t const* gr) const
{
	return gr->get_weg_ribi_unmasked(water_wt) != ribi_t::none;
}


ribi_t::ribi fluss_fahrer_t::get_ribi(grund_t const* gr) const
{
	return gr->get_weg_ribi_unmasked(water_wt);
}


bool fluss_fahrer_t::ist_ziel(grund_t const* gr, grund_t const* /*prev*/) const
{
	return gr->ist_wasser() && gr->get_grund_hang() == 0;
}
