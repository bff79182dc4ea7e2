// The way remover: the ways of one way type along the connected way between
// two clicks, with what belongs to them, and whole bridges on the route.

#include "kolwerkz.h"
#include "dataobj/scenario.h"

#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/bruecke_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/fahrer.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "dings/bruecke.h"
#include "dings/leitung.h"
#include "dings/zeiger.h"
#include "kolplan.h"
#include "kolworld.h"
#include "utils/log.h"
#include "vehicle/aircraft.h"

namespace {

// The parameter's way type; a tram track is a track to the route.
waytype_t route_type(char const* param)
{
	// Without a parameter the type is invalid_wt. get_waytype() differs from this: it returns the
	// parameter's type as it stands, so tram_wt stays tram_wt there.
	return as_track_way(param ? (waytype_t)atoi(param) : invalid_wt);
}

// Whether the object blocks the removal of the way of w on gr.
char const* blocking_text(ding_t* d, spieler_t* sp, grund_t const* gr, waytype_t w, bool check_all)
{
	ding_t::typ const t = d->get_typ();
	// Pillars and power lines never hold up the removal of a way, and neither does an aircraft in
	// the air.
	if (t == ding_t::pillar || t == ding_t::leitung) {
		return nullptr;
	}
	if (t == ding_t::aircraft && !static_cast<aircraft_t const*>(d)->is_on_ground()) {
		return nullptr;
	}
	waytype_t const own = d->get_waytype();
	// w is a track for tram tracks too: tram signs and signals go with it.
	bool const examined = own == invalid_wt || check_all || as_track_way(own) == w ||
	                      (t == ding_t::gebaeude && !gr->has_two_ways());
	// An object left out of the examination does not block. On a square with two ways, an object
	// of road_wt does not stop the removal of the track unless check_all is set.
	return examined ? d->ist_entfernbar(sp) : nullptr;
}

} // namespace


uint16 wkz_wayremover_t::get_icon(spieler_t const*) const
{
	if (!default_param) {
		return 0xFFFF;
	}
	karte_t const* const welt = grund_t::get_welt();
	uint16 const month = welt ? welt->get_timeline_year_month() : 0;
	// 0xFFFF stands for no icon, so a way type not available in this month shows none. Month 0 is
	// used when there is no world or the timeline is off.
	return wegbauer_t::waytype_available((waytype_t)atoi(default_param), month) ? icon : 0xFFFF;
}


char const* wkz_wayremover_t::get_tooltip(spieler_t const*) const
{
	switch (default_param ? atoi(default_param) : -1) {
		case road_wt: return translator::translate("remove roads");
		case track_wt:
		case tram_wt: return translator::translate("remove tracks");
		case water_wt: return translator::translate("remove channels");
		case monorail_wt: return translator::translate("remove monorails");
		case maglev_wt: return translator::translate("remove maglev tracks");
		case narrowgauge_wt: return translator::translate("remove narrowgauge tracks");
		case air_wt: return translator::translate("remove airstrips");
		case powerline_wt: return translator::translate("remove powerlines");
		default: return nullptr;
	}
}


waytype_t wkz_wayremover_t::get_waytype() const
{
	return default_param ? (waytype_t)atoi(default_param) : invalid_wt;
}


uint8 wkz_wayremover_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                     koord3d const&)
{
	waytype_t const w = get_waytype();
	grund_t const* const gr = lookup_way_ground(sp, welt, pos, w);
	// error is left as the caller set it. perform_work() starts it as an empty text, so this case
	// is refused there without a message.
	if (!gr) {
		program_log->message("wkz_wayremover()", "no ground on %i,%i", pos.x, pos.y);
		return 0;
	}
	if (gr->get_depot()) {
		error = "No suitable ground!";
		return 0;
	}
	scenario_t* const scenario = welt->get_scenario();
	if (scenario->is_scripted()) {
		// The scenario is asked about the parameter's own type, so it can tell tram tracks from
		// other tracks.
		if (char const* const refusal = scenario->is_work_allowed_here(sp, get_id(), sint16(w), pos)) {
			program_log->warning("wkz_wayremover_t::is_within_limits()", "%s", refusal);
			error = refusal;
			return 0;
		}
	}
	error = nullptr;
	return RATE_PAIR;
}


// Finds the route and also checks that every square on it can be cleared. On failure last_error
// holds the refusal of the blocking object, or null if the ways do not connect.
bool wkz_wayremover_t::calc_route(karte_t* const welt, route_t& route, spieler_t* const sp, koord3d const& start,
                                  koord3d const& end)
{
	waytype_t const w = route_type(default_param);
	if (start == end) {
		route.clear();
		grund_t const* const gr = welt->lookup(start);
		if (gr && (w == powerline_wt ? gr->get_leitung() != nullptr : gr->hat_weg(w))) {
			route.append(start);
		}
	}
	else if (fahrer_t* const driver = make_tool_driver(welt, sp, start, w, get_id())) {
		route.calc_route(welt, start, end, driver, 0, 0);
		delete driver;
	}
	else {
		route.clear();
	}
	program_log->message("wkz_wayremover()", "route with %d tile found", (int)route.get_count());
	last_error = nullptr;
	// The search result is judged by its length: a route between two different squares has at
	// least two entries.
	bool ok = start == end || route.get_count() > 1;
	for (uint32 i = 0; ok && i < route.get_count(); i++) {
		grund_t* const gr = welt->lookup(route.position_bei((uint16)i));
		// A power line is an object on its ground and not one of the ground's ways, so it is
		// looked up and asked directly.
		if (w == powerline_wt) {
			ding_t* const lt = gr ? gr->get_leitung() : nullptr;
			if (!lt) {
				ok = false;
				break;
			}
			last_error = lt->ist_entfernbar(sp);
			ok = last_error == nullptr;
			continue;
		}
		if (!gr || !gr->hat_weg(w)) {
			ok = false;
			break;
		}
		// A bridge, tunnel or elevated square shared with another way: everything on it counts.
		bool const check_all = !gr->ist_karten_boden() && gr->has_two_ways() && gr->get_weg_nr(0)->get_waytype() == w;
		for (uint8 j = 0; ok && j < gr->get_shared_top(); j++) {
			if (char const* const text = blocking_text(gr->obj_bei(j), sp, gr, w, check_all)) {
				last_error = text;
				ok = false;
			}
		}
	}
	program_log->message("wkz_wayremover()", "route search returned %d", (int)ok);
	return ok;
}


char const* wkz_wayremover_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                           koord3d const& end)
{
	waytype_t const w = route_type(default_param);
	if (start != end) {
		// The start came with the command and the world may have changed since
		// the first click: it must still be a square a click could start from.
		char const* error = "";
		if (classify_pos(welt, sp, start, error, koord3d::invalid) == 0) {
			return error;
		}
	}
	route_t route;
	if (!calc_route(welt, route, sp, start, end)) {
		program_log->message("wkz_wayremover()", "no route found");
		// A null or empty last_error has nothing to tell the player, so the general text is used.
		return last_error && *last_error ? last_error : "Ways not connected";
	}
	koord3d_vector_t const positions = route_positions(route);
	bool can_delete = true;
	for (uint32 i = 0; i < positions.get_count(); i++) {
		koord3d const pos = positions[i];
		grund_t* gr = welt->lookup(pos);
		if (!gr || gr->ist_wasser()) {
			continue;
		}
		if (gr->ist_bruecke()) {
			bruecke_t const* const br = gr->find<bruecke_t>();
			// A piece of a type the object data lacks comes down whole with its bridge.
			if (br && as_track_way(piece_waytype(gr, br)) == w) {
				// Raised pieces are passed over here; the removal is started from a bridge square
				// that is map ground.
				if (!gr->ist_karten_boden()) {
					continue;
				}
				// A refusal ends the work at once, but squares earlier on the route have already
				// been cleared.
				if (char const* const refusal = brueckenbauer_t::remove(welt, sp, pos, w)) {
					return refusal;
				}
				// Taking down the bridge may have replaced this ground, so the old pointer must
				// not be used any further.
				gr = welt->lookup(pos);
				if (!gr) {
					continue;
				}
			}
		}
		// rem holds the directions to keep. If the route leaves a square only to the east, the
		// other three are kept, so a way going on westward survives. A single square keeps none
		// and loses the whole way.
		ribi_t::ribi const rem =
			positions.get_count() < 2 ? ribi_t::none : (ribi_t::ribi)(~positions.get_ribi(i) & ribi_t::all);
		if (w == powerline_wt) {
			if (ding_t* const lt = gr->get_leitung()) {
				// A power line is not cut back by direction: it stays whole if any of its
				// connections lies in rem.
				if ((static_cast<leitung_t const*>(lt)->get_ribi() & rem) == 0) {
					lt->entferne(sp);
					delete lt;
				}
			}
			if (gr->get_typ() == grund_t::tunnelboden) {
				gr->obj_loesche_alle(sp);
				gr->mark_image_dirty();
				planquadrat_t* const plan = welt->access(pos.get_2d());
				// Map ground must not leave a hole in the surface, so a portal is swapped for
				// plain land of the same slope. Ground inside the tunnel is taken out of its
				// square before it is deleted.
				if (gr->ist_karten_boden()) {
					grund_t* const plain = new boden_t(welt, pos, gr->get_grund_hang());
					plan->boden_ersetzen(gr, plain);
					plain->calc_bild();
				}
				else {
					plan->boden_entfernen(gr);
					delete gr;
				}
			}
			continue;
		}
		weg_t const* const first = gr->get_weg_nr(0);
		bool const raised = !gr->ist_karten_boden() || gr->get_typ() == grund_t::tunnelboden ||
		                    gr->get_typ() == grund_t::monorailboden;
		if (raised && first && first->get_waytype() == w) {
			// A portal that loses its last way is replaced by plain land.
			bool const portal = gr->ist_karten_boden();
			can_delete &= gr->remove_way_with_objects(sp, w, rem);
			// The removal may have replaced the portal, so the square is looked up again by
			// position before gr is touched.
			if (portal && welt->lookup(pos)->get_typ() != grund_t::tunnelboden) {
				continue;
			}
			// can_delete covers the whole route: after one failed square, no later raised ground
			// is taken down, though its way is still worked on.
			if (can_delete && !gr->hat_weg(w)) {
				if (weg_t const* const other = gr->get_weg_nr(0)) {
					gr->remove_way_with_objects(sp, other->get_waytype(), ribi_t::none);
					if (portal && welt->lookup(pos)->get_typ() != grund_t::tunnelboden) {
						continue;
					}
				}
				if (portal) {
					continue;  // the surface stays
				}
				// The order matters: the objects go first, the image is marked dirty while the
				// ground is still in place, then the ground leaves its square and is deleted.
				gr->obj_loesche_alle(sp);
				gr->mark_image_dirty();
				// The surface of the square before this one on the route is drawn anew. The first
				// square has none before it, hence the test of i.
				if (gr->is_visible() && gr->get_typ() == grund_t::tunnelboden && i > 0) {
					if (grund_t* const before = welt->lookup_kartenboden(positions[i - 1].get_2d())) {
						before->calc_bild();
						before->set_flag(grund_t::dirty);
					}
				}
				welt->access(pos.get_2d())->boden_entfernen(gr);
				delete gr;
			}
		}
		else {
			can_delete &= gr->remove_way_with_objects(sp, w, rem);
		}
	}
	// The empty text reports that some square kept its way, even though others may have been
	// cleared.
	return can_delete ? nullptr : "";
}


void wkz_wayremover_t::mark_tiles(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	route_t route;
	// This is the same check the work makes, so a route with a blocked square shows no markers at
	// all.
	if (!calc_route(welt, route, sp, start, end)) {
		return;
	}
	for (uint32 i = 0; i < route.get_count(); i++) {
		if (grund_t* const gr = welt->lookup(route.position_bei((uint16)i))) {
			zeiger_t* const marker = add_preview_marker(welt, gr, cursor_image, 0xFFFF);
			marker->mark_image_dirty(marker->get_bild(), 0);
		}
	}
}
