/*
 * Carries out a computer player's building work: it finds harbour sites, joins two stations by
 * road, places the headquarters and starts convoys on a line. The road work goes in stages, from
 * levelling both end squares, through a check for a road already there, to two planned routes of
 * which at most one is built. Failure comes back as false or an unbound handle, with the reason in
 * the log in some cases only. Squares levelled before a later failure are not put back here.
 */
#include "ai.h"

#include <cstdlib>

#include "../bauer/brueckenbauer.h"
#include "../bauer/hausbauer.h"
#include "../bauer/tunnelbauer.h"
#include "../bauer/vehikelbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../dataobj/hang.h"
#include "../dataobj/route.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../kolconvoi.h"
#include "../kolhalt.h"
#include "../kolintr.h"
#include "../kolmenu.h"
#include "../kolworld.h"
#include "../sucher/ai_bauplatz_mit_strasse_sucher.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"

namespace {

char const* const road_who = "ai_t::create_simple_road_transport()";

// A road, rail or air vehicle enters no square with more objects than this.
constexpr uint8 max_objects_entered = 250;

} // namespace


// Tries the squares up to 5 away from the shore square in both directions and keeps the one
// nearest the target on which a station fits. On failure start and extent keep their values.
bool ai_t::suche_hafenplatz(koord& start, koord& extent, koord target) const
{
	karte_t* const welt = get_welt();
	koord const shore = last_land_on_line(target, start);
	koord const size = welt->get_size();
	sint32 best = 2147483647;
	// The window is cut so that the neighbours looked at below stay off the map's rim: with a
	// height of 64, y runs from 1 to 61 at most.
	for (sint32 y = std::max<sint32>(1, shore.y - 5); y < shore.y + 6 && y < size.y - 2; y++) {
		for (sint32 x = std::max<sint32>(1, shore.x - 5); x < shore.x + 6 && x < size.x - 2; x++) {
			koord const k((sint16)x, (sint16)y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			// Wanted is a natural slope at water level without a stop. Flat ground has slope 0 and
			// is turned away by its own test.
			if (!gr || !hang_t::ist_wegbar(gr->get_grund_hang()) || gr->get_grund_hang() == 0 || !gr->ist_natur() ||
			    gr->get_hoehe() != welt->get_grundwasser() || gr->is_halt()) {
				continue;
			}
			// The slope gives the direction d, with water expected at k - d and the station
			// starting at k + d. For k = 10,10 and d = 0,1 that means water at 10,9 and a station
			// from 10,11.
			koord const d((hang_t::typ)gr->get_grund_hang());
			grund_t const* const water = welt->lookup_kartenboden(k - d);
			if (!water || water->get_weg_ribi_unmasked(water_wt) == 0) {
				continue;
			}
			sint32 const dist = (sint32)koord_distance(k, target);
			koord e = extent;
			// The distance is compared first, so the site test runs only for squares that would
			// improve the result; of equally near ones the first found stays. The test gets a
			// copy, which leaves extent alone when it fails.
			if (dist < best && test_station_site(k + d, e, d, koord(d.y, d.x))) {
				start = k;
				extent = e;
				best = dist;
			}
		}
	}
	return best != 2147483647;
}


// Lets a temporary road vehicle search a route between the two squares. A road that makes too long
// a detour does not count as a connection.
bool ai_t::already_connected_by_road(koord3d from, koord3d to, koord p1, koord p2)
{
	karte_t* const welt = get_welt();
	vehikel_besch_t const probe_besch((uint8)road_wt, 25, vehikel_besch_t::diesel);
	vehikel_t* const probe = vehikelbauer_t::baue(from, this, nullptr, &probe_besch);
	// The probe is never placed on a square, and the flag says so before it is deleted.
	probe->set_flag(ding_t::off_map);
	route_t route;
	bool const found = route.calc_route(welt, from, to, probe, 25, 0) == route_t::route_found;
	uint32 const length = route.get_count();
	delete probe;
	// For sites at distance 10 a route count of 19 is good enough, while 20 leads to a new road.
	if (found && length < 2 * koord_distance(p1, p2)) {
		program_log->message("ai_passenger_t::create_simple_road_transport()", "Already connection between %d,%d to %d,%d is only %i",
		                     p1.x, p1.y, p2.x, p2.y, (int)length);
		return true;
	}
	return false;
}


// Both route plans go through this setup, so they differ in their flags alone and their lengths
// and costs can be compared. Tunnel and bridge are looked up for the road's top speed and the
// current month.
void ai_t::setup_road_builder(wegbauer_t& bauer, weg_besch_t const* road, uint32 flags) const
{
	uint16 const month = get_welt()->get_year_month();
	sint32 const speed = road->get_topspeed();
	bauer.route_fuer(wegbauer_t::road | flags, road, tunnelbauer_t::find_tunnel(road_wt, speed, month),
	                 brueckenbauer_t::find_bridge(road_wt, speed, month));
	bauer.set_keep_existing_faster_ways(true);
	bauer.set_keep_city_roads(true);
	bauer.set_maximum(10000);
}


// True means that the sites are connected or that building was ordered, so it also comes back when
// an existing road serves and nothing is spent.
bool ai_t::create_simple_road_transport(koord p1, koord e1, koord p2, koord e2, weg_besch_t const* road)
{
	if (!road) {
		program_log->message(road_who, "called without valid way.");
		return false;
	}
	karte_t* const welt = get_welt();
	// The markers go before the ground is touched, and they stay gone even if the road fails
	// later.
	remove_markers(p1, e1);
	remove_markers(p2, e2);
	grund_t const* const g1 = welt->lookup_kartenboden(p1);
	grund_t const* const g2 = welt->lookup_kartenboden(p2);
	// Each end is levelled to its own present height. If the first cannot be levelled, the second
	// is left untouched.
	if (!g1 || !g2 || !welt->level_square(this, p1, g1->get_hoehe(), false, false) ||
	    !welt->level_square(this, p2, g2->get_hoehe(), false, false)) {
		return false;
	}
	// Levelling may have replaced the grounds.
	koord3d const from = welt->lookup_kartenboden(p1)->get_pos();
	koord3d const to = welt->lookup_kartenboden(p2)->get_pos();
	if (already_connected_by_road(from, to, p1, p2)) {
		return true;
	}

	wegbauer_t plain(welt, this);
	setup_road_builder(plain, road, 0);
	plain.calc_route(from, to);
	INT_CHECK("ai_build");
	sint64 const wealth = get_finance_history_month(0, COST_NETWEALTH);
	// The plain route's cost is the entry condition even where the terraforming route would be
	// chosen below.
	if (wealth < plain.calc_costs()) {
		return false;
	}
	wegbauer_t terra(welt, this);
	setup_road_builder(terra, road, wegbauer_t::terraform_flag);
	terra.calc_route(from, to);
	// A count below 3 is treated as no route. Otherwise terraforming must save more than a tenth:
	// against a plain count of 40, 35 wins (350 < 360) but 36 does not (360 < 360 is false).
	bool use_terra = terra.get_count() >= 3 &&
	                 (terra.get_count() * 10 < plain.get_count() * 9 || plain.get_count() < 3);
	// Too dear a terraforming route falls back to the plain one instead of ending the attempt.
	if (use_terra && terra.calc_costs() > wealth) {
		use_terra = false;
	}
	if (use_terra) {
		program_log->message(road_who, "building not so simple road from %d,%d to %d,%d", p1.x, p1.y, p2.x, p2.y);
		terra.baue();
		return true;
	}
	if (plain.get_count() < 3) {
		program_log->message(road_who, "building simple road from %d,%d to %d,%d failed", p1.x, p1.y, p2.x, p2.y);
		return false;
	}
	program_log->message(road_who, "building simple road from %d,%d to %d,%d", p1.x, p1.y, p2.x, p2.y);
	plain.baue();
	return true;
}


// Prefers the square of the present headquarters if the new building has the same size, else looks
// for a site near a city. The result is the invalid position when neither works.
koord ai_t::headquarter_site(haus_besch_t const* besch) const
{
	karte_t* const welt = get_welt();
	koord place = koord::invalid;
	koord const hq = get_headquarter_pos();
	if (hq != koord::invalid) {
		grund_t const* const gr = welt->lookup_kartenboden(hq);
		gebaeude_t const* const old = gr ? gr->find<gebaeude_t>() : nullptr;
		if (old && old->get_tile() && old->get_tile()->get_besch() &&
		    old->get_tile()->get_besch()->get_groesse() == besch->get_groesse()) {
			// Its north-west square, also where it lies across its layout.
			koord3d origin;
			hausbauer_t::placement_of(welt, old, origin);
			place = origin.get_2d();
		}
	}
	if (place != koord::invalid) {
		return place;
	}
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		if (h->get_besitzer() != this) {
			continue;
		}
		stadt_t const* const city = welt->find_nearest_city(h->get_first_tile_pos());
		if (city) {
			ai_bauplatz_mit_strasse_sucher_t sucher(welt);
			bool rotate = false;
			place = sucher.suche_platz(city->get_pos(), besch->get_b(), besch->get_h(), besch->get_allowed_climate_bits(),
			                           besch->get_all_layouts() > 1 ? &rotate : nullptr);
		}
		// Only the first stop owned by this player is considered, whether or not it led to a site.
		break;
	}
	return place;
}


bool ai_t::built_update_headquarter()
{
	karte_t* const welt = get_welt();
	haus_besch_t const* const besch = hausbauer_t::find_headquarter(get_headquarter_level(), welt->get_year_month());
	if (!besch) {
		return false;
	}
	// The price is added to the account, so a cost is a negative amount. More than the starting
	// money must remain: with 1000 at the start and a price of -300, an account of 1300 is refused
	// and 1301 is enough.
	sint64 const price = welt->get_settings().cost_multiply_headquarter * (sint64)besch->get_level() *
	                     (sint64)besch->get_b() * (sint64)besch->get_h();
	// A debt near the end of the range stays a debt after the price.
	if (add_money(get_konto(), price) <= get_starting_money()) {
		return false;
	}
	koord const place = headquarter_site(besch);
	// This text stands for a missing site, tool or ground alike; once the tool has run, its own
	// answer replaces it.
	char const* err = "No suitable ground!";
	if (place != koord::invalid) {
		werkzeug_t* const tool = werkzeug_t::general_tool.get_count() > 27 ? werkzeug_t::general_tool[27] : nullptr;
		grund_t const* const gr = welt->lookup_kartenboden(place);
		if (tool && gr) {
			// A null answer from the tool means success.
			err = tool->work(welt, this, gr->get_pos());
			if (err == nullptr) {
				return true;
			}
		}
	}
	program_log->warning("ai_t::built_update_headquarter()", "HQ failed with : %s", translator::translate(err));
	return false;
}


convoihandle_t ai_t::start_line_convoy(linehandle_t line, koord3d pos, vehikel_besch_t const* first,
                                       vehikel_besch_t const* second)
{
	grund_t const* const gr = get_welt()->lookup(pos);
	// Checked before anything is created, so a refusal leaves nothing to clean up. A square with
	// 250 objects still passes, one with 251 does not.
	if (!gr || gr->get_shared_top() > max_objects_entered) {
		return convoihandle_t();
	}
	convoi_t* const cnv = new convoi_t(this);
	vehikel_t* const v = vehikelbauer_t::baue(pos, this, nullptr, first);
	// The convoy is named after its first vehicle, which therefore has to be built before the name
	// is set.
	cnv->set_name(v->get_besch()->get_name(), true);
	cnv->add_vehikel(v);
	if (second) {
		cnv->add_vehikel(vehikelbauer_t::baue(pos, this, nullptr, second));
	}
	get_welt()->add_sync_steppable(cnv);
	cnv->set_line(line);
	// Starting comes last, when the vehicles are in and the line is set.
	cnv->start();
	return cnv->self;
}
