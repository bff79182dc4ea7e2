// The factory's links: its consumers and suppliers by position, the cities
// whose workers and mail come to it, and the stops serving its square.
#include "kolfab.h"

#include <algorithm>
#include <cstdint>

#include "besch/fabrik_besch.h"
#include "besch/fabrik_lieferant_besch.h"
#include "besch/fabrik_produkt_besch.h"
#include "dataobj/settings.h"
#include "kolcity.h"
#include "kolplan.h"
#include "kolworld.h"
#include "utils/kolassert.h"

namespace {

// Nearest to the factory's square first; an entry goes after those at the
// same distance, and a position is listed once.
void insert_by_distance(vector_tpl<koord>& list, koord from, koord k)
{
	if (list.is_contained(k)) {
		return;
	}
	list.insert_ordered(k, [from](koord a, koord b) { return koord_distance(a, from) < koord_distance(b, from); });
}

// The first stock of the good, or none.
ware_production_t const* stock_of(array_tpl<ware_production_t> const& stocks, ware_besch_t const* typ)
{
	for (ware_production_t const& w : stocks) {
		if (w.get_typ() == typ) {
			return &w;
		}
	}
	return nullptr;
}

// The month's served marks are by place in the list: a target coming in
// at i opens an unserved place there, one going at i closes its place, and
// the marks of the targets behind move with them. Places from 32 on have none.
uint32 marks_opened_at(uint32 marks, uint32 i)
{
	if (i >= 32) {
		return marks;
	}
	uint64 const below = marks & ((1ull << i) - 1);
	return (uint32)(below | (((uint64)marks >> i) << (i + 1)));
}

uint32 marks_closed_at(uint32 marks, uint32 i)
{
	if (i >= 32) {
		return marks;
	}
	uint64 const below = marks & ((1ull << i) - 1);
	return (uint32)(below | (((uint64)marks >> (i + 1)) << i));
}

} // namespace


void fabrik_t::add_lieferziel(koord ziel)
{
	if (lieferziele.is_contained(ziel)) {
		return;
	}
	insert_by_distance(lieferziele, pos.get_2d(), ziel);
	uint32 const i = lieferziele.index_of(ziel);
	lieferziele_active = marks_opened_at(lieferziele_active, i);
	if (i < 32 && served_before_load.is_contained(ziel)) {
		lieferziele_active |= 1u << i;
	}
	if (fabrik_t* const fab = get_fab(welt, ziel)) {
		fab->add_supplier(pos.get_2d());
	}
}


void fabrik_t::add_supplier(koord k)
{
	insert_by_distance(suppliers, pos.get_2d(), k);
}


void fabrik_t::remove_lieferziel(koord ziel)
{
	if (lieferziele.is_contained(ziel)) {
		remove_lieferziel_at(lieferziele.index_of(ziel));
	}
}


void fabrik_t::remove_lieferziel_at(uint32 i)
{
	lieferziele.remove_at(i);
	lieferziele_active = marks_closed_at(lieferziele_active, i);
}


void fabrik_t::remove_supplier(koord k)
{
	suppliers.remove(k);
}


bool fabrik_t::add_supplier_factory(fabrik_t* fab)
{
	if (!besch || !fab || fab == this) {
		return false;
	}
	for (int i = 0; i < besch->get_lieferanten(); i++) {
		if (fab->get_output_stock(besch->get_lieferant(i)->get_ware()) >= 0) {
			fab->add_lieferziel(pos.get_2d());
			return true;
		}
	}
	return false;
}


void fabrik_t::link_all_suppliers()
{
	if (!besch) {
		return;
	}
	for (int i = 0; i < besch->get_lieferanten(); i++) {
		ware_besch_t const* const good = besch->get_lieferant(i)->get_ware();
		for (fabrik_t* const fab : welt->get_fab_list()) {
			if (fab != this && fab->get_output_stock(good) >= 0) {
				fab->add_lieferziel(pos.get_2d());
				add_supplier(fab->get_pos().get_2d());
			}
		}
	}
}


sint32 fabrik_t::get_input_stock(ware_besch_t const* typ) const
{
	ware_production_t const* const w = stock_of(eingang, typ);
	return w ? w->amount >> 10 : -1;
}


sint32 fabrik_t::get_output_stock(ware_besch_t const* typ) const
{
	ware_production_t const* const w = stock_of(ausgang, typ);
	return w ? w->amount >> 10 : -1;
}


bool fabrik_t::is_active_lieferziel(koord k) const
{
	kol_assert(lieferziele.is_contained(k));
	uint32 const i = lieferziele.index_of(k);
	return i < 32 && ((lieferziele_active >> i) & 1) != 0;
}


void fabrik_t::add_target_city(stadt_t* city)
{
	if (target_cities.is_contained(city)) {
		return;
	}
	target_cities.append(city);
	update_city_demands();
}


void fabrik_t::remove_target_city(stadt_t* city)
{
	if (!target_cities.is_contained(city)) {
		return;
	}
	target_cities.remove(city);
	city->access_target_factories_for_pax().remove_factory(this);
	city->access_target_factories_for_mail().remove_factory(this);
	update_city_demands();
}


void fabrik_t::detach_target_cities()
{
	for (stadt_t* const city : target_cities) {
		city->access_target_factories_for_pax().remove_factory(this);
		city->access_target_factories_for_mail().remove_factory(this);
	}
	target_cities.clear();
}


void fabrik_t::update_city_demands()
{
	// A city keeps a demand in 32 bits; a huge production (tools may ask for
	// any) gives it the most they hold, which also keeps the shares below
	// within 64 bits.
	sint64 const pax = std::min<sint64>((sint64)scaled_pax_demand * 16, INT32_MAX);
	sint64 const mail = std::min<sint64>((sint64)scaled_mail_demand * 16, INT32_MAX);
	auto const write = [this](stadt_t* city, sint64 p, sint64 m) {
		city->access_target_factories_for_pax().enter_factory(this, (sint32)p);
		city->access_target_factories_for_mail().enter_factory(this, (sint32)m);
	};
	if (!welt->get_settings().get_factory_enforce_demand() || target_cities.get_count() == 1) {
		for (stadt_t* const city : target_cities) {
			write(city, pax, mail);
		}
		return;
	}
	if (target_cities.empty()) {
		return;
	}
	// One list of the program, refilled at each call.
	static vector_tpl<uint32> weights(8);
	weights.clear();
	uint32 sum = 0;
	koord const here = pos.get_2d();
	for (stadt_t* const city : target_cities) {
		sint32 const people = city->get_einwohner();
		uint32 const w = people < 1 ? 0 : (uint32)city->distance_weight(people, stadt_t::approx_distance(here, city->get_center()));
		weights.append(w);
		sum += w;
	}
	for (uint32 i = 0; i < target_cities.get_count(); i++) {
		if (sum == 0) {
			// Nobody lives in any of them: nobody comes.
			write(target_cities[i], 0, 0);
			continue;
		}
		write(target_cities[i], (pax * weights[i] + sum / 2) / sum, (mail * weights[i] + sum / 2) / sum);
	}
}


void fabrik_t::attach_halt(halthandle_t halt)
{
	if (planquadrat_t* const plan = welt->access(pos.get_2d())) {
		plan->add_to_haltlist(halt);
	}
}


void fabrik_t::detach_halt(halthandle_t halt)
{
	if (planquadrat_t* const plan = welt->access(pos.get_2d())) {
		plan->remove_from_haltlist(welt, halt);
	}
}


vector_tpl<fabrik_t*> const& fabrik_t::find_factories_in_area(karte_t const* welt, koord from, koord to)
{
	static vector_tpl<fabrik_t*> found(16);
	found.clear();
	for (sint32 y = from.y; y <= to.y; y++) {
		for (sint32 x = from.x; x <= to.x; x++) {
			if (fabrik_t* const fab = get_fab(welt, koord((sint16)x, (sint16)y))) {
				found.append_unique(fab);
			}
		}
	}
	return found;
}
