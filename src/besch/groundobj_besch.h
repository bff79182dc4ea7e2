#ifndef BESCH_GROUNDOBJ_BESCH_H
#define BESCH_GROUNDOBJ_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste2d_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;

/**
 * A kind of ground object: a decoration that stands still (speed 0) or
 * wanders (a moving object). Child 0 the name, 1 the copyright, 2 the
 * images: list = phase (direction or slope), picture = season.
 */
class groundobj_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_groundobj;

	bool is_allowed_climate(int climate) const { return climate >= 0 && climate < 32 && (allowed_climates >> climate) & 1; }
	uint32 get_allowed_climate_bits() const { return allowed_climates; }
	uint16 get_distribution_weight() const { return distribution_weight; }
	uint8 get_seasons() const { return number_of_seasons; }
	uint32 get_speed() const { return speed; }               // internal units, km/h x 1024 / 80
	uint16 get_index() const { return index; }               // position in its registry's list
	waytype_t get_waytype() const { return waytype; }
	uint32 get_preis() const { return preis; }               // cost of removal
	bool can_built_trees_here() const { return trees_on_top; }

	// The picture of a season and phase; null when there is none.
	bild_besch_t const* get_bild(int season, int phase) const;
	uint16 get_phases() const;

	void calc_checksum(checksum_t* chk) const;

private:
	friend class groundobj_reader_t;
	friend class groundobj_registry_t;

	uint32 allowed_climates = 0;
	uint16 distribution_weight = 0;
	uint8 number_of_seasons = 0;
	uint32 speed = 0;
	uint16 index = 0;
	bool trees_on_top = false;
	waytype_t waytype = ignore_wt;
	uint32 preis = 0;
};

#endif
