#ifndef BAHNDEPOT_H
#define BAHNDEPOT_H

#include "koldepot.h"

// The depot of trains: rail line type, convoys of up to 24 vehicles.
class bahndepot_t : public depot_t
{
public:
	bahndepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		depot_t(welt, pos, sp, tile) {}
	bahndepot_t(karte_t* welt, loadsave_t* file) : depot_t(welt, file) {}

	typ get_typ() const override { return bahndepot; }
	waytype_t get_waytype() const override { return track_wt; }
	char const* get_name() const override { return "Bahndepot"; }
	uint8 get_line_type() const override { return 2; }
	uint32 get_max_convoi_length() const override { return 24; }
};

#endif
