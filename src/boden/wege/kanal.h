#ifndef BODEN_WEGE_KANAL_H
#define BODEN_WEGE_KANAL_H

#include "weg.h"

/**
 * A canal. Its record has no tag of its own, and very old ones no name.
 */
class kanal_t : public weg_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until the way builder chooses it

	explicit kanal_t(karte_t* welt);           // with the default descriptor
	kanal_t(karte_t* welt, loadsave_t* file);  // reads the record

	waytype_t get_waytype() const override { return water_wt; }
	void rdwr(loadsave_t* file) override;
};

#endif
