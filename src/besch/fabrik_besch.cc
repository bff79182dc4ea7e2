/*
 * Names a factory after its building, tells whether the children it depends on are present, and
 * feeds its values to the checksum. The checksum reads the building, suppliers, products and their
 * goods without null tests, so it needs a descriptor for which is_complete returns true.
 */
#include "fabrik_besch.h"

#include "../utils/checksum.h"

char const* fabrik_besch_t::get_name() const
{
	haus_besch_t const* const haus = get_haus();
	return haus ? haus->get_name() : "";
}

bool fabrik_besch_t::is_complete() const
{
	if (!get_haus()) {
		return false;
	}
	for (int i = 0; i < lieferanten; i++) {
		if (!get_lieferant(i) || !get_lieferant(i)->get_ware()) {
			return false;
		}
	}
	for (int i = 0; i < produkte; i++) {
		if (!get_produkt(i) || !get_produkt(i)->get_ware()) {
			return false;
		}
	}
	// Without the fields flag a missing group is fine; with it, the group must be there.
	return !fields || get_field_group();
}

void fabrik_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input((uint8)platzierung);
	chk->input(produktivitaet);
	chk->input(bereich);
	chk->input(gewichtung);
	chk->input(kennfarbe);
	chk->input(lieferanten);
	chk->input(produkte);
	chk->input(fields);
	chk->input(pax_level);
	chk->input(electricity_producer);
	chk->input(expand_probability);
	chk->input(expand_minumum);
	chk->input(expand_range);
	chk->input(expand_times);
	chk->input(electric_boost);
	chk->input(pax_boost);
	chk->input(mail_boost);
	chk->input(electric_amount);
	chk->input(pax_demand);
	chk->input(mail_demand);
	for (int i = 0; i < lieferanten; i++) {
		fabrik_lieferant_besch_t const* const supplier = get_lieferant(i);
		chk->input(supplier->get_kapazitaet());
		chk->input(supplier->get_anzahl());
		chk->input(supplier->get_verbrauch());
		// The good enters by name alone; its own values are not added here.
		chk->input(supplier->get_ware()->get_name());
	}
	for (int i = 0; i < produkte; i++) {
		fabrik_produkt_besch_t const* const product = get_produkt(i);
		chk->input(product->get_kapazitaet());
		chk->input(product->get_faktor());
		chk->input(product->get_ware()->get_name());
	}
	// Without a group nothing is added here, but the fields flag has already gone in above.
	if (field_group_besch_t const* const group = get_field_group()) {
		chk->input(group->get_probability());
		chk->input(group->get_max_fields());
		chk->input(group->get_min_fields());
		chk->input(group->get_field_class_count());
		for (uint16 i = 0; i < group->get_field_class_count(); i++) {
			// A class left out by a damaged file counts as zeros.
			field_class_besch_t const* const fc = group->get_field_class(i);
			// The cast keeps the zero a uint16: a plain 0 would turn the whole expression into an
			// int, which could select a different input overload than a real value does.
			chk->input(fc ? fc->get_field_production() : (uint16)0);
			chk->input(fc ? fc->get_storage_capacity() : (uint16)0);
			chk->input(fc ? fc->get_spawn_weight() : (uint16)0);
		}
	}
	// The building adds its own values last, after everything that belongs to the factory itself.
	get_haus()->calc_checksum(chk);
}
