/*
 * Keeps a player's money: bookings land in row 0 of the year and month tables, the running year
 * and month, and account-changing types also move `konto`, the balance behind both cash entries.
 * Booking keeps profit and cash current, while net wealth, operating profit and margin wait for
 * calc_finance_history(), which derives them from the other entries. book_at() adds a floating
 * text for bookings near the view; display_messages() draws these texts and age_messages() lets
 * them rise and expire.
 */
#include "spieler.h"

#include <cstdlib>
#include <initializer_list>

#include "../besch/sound_besch.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/freelist.h"
#include "../kolconvoi.h"
#include "../koldepot.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/kolstring.h"

sint64 add_money(sint64 const a, sint64 const b)
{
	// Two amounts overflow only when they have the same sign, so the sign of b alone tells which
	// end was passed.
	sint64 sum;
	if (__builtin_add_overflow(a, b, &sum)) {
		return b > 0 ? INT64_MAX : INT64_MIN;
	}
	return sum;
}


namespace {

sint64 sum_of(sint64 const* row, std::initializer_list<int> types)
{
	sint64 sum = 0;
	for (int const t : types) {
		sum = add_money(sum, row[t]);
	}
	return sum;
}

}  // namespace


sint64 convert_money(sint64 const value)
{
	// Adding 50 first would overflow here, so the whole hundreds and the remainder are divided
	// apart. Elsewhere 150 gives 200 / 100 = 2 and 149 gives 1.
	if (value > INT64_MAX - 50) {
		return value / 100 + (value % 100 + 50) / 100;
	}
	return (value + 50) / 100;
}


// There is no lower bound: a negative type would answer true, so book() checks the range before
// asking.
bool spieler_t::changes_account(int const type)
{
	return type <= COST_MAINTENANCE || type == COST_POWERLINES || type == COST_WAY_TOLLS;
}


bool spieler_t::is_money_type(int const type)
{
	return type <= COST_OPERATING_PROFIT || type == COST_POWERLINES || type == COST_WAY_TOLLS;
}


void spieler_t::book(sint64 const amount, int const type)
{
	if (type < 0 || type >= MAX_PLAYER_COST) {
		// Nothing outside the table is written: the booking is refused.
		program_log->error("spieler_t::book()", "type < MAX_PLAYER_COST: cost type %i refused", type);
		return;
	}
	finance_history_year[0][type] = add_money(finance_history_year[0][type], amount);
	finance_history_month[0][type] = add_money(finance_history_month[0][type], amount);
	if (!changes_account(type)) {
		return;
	}
	konto = add_money(konto, amount);
	for (auto* row : { finance_history_year[0], finance_history_month[0] }) {
		row[COST_PROFIT] = add_money(row[COST_PROFIT], amount);
		row[COST_CASH] = konto;
	}
}


void spieler_t::book_at(sint64 const amount, koord const pos, int const type)
{
	book(amount, type);
	// book() refuses a bad type without telling its caller, so the range is tested again before a
	// text appears for money that was never booked.
	if (amount == 0 || type < 0 || type >= MAX_PLAYER_COST) {
		return;
	}
	koord const view = welt->get_world_position();
	uint32 const d = (uint32)(abs(pos.x - view.x) + abs(pos.y - view.y));
	sint32 const raster = tile_raster_width > 0 ? tile_raster_width : 64;
	// The distance is counted in squares along both axes. With a display 1024 wide and a raster of
	// 64 the limit is 16 * 2 + 3 = 35, so a square 34 away still gets its text.
	if (d >= (uint32)((display_get_width() / raster) * 2 + 3)) {
		return;
	}
	add_message(pos, (sint32)amount);
	if (amount > 9999 && !welt->is_fast_forward()) {
		welt->play_sound_at(pos, (uint16)sound_besch_t::get_compatible_sound_id(15));
	}
}


// Changes only the monthly sum; no money moves until the month's charge is booked.
void spieler_t::change_maintenance(spieler_t* sp, sint32 change)
{
	if (sp) {
		sp->maintenance += change;
	}
}


void spieler_t::book_unless_public(spieler_t* sp, sint64 amount, koord pos, int cost_type)
{
	if (!sp || sp->get_player_nr() == 1) {
		return;
	}
	sp->book_at(amount, pos, cost_type);
}


void spieler_t::update_assets(sint64 const change)
{
	for (auto* row : { finance_history_year[0], finance_history_month[0] }) {
		row[COST_ASSETS] = add_money(row[COST_ASSETS], change);
		row[COST_NETWEALTH] = add_money(row[COST_NETWEALTH], change);
	}
}


void spieler_t::store_scenario_progress(sint32 const percent)
{
	finance_history_year[0][COST_SCENARIO_COMPLETED] = percent;
	finance_history_month[0][COST_SCENARIO_COMPLETED] = percent;
}


sint64 spieler_t::get_finance_history_month_converted(int const month, int const type) const
{
	sint64 const v = finance_history_month[month][type];
	return is_money_type(type) ? convert_money(v) : v;
}


// Needs the booked types and the assets filled in beforehand. Profit sums the same seven types
// that changes_account() accepts, and the operating profit must be set before the margin reads it.
void spieler_t::derive_finance_row(sint64* const row, sint64 const konto)
{
	row[COST_PROFIT] = sum_of(row, { COST_CONSTRUCTION, COST_VEHICLE_RUN, COST_NEW_VEHICLE, COST_INCOME,
	                                 COST_MAINTENANCE, COST_POWERLINES, COST_WAY_TOLLS });
	row[COST_CASH] = konto;
	row[COST_NETWEALTH] = add_money(row[COST_ASSETS], konto);
	row[COST_OPERATING_PROFIT] =
		sum_of(row, { COST_INCOME, COST_POWERLINES, COST_VEHICLE_RUN, COST_MAINTENANCE, COST_WAY_TOLLS });
	row[COST_MARGIN] = 0;
	if (row[COST_INCOME] != 0) {
		// The margin is in hundredths of a percent: an operating profit of 5000 on an income of
		// 20000 gives 2500, or 25%. The product may pass 64 bits, hence the wider type; without
		// income the margin stays 0.
		__int128 const margin = (__int128)row[COST_OPERATING_PROFIT] * 10000 / row[COST_INCOME];
		row[COST_MARGIN] = margin > INT64_MAX ? INT64_MAX : margin < INT64_MIN ? INT64_MIN : (sint64)margin;
	}
}


void spieler_t::calc_finance_history()
{
	derive_finance_row(finance_history_year[0], konto);
	derive_finance_row(finance_history_month[0], konto);
}


void spieler_t::calc_assets()
{
	sint64 sum = 0;
	for (convoihandle_t const& cnv : welt->convoys()) {
		if (cnv.is_bound() && cnv->get_besitzer() == this) {
			sum = add_money(sum, cnv->calc_current_value());
		}
	}
	// Vehicles listed in the player's depots count as assets beside the convoys.
	for (depot_t const* const depot : depot_t::get_depot_list()) {
		if (depot->get_besitzer() != this) {
			continue;
		}
		for (vehikel_t const* const v : depot->get_vehicle_list()) {
			sum = add_money(sum, v->calc_restwert());
		}
	}
	for (auto* row : { finance_history_year[0], finance_history_month[0] }) {
		row[COST_ASSETS] = sum;
		row[COST_NETWEALTH] = add_money(konto, sum);
	}
}

// ---- floating income texts ----

spieler_t::income_message_t::income_message_t(sint32 const amount_, koord const pos_) :
	pos(pos_),
	amount(amount_),
	alter(127)
{
	format();
}


void spieler_t::income_message_t::format()
{
	money_to_string(str, amount / 100.0, true);
}


void* spieler_t::income_message_t::operator new(size_t size)
{
	return freelist_t::take_node(size);
}


void spieler_t::income_message_t::operator delete(void* p, size_t size)
{
	freelist_t::give_back_node(size, p);
}


void spieler_t::add_message(koord const pos, sint32 const amount)
{
	// Every booking at a square before the next drawn frame joins its one
	// text, not only one right after it: while no frame is drawn (fast
	// forward, an unattended run) bookings alternating between squares
	// otherwise added a text each, which nothing aged away.
	for (income_message_t* const m : messages) {
		// The first ageing brings 127 down to 122, so a later booking at the same square starts a
		// new text.
		if (m->pos == pos && m->alter == 127) {
			// The text holds 32 bits: a sum past them wraps as the field does.
			m->amount = (sint32)((uint32)m->amount + (uint32)amount);
			m->format();
			return;
		}
	}
	messages.append(new income_message_t(amount, pos));
}


void spieler_t::age_messages(long)
{
	for (auto it = messages.begin(); it != messages.end();) {
		income_message_t* const m = *it;
		// A text goes at the 42nd ageing, when 127 - 210 = -83 falls below -80. The value never
		// gets near -128, so the narrow type cannot wrap.
		m->alter = (sint8)(m->alter - 5);
		if (m->alter < -80) {
			// The list holds bare pointers: erasing drops the entry and yields the next position,
			// and the text itself must be deleted separately.
			it = messages.erase(it);
			delete m;
		}
		else {
			++it;
		}
	}
}


void spieler_t::display_messages()
{
	sint32 const w = tile_raster_width;
	if (w <= 0) {
		return;
	}
	sint32 y_base = welt->get_y_off();
	if ((display_get_width() / w) & 1) {
		y_base += w / 4;
	}
	for (income_message_t const* m : messages) {
		koord const k = m->pos - welt->get_world_position() - welt->get_view_ij_offset();
		// Squares project as diamonds: at a raster of 64, one step in x moves the text 32 right
		// and 16 down.
		sint32 const x = (k.x - k.y) * (w / 2) + welt->get_x_off();
		sint32 const raise = (welt->lookup_hgt(m->pos) * umgebung_t::tile_height * w) >> 6;
		// The age shifted by 4 runs from 7 down to -5, so the text climbs 12 pixels over its life;
		// higher ground lifts it further.
		sint32 const y = (k.x + k.y) * (w / 4) + (m->alter >> 4) - raise + y_base;
		// The palette index is 8 bits here: the player's colour needs no flag.
		display_shadowed_text(x, y, (uint8)(kennfarbe1 + 3), 240, m->str, true);
	}
}
