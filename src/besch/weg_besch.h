#ifndef BESCH_WEG_BESCH_H
#define BESCH_WEG_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;
class skin_besch_t;
class werkzeug_t;

/**
 * One kind of way: a road, a track, a canal, a runway, a power line. Its
 * costs, speed limit, types, dates and pictures. Children after name and
 * copyright: flat, slope and diagonal lists from child 2, the cursor skin at
 * child 5, then the snow lists (with seasons) and the front lists (node
 * version 5); image_list_base_index picks the flat list of a query.
 */
class weg_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_way;

	uint32 get_preis() const { return price; }
	uint32 get_wartung() const { return maintenance; }
	sint32 get_topspeed() const { return topspeed; }                    // km/h, at least 1
	uint32 get_max_weight() const { return max_weight; }
	uint16 get_intro_year_month() const { return intro_date; }          // year * 12 + month
	uint16 get_retire_year_month() const { return retire_date; }
	waytype_t get_wtyp() const { return (waytype_t)wtyp; }
	uint8 get_styp() const { return styp; }                             // 7 on a track: tram
	bool is_tram() const { return wtyp == track_wt && styp == 7; }       // a track of the tram system
	bool is_draw_as_ding() const { return draw_as_ding != 0; }          // drawn among the objects
	uint8 get_number_seasons() const { return number_seasons; }
	bool has_front_images() const { return front_images; }

	// Set once, when the way builder registers the descriptor.
	werkzeug_t* get_builder() const { return builder; }
	void set_builder(werkzeug_t* tool) const { builder = tool; }

	// Child 5 when it is a cursor skin: image 0 the pointer, image 1 the icon.
	skin_besch_t const* get_cursor() const;

	// Child index of the flat list of a query; slope list +1, diagonal +2.
	int image_list_base_index(bool snow, bool front) const;

	// Picture numbers, 0xFFFF for none. Every front query of a way without
	// front pictures has none.
	uint16 get_bild_nr(uint8 ribi, uint8 snow, bool front = false) const;
	uint16 get_bild_nr_switch(uint8 ribi, uint8 snow, bool switch_position, bool front = false) const;
	uint16 get_hang_bild_nr(sint8 slope, uint8 snow, bool front = false) const;      // simple slopes only
	uint16 get_diagonal_bild_nr(uint8 ribi, uint8 snow, bool front = false) const;   // masks 3, 6, 9, 12

	bool has_switch_bild() const;    // a summer flat list holds junction pictures
	bool has_diagonal_bild() const;  // a summer diagonal list holds a first picture

	void calc_checksum(checksum_t* chk) const;

private:
	friend class way_reader_t;

	bildliste_besch_t const* get_list(int child) const { return get_child<bildliste_besch_t>((uint32)child); }
	uint16 get_list_bild_nr(int child, int index) const;

	uint32 price = 0;
	uint32 maintenance = 0;
	sint32 topspeed = 0;
	uint32 max_weight = 0;            // read and checksummed only
	uint16 intro_date = 0;
	uint16 retire_date = 0;
	uint8 wtyp = 0;
	uint8 styp = 0;
	uint8 draw_as_ding = 0;
	sint8 number_seasons = 0;         // non-zero: snow lists follow
	bool front_images = false;        // node version 5
	mutable werkzeug_t* builder = nullptr;
};

#endif
