#ifndef SUCHER_DENKMAL_PLATZ_SUCHER_H
#define SUCHER_DENKMAL_PLATZ_SUCHER_H

#include "platzsucher.h"

/**
 * A flat site of plain land for a monument with the ring of road around it:
 * the edge squares may carry a road already, the inner ones must be natural.
 */
class denkmal_platz_sucher_t : public platzsucher_t
{
public:
	using platzsucher_t::platzsucher_t;
	bool ist_feld_ok(koord pos, koord d, climate_bits cl) const override;
};

#endif
