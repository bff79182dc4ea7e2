#ifndef BESCH_FIELD_CLASS_BESCH_H
#define BESCH_FIELD_CLASS_BESCH_H

#include "skin_besch.h"

/**
 * One kind of field a factory may plant: child 0 is the skin of its pictures.
 */
class field_class_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_ffldclass;

	skin_besch_t const* get_bilder() const
	{
		obj_besch_t const* const child = get_child<obj_besch_t>(0);
		return child && child->get_node_type() == obj_field ? static_cast<skin_besch_t const*>(child) : nullptr;
	}
	uint8 has_snow_image() const { return snow_image; }
	uint16 get_field_production() const { return production; }  // added to the factory's production
	uint16 get_storage_capacity() const { return capacity; }
	uint16 get_spawn_weight() const { return spawn_weight; }

private:
	friend class factory_field_class_reader_t;
	friend class factory_field_group_reader_t;

	uint8 snow_image = 0;
	uint16 production = 0;
	uint16 capacity = 0;
	uint16 spawn_weight = 0;
};

#endif
