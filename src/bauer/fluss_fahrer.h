#ifndef BAUER_FLUSS_FAHRER_H
#define BAUER_FLUSS_FAHRER_H

#include "../dataobj/fahrer.h"

/**
 * The driver that follows a river along its water ways down to the first
 * flat open water: how the way builder finds the river below a junction.
 */
class fluss_fahrer_t : public fahrer_t
{
public:
	bool ist_befahrbar(grund_t const* gr) const override;     // the ground's water way leads somewhere
	ribi_t::ribi get_ribi(grund_t const* gr) const override;  // the water way's directions
	waytype_t get_waytype() const override { return invalid_wt; }
	int get_kosten(grund_t const*, sint32, koord) const override { return 1; }
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override;  // flat water
};

#endif
