#ifndef SUCHER_RATHAUSPLATZ_SUCHER_H
#define SUCHER_RATHAUSPLATZ_SUCHER_H

#include "platzsucher.h"

/**
 * A flat, level site for a town hall, the row on its road side included:
 * that row may carry one road, the others must be natural or an old
 * building's foundation.
 */
class rathausplatz_sucher_t : public platzsucher_t
{
public:
	rathausplatz_sucher_t(karte_t* welt, uint8 road_side) : platzsucher_t(welt), road_side(road_side) {}
	bool ist_feld_ok(koord pos, koord d, climate_bits cl) const override;

private:
	uint8 road_side;  // ribi of the road row
};

#endif
