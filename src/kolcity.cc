#include "kolcity.h"

#include <stdlib.h>
#include <string.h>

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/kolassert.h"
#include "utils/log.h"

karte_t* stadt_t::welt = nullptr;


void stadt_t::factory_set_t::remove_factory(fabrik_t* const fab)
{
	for (uint32 i = 0; i < entries.get_count(); i++) {
		if (entries[i].fab == fab) {
			demand_sum -= entries[i].monthly_demand;
			quota_left_sum -= entries[i].quota_left;
			entries.remove_at(i);
			share_outdated = true;
			return;
		}
	}
}


stadt_t::stadt_t(spieler_t* const sp, koord const p, int const number_of_citizens) :
	owner(sp),
	buildings(16),
	pos(p),
	linksoben(p),
	rechtsunten(p)
{
	welt = grund_t::get_welt();  // the world whose map the city stands on
	kol_assert(welt->is_within_limits(pos));
	program_log->message("stadt_t::stadt_t()", "Welt %p", (void*)welt);

	// Draw names from a copy, dropping each one another city holds.
	vector_tpl<char*> candidates(translator::get_city_name_list());
	char const* chosen = "kolcity";
	while (!candidates.empty()) {
		uint32 const i = random_number(candidates.get_count());
		if (!name_in_use(welt->get_staedte(), candidates[i])) {
			chosen = candidates[i];
			break;
		}
		candidates[i] = candidates.back();
		candidates.pop_back();
	}
	program_log->message("stadt_t::stadt_t()", "founding new city named '%s'", chosen);
	name = chosen;

	// The town hall and the build-up to number_of_citizens come with the
	// growth code; until then a city starts without buildings.
	(void)number_of_citizens;
	init_history();
}


stadt_t::~stadt_t()
{
	if (welt->get_size().x <= 1) {
		return;  // the world is being dismantled
	}
	if (grund_t* const gr = welt->lookup_kartenboden(pos)) {
		gr->set_text(nullptr);
	}
	while (!buildings.empty()) {
		gebaeude_t* const gb = buildings.front();
		buildings.remove_at(0);
		gb->set_stadt(nullptr);
	}
}


void stadt_t::init_history()
{
	sint32 const inhabitants = get_einwohner();
	for (auto& row : city_history_year) {
		row[HIST_CITICENS] = inhabitants;
		for (int c = 1; c < MAX_CITY_HISTORY; c++) {
			row[c] = 0;
		}
	}
	for (auto& row : city_history_month) {
		row[HIST_CITICENS] = inhabitants;
		for (int c = 1; c < MAX_CITY_HISTORY; c++) {
			row[c] = 0;
		}
	}
}


void stadt_t::set_name(char const* const new_name)
{
	if (new_name == nullptr) {
		return;
	}
	name = new_name;
	if (grund_t* const gr = welt->lookup_kartenboden(pos)) {
		gr->set_text(new_name);
	}
	// The city window, once it exists, refreshes here.
}


bool stadt_t::name_in_use(weighted_vector_tpl<stadt_t*> const& list, char const* const name)
{
	for (stadt_t* const city : list) {
		char const* const n = city->get_name();
		if (n && strcmp(n, name) == 0) {
			return true;
		}
	}
	return false;
}


sint32 stadt_t::distance_weight(sint32 const value, uint32 const distance) const
{
	if (value <= 0) {
		return 0;
	}
	uint32 const locality = (uint32)welt->get_settings().get_locality_factor((sint16)welt->get_last_year());
	uint32 const d = distance < 4 ? 4 : distance;
	return (sint32)(1 + ((sint64)value * 256 * locality) / (sint64)(d + locality));
}


uint32 stadt_t::approx_distance(koord const a, koord const b)
{
	uint32 const dx = (uint32)abs(a.x - b.x);
	uint32 const dy = (uint32)abs(a.y - b.y);
	uint32 const big = dx > dy ? dx : dy;
	uint32 const small = dx > dy ? dy : dx;
	return big + ((small * 181 + 64) >> 7) - small;
}


void stadt_t::add_target_city(stadt_t* const city)
{
	target_cities.append(city,
		(uint32)distance_weight(city->get_einwohner() + 1, approx_distance(get_center(), city->get_center())));
}


void stadt_t::rebuild_target_cities()
{
	target_cities.clear();
	for (stadt_t* const city : welt->get_staedte()) {
		add_target_city(city);
	}
}


void stadt_t::add_target_attraction(gebaeude_t* const attraction)
{
	kol_assert(attraction != NULL);
	koord const where(attraction->get_pos().x, attraction->get_pos().y);
	target_attractions.append(attraction,
		(uint32)distance_weight(attraction->get_passagier_level() * 16, approx_distance(get_center(), where)));
}


void stadt_t::rebuild_target_attractions()
{
	target_attractions.clear();
	for (gebaeude_t* const gb : welt->get_ausflugsziele()) {
		add_target_attraction(gb);
	}
}


void stadt_t::remove_target_factory(fabrik_t* const fab)
{
	target_factories_pax.remove_factory(fab);
	target_factories_mail.remove_factory(fab);
}
