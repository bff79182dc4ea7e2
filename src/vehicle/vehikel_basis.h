#ifndef VEHICLE_VEHIKEL_BASIS_H
#define VEHICLE_VEHIKEL_BASIS_H

#include "../dataobj/ribi.h"
#include "../koldings.h"
#include "../koltypes.h"

class convoi_t;
class grund_t;
class overtaker_t;

/**
 * The base of everything that moves over tiles by itself. A straight tile
 * is 256 steps, a diagonal one (through a curve) shorter; distances handed
 * to the movement are in 1/4096 of a step. The kinds decide where to go
 * (hop_check, hop); this class counts the steps, hops, sets the entry
 * offsets and the height on slopes, and enters and leaves the tiles.
 */
class vehikel_basis_t : public ding_t
{
public:
	explicit vehikel_basis_t(karte_t* welt);
	vehikel_basis_t(karte_t* welt, koord3d pos);

	// A diagonal tile is 130560 / multiplier + 1 steps long (8 bits), for the
	// object-data set's multiplier and for the one a loaded world used.
	static void set_diagonal_multiplier(uint16 multiplier, uint32 old_multiplier);

	static uint16 get_diagonal_multiplier() { return diagonal_multiplier; }
	static uint8 get_diagonal_vehicle_steps_per_tile() { return diagonal_vehicle_steps_per_tile; }
	static uint8 get_previous_diagonal_steps() { return previous_diagonal_steps; }

	// The overtaking offsets by image direction, for driving on the left or the right.
	static void set_overtaking_offsets(bool left);
	static koord get_overtaking_offset(uint8 dir_index);

	// Whether an old pixel offset lies beyond the tile's edge.
	static bool offset_leaves_tile(sint8 xoff, sint8 yoff);

	// The direction between two squares; 0 for the same square.
	static ribi_t::ribi calc_richtung(koord from, koord to);
	// The same (equal squares give south-west), setting dx, dy and steps_last.
	ribi_t::ribi calc_richtung_and_steps(koord from, koord to);

	// Whether a loaded diagonal heading was counted with another tile length.
	bool diagonal_length_changed() const;

	uint16 get_bild() const override { return bild; }
	void set_bild(uint16 b) { bild = b; }
	waytype_t get_waytype() const override = 0;
	void rotate90() override;
	// Turns about a map of the given largest y; vehicles off the map (in a
	// depot) turn after the map has taken its new size.
	virtual void rotate90_about(sint16 y_size);

	ribi_t::ribi get_fahrtrichtung() const { return fahrtrichtung; }
	koord3d get_pos_next() const { return pos_next; }
	uint8 get_steps() const { return steps; }
	uint8 get_steps_last() const { return steps_last; }
	sint8 get_dx() const { return dx; }
	sint8 get_dy() const { return dy; }
	sint8 get_hoff() const { return hoff; }

	// Moves by distance (1/4096 steps), hopping while the kind allows it;
	// the distance used. Less than one step moves nothing.
	uint32 drive_distance(uint32 distance)
	{
		// Most steps only move on within the tile, already marked for redrawing.
		uint32 const target = steps + (distance >> 12);
		if (distance < 4096 || recalc_height || !get_flag(dirty) || target > steps_last) {
			return drive_distance_far(distance);
		}
		steps = (uint8)target;
		return distance & ~4095u;
	}

	// The height offset on gr (null: the ground at the position).
	sint8 calc_height_offset(grund_t const* gr);

	// The first road user on gr that keeps this one from entering it, or
	// null. current_dir: the heading now; next_dir: on gr; next_90dir: the
	// single direction of leaving gr.
	vehikel_basis_t* find_blocking_vehicle(grund_t const* gr, convoi_t const* cnv, ribi_t::ribi current_dir,
	                                       ribi_t::ribi next_dir, ribi_t::ribi next_90dir) const;

	virtual bool hop_check() = 0;   // may the object hop to pos_next now
	virtual grund_t* hop() = 0;     // moves to pos_next; the ground entered
	// Adds the pixel displacement inside the tile for a raster width.
	virtual void get_screen_offset(int& xoff, int& yoff, sint16 raster_width) const;
	virtual bool is_stuck() { return true; }
	virtual grund_t* betrete_feld();  // into the list of the ground at the position
	// Takes the object out of its ground's list, searching the map when it
	// is not there. The object stays alive.
	virtual void verlasse_feld();
	// Leaves the ground for good (sold, into a depot, put elsewhere): unlike
	// a hop it also lets go of a crossing whose row it was driving on in.
	void leave_map();
	virtual overtaker_t* get_overtaker() { return nullptr; }

protected:
	// A quarter turn of a position; the invalid one stays invalid.
	static void turn_position(koord3d& p, sint16 y_size);
	// dx and dy of a direction by the step table.
	void set_dx_dy(ribi_t::ribi dir);

	ribi_t::ribi fahrtrichtung;  // 1 north, 2 east, 4 south, 8 west; two bits in curves
	bool recalc_height;          // the height offset is computed after the next movement
	bool left_hand;              // drawn shifted by the left-hand offsets
	sint8 dx;                    // screen movement per step unit
	sint8 dy;
	uint8 steps;                 // steps done on this tile
	uint8 steps_last;            // the last step of this tile
	koord3d pos_next;
	sint8 hoff;                  // height offset, in 1/64 of the raster width
	uint16 bild;

private:
	uint32 drive_distance_far(uint32 distance);  // drive_distance where it may do more than count
	void init_fields();
	void set_entry_offsets(koord3d pos_prev);

	static uint16 diagonal_multiplier;             // 1024 is a straight step
	static uint8 diagonal_vehicle_steps_per_tile;  // steps of a diagonal tile
	static uint8 previous_diagonal_steps;          // the same for the loaded world's multiplier
};

template<> inline vehikel_basis_t* ding_cast<vehikel_basis_t>(ding_t* d)
{
	return d && d->is_moving() ? static_cast<vehikel_basis_t*>(d) : nullptr;
}

#endif
