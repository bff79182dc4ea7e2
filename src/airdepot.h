/*
 * Answers depot_t's virtual questions with constants for the air way type, while both constructors
 * just forward to the base class, so the class has no state of its own.
 */
#ifndef AIRDEPOT_H
#define AIRDEPOT_H

#include "koldepot.h"

// The hangar: aircraft fly alone.
class airdepot_t : public depot_t
{
public:
	airdepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		depot_t(welt, pos, sp, tile) {}
	// Restoring from a savegame adds nothing here, as there are no own fields to read.
	airdepot_t(karte_t* welt, loadsave_t* file) : depot_t(welt, file) {}

	typ get_typ() const override { return airdepot; }
	waytype_t get_waytype() const override { return air_wt; }
	char const* get_name() const override { return "Hangar"; }
	uint8 get_line_type() const override { return 4; }
	uint32 get_max_convoi_length() const override { return 1; }
	char const* get_passenger_name() const override { return "Flug_tab"; }
	char const* get_zieher_name() const override { return "aircraft_tab"; }
	int get_x_grid() const override { return 36; }
	int get_y_grid() const override { return 36; }
	int get_x_placement() const override { return -10; }
	int get_y_placement() const override { return -23; }
};

#endif
