#ifndef BESCH_WAY_OBJ_BESCH_H
#define BESCH_WAY_OBJ_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;
class skin_besch_t;
class werkzeug_t;

/**
 * An object built along a way and drawn with it, such as an overhead line.
 * Children after name and copyright: front and back pictures per direction
 * mask (2, 3), per simple slope (4, 5) and per curve (6, 7), then the cursor
 * skin (8).
 */
class way_obj_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_wayobj;

	uint32 get_preis() const { return price; }
	uint32 get_wartung() const { return maintenance; }
	sint32 get_topspeed() const { return topspeed; }       // km/h, at least 1
	uint16 get_intro_year_month() const { return intro; }
	uint16 get_retire_year_month() const { return retire; }
	waytype_t get_wtyp() const { return (waytype_t)wtyp; }
	waytype_t get_own_wtyp() const { return (waytype_t)own_wtyp; }  // 4: an overhead line

	werkzeug_t* get_builder() const { return builder; }
	void set_builder(werkzeug_t* tool) const { builder = tool; }

	skin_besch_t const* get_cursor() const;  // child 8

	uint16 get_front_image_id(uint8 ribi) const { return bild_nr(2, ribi); }
	uint16 get_back_image_id(uint8 ribi) const { return bild_nr(3, ribi); }
	uint16 get_front_slope_image_id(sint8 slope) const { return slope_bild_nr(4, slope); }
	uint16 get_back_slope_image_id(sint8 slope) const { return slope_bild_nr(5, slope); }
	uint16 get_front_diagonal_image_id(uint8 ribi) const { return diagonal_bild_nr(6, ribi); }
	uint16 get_back_diagonal_image_id(uint8 ribi) const { return diagonal_bild_nr(7, ribi); }

	// Whether a diagonal list holds a first picture.
	bool has_diagonal_bild() const;

	void calc_checksum(checksum_t* chk) const;

private:
	friend class way_obj_reader_t;

	uint16 bild_nr(uint32 child, int index) const;
	uint16 slope_bild_nr(uint32 child, sint8 slope) const;
	uint16 diagonal_bild_nr(uint32 child, uint8 ribi) const;

	uint32 price = 0;
	uint32 maintenance = 0;
	sint32 topspeed = 0;
	uint16 intro = 0;
	uint16 retire = 0;
	uint8 wtyp = 0;
	uint8 own_wtyp = 0;
	mutable werkzeug_t* builder = nullptr;
};

#endif
