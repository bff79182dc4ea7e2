// The city's slow step: the growth timer and the generation of passengers
// and mail, one building at a time.
#include "kolcity.h"

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/kolassert.h"

namespace {

// Destination-map colours.
enum : uint8 { COLOUR_NO_ROUTE = 153, COLOUR_CROWDED = 155, COLOUR_ROUTE = 171 };

}  // namespace


void stadt_t::step(long delta_t)
{
	if (delta_t > 20000) {
		delta_t = 1;
	}
	sint32 const percent = welt->get_settings().get_factory_worker_percentage();
	if (target_factories_pax.share_outdated) {
		target_factories_pax.update_share(percent, city_history_month, HIST_PAS_GENERATED);
	}
	if (target_factories_mail.share_outdated) {
		target_factories_mail.update_share(percent, city_history_month, HIST_MAIL_GENERATED);
	}
	passenger_time += (uint32)delta_t;
	growth_time += (uint32)delta_t;
	passenger_interval = 2097152u / (buildings.get_count() * (uint32)welt->get_settings().get_passenger_factor() + 1u);
	passenger_interval = passenger_interval ? passenger_interval : 1;
	while (growth_time > 21000) {
		add_growth_points();
		grow();
		growth_time -= 21000;
	}
	while (passenger_interval < passenger_time) {
		generate_passengers();
		next_passenger_building++;
		passenger_time -= passenger_interval;
	}
	sint32 const inhabitants = get_einwohner();
	city_history_month[0][HIST_CITICENS] = inhabitants;
	city_history_year[0][HIST_CITICENS] = inhabitants;
	city_history_month[0][HIST_GROWTH] = inhabitants - city_history_month[1][HIST_CITICENS];
	city_history_year[0][HIST_GROWTH] = inhabitants - city_history_year[1][HIST_CITICENS];
	city_history_month[0][HIST_BUILDING] = buildings.get_count();
	city_history_year[0][HIST_BUILDING] = buildings.get_count();
}


stadt_t::factory_entry_t* stadt_t::factory_set_t::draw_entry()
{
	if (quota_left_sum <= 0) {
		return nullptr;
	}
	sint32 r = (sint32)random_number((uint32)quota_left_sum);
	for (factory_entry_t& e : entries) {
		if (e.quota_left <= 0) {
			continue;
		}
		if (r < e.quota_left) {
			return &e;
		}
		r -= e.quota_left;
	}
	return nullptr;
}


koord stadt_t::pick_destination(factory_set_t& factories, sint64 const generated, int& kind, factory_entry_t*& entry)
{
	entry = nullptr;
	if (factories.quota_left_sum > 0 && (((sint64)factories.sent_this_month * 100) << 25) / (generated + 1) < factories.factory_share) {
		entry = factories.draw_entry();
		kol_assert(entry);
		kind = 1;
		return entry->fab->get_pos().get_2d();
	}
	uint32 const r = random_number(100 - (factories.factory_share >> 25));
	if (r < (uint32)welt->get_settings().get_tourist_percentage() && target_attractions.get_sum_weight() > 0) {
		kind = 2;
		return pick_any_weighted(target_attractions)->get_pos().get_2d();
	}
	stadt_t* const city = pick_any_weighted(target_cities);
	kind = city == this ? 0 : 3;
	return city->get_zufallspunkt();
}


void stadt_t::mark_destination(koord const k, uint8 const colour)
{
	koord const size = welt->get_size();
	uint16 const x = (uint16)((k.x * 256 / size.x) % 256);
	uint16 const y = (uint16)((k.y * 256 / size.y) % 256);
	pax_destinations_new_change++;
	pax_destinations_new.set(x, y, colour);
}


void stadt_t::generate_passengers()
{
	bool const mail = random_number(400) >= 300;
	ware_besch_t const* const goods = mail ? warenbauer_t::mail_goods : warenbauer_t::passenger_goods;
	int const generated_column = mail ? HIST_MAIL_GENERATED : HIST_PAS_GENERATED;
	factory_set_t& factories = mail ? target_factories_mail : target_factories_pax;
	if (next_passenger_building >= (sint32)buildings.get_count()) {
		next_passenger_building = 0;
	}
	if (buildings.empty() || target_cities.empty()) {
		return;
	}
	gebaeude_t* const origin = buildings[(uint32)next_passenger_building];
	haus_besch_t const* const besch = origin->get_tile()->get_besch();
	sint32 const number = mail ? (besch->get_post_level() + 8) >> 3 : (besch->get_level() + 6) >> 2;
	city_history_month[0][generated_column] += number;
	city_history_year[0][generated_column] += number;

	// The stops in reach of the origin that take these goods.
	planquadrat_t const* const plan = welt->lookup(origin->get_pos().get_2d());
	uint8 const catg = goods ? goods->get_catg_index() : (uint8)(mail ? 1 : 0);
	bool any_stop = false;
	for (uint8 i = 0; plan && i < plan->get_haltlist_count(); i++) {
		halthandle_t const halt = plan->get_haltlist()[i];
		any_stop = any_stop || (halt.is_bound() && halt->is_enabled(catg));
	}
	int kind;
	factory_entry_t* entry;
	sint32 amount = number < 7 ? number : 7;
	koord const target = pick_destination(factories, city_history_month[0][generated_column], kind, entry);
	if (entry) {
		if (welt->get_settings().get_factory_enforce_demand()) {
			amount = amount < entry->quota_left ? amount : entry->quota_left;
			entry->quota_left -= amount;
			factories.quota_left_sum -= amount;
		}
		factories.sent_this_month += amount;
	}
	// Until stops route goods between them, nobody travels: with or
	// without a stop in reach the destination shows as unreached.
	(void)any_stop;
	mark_destination(target, COLOUR_NO_ROUTE);
}
