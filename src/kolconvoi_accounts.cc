// A convoy's accounts: its twelve months of statistics, running costs and
// tolls per tile, and the month change of the rows.

#include "kolconvoi.h"

#include "besch/way_obj_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/settings.h"
#include "dings/wayobj.h"
#include "kolline.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"

// Adds the amount to the running month, row 0, and passes it on to the line, if the convoy has
// one, under the line's own number for the cost type. The owner is booked here only for
// transported goods; book_tile_costs books the owner's running costs itself, so they are not
// counted twice.
void convoi_t::book(sint64 const amount, int const cost_type)
{
	kol_assert(cost_type<MAX_CONVOI_COST);
	finance_history[0][cost_type] = add_money(finance_history[0][cost_type], amount);
	if (line.is_bound()) {
		line->book(amount, kolline_t::line_cost_of(cost_type));
	}
	if (cost_type == CONVOI_TRANSPORTED && besitzer) {
		besitzer->book(amount, spieler_t::COST_TRANSPORTED);
	}
}


void convoi_t::book_tile_costs(weg_t const* way)
{
	jahresgewinn = add_money(jahresgewinn, sum_running_costs);
	spieler_t* const way_owner = way ? way->get_besitzer() : nullptr;
	if (way_owner && way_owner != besitzer) {
		karte_t const* const welt = way_owner->get_welt();
		settings_t const& s = welt->get_settings();
		// Costs are negative amounts, so the toll comes out positive: with running costs of -200
		// and 10 percent it is -(-200 * 10) / 100 = 20. The way's owner gets +20, the convoy's
		// owner -20.
		sint64 toll = -((sint64)sum_running_costs * s.get_way_toll_runningcost_percentage()) / 100;
		sint32 const p = s.get_way_toll_waycost_percentage();
		if (p != 0) {
			waytype_t const wt = way->get_waytype();
			grund_t const* const gr = welt->lookup(way->get_pos());
			if (gr && way->is_electrified() && needs_electrification()) {
				for (uint8 i = 1; i < gr->get_top(); i++) {
					wayobj_t const* const wire = dynamic_cast<wayobj_t const*>(gr->obj_bei(i));
					// A tram wire hangs over the track it electrifies.
					if (wire && wire->get_besch() && as_track_way(wire->get_waytype()) == wt) {
						toll += (sint64)wire->get_besch()->get_wartung() * p / 100;
						// One matching wire is charged per tile, however many hang there.
						break;
					}
				}
			}
			if (way->get_besch()) {
				toll += (sint64)way->get_besch()->get_wartung() * p / 100;
			}
		}
		way_owner->book(toll, spieler_t::COST_WAY_TOLLS);
		if (besitzer) {
			besitzer->book(-toll, spieler_t::COST_WAY_TOLLS);
		}
	}
	if (besitzer) {
		besitzer->book(sum_running_costs, spieler_t::COST_VEHICLE_RUN);
	}
	book(sum_running_costs, CONVOI_OPERATIONS);
	book(sum_running_costs, CONVOI_PROFIT);
	total_distance_traveled = add_money(total_distance_traveled, 1);  // stops at the end, as the rows do
	book(1, CONVOI_DISTANCE);
}


sint64 convoi_t::get_converted_stat(int const month, int const cost_type) const
{
	sint64 const v = finance_history[month][cost_type];
	bool const money = cost_type == CONVOI_REVENUE || cost_type == CONVOI_OPERATIONS || cost_type == CONVOI_PROFIT;
	return money ? convert_money(v) : v;
}


// False tells the caller that the convoy had no vehicles and has begun its self-destruction; its
// rows are then left as they were.
bool convoi_t::close_month_accounts()
{
	if (anz_vehikel == 0) {
		program_log->message("convoi_t::new_month()", "no vehicles => self destruct!");
		begin_self_destruct();
		return false;
	}
	// This has to come before the rows move, so that the value lands in the month that is ending.
	if (monthly_speed_count == 0) {
		finance_history[0][CONVOI_MAXSPEED] = speed_sample_count != 0 ? get_bonus_speed_kmh() : 0;
	}
	monthly_speed_count = 0;
	// Runs from the oldest row down; going up, row 0 would be copied into every month.
	for (int month = MAX_MONTHS - 1; month > 0; month--) {
		for (int t = 0; t < MAX_CONVOI_COST; t++) {
			finance_history[month][t] = finance_history[month - 1][t];
		}
	}
	for (sint64& v : finance_history[0]) {
		v = 0;
	}
	return true;
}
