#ifndef BESCH_KREUZUNG_BESCH_H
#define BESCH_KREUZUNG_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;

/**
 * One kind of level crossing of two way types: the speed on each way, the
 * closing sound, dates, and per direction d the pictures open behind (2 + d)
 * and in front of vehicles (4 + d) and closed (6 + d, 8 + d); picture 0 of
 * a list is the summer one, picture 1 the snow one.
 */
class kreuzung_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_crossing;

	waytype_t get_waytype(int i) const { return (waytype_t)(i ? wegtyp2 : wegtyp1); }
	sint32 get_maxspeed(int i) const { return i ? topspeed2 : topspeed1; }
	sint16 get_sound() const { return sound; }  // negative: none
	uint16 get_intro_year_month() const { return intro; }
	uint16 get_retire_year_month() const { return retire; }

	// Month 0 is no timeline.
	bool is_available(uint16 month) const { return month == 0 || (intro <= month && month < retire); }

	bild_besch_t const* get_bild(int d, bool open, int i) const { return picture((open ? 2 : 6) + d, i); }
	bild_besch_t const* get_bild_after(int d, bool open, int i) const { return picture((open ? 4 : 8) + d, i); }

	void calc_checksum(checksum_t* chk) const;

private:
	friend class crossing_reader_t;

	bild_besch_t const* picture(int child, int i) const;

	uint8 wegtyp1 = 0;
	uint8 wegtyp2 = 0;
	sint16 sound = -1;    // wider than the node's byte: sound ids pass 127
	uint32 extra_1 = 0;   // read and checksummed only
	uint32 extra_2 = 0;
	sint32 topspeed1 = 0;
	sint32 topspeed2 = 0;
	uint16 intro = 0;
	uint16 retire = 0;
};

#endif
