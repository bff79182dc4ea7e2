#include "field_group_besch.h"

void field_group_besch_t::init_field_class_indices()
{
	if (field_class_count == 0) {
		return;
	}
	field_class_indices.clear();
	field_class_indices.resize(field_class_count);
	for (uint16 i = 0; i < field_class_count; i++) {
		// A class a damaged file left out is never planted: with all weights
		// zero the draw would land on the last index listed.
		if (field_class_besch_t const* const fc = get_field_class(i)) {
			field_class_indices.append(i, fc->get_spawn_weight());
		}
	}
}

void field_group_besch_t::release_field_class_indices()
{
	weighted_vector_tpl<uint16> empty;
	swap(field_class_indices, empty);
}
