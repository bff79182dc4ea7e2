/*
 * Buys, sells and finds the vehicles stored in a depot: buying appends to the list vehicles, the
 * search reads it, and selling unlinks the vehicle before deleting it.
 */
#include "koldepot.h"

#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

slist_tpl<vehikel_besch_t const*> const& depot_t::get_vehicle_type() const
{
	return vehikelbauer_t::get_vehicle_list(get_waytype());
}


bool depot_t::offers(vehikel_besch_t const* const besch) const
{
	// The null test must come first, since the way type is read through besch.
	return besch != nullptr && besch->get_waytype() == get_waytype() && get_vehicle_type().is_contained(besch);
}


vehikel_t* depot_t::buy_vehicle(vehikel_besch_t const* const besch)
{
	char const* const who = "depot_t::buy_vehicle()";
	program_log->message(who, "%s", besch->get_name());
	vehikel_t* const v = vehikelbauer_t::baue(get_pos(), get_besitzer(), nullptr, besch);
	program_log->message(who, "vehiclebauer %p", (void*)v);
	// Stored vehicles stand in no ground's list.
	v->set_flag(off_map);
	vehicles.append(v);
	program_log->message(who, "appended %i vehicle", (int)vehicles.get_count());
	return v;
}


void depot_t::sell_vehicle(vehikel_t* const v)
{
	vehicles.remove(v);
	sint64 const value = (sint64)v->calc_restwert();
	if (spieler_t* const sp = get_besitzer()) {
		// The sale only moves wealth: a resale value of 5000 books +5000 under COST_NEW_VEHICLE
		// and -5000 under COST_ASSETS. Without an owner nothing is booked.
		sp->book_at(value, get_pos().get_2d(), spieler_t::COST_NEW_VEHICLE);
		sp->book(-value, spieler_t::COST_ASSETS);
	}
	program_log->message("depot_t::sell_vehicle()", "this=%p sells %p", (void*)this, (void*)v);
	delete v;
}


// Null when no stored vehicle has this very besch. With purchase times 10, 10, 20, 20 in list
// order, newest gives the fourth and oldest the first.
vehikel_t* depot_t::find_stored_vehicle(vehikel_besch_t const* const besch, bool const newest) const
{
	vehikel_t* found = nullptr;
	for (vehikel_t* const v : vehicles) {
		if (v->get_besch() != besch) {
			continue;
		}
		// Among equal purchase times the newest is the last, the oldest the first.
		if (!found || (newest ? v->get_insta_zeit() >= found->get_insta_zeit() : v->get_insta_zeit() < found->get_insta_zeit())) {
			found = v;
		}
	}
	return found;
}
