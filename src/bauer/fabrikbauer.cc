#include "fabrikbauer.h"

#include "../besch/pakset_info.h"
#include "../besch/reader/obj_reader.h"
#include "../tpl/vector_tpl.h"
#include "../utils/checksum.h"
#include "../utils/log.h"
#include "hausbauer.h"

stringhashtable_tpl<fabrik_besch_t const*> fabrikbauer_t::table;

bool fabrikbauer_t::register_besch(fabrik_besch_t* besch)
{
	uint16 const p = besch->get_produktivitaet();
	if (p & 0x8000) {
		koord const size = besch->get_haus()->get_groesse();
		uint32 const tiles = (uint32)size.x * (uint32)size.y;
		besch->set_produktivitaet((uint16)((p & 0x7FFF) * tiles));
		program_log->message("fabrikbauer_t::register_besch()", "Correction for old factory: Increase poduction from %i by %i",
		                     p & 0x7FFF, (int)tiles);
	}
	char const* const name = besch->get_name();
	if (table.remove(name)) {
		program_log->warning("fabrikbauer_t::register_besch()", "Object %s was overlaid by addon!", name);
	}
	return table.put(name, besch);
}

bool fabrikbauer_t::alles_geladen()
{
	// Factories rely on every record of their tree: a damaged one goes.
	vector_tpl<fabrik_besch_t const*> incomplete;
	for (auto const& entry : table) {
		if (!entry.value->is_complete()) {
			incomplete.append(entry.value);
		}
	}
	for (fabrik_besch_t const* const besch : incomplete) {
		program_log->error("fabrikbauer_t::alles_geladen()", "factory %s lacks a building, good or field group; it is left out",
		                   besch->get_name());
		table.remove(besch->get_name());
		free_besch(const_cast<fabrik_besch_t*>(besch));
	}
	for (auto const& entry : table) {
		fabrik_besch_t* const besch = const_cast<fabrik_besch_t*>(entry.value);
		if (field_group_besch_t* const group = besch->get_field_group()) {
			group->init_field_class_indices();
		}
		checksum_t* const chk = new checksum_t();
		besch->calc_checksum(chk);
		pakset_info_t::append(besch->get_name(), chk);
	}
	return true;
}

bool fabrikbauer_t::chain_can_rotate(fabrik_besch_t const* besch)
{
	return chain_can_rotate(besch, 0);
}

bool fabrikbauer_t::chain_can_rotate(fabrik_besch_t const* besch, uint32 depth)
{
	// Deeper than there are kinds means a cycle.
	if (depth > table.get_count() || !besch->get_haus()->can_rotate()) {
		return false;
	}
	for (int i = 0; i < besch->get_lieferanten(); i++) {
		ware_besch_t const* const ware = besch->get_lieferant(i)->get_ware();
		for (auto const& entry : table) {
			fabrik_besch_t const* const producer = entry.value;
			if (producer->get_gewichtung() == 0) {
				continue;
			}
			for (int j = 0; j < producer->get_produkte(); j++) {
				if (producer->get_produkt(j)->get_ware() == ware) {
					if (!chain_can_rotate(producer, depth + 1)) {
						return false;
					}
					break;
				}
			}
		}
	}
	return true;
}

void fabrikbauer_t::free_besch(fabrik_besch_t* besch)
{
	for (uint32 i = 0; i < besch->get_child_count(); i++) {
		obj_besch_t* const child = const_cast<obj_besch_t*>(besch->get_child<obj_besch_t>(i));
		if (!child) {
			continue;
		}
		switch (child->get_node_type()) {
			case obj_building: {
				haus_besch_t* const haus = static_cast<haus_besch_t*>(child);
				// The building builder no longer hands it out.
				if (hausbauer_t::get_besch(haus->get_name()) != haus) {
					hausbauer_t::free_besch(haus);
				}
				break;
			}
			case obj_ffield: {
				field_group_besch_t* const group = static_cast<field_group_besch_t*>(child);
				for (uint32 c = 0; c < group->get_child_count(); c++) {
					obj_besch_t const* const fc = group->get_child<obj_besch_t>(c);
					if (fc && fc->get_node_type() == obj_ffldclass) {
						obj_reader_t::delete_node(const_cast<obj_besch_t*>(fc));
					}
				}
				group->release_field_class_indices();
				obj_reader_t::delete_node(group);
				break;
			}
			case obj_fsmoke:
			case obj_fsupplier:
			case obj_fproduct:
				obj_reader_t::delete_node(child);
				break;
			default:
				break;
		}
	}
	obj_reader_t::delete_node(besch);
}

void fabrikbauer_t::clear_besch()
{
	while (!table.empty()) {
		free_besch(const_cast<fabrik_besch_t*>(table.remove_first()));
	}
}
