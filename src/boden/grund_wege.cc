// Building, extending and removing the ways of a ground, with the level
// crossings they make and what depends on them.
#include "grund.h"

#include "../besch/kreuzung_besch.h"
#include "../besch/weg_besch.h"
#include "../dataobj/crossing_logic.h"
#include "../dataobj/hang.h"
#include "../besch/groundobj_besch.h"
#include "../besch/roadsign_besch.h"
#include "../besch/way_obj_besch.h"
#include "../besch/bruecke_besch.h"
#include "../besch/tunnel_besch.h"
#include "../dings/bruecke.h"
#include "../dings/crossing.h"
#include "../dings/tunnel.h"
#include "../dings/groundobj.h"
#include "../dings/roadsign.h"
#include "../dings/wayobj.h"
#include "../kolhalt.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "boden.h"
#include "wege/weg.h"
#include "../gui/reliefkarte.h"

// Counts with signs: each tree subtracts the setting cost_remove_tree, each ground object with a
// descriptor adds its price. With the setting at -10, two trees give 20.
sint64 grund_t::remove_trees()
{
	sint64 amount = 0;
	// The search starts anew on every pass, so the loop ends only because a deleted object is no
	// longer found on this ground.
	while (ding_t* const tree = suche_obj(ding_t::baum)) {
		tree->mark_image_dirty(get_bild(), 0);
		delete tree;
		amount -= welt->get_settings().cost_remove_tree;
	}
	while (ding_t* const obj = suche_obj(ding_t::groundobj)) {
		if (groundobj_besch_t const* const besch = static_cast<groundobj_t*>(obj)->get_besch()) {
			amount += besch->get_preis();
		}
		delete obj;
	}
	return amount;
}


// Returns the clearing cost, or way_refused. When a way of this type already lies here, or on
// refusal, weg is not on the list and stays with the caller. A successful second way also returns
// 0, since only the first way clears trees.
sint64 grund_t::neuen_weg_bauen(weg_t* weg, ribi_t::ribi ribi, spieler_t* sp)
{
	char const* const who = "grund_t::neuen_weg_bauen()";
	if (get_weg(weg->get_waytype())) {
		return 0;
	}
	leave_plain();
	sint64 cost = 0;
	if (!get_flag(has_way1)) {
		cost = remove_trees();
		// A full list leaves nothing to mark as a way; trees cleared first
		// would have made room.
		if (!objlist.add(weg)) {
			return way_refused;
		}
		weg->set_ribi(ribi);
		weg->set_pos(pos);
		set_flag(has_way1);
	}
	else {
		// Refused before anything changes: a caller from outside (a tool, a
		// script, a network command) gets an answer instead of a fatal end.
		if (get_flag(has_way2)) {
			program_log->error(who, "cannot built more than two ways on %i,%i,%i!", pos.x, pos.y, pos.z);
			return way_refused;
		}
		weg_t* const old = get_weg_nr(0);
		// The higher waytype number counts as upper, whichever way was built first. Only a tram as
		// upper does without a crossing.
		weg_t const* const upper = weg->get_waytype() > old->get_waytype() ? weg : old;
		bool const crossing = !upper->is_tram();
		kreuzung_besch_t const* besch = nullptr;
		if (crossing) {
			// The old way's own limit may have been lowered by a bridge, tunnel or wire, see
			// keep_way_limits(), so its descriptor's speed comes first here.
			sint32 const old_top = old->get_besch() ? old->get_besch()->get_topspeed() : old->get_max_speed();
			// Looked up before weg goes on the list, so that a missing crossing type refuses the
			// way with nothing to undo.
			besch = crossing_logic_t::get_crossing(weg->get_waytype(), old->get_waytype(), weg->get_max_speed(), old_top,
			                                       welt->get_timeline_year_month());
			if (!besch) {
				program_log->error("crossing_t::crossing_t()", "requested for waytypes %i and %i but nothing defined!",
				                   weg->get_waytype(), old->get_waytype());
				return way_refused;
			}
		}
		if (!objlist.add(weg)) {
			return way_refused;
		}
		weg->set_ribi(ribi);
		weg->set_pos(pos);
		set_flag(has_way2);
		if (besch) {
			// This is the way of the crossing type's second waytype, not necessarily the one built
			// second. Its directions must be set by now: straight north-south gives 1, anything
			// else 0.
			weg_t const* const second = get_weg(besch->get_waytype(1));
			uint8 const dir = second && ribi_t::ist_gerade_ns(second->get_ribi_unmasked()) ? 1 : 0;
			crossing_t* const cr = new crossing_t(welt, get_weg_nr(0)->get_besitzer(), pos, besch, dir);
			// Without room for the crossing both ways still stay. The crossing never got onto the
			// list and is marked off_map before it is deleted.
			if (objlist.add(cr)) {
				cr->laden_abschliessen();
			}
			else {
				cr->set_flag(ding_t::off_map);
				delete cr;
			}
		}
	}
	// On water, or without a player, the way costs no maintenance and gets no owner here.
	if (sp && !ist_wasser()) {
		spieler_t::change_maintenance(sp, weg->get_besch() ? (sint32)weg->get_besch()->get_wartung() : 0);
		weg->set_besitzer(sp);
	}
	weg->calc_bild();
	return cost;
}


// Adds directions to the way on this ground only; the neighbour's way must be extended by its own
// call. Just the wires are joined on both sides. Returns false if there is no such way.
bool grund_t::weg_erweitern(waytype_t wt, ribi_t::ribi ribi)
{
	weg_t* const weg = get_weg(wt);
	if (!weg) {
		return false;
	}
	weg->ribi_add(ribi);
	weg->update_sign_flags();
	wayobj_t* const wire = weg->is_electrified() ? static_cast<wayobj_t*>(get_wayobj(wt)) : nullptr;
	if (wire && (wire->get_dir() & ribi) == 0) {
		// The wire reaches only towards neighbours that carry a wire themselves.
		for (ribi_t::ribi const dir : ribi_t::nsew) {
			grund_t* to = nullptr;
			if (!(ribi & dir) || !get_neighbour(to, wt, dir)) {
				continue;
			}
			if (wayobj_t* const other = static_cast<wayobj_t*>(to->get_wayobj(wt))) {
				// A joint needs both ends: extending north gives this wire north and the
				// neighbour's wire south.
				wire->set_dir(wire->get_dir() | dir);
				other->set_dir(other->get_dir() | ribi_t::rueckwaerts(dir));
			}
		}
	}
	calc_bild();
	set_flag(dirty);
	return true;
}


// Bridge and tunnel set the limit outright, the wire afterwards can only lower it. A way of 160 on
// a bridge of 100 gets 100; a wire of 80 then makes it 80, while a wire of 120 changes nothing.
void grund_t::keep_way_limits(weg_t* weg) const
{
	if (bruecke_t const* const br = ist_bruecke() ? find<bruecke_t>() : nullptr) {
		if (br->get_besch() && as_track_way(br->get_besch()->get_waytype()) == weg->get_waytype()) {
			weg->set_max_speed((uint16)br->get_besch()->get_topspeed());
		}
	}
	if (tunnel_t const* const tn = ist_tunnel() ? find<tunnel_t>() : nullptr) {
		// A portal of nobody leaves the way's limit alone, on loading too.
		if (tn->get_besch() && tn->get_besitzer() && as_track_way(tn->get_besch()->get_waytype()) == weg->get_waytype()) {
			weg->set_max_speed((uint16)tn->get_besch()->get_topspeed());
		}
	}
	wayobj_t const* const wire =
		weg->is_electrified() ? static_cast<wayobj_t const*>(get_wayobj(weg->get_waytype())) : nullptr;
	if (wire && wire->get_besch() && wire->get_besch()->get_topspeed() < weg->get_max_speed()) {
		weg->set_max_speed((uint16)wire->get_besch()->get_topspeed());
	}
}


// Returns the price from the way's descriptor, 0 without way or descriptor, and books nothing
// itself. With ribi_rem the neighbours lose their direction towards this ground.
sint32 grund_t::weg_entfernen(waytype_t wt, bool ribi_rem)
{
	char const* const who = "grund_t::weg_entfernen()";
	weg_t* const weg = get_weg(wt);
	program_log->message(who, "this %p", (void*)this);
	program_log->message(who, "weg %p", (void*)weg);
	if (!weg) {
		return 0;
	}
	// Open water takes its directions from the ways beside it: it looks
	// again once this one is gone.
	grund_t* seas[4] = {};
	if (ribi_rem) {
		// Directions and neighbours must be read while the way still exists. If it leads north,
		// the way to the north loses its south.
		ribi_t::ribi const dirs = weg->get_ribi();
		for (int i = 0; i < 4; i++) {
			ribi_t::ribi const dir = ribi_t::nsew[i];
			grund_t* to = nullptr;
			if ((dirs & dir) && get_neighbour(to, wt, dir)) {
				// Open water leads to a canal without a way of its own.
				if (weg_t* const beside = to->get_weg(wt)) {
					beside->ribi_rem(ribi_t::rueckwaerts(dir));
				}
				to->calc_bild();
				seas[i] = to->ist_wasser() ? to : nullptr;
			}
		}
	}
	sint32 const price = weg->get_besch() ? (sint32)weg->get_besch()->get_preis() : 0;
	weg->entferne(nullptr);
	delete weg;  // takes it off the list
	for (grund_t* const sea : seas) {
		if (sea) {
			sea->calc_bild();
		}
	}
	// Whichever of two ways went, the other is now way number 0. So has_way2 is cleared and
	// has_way1 stays.
	if (get_flag(has_way2)) {
		clear_flag(has_way2);
		if (crossing_t* const cr = find<crossing_t>(1)) {
			cr->entferne(nullptr);
			delete cr;
		}
		weg_t* const rest = get_weg_nr(0);
		// The descriptor is set again first, because keep_way_limits() must have the last word on
		// the speed and its wire check compares with the limit found then.
		rest->set_besch(rest->get_besch());
		keep_way_limits(rest);
		rest->update_sign_flags();
	}
	else {
		clear_flag(has_way1);
	}
	calc_bild();
	reliefkarte_t::square_changed(pos.get_2d());
	return price;
}


// Reduces the way to the directions in keep, or removes it when none is left, along with the
// objects that depend on it. Returns false only if a stop stands in the way; no way at all counts
// as done.
bool grund_t::remove_way_with_objects(spieler_t* sp, waytype_t wt, ribi_t::ribi keep)
{
	weg_t* const weg = get_weg(wt);
	if (!weg) {
		return true;
	}
	if (is_halt() && !has_two_ways()) {
		halthandle_t const halt = get_halt();
		// The last way of a stop goes only with the stop's part, and only its
		// owner or the public player may take that.
		bool const may = halt.is_bound() && (halt->get_besitzer() == sp || sp == welt->get_spieler(1));
		if (!may || !haltestelle_t::remove(welt, sp, pos)) {
			return false;
		}
	}
	// At sea level a slope's way cannot keep the directions up and down the slope. If it rises
	// north, both north and south leave keep.
	if (wt == water_wt && pos.z == welt->get_grundwasser() && get_grund_hang() != 0) {
		keep = (ribi_t::ribi)(keep & ~ribi_t::doppelt(ribi_from_hang(get_grund_hang())));
	}
	// A north-south way with north and east in keep is left with north: keep never adds a
	// direction.
	ribi_t::ribi rest = (ribi_t::ribi)(weg->get_ribi_unmasked() & keep);
	sint64 cost = 0;  // prices are unsigned 32-bit: their sum needs more
	bool signs_removed = false;
	// Runs from the top down because deleting shortens the list. One deletion may take more than
	// one object, hence the check against the current top.
	for (int i = get_top() - 1; i >= 0; i--) {
		if (i >= get_top()) {
			continue;
		}
		ding_t* const d = obj_bei((uint8)i);
		if (!d || d->get_typ() == ding_t::way) {
			continue;
		}
		switch (d->get_typ()) {
			case ding_t::roadsign:
			case ding_t::signal: {
				roadsign_t* const sign = static_cast<roadsign_t*>(d);
				// A sign stays while every direction it stands for is kept; a signal never does.
				bool const loses = d->get_typ() == ding_t::signal || (sign->get_dir() & ~rest) != 0;
				if (as_track_way(sign->get_waytype()) == as_track_way(wt) && loses) {
					if (sign->get_besch()) {
						cost -= (sint64)sign->get_besch()->get_preis();
					}
					delete d;
					signs_removed = true;
				}
				break;
			}
			// A wire is cut back to the remaining directions without charge; its price counts only
			// when none is left.
			case ding_t::wayobj:
				if (as_track_way(d->get_waytype()) == as_track_way(wt)) {
					wayobj_t* const wire = static_cast<wayobj_t*>(d);
					ribi_t::ribi const left = (ribi_t::ribi)(wire->get_dir() & rest);
					if (left != ribi_t::none) {
						wire->set_dir(left);
					}
					else {
						cost -= (sint64)wire->get_besch()->get_preis();
						delete d;
					}
				}
				break;
			// These leave the road even if part of it stays, and cost nothing.
			case ding_t::verkehr:
			case ding_t::fussgaenger:
				if (wt == road_wt) {
					delete d;
				}
				break;
			case ding_t::tunnel:
				if (d->get_waytype() == weg->get_waytype()) {
					// At a portal with a second way, that way's directions are added to rest,
					// which normally keeps this way from being removed below. Without one, the
					// portal goes once no direction is left.
					if (weg_t* const second = get_weg_nr(1)) {
						rest = (ribi_t::ribi)(rest | second->get_ribi_unmasked());
						weg->calc_bild();
					}
					else if (rest == ribi_t::none) {
						d->entferne(sp);
						delete d;
					}
				}
				break;
			default:
				break;
		}
	}
	if (rest == ribi_t::none) {
		cost -= weg_entfernen(wt, true);
		if (ist_karten_boden()) {
			if (wt == water_wt && pos.z == welt->get_grundwasser() && get_grund_hang() != 0) {
				// The sea lies at the foot of the slope, against its rising direction.
				grund_t* const below = welt->lookup_kartenboden(pos.get_2d() - koord(ribi_from_hang(get_grund_hang())));
				if (below && below->ist_wasser()) {
					below->calc_bild();
				}
			}
			else if (get_typ() == tunnelboden && !hat_wege()) {
				obj_loesche_alle(sp);
				// Booked here because setting the new ground ends this one. Nothing may touch a
				// member afterwards, so the return also skips the booking at the end.
				spieler_t::book_unless_public(sp, cost, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
				// The portal gives way to plain land; the square deletes this ground.
				welt->access(pos.get_2d())->kartenboden_setzen(new boden_t(welt, pos, get_grund_hang()));
				return true;
			}
		}
	}
	else {
		program_log->message("wkz_wayremover()", "change remaining way to ribi %d", rest);
		weg->set_ribi(rest);
		if (signs_removed) {
			weg->update_sign_flags();
		}
		calc_bild();
	}
	// One booking for everything: a way of 300 and a sign of 50 give -350.
	if (cost != 0) {
		spieler_t::book_unless_public(sp, cost, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	}
	return true;
}


// The slower way decides: 120 and 50 give 50. Without a way the result is 0.
sint32 grund_t::get_max_speed() const
{
	weg_t const* const first = get_weg_nr(0);
	sint32 speed = first ? first->get_max_speed() : 0;
	if (weg_t const* const second = get_weg_nr(1)) {
		speed = speed < second->get_max_speed() ? speed : second->get_max_speed();
	}
	return speed;
}


// Only the first object is looked at; a depot further up the list would not be found.
ding_t* grund_t::get_depot() const
{
	ding_t* const d = first_obj();
	return d && ding_t::depot_waytype(d->get_typ()) != invalid_wt ? d : nullptr;
}


// Starts behind the places of the ways. Both types pass through as_track_way(), so types it maps
// to the same one share a wire.
ding_t* grund_t::get_wayobj(waytype_t wt) const
{
	for (uint8 i = get_way_places(); i < get_top(); i++) {
		ding_t* const d = obj_bei(i);
		if (d && d->get_typ() == ding_t::wayobj && as_track_way(d->get_waytype()) == as_track_way(wt)) {
			return d;
		}
	}
	return nullptr;
}
