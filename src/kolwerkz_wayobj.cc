// The way-object tools: overhead wires built or removed along the existing
// way between two clicks, with a preview and its estimate.

#include "kolwerkz.h"

#include <cstdlib>

#include "besch/skin_besch.h"
#include "besch/way_obj_besch.h"
#include "boden/grund.h"
#include "dataobj/fahrer.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/route.h"
#include "dings/wayobj.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "koldepot.h"
#include "kolworld.h"
#include "utils/log.h"

// Strings or removes overhead wire along a route searched between two clicked squares. init()
// settles the wire and the way type in besch and wt; the route search, the preview and the work
// read them from there, so it has to succeed first. perform_work() searches the route afresh and
// does not rely on what mark_tiles() showed. The wire chosen last sits in one static pointer, so a
// building tool whose parameter names no wire picks up what another one chose.
way_obj_besch_t const* wkz_wayobj_t::remembered_wayobj = nullptr;


// The parameter's wire comes first, then the last one chosen, then a search for overhead wire on
// track_wt. A name that is not found falls through to the later choices, and callers check the
// result for null.
way_obj_besch_t const* wkz_wayobj_t::get_besch(karte_t const* welt) const
{
	if (way_obj_besch_t const* const named = default_param ? wayobj_t::find_besch(default_param) : nullptr) {
		return named;
	}
	// What this copy chose last is no other copy's: a command takes the first.
	if (remembered_wayobj && !nwc_tool_t::is_carrying_out()) {
		return remembered_wayobj;
	}
	uint16 const month = welt ? welt->get_timeline_year_month() : 0;
	return wayobj_t::wayobj_search(track_wt, overheadlines_wt, month);
}


waytype_t wkz_wayobj_t::get_waytype() const
{
	// When removing, the parameter is the number of a way type; when building, it is the name of a
	// wire.
	if (!build) {
		return default_param ? (waytype_t)atoi(default_param) : invalid_wt;
	}
	way_obj_besch_t const* const b = get_besch(grund_t::get_welt());
	return b ? b->get_wtyp() : invalid_wt;
}


bool wkz_wayobj_t::is_selected(karte_t const* welt) const
{
	if (!welt) {
		return false;
	}
	wkz_wayobj_t const* const selected = dynamic_cast<wkz_wayobj_t const*>(welt->get_werkzeug(welt->get_active_player_nr()));
	return selected && selected->build == build && selected->get_besch(welt) == get_besch(welt);
}


bool wkz_wayobj_t::init(karte_t* const welt, spieler_t* const sp)
{
	two_click_werkzeug_t::init(welt, sp);
	if (!build) {
		besch = nullptr;
		// Here ignore_wt marks a missing parameter, and init() then returns false.
		wt = default_param ? (waytype_t)atoi(default_param) : ignore_wt;
		return wt != ignore_wt;
	}
	besch = get_besch(welt);
	if (!besch) {
		return false;
	}
	// 0xFFFF means there is no cursor image; the tool then keeps the one it had.
	uint16 const cursor = skin_besch_t::bild_nr_of(besch->get_cursor(), 0);
	if (cursor != 0xFFFF) {
		cursor_image = cursor;
	}
	wt = besch->get_wtyp();
	remembered_wayobj = besch;
	return true;
}


// The last chosen wire is each copy's own: the command names the one chosen
// here, so that every copy strings and charges the same wire.
char const* wkz_wayobj_t::get_default_param(spieler_t const* sp) const
{
	if (!sp || !build || !besch) {
		return default_param;
	}
	return besch->get_name();
}


uint8 wkz_wayobj_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                 koord3d const&)
{
	if (lookup_way_ground(sp, welt, pos, wt)) {
		error = nullptr;
		return RATE_PAIR;
	}
	program_log->message("wkz_wayobj_t::is_within_limits()", "no ground on %s", pos.get_str());
	return 0;
}


bool wkz_wayobj_t::calc_route(karte_t* const welt, route_t& route, spieler_t* const sp, koord3d const& start,
                              koord3d const& end) const
{
	if (start == end) {
		route.clear();
		route.append(start);
		return true;
	}
	fahrer_t* const driver = make_tool_driver(welt, sp, start, wt, get_id());
	if (!driver) {
		return false;
	}
	bool const found = route.calc_route(welt, start, end, driver, 0, 0) != route_t::no_route;
	// The driver is needed for the search alone and is deleted whether or not a route was found.
	delete driver;
	return found;
}


char const* wkz_wayobj_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                       koord3d const& end)
{
	// An empty text refuses without words of its own; null at the end means success.
	if (build && (!besch || !timeline_allows(welt, sp, besch))) {
		return "";
	}
	route_t route;
	bool const found = calc_route(welt, route, sp, start, end);
	program_log->message("wkz_wayobj_t::work()", "route search returned %d", (int)found);
	if (!found) {
		return "Ways not connected";
	}
	koord3d_vector_t const positions = route_positions(route);
	if (build) {
		// The route follows any track between the ends: every square of it
		// must be the player's to wire, or nothing is strung.
		for (koord3d const& k : positions) {
			if (!lookup_way_ground(sp, welt, k, wt)) {
				return "Das Feld gehoert\neinem anderen Spieler\n";
			}
		}
	}
	for (uint32 i = 0; i < positions.get_count(); i++) {
		if (build) {
			wayobj_t::extend_wayobj(welt, positions[i], sp, positions.get_ribi(i), besch);
			continue;
		}
		grund_t* const gr = welt->lookup(positions[i]);
		// A crossing may carry the wire of the other way too: that one stays.
		wayobj_t* const wire = gr ? static_cast<wayobj_t*>(gr->get_wayobj(wt)) : nullptr;
		// ist_entfernbar() returns a refusal text, so null means the wire may go. A refused wire
		// stays, and the rest of the route is still worked on.
		if (wire && !wire->ist_entfernbar(sp)) {
			wire->entferne(sp);
			delete wire;
		}
	}
	for (koord3d const& k : { positions.front(), positions.back() }) {
		grund_t const* const gr = welt->lookup(k);
		if (depot_t* const depot = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr) {
			depot->rebuild_window_lists();
		}
	}
	return nullptr;
}


void wkz_wayobj_t::mark_tiles(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	route_t route;
	if (!calc_route(welt, route, sp, start, end) || (build && !besch)) {
		return;
	}
	koord3d_vector_t const positions = route_positions(route);
	sint64 costs = 0;  // a long route of a dear wire passes 32 bits
	for (uint32 i = 0; i < positions.get_count(); i++) {
		grund_t* const gr = welt->lookup(positions[i]);
		if (!gr) {
			continue;
		}
		ribi_t::ribi dirs = positions.get_ribi(i);
		wayobj_t const* const existing = static_cast<wayobj_t const*>(gr->get_wayobj(wt));
		if (!build) {
			if (existing) {
				costs += existing->get_besch() ? (sint64)existing->get_besch()->get_preis() : 0;
				zeiger_t* const marker = add_preview_marker(welt, gr, cursor_image, 0xFFFF);
				marker->mark_image_dirty(marker->get_bild(), 0);
			}
			continue;
		}
		// Each square is charged first and credited again below if its wire is at least as fast.
		// With a price of 500, ten squares and four of them already as good, this gives 5000 -
		// 2000 = 3000.
		costs += (sint64)besch->get_preis();
		if (existing) {
			// The preview shows the wire as it will look once joined to the directions already
			// strung here.
			dirs = (ribi_t::ribi)(dirs | existing->get_dir());
			if (existing->get_besch() && existing->get_besch()->get_topspeed() >= besch->get_topspeed()) {
				costs -= (sint64)besch->get_preis();  // already as good here
			}
		}
		uint16 back;
		uint16 front;
		// Slopes are tested before curves, so a sloped square never asks for a diagonal image.
		if (gr->get_weg_hang() != 0) {
			back = besch->get_back_slope_image_id(gr->get_weg_hang());
			front = besch->get_front_slope_image_id(gr->get_weg_hang());
		}
		else if (ribi_t::ist_kurve(dirs) && besch->has_diagonal_bild()) {
			back = besch->get_back_diagonal_image_id(dirs);
			front = besch->get_front_diagonal_image_id(dirs);
		}
		else {
			back = besch->get_back_image_id(dirs);
			front = besch->get_front_image_id(dirs);
		}
		zeiger_t* const marker = add_preview_marker(welt, gr, back, front);
		marker->mark_image_dirty(marker->get_bild(), 0);
	}
	// The sum is kept positive above and negated here, to be shown as an expense.
	win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", -costs));
}
