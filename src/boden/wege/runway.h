#ifndef BODEN_WEGE_RUNWAY_H
#define BODEN_WEGE_RUNWAY_H

#include "schiene.h"

/**
 * A runway: aircraft reserve its tiles like trains reserve track.
 */
class runway_t : public schiene_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until the way builder chooses it

	explicit runway_t(karte_t* welt);           // with the default descriptor
	runway_t(karte_t* welt, loadsave_t* file);  // reads the record

	waytype_t get_waytype() const override { return air_wt; }
	// A missing name takes the best runway for the saved speed instead of a compatibility name.
	void rdwr(loadsave_t* file) override;
};

#endif
