#ifndef BESCH_ROADSIGN_BESCH_H
#define BESCH_ROADSIGN_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;
class skin_besch_t;
class werkzeug_t;

/**
 * One kind of sign or signal beside a way: its kind as flags, way type,
 * minimum speed, cost and dates. Children after name and copyright: the
 * sign's pictures (2) and the cursor skin (3).
 */
class roadsign_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_roadsign;

	enum {
		ONE_WAY = 1,
		CHOOSE_SIGN = 2,
		PRIVATE_ROAD = 4,
		SIGN_SIGNAL = 8,
		SIGN_PRE_SIGNAL = 16,
		ONLY_BACKIMAGE = 32,
		SIGN_LONGBLOCK_SIGNAL = 64,
		END_OF_CHOOSE_AREA = 128,
	};

	uint8 get_flags() const { return flags; }
	waytype_t get_wtyp() const { return (waytype_t)wtyp; }
	uint16 get_min_speed() const { return min_speed; }  // km/h * 1024 / 80; 0 none
	uint32 get_preis() const { return price; }
	uint16 get_intro_year_month() const { return intro; }
	uint16 get_retire_year_month() const { return retire; }

	bool is_single_way() const { return flags & ONE_WAY; }
	bool is_choose_sign() const { return flags & CHOOSE_SIGN; }
	bool is_private_way() const { return flags & PRIVATE_ROAD; }
	bool is_signal() const { return flags & SIGN_SIGNAL; }
	bool is_pre_signal() const { return flags & SIGN_PRE_SIGNAL; }
	bool is_longblock_signal() const { return flags & SIGN_LONGBLOCK_SIGNAL; }
	bool is_signal_type() const { return flags & (SIGN_SIGNAL | SIGN_PRE_SIGNAL | SIGN_LONGBLOCK_SIGNAL); }

	werkzeug_t* get_builder() const { return builder; }
	void set_builder(werkzeug_t* tool) const { builder = tool; }

	skin_besch_t const* get_cursor() const;  // child 3

	uint16 get_bild_nr(uint8 i) const;       // 0xFFFF for none
	uint16 get_bild_anzahl() const;
	bool is_traffic_light() const { return get_bild_anzahl() > 4; }

	void calc_checksum(checksum_t* chk) const;

private:
	friend class roadsign_reader_t;

	uint8 flags = 0;
	uint8 wtyp = 0;
	uint16 min_speed = 0;
	uint32 price = 0;
	uint16 intro = 0;
	uint16 retire = 0;
	mutable werkzeug_t* builder = nullptr;
};

#endif
