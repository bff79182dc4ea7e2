/*
 * Builds the planned rail link and puts its train on the track. build_rail_connection drives the
 * work: it has both stations levelled and joined by track, builds platforms, shortens the train to
 * what fits and buys it. Stations are passed around as a start square and a signed size, and after
 * the track is built platz + size is the square where the route begins. When a step fails, the
 * state goes to the road plan if one is left, otherwise to undoing the link.
 */
#include "ai_goods.h"

#include <algorithm>
#include <cstdlib>

#include "../bauer/brueckenbauer.h"
#include "../bauer/hausbauer.h"
#include "../bauer/tunnelbauer.h"
#include "../bauer/vehikelbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../besch/way_obj_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../dataobj/schedule.h"
#include "../dings/wayobj.h"
#include "../kolconvoi.h"
#include "../kolintr.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"

namespace {

sint16 sgn(sint32 v)
{
	return (sint16)((v > 0) - (v < 0));
}

koord unit_step(koord e)
{
	// Keeps just the direction: (-5, 0) becomes (-1, 0), and a zero size stays zero.
	return koord(sgn(e.x), sgn(e.y));
}

koord3d surface_pos(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->get_pos() : koord3d::invalid;
}

} // namespace


// Runs a tool through its whole cycle, with exit called even after a failed click. The result is
// that of the last click; an empty list gives null.
char const* ai_goods_t::run_two_click(werkzeug_t& tool, char const* param, std::initializer_list<koord3d> clicks)
{
	karte_t* const welt = get_welt();
	tool.set_default_param(param);
	tool.init(welt, this);
	char const* err = nullptr;
	for (koord3d const& pos : clicks) {
		err = tool.work(welt, this, pos);
	}
	tool.exit(welt, this);
	return err;
}


// Has to run before a route is calculated. Needs rail_weg; without an engine the speed for tunnels
// and bridges comes from the track.
void ai_goods_t::setup_rail_builder(wegbauer_t& bauer, uint32 flags) const
{
	uint16 const month = get_welt()->get_year_month();
	sint32 const speed = rail_engine ? rail_engine->get_geschw() : rail_weg->get_topspeed();
	bauer.route_fuer(wegbauer_t::track | flags, rail_weg, tunnelbauer_t::find_tunnel(track_wt, speed, month),
	                 brueckenbauer_t::find_bridge(track_wt, speed, month));
	bauer.set_keep_existing_ways(false);
}


bool ai_goods_t::is_straight_site(koord platz, koord size) const
{
	// Exactly one of x and y must be non-zero. The loops over a station step by the unit direction
	// until they hit platz + size, and a size such as (3, 1) would make them miss it and run on.
	if ((size.x != 0) == (size.y != 0)) {
		return false;
	}
	koord const d = unit_step(size);
	// The last square is one step short of platz + size: from (10, 5) with size (-4, 0) it is (7,
	// 5).
	return get_welt()->lookup_kartenboden(platz) && get_welt()->lookup_kartenboden(platz + size - d);
}


bool ai_goods_t::level_station(koord platz, koord size, sint8 z)
{
	koord const d = unit_step(size);
	if (d == koord(0, 0)) {
		return true;
	}
	for (koord p = platz; p != platz + size; p = p + d) {
		// Squares levelled before a failure stay as they are.
		if (!get_welt()->level_square(this, p, z, false, false)) {
			return false;
		}
	}
	return true;
}


void ai_goods_t::take_back_station_track(koord platz, koord size)
{
	koord const d = unit_step(size);
	if (d == koord(0, 0)) {
		return;
	}
	for (koord p = platz; p != platz + size; p = p + d) {
		grund_t* const gr = get_welt()->lookup_kartenboden(p);
		if (gr) {
			// Books the removal price as construction cost. The ground keeps its new height.
			sint32 const price = gr->weg_entfernen(track_wt, true);
			book_at(-(sint64)price, p, COST_CONSTRUCTION);
		}
	}
}


// Levels both sites, lays the station tracks, then searches a route between them. Returns false if
// a site is unusable or no affordable route exists, and in the second case takes the station
// tracks up again. On success platz and size may have been turned round.
bool ai_goods_t::create_simple_rail_transport()
{
	karte_t* const welt = get_welt();
	remove_markers(platz1, size1);
	remove_markers(platz2, size2);

	// Only sites as the plan finds them: a damaged savegame's would have the
	// levelling run across the map.
	if (!is_straight_site(platz1, size1) || !is_straight_site(platz2, size2)) {
		return false;
	}
	grund_t const* const g1 = welt->lookup_kartenboden(platz1);
	grund_t const* const g2 = welt->lookup_kartenboden(platz2);
	// At least one level above the ground water, so a low site is raised.
	sint8 const z1 = std::max<sint8>((sint8)(welt->get_grundwasser() + 1), g1->get_hoehe());
	sint8 const z2 = std::max<sint8>((sint8)(welt->get_grundwasser() + 1), g2->get_hoehe());
	koord const d1 = unit_step(size1);
	koord const d2 = unit_step(size2);
	if (!level_station(platz1, size1, z1) || !level_station(platz2, size2, z2)) {
		return false;
	}

	wegbauer_t station1(welt, this), station2(welt, this);
	setup_rail_builder(station1, wegbauer_t::ai_flag);
	setup_rail_builder(station2, wegbauer_t::ai_flag);
	station1.calc_route(koord3d(platz1, z1), koord3d(platz1 + size1 - d1, z1));
	station2.calc_route(koord3d(platz2, z2), koord3d(platz2 + size2 - d2, z2));
	// The station tracks are built before the route is searched, since that search starts from the
	// squares just beyond them.
	station1.baue();
	station2.baue();

	// The route may leave a station at either end, so both neighbouring squares are offered.
	vector_tpl<koord3d> starts, ends;
	starts.append(surface_pos(welt, platz1 + size1));
	starts.append(surface_pos(welt, platz1 - d1));
	ends.append(surface_pos(welt, platz2 + size2));
	ends.append(surface_pos(welt, platz2 - d2));

	sint64 const wealth = get_finance_history_month(0, COST_NETWEALTH);
	wegbauer_t plain(welt, this);
	setup_rail_builder(plain, wegbauer_t::ai_flag);
	plain.calc_route(starts, ends);
	INT_CHECK("ai_goods_rail");
	bool const plain_ok = plain.get_count() >= 5 && plain.calc_costs() <= wealth;

	wegbauer_t terra(welt, this);
	setup_rail_builder(terra, wegbauer_t::ai_flag | wegbauer_t::terraform_flag);
	terra.calc_route(starts, ends);
	// Terraforming has to pay off: against a plain route of 50, one of 44 wins (450 > 440) and one
	// of 45 doesn't. A plain count of 4 or less means no usable route, and then the length doesn't
	// matter.
	bool const terra_ok = terra.get_count() >= 5 &&
	                      (plain.get_count() * 9 > terra.get_count() * 10 || plain.get_count() <= 4) &&
	                      terra.calc_costs() <= wealth;

	wegbauer_t* built = nullptr;
	if (terra_ok) {
		built = &terra;
	}
	else if (plain_ok) {
		built = &plain;
	}
	if (!built) {
		take_back_station_track(platz1, size1);
		take_back_station_track(platz2, size2);
		return false;
	}
	built->baue();
	program_log->message("ai_goods_t::create_simple_rail_transport()", "building simple track from %d,%d to %d,%d",
	                     platz1.x, platz1.y, platz2.x, platz2.y);
	koord3d a = built->get_route()[0];
	koord3d b = built->get_route().back();
	// The builder may have searched from the other side; a must be the end at platz1.
	if (!starts.is_contained(a)) {
		std::swap(a, b);
	}
	// Join the station tracks to the route's ends.
	wegbauer_t joints(welt, this);
	setup_rail_builder(joints, 0);
	joints.calc_straight_route(koord3d(platz1, z1), a);
	joints.baue();
	joints.calc_straight_route(koord3d(platz2, z2), b);
	joints.baue();

	// Turns the station if the route leaves at its start. With platz1 (10, 5), size1 (4, 0) and a
	// route from (9, 5), they become (13, 5) and (-4, 0), so platz1 + size1 is again the first
	// square of the route. The train is later set down there.
	if (a.get_2d() != platz1 + size1) {
		platz1 = platz1 + size1 - d1;
		size1 = -size1;
	}
	if (b.get_2d() != platz2 + size2) {
		platz2 = platz2 + size2 - d2;
		size2 = -size2;
	}
	return true;
}


// Builds the platform from pos along the track and returns how many wagons fit beside it, at most
// count. Gives 0 if there is no track direction, fewer than two usable squares or no station
// building.
sint32 ai_goods_t::build_station_platform(koord pos, sint32 count)
{
	karte_t* const welt = get_welt();
	sint32 const wagon_len = rail_vehicle->get_length();
	sint32 const engine_len = rail_engine->get_length();
	// Wide: a count read from a damaged savegame may be any number.
	sint64 const tiles = std::max<sint64>(((sint64)count * wagon_len + engine_len + 15) / 16, 1);
	grund_t const* const start_gr = welt->lookup_kartenboden(pos);
	if (!start_gr) {
		return 0;
	}
	// The direction comes from the track at pos, which is why pos must be the closed end of the
	// station.
	koord const dir = unit_step(koord((ribi_t::ribi)start_gr->get_weg_ribi_unmasked(track_wt)));
	if (dir == koord(0, 0)) {
		return 0;
	}
	sint32 n = 0;
	koord q = pos;
	for (sint64 i = 0; i < tiles; i++) {
		grund_t const* const gr = welt->lookup_kartenboden(q);
		// A crossing, a slope or the map edge ends the platform early.
		if (!gr || gr->has_two_ways() || gr->get_weg_hang() != 0) {
			break;
		}
		n++;
		q = q + dir;
	}
	if (n <= 1) {
		return 0;
	}
	haus_besch_t const* const station =
		hausbauer_t::pick_station_building(haus_besch_t::generic_stop, track_wt, welt->get_year_month(), 4);
	if (!station) {
		return 0;
	}
	bool placed = false;
	// Goes back from the far end and starts building at the first square that touches an existing
	// stop diagonally. The loop after it fills the squares still without a stop, and does the
	// whole job if no such stop was found.
	for (koord c = q - dir; c != pos; c = c - dir) {
		if (!placed) {
			for (koord const diag : { koord(-1, -1), koord(-1, 1), koord(1, -1), koord(1, 1) }) {
				if (halt_at(c + diag).is_bound()) {
					placed = true;
					break;
				}
			}
		}
		if (placed) {
			call_general_tool(19, c, station->get_name());
		}
		INT_CHECK("ai_goods_rail");
	}
	for (koord c = pos; c != q; c = c + dir) {
		if (!halt_at(c).is_bound()) {
			call_general_tool(19, c, station->get_name());
		}
	}
	// Turns squares back into wagons: 5 squares with engine and wagons of length 8 take (80 - 8) /
	// 8 = 9.
	return std::min<sint32>(count, (n * 16 - engine_len) / std::max<sint32>(1, wagon_len));
}


void ai_goods_t::create_rail_transport_vehikel(koord p1, koord p2, sint32 count, sint32 load)
{
	karte_t* const welt = get_welt();
	// Checked before anything is bought, as a convoy needs a free handle.
	if (convoihandle_t::is_exhausted()) {
		return;
	}
	koord3d const g1 = surface_pos(welt, p1);
	koord3d const g2 = surface_pos(welt, p2);
	if (g1 == koord3d::invalid || g2 == koord3d::invalid) {
		return;
	}
	if (rail_engine->get_engine_type() == vehikel_besch_t::electric) {
		way_obj_besch_t const* const wire =
			wayobj_t::wayobj_search(track_wt, overheadlines_wt, welt->get_year_month());
		if (wire) {
			wkz_wayobj_t tool(wkz_wayobj_t::tool_id, true);
			run_two_click(tool, wire->get_name(), { g1, g2 });
		}
	}
	// The vehicles are set down on the square just beyond the first station, so p1 must be platz1
	// and size1 must point along the route.
	koord const beyond = std::abs(size1.x) > std::abs(size1.y) ? g1.get_2d() + koord(size1.x, 0)
	                                                            : g1.get_2d() + koord(0, size1.y);
	koord3d const gv = surface_pos(welt, beyond);
	if (gv == koord3d::invalid) {
		return;
	}
	convoi_t* const cnv = new convoi_t(this);
	vehikel_t* const engine = vehikelbauer_t::baue(gv, this, nullptr, rail_engine);
	cnv->set_name(engine->get_besch()->get_name(), true);
	cnv->add_vehikel(engine);
	program_log->message("ai_goods_t::create_rail_transport_vehikel", "for %i cars", count);
	// A count from a damaged savegame may exceed what a convoy holds: a
	// wagon it cannot take would be paid for and lost.
	sint32 const wagons = std::min<sint32>(count, convoi_t::MAX_VEHICLES - 1);
	for (sint32 i = 0; i < wagons; i++) {
		cnv->add_vehikel(vehikelbauer_t::baue(gv, this, nullptr, rail_vehicle));
	}
	// The schedule is made by the front vehicle, so the engine has to be in the convoy by now.
	schedule_t* const fpl = cnv->front()->create_schedule();
	fpl->set_aktuell(0);
	// The load passed in applies at the first stop; the second asks for none.
	fpl->append(welt->lookup(g1), (uint8)load, 0);
	fpl->append(welt->lookup(g2), 0, 0);
	fpl->eingabe_abschliessen();
	cnv->set_schedule(fpl);
	welt->add_sync_steppable(cnv);
	cnv->start();
}


// Each way out sets a new state: the train is opened, the road plan is tried with new sites, or
// the link is undone.
void ai_goods_t::build_rail_connection()
{
	if (!create_simple_rail_transport()) {
		state = (count_road != 255 && suche_platz1_platz2(start, ziel, 0)) ? NR_BUILD_ROAD : NR_UNDO_LINK;
		return;
	}
	sint32 const planned = count_rail;
	count_rail = build_station_platform(platz1, count_rail);
	if (count_rail > 2) {
		// The second platform is asked for what the first can hold, so the final count fits both.
		// Fewer than 3 wagons aren't worth a train.
		count_rail = build_station_platform(platz2, count_rail);
	}
	if (count_rail > 2) {
		if (count_rail < planned) {
			// A shorter train may do with a cheaper engine.
			sint32 const s = std::min<sint32>(51, rail_vehicle->get_geschw());
			double const w = rail_vehicle->get_gewicht() + rail_vehicle->get_zuladung() * freight->get_weight_per_unit();
			// The power grows with speed and weight: s = 50, 4 wagons and w = 25000 give (1 + 1) *
			// (100 + 100) = 400.
			uint32 const power = (uint32)(((double)(s * s) / 2500.0 + 1.0) * (count_rail * w * 0.001 + 100.0));
			vehikel_besch_t const* const e = search_vehicle(track_wt, power, s, nullptr, false);
			// The planned engine stays unless the new one is cheaper to run.
			if (e && e->get_betriebskosten() < rail_engine->get_betriebskosten()) {
				rail_engine = e;
			}
		}
		create_rail_transport_vehikel(platz1, platz2, count_rail, 100);
		state = NR_RAIL_OPENED;
		return;
	}
	program_log->message("ai_goods_t::step()", "remove already constructed rail between %i,%i and %i,%i and try road",
	                     platz1.x, platz1.y, platz2.x, platz2.y);
	wkz_wayremover_t remover;
	karte_t* const welt = get_welt();
	// Has to come before the road search, which overwrites platz1 and platz2 when it finds new
	// sites.
	run_two_click(remover, "2", { surface_pos(welt, platz1), surface_pos(welt, platz2) });
	state = (count_road != 255 && suche_platz1_platz2(start, ziel, 0)) ? NR_BUILD_ROAD : NR_UNDO_LINK;
}
