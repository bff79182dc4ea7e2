#ifndef BODEN_WEGE_STRASSE_H
#define BODEN_WEGE_STRASSE_H

#include "weg.h"

/**
 * A road. A footpath caps its speed at 50 km/h when its descriptor is faster.
 */
class strasse_t : public weg_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until the way builder chooses it

	explicit strasse_t(karte_t* welt);           // with the default descriptor
	strasse_t(karte_t* welt, loadsave_t* file);  // reads the record

	waytype_t get_waytype() const override { return road_wt; }
	void rdwr(loadsave_t* file) override;

	// Sets or clears the footpath; adding one caps the speed at 50.
	void set_gehweg(bool on);
};

#endif
