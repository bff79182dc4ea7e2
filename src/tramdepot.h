#ifndef TRAMDEPOT_H
#define TRAMDEPOT_H

#include "bahndepot.h"

// The depot of trams: a rail kind with the tram line type.
class tramdepot_t : public bahndepot_t
{
public:
	tramdepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		bahndepot_t(welt, pos, sp, tile) {}
	tramdepot_t(karte_t* welt, loadsave_t* file) : bahndepot_t(welt, file) {}

	typ get_typ() const override { return tramdepot; }
	waytype_t get_waytype() const override { return tram_wt; }
	char const* get_name() const override { return "Tramdepot"; }
	uint8 get_line_type() const override { return 6; }
};

#endif
