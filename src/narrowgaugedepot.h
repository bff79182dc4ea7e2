/*
 * Gives the railway depot its narrow-gauge identity through four overrides and leaves all
 * behaviour to the base class.
 */
#ifndef NARROWGAUGEDEPOT_H
#define NARROWGAUGEDEPOT_H

#include "bahndepot.h"

// The depot of narrow-gauge trains.
class narrowgaugedepot_t : public bahndepot_t
{
public:
	narrowgaugedepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		bahndepot_t(welt, pos, sp, tile) {}
	// No fields of its own, so the base class reads everything.
	narrowgaugedepot_t(karte_t* welt, loadsave_t* file) : bahndepot_t(welt, file) {}

	typ get_typ() const override { return narrowgaugedepot; }
	waytype_t get_waytype() const override { return narrowgauge_wt; }
	char const* get_name() const override { return "Narrowgaugedepot"; }
	uint8 get_line_type() const override { return 8; }
};

#endif
