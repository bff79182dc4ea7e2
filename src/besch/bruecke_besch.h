#ifndef BESCH_BRUECKE_BESCH_H
#define BESCH_BRUECKE_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste_besch.h"

class checksum_t;
class skin_besch_t;
class werkzeug_t;

/**
 * One kind of bridge for one way type: speed, costs, pillars, length and
 * height limits, dates and the pictures of its pieces. Counted from the
 * first image child b: back pictures, front pictures, the cursor skin (whose
 * name is the bridge's), then back and front pictures in snow.
 */
class bruecke_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_bridge;

	// The pieces, one picture each per list.
	enum img_t {
		NS_Segment, OW_Segment,
		N_Start, S_Start, O_Start, W_Start,  // ends on a slope
		N_Rampe, S_Rampe, O_Rampe, W_Rampe,  // ends on flat ground
		NS_Pillar, OW_Pillar,
	};

	char const* get_name() const;  // the cursor skin's name; "" without one
	skin_besch_t const* get_cursor() const;

	sint32 get_topspeed() const { return (sint32)topspeed; }  // km/h, at least 1
	uint32 get_preis() const { return price; }
	uint32 get_wartung() const { return maintenance; }
	waytype_t get_waytype() const { return (waytype_t)wtyp; }
	uint8 get_pillar() const { return pillars; }                  // 0: no pillars
	bool has_pillar_asymmetric() const { return pillars_asymmetric; }
	uint8 get_max_length() const { return max_length; }           // 0: unlimited
	uint8 get_max_height() const { return max_height; }           // 0: unlimited
	uint16 get_intro_year_month() const { return intro; }
	uint16 get_retire_year_month() const { return retire; }
	uint8 get_number_seasons() const { return number_seasons; }

	werkzeug_t* get_builder() const { return builder; }
	void set_builder(werkzeug_t* tool) const { builder = tool; }

	// The picture of a piece; in snow the snow one when there is one.
	uint16 get_hintergrund(img_t kind, uint8 snow) const;
	uint16 get_vordergrund(img_t kind, uint8 snow) const;

	static img_t get_segment(uint8 ribi);   // NS when the mask holds north or south
	static int get_start(uint8 ribi);       // a single direction's start, else -1
	static int get_ramp(uint8 ribi);        // a single direction's ramp, else -1
	static img_t get_pillar_img(uint8 ribi);

	void calc_checksum(checksum_t* chk) const;

private:
	friend class bridge_reader_t;

	uint16 get_bild(uint32 summer, uint32 winter, img_t kind, uint8 snow) const;

	uint32 topspeed = 0;
	uint32 price = 0;
	uint32 maintenance = 0;
	uint8 wtyp = 0;
	uint8 pillars = 0;
	bool pillars_asymmetric = false;
	uint32 first_image_child = 0;   // 2 from node version 8 on
	uint8 max_length = 0;
	uint8 max_height = 0;
	uint16 intro = 0;
	uint16 retire = 0;
	uint8 number_seasons = 0;       // 1: snow pictures follow
	mutable werkzeug_t* builder = nullptr;
};

#endif
