// The way builder's step test: whether its way may go from one ground onto
// the next, and what that step costs the route search.
#include "wegbauer.h"
#include "../dataobj/scenario.h"

#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/monorailboden.h"
#include "../boden/wege/weg.h"
#include "../dataobj/crossing_logic.h"
#include "../dataobj/hang.h"
#include "../dings/crossing.h"
#include "../dings/gebaeude.h"
#include "../dings/leitung.h"
#include "../dings/pumpe.h"
#include "../dings/senke.h"
#include "../kolmenu_two_click.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../player/spieler.h"

namespace {

// The two grounds that stand for a missing level above an elevated step.
// They are never part of the map and live as long as the program.
monorailboden_t* scratch_ground(karte_t* welt, int which)
{
	static monorailboden_t* grounds[2] = { nullptr, nullptr };
	if (!grounds[which]) {
		grounds[which] = new monorailboden_t(welt, koord3d::invalid, 0);
	}
	return grounds[which];
}

// The way must lead through on both sides and the step must cut it at a right angle. A way
// north-south lets a step east pass; a way pointing only north, or a step north, does not.
bool is_straight_through(ribi_t::ribi way, ribi_t::ribi r)
{
	return ribi_t::ist_gerade(way) && !ribi_t::ist_einfach(way) && ribi_t::ist_gerade(r) && (way & r) == 0;
}

// Whether the ground carries a way of another type besides the one of wt.
bool has_other_way(grund_t const* gr, weg_t const* own)
{
	// Where the own way is present only a second one counts; without it any way is another one.
	return own ? gr->has_two_ways() : gr->hat_wege();
}

} // namespace

grund_t const* wegbauer_t::lookup_shared(koord3d const pos) const
{
	// A ground that belongs to a two-click preview is reported as none, so a preview on display
	// does not change the outcome of a step.
	grund_t const* const gr = welt->lookup(pos);
	return two_click_werkzeug_t::is_preview_ground(gr) ? nullptr : gr;
}


// The two arguments are not alike. A null a, something without an owner, passes for everybody; a
// null b passes only if a is null or player number 1. Number 1 on either side is accepted.
bool wegbauer_t::check_owner(spieler_t const* a, spieler_t const* b)
{
	return a == nullptr || a == b || a->get_player_nr() == 1 || (b && b->get_player_nr() == 1);
}


// Tests only that slopes lie lengthwise to the step, not that the edges meet in height; callers
// compare get_vmove for that. On a step east a slope facing north fails, while flat ground passes
// in any direction.
bool wegbauer_t::check_slope(grund_t const* from, grund_t const* to)
{
	if (from == to) {
		return hang_t::ist_wegbar(from->get_weg_hang());
	}
	ribi_t::ribi const along = ribi_t::doppelt(ribi_from_koord(from->get_pos().get_2d(), to->get_pos().get_2d()));
	for (grund_t const* const gr : { from, to }) {
		sint8 const slope = gr->get_weg_hang();
		if (slope != 0 && ribi_t::doppelt(ribi_from_hang(slope)) != along) {
			return false;
		}
	}
	return true;
}


// Decides whether the way of another type on this square can be crossed in direction r. Ways of
// the own type are no obstacle here.
bool wegbauer_t::can_cross_way(ribi_t::ribi const r, grund_t const* gr, waytype_t const wtyp) const
{
	if (!gr->hat_wege()) {
		return true;
	}
	waytype_t const k = as_track_way(wtyp);
	weg_t const* const first = gr->get_weg_nr(0);
	weg_t const* const second = gr->get_weg_nr(1);
	// A ground with two ways that are both of other types has no room for a third.
	if (second && first->get_waytype() != k && second->get_waytype() != k) {
		return false;
	}
	// w is the way of the other type. If the only way here is of the own type, second is null and
	// nothing has to be crossed.
	weg_t const* const w = first->get_waytype() != k ? first : second;
	if (!w) {
		return true;
	}
	// Tram track and road share a square in any direction, so neither the owner nor the angle is
	// looked at.
	bool const tram_in_street = k == road_wt && w->is_tram();
	if (tram_in_street || ((build_type & kind_mask) == tram_track && w->get_waytype() == road_wt)) {
		return true;
	}
	if (!check_owner(w->get_besitzer(), sp)) {
		return false;
	}
	if (crossing_t const* const cr = gr->find<crossing_t>()) {
		// f is the index of the own way among the two. A crossing that stands has fixed axes, so r
		// must follow the one the own way already has.
		uint8 const f = first->get_waytype() != k ? 1 : 0;
		return cr->get_dir() == f ? ribi_t::ist_gerade_ns(r) : ribi_t::ist_gerade_ow(r);
	}
	// New crossings are made only on the surface; those already standing were dealt with above.
	if ((build_type & underground_flag) || gr->ist_tunnel() || (build_type & elevated_flag) ||
	    gr->get_typ() == grund_t::monorailboden) {
		return false;
	}
	// The two way types also need a crossing that is available at the present game date.
	if (!crossing_logic_t::get_crossing(k, w->get_waytype(), 0, 0, welt->get_timeline_year_month())) {
		return false;
	}
	return is_straight_through(w->get_ribi_unmasked(), r);
}


bool wegbauer_t::can_pass_powerline(ribi_t::ribi const r, grund_t const* gr)
{
	// No direction means a square tested against itself: nothing is crossed yet.
	if (r == ribi_t::none) {
		return true;
	}
	if (leitung_t const* const lt = gr->find<leitung_t>()) {
		return is_straight_through(lt->get_ribi(), r) && !gr->ist_tunnel();
	}
	return !gr->find<pumpe_t>() && !gr->find<senke_t>();
}


// r points out of the building's square towards the neighbour, so the caller passes r for from and
// the reverse for to.
bool wegbauer_t::can_enter_building(grund_t const* gr, ribi_t::ribi const r) const
{
	if (r == ribi_t::none || gr->get_shared_top() == 0) {
		return true;
	}
	gebaeude_t const* gb = gr->find<gebaeude_t>();
	if (!gb) {
		ding_t const* const depot = gr->get_depot();
		// A depot accepts only ways of its own type, whatever its layout.
		if (depot && depot->get_waytype() != (waytype_t)(build_type & kind_mask)) {
			return false;
		}
		gb = static_cast<gebaeude_t const*>(depot);
	}
	if (!gb || !gb->get_tile() || !gb->get_tile()->get_besch()) {
		return true;
	}
	static ribi_t::ribi const entry[4] = { ribi_t::south, ribi_t::east, ribi_t::north, ribi_t::west };
	int const layouts = gb->get_tile()->get_besch()->get_all_layouts();
	int const layout = gb->get_tile()->get_layout() & 3;
	// The number of layouts tells how a building can be reached. An odd number means from no side.
	// With four, only the side of the layout counts: layout 1 opens to the east. With other even
	// numbers the way may use both ends of one axis: layout 0 north and south, layout 1 east and
	// west.
	if (layouts & 1) {
		return false;
	}
	if (layouts == 4) {
		return r == entry[layout];
	}
	return ribi_t::ist_gerade((ribi_t::ribi)(r | ribi_t::doppelt(entry[layout & 1])));
}


// Checks what lies under an elevated way at to, then makes both pointers refer to the level above.
// All later tests of the step see those upper grounds. On false the pointers are unchanged.
bool wegbauer_t::lift_for_elevated(grund_t const*& from, grund_t const*& to, ribi_t::ribi const r) const
{
	koord const to2d = to->get_pos().get_2d();
	if (to->hat_weg(air_wt) || welt->lookup_hgt(to2d) < welt->get_grundwasser() || !can_pass_powerline(r, to) ||
	    (!to->ist_karten_boden() && to->get_typ() != grund_t::monorailboden) || to->ist_bruecke() ||
	    to->ist_tunnel()) {
		return false;
	}
	gebaeude_t const* gb = to->find<gebaeude_t>();
	if (!gb) {
		gb = static_cast<gebaeude_t const*>(to->get_depot());
	}
	if (gb) {
		// Only a building of one level fits under the way.
		bool const tall = gb->get_tile() && gb->get_tile()->get_hintergrund(0, 1, 0) != ding_t::IMG_NONE;
		if (!check_owner(gb->get_besitzer(), sp) || tall) {
			return false;
		}
	}
	grund_t const* upper = welt->lookup(to->get_pos() + koord3d(0, 0, 1));
	if (upper) {
		// An existing upper level with ways can be shared only if it is an elevated ground
		// carrying the type being built and its first object passes the owner test.
		if (upper->hat_wege()) {
			ding_t const* const first = upper->obj_bei(0);
			weg_t const* const w = upper->get_weg_nr(0);
			if (upper->get_typ() != grund_t::monorailboden || !first || !check_owner(first->get_besitzer(), sp) ||
			    !besch || w->get_waytype() != besch->get_wtyp()) {
				return false;
			}
		}
		else if (upper->find<leitung_t>()) {
			return false;
		}
	}
	else {
		monorailboden_t* const scratch = scratch_ground(welt, 1);
		scratch->set_pos(to->get_pos() + koord3d(0, 0, 1));
		scratch->set_grund_hang(to->get_grund_hang());
		upper = scratch;
	}
	to = upper;
	// from is lifted without the tests made for to.
	grund_t const* const from_upper = welt->lookup(from->get_pos() + koord3d(0, 0, 1));
	if (from_upper) {
		from = from_upper;
	}
	else {
		monorailboden_t* const scratch = scratch_ground(welt, 0);
		scratch->set_pos(from->get_pos() + koord3d(0, 0, 1));
		scratch->set_grund_hang(from->get_grund_hang());
		from = scratch;
	}
	return true;
}


// Called with from == to it judges a single square, and then r is none. Tests that hold for all
// kinds of way come first, those of the kind being built last. *kosten is written only when the
// step is allowed.
bool wegbauer_t::is_allowed_step(grund_t const* from, grund_t const* to, sint32* kosten)
{
	koord const zv = to->get_pos().get_2d() - from->get_pos().get_2d();
	ribi_t::ribi const r = ribi_from_koord(zv);
	ribi_t::ribi const r_back = ribi_from_koord(-zv);
	bool const same = from == to;
	uint32 const kind = build_type & kind_mask;

	if (build_type == air) {
		if (from->get_grund_hang() + to->get_grund_hang() != 0) {
			return false;
		}
		for (grund_t const* const gr : { from, to }) {
			if (gr->hat_wege() && !gr->hat_weg(air_wt)) {
				return false;
			}
		}
	}

	// Remembers that reshaping will level the square entered, so that its present slope is not
	// charged.
	bool to_becomes_flat = false;
	if (same) {
		if ((build_type & underground_flag) && !hang_t::ist_wegbar(from->get_weg_hang())) {
			return false;
		}
	}
	else if (!check_slope(from, to)) {
		sint8 new_from = 0;
		sint8 new_to = 0;
		// Slopes that do not suit can be reshaped only where both grounds are natural and
		// terraform_slopes finds new slopes for the pair.
		if (!(build_type & terraform_flag) || !from->ist_natur() || !to->ist_natur() ||
		    !terraform_slopes(from, to, &new_from, &new_to)) {
			return false;
		}
		to_becomes_flat = new_to == 0;
	}

	uint16 const tool_id = (build_type & underground_flag) ? 0x1010 : 0x100E;
	if (welt->get_scenario()->is_work_allowed_here(sp, tool_id, sint16(kind), to->get_pos())) {
		return false;
	}

	// Must come after the slope tests, which need the real land, and before the tests below, which
	// look at the level the way will lie on.
	if ((build_type & elevated_flag) && !lift_for_elevated(from, to, r)) {
		return false;
	}

	if (!can_enter_building(from, r) || !can_enter_building(to, r_back)) {
		return false;
	}

	for (grund_t const* const gr : { to, from }) {
		// A bridge can only be followed along its length: its way's directions joined with r must
		// still form a straight line.
		if (gr->ist_bruecke() && gr->hat_wege() &&
		    !ribi_t::ist_gerade((ribi_t::ribi)(gr->get_weg_nr(0)->get_ribi_unmasked() | r))) {
			return false;
		}
	}

	// Only a portal leads out of a tunnel.
	if ((from->ist_tunnel() && !to->ist_tunnel() && !from->ist_karten_boden()) ||
	    (to->ist_tunnel() && !from->ist_tunnel() && !to->ist_karten_boden())) {
		return false;
	}

	// Power lines are left out here and below because kind_allows has its own rules for crossing
	// ways and meeting other lines. A river counts as a water way when ways are compared.
	if (!same && kind != powerline) {
		waytype_t const k = kind == river ? water_wt : (waytype_t)kind;
		if (!can_cross_way(r, to, k) || !can_cross_way(r_back, from, k)) {
			return false;
		}
	}
	if (kind != powerline && (!can_pass_powerline(r, to) || !can_pass_powerline(r_back, from))) {
		return false;
	}
	return kind_allows(from, to, r, to_becomes_flat, kosten);
}


// Judges mainly the square entered and prices it; from matters for the fall of a river and for
// trams in tunnels. Costs are written just before each return of true.
bool wegbauer_t::kind_allows(grund_t const* from, grund_t const* to, ribi_t::ribi const r, bool const to_becomes_flat,
                             sint32* kosten) const
{
	settings_t const& s = welt->get_settings();
	bool const sloped = to->get_weg_hang() != 0 && !to_becomes_flat;
	bool const foundation = to->get_typ() == grund_t::fundament;
	bool const same = from == to;
	switch (build_type & kind_mask) {
		case tram_track: {
			weg_t const* const trk = to->get_weg(track_wt);
			// Existing track needs only a matching owner; new track needs ground that is neither
			// foundation nor water. New track costs 1 more than existing, so of two equal routes
			// the one over existing track wins.
			if (trk ? !check_owner(trk->get_besitzer(), sp) : (foundation || to->ist_wasser())) {
				return false;
			}
			if (!same && !(build_type & underground_flag)) {
				// In a tunnel the way follows what is there or the slope of the
				// portal; an underground route digs the tunnel it follows.
				auto const fits_tunnel = [](grund_t const* gr, ribi_t::ribi dir) {
					ribi_t::ribi const there = (ribi_t::ribi)(gr->get_weg_ribi_unmasked(road_wt) |
					                                          gr->get_weg_ribi_unmasked(track_wt) |
					                                          ribi_t::doppelt(ribi_from_hang(gr->get_grund_hang())));
					return !gr->ist_tunnel() || (dir & ~there) == 0;
				};
				if (!fits_tunnel(from, r) || !fits_tunnel(to, ribi_t::rueckwaerts(r))) {
					return false;
				}
			}
			*kosten = s.way_straight + (trk ? 0 : 1) + (to->hat_weg(road_wt) ? s.way_straight : 0) +
			          (sloped ? s.way_slope : 0);
			return true;
		}
		case road: {
			// An existing road has no base cost, only the extras for a second way and for slopes,
			// so the search is drawn to follow roads already there.
			weg_t const* const str = to->get_weg(road_wt);
			if ((!str && foundation) || to->ist_wasser()) {
				return false;
			}
			// Where the way lies at another slope than its ground, as on a ramp, only an existing
			// road may be used, and only straight along it.
			if (to->get_weg_hang() != to->get_grund_hang() &&
			    !(str && ribi_t::ist_gerade((ribi_t::ribi)(str->get_ribi_unmasked() | r)))) {
				return false;
			}
			*kosten = (str ? 0 : s.way_straight) + (has_other_way(to, str) ? 4 : 0) + (sloped ? s.way_slope : 0);
			return true;
		}
		case water: {
			// Open water and canals cost way_straight, land to be dug way_leaving_road. Slopes
			// count double.
			bool const canal = to->hat_weg(water_wt);
			if (!canal && foundation) {
				return false;
			}
			*kosten = (to->ist_wasser() || canal ? s.way_straight : s.way_leaving_road) + (sloped ? 2 * s.way_slope : 0);
			return true;
		}
		case river: {
			if (to->ist_wasser()) {
				*kosten = 1;
				return true;
			}
			bool const canal = to->hat_weg(water_wt);
			// A river never climbs: the square entered may be level or lower. It also keeps off
			// squares whose ways include no water way.
			if (from->get_hoehe() < to->get_hoehe() || (to->hat_wege() && !canal)) {
				return false;
			}
			*kosten = 10 + (canal ? 0 : (sint32)random_number((uint32)(s.way_90_curve > 0 ? s.way_90_curve : 0))) +
			          (sloped ? 10 * s.way_slope : 0);
			return true;
		}
		case powerline: {
			if (to->ist_wasser() || to->hat_weg(air_wt) || (to->ist_tunnel() && to->hat_wege())) {
				return false;
			}
			// Each way on the square must be crossed at a right angle, whatever its type.
			for (int i = 0; i < 2; i++) {
				weg_t const* const w = to->get_weg_nr(i);
				if (w && !is_straight_through(w->get_ribi_unmasked(), r)) {
					return false;
				}
			}
			leitung_t const* const lt = to->find<leitung_t>();
			if (lt && !check_owner(sp, lt->get_besitzer())) {
				return false;
			}
			if (!to->ist_tunnel()) {
				// Outside tunnels a line stands on plain land or a field, with nothing on the
				// level directly above.
				bool const land = to->get_typ() == grund_t::boden || (foundation && to->suche_obj(ding_t::field));
				if (!land || lookup_shared(to->get_pos() + koord3d(0, 0, 1))) {
					return false;
				}
			}
			*kosten = lt ? s.way_straight : s.way_straight + s.way_double_curve + (to->hat_wege() ? 8 : 0);
			return true;
		}
		case air: {
			weg_t const* const aw = to->get_weg(air_wt);
			// The end of a runway, which has a single direction, can be entered only when a runway
			// is being built, so that no taxiway prolongs it.
			bool const runway_end = aw && aw->get_besch() && aw->get_besch()->get_styp() == 1 &&
			                        ribi_t::ist_einfach(aw->get_ribi_unmasked());
			if (runway_end && !(besch && besch->get_styp() == 1)) {
				return false;
			}
			if (to->ist_wasser() || (to->hat_wege() && !aw) || to->find<leitung_t>() || foundation) {
				return false;
			}
			*kosten = s.way_straight;
			return true;
		}
		default: {
			if (!besch) {
				return false;
			}
			weg_t const* const w = to->get_weg(besch->get_wtyp());
			// Computer players' routes keep off existing ways of this type and off stops.
			if ((build_type & ai_flag) && (w || to->is_halt())) {
				return false;
			}
			if (w ? !check_owner(w->get_besitzer(), sp) : (foundation || to->ist_wasser())) {
				return false;
			}
			if (to->get_weg_hang() != to->get_grund_hang() &&
			    !(w && ribi_t::ist_gerade((ribi_t::ribi)(w->get_ribi_unmasked() | r)))) {
				return false;
			}
			*kosten = s.way_straight + (w ? 0 : 1) + (has_other_way(to, w) ? 4 : 0) + (sloped ? s.way_slope : 0);
			return true;
		}
	}
}
