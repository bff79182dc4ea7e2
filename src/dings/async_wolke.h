#ifndef DINGS_ASYNC_WOLKE_H
#define DINGS_ASYNC_WOLKE_H

#include "../koldings.h"

/**
 * A cloud of old savegames: read and thrown away.
 */
class async_wolke_t : public ding_t
{
public:
	// Reads the base record and one dropped value; the object is off the map.
	async_wolke_t(karte_t* welt, loadsave_t* file);

	typ get_typ() const override { return async_wolke; }
	uint16 get_bild() const override { return IMG_NONE; }
	void rdwr(loadsave_t* file) override;  // reading only
};

#endif
