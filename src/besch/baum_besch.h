#ifndef BESCH_BAUM_BESCH_H
#define BESCH_BAUM_BESCH_H

#include "bildliste2d_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;

/**
 * A kind of tree. Child 0 the name, 1 the copyright, 2 the images: with
 * seasons given, list = age step and picture = season; without (old nodes),
 * list = age step + 5 x season and picture 0.
 */
class baum_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_tree;

	uint32 get_allowed_climate_bits() const { return allowed_climates; }
	bool is_allowed_climate(int climate) const { return climate >= 0 && climate < 32 && (allowed_climates >> climate) & 1; }
	uint8 get_distribution_weight() const { return distribution_weight; }

	// The number of seasons of the images; for old nodes the lists / 5.
	uint8 get_seasons() const;

	// The image of a season and age step; 0xFFFF when there is none.
	uint16 get_bild_nr(int season, int age) const;

	void calc_checksum(checksum_t* chk) const;

private:
	friend class tree_reader_t;

	bildliste2d_besch_t const* get_bilder() const { return get_child<bildliste2d_besch_t>(2); }

	uint32 allowed_climates = 0;
	uint8 distribution_weight = 0;
	uint8 number_of_seasons = 0;
};

#endif
