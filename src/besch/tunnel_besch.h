#ifndef BESCH_TUNNEL_BESCH_H
#define BESCH_TUNNEL_BESCH_H

#include "../boden/wege/waytype.h"
#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;
class skin_besch_t;
class weg_besch_t;
class werkzeug_t;

/**
 * One kind of tunnel for one way type: speed, costs, dates, the portal
 * pictures per slope (broad portals and snow as options) and the way laid
 * inside. Children after name and copyright: back and front portals, the
 * cursor skin, with seasons the snow portals, then the way.
 */
class tunnel_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_tunnel;

	sint32 get_topspeed() const { return (sint32)topspeed; }  // km/h
	uint32 get_preis() const { return price; }
	uint32 get_wartung() const { return maintenance; }
	waytype_t get_waytype() const { return (waytype_t)wtyp; }
	uint16 get_intro_year_month() const { return intro; }
	uint16 get_retire_year_month() const { return retire; }
	uint8 get_number_seasons() const { return number_seasons; }
	bool has_broad_portals() const { return broad_portals != 0; }

	werkzeug_t* get_builder() const { return builder; }
	void set_builder(werkzeug_t* tool) const { builder = tool; }

	skin_besch_t const* get_cursor() const;   // child 4
	weg_besch_t const* get_weg_besch() const;  // null without a way

	// The index of a portal picture: a slope's place plus 4 per broad-portal
	// variant (0 to 3); -1 for a slope that is not one of the four simple ones.
	static int portal_index(sint8 slope, uint8 variant);

	// Portal pictures of a slope and variant, in snow the snow ones when
	// there are any; null (0xFFFF) when there is none.
	bild_besch_t const* get_hintergrund(sint8 slope, uint8 snow, uint8 variant) const;
	bild_besch_t const* get_vordergrund(sint8 slope, uint8 snow, uint8 variant) const;
	uint16 get_hintergrund_nr(sint8 slope, uint8 snow, uint8 variant) const;
	uint16 get_vordergrund_nr(sint8 slope, uint8 snow, uint8 variant) const;

	void calc_checksum(checksum_t* chk) const;

private:
	friend class tunnel_reader_t;

	bild_besch_t const* get_portal(uint32 summer, uint32 winter, sint8 slope, uint8 snow, uint8 variant) const;

	uint32 topspeed = 0;
	uint32 price = 0;
	uint32 maintenance = 0;
	uint8 wtyp = 0;
	uint16 intro = 0;
	uint16 retire = 0;
	uint8 number_seasons = 0;  // 1: snow portals follow
	uint8 has_way = 0;
	uint8 broad_portals = 0;
	mutable werkzeug_t* builder = nullptr;
};

#endif
