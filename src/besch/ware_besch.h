#ifndef BESCH_WARE_BESCH_H
#define BESCH_WARE_BESCH_H

#include "obj_besch_std_name.h"

class checksum_t;

/**
 * A kind of freight: passengers, mail and every good that factories make
 * and vehicles carry. Child 0 the name, 1 the copyright, 2 the unit text.
 * The goods registry sets the price, the numbers and a missing colour.
 */
class ware_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_good;

	uint16 get_preis() const { return preis; }                     // current value per unit
	uint16 get_value() const { return value; }                     // base value from the object data
	uint8 get_catg() const { return catg; }                        // 0: interchangeable only with itself
	uint8 get_catg_index() const { return catg_index; }            // interchangeability class
	uint8 get_index() const { return index; }                      // goods number; 0 to 2 the special goods
	uint8 get_color() const { return color; }                      // map colour; 255 until the registry chooses
	uint16 get_speed_bonus() const { return speed_bonus; }
	uint16 get_weight_per_unit() const { return weight_per_unit; }

	// The unit text shown after amounts; "" without one.
	char const* get_mass() const;

	// "special freight" for category 0, else "CATEGORY_01" to "CATEGORY_31".
	char const* get_catg_name() const;

	bool is_interchangeable(ware_besch_t const* other) const { return other && catg_index == other->catg_index; }

	void calc_checksum(checksum_t* chk) const;

private:
	friend class good_reader_t;
	friend class warenbauer_t;

	uint16 preis = 0;
	uint16 value = 0;
	uint8 catg = 0;
	uint8 catg_index = 0;
	uint8 index = 0;
	uint8 color = 255;
	uint16 speed_bonus = 0;
	uint16 weight_per_unit = 100;
};

#endif
