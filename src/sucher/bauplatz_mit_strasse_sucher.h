#ifndef SUCHER_BAUPLATZ_MIT_STRASSE_SUCHER_H
#define SUCHER_BAUPLATZ_MIT_STRASSE_SUCHER_H

#include "platzsucher.h"

/**
 * A free building site with a road beside its top row or left column or in
 * its last row or column, and nothing above its inner squares; optionally
 * away from other special buildings and cities (attractions).
 */
class bauplatz_mit_strasse_sucher_t : public bauplatz_sucher_t
{
public:
	bauplatz_mit_strasse_sucher_t(karte_t* welt, bool keep_special_distance) :
		bauplatz_sucher_t(welt), keep_special_distance(keep_special_distance) {}

	bool ist_platz_ok(koord pos, sint16 b, sint16 h, climate_bits cl) const override;

	// The nearest attraction or city square (manhattan); the map's area when there is none.
	int find_dist_next_special(koord pos) const;

private:
	bool keep_special_distance;
};

#endif
