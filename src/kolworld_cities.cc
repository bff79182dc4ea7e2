// The world's list of cities: adding and removing cities, the nearest
// city, and the statistics that come from the cities.

#include "kolcity.h"
#include "kolfab.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "gui/reliefkarte.h"

namespace {

char const* const rem_who = "karte_t::rem_stadt()";

// Growth, citizens and the ratios of one world row from the cities' sums;
// previous holds the citizens of the row before (-1: not yet known).
void fill_rebuilt_row(sint64* row, karte_t::city_sums_t const& s, sint64& previous)
{
	using sums_t = karte_t::city_sums_t;
	sint64 const citizens = sums_t::bounded(s.citizens);
	// -1 marks the first row handled, which takes its own citizens as the previous ones and so
	// gets growth 0. Zero could not serve as the mark, because a world without cities really has 0
	// citizens.
	if (previous == -1) {
		previous = citizens;
	}
	// Widened before subtracting, so that two far apart 64-bit values cannot overflow; bounded
	// then cuts the result to the row's range.
	row[karte_t::WORLD_GROWTH] = sums_t::bounded((__int128)citizens - previous);
	row[karte_t::WORLD_CITICENS] = citizens;
	previous = citizens;
	s.fill_ratios(row);
}

}  // namespace


// Adds one city's history row, of a month or a year alike. The sums stay unbounded here and are
// cut to 64 bits only when a world row is written.
void karte_t::city_sums_t::add(sint64 const* const row)
{
	citizens += row[HIST_CITICENS];
	pas_transported += row[HIST_PAS_TRANSPORTED];
	pas_generated += row[HIST_PAS_GENERATED];
	mail_transported += row[HIST_MAIL_TRANSPORTED];
	mail_generated += row[HIST_MAIL_GENERATED];
	goods_received += row[HIST_GOODS_RECIEVED];
	goods_needed += row[HIST_GOODS_NEEDED];
}


void karte_t::city_sums_t::fill_ratios(sint64* const row) const
{
	row[WORLD_PAS_RATIO] = per_10000(pas_transported, pas_generated);
	row[WORLD_PAS_GENERATED] = bounded(pas_generated - 1);
	row[WORLD_MAIL_RATIO] = per_10000(mail_transported, mail_generated);
	row[WORLD_MAIL_GENERATED] = bounded(mail_generated - 1);
	row[WORLD_GOODS_RATIO] = per_10000(goods_received, goods_needed);
}


sint64 karte_t::city_sums_t::bounded(__int128 const value)
{
	return value > INT64_MAX ? INT64_MAX : value < INT64_MIN ? INT64_MIN : (sint64)value;
}


// The share in hundredths of a percent, rounded towards zero: 45 of 60 gives 10000 * 45 / 60 =
// 7500. A whole of 0 or less gives 0 instead of a division by zero.
sint64 karte_t::city_sums_t::per_10000(__int128 const part, __int128 const whole)
{
	// Both below 2^71 (cities times 2^63): the product stays within 128 bits.
	return whole > 0 ? bounded(10000 * part / whole) : 0;
}


// Raises the city count in the settings by one on each call, so found_cities first sets that count
// back to the number of cities already there.
void karte_t::insert_city(stadt_t* const s)
{
	settings.set_anzahl_staedte(settings.get_anzahl_staedte() + 1);
	// The weight is unsigned: a negative number of inhabitants would turn into a huge one, so it
	// counts as 0.
	staedte.append(s, s->get_einwohner() > 0 ? (uint32)s->get_einwohner() : 0u);
	// The new city is in the list already, so it is also offered to itself as a target.
	for (stadt_t* const city : staedte) {
		city->add_target_city(s);
	}
	s->rebuild_target_cities();
	s->rebuild_target_attractions();
}


// Takes the city out of everything that points to it, then deletes it; the caller's pointer is
// dead after true. False means there was nothing to remove. destroy() empties the world by calling
// this on the front city until the list is empty, so the city must leave the list here.
bool karte_t::rem_stadt(stadt_t* const s)
{
	if (s == nullptr || staedte.empty()) {
		return false;
	}
	if (s->get_name()) {
		program_log->message(rem_who, "%s", s->get_name());
	}
	// Removed before the loops below, so that they meet only the cities that stay.
	staedte.remove(s);
	reliefkarte_t* const minimap = reliefkarte_t::get_karte_if_made();
	if (minimap && minimap->get_city() == s) {
		minimap->set_city(nullptr);
	}
	program_log->debug(rem_who, "reduce city to %i", (int)staedte.get_count());
	// destroy() keeps the count from before its removals and puts it back afterwards.
	settings.set_anzahl_staedte(settings.get_anzahl_staedte() - 1);
	for (stadt_t* const city : staedte) {
		city->remove_target_city(s);
	}
	program_log->debug(rem_who, "fab_list %i", (int)fab_list.get_count());
	// The link is held on both sides, so the factory drops the city and the city drops the
	// factory.
	for (fabrik_t* const fab : fab_list) {
		fab->remove_target_city(s);
		s->remove_target_factory(fab);
	}
	// Computer players plan with plain pointers to towns: they let go first.
	for (spieler_t* const sp : spieler) {
		if (sp) {
			sp->notify_city_removed(s);
		}
	}
	program_log->debug(rem_who, "%s", "delete");
	delete s;
	return true;
}


// Compares squared distances, which keeps the order without a root: a city 3 and 4 squares away
// counts as 25. Of equally near cities the first in the list wins. Null comes back for a position
// off the map or when there is no city.
stadt_t* karte_t::find_nearest_city(koord const k) const
{
	if (!is_within_limits(k)) {
		return nullptr;
	}
	sint32 best = 99999999;
	stadt_t* nearest = nullptr;
	for (stadt_t* const s : staedte) {
		sint32 const dx = s->get_pos().x - k.x;
		sint32 const dy = s->get_pos().y - k.y;
		sint32 const d = dx * dx + dy * dy;
		if (d < best) {
			best = d;
			nearest = s;
		}
	}
	return nearest;
}


void karte_t::rebuild_world_statistics()
{
	citizens_last_month = -1;
	// From the oldest month to the newest, because each row's growth needs the citizens of the row
	// before: 100, 130, 120 give growths 0, 30, -10. Row 0, the current month, is not touched by
	// this loop. Afterwards citizens_last_month, a member unlike its yearly counterpart, holds the
	// citizens of month 1.
	for (int m = MAX_WORLD_HISTORY_MONTHS - 1; m > 0; m--) {
		city_sums_t sums;
		for (stadt_t* const s : staedte) {
			sums.add(s->get_city_history_month()[m]);
		}
		fill_rebuilt_row(finance_history_month[m], sums, citizens_last_month);
	}
	sint64 citizens_last_year = -1;
	for (int y = MAX_WORLD_HISTORY_YEARS - 1; y > 0; y--) {
		city_sums_t sums;
		for (stadt_t* const s : staedte) {
			sums.add(s->get_city_history_year()[y]);
		}
		fill_rebuilt_row(finance_history_year[y], sums, citizens_last_year);
	}
	// The past rows' goods are all units the players carried.
	for (int r = 1; r < MAX_WORLD_HISTORY_MONTHS; r++) {
		finance_history_month[r][WORLD_TRANSPORTED_GOODS] = 0;
	}
	for (int r = 1; r < MAX_WORLD_HISTORY_YEARS; r++) {
		finance_history_year[r][WORLD_TRANSPORTED_GOODS] = 0;
	}
	for (spieler_t const* const sp : spieler) {
		if (!sp) {
			continue;
		}
		for (int r = 1; r < MAX_WORLD_HISTORY_MONTHS; r++) {
			finance_history_month[r][WORLD_TRANSPORTED_GOODS] += sp->get_finance_history_month(r, spieler_t::COST_TRANSPORTED);
		}
		for (int r = 1; r < MAX_WORLD_HISTORY_YEARS; r++) {
			finance_history_year[r][WORLD_TRANSPORTED_GOODS] += sp->get_finance_history_year(r, spieler_t::COST_TRANSPORTED);
		}
	}
	update_world_statistics();
}
