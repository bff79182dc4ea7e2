#ifndef BESCH_FIELD_GROUP_BESCH_H
#define BESCH_FIELD_GROUP_BESCH_H

#include "../tpl/weighted_vector_tpl.h"
#include "field_class_besch.h"

/**
 * The fields a factory may plant around it; its children are the field
 * classes. The weighted list of class indices is filled once everything is
 * loaded.
 */
class field_group_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_ffield;

	uint16 get_probability() const { return probability; }  // per try, in 1/10000
	uint16 get_max_fields() const { return max_fields; }
	uint16 get_min_fields() const { return min_fields; }
	uint16 get_start_fields() const { return start_fields; }  // upper end of the fields planted at first
	uint16 get_field_class_count() const { return field_class_count; }

	// Class i; null past the count.
	field_class_besch_t const* get_field_class(uint16 i) const
	{
		return i < field_class_count ? get_child<field_class_besch_t>(i) : nullptr;
	}

	weighted_vector_tpl<uint16> const& get_field_class_indices() const { return field_class_indices; }

	// Lists the index of every class there with its spawn weight.
	void init_field_class_indices();

	// Frees the list's memory before the record itself is freed (records
	// are freed without their destructors).
	void release_field_class_indices();

private:
	friend class factory_field_group_reader_t;

	uint16 probability = 0;
	uint16 max_fields = 0;
	uint16 min_fields = 0;
	uint16 start_fields = 0;
	uint16 field_class_count = 0;
	weighted_vector_tpl<uint16> field_class_indices;
};

#endif
