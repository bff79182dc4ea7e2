#include "kolfab.h"

#include "besch/fabrik_besch.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolworld.h"
#include "utils/kolassert.h"

void fabrik_t::rotate90(sint16 const y_size)
{
	pos.rotate90(y_size);
	for (field_data_t& f : fields) {
		f.location.rotate90(y_size);
	}
}


fabrik_t* fabrik_t::get_fab(karte_t const* welt, koord pos)
{
	grund_t const* const gr = welt->lookup_kartenboden(pos);
	gebaeude_t const* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	return gb ? gb->get_fabrik() : nullptr;
}


vector_tpl<fabrik_t*> const& fabrik_t::factories_in_area(karte_t const* welt, koord min, koord max)
{
	static vector_tpl<fabrik_t*> found;
	found.clear();
	for (sint32 y = min.y; y <= max.y; y++) {
		for (sint32 x = min.x; x <= max.x; x++) {
			if (fabrik_t* const fab = get_fab(welt, koord((sint16)x, (sint16)y))) {
				found.append_unique(fab);
			}
		}
	}
	return found;
}


void fabrik_t::link_halt(karte_t* welt, fabrik_t* fab, halthandle_t halt)
{
	if (planquadrat_t* const plan = welt->access(fab->pos.get_2d())) {
		plan->add_to_haltlist(halt);
	}
}


void fabrik_t::unlink_halt(karte_t* welt, fabrik_t* fab, halthandle_t halt)
{
	if (planquadrat_t* const plan = welt->access(fab->pos.get_2d())) {
		plan->remove_from_haltlist(welt, halt);
	}
}


uint16 fabrik_t::field_production(uint16 field_class) const
{
	field_group_besch_t const* const group = besch ? besch->get_field_group() : nullptr;
	field_class_besch_t const* const fc = group ? group->get_field_class(field_class) : nullptr;
	return fc ? fc->get_field_production() : 0;
}


void fabrik_t::add_field(koord at, uint16 field_class)
{
	fields.append(field_data_t{ at, field_class });
	prodbase += field_production(field_class);
}


void fabrik_t::remove_field(koord at)
{
	for (uint32 i = 0; i < fields.get_count(); i++) {
		if (fields[i].location == at) {
			prodbase -= field_production(fields[i].field_class);
			fields.remove_at(i);
			return;
		}
	}
	kol_assert(false);
}
