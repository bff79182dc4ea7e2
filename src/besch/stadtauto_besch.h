#ifndef BESCH_STADTAUTO_BESCH_H
#define BESCH_STADTAUTO_BESCH_H

#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;

/**
 * A kind of private city car. Child 0 the name, 1 the copyright, 2 the
 * images by direction (0 to 7). Speeds are internal units, km/h x 1024 / 80.
 */
class stadtauto_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_citycar;

	uint16 get_gewichtung() const { return gewichtung; }         // weight of the random choice
	uint16 get_geschw() const { return geschw; }                 // top speed, at least 16
	uint16 get_intro_year_month() const { return intro_date; }
	uint16 get_retire_year_month() const { return retire_date; }
	uint8 get_direction_value(uint8 direction) const { return direction_values[direction & 7]; }

	// The image of a direction; 0xFFFF when there is none.
	uint16 get_bild_nr(uint8 direction) const
	{
		bildliste_besch_t const* const liste = get_child<bildliste_besch_t>(2);
		return liste ? liste->get_bild_nr(direction) : 0xFFFF;
	}

	void calc_checksum(checksum_t* chk) const;

private:
	friend class citycar_reader_t;

	uint16 gewichtung = 0;
	uint16 geschw = 0;
	uint16 intro_date = 0;
	uint16 retire_date = 0;
	uint8 direction_values[8] = {};  // set at registration
};

#endif
