// The way tool and the city-road tool: a way along the route searched
// between two clicks, with a preview and its estimate in between; and the
// ground lookup and route drivers that the way tools share.

#include "kolwerkz.h"
#include "scenario_checker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/skin_besch.h"
#include "besch/sound_besch.h"
#include "besch/vehikel_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/wege/weg.h"
#include "dataobj/fahrer.h"
#include "dataobj/route.h"
#include "dataobj/hang.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "dings/leitung.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

// Searches, previews and builds ways between two clicks. init settles the descriptor in besch, and
// the later steps depend on it: classify_pos judges a square, mark_tiles shows the route with its
// cost, and perform_work searches the route again before building, so it does not rely on the
// preview. Both get their route from calc_route. The table here is shared by all way tools and
// holds the way last remembered for a slot, null until one is chosen. The drivers further down let
// a route search follow power lines or move like a vehicle.
weg_besch_t const* wkz_wegebau_t::remembered_ways[64] = {};

namespace {

// Every world makes grounds, so their world pointer is the current world.
karte_t* current_world() { return grund_t::get_welt(); }

uint16 current_month()
{
	karte_t const* const welt = current_world();
	// Without a world the month is 0, which timeline_allows and init treat as having no dates to
	// check.
	return welt ? welt->get_timeline_year_month() : 0;
}

bool is_tram(weg_besch_t const* besch) { return besch && besch->is_tram(); }

// Walks along power lines at a cost of one per step.
class electron_t : public fahrer_t
{
public:
	bool ist_befahrbar(grund_t const* gr) const override { return gr->get_leitung() != nullptr; }
	ribi_t::ribi get_ribi(grund_t const* gr) const override
	{
		leitung_t const* const lt = static_cast<leitung_t const*>(gr->get_leitung());
		return lt ? lt->get_ribi() : ribi_t::none;
	}
	waytype_t get_waytype() const override { return invalid_wt; }
	int get_kosten(grund_t const*, sint32, koord) const override { return 1; }
	// No square ends the search by itself, so a search with this driver needs its end given from
	// outside.
	bool ist_ziel(grund_t const*, grund_t const*) const override { return false; }
};

// A vehicle of the way type made for one search: it never enters the map,
// and it owns the descriptor it was made from.
class test_driver_t : public fahrer_t
{
public:
	test_driver_t(koord3d start, spieler_t* sp, waytype_t wt) :
		besch((uint8)wt, 500, vehikel_besch_t::diesel), vehicle(vehikelbauer_t::baue(start, sp, nullptr, &besch))
	{
		vehicle->set_flag(ding_t::off_map);
	}
	~test_driver_t() override { delete vehicle; }
	// A copy would hold the same vehicle pointer, and both destructors would delete it.
	test_driver_t(test_driver_t const&) = delete;
	test_driver_t& operator=(test_driver_t const&) = delete;

	bool ist_befahrbar(grund_t const* gr) const override { return driver()->ist_befahrbar(gr); }
	ribi_t::ribi get_ribi(grund_t const* gr) const override { return driver()->get_ribi(gr); }
	waytype_t get_waytype() const override { return driver()->get_waytype(); }
	int get_kosten(grund_t const* gr, sint32 speed, koord from) const override
	{
		return driver()->get_kosten(gr, speed, from);
	}
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override { return driver()->ist_ziel(gr, prev); }

private:
	fahrer_t const* driver() const { return vehicle; }
	// Must stay declared before vehicle: members are initialised in this order, and baue receives
	// the address of besch. The destructor body deletes the vehicle while besch still exists.
	vehikel_besch_t besch;
	vehikel_t* vehicle;
};

} // namespace


namespace {

// Makes a new driver for each call, or null for a type that no tool can search with.
// make_tool_driver hands the result, null included, on to the scenario check.
fahrer_t* plain_tool_driver(spieler_t* sp, koord3d const start, waytype_t const wt)
{
	switch (wt) {
		case powerline_wt: return new electron_t();
		case road_wt:
		case track_wt:
		case tram_wt:
		case monorail_wt:
		case maglev_wt:
		case narrowgauge_wt:
		case water_wt:
		case air_wt: return new test_driver_t(start, sp, wt);
		default: return nullptr;  // a parameter names no way type
	}
}

} // namespace


fahrer_t* make_tool_driver(karte_t* welt, spieler_t* sp, koord3d const start, waytype_t const wt, uint16 const tool_id)
{
	return scenario_checker_t::apply(plain_tool_driver(sp, start, wt), sp, welt ? welt->get_scenario() : nullptr, tool_id);
}


koord3d_vector_t route_positions(route_t const& route)
{
	koord3d_vector_t positions;
	positions.resize(route.get_count());
	for (uint32 i = 0; i < route.get_count(); i++) {
		positions.append(route.position_bei((uint16)i));
	}
	return positions;
}


// Returns the ground only if it carries a way of the type that the player may remove.
// ist_entfernbar answers with a message when removal is refused and with null when it is allowed,
// which is why the tests are negated.
grund_t* lookup_way_ground(spieler_t* const sp, karte_t* const welt, koord3d const pos, waytype_t const wt)
{
	grund_t* const gr = welt->lookup(pos);
	if (!gr) {
		return nullptr;
	}
	if (wt == powerline_wt) {
		if (ding_t* const lt = gr->get_leitung()) {
			return lt->ist_entfernbar(sp) ? nullptr : gr;
		}
	}
	// Tram tracks are stored as ways of track_wt and told apart by is_tram, so ordinary railway
	// track is turned down here.
	if (wt == tram_wt) {
		weg_t* const track = gr->get_weg(track_wt);
		return track && track->is_tram() && !track->ist_entfernbar(sp) ? gr : nullptr;
	}
	weg_t* const weg = gr->get_weg(wt);
	return weg && !weg->ist_entfernbar(sp) ? gr : nullptr;
}


bool timeline_allows(karte_t const* const welt, spieler_t const* const sp, uint16 const intro, uint16 const retire)
{
	uint16 const month = welt ? welt->get_timeline_year_month() : 0;
	// The dates are not applied when the month is 0, when there is no player, or for player number
	// 1.
	if (month == 0 || !sp || sp->get_player_nr() == 1) {
		return true;
	}
	// The retirement month itself is already too late: with intro 100 and retire 200, month 199
	// passes and month 200 does not.
	return intro <= month && month < retire;
}


// ---- the way tool ----

void wkz_wegebau_t::forget_remembered_ways()
{
	// The loop variable is a reference to the pointer; a plain copy would leave the table
	// unchanged.
	for (weg_besch_t const*& way : remembered_ways) {
		way = nullptr;
	}
}


// Resolves default_param in steps: as the name of a way, then as a number whose slot may hold a
// remembered way, and last by a search for that type in the given month. Callers that only want to
// look pass false for remember, so the table keeps the player's choice.
weg_besch_t const* wkz_wegebau_t::get_besch(uint16 const year_month, bool const remember) const
{
	if (!default_param) {
		return nullptr;
	}
	weg_besch_t const* found = wegbauer_t::get_besch(default_param, 0);
	if (!found) {
		int const n = atoi(default_param);
		// What this copy chose last is no other copy's: a command takes the type's first way.
		found = nwc_tool_t::is_carrying_out() ? nullptr : remembered_ways[n & 63];
		if (!found) {
			found = wegbauer_t::weg_search((waytype_t)n, -1, year_month, 0);
		}
	}
	if (found && remember) {
		// Trams get a slot of their own, because get_wtyp does not tell them from railway track.
		// Otherwise choosing one would replace the remembered way of the other.
		remembered_ways[found->is_tram() ? 7 : (found->get_wtyp() & 63)] = found;
	}
	return found;
}


uint16 wkz_wegebau_t::get_icon(spieler_t const*) const
{
	if (grund_t::underground_mode == grund_t::ugm_all) {
		// With ugm_all only a tool that names a tram way keeps its icon. A parameter that is
		// merely a number is not resolved here, so such a tool is hidden as well.
		weg_besch_t const* const named = default_param ? wegbauer_t::get_besch(default_param, 0) : nullptr;
		if (!is_tram(named)) {
			return 0xFFFF;
		}
	}
	return icon;
}


char const* wkz_wegebau_t::get_default_param(spieler_t const* sp) const
{
	if (!sp) {
		return default_param;
	}
	// Once init has chosen a way, its exact name is given instead of the parameter, so a receiver
	// does not have to resolve a number through its own remembered ways.
	if (besch) {
		return besch->get_name();
	}
	if (!default_param) {
		return nullptr;
	}
	weg_besch_t const* const found = get_besch(0, false);
	return found ? found->get_name() : default_param;
}


bool wkz_wegebau_t::is_selected(karte_t const* welt) const
{
	if (!welt) {
		return false;
	}
	// The player's current tool may be of another class; the cast then gives null and this tool
	// counts as not selected.
	wkz_wegebau_t const* const selected = dynamic_cast<wkz_wegebau_t const*>(welt->get_werkzeug(welt->get_active_player_nr()));
	if (!selected || selected->get_id() != get_id()) {
		return false;
	}
	uint16 const month = welt->get_timeline_year_month();
	// Compares the ways both tools resolve to, not their parameters: a tool with a number and one
	// with a name match if they lead to the same descriptor.
	return selected->get_besch(month, false) == get_besch(month, false);
}


char const* wkz_wegebau_t::get_tooltip(spieler_t const*) const
{
	weg_besch_t const* const b = get_besch(current_month(), false);
	if (!b) {
		return nullptr;
	}
	tooltip_with_price_maintenance(current_world(), b->get_name(), -(sint64)b->get_preis(), b->get_wartung());
	char speed[32];
	snprintf(speed, sizeof(speed), ", %dkm/h", (int)b->get_topspeed());
	size_t const n = strlen(tool_text_buffer);
	snprintf(tool_text_buffer + n, sizeof(tool_text_buffer) - n, "%s", speed);
	return tool_text_buffer;
}


waytype_t wkz_wegebau_t::get_waytype() const
{
	weg_besch_t const* const b = get_besch(current_month(), false);
	if (!b) {
		return invalid_wt;
	}
	return is_tram(b) ? tram_wt : b->get_wtyp();
}


bool wkz_wegebau_t::is_elevated() const
{
	// The same styp on an air way does not mean elevated.
	return besch && besch->get_styp() == 1 && besch->get_wtyp() != air_wt;
}


bool wkz_wegebau_t::remove_preview_necessary() const
{
	// An elevated preview can put new grounds on the map in mark_tiles. Before the first click
	// there is no such preview to clear.
	return !is_awaiting_start() && is_elevated();
}


bool wkz_wegebau_t::init(karte_t* const welt, spieler_t* const sp)
{
	two_click_werkzeug_t::init(welt, sp);
	if (success_sound == -1) {
		success_sound = sound_besch_t::get_compatible_sound_id(15);
	}
	uint16 const month = welt ? welt->get_timeline_year_month() : 0;
	// Only a local choice enters the remembered ways; a command carried out for someone else
	// leaves them alone.
	besch = get_besch(month, is_local_execution());
	if (!besch) {
		return false;
	}
	uint16 const cursor = skin_besch_t::bild_nr_of(besch->get_cursor(), 0);
	if (cursor != 0xFFFF) {
		cursor_image = cursor;
	}
	bool const outside_dates = month < besch->get_intro_year_month() || month >= besch->get_retire_year_month();
	// A month of 0 can fall outside the dates in the comparison above, so it is excluded here.
	if (month != 0 && sp && sp->get_player_nr() != 1 && outside_dates) {
		return false;
	}
	return true;
}


// Works through the square from its shape to what stands on it. A refusal can leave error at null;
// a message is set only where an object's or way's own refusal supplies one.
uint8 wkz_wegebau_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                  koord3d const&)
{
	error = nullptr;
	grund_t* gr = welt->lookup(pos);
	if (!gr || !hang_t::ist_wegbar(gr->get_weg_hang()) || !besch) {
		return 0;
	}
	// Below the surface only a tram may be laid, and only where the tunnel already has a road.
	if (gr->ist_tunnel() && !gr->ist_karten_boden() && !(is_tram(besch) && gr->hat_weg(road_wt))) {
		return 0;
	}
	bool const elevated = is_elevated();
	// An elevated way may cross a water square if the height there is not below the ground water
	// level.
	if (besch->get_wtyp() != water_wt && gr->ist_wasser() &&
	    !(elevated && welt->lookup_hgt(pos.get_2d()) >= welt->get_grundwasser())) {
		return 0;
	}
	if (elevated) {
		// For an elevated way the level above decides. If it is empty the way can be built; if it
		// holds a monorailboden, gr is now that upper ground and the checks below apply to it.
		gr = welt->lookup(pos + koord3d(0, 0, 1));
		if (!gr) {
			return RATE_PAIR;
		}
		if (gr->get_typ() != grund_t::monorailboden) {
			return 0;
		}
	}
	waytype_t const wt = besch->get_wtyp();
	if (weg_t* const weg = gr->get_weg(wt)) {
		// Existing roads and water ways are accepted whoever owns them; for the other types the
		// player must be allowed to remove the way.
		if (wt == road_wt || wt == water_wt) {
			return RATE_PAIR;
		}
		if (char const* const msg = weg->ist_entfernbar(sp)) {
			error = msg;
			return 0;
		}
		return RATE_PAIR;
	}
	if (sp) {
		for (uint8 i = 0; i < gr->get_shared_top(); i++) {
			ding_t* const d = gr->obj_bei(i);
			// Moving things do not block the square; what stands still must be removable by the
			// player.
			if (d->is_moving()) {
				continue;
			}
			if (char const* const msg = d->ist_entfernbar(sp)) {
				error = msg;
				return 0;
			}
		}
	}
	return RATE_PAIR;
}


void wkz_wegebau_t::calc_route(wegbauer_t& bauer, koord3d const& start, koord3d const& end)
{
	wegbauer_t::build_type_t type = is_tram(besch) ? (wegbauer_t::build_type_t)tram_wt : (wegbauer_t::build_type_t)besch->get_wtyp();
	if (is_elevated()) {
		type |= wegbauer_t::elevated_flag;
	}
	bauer.route_fuer(type, besch, nullptr, nullptr);
	// With ctrl the new way replaces what lies along the route, even a faster way. Without it
	// faster ways are kept.
	if (is_ctrl_pressed()) {
		bauer.set_keep_existing_ways(false);
		bauer.set_keep_existing_faster_ways(false);
	}
	else {
		bauer.set_keep_existing_faster_ways(true);
	}
	// The setting for straight ways counts only outside network games; there, ctrl alone asks for
	// a straight route.
	bool const straight = is_ctrl_pressed() || (umgebung_t::straight_way_without_control && !umgebung_t::network_game);
	if (straight) {
		program_log->message("wkz_wegebau()", "try straight route");
		bauer.calc_straight_route(start, end);
	}
	else {
		bauer.calc_route(start, end);
	}
	program_log->message("wkz_wegebau()", "builder found route with %d squares length.", (int)bauer.get_count());
}


char const* wkz_wegebau_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                        koord3d const& end)
{
	// The tool may have been chosen while the way was still offered.
	if (!besch || !timeline_allows(welt, sp, besch)) {
		return "";
	}
	wegbauer_t bauer(welt, sp);
	calc_route(bauer, start, end);
	// A route of fewer than two squares joins nothing, so it is treated as no route found.
	if (bauer.get_count() < 2) {
		return "";
	}
	// The sound is off only around baue; a return placed between these calls would leave it muted.
	welt->mute_sound(true);
	bauer.baue();
	welt->mute_sound(false);
	return nullptr;
}


void wkz_wegebau_t::mark_tiles(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	if (!besch) {
		return;
	}
	wegbauer_t bauer(welt, sp);
	calc_route(bauer, start, end);
	koord3d_vector_t const& route = bauer.get_route();
	if (route.get_count() < 2) {
		return;
	}
	// Negated because tooltip_with_price shows costs passed as negative amounts.
	win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", -bauer.calc_costs()));
	bool const elevated = is_elevated();
	waytype_t const wt = besch->get_wtyp();
	for (uint32 i = 0; i < route.get_count(); i++) {
		koord3d const pos = route[i] + koord3d(0, 0, elevated ? 1 : 0);
		grund_t* gr = welt->lookup(pos);
		if (!gr) {
			// An elevated way over open land: a ground the preview stands on.
			grund_t const* const below = welt->lookup(route[i]);
			gr = new monorailboden_t(welt, pos, below ? below->get_grund_hang() : 0);
			// If the plan does not take the new ground it still belongs to this method, so it is
			// deleted and the square gets no marker.
			if (!welt->access(pos.get_2d())->boden_hinzufuegen(gr)) {
				delete gr;
				continue;
			}
		}
		// Joins the directions already on the square with those of the route, so a route leaving a
		// north-south way to the east is previewed as a junction.
		ribi_t::ribi const dirs = (ribi_t::ribi)(gr->get_weg_ribi_unmasked(wt) | route.get_ribi(i));
		uint16 image;
		// The slope comes first, as a sloped square needs its own image whatever its directions.
		// Diagonal images are used only for curves on flat ground, if the way has them, and not
		// for power lines.
		if (gr->get_weg_hang() != 0) {
			image = besch->get_hang_bild_nr(gr->get_weg_hang(), 0);
		}
		else if (wt != powerline_wt && ribi_t::ist_kurve(dirs) && besch->has_diagonal_bild()) {
			image = besch->get_diagonal_bild_nr(dirs, 0);
		}
		else {
			image = besch->get_bild_nr(dirs, 0);
		}
		zeiger_t* const marker = add_preview_marker(welt, gr, image, 0xFFFF);
		marker->set_yoff((sint8)-gr->get_weg_yoff());
		marker->mark_image_dirty(marker->get_bild(), 0);
	}
}


// ---- the city-road tool ----

weg_besch_t const* wkz_build_cityroad::get_besch(uint16, bool) const
{
	// Neither the parameter nor the month matters: the world decides which road its cities use.
	// Without a world there is none, and init then refuses the tool.
	karte_t const* const welt = current_world();
	return welt ? welt->get_city_road() : nullptr;
}


char const* wkz_build_cityroad::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                             koord3d const& end)
{
	if (!besch) {
		return "";
	}
	wegbauer_t bauer(welt, sp);
	// Set before baue, which is where the squares are built. Otherwise the route is searched as
	// for the plain way tool.
	bauer.set_build_sidewalk(true);
	calc_route(bauer, start, end);
	if (bauer.get_count() < 2) {
		return "";
	}
	welt->mute_sound(true);
	bauer.baue();
	welt->mute_sound(false);
	return nullptr;
}
