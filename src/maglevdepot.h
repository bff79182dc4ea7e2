/*
 * Adapts the railway depot to maglev track by overriding what tells the two apart.
 */
#ifndef MAGLEVDEPOT_H
#define MAGLEVDEPOT_H

#include "bahndepot.h"

// The depot of maglev trains.
class maglevdepot_t : public bahndepot_t
{
public:
	maglevdepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		bahndepot_t(welt, pos, sp, tile) {}
	// Loading is left to the base class, as no fields are added here.
	maglevdepot_t(karte_t* welt, loadsave_t* file) : bahndepot_t(welt, file) {}

	typ get_typ() const override { return maglevdepot; }
	waytype_t get_waytype() const override { return maglev_wt; }
	char const* get_name() const override { return "Maglevdepot"; }
	uint8 get_line_type() const override { return 7; }
};

#endif
