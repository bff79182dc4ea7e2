// The cities' monthly work, their factory sets, the change of a city's size
// and the choice of sites for new cities.
#include "kolcity.h"

#include <stdlib.h>
#include <string.h>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/ribi.h"
#include "kolfab.h"
#include "koltools.h"
#include "kolworld.h"
#include "tpl/array2d_tpl.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "vehicle/stadtauto.h"

// ---- factory sets ----

stadt_t::factory_entry_t* stadt_t::factory_set_t::enter_factory(fabrik_t* const fab, sint32 const demand)
{
	// A changed demand or a new entry makes the share and the quotas stale until update_share runs
	// again.
	share_outdated = true;
	if (factory_entry_t* const e = entry_of(fab)) {
		// Only the difference goes into the sum: a demand raised from 40 to 55 adds 15. A known
		// factory returns its entry and a new one returns null, so the caller can tell them apart.
		demand_sum += demand - e->monthly_demand;
		e->monthly_demand = demand;
		return e;
	}
	factory_entry_t e;
	e.fab = fab;
	e.monthly_demand = demand;
	entries.append(e);
	demand_sum += demand;
	return nullptr;
}


// Both running sums must lose the entry's part before it is removed, or they would no longer match
// the entries. An unknown factory changes nothing. The first match ends the search, since
// enter_factory keeps one entry per factory.
void stadt_t::factory_set_t::drop_factory(fabrik_t* const fab)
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


// The result points into the set itself, so a new demand written through it must also go into
// demand_sum, as enter_factory does.
stadt_t::factory_entry_t* stadt_t::factory_set_t::entry_of(fabrik_t* const fab)
{
	for (factory_entry_t& e : entries) {
		if (e.fab == fab) {
			return &e;
		}
	}
	return nullptr;
}


void stadt_t::factory_set_t::start_month()
{
	for (factory_entry_t& e : entries) {
		e.new_month();
	}
	// Set to 0 without adding up the entries, so it agrees with them only if new_month leaves
	// quota_left at 0.
	quota_left_sum = 0;
	sent_this_month = 0;
	share_outdated = true;
}


// Works out factory_share, a percentage with 25 fraction bits, and each entry's quota. The caller
// picks the statistics column, so passengers and mail share the same arithmetic.
void stadt_t::factory_set_t::update_share(sint32 const default_percent, sint64 const (*history)[MAX_CITY_HISTORY],
                                          int const column)
{
	share_outdated = false;
	// In 128 bits: a damaged savegame's statistics may fill 64.
	__int128 avg = 0;
	int count = 0;
	// Averages up to three past months and stops at the first without a positive figure: 300, 100,
	// 0 gives 200. Row 0 is the running month and is left out.
	for (int row = 1; row <= 3 && history[row][column] > 0; row++) {
		avg += history[row][column];
		count++;
	}
	if (count > 1) {
		avg /= count;
	}
	// Demand times 9/128, rounded up: a demand of 100 gives 1027 >> 7 = 8.
	sint64 const supply_target = ((sint64)demand_sum * 9 + 127) >> 7;
	bool const enforce = stadt_t::get_welt()->get_settings().get_factory_enforce_demand();
	sint64 const full = (sint64)default_percent << 25;
	if (demand_sum == 0) {
		factory_share = 0;
	}
	else if (!enforce || avg == 0) {
		factory_share = (uint32)full;
	}
	else {
		// The share needed to meet the target from 15/16 of the average, with one extra per
		// factory; the + 1 keeps the divisor above zero. Two factories, a target of 8 and an
		// average of 160 give 1000 / 151, about 6.6 percent. The default percentage is the upper
		// limit.
		__int128 const share = (((__int128)entries.get_count() + supply_target) * 100 << 25) / (avg - (avg >> 4) + 1);
		factory_share = (uint32)(share < full ? share : full);
	}
	__int128 scale = 1024;
	// At the limit the city may generate too little for the full target, so the quotas are scaled
	// in 1/1024. With an average of 40, 33 percent and a target of 71, scale is 13516 / 71 = 190.
	if (enforce && (factory_share >> 25) == (uint32)default_percent && avg > 0 && demand_sum > 0 && supply_target > 0) {
		scale = (avg * 1024 * default_percent / 100) / supply_target;
	}
	for (factory_entry_t& e : entries) {
		// The shift by 17 joins the 7 bits of the 9/128 rate and the 10 bits of scale. With scale
		// 190 a demand of 1000 gets a quota of 14 instead of 71.
		sint32 const quota = scale < 1024 ? (sint32)(sint64)((scale * e.monthly_demand * 9 + 131071) >> 17)
		                                  : (sint32)(((sint64)e.monthly_demand * 9 + 127) >> 7);
		sint32 const diff = quota - e.quota;
		if (diff == 0) {
			continue;
		}
		// What was already used of the quota stays used. With quota 10 and 4 left, a new quota of
		// 7 leaves 1; a new quota of 5 would leave -1, so the rest becomes 0 and the sum loses
		// just the 4.
		if (diff < 0 && e.quota_left + diff < 0) {
			quota_left_sum -= e.quota_left;
			e.quota_left = 0;
		}
		else {
			e.quota_left += diff;
			quota_left_sum += diff;
		}
		e.quota = quota;
	}
}


// ---- months ----

void stadt_t::roll_city_history()
{
	auto roll = [this](sint64 (*table)[MAX_CITY_HISTORY]) {
		// Runs from the oldest row down, so a row is copied on before it is overwritten.
		for (int row = MAX_CITY_HISTORY_MONTHS - 1; row > 0; row--) {
			memcpy(table[row], table[row - 1], sizeof(table[row]));
		}
		// Column 0 is not cleared: it keeps the previous value unless one of the two assignments
		// below sets it.
		for (int c = 1; c < MAX_CITY_HISTORY; c++) {
			table[0][c] = 0;
		}
		table[0][HIST_CITICENS] = get_einwohner();
		table[0][HIST_BUILDING] = buildings.get_count();
	};
	roll(city_history_month);
	if (welt->get_last_month() == 0) {
		roll(city_history_year);
	}
}


// The order matters: the history must roll first, because update_share reads the finished month
// from row 1, and start_month must come before update_share, because it resets the sums that
// update_share adjusts.
void stadt_t::neuer_monat(bool const recalc_destinations)
{
	// The finished month's destinations become the old map; clearing before the swap would lose
	// them.
	swap(pax_destinations_old, pax_destinations_new);
	pax_destinations_new.clear();
	pax_destinations_new_change = 0;
	roll_city_history();

	sint32 const percent = welt->get_settings().get_factory_worker_percentage();
	target_factories_pax.start_month();
	target_factories_pax.update_share(percent, city_history_month, HIST_PAS_GENERATED);
	target_factories_mail.start_month();
	target_factories_mail.update_share(percent, city_history_month, HIST_MAIL_GENERATED);

	rebuild_target_cities();
	if (recalc_destinations || attraction_center != get_center()) {
		attraction_center = get_center();
		rebuild_target_attractions();
	}

	// What follows only concerns city cars, so without car types or traffic the month's work ends
	// here.
	if (stadtauto_t::list_empty() || welt->get_settings().get_verkehr_level() <= 0) {
		return;
	}
	// In 128 bits: a damaged savegame's statistics may fill 64.
	sint64 const* const last = city_history_month[1];
	// The + 1 keeps the divisors above zero in a month that generated nothing.
	__int128 const pt = last[HIST_PAS_TRANSPORTED], pg = (__int128)last[HIST_PAS_GENERATED] + 1;
	__int128 const mt = last[HIST_MAIL_TRANSPORTED], mg = (__int128)last[HIST_MAIL_GENERATED] + 1;
	__int128 const gt = last[HIST_GOODS_RECIEVED], gg = (__int128)last[HIST_GOODS_NEEDED] + 1;
	__int128 const c = last[HIST_CITICENS];
	__int128 base;
	// Compares transported shares by cross-multiplying, without fractions. If mail does worse than
	// passengers, the better of passengers and goods counts, otherwise mail. The base is the
	// citizens times the unserved part: 1000 citizens with pt 60 and pg 100 give 400.
	if (mt * pg < pt * mg) {
		base = pt * gg < gt * pg ? c * (gg - gt) / gg : c * (pg - pt) / pg;
	}
	else {
		base = c * (mg - mt) / mg;
	}
	uint32 const bound = (uint32)welt->get_settings().get_verkehr_level() * integer_log10((uint32)(sint64)base);
	// The draw is divided by 16, so a bound of 40 yields at most 2 cars.
	sint16 const cars = (sint16)(random_number(bound) >> 4);
	city_history_month[0][HIST_CITYCARS] = cars;
	city_history_year[0][HIST_CITYCARS] += cars;
	place_city_cars(cars);
}


// Tries the 6 by 6 squares from p - 3 to p + 2, one car to a two-way road square. Cars that find
// no place are dropped.
void stadt_t::place_city_cars(sint16 cars)
{
	koord const p = get_zufallspunkt();
	for (sint16 y = (sint16)(p.y - 3); y < p.y + 3 && cars > 0; y++) {
		for (sint16 x = (sint16)(p.x - 3); x < p.x + 3 && cars > 0; x++) {
			grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
			weg_t const* const road = gr ? gr->get_weg(road_wt) : nullptr;
			// Not onto a level crossing: a car appearing there would be unknown
			// to it, and a train could close it over the car.
			if (!road || !ribi_t::is_twoway(road->get_ribi_unmasked()) || gr->ist_uebergang() ||
			    gr->find<stadtauto_t>() || !gr->has_room()) {
				continue;
			}
			stadtauto_t* const car = new stadtauto_t(welt, gr->get_pos());
			gr->obj_add(car);
			welt->add_sync_steppable(car);
			cars--;
		}
	}
}


void stadt_t::verbinde_fabriken()
{
	program_log->message("stadt_t::verbinde_fabriken()", "search factories near %s (center at %i,%i)", get_name(), pos.x,
	                     pos.y);
	// Must run before the city has any factory, or links would be made twice.
	kol_assert(target_factories_pax.get_entries().empty());
	kol_assert(target_factories_mail.get_entries().empty());
	settings_t const& s = welt->get_settings();
	for (fabrik_t* const fab : welt->get_fab_list()) {
		// Both limits are strict: a factory exactly at the radius, or with the maximum number of
		// towns, is passed over.
		if ((sint32)fab->get_target_cities().get_count() < s.get_factory_worker_maximum_towns() &&
		    (sint32)koord_distance(fab->get_pos().get_2d(), pos) < s.get_factory_worker_radius()) {
			fab->add_target_city(this);
		}
	}
	program_log->message("stadt_t::verbinde_fabriken()",
		"is connected with %i/%i factories (total demand=%i/%i) for pax/mail.", (int)target_factories_pax.entries.get_count(),
		(int)target_factories_mail.entries.get_count(), target_factories_pax.demand_sum, target_factories_mail.demand_sum);
}


// Growth is handed to grow() as points, 16 per citizen. Shrinking sets the citizens directly,
// never below 0, and calls grow() with no points. Clearing the points at the end keeps a remainder
// out of later growth.
void stadt_t::change_size(sint32 const delta)
{
	char const* const who = "stadt_t::change_size()";
	program_log->message(who, "%i + %i", citizens, delta);
	if (delta > 0) {
		growth_points = delta * 16;
		grow();
	}
	else if (delta < 0) {
		growth_points = 0;
		citizens = citizens + delta < 0 ? 0 : citizens + delta;
		grow();
	}
	growth_points = 0;
	program_log->message(who, "%i+%i", citizens, delta);
}


// ---- sites for new cities ----

vector_tpl<koord>* stadt_t::random_place(karte_t* const welt, sint32 const count, sint16 const old_x, sint16 const old_y)
{
	uint16 climates = 0;
	uint16 const now = welt->get_timeline_year_month();
	for (int c = 0; c < 8; c++) {
		// A climate counts only if a town hall can be built there at the current date.
		if (hausbauer_t::pick_special(0, haus_besch_t::rathaus, now, false, c)) {
			climates |= (uint16)(1u << c);
		}
	}
	program_log->message("karte_t::init()", "get random places in climates %x", climates);
	slist_tpl<koord>* const sites = welt->finde_plaetze(5, 5, climates, old_x, old_y);
	program_log->message("karte_t::init()", "found %i places", (int)sites->get_count());

	// The caller owns the returned vector, which may hold fewer than count sites.
	vector_tpl<koord>* const result = new vector_tpl<koord>(count > 0 ? (uint32)count : 0u);
	// At least 2, so that a cell of d/2 squares is never smaller than one square.
	uint32 const d = welt->get_settings().get_minimum_city_distance() > 1 ? welt->get_settings().get_minimum_city_distance() : 2;
	koord const size = welt->get_size();
	// Cells of d/2 squares hold the free sites, weighted by how many.
	sint16 const cells_x = (sint16)(size.x * 2 / d + 1), cells_y = (sint16)(size.y * 2 / d + 1);
	array2d_tpl<vector_tpl<koord>> cells(cells_x, cells_y);
	for (koord const k : *sites) {
		cells.at(k.x * 2 / d, k.y * 2 / d).append(k);
	}
	delete sites;
	weighted_vector_tpl<koord> cell_list;
	for (sint16 y = 0; y < cells_y; y++) {
		for (sint16 x = 0; x < cells_x; x++) {
			if (!cells.at(x, y).empty()) {
				cell_list.append(koord(x, y), cells.at(x, y).get_count());
			}
		}
	}
	// Cells of d squares hold the chosen sites.
	sint16 const chosen_x = (sint16)(size.x / d + 1), chosen_y = (sint16)(size.y / d + 1);
	// Two sites less than d apart lie in the same or in touching cells, so a 3 by 3 search finds
	// every conflict.
	array2d_tpl<vector_tpl<koord>> chosen(chosen_x, chosen_y);

	for (sint32 i = 0; i < count; i++) {
		while (!cell_list.empty()) {
			koord const cell = pick_any_weighted(cell_list);
			// After a success the cell stays out: two sites in a cell of d/2 squares are always
			// less than d apart.
			cell_list.remove(cell);
			vector_tpl<koord>& candidates = cells.at(cell.x, cell.y);
			if (candidates.empty()) {
				continue;
			}
			uint32 const index = random_number(candidates.get_count());
			koord const site = candidates[index];
			sint16 const cx = (sint16)(site.x / d), cy = (sint16)(site.y / d);
			bool too_near = false;
			for (sint16 y = (sint16)(cy - 1); y <= cy + 1 && !too_near; y++) {
				for (sint16 x = (sint16)(cx - 1); x <= cx + 1 && !too_near; x++) {
					if (x < 0 || y < 0 || x >= chosen_x || y >= chosen_y) {
						continue;
					}
					for (koord const other : chosen.at(x, y)) {
						if ((uint32)(abs(other.x - site.x) + abs(other.y - site.y)) < d) {
							too_near = true;
							break;
						}
					}
				}
			}
			if (too_near) {
				// Chosen sites are never withdrawn, so a rejected site can go for good. Its cell
				// returns with the smaller weight.
				candidates.remove_at(index);
				if (!candidates.empty()) {
					cell_list.append(cell, candidates.get_count());
				}
				continue;
			}
			result->append(site);
			chosen.at(cx, cy).append(site);
			break;
		}
		if (cell_list.empty() && i < count - 1) {
			program_log->warning("stadt_t::random_place()", "Not enough places found!");
			break;
		}
	}
	return result;
}
