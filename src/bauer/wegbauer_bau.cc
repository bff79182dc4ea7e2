// The way builder's building along a found route: the cost estimate, the
// workers for roads, track-like ways, power lines and underground routes,
// the raising of elevated routes, and the bridges and tunnels of the gaps.
#include "wegbauer.h"

#include "../besch/bruecke_besch.h"
#include "../besch/groundobj_besch.h"
#include "../besch/tunnel_besch.h"
#include "../besch/way_obj_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/monorailboden.h"
#include "../boden/tunnelboden.h"
#include "../boden/wege/strasse.h"
#include "../boden/wege/weg.h"
#include "../dataobj/hang.h"
#include "../dings/crossing.h"
#include "../dings/groundobj.h"
#include "../dings/leitung.h"
#include "../dings/tunnel.h"
#include "../dings/wayobj.h"
#include "../kolintr.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "brueckenbauer.h"
#include "tunnelbauer.h"
#include "../gui/reliefkarte.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Zero for a missing descriptor lets callers handle ways without one. The result is signed because
// callers negate it to take upkeep off an account.
sint32 maintenance_of(weg_besch_t const* besch)
{
	return besch ? (sint32)besch->get_wartung() : 0;
}

sint64 price_of(weg_besch_t const* besch)
{
	return besch ? (sint64)besch->get_preis() : 0;
}

// A power feed or consumer: a power line of its own kind, never replaced by one.
bool holds_transformer(grund_t const* gr)
{
	// Both calc_costs and the builders ask this, so a tile with a transformer is neither charged
	// nor changed.
	ding_t const* const power = gr->get_leitung();
	return power && power->get_typ() != ding_t::leitung;
}

sint16 sign(sint32 v)
{
	// Turns a gap into a unit direction: from (3,5) to (8,5) the differences 5 and 0 give (1,0).
	return (sint16)(v > 0 ? 1 : v < 0 ? -1 : 0);
}

// A way that found no place on its ground goes without a trace.
void discard(weg_t* weg)
{
	// For a way that neuen_weg_bauen refused: the ground did not take it over, so the caller still
	// owns it and must delete it.
	weg->set_flag(ding_t::off_map);
	delete weg;
}

// Whether a straight gap of the route, seen from its ground a, is a bridge
// (else a tunnel): a flat start, or one that rises against the gap.
bool gap_is_bridge(grund_t const* a, koord zv)
{
	// With zv (1,0), a flat start or the slope of (-1,0) means a bridge, and the slope of (1,0) a
	// tunnel. calc_costs and baue_tunnel_und_bruecken share this test so that the estimate prices
	// what the building then chooses.
	return a->get_grund_hang() == 0 || a->get_grund_hang() == hang_from_koord(-zv);
}

} // namespace

// ---- the estimate ----

sint64 wegbauer_t::calc_costs()
{
	// Adds up three parts: reshaped slopes, the tiles, and the bridges or tunnels of the gaps. It
	// changes nothing on the map and must run before baue, which lifts an elevated route by one
	// level; the offset added here would then look one level too high.
	settings_t const& s = welt->get_settings();
	bool const underground = (build_type & underground_flag) != 0;
	sint64 const new_price = underground ? (sint64)tunnel_besch->get_preis() : price_of(besch);
	sint32 const new_speed = underground ? tunnel_besch->get_topspeed() : besch ? besch->get_topspeed() : 0;
	koord3d const offset = (build_type & elevated_flag) ? koord3d(0, 0, 1) : koord3d(0, 0, 0);
	waytype_t const wtyp = besch ? besch->get_wtyp() : invalid_wt;
	sint64 costs = 0;

	// Index of the tile whose slope was last charged as the end of a step, so that two reshaped
	// steps in a row do not charge their common tile twice. If steps 3 and 4 are both listed, step
	// 3 charges route[4] and sets this to 4, and step 4 then skips its own start.
	sint64 last_counted = -1;
	for (uint32 const i : terraform_index) {
		grund_t const* const from = welt->lookup(route[i]);
		grund_t const* const to = welt->lookup(route[i + 1]);
		if (!from || !to) {
			continue;
		}
		// Both start at the present slope, so a slope that terraform_slopes leaves alone compares
		// equal and costs nothing.
		sint8 new_from = from->get_grund_hang();
		sint8 new_to = to->get_grund_hang();
		terraform_slopes(from, to, &new_from, &new_to);
		if (new_from != from->get_grund_hang() && last_counted != (sint64)i) {
			costs -= s.cost_set_slope;
		}
		if (new_to != to->get_grund_hang()) {
			costs -= s.cost_set_slope;
			last_counted = (sint64)i + 1;
		}
	}

	for (uint32 i = 0; i < route.get_count(); i++) {
		// -1 stands for nothing to keep: it lies below real speeds, so the test for kept tiles
		// fails and the tile is charged.
		sint32 old_speed = -1;
		sint64 old_price = 0;
		bool builds = true;
		// Tunnels and power lines stay at the same speed, ways only when faster.
		bool stays_at_same_speed = true;
		// An elevated way is compared with what stands one level above the route. Without a ground
		// there the tile simply costs the new price.
		if (grund_t const* const gr = welt->lookup(route[i] + offset)) {
			if (underground) {
				if (tunnel_t const* const tn = gr->find<tunnel_t>(); tn && tn->get_besch()) {
					// The builder's own kind, and another company's tunnel, stay.
					if (tn->get_besch() == tunnel_besch || !check_owner(tn->get_besitzer(), sp)) {
						continue;
					}
					old_speed = tn->get_besch()->get_topspeed();
				}
			}
			else if (wtyp == powerline_wt) {
				if (leitung_t const* const lt = gr->find<leitung_t>(); lt && lt->get_besch()) {
					old_speed = lt->get_besch()->get_topspeed();
				}
				builds = !holds_transformer(gr);
			}
			else if (weg_t const* const weg = gr->get_weg(wtyp)) {
				weg_besch_t const* const old = weg->get_besch();
				old_price = price_of(old);
				// Plain track laid along a tram track in a street leaves the tram track as it is,
				// just as build_track does, so the tile is free.
				bool const tram_in_street = besch->get_styp() == 0 && old && old->is_tram() &&
				                            gr->get_weg_nr(0)->get_waytype() == road_wt;
				if (old == besch || tram_in_street) {
					continue;
				}
				old_speed = old ? old->get_topspeed() : weg->get_max_speed();
				stays_at_same_speed = false;
			}
			else if (wtyp == water_wt && gr->ist_wasser()) {
				old_speed = new_speed;
			}
			for (uint8 j = 0; j < gr->get_top(); j++) {
				ding_t const* const d = gr->obj_bei(j);
				if (d->get_typ() == ding_t::baum) {
					costs -= s.cost_remove_tree;
				}
				else if (d->get_typ() == ding_t::groundobj) {
					if (groundobj_besch_t const* const gb = static_cast<groundobj_t const*>(d)->get_besch()) {
						costs += gb->get_preis();
					}
				}
			}
		}
		// Matches the workers' tests. With old and new speed both 100, a tunnel or power line is
		// kept, but a road or track is replaced; at 120 against 100 all of them are kept.
		bool const kept = keep_existing_faster_ways &&
		                  (old_speed > new_speed || (stays_at_same_speed && old_speed == new_speed));
		if (builds && !kept) {
			// Replacing a dearer way costs the old price, as in replace_way: a way of 200 over one
			// of 500 is charged 500.
			costs += std::max(new_price, old_price);
		}
		if (i + 1 < route.get_count()) {
			sint32 const dx = route[i + 1].x - route[i].x;
			sint32 const dy = route[i + 1].y - route[i].y;
			if (abs(dx) <= 1 && abs(dy) <= 1) {
				continue;
			}
			grund_t const* const a = welt->lookup(route[i]);
			grund_t const* const b = welt->lookup(route[i + 1]);
			// The same condition under which baue_tunnel_und_bruecken builds over a gap: at both
			// ends the way's slope must still be that of the ground.
			if (a && b && a->get_weg_hang() == a->get_grund_hang() && b->get_weg_hang() == b->get_grund_hang()) {
				bool const bridge = gap_is_bridge(a, koord(sign(dx), sign(dy)));
				sint64 const price = bridge ? (bruecke_besch ? bruecke_besch->get_preis() : 0)
				                            : (tunnel_besch ? tunnel_besch->get_preis() : 0);
				// Both end tiles count: from (3,5) to (7,5) the sum is 4 + 0 + 1, so five tiles
				// are charged.
				costs += price * (sint64)(abs(dx) + abs(dy) + 1);
			}
		}
	}
	program_log->message("wegbauer_t::calc_costs()", "construction estimate: %f", (double)costs / 100.0);
	return costs;
}

// ---- building ----

void wegbauer_t::baue()
{
	char const* const who = "wegbauer_t::baue()";
	// A route of a single tile, or one longer than maximum, builds nothing. The workers rely on
	// this for reading route[0].
	if (route.get_count() < 2 || route.get_count() > maximum) {
		program_log->message(who, "called, but no valid route.");
		return;
	}
	program_log->message(who, "type=%d max_n=%d start=%d,%d end=%d,%d", (int)build_type, (int)route.get_count() - 1,
	                     route[0].x, route[0].y, route.back().x, route.back().y);
	// Slopes are reshaped before the workers start, as these read the slope of each ground they
	// build on.
	if ((build_type & terraform_flag) && !(build_type & (underground_flag | elevated_flag)) && build_type != river) {
		apply_terraforming();
	}
	// build_tunnel_grounds lays its own ways and books its own cost, so an underground route needs
	// neither a worker nor the step for bridges.
	if (build_type & underground_flag) {
		build_tunnel_grounds();
		return;
	}
	// Must precede the workers: they look up their grounds at the positions of the route, which
	// this call moves to the upper level.
	if (build_type & elevated_flag) {
		build_elevated_grounds();
	}
	INT_CHECK("wegbauer 8");
	switch (build_type & kind_mask) {
		case road:
			build_road();
			program_log->message("wegbauer_t::baue", "strasse");
			break;
		case track:
		case water:
		case monorail_track:
		case maglev_track:
		case tram_track:
		case narrowgauge_track:
		case air:
			program_log->message("wegbauer_t::baue", "schiene");
			build_track();
			break;
		case river:
			build_river();
			break;
		case powerline:
			build_power_line();
			break;
		default:
			break;
	}
	INT_CHECK("wegbauer 9");
	// Comes last because at dips and ridges it reads the ways that the worker has just laid.
	baue_tunnel_und_bruecken();
	INT_CHECK("wegbauer 10");
}


void wegbauer_t::build_elevated_grounds()
{
	// Works on the route itself: each position over an existing map square goes up by one, whether
	// or not a new ground was needed. A tile at height 2 has its slope read at 2 and its upper
	// ground created at 3. Calling this twice for one route would raise it twice.
	for (koord3d& k : route) {
		planquadrat_t* const plan = welt->access(k.get_2d());
		if (!plan) {
			continue;
		}
		grund_t const* const below = plan->get_boden_in_hoehe(k.z);
		k.z++;
		if (!plan->get_boden_in_hoehe(k.z)) {
			monorailboden_t* const upper = new monorailboden_t(welt, k, below ? below->get_grund_hang() : 0);
			if (plan->boden_hinzufuegen(upper)) {
				upper->calc_bild();
			}
			else {
				// A ground that the map square did not accept still belongs to this function.
				delete upper;
			}
		}
	}
}


sint64 wegbauer_t::replace_way(grund_t* gr, weg_t* weg)
{
	// The old descriptor and owner must be read before they are overwritten, so that the upkeep
	// leaves the account of the one who paid it. The result is negative, ready for finish_tile to
	// book, and is the dearer of the two prices.
	weg_besch_t const* const old = weg->get_besch();
	spieler_t::change_maintenance(weg->get_besitzer(), -maintenance_of(old));
	sint64 const cost = -std::max(price_of(old), price_of(besch));
	weg->set_besch(besch);
	if (gr->ist_uebergang()) {
		// The new descriptor's speed is capped by the crossing again, as a loaded game caps it.
		weg->update_sign_flags();
	}
	// Only an overhead wire, which electrifies the way, caps its speed, as on loading.
	wayobj_t const* const wire =
		weg->is_electrified() ? static_cast<wayobj_t const*>(gr->get_wayobj(besch->get_wtyp())) : nullptr;
	// Compared after set_besch, because the limit then in force is the new descriptor's: a wire
	// for 90 over a way for 120 leaves 90.
	if (wire && wire->get_besch() && wire->get_besch()->get_topspeed() < weg->get_max_speed()) {
		weg->set_max_speed((uint16)wire->get_besch()->get_topspeed());
	}
	spieler_t::change_maintenance(sp, maintenance_of(besch));
	weg->set_besitzer(sp);
	return cost;
}


void wegbauer_t::finish_tile(grund_t* gr, sint64 const cost)
{
	// Runs for kept tiles too, with a cost of 0, because weg_erweitern may have given them new
	// directions and so a different image. Expenses are passed as negative amounts.
	gr->calc_bild();
	reliefkarte_t::square_changed(gr->get_pos().get_2d());
	spieler_t::book_unless_public(sp, cost, gr->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
}


void wegbauer_t::build_road()
{
	// City roads belong to nobody, have sidewalks and cost nothing.
	bool const city_road = build_sidewalk && (!sp || sp->get_player_nr() == 1);
	// Clearing the member lasts for the rest of the job: no undo is recorded, replace_way leaves
	// the roads without an owner, and baue_tunnel_und_bruecken then compares the owners with null.
	if (city_road) {
		sp = nullptr;
	}
	if (sp) {
		sp->int_undo(road_wt, (uint16)route.get_count());
	}
	for (uint32 i = 0; i < route.get_count(); i++) {
		// Reached at tiles 0, 4, 8 and so on, before the ground is looked up, so no ground pointer
		// is held across it.
		if ((i & 3) == 0) {
			INT_CHECK("wegbauer 11");
		}
		grund_t* const gr = welt->lookup(route[i]);
		if (!gr) {
			continue;
		}
		sint64 cost = 0;
		ribi_t::ribi const ribi = route.get_adjacent_ribi(i);
		// Joins an existing road to the route before deciding about its descriptor, so a road that
		// is kept is still connected. On a bridge or tunnel this is all that happens.
		gr->weg_erweitern(road_wt, ribi);
		if (gr->ist_bruecke() || gr->ist_tunnel()) {
			continue;
		}
		weg_t* const str = gr->get_weg(road_wt);
		if (!str) {
			strasse_t* const neu = new strasse_t(welt);
			neu->set_gehweg(city_road);
			neu->set_besch(besch);
			sint64 const cleared = gr->neuen_weg_bauen(neu, ribi, sp);
			// The refusal is a special return value and has to be tested before the result is used
			// as an amount. Otherwise a clearing cost of 30 and a price of 100 give -130.
			if (cleared == grund_t::way_refused) {
				discard(neu);
			}
			else {
				cost = -cleared - price_of(besch);
				if (sp) {
					sp->record_undo_tile(route[i]);
				}
			}
		}
		else {
			weg_besch_t const* const old = str->get_besch();
			// Any one reason suffices. The speed test is strict: an old road for 100 gives way to
			// a new one for 100, one for 120 stays. A true or non-null answer from ist_entfernbar
			// also means keep. The last reason stops a job on the ground from changing a road on
			// an elevated level.
			bool const keep = old == besch || keep_existing_ways || (keep_city_roads && str->hat_gehweg()) ||
			                  (keep_existing_faster_ways && old && old->get_topspeed() > besch->get_topspeed()) ||
			                  (sp && str->ist_entfernbar(sp)) ||
			                  (gr->get_typ() == grund_t::monorailboden && !(build_type & elevated_flag));
			if (!keep) {
				// The sidewalk first: the descriptor caps a road with one.
				str->set_gehweg(city_road);
				cost = replace_way(gr, str);
			}
		}
		finish_tile(gr, cost);
	}
}


void wegbauer_t::build_track()
{
	if (route.get_count() <= 1) {
		return;
	}
	waytype_t const wtyp = besch->get_wtyp();
	if (sp) {
		sp->int_undo(wtyp, (uint16)route.get_count());
	}
	for (uint32 i = 0; i < route.get_count(); i++) {
		grund_t* const gr = welt->lookup(route[i]);
		// On open water nothing is laid, joined or booked.
		if (gr && !gr->ist_wasser()) {
			sint64 cost = 0;
			ribi_t::ribi const ribi = route.get_adjacent_ribi(i);
			gr->weg_erweitern(wtyp, ribi);
			weg_t const* const first = gr->get_weg_nr(0);
			// If the bridge or tunnel itself carries this way type, joining was enough. When its
			// first way is of another type, the tile goes on and can receive this one as well.
			if ((gr->ist_bruecke() || gr->ist_tunnel()) && first && first->get_waytype() == wtyp) {
				continue;
			}
			weg_t* weg = gr->get_weg(wtyp);
			if (!weg) {
				weg = weg_t::alloc(wtyp);
				weg->set_besch(besch);
				sint64 const cleared = gr->neuen_weg_bauen(weg, ribi, sp);
				if (cleared == grund_t::way_refused) {
					discard(weg);
				}
				else {
					cost = -cleared - price_of(besch);
					if (sp) {
						sp->record_undo_tile(route[i]);
					}
					if (wtyp == water_wt && gr->get_hoehe() == welt->get_grundwasser()) {
						// A canal down to the sea opens into it.
						ribi_t::ribi const up = ribi_from_hang(gr->get_grund_hang());
						grund_t* const sea = welt->lookup_kartenboden(gr->get_pos().get_2d() - koord(up));
						if (up != ribi_t::none && sea && sea->ist_wasser()) {
							gr->weg_erweitern(water_wt, ribi_t::doppelt(up));
							sea->calc_bild();
						}
					}
				}
			}
			else {
				weg_besch_t const* const old = weg->get_besch();
				// Here a tram track sharing its tile with another way survives plain track. The
				// final reason again protects ways on an elevated level from a job on the ground.
				bool keep = old == besch ||
				            (besch->get_styp() == 0 && old && old->is_tram() && gr->has_two_ways()) ||
				            keep_existing_ways ||
				            (keep_existing_faster_ways && old && old->get_topspeed() > besch->get_topspeed()) ||
				            (gr->get_typ() == grund_t::monorailboden && !(build_type & elevated_flag) && first &&
				             first->get_waytype() == wtyp);
				if (gr->has_two_ways() && besch->is_tram() && !(old && old->is_tram())) {
					// Tram track in a street needs no crossing.
					if (crossing_t* const cr = gr->find<crossing_t>()) {
						// The crossing's image is marked dirty while it can still be asked for,
						// then the object is taken off the map and deleted.
						cr->mark_image_dirty(cr->get_bild(), 0);
						cr->entferne(sp);
						delete cr;
						// Overrides the reasons to keep found above, so that replace_way turns the
						// old track into tram track even when existing ways are to be kept.
						keep = false;
						weg_t* const way0 = gr->get_weg_nr(0);
						way0->clear_crossing();
						// Setting a way's own descriptor again is not idle: the crossing had
						// capped the speed, and this brings back the descriptor's own.
						way0->set_besch(way0->get_besch());
						gr->keep_way_limits(way0);
						gr->get_weg_nr(1)->clear_crossing();
					}
				}
				if (!keep) {
					cost = replace_way(gr, weg);
				}
			}
			finish_tile(gr, cost);
		}
		if ((i & 3) == 0) {
			INT_CHECK("wegbauer 12");
		}
	}
}


void wegbauer_t::build_power_line()
{
	if (route.empty()) {
		return;
	}
	if (sp) {
		// Opens the undo record for the whole route, so it must come before record_undo_tile adds
		// the new lines.
		sp->int_undo(powerline_wt, (uint16)route.get_count());
	}
	for (uint32 i = 0; i < route.get_count(); i++) {
		grund_t* const gr = welt->lookup(route[i]);
		// A transformer stays as it is: the new lines beside it link with it.
		if (gr && !holds_transformer(gr)) {
			leitung_t* lt = gr->find<leitung_t>();
			bool set_up = false;
			if (!lt) {
				// Clearing trees is booked at once and apart from the price of the line.
				if (gr->ist_natur()) {
					sint64 const cleared = gr->remove_trees();
					spieler_t::book_unless_public(sp, -cleared, route[i].get_2d(), spieler_t::COST_CONSTRUCTION);
				}
				lt = new leitung_t(welt, route[i], sp);
				gr->obj_add(lt);
				if (sp) {
					sp->record_undo_tile(route[i]);
				}
				set_up = true;
			}
			else if (!(keep_existing_faster_ways && lt->get_besch() &&
			           lt->get_besch()->get_topspeed() >= besch->get_topspeed())) {
				// The old upkeep comes off before set_besch replaces the descriptor it is read
				// from; laden_abschliessen then charges the new one. The line keeps its owner, who
				// goes on paying the upkeep, while the builder pays the price.
				spieler_t::change_maintenance(lt->get_besitzer(), -maintenance_of(lt->get_besch()));
				set_up = true;
			}
			if (set_up) {
				lt->set_besch(besch);
				spieler_t::book_unless_public(sp, -price_of(besch), route[i].get_2d(), spieler_t::COST_CONSTRUCTION);
				lt->laden_abschliessen();
				reliefkarte_t::square_changed(route[i].get_2d());
			}
		}
		if ((i & 3) == 0) {
			INT_CHECK("wegbauer 13");
		}
	}
}


bool wegbauer_t::build_tunnel_grounds()
{
	waytype_t const wtyp = tunnel_besch->get_waytype();
	waytype_t const way_wt = as_track_way(wtyp);  // a tram tunnel holds a track
	bool const power = wtyp == powerline_wt;
	// A tunnel without a way of its own gets the best way for its speed, regardless of the month.
	weg_besch_t const* const weg_besch = tunnel_besch->get_weg_besch()
	                                         ? tunnel_besch->get_weg_besch()
	                                         : weg_search(wtyp, tunnel_besch->get_topspeed(), 0, 0);
	uint16 const top_speed = (uint16)tunnel_besch->get_topspeed();
	sint64 cost = 0;
	for (uint32 i = 0; i < route.get_count(); i++) {
		koord3d const pos = route[i];
		grund_t* const gr = welt->lookup(pos);
		// Where there is no ground a tunnel tile is dug. An existing tunnel is joined and perhaps
		// upgraded, and any other ground is left alone.
		if (!gr) {
			tunnelboden_t* const tunnel = new tunnelboden_t(welt, pos, 0);
			if (!welt->access(pos.get_2d())->boden_hinzufuegen(tunnel)) {
				delete tunnel;
				continue;
			}
			if (!power) {
				weg_t* const weg = weg_t::alloc(wtyp);
				weg->set_besch(weg_besch);
				// If the way is refused, the tile still becomes a tunnel, only without a way. The
				// tunnel object is added after this call in both cases.
				if (tunnel->neuen_weg_bauen(weg, route.get_ribi(i), sp) == grund_t::way_refused) {
					discard(weg);
					tunnel->obj_add(new tunnel_t(welt, pos, sp, tunnel_besch));
				}
				else {
					tunnel->obj_add(new tunnel_t(welt, pos, sp, tunnel_besch));
					// The tunnel's speed replaces the limit of the way's descriptor. The way's
					// upkeep is then taken off and the tunnel's added below, so that the tile
					// costs its owner the tunnel's upkeep.
					weg->set_max_speed(top_speed);
					spieler_t::change_maintenance(sp, -maintenance_of(weg->get_besch()));
				}
			}
			else {
				tunnel->obj_add(new tunnel_t(welt, pos, sp, tunnel_besch));
				leitung_t* const lt = new leitung_t(welt, pos, sp);
				lt->set_besch(weg_besch);
				tunnel->obj_add(lt);
				lt->laden_abschliessen();
				spieler_t::change_maintenance(sp, -maintenance_of(weg_besch));
			}
			tunnel->calc_bild();
			cost += tunnel_besch->get_preis();
			spieler_t::change_maintenance(sp, (sint32)tunnel_besch->get_wartung());
			continue;
		}
		if (!gr->ist_tunnel()) {
			continue;
		}
		// Joining comes before the check of the owner, so the route also connects to another
		// company's tunnel that is otherwise left unchanged.
		if (!power) {
			gr->weg_erweitern(way_wt, route.get_ribi(i));
		}
		else if (!holds_transformer(gr)) {
			leitung_t* lt = gr->find<leitung_t>();
			if (!lt) {
				lt = new leitung_t(welt, pos, sp);
				lt->set_besch(weg_besch);
				gr->obj_add(lt);
			}
			// Finishing the line charges its owner: the tunnel takes that off again.
			lt->laden_abschliessen();
			spieler_t::change_maintenance(lt->get_besitzer(), -maintenance_of(lt->get_besch()));
		}
		tunnel_t* const tn = gr->find<tunnel_t>();
		// Another company's tunnel stays as it is, as its road on the surface would.
		if (!tn || !check_owner(tn->get_besitzer(), sp) ||
		    (keep_existing_faster_ways && tn->get_besch() &&
		     tn->get_besch()->get_topspeed() >= tunnel_besch->get_topspeed())) {
			continue;
		}
		// The owner keeps paying for its tunnel: removing it or loading the
		// game counts the new kind's upkeep to the owner.
		spieler_t* const owner = tn->get_besitzer();
		// The old upkeep must be taken off while the tunnel still has its old descriptor.
		if (tn->get_besch()) {
			spieler_t::change_maintenance(owner, -(sint32)tn->get_besch()->get_wartung());
		}
		spieler_t::change_maintenance(owner, (sint32)tunnel_besch->get_wartung());
		tn->set_besch(tunnel_besch);
		if (weg_t* const weg = gr->get_weg(way_wt)) {
			weg->set_besch(weg_besch);
			// The slower of tunnel and overhead wire decides: a tunnel for 160 under a wire for
			// 110 gives 110. It is set after set_besch so that this limit is the one that remains.
			uint16 speed = top_speed;
			if (wayobj_t const* const wire = static_cast<wayobj_t const*>(gr->get_wayobj(way_wt))) {
				if (wire->get_besch() && wire->get_besch()->get_topspeed() < speed) {
					speed = (uint16)wire->get_besch()->get_topspeed();
				}
			}
			weg->set_max_speed(speed);
		}
		gr->calc_bild();
		cost += tunnel_besch->get_preis();
	}
	// The tiles are booked as one sum at the start of the route: three new and two upgraded tiles
	// at 500 make a single entry of -2500.
	spieler_t::book_unless_public(sp, -cost, route[0].get_2d(), spieler_t::COST_CONSTRUCTION);
	return true;
}


void wegbauer_t::baue_tunnel_und_bruecken()
{
	if (!bruecke_besch && !tunnel_besch) {
		return;
	}
	uint32 const n = route.get_count();
	waytype_t const wtyp = besch ? besch->get_wtyp() : invalid_wt;
	// Both end tiles of the route stay out, and route[i + 2] must exist. With n = 6 the loop takes
	// 1, 2 and 3; with n = 3 it does not run. Adding 2 to i instead of subtracting it from n
	// avoids unsigned wrap-around on a short route.
	for (uint32 i = 1; i + 2 < n; i++) {
		sint32 const dx = route[i + 1].x - route[i].x;
		sint32 const dy = route[i + 1].y - route[i].y;
		koord const zv(sign(dx), sign(dy));
		if (abs(dx) <= 1 && abs(dy) <= 1) {
			// Two tiles sloping against each other: a dip or a ridge.
			if (build_type == powerline) {
				continue;
			}
			koord3d const next = route[i + 2] - route[i + 1];
			// The route must go on from the second tile to a direct neighbour, not over another
			// gap.
			if (abs(next.x) + abs(next.y) != 1) {
				continue;
			}
			grund_t* const a = welt->lookup(route[i]);
			grund_t* const b = welt->lookup(route[i + 1]);
			if (!a || !b || a->get_weg_hang() != a->get_grund_hang() || b->get_weg_hang() != b->get_grund_hang()) {
				continue;
			}
			// The bridge and tunnel builders start on the land: an elevated
			// way over a dip or a ridge stays as it is.
			if (!a->ist_karten_boden() || !b->ist_karten_boden()) {
				continue;
			}
			sint8 const s = a->get_weg_hang();
			// Flat tiles drop out here, as do pairs whose slopes are not exact opposites.
			if (s == 0 || hang_t::gegenueber(s) != b->get_weg_hang()) {
				continue;
			}
			weg_t* const wa = a->get_weg(wtyp);
			weg_t* const wb = b->get_weg(wtyp);
			// Both ways must belong to the builder, or to nobody when the job has no player.
			if (!wa || !wb || wa->get_besitzer() != sp || wb->get_besitzer() != sp) {
				continue;
			}
			// The builders read their direction from the ways; when they refuse,
			// the two ways stay joined as the worker laid them.
			ribi_t::ribi const old_a = wa->get_ribi_unmasked();
			ribi_t::ribi const old_b = wb->get_ribi_unmasked();
			char const* refusal = nullptr;
			// A first tile that rises in the direction of travel begins a ridge, which takes a
			// tunnel; otherwise the pair is a dip and takes a bridge. Each way is then left with
			// the one direction that points away from the pair: going east, west on the first tile
			// and east on the second.
			if (s != hang_from_koord(zv)) {
				if (bruecke_besch) {
					wa->set_ribi(ribi_from_hang(s));
					wb->set_ribi(ribi_from_hang(hang_t::gegenueber(s)));
					refusal = brueckenbauer_t::baue(welt, sp, route[i].get_2d(), bruecke_besch);
				}
			}
			else if (tunnel_besch) {
				wa->set_ribi(ribi_from_hang(hang_t::gegenueber(s)));
				wb->set_ribi(ribi_from_hang(s));
				refusal = tunnelbauer_t::baue(welt, sp, route[i].get_2d(), tunnel_besch, true);
			}
			// A non-null result is a refusal. If no builder was called for lack of a descriptor,
			// the ways were not touched and there is nothing to restore.
			if (refusal) {
				wa->set_ribi(old_a);
				wb->set_ribi(old_b);
			}
			INT_CHECK("wegbauer 14");
		}
		else if (dx * dy == 0) {
			char from[32];
			char to[32];
			snprintf(from, sizeof from, "%s", route[i].get_str());
			snprintf(to, sizeof to, "%s", route[i + 1].get_str());
			program_log->message("wegbauer_t::baue_tunnel_und_bruecken", "built bridge %p between %s and %s",
			                     (void const*)bruecke_besch, from, to);
			grund_t const* const a = welt->lookup(route[i]);
			grund_t const* const b = welt->lookup(route[i + 1]);
			if (!a || !b || a->get_weg_hang() != a->get_grund_hang() || b->get_weg_hang() != b->get_grund_hang()) {
				continue;
			}
			// The builders are started from different ends: the bridge from the far side of the
			// gap, the tunnel from the near side. No directions were changed beforehand, so a
			// refusal needs no restoring.
			if (gap_is_bridge(a, zv)) {
				if (bruecke_besch) {
					brueckenbauer_t::baue(welt, sp, route[i + 1].get_2d(), bruecke_besch);
				}
			}
			else if (tunnel_besch) {
				tunnelbauer_t::baue(welt, sp, route[i].get_2d(), tunnel_besch, true);
			}
			INT_CHECK("wegbauer 15");
		}
		else {
			// A gap that is not straight, such as 2 by 1, cannot be spanned. It is logged and left
			// open, and the loop goes on with the rest of the route.
			char from[32];
			snprintf(from, sizeof from, "%s", route[i].get_str());
			program_log->error("wegbauer_t::baue_tunnel_und_bruecken()", "cannot built a bridge between %s (n=%i, max_n=%i) and %s",
			                   from, (int)i, (int)n - 1, route[i + 1].get_str());
		}
	}
}
