/*
 * Answers the questions of the depot base class with constants for road traffic, from the way type
 * and line type to the tab names and placement offsets. It holds no state of its own: both
 * constructors only pass their arguments on to depot_t, one with an owner and a tile, the other
 * with a saved game's file.
 */
#ifndef STRASSENDEPOT_H
#define STRASSENDEPOT_H

#include "koldepot.h"

// The depot of road vehicles: road line type, convoys of up to 4 vehicles.
class strassendepot_t : public depot_t
{
public:
	strassendepot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile) :
		depot_t(welt, pos, sp, tile) {}
	strassendepot_t(karte_t* welt, loadsave_t* file) : depot_t(welt, file) {}

	typ get_typ() const override { return strassendepot; }
	waytype_t get_waytype() const override { return road_wt; }
	char const* get_name() const override { return "Strassendepot"; }
	uint8 get_line_type() const override { return 1; }
	uint32 get_max_convoi_length() const override { return 4; }
	char const* get_electrics_name() const override { return "TrolleyBus_tab"; }
	char const* get_passenger_name() const override { return "Bus_tab"; }
	char const* get_zieher_name() const override { return "LKW_tab"; }
	char const* get_haenger_name() const override { return "Anhaenger_tab"; }
	int get_x_placement() const override { return -20; }
	int get_y_placement() const override { return -25; }
};

#endif
