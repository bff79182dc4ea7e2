#ifndef DINGS_RAUCHER_H
#define DINGS_RAUCHER_H

#include "../koldings.h"

/**
 * The smoke generator of old savegames: read and thrown away.
 */
class raucher_t : public ding_t
{
public:
	// Reads the base record and the old smoke name; the object is off the map.
	raucher_t(karte_t* welt, loadsave_t* file);

	typ get_typ() const override { return raucher; }
	uint16 get_bild() const override { return IMG_NONE; }
	void rdwr(loadsave_t* file) override;  // reading only
};

#endif
