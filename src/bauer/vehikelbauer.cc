/*
 * Keeps the registered vehicle descriptors in a table by name and in lists by way type, chooses
 * among them and builds vehicles from them. Registration appends to a list, so the lists are in
 * order only if sorting follows the last registration. Both searches walk the list of one way type
 * once, drop what does not fit and keep a running best, rated by a score of its own for engines or
 * by a comparison of two candidates for freight. List order therefore matters: between engines of
 * equal score the earlier one stays. The chosen descriptor can then be built into a vehicle, whose
 * price is booked to its owner.
 */
#include "vehikelbauer.h"

#include <algorithm>
#include <cstring>

#include "../besch/reader/obj_reader.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../koltools.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"
#include "../player/spieler.h"
#include "../vehicle/aircraft.h"
#include "../vehicle/automobil.h"
#include "../vehicle/maglev_waggon.h"
#include "../vehicle/monorail_waggon.h"
#include "../vehicle/narrowgauge_waggon.h"
#include "../vehicle/schiff.h"
#include "../vehicle/waggon.h"

// Each registered descriptor stands in both tables under the same pointer, so registering,
// replacing and clearing have to change the two together.
stringhashtable_tpl<vehikel_besch_t const*> vehikelbauer_t::name_fahrzeuge;
slist_tpl<vehikel_besch_t const*> vehikelbauer_t::typ_fahrzeuge[list_count];

namespace {

// Power as the gear delivers it.
uint32 gear_power(vehikel_besch_t const* d)
{
	// Gear counts in 64ths: 64 leaves the power as it is, and a power of 100 with gear 96 gives
	// 9600 >> 6 = 150.
	return (d->get_leistung() * d->get_gear()) >> 6;
}

} // namespace

bool vehikelbauer_t::register_besch(vehikel_besch_t const* besch)
{
	int const i = list_index(besch->get_waytype());
	if (vehikel_besch_t const* const old = name_fahrzeuge.remove(besch->get_name())) {
		program_log->warning("vehikelbauer_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
		// The old descriptor is taken from the list of its own way type, which may differ from
		// that of the new one. It has to be out of both tables before it is handed over for
		// deletion.
		typ_fahrzeuge[list_index(old->get_waytype())].remove(old);
		obj_reader_t::delete_replaced(const_cast<vehikel_besch_t*>(old));
	}
	name_fahrzeuge.put(besch->get_name(), besch);
	typ_fahrzeuge[i].append(besch);
	return true;
}

// Each key decides only when all earlier ones tie. The name comes last and is unique among
// registered descriptors, so no two of them compare equal and the result does not depend on the
// order of registration, although std::sort is not stable.
bool vehikelbauer_t::compare(vehikel_besch_t const* a, vehikel_besch_t const* b)
{
	ware_besch_t const* const wa = a->get_ware();
	ware_besch_t const* const wb = b->get_ware();
	// A vehicle without goods counts as category 0 and goods index 0, so it is ordered among the
	// vehicles for the good of that index.
	int const catg_a = wa ? wa->get_catg() : 0;
	int const catg_b = wb ? wb->get_catg() : 0;
	if (catg_a != catg_b) {
		return catg_a < catg_b;
	}
	// Only category 0 is split by good. Vehicles of another category stay together whatever their
	// good, and capacity decides next.
	if (catg_a == 0) {
		int const index_a = wa ? wa->get_index() : 0;
		int const index_b = wb ? wb->get_index() : 0;
		if (index_a != index_b) {
			return index_a < index_b;
		}
	}
	if (a->get_zuladung() != b->get_zuladung()) {
		return a->get_zuladung() < b->get_zuladung();
	}
	// A descriptor with neither capacity nor power gets engine type 0 here, whatever type it
	// states.
	auto engine = [](vehikel_besch_t const* d) {
		return d->get_zuladung() + d->get_leistung() == 0 ? 0 : (int)d->get_engine_type();
	};
	if (engine(a) != engine(b)) {
		return engine(a) < engine(b);
	}
	if (a->get_geschw() != b->get_geschw()) {
		return a->get_geschw() < b->get_geschw();
	}
	// Unpowered vehicles after powered ones of equal speed.
	auto power = [](vehikel_besch_t const* d) { return d->get_leistung() ? d->get_leistung() : 134217727u; };
	if (power(a) != power(b)) {
		return power(a) < power(b);
	}
	if (a->get_intro_year_month() != b->get_intro_year_month()) {
		return a->get_intro_year_month() < b->get_intro_year_month();
	}
	return strcmp(a->get_name(), b->get_name()) < 0;
}

bool vehikelbauer_t::sort_lists()
{
	program_log->message("vehikelbauer_t::sort_lists()", "called");
	for (slist_tpl<vehikel_besch_t const*>& list : typ_fahrzeuge) {
		if (list.empty()) {
			continue;
		}
		// std::sort needs random access, which the linked list lacks, so the entries move to a
		// vector and back. The list object stays the same, and references from get_vehicle_list
		// remain valid.
		vector_tpl<vehikel_besch_t const*> sorted(list.get_count());
		while (!list.empty()) {
			sorted.append(list.remove_first());
		}
		std::sort(sorted.begin(), sorted.end(), compare);
		for (vehikel_besch_t const* const besch : sorted) {
			list.append(besch);
		}
	}
	return true;
}

vehikel_besch_t const* vehikelbauer_t::get_info(char const* name)
{
	return name_fahrzeuge.get(name);
}

// Hands out the live list, not a copy: registering, sorting or clearing changes it under a caller
// that is still iterating.
slist_tpl<vehikel_besch_t const*> const& vehikelbauer_t::get_vehicle_list(waytype_t wt)
{
	return typ_fahrzeuge[list_index(wt)];
}

// Rates power per running cost plus speed, less weight and price. Power 1000 at gear 64, speed
// 100, 80 t, running cost 99 and price 250000 give 1000 + 100 - 80 - 10 = 1010. That engine can
// move 1000 / (10000 / 2500 + 1) = 200 t; with a target weight of 300 it lacks 180, which leaves
// 830.
sint64 vehikelbauer_t::engine_score(vehikel_besch_t const* d, uint32 target_weight, sint32 target_speed)
{
	// In 64 bits: a speed squared or the power per running cost can leave 32.
	uint32 const power = gear_power(d);
	sint64 const v = d->get_geschw();
	uint32 const w = d->get_gewicht() / 1000;
	// The added 1 keeps the divisor above zero: below speed 50 the integer quotient is 0.
	uint32 const max_weight = power / (uint32)(v * v / 2500 + 1);
	sint64 score = (sint64)(power * 100 / (d->get_betriebskosten() + 1u)) + v - w - d->get_preis() / 25000;
	// A flat deduction, however large the shortfall, so a slow engine can still win when the
	// faster ones rate worse.
	if (v < target_speed) {
		score -= 250;
	}
	if (max_weight < (uint64)target_weight + w) {
		score += (sint64)max_weight - ((sint64)target_weight + w);
	}
	return score;
}

// Adds up points for the current best b and takes them away for the newcomer n. Ties go to b: for
// two equal, current vehicles without a target weight the sum is 20 + 10 + 5 = 35.
sint32 vehikelbauer_t::freight_score(vehikel_besch_t const* b, vehikel_besch_t const* n, uint32 target_weight,
                                     uint16 month)
{
	sint32 score = 0;
	// Scaled by 1000 so that the integer division keeps small differences: capacity 30 at cost 24
	// gives 30000 / 25 = 1200. The added 1 avoids a division by zero for a vehicle without running
	// cost.
	sint32 const ratio_b = (sint32)b->get_zuladung() * 1000 / ((sint32)b->get_betriebskosten() + 1);
	sint32 const ratio_n = (sint32)n->get_zuladung() * 1000 / ((sint32)n->get_betriebskosten() + 1);
	score += ratio_b >= ratio_n ? 20 : -20;
	if (target_weight != 0) {
		score += gear_power(b) >= gear_power(n) ? 10 : -10;
	}
	score += b->get_geschw() >= n->get_geschw() ? 10 : -10;
	score += n->get_preis() < b->get_preis() ? -5 : 5;
	if (n->is_retired(month)) {
		score += 5;
	}
	return score;
}

// Filters first, then rates. Wagons are compared in pairs with the best so far, so their result
// can depend on list order; engines carry an absolute score.
vehikel_besch_t const* vehikelbauer_t::get_best_matching(waytype_t wt, uint16 month, uint32 target_weight,
                                                         bool need_engine, sint32 target_speed,
                                                         ware_besch_t const* target_freight, bool not_obsolete,
                                                         vehikel_besch_t const* prev_veh, bool is_last)
{
	char const* const who = "vehikelbauer_t::get_best_matching";
	vehikel_besch_t const* best = nullptr;
	// Also a floor: an engine that scores this or less is never chosen, even when it is the only
	// one.
	sint64 best_score = -100000;
	for (vehikel_besch_t const* const d : get_vehicle_list(wt)) {
		bool const powered = d->get_leistung() > 0;
		if ((need_engine && !powered) || !d->can_follow(prev_veh)) {
			continue;
		}
		// A vehicle that needs one behind it cannot be the last, one that
		// must be the last cannot be followed.
		if (is_last && d->get_nachfolger_count() > 0 && d->get_nachfolger(0)) {
			continue;
		}
		if (!is_last && d->get_nachfolger_count() == 1 && !d->get_nachfolger(0)) {
			continue;
		}
		// List 0 gathers the way types that have no list of their own, so the descriptor's way
		// type must still be compared.
		if (d->get_waytype() != wt || d->is_future(month)) {
			continue;
		}
		if (powered && d->get_engine_type() == vehikel_besch_t::electric) {
			continue;
		}
		if (!target_freight && target_weight == 0 && d->get_zuladung() > 0) {
			continue;
		}
		if (not_obsolete && d->is_retired(month)) {
			continue;
		}
		if (target_freight) {
			if (d->get_zuladung() == 0 || !target_freight->is_interchangeable(d->get_ware())) {
				continue;
			}
			// The first wagon that passes is taken unrated. Without a target weight, a better
			// capacity ratio alone replaces it (-20 + 10 + 5 = -5), higher speed alone does not
			// (20 - 10 + 5 = 15), but higher speed and a lower price together do (20 - 10 - 5 =
			// 5).
			if (!best || freight_score(best, d, target_weight, month) <= 11) {
				best = d;
				program_log->message(who, "Found car %s", d->get_name());
			}
			continue;
		}
		// The 50 is the same for every candidate, so it matters only against the floor.
		sint64 const score = engine_score(d, target_weight, target_speed) + 50;
		if (score > best_score) {
			best = d;
			best_score = score;
			program_log->message(who, "Found engine %s", d->get_name());
		}
	}
	if (!best) {
		program_log->message("vehikelbauer_t::get_best_matching()", "could not find a suitable vehicle! (speed %i, weight %i)",
		                     (int)target_speed, (int)target_weight);
	}
	return best;
}

vehikel_besch_t const* vehikelbauer_t::vehikel_search(waytype_t wt, uint16 month, uint32 target_weight,
                                                      sint32 target_speed, ware_besch_t const* target_freight,
                                                      bool include_electric, bool not_obsolete)
{
	char const* const who = "vehikelbauer_t::vehikel_search";
	// With neither freight nor weight there is nothing to look for; this returns before any random
	// number is drawn.
	if (!target_freight && target_weight == 0) {
		return nullptr;
	}
	vehikel_besch_t const* best = nullptr;
	sint64 best_score = -100000;
	for (vehikel_besch_t const* const d : get_vehicle_list(wt)) {
		if (wt == track_wt && !d->can_follow_any()) {
			continue;
		}
		if (wt == road_wt && !d->can_lead(nullptr)) {
			continue;
		}
		// The weight applies to freight as well: with both given, the vehicle must carry the
		// goods, have power and be able to stand at the front.
		if (target_weight != 0 && (d->get_leistung() == 0 || !d->can_follow(nullptr) ||
		                           (d->get_engine_type() == vehikel_besch_t::electric && !include_electric))) {
			continue;
		}
		if (d->get_waytype() != wt || d->is_future(month) || (not_obsolete && d->is_retired(month))) {
			continue;
		}
		if (target_freight) {
			if (d->get_zuladung() == 0 || !target_freight->is_interchangeable(d->get_ware())) {
				continue;
			}
			// A draw replaces the fixed limit of get_best_matching, so repeated searches can
			// differ. It is made only once a best exists; moving a filter or changing the list
			// order changes the number of draws and with it every later result of the shared
			// generator.
			if (!best || freight_score(best, d, target_weight, month) < (sint32)random_number(25)) {
				best = d;
				program_log->message(who, "Found car %s", d->get_name());
			}
			continue;
		}
		if (d->get_zuladung() > 0 || !d->can_follow(nullptr)) {
			continue;
		}
		// One draw for each engine that got this far, which lets engines of similar score take
		// turns.
		sint64 const score = engine_score(d, target_weight, target_speed) + random_number(100);
		if (score > best_score) {
			best = d;
			best_score = score;
			program_log->message(who, "Found engine %s", d->get_name());
		}
	}
	if (!best) {
		program_log->message("vehikelbauer_t::vehikel_search()", "could not find a suitable vehicle! (speed %i, weight %i)",
		                     (int)target_speed, (int)target_weight);
	}
	return best;
}

void vehikelbauer_t::clear()
{
	name_fahrzeuge.clear();
	for (slist_tpl<vehikel_besch_t const*>& list : typ_fahrzeuge) {
		list.clear();
	}
}


// The descriptor's way type selects the class; tram and track share one. Without an owner nothing
// is booked.
vehikel_t* vehikelbauer_t::baue(koord3d const pos, spieler_t* const sp, convoi_t* const cnv, vehikel_besch_t const* const vb)
{
	vehikel_t* v = nullptr;
	switch (vb->get_waytype()) {
		case road_wt: v = new automobil_t(pos, vb, sp, cnv); break;
		case track_wt:
		case tram_wt: v = new waggon_t(pos, vb, sp, cnv); break;
		case monorail_wt: v = new monorail_waggon_t(pos, vb, sp, cnv); break;
		case maglev_wt: v = new maglev_waggon_t(pos, vb, sp, cnv); break;
		case narrowgauge_wt: v = new narrowgauge_waggon_t(pos, vb, sp, cnv); break;
		case water_wt: v = new schiff_t(pos, vb, sp, cnv); break;
		case air_wt: v = new aircraft_t(pos, vb, sp, cnv); break;
		default:
			program_log->fatal("vehikelbauer_t::baue()", "cannot built a vehicle with waytype %i", vb->get_waytype());
	}
	if (sp) {
		// Widened before the negation below, so that an unsigned price cannot wrap. A price of
		// 5000 is booked as -5000 for new vehicles and +5000 for assets.
		sint64 const price = (sint64)vb->get_preis();
		sp->book_at(-price, pos.get_2d(), spieler_t::COST_NEW_VEHICLE);
		// The assets grow without a floating text: the price alone shows.
		sp->book(price, spieler_t::COST_ASSETS);
	}
	return v;
}
