#ifndef PAKWRITER_PAK_FACTORIES_H
#define PAKWRITER_PAK_FACTORIES_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

/**
 * Writers of factory kinds and their records. Goods, smoke and field
 * pictures are referred to by name (XREF nodes), as object data does.
 */
struct pak_factory_t
{
	uint16 version = 3;
	uint16 platzierung = 0;
	uint16 produktivitaet = 10;
	uint16 bereich = 0;
	uint16 gewichtung = 10;
	uint8 kennfarbe = 100;
	uint16 pax_level = 0;
	uint16 expand_probability = 0, expand_minumum = 0, expand_range = 0, expand_times = 0;
	uint16 electric_boost = 256, pax_boost = 0, mail_boost = 0;
	uint16 electric_amount = 65535, pax_demand = 65535, mail_demand = 65535;
};

// The FACT node over its building, smoke (an empty reference when null),
// suppliers, products and optional field group; the counts come from them.
pak_node_t factory_node(pak_factory_t const& f, pak_node_t building, pak_node_t const* smoke,
                        std::vector<pak_node_t> suppliers, std::vector<pak_node_t> products,
                        pak_node_t const* field_group = nullptr);

pak_node_t supplier_node(char const* good, uint16 capacity, uint16 count, uint16 consumption);
pak_node_t product_node(char const* good, uint16 capacity, uint16 factor, uint16 version = 1);
pak_node_t factory_smoke_node(char const* smoke_skin, sint16 px, sint16 py, sint16 ox, sint16 oy, sint16 zeitmaske);

// FFCL over a reference to a field skin.
pak_node_t field_class_node(char const* field_skin, uint8 has_snow, uint16 production, uint16 capacity, uint16 spawn_weight);

// FFIE of version 3 or 2 over its classes; start is not written in version 2.
pak_node_t field_group_node(uint16 version, uint16 probability, uint16 max_fields, uint16 min_fields, uint16 start_fields,
                            std::vector<pak_node_t> classes);

// FFIE of version 1: one built-in class; the children are its pictures.
pak_node_t old_field_group_node(uint8 has_snow, uint16 probability, uint16 production, uint16 max_fields, uint16 min_fields,
                                std::vector<pak_node_t> pictures);

#endif
