#ifndef BODEN_WEGE_NARROWGAUGE_H
#define BODEN_WEGE_NARROWGAUGE_H

#include "schiene.h"

/**
 * A narrow-gauge track: a track of its own way type, reserved like any track.
 */
class narrowgauge_t : public schiene_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until the way builder chooses it

	explicit narrowgauge_t(karte_t* welt);           // with the kind's default descriptor
	narrowgauge_t(karte_t* welt, loadsave_t* file);  // reads the record

	waytype_t get_waytype() const override { return narrowgauge_wt; }
	// The track record; a descriptor of another way type is replaced by the kind's best.
	void rdwr(loadsave_t* file) override;
};

#endif
