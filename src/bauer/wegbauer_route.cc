// The way builder's route searches: the A* search in both directions with
// curve costs, reshaped slopes, bridges and tunnels; the straight walk; the
// runway line.
#include "wegbauer.h"

#include "../besch/bruecke_besch.h"
#include "../besch/tunnel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/tunnelboden.h"
#include "../boden/wege/weg.h"
#include "../dataobj/hang.h"
#include "../dataobj/route.h"
#include "../dataobj/route_search.h"
#include "../dings/leitung.h"
#include "../gui/news_sink.h"
#include "../kolintr.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "brueckenbauer.h"
#include "tunnelbauer.h"

#include <cstdlib>

namespace {

// Positions are compared whole, height included, so a square above or below a listed one is not a
// match.
bool holds(vector_tpl<koord3d> const& list, koord3d const& k)
{
	for (koord3d const& e : list) {
		if (e == k) {
			return true;
		}
	}
	return false;
}

// The estimate of the way still to go: how far a position lies outside the
// box around all ends.
class end_box_t
{
public:
	// The list must not be empty, as ziel[0] seeds both corners. intern_calc_route sees to that by
	// returning before it builds the box when no end has a ground.
	end_box_t(vector_tpl<koord3d> const& ziel, sint32 straight, sint32 slope) :
		lo(ziel[0]), hi(ziel[0]), way_straight(straight), way_slope(slope)
	{
		for (koord3d const& k : ziel) {
			lo = koord3d(std::min(lo.x, k.x), std::min(lo.y, k.y), std::min(lo.z, k.z));
			hi = koord3d(std::max(hi.x, k.x), std::max(hi.y, k.y), std::max(hi.z, k.z));
		}
	}

	// Zero anywhere inside the box, which with several ends includes squares between them that are
	// no end. Example: a box of x 10..12, y 5..5, z 0..1 and p at (15,4,3) give 3 + 1 squares
	// outside and 2 levels, so 4 * way_straight + 2 * way_slope.
	uint32 distance(koord3d const& p) const
	{
		auto const outside = [](sint32 v, sint32 a, sint32 b) -> uint32 {
			return v < a ? (uint32)(a - v) : v > b ? (uint32)(v - b) : 0u;
		};
		uint32 const flat = outside(p.x, lo.x, hi.x) + outside(p.y, lo.y, hi.y);
		return flat * (uint32)way_straight + outside(p.z, lo.z, hi.z) * (uint32)way_slope;
	}

private:
	koord3d lo;
	koord3d hi;
	sint32 way_straight;
	sint32 way_slope;
};

ribi_t::ribi const search_order[4] = { ribi_t::north, ribi_t::east, ribi_t::south, ribi_t::west };

} // namespace

void wegbauer_t::calc_route(koord3d const start, koord3d const ziel)
{
	vector_tpl<koord3d> starts(1);
	vector_tpl<koord3d> ends(1);
	starts.append(start);
	ends.append(ziel);
	calc_route(starts, ends);
}


// Leaves the result in route and terraform_index; an empty route means failure. Ordinary ways are
// searched from both ends, since a step is charged for the square it enters and the two directions
// can differ in cost.
void wegbauer_t::calc_route(vector_tpl<koord3d> const& start, vector_tpl<koord3d> const& ziel)
{
	INT_CHECK("wegbauer 1");
	// Reset here and not in intern_calc_route, which adds to it, so that it sums both searches.
	search_steps = 0;
	if (build_type == air && besch && besch->get_styp() == 1) {
		kol_assert(start.get_count() == 1 && ziel.get_count() == 1);
		intern_calc_runway_route(start[0], ziel[0]);
	}
	else if (build_type == river) {
		kol_assert(start.get_count() == 1 && ziel.get_count() == 1);
		// Rivers run downhill only: from the higher end.
		if (start[0].z > ziel[0].z) {
			intern_calc_route(start, ziel);
		}
		else {
			intern_calc_route(ziel, start);
		}
		// The search stores its route from the end back to the start, so route[0] is the lower end
		// here. Flat squares are dropped from there until the first slope; a route without a slope
		// ends up empty. No index in terraform_index can go stale, because rivers are never
		// reshaped.
		while (!route.empty()) {
			grund_t const* const gr = welt->lookup(route[0]);
			if (!gr || gr->get_grund_hang() != 0) {
				break;
			}
			route.remove_at(0);
		}
	}
	else {
		if (build_type & ai_flag) {
			keep_city_roads = true;
		}
		sint32 const c1 = intern_calc_route(start, ziel);
		INT_CHECK("wegbauer 2");
		if (c1 < 0) {
			intern_calc_route(ziel, start);
		}
		else {
			// The second search clears both lists, so the first result is put aside. The two lists
			// must move together, as the indices count positions in their own route.
			koord3d_vector_t first_route;
			vector_tpl<uint32> first_index;
			swap(first_route, route);
			swap(first_index, terraform_index);
			sint32 const c2 = intern_calc_route(ziel, start);
			INT_CHECK("wegbauer 3");
			// With equal costs the second route stays: 40 and 40 keep the second, 40 and -1 bring
			// back the first. The two run in opposite directions, so a caller cannot tell from the
			// order of route which end was the start.
			if (c1 < c2 || c2 < 0) {
				swap(first_route, route);
				swap(first_index, terraform_index);
			}
		}
	}
	INT_CHECK("wegbauer 4");
}


// Offers the far ends of bridges, or of one tunnel, as further candidates in next_gr when the step
// straight ahead is refused. prev serves only to give the direction of travel.
void wegbauer_t::check_for_bridge(grund_t const* prev, grund_t const* gr, vector_tpl<koord3d> const& ziel)
{
	sint8 const slope = gr->get_grund_hang();
	if (!hang_t::ist_wegbar(slope) || !besch) {
		return;
	}
	waytype_t const wtyp = besch->get_wtyp();
	if (gr->has_two_ways() || (gr->hat_wege() && !gr->hat_weg(wtyp))) {
		return;
	}
	ribi_t::ribi const r = ribi_from_koord(prev->get_pos().get_2d(), gr->get_pos().get_2d());
	// A way already on this square may point only in the direction of travel; with any other
	// direction no ramp or portal is considered.
	if (!ribi_t::ist_einfach(r) || (gr->get_weg_ribi_unmasked(wtyp) & ~r) != 0) {
		return;
	}
	koord const zv(r);
	settings_t const& s = welt->get_settings();
	uint32 const way_maintenance = besch->get_wartung();
	// Cost per square: about four times the ratio of the two maintenances. A way of 100 and a
	// bridge of 250 give (1000 + 3) / 100 = 10. A way without maintenance would divide by zero and
	// takes a fixed 16.
	auto const factor = [way_maintenance](uint32 maintenance) -> sint32 {
		return way_maintenance == 0 ? 16 : (sint32)((maintenance * 4 + 3) / way_maintenance);
	};

	// A bridge starts on flat ground or on a slope that faces against the direction of travel, a
	// tunnel on one that faces along it. The bridge branch returns at its end, so one square never
	// offers both.
	if (bruecke_besch && (slope == 0 || ribi_from_hang(slope) == ribi_t::rueckwaerts(r)) &&
	    brueckenbauer_t::ist_ende_ok(sp, gr) && !gr->find<leitung_t>()) {
		sint32 const cost_factor = factor(bruecke_besch->get_wartung());
		// Up to eight ends are offered, each found by asking for a bridge at least one square
		// longer than the last. The loop stops at the first failure, and also when the end found
		// is one of the goals, so no bridge lands on a goal.
		uint32 min_length = 1;
		for (int i = 0; i < 8 && min_length <= s.way_max_bridge_len; i++) {
			char const* msg = nullptr;
			koord3d const end =
				brueckenbauer_t::finde_ende(welt, sp, gr->get_pos(), zv, bruecke_besch, msg, true, min_length);
			grund_t* const end_gr = welt->lookup(end);
			if (!end_gr || msg || holds(ziel, end) || !brueckenbauer_t::ist_ende_ok(sp, end_gr)) {
				break;
			}
			uint32 const length = koord_distance(gr->get_pos().get_2d(), end.get_2d());
			if (length > s.way_max_bridge_len) {
				break;
			}
			// Flat ends need ramps and cost extra, a start on a slope saves one. For length 4 and
			// factor 10, flat to flat costs 40 + 2 * way_slope, slope to slope 40 - way_slope.
			sint32 const n = (slope == 0 ? 1 : -1) + (end_gr->get_grund_hang() == 0 ? 1 : 0);
			// The flags make the route leave the far end straight ahead and keep another bridge or
			// tunnel from starting there at once.
			next_gr.append(next_gr_t(end_gr, cost_factor * (sint32)length + n * s.way_slope, go_straight | no_bridge_from_here));
			min_length = length + 1;
		}
		return;
	}
	if (tunnel_besch && ribi_from_hang(slope) == r) {
		sint32 const cost_factor = factor(tunnel_besch->get_wartung());
		koord3d const end = tunnelbauer_t::finde_ende(welt, sp, gr->get_pos(), zv, wtyp, nullptr);
		if (end == koord3d::invalid || holds(ziel, end)) {
			return;
		}
		if (grund_t* const end_gr = welt->lookup(end)) {
			uint32 const length = koord_distance(gr->get_pos().get_2d(), end.get_2d());
			next_gr.append(next_gr_t(end_gr, cost_factor * (sint32)length, go_straight | no_bridge_from_here));
		}
	}
}


// A* search over grounds. Returns the cost, or -1 with an empty route. On success route runs from
// the end reached back to the start.
sint32 wegbauer_t::intern_calc_route(vector_tpl<koord3d> const& start, vector_tpl<koord3d> const& ziel)
{
	route.clear();
	terraform_index.clear();
	bool any_end = false;
	// One existing end is enough. An empty list fails here too, before the box reads its first
	// element.
	for (koord3d const& k : ziel) {
		any_end |= welt->lookup(k) != nullptr;
	}
	if (!any_end) {
		return -1;
	}
	settings_t const& s = welt->get_settings();
	end_box_t const box(ziel, s.way_straight, s.way_slope);
	waytype_t const wtyp = besch ? besch->get_wtyp() : invalid_wt;

	INT_CHECK("wegbauer 5");
	// From here on every return must be preceded by RELEASE_NODE, and no node may be read after
	// it.
	route_t::search_t& search = *route_t::GET_NODE(welt);
	route_t::ANode* const nodes = search.nodes;
	uint32 const step_limit = route_t::get_step_limit();
	// One expansion can take several nodes after the limit was checked: the
	// pool's end is a limit of its own.
	uint32 const node_limit = search.node_count;
	binary_heap_tpl<route_t::ANode*>& open = search.open;
	search.unmark_all();
	open.clear();

	uint32 step = 0;
	for (koord3d const& k : start) {
		grund_t const* const gr = welt->lookup(k);
		sint32 dummy = 0;
		// A start is tested as a step onto itself, and the cost of that is thrown away: start
		// nodes begin at zero.
		if (gr && step < node_limit && is_allowed_step(gr, gr, &dummy)) {
			route_t::ANode* const n = &nodes[step++];
			*n = route_t::ANode{ nullptr, gr, box.distance(k), 0, 0, 0, 0, 0 };
			open.insert(n);
		}
	}
	if (open.empty()) {
		route_t::RELEASE_NODE();
		return -1;
	}

	route_t::ANode const* t = nullptr;
	uint32 best_distance = 99999999;
	bool pool_full = false;
	while (!open.empty() && step < step_limit && !pool_full) {
		route_t::ANode* const node = open.pop();
		// Nodes are inserted without a look for older ones of the same ground, so a ground can
		// wait in the heap several times. The first one popped settles it and the later ones are
		// dropped here.
		if (search.is_marked(node->gr)) {
			continue;
		}
		search.mark(node->gr);
		t = node;
		grund_t const* const gr = t->gr;
		// Both reasons to stop leave through the same break; the test after the loop tells them
		// apart by asking whether t stands on an end. An end popped at a cost above maximum
		// therefore still counts as found.
		if (holds(ziel, gr->get_pos()) || t->g > maximum) {
			break;
		}
		next_gr.clear();
		koord const here = gr->get_pos().get_2d();
		ribi_t::ribi const cd = t->parent ? ribi_from_koord(t->parent->gr->get_pos().get_2d(), here) : ribi_t::all;
		ribi_t::ribi allowed;
		// After a bridge, a tunnel or a reshaped step the next one must go straight on. Otherwise
		// the slope of the way limits the axes, and turning back is excluded.
		if (t->flags & go_straight) {
			allowed = cd;
		}
		else {
			sint8 const way_slope = gr->get_weg_hang();
			allowed = (ribi_t::ribi)((hang_t::ist_wegbar_ns(way_slope) ? ribi_t::north | ribi_t::south : 0) |
			                         (hang_t::ist_wegbar_ow(way_slope) ? ribi_t::east | ribi_t::west : 0));
			allowed = (ribi_t::ribi)(allowed & ~ribi_t::rueckwaerts(cd));
		}
		for (ribi_t::ribi const r : search_order) {
			if ((allowed & r) == 0) {
				continue;
			}
			grund_t* to = nullptr;
			bool reshaped = false;
			if (!gr->get_neighbour(to, invalid_wt, r) || !check_slope(gr, to)) {
				to = nullptr;
				// Reshaping starts from flat ground, or goes on straight ahead once two steps lie
				// behind. Rivers take the land as it is.
				bool const may_reshape = (build_type & terraform_flag) && (build_type & kind_mask) != river &&
				                         (gr->get_grund_hang() == 0 || (t->parent && t->parent->parent && r == cd));
				if (!may_reshape) {
					continue;
				}
				to = welt->lookup_kartenboden(here + koord(r));
				// is_allowed_step works out new slopes only where check_slope fails. A pair that
				// passes check_slope but whose edges lie at different heights would be accepted
				// there with a break in the way, so it is refused here.
				if (!to || (check_slope(gr, to) && gr->get_vmove(r) != to->get_vmove(ribi_t::rueckwaerts(r)))) {
					continue;
				}
				reshaped = true;
			}
			if (search.is_marked(to)) {
				continue;
			}
			sint32 cost = 0;
			if (is_allowed_step(gr, to, &cost)) {
				// A bridge is tried only in the else branch below: when a square ahead was there
				// but is_allowed_step refused it, and only straight on from the previous step.
				next_gr.append(next_gr_t(to, cost, reshaped ? (uint8)(go_straight | terraformed) : (uint8)0));
			}
			else if (t->parent && r == cd && !(t->flags & no_bridge_from_here)) {
				check_for_bridge(t->parent->gr, gr, ziel);
			}
		}

		for (next_gr_t const& next : next_gr) {
			uint32 new_g = t->g + (uint32)next.cost;
			koord const there = next.gr->get_pos().get_2d();
			uint8 d;
			if (t->parent) {
				grund_t const* const parent_gr = t->parent->gr;
				// The direction spans two steps, from the parent to the new square. North, north,
				// east gives north, then north-east: a curve. A further north again gives
				// north-east, equal to t->dir, so a staircase pays once on entering the diagonal
				// and not at each corner. Only power lines pay for each such step.
				d = ribi_from_koord(parent_gr->get_pos().get_2d(), there);
				if (t->dir != d) {
					new_g += (uint32)s.way_curve;
					// The direction had already changed one step earlier, so two changes follow
					// each other directly.
					if (t->parent->dir != t->dir) {
						new_g += (uint32)s.way_double_curve;
					}
					else if (ribi_t::is_right_angle(t->dir, d)) {
						new_g += (uint32)s.way_90_curve;
					}
				}
				else if (build_type == powerline && ribi_t::ist_kurve(d)) {
					new_g += (uint32)s.way_double_curve;
				}
				// The parent and the next square carry the way but this one does not: the route
				// would leave an existing way just to cut a corner.
				if (parent_gr->hat_weg(wtyp) && !gr->hat_weg(wtyp) && next.gr->hat_weg(wtyp) &&
				    !ribi_t::ist_gerade(t->dir)) {
					new_g += (uint32)s.way_leaving_road;
				}
			}
			else {
				d = ribi_from_koord(here, there);
			}
			uint32 const h = box.distance(next.gr->get_pos());
			// Turning while entering the box of the ends costs extra, which favours a straight
			// arrival. A start node has dir 0, so a first step into the box pays as well.
			if (h == 0 && t->dir != d) {
				new_g += (uint32)s.way_double_curve;
			}
			if (h == 0 && (next.flags & terraformed)) {
				continue;  // the end itself is never reshaped
			}
			// Keeps the search narrow: with a best estimate of 20 so far, a node at 70 is still
			// taken and one at 71 is dropped. Routes that must first lead further away than that
			// are not found.
			if (h < best_distance) {
				best_distance = h;
			}
			else if (h > best_distance + 50) {
				continue;
			}
			// Tested before the write below, since nodes[step] would lie past the pool. The flag
			// also ends the outer loop.
			if (step >= node_limit) {
				pool_full = true;
				break;
			}
			if ((step & 3) == 0) {
				INT_CHECK("wegbauer 6");
			}
			// The third value is the cost so far plus the estimate, the fourth the cost alone; the
			// flags travel along to steer the expansion of this node.
			route_t::ANode* const k = &nodes[step++];
			*k = route_t::ANode{ const_cast<route_t::ANode*>(t), next.gr, new_g + h, new_g, d, 0, 0, next.flags };
			open.insert(k);
		}
	}
	INT_CHECK("wegbauer 7");

	search_steps += step;
	bool const exhausted = step >= step_limit || pool_full;
	// A used up limit is a failure even when the last node popped stands on an end. So is a start
	// that is itself an end: it has no parent, and a route needs at least one step.
	if (!t || !holds(ziel, t->gr->get_pos()) || exhausted || !t->parent) {
		route_t::RELEASE_NODE();
		if (exhausted) {
			program_log->warning("wegbauer_t::intern_calc_route()", "Too many steps (%i>=max %i) in route (too long/complex)",
			                     (int)step, (int)step_limit);
		}
		return -1;
	}
	// The nodes belong to the pool: read them before it is given back.
	for (route_t::ANode const* n = t; n; n = n->parent) {
		route.append(n->gr->get_pos());
		// An index i stands for the step between route[i] and route[i + 1]. The flagged node is
		// the square entered, and its parent is appended next.
		if (n->flags & terraformed) {
			terraform_index.append(route.get_count() - 1);
		}
	}
	sint32 const cost = (sint32)t->g;
	route_t::RELEASE_NODE();
	return cost;
}

// ---- straight routes ----

void wegbauer_t::calc_straight_route(koord3d const start, koord3d const ziel)
{
	program_log->message("wegbauer_t::calc_straight_route()", "from %d,%d,%d to %d,%d,%d", start.x, start.y, start.z,
	                     ziel.x, ziel.y, ziel.z);
	if (build_type == air && besch && besch->get_styp() == 1) {
		intern_calc_runway_route(start, ziel);
		return;
	}
	// A walk that cannot start leaves the route as it finds it: not the last search's.
	route.clear();
	terraform_index.clear();
	intern_calc_straight_route(start, ziel);
	// The second try walks from the other end, so route then begins at ziel. A walk stores its
	// squares in walking order, unlike the search.
	if (route.empty()) {
		intern_calc_straight_route(ziel, start);
	}
}


// Walks greedily towards ziel without looking for a way round: the first step refused ends the
// walk and empties the route.
void wegbauer_t::intern_calc_straight_route(koord3d const start, koord3d const ziel)
{
	bool const underground = (build_type & underground_flag) != 0;
	grund_t const* const gr_start = welt->lookup(start);
	grund_t const* const gr_ziel = welt->lookup(ziel);
	sint32 dummy = 0;
	if (!gr_start || !is_allowed_step(gr_start, gr_start, &dummy) || (underground && !gr_start->ist_tunnel()) ||
	    (!underground && gr_ziel && !is_allowed_step(gr_ziel, gr_ziel, &dummy))) {
		return;
	}
	// A tunnel that ends at the surface arrives at any height of that square.
	bool const arrive_2d = underground && gr_ziel && gr_ziel->ist_karten_boden();
	auto const arrived = [&](koord3d const& p) { return arrive_2d ? p.get_2d() == ziel.get_2d() : p == ziel; };

	koord3d pos = start;
	route.clear();
	route.append(start);
	terraform_index.clear();
	bool ok = true;
	// On the surface land is reshaped only once the walk is in line with the end, not while it
	// still has to change direction.
	bool aligned = pos.x == ziel.x || pos.y == ziel.y;
	while (pos.get_2d() != ziel.get_2d() && ok) {
		koord diff;
		// The axis with more left to go is served first, and a tie goes to x. From (0,0) to (2,5)
		// the steps are y, y, y, x, y, x, y: first the straight part, then a staircase.
		if (abs(pos.x - ziel.x) < abs(pos.y - ziel.y)) {
			diff = pos.y > ziel.y ? koord(0, -1) : koord(0, 1);
		}
		else {
			diff = pos.x > ziel.x ? koord(-1, 0) : koord(1, 0);
		}
		ribi_t::ribi const r = ribi_from_koord(diff);
		bool reshaped = false;
		if (!underground) {
			grund_t const* const here = welt->lookup(pos);
			if (!here) {
				ok = false;
				break;
			}
			grund_t* next = nullptr;
			if (!here->get_neighbour(next, invalid_wt, r) || !check_slope(here, next)) {
				next = nullptr;
				if ((build_type & kind_mask) == river || !(build_type & terraform_flag)) {
					break;  // fails at the arrival test below
				}
				if (aligned) {
					next = welt->lookup_kartenboden(pos.get_2d() + diff);
					// The same test as in the search: lengthwise slopes whose edges do not meet in
					// height cannot be joined by reshaping.
					if (next && check_slope(here, next) &&
					    here->get_vmove(r) != next->get_vmove(ribi_t::rueckwaerts(r))) {
						next = nullptr;
					}
				}
				if (!next) {
					ok = false;
				}
				reshaped = next != nullptr;
			}
			if (next) {
				ok = is_allowed_step(here, next, &dummy);
				if (ok) {
					pos = next->get_pos();
				}
			}
			aligned = pos.x == ziel.x || pos.y == ziel.y;
		}
		else {
			grund_t const* here = welt->lookup(pos);
			// Squares not dug yet are stood in for by temporary flat tunnel grounds that never
			// enter the map. They are deleted at the end of this step, so only the position may be
			// kept from them.
			tunnelboden_t* const here_tmp = here ? nullptr : new tunnelboden_t(welt, pos, 0);
			if (here_tmp) {
				here = here_tmp;
			}
			// The walk goes on at the height at which it leaves this square, which on a slope may
			// be another level.
			pos.z = here->get_vmove(r);
			koord3d const ahead = pos + diff;
			grund_t const* next = welt->lookup(ahead);
			if (!next) {
				// Nothing at this height may still mean a slope one level lower whose upper edge
				// is reached from here. The height test below decides whether it really meets.
				grund_t const* const lower = welt->lookup(ahead - koord3d(0, 0, 1));
				if (lower && lower->get_weg_hang() != 0) {
					next = lower;
				}
			}
			tunnelboden_t* const next_tmp = next ? nullptr : new tunnelboden_t(welt, ahead, 0);
			if (next_tmp) {
				next = next_tmp;
			}
			ok = next->ist_tunnel() && next->get_vmove(ribi_t::rueckwaerts(r)) == pos.z &&
			     is_allowed_step(here, next, &dummy);
			pos = next->get_pos();
			if (ok) {
				// The tunnel must stay below the land above it. Under water the height of the map
				// must lie above it as well, not just the water surface.
				grund_t const* const surface = welt->lookup_kartenboden(pos.get_2d());
				ok = surface && surface->get_hoehe() > pos.z &&
				     (!surface->ist_wasser() || welt->lookup_hgt(pos.get_2d()) > pos.z);
			}
			delete here_tmp;
			delete next_tmp;
		}
		route.append(pos);
		if (reshaped) {
			// The new square is already appended, so the index of the one before it is count - 2.
			// This names the step by its first index, as the search does.
			terraform_index.append(route.get_count() - 2);
		}
		program_log->message("wegbauer_t::calc_straight_route()", "step %s = %i", diff.get_str(), (int)ok);
	}
	// The loop compares squares without height, so the walk can end over or under the goal; the
	// height counts here.
	if (ok && arrived(pos)) {
		program_log->message("wegbauer_t::intern_calc_straight_route()", "found straight route max_n=%i",
		                     (int)route.get_count() - 1);
		return;
	}
	route.clear();
	terraform_index.clear();
}


namespace {

// Accepts null, so callers can pass the result of get_weg directly.
bool is_runway(weg_t const* w)
{
	return w && w->get_besch() && w->get_besch()->get_styp() == 1;
}

} // namespace


// Lays the runway in one straight line or not at all. Returns false with an empty route when the
// ends are not in one row or column, lie too near the edge, or any square refuses.
bool wegbauer_t::intern_calc_runway_route(koord3d const start, koord3d const ziel)
{
	route.clear();
	terraform_index.clear();
	koord const from = start.get_2d();
	koord const to = ziel.get_2d();
	ribi_t::ribi const dir = ribi_from_koord(from, to);
	if (!ribi_t::ist_einfach(dir)) {
		return false;
	}
	koord const margin(5, 5);
	if (!welt->is_within_limits(from - margin) || !welt->is_within_limits(from + margin) ||
	    !welt->is_within_limits(to - margin) || !welt->is_within_limits(to + margin)) {
		// Every copy of a network game refuses alike; only the player at
		// this screen is told why.
		if (sp && sp == welt->get_active_player()) {
			news_sink_t::show_timed("Zu nah am Kartenrand");
		}
		return false;
	}
	ribi_t::ribi const axis = ribi_t::doppelt(dir);
	// A runway that already runs along the axis may carry the taxiways that
	// join it; only one across the axis would meet the new runway in a T.
	// Its directions along the axis lead on to more runway, a taxiway's not.
	auto runway_along = [axis](grund_t const* gr, weg_t const* w) {
		if (!is_runway(w)) {
			return false;
		}
		ribi_t::ribi const in_line = (ribi_t::ribi)(w->get_ribi_unmasked() & axis);
		for (ribi_t::ribi const d : { ribi_t::north, ribi_t::east, ribi_t::south, ribi_t::west }) {
			grund_t* next = nullptr;
			if ((in_line & d) && gr->get_neighbour(next, air_wt, d) && is_runway(next->get_weg(air_wt))) {
				return true;
			}
		}
		return false;
	};
	// The ends are stricter than the squares between. A way there must run along the axis or be a
	// runway that continues along it, and a way of type 0 is refused in either case.
	for (koord const k : { from, to }) {
		grund_t const* const gr = welt->lookup_kartenboden(k);
		weg_t const* const w = gr ? gr->get_weg(air_wt) : nullptr;
		if (w && ((!ribi_t::ist_gerade((ribi_t::ribi)(w->get_ribi_unmasked() | axis)) && !runway_along(gr, w)) ||
		          (w->get_besch() && w->get_besch()->get_styp() == 0))) {
			return false;
		}
	}
	koord const step(dir);
	uint32 const n = koord_distance(from, to);
	grund_t const* prev = nullptr;
	for (uint32 i = 0; i <= n; i++) {
		grund_t const* const gr = welt->lookup_kartenboden(from + step * (int)i);
		if (!gr) {
			return false;
		}
		// The first square is tested as a step onto itself.
		if (!prev) {
			prev = gr;
		}
		sint32 dummy = 0;
		if (!is_allowed_step(prev, gr, &dummy)) {
			return false;
		}
		if (weg_t const* const w = gr->get_weg(air_wt); is_runway(w)) {
			// With an axis north-south, a runway pointing only east gives three directions, a T,
			// and is refused. One running east-west gives all four, a plain crossing, and is
			// allowed.
			ribi_t::ribi const joined = (ribi_t::ribi)(w->get_ribi_unmasked() | axis);
			if (!runway_along(gr, w) && ribi_t::is_threeway(joined) && joined != ribi_t::all) {
				return false;
			}
		}
		prev = gr;
	}
	route.clear();
	terraform_index.clear();
	route.resize(n + 2);
	// The route is filled only after all n + 1 squares have passed, and it runs from start to
	// ziel.
	for (uint32 i = 0; i <= n; i++) {
		route.append(welt->lookup_kartenboden(from + step * (int)i)->get_pos());
	}
	return true;
}
