#ifndef BESCH_VEHIKEL_BESCH_H
#define BESCH_VEHIKEL_BESCH_H

#include "../boden/wege/waytype.h"
#include "obj_besch_std_name.h"

class checksum_t;
class skin_besch_t;
class ware_besch_t;

/**
 * A kind of vehicle that players can buy. Children: 0 name, 1 copyright,
 * 2 the freight good, 3 the smoke skin, 4 the images when empty (by
 * direction), 5 the images when loaded (by direction, or by direction and
 * freight), then the allowed leaders, the allowed trailers and the goods of
 * the freight images, each by reference until references are resolved.
 */
class vehikel_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_vehicle;

	enum engine_t : sint8 {
		unknown = -1, steam = 0, diesel = 1, electric = 2, bio = 3, sail = 4, fuel_cell = 5, hydrogene = 6, battery = 7
	};

	vehikel_besch_t() {}

	// A placeholder without children for route searches and computer
	// players: weight and power 1, gear 64, length 8, no sound, never retired.
	vehikel_besch_t(uint8 wt, uint16 speed, engine_t engine);

	uint32 get_preis() const { return preis; }
	uint16 get_zuladung() const { return zuladung; }               // capacity in units of its freight
	uint16 get_geschw() const { return geschw; }                   // top speed in km/h, at least 1
	uint32 get_gewicht() const { return gewicht; }                 // kilograms
	uint16 get_axle_load() const { return axle_load; }
	uint32 get_leistung() const { return leistung; }               // power
	uint16 get_betriebskosten() const { return betriebskosten; }
	uint16 get_intro_year_month() const { return intro_date; }     // year * 12 + month
	uint16 get_retire_year_month() const { return retire_date; }
	uint16 get_gear() const { return gear; }                       // 64 is a factor of 1
	waytype_t get_waytype() const { return wt == 0xFF ? invalid_wt : (waytype_t)wt; }
	uint8 get_length() const { return len; }
	uint32 get_length_in_steps() const { return (uint32)len * 16; }
	sint16 get_sound() const { return sound; }                     // internal sound id, -1 for none
	engine_t get_engine_type() const { return (engine_t)engine_type; }
	uint8 get_vorgaenger_count() const { return vorgaenger; }
	uint8 get_nachfolger_count() const { return nachfolger; }
	uint8 get_freight_image_type() const { return freight_image_type; }
	uint16 get_aux_value_1() const { return aux_value_1; }
	uint16 get_aux_value_2() const { return aux_value_2; }

	// Month 0 means no timeline: nothing is future or retired then.
	bool is_future(uint16 month) const { return month != 0 && month < intro_date; }
	bool is_retired(uint16 month) const { return month != 0 && month >= retire_date; }

	ware_besch_t const* get_ware() const;       // null when it carries nothing
	skin_besch_t const* get_rauch() const;      // null without smoke

	// The i-th allowed leader or trailer; null out of range or unresolved.
	vehikel_besch_t const* get_vorgaenger(int i) const;
	vehikel_besch_t const* get_nachfolger(int i) const;

	// Whether other may run directly in front of (behind) this one; any
	// vehicle may without a list, and a null other matches a null entry.
	bool can_follow(vehikel_besch_t const* other) const;
	bool can_lead(vehikel_besch_t const* other) const;
	bool can_follow_any() const { return nachfolger == 0; }

	// The image of a direction (4 to 7 the diagonals, falling back to the
	// straight image of direction - 4) for a freight; 0xFFFF for none.
	uint16 get_bild_nr(uint8 direction, ware_besch_t const* freight) const;
	uint16 get_basis_bild() const { return get_bild_nr(0, get_ware()); }

	void calc_checksum(checksum_t* chk) const;

private:
	friend class vehicle_reader_t;

	uint32 preis = 0;
	uint16 zuladung = 0;
	uint16 aux_value_1 = 0;
	uint16 geschw = 0;
	uint32 gewicht = 0;
	uint16 axle_load = 0;
	uint32 leistung = 0;
	uint16 betriebskosten = 0;
	uint16 aux_value_2 = 0;
	uint16 intro_date = 0;
	uint16 retire_date = 0;
	uint16 gear = 0;
	uint8 wt = 0;                  // way type; 0xFF for none
	uint8 len = 0;
	sint16 sound = -1;             // wider than the file's byte: sound ids reach above 127
	uint8 vorgaenger = 0;
	uint8 nachfolger = 0;
	uint8 engine_type = 0;
	uint8 freight_image_type = 0;  // goods with freight images of their own
};

#endif
