/*
 * Builds factory records bottom-up: suppliers, products, smoke and field groups are made as
 * separate nodes, then placed under the factory node. Each version has its own field widths and
 * order, and the child order must agree with the counts written in the record.
 */
#include "pak_factories.h"

pak_node_t factory_node(pak_factory_t const& f, pak_node_t building, pak_node_t const* smoke,
                        std::vector<pak_node_t> suppliers, std::vector<pak_node_t> products, pak_node_t const* field_group)
{
	pak_node_t node(obj_factory);
	// Counted before the vectors are moved from below.
	uint16 const lieferanten = (uint16)suppliers.size();
	uint16 const produkte = (uint16)products.size();
	switch (f.version) {
		case 0:
			node.u16(f.platzierung).u16(0).u16(f.produktivitaet).u16(f.bereich).u16(f.gewichtung).u16(f.kennfarbe);
			node.u16(lieferanten).u16(produkte);
			break;
		case 1:
			node.version(1).u16(f.platzierung).u16(f.produktivitaet).u16(f.bereich).u16(f.gewichtung).u16(f.kennfarbe);
			node.u16(lieferanten).u16(produkte).u16(f.pax_level);
			break;
		default:
			// From version 2 on, kennfarbe shrinks to one byte and a byte telling whether a field
			// group follows comes after it. Version 2 ends at pax_level.
			node.version(f.version).u16(f.platzierung).u16(f.produktivitaet).u16(f.bereich).u16(f.gewichtung).u8(f.kennfarbe);
			node.u8(field_group ? 1 : 0).u16(lieferanten).u16(produkte).u16(f.pax_level);
			if (f.version >= 3) {
				node.u16(f.expand_probability).u16(f.expand_minumum).u16(f.expand_range).u16(f.expand_times);
				node.u16(f.electric_boost).u16(f.pax_boost).u16(f.mail_boost);
				node.u16(f.electric_amount).u16(f.pax_demand).u16(f.mail_demand);
			}
			break;
	}
	node.add(std::move(building));
	// A missing smoke still yields a child, which keeps suppliers starting at child 2. With 2
	// suppliers and 3 products, these are children 2 to 3 and 4 to 6, and a field group is child
	// 7.
	node.add(smoke ? *smoke : xref_node(obj_fsmoke, "", false));
	node.add_all(std::move(suppliers));
	node.add_all(std::move(products));
	// Versions 0 and 1 have no byte announcing a field group, so one passed with them is dropped.
	if (field_group && f.version >= 2) {
		node.add(*field_group);
	}
	return node;
}

pak_node_t supplier_node(char const* good, uint16 capacity, uint16 count, uint16 consumption)
{
	return pak_node_t(obj_fsupplier).u16(capacity).u16(count).u16(consumption).add(xref_node(obj_good, good, true));
}

pak_node_t product_node(char const* good, uint16 capacity, uint16 factor, uint16 version)
{
	pak_node_t node(obj_fproduct);
	if (version == 1) {
		node.version(1).u16(capacity).u16(factor);
	}
	else {
		// Any version other than 1 gives this older form, where a zero stands in place of the
		// factor and the argument is ignored.
		node.u16(capacity).u16(0);
	}
	return node.add(xref_node(obj_good, good, true));
}

pak_node_t factory_smoke_node(char const* smoke_skin, sint16 px, sint16 py, sint16 ox, sint16 oy, sint16 zeitmaske)
{
	return pak_node_t(obj_fsmoke).s16(px).s16(py).s16(ox).s16(oy).s16(zeitmaske).add(xref_node(obj_smoke, smoke_skin, false));
}

pak_node_t field_class_node(char const* field_skin, uint8 has_snow, uint16 production, uint16 capacity, uint16 spawn_weight)
{
	return pak_node_t(obj_ffldclass)
		.version(1)
		.u8(has_snow)
		.u16(production)
		.u16(capacity)
		.u16(spawn_weight)
		.add(xref_node(obj_field, field_skin, true));
}

pak_node_t field_group_node(uint16 version, uint16 probability, uint16 max_fields, uint16 min_fields, uint16 start_fields,
                            std::vector<pak_node_t> classes)
{
	pak_node_t node(obj_ffield);
	node.version(version).u16(probability).u16(max_fields).u16(min_fields);
	if (version >= 3) {
		node.u16(start_fields);
	}
	// The class count follows start_fields, so it is the fifth word after the version in version 3
	// and the fourth in version 2.
	node.u16((uint16)classes.size());
	node.add_all(std::move(classes));
	return node;
}

pak_node_t old_field_group_node(uint8 has_snow, uint16 probability, uint16 production, uint16 max_fields, uint16 min_fields,
                                std::vector<pak_node_t> pictures)
{
	pak_node_t node(obj_ffield);
	// Snow and production are stored in the group itself here, because no class nodes exist to
	// carry them. The number of pictures is not written.
	node.version(1).u8(has_snow).u16(probability).u16(production).u16(max_fields).u16(min_fields);
	node.add_all(std::move(pictures));
	return node;
}
