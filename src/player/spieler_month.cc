// A player's monthly work: debts and their warnings, bankruptcy, the
// network rules for idle companies, closing the month and the maintenance.

#include "spieler.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/network.h"
#include "../dataobj/network_socket_list.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../gui/kolwin.h"
#include "../gui/news_sink.h"
#include "../gui/ticker.h"
#include "../kolmesg.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/month_count.h"

bool spieler_t::neuer_monat()
{
	if (!check_debt()) {
		return false;
	}
	if (!check_network_rules()) {
		return false;
	}
	calc_finance_history();
	roll_history();
	player_age++;
	calc_assets();
	calc_finance_history();
	linemgmt.new_month();
	book(maintenance_charge(), COST_MAINTENANCE);
	return true;
}


bool spieler_t::check_debt()
{
	if (konto >= 0) {
		konto_ueberzogen = 0;
		return true;
	}
	if (konto_ueberzogen < INT32_MAX) {
		konto_ueberzogen++;  // a damaged game may have brought it to the end already
	}
	settings_t const& s = welt->get_settings();
	if (s.is_freeplay() || player_nr == 1) {
		return true;
	}
	sint64 const wealth = finance_history_year[0][COST_NETWEALTH];
	sint64 const start = s.get_starting_money((sint16)year_of_month_count(welt->get_current_month()));
	bool const active_here = welt->get_active_player() == this;
	if (active_here && !umgebung_t::network_game) {
		if (wealth < 0) {
			declare_bankrupt();
		}
		else if (is_below_a_tenth(wealth, start)) {
			warn("Net wealth less than 10% of starting capital!", message_t::problems);
		}
		else {
			warn("On loan since %i month(s)", message_t::company);
		}
		return true;
	}
	if (maintenance == 0 && finance_history_year[0][COST_ALL_CONVOIS] == 0) {
		return true;
	}
	if (wealth < 0) {
		return false;
	}
	if (active_here) {
		bool const near_zero = is_below_a_tenth(wealth, start);
		warn(near_zero ? "Net wealth near zero" : "On loan since %i month(s)",
		     near_zero ? message_t::problems : message_t::company);
	}
	return true;
}


bool spieler_t::is_below_a_tenth(sint64 const wealth, sint64 const start)
{
	sint64 tenfold;
	if (__builtin_mul_overflow(wealth, (sint64)10, &tenfold)) {
		return wealth < 0;
	}
	return tenfold < start;
}


void spieler_t::declare_bankrupt()
{
	win_close_all(true);
	char const* const key = "Bankrott:\n\nDu bist bankrott.\n";
	news_sink_t::show_plain(key);
	ticker_push(translator::translate(key), koord::invalid, (uint16)((kennfarbe1 + 1) | message_t::PLAYER_COLOUR_FLAG));
	welt->stop_main_loop(false);
}


void spieler_t::warn(char const* const key, uint16 const type) const
{
	message_t* const news = welt->get_message();
	if (!news) {
		return;
	}
	char const* const text = translator::translate(key);
	if (strstr(key, "%i") == nullptr) {
		// Only the overdraft text takes a number: a percent sign elsewhere is text.
		news->add_msg(text, koord::invalid, type, player_nr, 0xFFFF);
		return;
	}
	char buf[256];
	snprintf(buf, sizeof(buf), cbuffer_t::check_format_strings(key, text) ? text : key, (int)konto_ueberzogen);
	news->add_msg(buf, koord::invalid, type, player_nr, 0xFFFF);
}


bool spieler_t::history_is_zero(uint16 const months, int const type_a, int const type_b) const
{
	int const month_rows = months < (int)MAX_PLAYER_HISTORY_MONTHS ? (int)months : (int)MAX_PLAYER_HISTORY_MONTHS;
	int const years = (months - 1) / 12;
	int const year_rows = years < (int)MAX_PLAYER_HISTORY_YEARS ? years : (int)MAX_PLAYER_HISTORY_YEARS;
	for (int r = 0; r < month_rows; r++) {
		if (finance_history_month[r][type_a] != 0 || finance_history_month[r][type_b] != 0) {
			return false;
		}
	}
	for (int r = 0; r < year_rows; r++) {
		if (finance_history_year[r][type_a] != 0 || finance_history_year[r][type_b] != 0) {
			return false;
		}
	}
	return true;
}


bool spieler_t::check_network_rules()
{
	if (!umgebung_t::network_game || player_nr <= 1 || active) {
		return true;
	}
	settings_t const& s = welt->get_settings();
	uint16 const idle_months = s.get_remove_dummy_player_months();
	if (idle_months != 0 && player_age >= idle_months &&
	    history_is_zero(idle_months, COST_ALL_CONVOIS, COST_ALL_CONVOIS)) {
		return false;
	}
	uint16 const abandoned_months = s.get_unprotect_abondoned_player_months();
	if (abandoned_months != 0 && player_age >= abandoned_months &&
	    history_is_zero(abandoned_months, COST_NEW_VEHICLE, COST_CONSTRUCTION)) {
		// Anybody may take the company over now.
		pwd_hash.clear();
		locked = false;
		unlock_pending = false;
		if (network_is_server()) {
			// The server judges who may act as it by its own record.
			socket_list_t::unlock_player_all(player_nr, true, socket_list_t::get_count());
		}
	}
	return true;
}


namespace {

// Rows move down by one, the oldest is dropped; the new row starts at 0
// but for the convoy count and the scenario's progress.
void roll_table(sint64 (*table)[spieler_t::MAX_PLAYER_COST], int rows)
{
	for (int r = rows - 1; r > 0; r--) {
		for (int t = 0; t < spieler_t::MAX_PLAYER_COST; t++) {
			table[r][t] = table[r - 1][t];
		}
	}
	for (int t = 0; t < spieler_t::MAX_PLAYER_COST; t++) {
		if (t != spieler_t::COST_ALL_CONVOIS && t != spieler_t::COST_SCENARIO_COMPLETED) {
			table[0][t] = 0;
		}
	}
}

} // namespace


void spieler_t::roll_history()
{
	roll_table(finance_history_month, MAX_PLAYER_HISTORY_MONTHS);
	if (welt->get_last_month() == 0) {
		roll_table(finance_history_year, MAX_PLAYER_HISTORY_YEARS);
	}
}


sint64 spieler_t::maintenance_charge() const
{
	// The maintenance sum is the price of a month of 2^18 ticks.
	uint32 const given = welt->get_ticks_per_world_month_shift();
	uint32 const shift = given < 31 ? given : 31;  // a month has 32-bit ticks
	if (shift >= 18) {
		return -maintenance * ((sint64)1 << (shift - 18));
	}
	return -maintenance >> (18 - shift);
}
