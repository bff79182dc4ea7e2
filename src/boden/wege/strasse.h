#ifndef BODEN_WEGE_STRASSE_H
#define BODEN_WEGE_STRASSE_H

#include "weg.h"

class weg_besch_t;

/**
 * A road. So far its default descriptor, chosen by the way builder once the
 * object data is loaded, and its record are here; city cars and the rest of
 * the road join it with the ways.
 */
class strasse_t : public weg_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until chosen

	explicit strasse_t(karte_t* welt);                 // with the default descriptor
	strasse_t(karte_t* welt, loadsave_t* file);  // reads the record

	waytype_t get_waytype() const override { return road_wt; }
	void rdwr(loadsave_t* file) override;
};

#endif
