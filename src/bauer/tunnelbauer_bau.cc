// Finding a tunnel's far portal and building a tunnel: portals and the
// level tiles inside the hill.
#include "tunnelbauer.h"
#include "../dataobj/scenario.h"

#include "../besch/tunnel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/tunnelboden.h"
#include "../boden/wege/weg.h"
#include "../dataobj/hang.h"
#include "../dings/leitung.h"
#include "../dings/tunnel.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "wegbauer.h"

namespace {

char const* const single_way = "Tunnel must start on single way!";
char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

// The way inside: the tunnel's own, else the best plain way for its speed.
weg_besch_t const* inner_way(tunnel_besch_t const* besch)
{
	if (weg_besch_t const* const own = besch->get_weg_besch()) {
		return own;
	}
	return wegbauer_t::weg_search(besch->get_waytype(), besch->get_topspeed(), 0, 0);
}

sint32 maintenance_of(weg_besch_t const* besch)
{
	// A null way counts as free of upkeep, so callers need not test what the way search gave them.
	return besch ? (sint32)besch->get_wartung() : 0;
}

// Whether a portal finds room in gr's object list: its tunnel, and its way
// or line on a ground that has neither.
bool portal_fits(grund_t const* gr)
{
	return gr->has_room(gr->hat_wege() || gr->find<leitung_t>() ? 1 : 2);
}

} // namespace

// Walks tile by tile at the starting height until some ground lies at that height. That first
// ground decides the search: it is either a fit far portal or a failure. The map edge, a surface
// below the tunnel or a scenario refusal ends the walk earlier.
koord3d tunnelbauer_t::finde_ende(karte_t* welt, spieler_t* sp, koord3d pos, koord const zv, waytype_t const wt,
                                  char const** msg)
{
	// Ways on a ground are looked up by this mapped type, while the scenario is asked about the
	// unmapped one.
	waytype_t const wegtyp = as_track_way(wt);
	bool const power = wegtyp == powerline_wt;
	ribi_t::ribi const d = ribi_from_koord(zv);
	sint8 const z = pos.z;
	for (;;) {
		pos = pos + zv;
		if (!welt->is_within_limits(pos.get_2d())) {
			return koord3d::invalid;
		}
		// Relies on the limits test above, since the surface ground is used without a null check.
		if (welt->lookup_kartenboden(pos.get_2d())->get_hoehe() < z) {
			return koord3d::invalid;  // the tunnel would leave the hill
		}
		if (char const* const refusal = welt->get_scenario()->is_work_allowed_here(sp, 0x1010, sint16(wt), pos)) {
			// An empty refusal also ends the search but leaves msg alone, so the caller reports
			// its general message instead.
			if (*refusal && msg) {
				*msg = refusal;
			}
			return koord3d::invalid;
		}
		grund_t const* const gr = welt->lookup(pos);
		if (gr) {
			leitung_t const* const lt = gr->find<leitung_t>();
			// The far slope must mirror the one at the start, hence the negated direction. A
			// second way on it is accepted for road tunnels alone.
			if (gr->get_typ() != grund_t::boden || gr->get_grund_hang() != hang_from_koord(-zv) || gr->is_halt() ||
			    (power && gr->hat_wege()) || (!power && lt) || (gr->has_two_ways() && wegtyp != road_wt)) {
				return koord3d::invalid;
			}
			ribi_t::ribi const r = power ? (lt ? lt->get_ribi() : ribi_t::none) : gr->get_weg_ribi_unmasked(wegtyp);
			// The way already there must lead straight out of the hill. With zv (1, 0) its single
			// connection has to point along (1, 0) too; one that also leads back up the slope is
			// refused.
			if (r == d) {
				return pos;
			}
			// Without connections the slope is usable if it is bare or already carries a way or
			// line of the tunnel's own kind.
			bool const fits = power ? (!gr->hat_wege() || lt) : (!gr->hat_wege() || gr->hat_weg(wegtyp));
			return r == ribi_t::none && fits ? pos : koord3d::invalid;
		}
		grund_t const* const lower = welt->lookup(pos - koord3d(0, 0, 1));
		// A slope one level down rises into the tunnel's level, so the tunnel cannot pass above
		// it; flat ground there does no harm.
		if (lower && lower->get_grund_hang() != 0) {
			return koord3d::invalid;
		}
	}
}


// Tests the start first, then settles the end and tests that as well. The private overload that
// changes the map is called last, because it has no way to report a refusal.
char const* tunnelbauer_t::baue(karte_t* welt, spieler_t* sp, koord const pos, tunnel_besch_t const* besch,
                                bool const full_tunnel)
{
	grund_t* const gr = welt->lookup_kartenboden(pos);
	if (!gr) {
		return single_way;
	}
	waytype_t const wegtyp = as_track_way(besch->get_waytype());
	sint8 const slope = gr->get_grund_hang();
	// Points down the slope, away from the hill. A way or line on the start tile may connect to
	// this side or to none; with any other connection it already climbs the slope, and the start
	// is refused.
	ribi_t::ribi const low_side = ribi_t::rueckwaerts(ribi_from_hang(slope));
	leitung_t* const lt = gr->find<leitung_t>();
	if (wegtyp == powerline_wt) {
		if (gr->get_typ() != grund_t::boden || gr->hat_wege() || (lt && (lt->get_ribi() & ~low_side) != 0)) {
			return single_way;
		}
	}
	else if (gr->get_typ() != grund_t::boden || gr->is_halt() || lt ||
	         (gr->get_weg_ribi_unmasked(wegtyp) & ~low_side) != 0) {
		return single_way;
	}
	// Past this test the slope faces a single direction, which the conversion to the step zv below
	// depends on.
	if (!hang_t::ist_einfach(slope)) {
		return "Tunnel muss an\neinfachem\nHang beginnen!\n";
	}
	if (gr->has_two_ways() && wegtyp != road_wt) {
		return single_way;
	}
	// A portal takes over the power line it stands on, with its maintenance.
	if (lt && lt->ist_entfernbar(sp)) {
		return not_yours;
	}
	if (!portal_fits(gr)) {
		return "Tile not empty.";
	}
	koord const zv(ribi_from_hang(slope));
	koord3d end;
	if (full_tunnel) {
		char const* msg = nullptr;
		end = finde_ende(welt, sp, gr->get_pos(), zv, besch->get_waytype(), &msg);
		// Set by a scenario refusal with a text. Other failures leave it null and are caught by
		// the limits test on the end.
		if (msg) {
			return msg;
		}
	}
	else {
		end = gr->get_pos() + zv;
		grund_t const* const above = welt->lookup_kartenboden(end.get_2d());
		// The tile behind the portal must lie inside the hill: from a start at height 2, a surface
		// at height 3 passes and one at height 2 does not.
		if (!above || above->get_hoehe() <= end.z) {
			end = koord3d::invalid;
		}
	}
	if (!welt->is_within_limits(end.get_2d())) {
		return single_way;
	}
	// For a whole tunnel this is the far slope, for the short form a tunnel tile met inside the
	// hill. Finding nothing is fine for the short form, which then ends in a dead end.
	if (grund_t* const end_gr = welt->lookup(end)) {
		if (weg_t* const w = end_gr->get_weg(wegtyp); w && w->ist_entfernbar(sp)) {
			return not_yours;
		}
		if (ding_t* const line = wegtyp == powerline_wt ? end_gr->get_leitung() : nullptr; line && line->ist_entfernbar(sp)) {
			return not_yours;
		}
		if (full_tunnel && end_gr->ist_karten_boden() && !portal_fits(end_gr)) {
			return "Tile not empty.";
		}
		// Inside the hill the short form can only join a tunnel of its own kind.
		bool const joins = wegtyp == powerline_wt ? end_gr->find<leitung_t>() != nullptr : end_gr->hat_weg(wegtyp);
		if (!full_tunnel && (!end_gr->ist_tunnel() || !joins)) {
			return single_way;
		}
	}
	baue(welt, sp, gr->get_pos(), end, zv, besch);
	return nullptr;
}


// Builds the near portal, the tiles between and then the far end, adding up the price on the way.
// From (3,5,2) to (7,5,2) along (1,0) there are portals at x = 3 and 7 and inner tiles at 4, 5 and
// 6, so five tile prices are booked.
bool tunnelbauer_t::baue(karte_t* welt, spieler_t* sp, koord3d const start, koord3d const end, koord const zv,
                         tunnel_besch_t const* besch)
{
	program_log->message("tunnelbauer_t::baue()", "build from (%d,%d,%d) to (%d,%d,%d) ", start.x, start.y, start.z,
	                     end.x, end.y, end.z);
	waytype_t const wegtyp = as_track_way(besch->get_waytype());
	bool const power = wegtyp == powerline_wt;
	weg_besch_t const* const weg_besch = inner_way(besch);
	sint64 cost = 0;  // long tunnels of dear types pass 32 bits
	baue_portal(welt, sp, start, zv, besch, weg_besch, cost);

	ribi_t::ribi const back = ribi_from_koord(-zv);
	koord3d pos = end != start ? start + zv : start;
	if (grund_t::underground_mode != grund_t::ugm_none) {
		if (grund_t* const kb = welt->lookup_kartenboden(pos.get_2d())) {
			kb->calc_bild();
			kb->set_flag(grund_t::dirty);
		}
	}
	// One tile inside the hill; a dead end keeps only the way back.
	auto const inner_tile = [&](koord3d const p, ribi_t::ribi dirs) {
		tunnelboden_t* const tunnel = new tunnelboden_t(welt, p, 0);
		if (!welt->access(p.get_2d())->boden_hinzufuegen(tunnel)) {
			delete tunnel;  // the far-portal search keeps this from happening
			// Leaves before the upkeep and price are counted, so a tile that was not built is not
			// charged.
			return;
		}
		if (power) {
			leitung_t* const lt = new leitung_t(welt, p, sp);
			lt->set_besch(weg_besch);
			tunnel->obj_add(lt);
			lt->laden_abschliessen();
			spieler_t::change_maintenance(sp, -maintenance_of(weg_besch));
		}
		else {
			weg_t* const weg = weg_t::alloc(wegtyp);
			weg->set_besch(weg_besch);
			// The limit inside comes from the tunnel, not from the way laid in it.
			weg->set_max_speed((uint16)besch->get_topspeed());
			if (tunnel->neuen_weg_bauen(weg, dirs, sp) == grund_t::way_refused) {
				weg->set_flag(ding_t::off_map);
				delete weg;
			}
			else {
				// The way's upkeep comes off here and the tunnel's goes on below, so the player
				// pays for the tunnel in place of the way.
				spieler_t::change_maintenance(sp, -maintenance_of(weg->get_besch()));
			}
		}
		tunnel->obj_add(new tunnel_t(welt, p, sp, besch));
		tunnel->calc_bild();
		tunnel->set_flag(grund_t::dirty);
		spieler_t::change_maintenance(sp, (sint32)besch->get_wartung());
		cost += (sint64)besch->get_preis();
	};
	while (pos != end) {
		inner_tile(pos, ribi_t::doppelt(back));
		pos = pos + zv;
	}
	grund_t const* const surface = welt->lookup_kartenboden(end.get_2d());
	// A surface at the tunnel's height means the end is an open slope and needs a portal, facing
	// the other way. Otherwise the end lies in the hill and either joins the ground found there or
	// becomes a dead end.
	if (surface && surface->get_hoehe() == end.z) {
		baue_portal(welt, sp, pos, -zv, besch, weg_besch, cost);
		if (end != start && grund_t::underground_mode != grund_t::ugm_none) {
			if (grund_t* const kb = welt->lookup_kartenboden(pos.get_2d() - zv)) {
				kb->calc_bild();
				kb->set_flag(grund_t::dirty);
			}
		}
	}
	else if (grund_t* const below = welt->lookup(end)) {
		// A tunnel already runs there: the way joins it (a line links by itself).
		below->weg_erweitern(wegtyp, back);
		below->calc_bild();
		below->set_flag(grund_t::dirty);
	}
	else {
		inner_tile(pos, back);
	}
	// Booked once for all tiles, negative because it is an expense.
	spieler_t::book_unless_public(sp, -cost, start.get_2d(), spieler_t::COST_CONSTRUCTION);
	return true;
}


// Swaps the sloped ground for a tunnel ground of the same slope, moves its objects over, and then
// connects the way inwards and outwards. Here zv points into the hill, so the far portal is built
// with the reversed direction.
void tunnelbauer_t::baue_portal(karte_t* welt, spieler_t* sp, koord3d const pos, koord const zv,
                                tunnel_besch_t const* besch, weg_besch_t const* weg_besch, sint64& cost)
{
	waytype_t const wegtyp = as_track_way(besch->get_waytype());
	bool const power = wegtyp == powerline_wt;
	ribi_t::ribi const d = ribi_from_koord(zv);
	grund_t* const alter_boden = welt->lookup(pos);
	// Read before the old ground hands over its objects. The connections already there are kept
	// and the one into the hill is added; a bare slope starts with that one alone. Lines link by
	// themselves and need none.
	ribi_t::ribi const r = power ? ribi_t::none : (ribi_t::ribi)(alter_boden->get_weg_ribi_unmasked(wegtyp) | d);
	tunnelboden_t* const portal = new tunnelboden_t(welt, pos, alter_boden->get_grund_hang());
	// Taken over here, not by the square, so that the ways stay the portal's
	// ways (the square moves the objects but not the way flags).
	portal->take_obj_from(alter_boden);
	welt->access(pos.get_2d())->kartenboden_setzen(portal);
	portal->obj_add(new tunnel_t(welt, pos, sp, besch));
	if (!power) {
		weg_t* weg = portal->get_weg(wegtyp);
		if (weg) {
			portal->weg_erweitern(wegtyp, r);
		}
		else {
			weg = weg_t::alloc(wegtyp);
			if (weg_besch) {
				weg->set_besch(weg_besch);
			}
			if (portal->neuen_weg_bauen(weg, r, sp) == grund_t::way_refused) {
				weg->set_flag(ding_t::off_map);
				delete weg;
				weg = nullptr;
			}
		}
		// Null if the ground refused the new way. A way taken over from the slope has its upkeep
		// removed just like a new one.
		if (weg) {
			spieler_t::change_maintenance(sp, -maintenance_of(weg->get_besch()));
			weg->set_max_speed((uint16)besch->get_topspeed());
			// An overhead wire on the portal caps the tunnel's limit, as it does on loading.
			portal->keep_way_limits(weg);
		}
	}
	else {
		leitung_t* lt = portal->find<leitung_t>();
		if (!lt) {
			lt = new leitung_t(welt, pos, sp);
			lt->set_besch(weg_besch);
			portal->obj_add(lt);
			spieler_t::change_maintenance(sp, -maintenance_of(weg_besch));
		}
		else {
			// Twice, because the line's upkeep is already on the account and laden_abschliessen
			// below adds it again. With an upkeep of 50 that is 50 - 100 + 50 = 0, leaving the
			// tunnel's own.
			spieler_t::change_maintenance(sp, -2 * maintenance_of(lt->get_besch()));
		}
		lt->laden_abschliessen();
	}
	if (weg_t* const str = portal->get_weg(road_wt); str && str->hat_gehweg()) {
		str->set_gehweg(false);
	}
	portal->calc_bild();
	portal->set_flag(grund_t::dirty);

	grund_t* outside = welt->lookup(pos - zv);
	if (!outside) {
		outside = welt->lookup(pos - zv - koord3d(0, 0, 1));
		// A ground one level lower counts as the approach if it has the portal's slope, so that
		// the hillside runs on evenly: from height 2 it climbs to a portal at height 3.
		if (outside && outside->get_grund_hang() != portal->get_grund_hang()) {
			outside = nullptr;
		}
	}
	ribi_t::ribi const back = ribi_from_koord(-zv);
	// The ground one level lower may be another tunnel's portal, whose way
	// lies below this one's: only grounds whose edges meet are joined.
	if (outside && outside->get_vmove(d) != portal->get_vmove(back)) {
		outside = nullptr;
	}
	if (outside) {
		if (weg_t const* const w = outside->get_weg(wegtyp)) {
			wegbauer_t bauigel(welt, sp);
			bauigel.route_fuer((wegbauer_t::build_type_t)besch->get_waytype(), w->get_besch());
			sint32 dummy = 0;
			// Both sides are extended together or not at all, so that neither way points at a
			// neighbour that does not lead back.
			if (bauigel.is_allowed_step(portal, outside, &dummy)) {
				portal->weg_erweitern(wegtyp, back);
				outside->weg_erweitern(wegtyp, d);
			}
		}
		// Open water is not given a direction here: the portal's way is opened towards it and the
		// water ground is recalculated.
		if (wegtyp == water_wt && outside->ist_wasser()) {
			portal->weg_erweitern(wegtyp, back);
			outside->calc_bild();
		}
	}
	if (sp) {
		spieler_t::change_maintenance(sp, (sint32)besch->get_wartung());
	}
	// A portal is priced like one inner tile; the caller books the sum.
	cost += (sint64)besch->get_preis();
}
