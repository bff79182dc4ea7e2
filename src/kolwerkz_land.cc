// The land height tools: raising and lowering grid points, giving a ground
// a slope, and giving it back its natural one.

#include "kolwerkz.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/hang.h"
#include "dataobj/network.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/gebaeude.h"
#include "dings/groundobj.h"
#include "dings/label.h"
#include "dings/leitung.h"
#include "dings/pillar.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "besch/groundobj_besch.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "gui/reliefkarte.h"

namespace {

// Reshapes the land in two ways: by moving grid points up or down, on a click or along a drag, and
// by giving one square a chosen slope, a new height or its natural shape. A drag keeps the height
// read at its first move and passes it as default_param, so the shared work routine tells a drag
// step from a click by that text. The slope tools share one routine, which turns a code into a
// target slope and position, makes its checks, and then changes or replaces the ground. Money is
// booked only after the land has changed.
char const* const too_close_to_edge = "Zu nah am Kartenrand";
char const* const max_height_difference = "Maximum tile height difference reached.";
char const* const tile_not_empty = "Tile not empty.";
char const* const underground_terraforming = "Terraforming not possible\nhere in underground view";

// Tooltips are built without a world argument, so the world comes from grund_t and may be absent.
settings_t const* world_settings()
{
	karte_t const* const welt = grund_t::get_welt();
	return welt ? &welt->get_settings() : nullptr;
}

// Takes a pointer to a settings_t member, so one helper serves both land prices. Without a world
// the price is 0.
sint64 setting_or_zero(sint64 settings_t::*field)
{
	settings_t const* const s = world_settings();
	return s ? s->*field : 0;
}

} // namespace


// ---- raise and lower ----

char const* wkz_raise_lower_base_t::check_funds(karte_t* const welt, spieler_t* const sp)
{
	// Money never limits a call without a player, a free play game or player number 1.
	if (!sp || welt->get_settings().is_freeplay() || sp->get_player_nr() == 1) {
		return nullptr;
	}
	// Cash and assets count together: -500 in cash with 800 in assets gives 300 and passes. A sum
	// of exactly zero passes too.
	sint64 const funds = sp->get_finance_history_month(0, spieler_t::COST_CASH)
	                     + sp->get_finance_history_month(0, spieler_t::COST_ASSETS);
	return funds < 0 ? "Out of funds" : nullptr;
}


// Reads the ground at the corner that belongs to this grid point, so a raised corner of a slope
// counts. A point without a ground falls back on the stored grid height.
sint16 wkz_raise_lower_base_t::grid_height(karte_t* const welt, koord const k)
{
	grund_t const* const gr = welt->lookup_kartenboden_gridcoords(k);
	if (!gr) {
		return welt->lookup_hgt(k);
	}
	return gr->get_hoehe(welt->get_corner_to_operate(k));
}


uint16 wkz_raise_lower_base_t::get_icon(spieler_t const*) const
{
	return grund_t::underground_mode == grund_t::ugm_all ? 0xFFFF : icon;
}


// Steps the point towards the target and adds to n what each step reports. A step that reports 0
// is stuck and must end its loop, which would otherwise run forever. n keeps the changes made even
// when the result is false, so the caller can charge for them.
bool wkz_raise_lower_base_t::drag_to_height(karte_t* const welt, koord const k, sint16 const target, int& n)
{
	while (welt->lookup_hgt(k) < target) {
		int const changed = welt->raise_grid_point(k);
		n += changed;
		if (changed == 0) {
			break;
		}
	}
	while (welt->lookup_hgt(k) > target) {
		int const changed = welt->lower_grid_point(k);
		n += changed;
		if (changed == 0) {
			break;
		}
	}
	return welt->lookup_hgt(k) == target;
}


char const* wkz_raise_lower_base_t::raise_or_lower(karte_t* const welt, spieler_t* const sp, koord3d const pos,
                                                   bool const raise)
{
	koord const k = pos.get_2d();
	// A missing or empty parameter marks a click. During a drag it only closes the drag, and the
	// land must not move once more.
	if (is_dragging && (!default_param || !*default_param)) {
		// The click that ends a drag.
		is_dragging = false;
		return nullptr;
	}
	if (char const* const funds = check_funds(welt, sp)) {
		return funds;
	}
	if (!welt->is_within_grid_limits(k)) {
		return too_close_to_edge;
	}
	sint8 const h = (sint8)get_drag_height(welt, k);
	if (raise && h > karte_t::get_maximumheight()) {
		return max_height_difference;
	}
	if (!raise && h < welt->get_grundwasser()) {
		return "";
	}
	int n = 0;
	bool ok;
	// A click asks for a single step and fails when nothing changed. A drag levels to the height
	// in the parameter, which may take several steps or none.
	if (!default_param || !*default_param) {
		n = raise ? welt->raise_grid_point(k) : welt->lower_grid_point(k);
		ok = n != 0;
	}
	else {
		// A drag's height comes with the command: land above the maximum is
		// refused as for a click, and the heights cannot go below -128.
		sint16 const target = (sint16)atoi(default_param);
		if (target > karte_t::get_maximumheight()) {
			return max_height_difference;
		}
		if (target < -127) {
			return "";
		}
		ok = drag_to_height(welt, k, target, n);
	}
	// Booked before ok is tested: a drag that made 5 changes and then got stuck still pays 5 times
	// the price.
	if (n > 0) {
		spieler_t::book_unless_public(sp, welt->get_settings().cost_alter_land * n, k, spieler_t::COST_CONSTRUCTION);
	}
	if (!ok) {
		return tile_not_empty;
	}
	// Only a drag arrives here with n at 0, when the point already had the target height; a click
	// without any change was refused just above.
	return n == 0 ? "" : nullptr;
}


char const* wkz_raise_lower_base_t::move(karte_t* const welt, spieler_t* const sp, uint16 const buttons, koord3d const pos)
{
	if (char const* const funds = check_funds(welt, sp)) {
		return funds;
	}
	if (buttons != 1) {
		return nullptr;
	}
	// Only the first move reads the height, so later points are levelled to it instead of
	// following the terrain.
	if (!is_dragging) {
		drag_height = get_drag_height(welt, pos.get_2d());
	}
	is_dragging = true;
	char param[16];
	snprintf(param, sizeof(param), "%i", (int)drag_height);
	// The parameter points into a local buffer, so it has to be reset before this method returns.
	// While it is set, work() takes the call as a drag step.
	default_param = param;
	char const* result = nullptr;
	if (umgebung_t::network_game) {
		// The command copies the parameter; every copy levels at its step.
		network_send_to_server(new nwc_tool_t(welt, sp, this, pos, (uint32)welt->get_steps(), welt->get_map_counter(), false));
	}
	else {
		result = work(welt, sp, pos);
	}
	default_param = nullptr;
	return result;
}


// Keeps the tools within the underground view level. Raising passes margin -1 and lowering 1: at
// level 3, a raising drag to 4 goes on (4 - 1 = 3) and one to 5 is cancelled, while a lowering
// drag to 2 goes on and one to 3 is cancelled. With the drag cancelled, the next move reads a
// fresh height.
char const* wkz_raise_lower_base_t::check_pos(karte_t* const welt, koord3d const pos, sint16 const margin)
{
	sint16 const level = grund_t::underground_level;
	if (is_dragging && drag_height + margin > level) {
		is_dragging = false;
		return "";
	}
	koord const k = pos.get_2d();
	if (!welt->is_within_grid_limits(k)) {
		return "";
	}
	return get_drag_height(welt, k) > level ? underground_terraforming : nullptr;
}


char const* wkz_raise_t::get_tooltip(spieler_t const*) const
{
	return tooltip_with_price("Anheben", setting_or_zero(&settings_t::cost_alter_land));
}


char const* wkz_raise_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	return check_pos(welt, pos, -1);
}


char const* wkz_raise_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	return raise_or_lower(welt, sp, pos, true);
}


char const* wkz_lower_t::get_tooltip(spieler_t const*) const
{
	return tooltip_with_price("Absenken", setting_or_zero(&settings_t::cost_alter_land));
}


char const* wkz_lower_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	return check_pos(welt, pos, 1);
}


char const* wkz_lower_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	return raise_or_lower(welt, sp, pos, false);
}


// ---- set slope and restore slope ----

char const* wkz_setslope_t::get_tooltip(spieler_t const*) const
{
	return tooltip_with_price("Built artifical slopes", setting_or_zero(&settings_t::cost_set_slope));
}


char const* wkz_restoreslope_t::get_tooltip(spieler_t const*) const
{
	return tooltip_with_price("Restore natural slope", setting_or_zero(&settings_t::cost_set_slope));
}


// Looks the ground up at the exact height of pos, so tunnels can be reshaped as well as the
// surface. When everything is shown underground, only tunnels qualify.
char const* wkz_setslope_t::check_slope_pos(karte_t* const welt, koord3d const pos)
{
	grund_t const* const gr = welt->lookup(pos);
	if (!gr) {
		return "";
	}
	if (grund_t::underground_mode == grund_t::ugm_all && !gr->ist_tunnel()) {
		return underground_terraforming;
	}
	return nullptr;
}


char const* wkz_setslope_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	return check_slope_pos(welt, pos);
}


char const* wkz_setslope_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	// No parameter is no code: the set-slope tool always names one.
	if (!default_param) {
		return "";
	}
	return set_slope(welt, sp, pos, atoi(default_param));
}


char const* wkz_restoreslope_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	// The code is fixed here, so this tool needs no parameter.
	return wkz_setslope_t::set_slope(welt, sp, pos, wkz_setslope_t::SLOPE_RESTORE);
}


namespace {

// What stands on the ground forbids reshaping it. A transformer is built on
// flat land only and draws no slope.
bool blocks_reshaping(grund_t const* gr, spieler_t const* sp)
{
	// A result from kann_alle_obj_entfernen() is a refusal, so it blocks. Ways or a power line
	// alone pass, because set_slope() has its own rules for them; both together do not.
	return gr->get_grund_hang() != gr->get_weg_hang() || gr->get_halt().is_bound() || gr->kann_alle_obj_entfernen(sp)
	       || gr->find<gebaeude_t>() || gr->get_depot() || (gr->get_leitung() && gr->hat_wege())
	       || gr->hat_weg(air_wt) || gr->find<label_t>() || gr->get_typ() == grund_t::brueckenboden
	       || gr->find<pumpe_t>() || gr->find<senke_t>();
}


// The directions of the ground's ways and power line together.
ribi_t::ribi ways_and_line_ribi(grund_t const* gr)
{
	ribi_t::ribi r = ribi_t::none;
	for (int i = 0; i < 2; i++) {
		if (weg_t const* const w = gr->get_weg_nr(i)) {
			r |= w->get_ribi_unmasked();
		}
	}
	// The cast also gives null when the ground has no line at all.
	if (leitung_t const* const line = dynamic_cast<leitung_t const*>(gr->get_leitung())) {
		r |= line->get_ribi();
	}
	return r;
}


// The player may remove what lies on the ground, its ways included.
bool may_clear(grund_t const* gr, spieler_t* sp)
{
	if (gr->kann_alle_obj_entfernen(sp)) {
		return false;
	}
	for (int i = 0; i < 2; i++) {
		weg_t* const w = gr->get_weg_nr(i);
		// As with the objects above, a non-null result is the reason for a refusal.
		if (w && w->ist_entfernbar(sp)) {
			return false;
		}
	}
	return true;
}


// Brings the surroundings in line once a surface square has its final slope and height; gr must
// already be the new ground if it was replaced.
void after_surface_change(karte_t* welt, spieler_t* sp, grund_t* gr, sint8 slope)
{
	koord const k = gr->get_pos().get_2d();
	sint8 const water = welt->get_grundwasser();
	if (slope != (sint8)0) {
		// A ground object without pictures for every slope cannot stay.
		if (groundobj_t* const obj = static_cast<groundobj_t*>(gr->suche_obj(ding_t::groundobj))) {
			if (obj->get_besch()->get_phases() != 16) {
				obj->entferne(sp);
				delete obj;
			}
		}
		// A water way sloped at the water level is joined to the sea when the square on the side
		// opposite to the slope's direction is water.
		if (gr->get_hoehe() == water && gr->hat_weg(water_wt)) {
			koord const towards = k - koord((unsigned char)ribi_from_hang(slope));
			grund_t* const other = welt->lookup_kartenboden(towards);
			if (other && other->ist_wasser()) {
				gr->weg_erweitern(water_wt, ribi_t::rueckwaerts(ribi_from_hang(slope)));
				other->calc_bild();
			}
		}
	}
	for (sint16 dy = -1; dy <= 1; dy++) {
		for (sint16 dx = -1; dx <= 1; dx++) {
			if (grund_t* const nb = welt->lookup_kartenboden(k + koord(dx, dy))) {
				nb->calc_bild();
			}
		}
	}
	// The grid stores one corner of the square, the one that slope values from 8 up raise: height
	// 2 with slope 9 stores 3, with slope 4 it stores 2. Under water the lower value wins, so a
	// sea bed at -5 stays there when the water is at -2.
	sint8 const grid = gr->ist_wasser() ? (sint8)std::min<sint16>(water, welt->lookup_hgt(k))
	                                    : (sint8)(gr->get_hoehe() + (gr->get_grund_hang() >= 8 ? 1 : 0));
	welt->set_grid_hgt(k, grid);
	reliefkarte_t::square_changed(k);
}

} // namespace


// Works in two phases: n and code are first turned into the final position and slope, with
// refusals that leave the land untouched, and then the ground is changed. Codes up to 14 name a
// slope directly; the SLOPE_ constants are relative to the present ground.
char const* wkz_setslope_t::set_slope(karte_t* const welt, spieler_t* const sp, koord3d const pos, int code)
{
	// A code beyond the table would reach the ground as a slope.
	if (code < 0 || code > SLOPE_RESTORE) {
		return "";
	}
	grund_t* gr = welt->lookup(pos);
	if (!gr) {
		return "";
	}
	sint8 const water = welt->get_grundwasser();
	if (pos.z < water && !gr->ist_tunnel()) {
		return max_height_difference;
	}
	if (code == SLOPE_RESTORE && gr->get_typ() != grund_t::boden && gr->get_typ() != grund_t::wasser) {
		return "No suitable ground!";
	}
	if (blocks_reshaping(gr, sp)) {
		return tile_not_empty;
	}
	koord const k = pos.get_2d();
	// With both diagonal neighbours on the map, all eight squares around this one are too.
	if (!welt->is_within_limits(k + koord(1, 1)) || !welt->is_within_limits(k - koord(1, 1))) {
		return too_close_to_edge;
	}
	koord3d n = pos;
	if (gr->hat_wege() || gr->get_leitung()) {
		// Only the end of a way can be reshaped.
		ribi_t::ribi const r = ways_and_line_ribi(gr);
		if (code == SLOPE_RESTORE || !ribi_t::ist_einfach(r)) {
			return tile_not_empty;
		}
		if (code <= 14 && r != ribi_t::rueckwaerts(ribi_from_hang((sint8)code))) {
			return tile_not_empty;
		}
		// Up and down undo each other at a way's end. A flat end at 3 goes up to a ramp at 3, and
		// down again to flat at 3; it goes down to a ramp at 2, and up again to flat at 3. A ramp
		// facing the other way is refused.
		if (code == SLOPE_UP) {
			if (gr->get_weg_hang() == (sint8)0) {
				code = hang_from_ribi(r);
			}
			else if (gr->get_weg_hang() != hang_from_ribi(ribi_t::rueckwaerts(r))) {
				return max_height_difference;
			}
		}
		else if (code == SLOPE_DOWN) {
			if (gr->get_grund_hang() == hang_from_ribi(r)) {
				// The result would be flat land at the water level, which is turned into water
				// further down.
				if (pos.z == water && !gr->ist_tunnel()) {
					return tile_not_empty;
				}
			}
			else {
				if (gr->get_grund_hang() != (sint8)0) {
					return max_height_difference;
				}
				code = hang_from_ribi(ribi_t::rueckwaerts(r));
				n.z--;
				if (welt->lookup(n)) {
					return tile_not_empty;
				}
			}
		}
	}
	if (code == SLOPE_RESTORE) {
		sint8 height = n.z;
		code = welt->calc_natural_slope(k, height);
		n.z = height;
		program_log->message("natural_slope", "%i", code);
	}
	else if (code == SLOPE_DOWN) {
		code = (sint8)0;
		if (gr->get_grund_hang() == (sint8)0) {
			n.z--;
		}
	}
	else if (code == SLOPE_UP) {
		if (n.z >= karte_t::get_maximumheight()) {
			return max_height_difference;  // and the height would wrap at 127
		}
		code = (sint8)0;
		n.z++;
	}
	sint8 const slope = (sint8)code;
	if (n.z < water && !gr->ist_tunnel()) {
		// Water stays at the water level (its image puts it back there,
		// leaving what lies on it below), and land goes no lower.
		return max_height_difference;
	}
	if (n.z != pos.z && welt->lookup(n)) {
		return tile_not_empty;
	}
	// A slope reaches into the level above, so the ground there must have every corner raised that
	// this one raises: slope 12 fits under 12 but not under 0. Skipped when the square sinks by
	// one, as the place above is then its own old position.
	if (n.z >= pos.z) {
		grund_t const* const above = welt->lookup(n + koord3d(0, 0, 1));
		if (above && (slope & ~above->get_weg_hang()) != 0) {
			return tile_not_empty;
		}
	}
	// The mirror case: corners raised by the ground below must be raised here too, so 9 below
	// needs a slope containing 9.
	if (n.z <= pos.z) {
		grund_t const* const below = welt->lookup(n - koord3d(0, 0, 1));
		if (below && (below->get_weg_hang() & ~slope) != 0) {
			return tile_not_empty;
		}
	}
	// Flat land exactly at the water level counts as water, so these two cases need another kind
	// of ground and not just a new slope.
	bool const to_water = !gr->ist_wasser() && slope == (sint8)0 && n.z == water && !gr->ist_tunnel();
	bool const to_land = gr->ist_wasser() && (n.z > water || slope != (sint8)0);
	if ((n.z != pos.z || to_water || to_land) && gr->find<pillar_t>()) {
		// A bridge's pillars stand in a stack from this height up to its deck.
		return tile_not_empty;
	}
	sint16 const top = (sint16)(n.z + (slope != (sint8)0 ? 1 : 0));
	// The land stays within the world's height as the raise tool keeps it.
	if (top > karte_t::get_maximumheight()) {
		return max_height_difference;
	}
	// Compares the highest point of the new shape with each neighbour's base height: height 4 with
	// a slope has its top at 5, which a neighbour at 3 allows and one at 2 does not.
	if (gr->get_typ() == grund_t::boden) {
		for (koord const d : { koord::west, koord::east, koord::north, koord::south }) {
			grund_t const* const nb = welt->lookup_kartenboden(k + d);
			if (nb && abs(nb->get_hoehe() - top) > 2) {
				return max_height_difference;
			}
		}
	}
	if (n == pos && slope == gr->get_grund_hang()) {
		return "";
	}
	// The last check before anything is altered; after it only the levelling of a water square can
	// still refuse.
	if (!may_clear(gr, sp)) {
		return tile_not_empty;
	}

	planquadrat_t* const plan = welt->access(k);
	if (to_water) {
		// Land becomes water.
		gr->obj_loesche_alle(sp);
		grund_t* const sea = new wasser_t(welt, n);
		plan->kartenboden_setzen(sea);
		// The steps after the branches work on gr, so it has to follow the replacement.
		gr = sea;
	}
	else if (to_land) {
		// Water becomes land, the square first levelled to the water.
		if (!welt->level_square(sp, k, water, false, true)) {
			return tile_not_empty;
		}
		// Looked up again because the levelling may have put another ground here.
		gr = welt->lookup_kartenboden(k);
		gr->obj_loesche_alle(sp);
		grund_t* const land = new boden_t(welt, n, slope);
		plan->kartenboden_setzen(land);
		gr = land;
	}
	else {
		// Both comparisons must come before the setters below overwrite the old values.
		bool const moved = gr->get_pos() != n;
		bool const reshaped = gr->get_grund_hang() != slope;
		gr->set_grund_hang(slope);
		gr->set_pos(n);
		gr->clear_flag(grund_t::marked);
		gr->set_flag(grund_t::dirty);
		for (uint8 i = 0; i < gr->get_top(); i++) {
			ding_t* const d = gr->obj_bei(i);
			// Objects hold their own position and have to follow the ground; trees also have an
			// offset that depends on the slope.
			if (moved) {
				d->set_pos(n);
			}
			if (reshaped && d->get_typ() == ding_t::baum) {
				static_cast<baum_t*>(d)->recalc_offset();
			}
		}
		// Surface grounds get their image in after_surface_change(), together with their
		// neighbours.
		if (!gr->ist_karten_boden()) {
			gr->calc_bild();
		}
		// Reshaped, the line may reach lines it did not before: they join its net.
		if (leitung_t* const line = static_cast<leitung_t*>(gr->get_leitung())) {
			line->relink();
		}
	}
	if (gr->ist_karten_boden()) {
		after_surface_change(welt, sp, gr, slope);
	}
	// One fixed price for each successful call, whatever the change in height.
	spieler_t::book_unless_public(sp, welt->get_settings().cost_set_slope, k, spieler_t::COST_CONSTRUCTION);
	return nullptr;
}
