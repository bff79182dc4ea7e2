/*
 * Keeps the loaded factory kinds in one table keyed by name and answers the draws that chain
 * building makes from it. Kinds come in through register_besch; alles_geladen then drops the
 * incomplete ones, prepares the rest and frees those that were replaced, so queries belong after
 * it. The queries scan the whole table and filter by weight, date or good. A kind that leaves the
 * table is released through free_besch, which takes its child records apart by node type.
 */
#include "fabrikbauer.h"

#include <cstring>

#include "../besch/pakset_info.h"
#include "../besch/reader/obj_reader.h"
#include "../dataobj/translator.h"
#include "../koltools.h"
#include "../tpl/weighted_vector_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"
#include "hausbauer.h"

// The table owns its kinds: they are const for readers, and the cast is dropped here only to
// prepare or free them.
stringhashtable_tpl<fabrik_besch_t const*> fabrikbauer_t::table;
vector_tpl<fabrik_besch_t*> fabrikbauer_t::overlaid;

namespace {

// Month 0 is no timeline: every kind is available then.
bool is_available(fabrik_besch_t const* besch, uint16 time)
{
	haus_besch_t const* const haus = besch->get_haus();
	// The intro month is included and the retire month is not: with intro 100 and retire 200,
	// month 199 still passes and 200 fails.
	return time == 0 || (haus->get_intro_year_month() <= time && time < haus->get_retire_year_month());
}

bool produces(fabrik_besch_t const* besch, ware_besch_t const* ware)
{
	for (int i = 0; i < besch->get_produkte(); i++) {
		if (besch->get_produkt(i)->get_ware() == ware) {
			return true;
		}
	}
	return false;
}

// Choices are sorted by name, so they do not depend on the table's order.
bool by_name(fabrik_besch_t const* a, fabrik_besch_t const* b)
{
	return strcmp(a->get_name(), b->get_name()) < 0;
}

} // namespace

bool fabrikbauer_t::register_besch(fabrik_besch_t* besch)
{
	uint16 const p = besch->get_produktivitaet();
	// The top bit marks a production given per tile; the low 15 bits hold the value. With 20 in
	// them and a building of 2 by 3 tiles, 120 is stored and the mark is gone.
	if (p & 0x8000) {
		koord const size = besch->get_haus()->get_groesse();
		uint32 const tiles = (uint32)size.x * (uint32)size.y;
		besch->set_produktivitaet((uint16)((p & 0x7FFF) * tiles));
		program_log->message("fabrikbauer_t::register_besch()", "Correction for old factory: Increase poduction from %i by %i",
		                     p & 0x7FFF, (int)tiles);
	}
	char const* const name = besch->get_name();
	// Tested after the conversion, so that a zero coming out of the multiplication is caught as
	// well.
	if (besch->get_produktivitaet() == 0) {
		// Capacities, power and demand divide by it.
		program_log->warning("fabrikbauer_t::register_besch()", "factory %s has no productivity; 1 is taken", name);
		besch->set_produktivitaet(1);
	}
	// The old kind leaves the table before the new one enters under the same name. It is parked in
	// overlaid rather than freed here.
	if (fabrik_besch_t const* const old = table.remove(name)) {
		program_log->warning("fabrikbauer_t::register_besch()", "Object %s was overlaid by addon!", name);
		overlaid.append(const_cast<fabrik_besch_t*>(old));
	}
	return table.put(name, besch);
}

bool fabrikbauer_t::alles_geladen()
{
	// Factories rely on every record of their tree: a damaged one goes.
	vector_tpl<fabrik_besch_t const*> incomplete;
	// The bad kinds are gathered first because removing them inside this loop would change the
	// table while it is being walked.
	for (auto const& entry : table) {
		if (!entry.value->is_complete()) {
			incomplete.append(entry.value);
		}
	}
	for (fabrik_besch_t const* const besch : incomplete) {
		program_log->error("fabrikbauer_t::alles_geladen()", "factory %s lacks a building, good or field group; it is left out",
		                   besch->get_name());
		// The name is read from the kind itself, so the removal has to come before the kind is
		// freed.
		table.remove(besch->get_name());
		free_besch(const_cast<fabrik_besch_t*>(besch));
	}
	for (auto const& entry : table) {
		fabrik_besch_t* const besch = const_cast<fabrik_besch_t*>(entry.value);
		if (field_group_besch_t* const group = besch->get_field_group()) {
			group->init_field_class_indices();
		}
		pakset_info_t::append_besch(besch);
	}
	free_overlaid();
	return true;
}

void fabrikbauer_t::free_overlaid()
{
	while (!overlaid.empty()) {
		free_besch(overlaid.pop_back());
	}
}

int fabrikbauer_t::finde_anzahl_hersteller(ware_besch_t const* ware, uint16 time)
{
	int count = 0;
	for (auto const& entry : table) {
		fabrik_besch_t const* const besch = entry.value;
		// The same weight and date filter as in finde_hersteller, so a count of 0 means that a
		// draw would find nothing either. build_supplier_chain relies on this to give up early.
		if (besch->get_gewichtung() == 0 || !is_available(besch, time)) {
			continue;
		}
		for (int i = 0; i < besch->get_produkte(); i++) {
			count += besch->get_produkt(i)->get_ware() == ware;
		}
	}
	program_log->message("fabrikbauer_t::finde_anzahl_hersteller()", "%i producer for good '%s' fount.", count,
	                     translator::translate(ware->get_name()));
	return count;
}

fabrik_besch_t const* fabrikbauer_t::finde_hersteller(ware_besch_t const* ware, uint16 time)
{
	weighted_vector_tpl<fabrik_besch_t const*> producers;
	for (auto const& entry : table) {
		fabrik_besch_t const* const besch = entry.value;
		if (besch->get_gewichtung() > 0 && is_available(besch, time) && produces(besch, ware)) {
			// A kind enters once with its full weight, however many of its products are the good.
			// Names are unique in the table, so no two kinds compare equal in this order.
			producers.insert_unique_ordered(besch, besch->get_gewichtung(), by_name);
		}
	}
	if (producers.empty()) {
		program_log->error("fabrikbauer_t::finde_hersteller()", "no producer for good '%s' was found",
		                   translator::translate(ware->get_name()));
		return nullptr;
	}
	fabrik_besch_t const* const besch = pick_any_weighted(producers);
	program_log->message("fabrikbauer_t::finde_hersteller()", "producer for good '%s' was found %s",
	                     translator::translate(ware->get_name()), besch->get_name());
	return besch;
}

fabrik_besch_t const* fabrikbauer_t::get_random_consumer(bool electricity, uint32 climate_bits, uint16 time)
{
	weighted_vector_tpl<fabrik_besch_t const*> consumers;
	for (auto const& entry : table) {
		fabrik_besch_t const* const besch = entry.value;
		// Climate bits, power and date must all fit; the weight is not tested here, only passed on
		// to the draw.
		if (besch->is_consumer_only() && besch->get_haus()->is_allowed_climate_bits(climate_bits) &&
		    besch->is_electricity_producer() == electricity && is_available(besch, time)) {
			consumers.insert_unique_ordered(besch, besch->get_gewichtung(), by_name);
		}
	}
	if (consumers.empty()) {
		program_log->message("fabrikbauer_t::get_random_consumer()", "No suitable consumer found");
		return nullptr;
	}
	fabrik_besch_t const* const besch = pick_any_weighted(consumers);
	program_log->message("fabrikbauer_t::get_random_consumer()", "consumer %s found.", besch->get_name());
	return besch;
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
			// finde_hersteller never draws a kind of weight 0, so it cannot spoil the chain. The
			// date is not considered: a producer that is not available now still counts.
			if (producer->get_gewichtung() == 0) {
				continue;
			}
			for (int j = 0; j < producer->get_produkte(); j++) {
				if (producer->get_produkt(j)->get_ware() == ware) {
					if (!chain_can_rotate(producer, depth + 1)) {
						return false;
					}
					// One matching product settles this producer; a second one of the same good
					// would only repeat the recursion.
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
		// Kinds dropped as incomplete come through here too, so a child may be absent.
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
				// The classes hang below the group, so they are reached and deleted while the
				// group still exists.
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
			// Children of other node types are left alone and outlive the factory kind.
			default:
				break;
		}
	}
	// Last, because the loop reads the children through this node.
	obj_reader_t::delete_node(besch);
}

void fabrikbauer_t::clear_besch()
{
	free_overlaid();
	while (!table.empty()) {
		// Each kind is out of the table before it is freed, so the table never holds a dead
		// pointer.
		free_besch(const_cast<fabrik_besch_t*>(table.remove_first()));
	}
}
