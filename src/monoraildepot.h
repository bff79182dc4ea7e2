/*
 * A railway depot that answers with monorail values when asked for its type, way, name or lines.
 */
#ifndef MONORAILDEPOT_H
#define MONORAILDEPOT_H

#include "bahndepot.h"

// The depot of monorail trains.
class monoraildepot_t : public bahndepot_t
{
public:
	monoraildepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		bahndepot_t(welt, pos, sp, tile) {}
	// The base class reads the whole record; there are no fields to add.
	monoraildepot_t(karte_t* welt, loadsave_t* file) : bahndepot_t(welt, file) {}

	typ get_typ() const override { return monoraildepot; }
	waytype_t get_waytype() const override { return monorail_wt; }
	char const* get_name() const override { return "Monoraildepot"; }
	uint8 get_line_type() const override { return 5; }
};

#endif
