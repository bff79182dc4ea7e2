#ifndef SUCHER_FACTORY_BAUPLATZ_MIT_STRASSE_SUCHER_H
#define SUCHER_FACTORY_BAUPLATZ_MIT_STRASSE_SUCHER_H

#include "platzsucher.h"

/**
 * A free site for a city factory: a road beside its top row or left column
 * or in its last row or column, nothing above its inner squares, and none
 * of those rim squares near another factory.
 */
class factory_bauplatz_mit_strasse_sucher_t : public bauplatz_sucher_t
{
public:
	using bauplatz_sucher_t::bauplatz_sucher_t;
	bool ist_platz_ok(koord pos, sint16 b, sint16 h, climate_bits cl) const override;
};

#endif
