/*
 * Answers depot_t's virtual calls with the fixed values of a ship depot and keeps no state of its
 * own.
 */
#ifndef SCHIFFDEPOT_H
#define SCHIFFDEPOT_H

#include "koldepot.h"

// The depot of ships: convoys of up to 4 vessels, in wide image cells.
class schiffdepot_t : public depot_t
{
public:
	// While either depot_t constructor runs, virtual calls do not reach the overrides below, so
	// the base cannot learn the type or way type from them at that point.
	schiffdepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		depot_t(welt, pos, sp, tile) {}
	schiffdepot_t(karte_t* welt, loadsave_t* file) : depot_t(welt, file) {}

	typ get_typ() const override { return schiffdepot; }
	waytype_t get_waytype() const override { return water_wt; }
	char const* get_name() const override { return "Schiffdepot"; }
	uint8 get_line_type() const override { return 3; }
	uint32 get_max_convoi_length() const override { return 4; }
	char const* get_passenger_name() const override { return "Ferry_tab"; }
	char const* get_zieher_name() const override { return "Schiff_tab"; }
	char const* get_haenger_name() const override { return "Schleppkahn_tab"; }
	int get_x_grid() const override { return 60; }
	int get_y_grid() const override { return 46; }
	int get_x_placement() const override { return -1; }
	int get_y_placement() const override { return -11; }
};

#endif
