/*
 * Finds and stores the positions a vehicle travels over. calc_route runs an A* search to a known
 * target and then stretches the result along the target's stop, while find_route spreads breadth
 * first until the driver accepts a tile. Both borrow their nodes from a pool that GET_NODE picks
 * by nesting depth and RELEASE_NODE gives back, because INT_CHECK can start another search in the
 * middle of one. Nodes link to their parents, and build_from follows these links back to fill the
 * position list.
 */
#include "route.h"
#include "route_search.h"

#include <cstdlib>

#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../kolhalt.h"
#include "../kolintr.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../tpl/binary_heap_tpl.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "fahrer.h"
#include "loadsave.h"
#include "marker.h"
#include "xml_tag.h"

namespace {

// The pools by nesting level; they live until the program ends.
struct search_levels_t
{
	vector_tpl<route_t::search_t*> levels;
	~search_levels_t() { clear_ptr_vector(levels); }
};

search_levels_t search_levels;

char const* const too_many_steps = "Too many steps (%i>=max %i) in route (too long/complex)";

} // namespace

// Zero means not fixed yet; GET_NODE then reads the world's setting.
uint32 route_t::step_limit = 0;
uint32 route_t::nesting = 0;

// ---- the positions ----

void route_t::rotate90(sint16 const y_size)
{
	for (koord3d& k : route) {
		k.rotate90(y_size);
	}
}


void route_t::copy_from(route_t const* r)
{
	kol_assert(r != nullptr);
	route.clear();
	route.resize(r->get_count());
	for (koord3d const& k : r->route) {
		route.append(k);
	}
}


void route_t::append_route(route_t const* r)
{
	kol_assert(r != nullptr);
	// The joint must not appear twice: A B C followed by C D becomes A B C D.
	while (!route.empty() && !r->empty() && route.back() == r->front()) {
		route.pop_back();
	}
	route.resize(route.get_count() + r->get_count());
	for (koord3d const& k : r->route) {
		route.append(k);
	}
}


void route_t::truncate_after(uint32 const i)
{
	while (route.get_count() > i + 1) {
		route.pop_back();
	}
}


void route_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "route_t");
	// The file holds the last index, not the count: five positions are saved as 4, an empty route
	// as -1.
	sint32 max_n = (sint32)route.get_count() - 1;
	file->rdwr_i32(max_n);
	if (file->is_saving()) {
		for (koord3d& k : route) {
			k.rdwr(file);
		}
		return;
	}
	route.clear();
	if (max_n < -1) {
		file->set_error("route_t::rdwr()", "a route of %d positions", max_n + 1);
		return;
	}
	// A damaged count ends with the data, not with an allocation of it.
	for (sint32 i = 0; i <= max_n && !file->is_error(); i++) {
		koord3d k;
		k.rdwr(file);
		if (!file->is_error()) {
			route.append(k);
		}
	}
}


uint32 route_t::calc_distance(koord3d const& a, koord3d const& b)
{
	// The height difference is divided as an integer, so less than 16 counts nothing: from (2,3,0)
	// to (5,1,32) it is 3 + 2 + 2 = 7.
	return (uint32)(abs(a.x - b.x) + abs(a.y - b.y) + abs(a.z - b.z) / 16);
}

// ---- the node pools ----

route_t::search_t* route_t::GET_NODE(karte_t* welt)
{
	if (step_limit == 0) {
		sint32 const wanted = welt->get_settings().get_max_route_steps();
		// The limit is fixed with the first pool: a later world does not resize it.
		step_limit = wanted < 1 ? 1 : (uint32)wanted > max_step_limit ? max_step_limit : (uint32)wanted;
	}
	// The 6 spare nodes are needed because the searches test the limit once per pass, and a pass
	// can add four nodes after that test.
	while (search_levels.levels.get_count() <= nesting) {
		search_levels.levels.append(new search_t(step_limit + 6, nesting > 0));
	}
	search_t* const s = search_levels.levels[nesting];
	// From here until RELEASE_NODE a search started in between gets the next level and leaves this
	// one's nodes alone.
	nesting++;
	s->welt = welt;
	return s;
}


void route_t::free_pools()
{
	// A search still under way would lose the nodes it points to.
	kol_assert(nesting == 0);
	clear_ptr_vector(search_levels.levels);
	step_limit = 0;
}


void route_t::RELEASE_NODE()
{
	if (nesting == 0) {
		program_log->fatal("RELEASE_NODE", "called while list free");
	}
	nesting--;
}

// ---- the A* search ----

void route_t::direction_order(koord const from, koord const to, ribi_t::ribi order[4])
{
	// The directions towards the target come first, the longer axis leading, y on a tie. From
	// (0,0) to (5,-2) the order is east, north, south, west.
	sint32 const dx = to.x - from.x;
	sint32 const dy = to.y - from.y;
	ribi_t::ribi const along_x = dx > 0 ? ribi_t::east : ribi_t::west;
	ribi_t::ribi const along_y = dy > 0 ? ribi_t::south : ribi_t::north;
	bool const x_first = abs(dx) > abs(dy);
	ribi_t::ribi const first = x_first ? along_x : along_y;
	ribi_t::ribi const second = x_first ? along_y : along_x;
	order[0] = first;
	order[1] = second;
	order[2] = ribi_t::rueckwaerts(second);
	order[3] = ribi_t::rueckwaerts(first);
}


uint32 route_t::turn_penalty(ANode const* node, koord const to, uint8& dir)
{
	ANode const* const parent = node->parent;
	if (!parent) {
		dir = ribi_from_koord(node->gr->get_pos().get_2d(), to);
		return 0;
	}
	// The two-step direction: a bend shows as a diagonal mask.
	dir = ribi_from_koord(parent->gr->get_pos().get_2d(), to);
	if (dir == node->dir) {
		return 0;
	}
	// Two changes of direction in a row cost 13. Otherwise a diagonal run that turns into another,
	// such as mask 6 to 3, costs 28, and a plain bend, such as 2 to 6, costs 3.
	if (parent->dir != node->dir && parent->parent) {
		return 3 + 10;
	}
	return ribi_t::is_right_angle(node->dir, dir) ? 3 + 25 : 3;
}


void route_t::build_from(ANode const* last)
{
	route.clear();
	// The last position goes in first, at the highest index, so that the parents' counts, down to
	// 0 at the origin, fall within the list.
	route.store_at(last->count, last->gr->get_pos());
	for (ANode const* n = last->parent; n; n = n->parent) {
		route[n->count] = n->gr->get_pos();
	}
}


bool route_t::intern_calc_route(karte_t* welt, koord3d const origin, koord3d const target, fahrer_t* fahr,
                                sint32 const max_speed, uint32 const max_cost)
{
	grund_t const* const gr_origin = welt->lookup(origin);
	if (!gr_origin || !welt->lookup(target)) {
		return false;
	}
	route.clear();
	if (!fahr->ist_befahrbar(gr_origin)) {
		return false;
	}
	waytype_t const wt = fahr->get_waytype();
	bool const is_air = wt == air_wt;

	INT_CHECK("route 1");
	// The pool is held from here to RELEASE_NODE near the end. A return in between would leave the
	// nesting level raised for good.
	search_t& s = *GET_NODE(welt);
	ANode* const nodes = s.nodes;
	uint32 used = 0;
	// The origin counts as entered from all directions, whose reverse is 0, so its first expansion
	// may leave every way the driver allows.
	ANode* tmp = &nodes[used++];
	*tmp = ANode{ nullptr, gr_origin, calc_distance(origin, target), 0, 0, ribi_t::all, 0, 0 };

	s.unmark_all();
	s.open.clear();
	s.open.insert(tmp);
	ANode* kept = nullptr;  // the best child, expanded next without the heap
	bool found = false;
	uint32 pass = 1;
	do {
		// A step run from here searches with a pool of its own.
		if ((pass++ & 255) == 0) {
			INT_CHECK("route 2");
		}
		// The kept child needs no test for a closed tile: it was open when the previous pass made
		// it, and nothing has been marked since.
		if (kept) {
			tmp = kept;
			kept = nullptr;
		}
		else {
			tmp = s.open.pop();
			// A tile can wait in the heap several times, once for each node that reached it. After
			// the first is expanded the others are dropped here.
			if (s.is_marked(tmp->gr)) {
				continue;
			}
		}
		grund_t const* const gr = tmp->gr;
		s.mark(gr);
		if (gr->get_pos() == target) {
			found = true;
			break;
		}
		uint32 best = s.open.empty() ? max_cost : s.open.front()->g;
		// Turning straight back is ruled out: a node entered by a step east (2) can't leave west
		// (8).
		ribi_t::ribi const allowed = fahr->get_ribi(gr) & ~ribi_t::rueckwaerts(tmp->ribi);
		koord const here = gr->get_pos().get_2d();
		ribi_t::ribi order[4];
		direction_order(here, target.get_2d(), order);
		for (ribi_t::ribi const d : order) {
			if ((allowed & d) == 0) {
				continue;
			}
			grund_t* to = nullptr;
			// Aircraft take the ground of the next square whether or not a way leads there; others
			// depend on get_neighbour for a connected tile.
			if (is_air) {
				planquadrat_t const* const plan = welt->lookup(here + koord(d));
				to = plan ? plan->get_kartenboden() : nullptr;
			}
			if (!to && !gr->get_neighbour(to, wt, d)) {
				continue;
			}
			// The cheap test first: most candidates of a network were closed already.
			if (s.is_marked(to) || !fahr->ist_befahrbar(to)) {
				continue;
			}
			weg_t const* const w = to->get_weg(wt);
			// The way's mask names directions of travel in which it may not be entered, so the
			// tile can still be reached from another side.
			if (w && (w->get_ribi_maske() & d)) {
				continue;
			}
			uint32 new_g = tmp->g + (w ? (uint32)fahr->get_kosten(to, max_speed, here) : 1u);
			uint8 dir;
			new_g += turn_penalty(tmp, to->get_pos().get_2d(), dir);

			ANode* const k = &nodes[used++];
			*k = ANode{ tmp, to, new_g + calc_distance(to->get_pos(), target), new_g, dir, d, (uint16)(tmp->count + 1), 0 };
			// With best at 40 and children costing 38, 36 and 45, 38 is kept first, then 36
			// replaces it and 38 goes to the heap, as does 45. On a tie the later child is kept.
			if (new_g > best) {
				s.open.insert(k);
			}
			else {
				best = new_g;
				if (kept) {
					s.open.insert(kept);
				}
				kept = k;
			}
		}
	} while ((!s.open.empty() || kept) && used < step_limit && tmp->g < max_cost);
	INT_CHECK("route 3");

	bool ok = false;
	// A target equal to the origin is found without a parent and gives no route, so a successful
	// result has at least two positions. calc_route relies on this when it reads the last step.
	if (found && used < step_limit && tmp->parent) {
		build_from(tmp);
		ok = true;
	}
	else if (used >= step_limit) {
		program_log->warning("route_t::intern_calc_route()", too_many_steps, (int)used, (int)step_limit);
	}
	RELEASE_NODE();
	return ok;
}


route_t::route_result_t route_t::calc_route(karte_t* welt, koord3d const origin, koord3d const target,
                                            fahrer_t* fahr, sint32 const max_speed, sint32 max_len)
{
	route.clear();
	INT_CHECK("route 4");
	bool const found = intern_calc_route(welt, origin, target, fahr, max_speed, 0xFFFFFFFFu);
	INT_CHECK("route 5");
	if (!found) {
		program_log->message("route_t::calc_route()", "No route from %d,%d to %d,%d found", origin.x, origin.y,
		                     target.x, target.y);
		route.clear();
		// A failed search still leaves one position, the target, so callers must go by the result
		// and not by whether the route is empty.
		route.append(target);
		return no_route;
	}
	grund_t const* const gr_target = welt->lookup(target);
	if (max_len <= 1 || !gr_target || !gr_target->get_halt().is_bound()) {
		return route_found;
	}
	halthandle_t const halt = gr_target->get_halt();
	// Tiles of the stop already on the route use up the wanted length: with max_len 4 and two such
	// tiles at the end, 2 remain to be added.
	for (sint32 i = (sint32)route.get_count() - 1;
	     i >= 0 && max_len != 0 && haltestelle_t::lookup_halt_at(welt, route[(uint32)i], nullptr) == halt; i--) {
		max_len--;
	}
	if (max_len <= 0) {
		return route_found;
	}
	// Go on past the target in the direction of the last step while the stop lasts.
	uint32 const n = route.get_count();
	ribi_t::ribi const dir = ribi_from_koord(route[n - 1] - route[n - 2]);
	waytype_t const wt = fahr->get_waytype();
	grund_t const* gr = gr_target;
	while (max_len > 0 && ribi_t::ist_einfach(dir)) {
		grund_t* next = nullptr;
		// get_neighbour must come first, as it sets next, which the other tests use.
		if (!gr->get_neighbour(next, wt, dir) || next->get_halt() != halt || !fahr->ist_befahrbar(next) ||
		    fahr->get_ribi(next) == ribi_t::none) {
			break;
		}
		weg_t const* const w = next->get_weg(wt);
		if (w && (w->get_ribi_maske() & dir)) {
			break;
		}
		route.append(next->get_pos());
		max_len--;
		gr = next;
	}
	// Length left over means the stop ended early; the route found and the tiles added remain in
	// place.
	return max_len > 0 ? stop_too_short : route_found;
}

// ---- the breadth-first search ----

bool route_t::find_route(karte_t* welt, koord3d const start, fahrer_t* fahr, uint8 const start_dirs,
                         uint32 const max_depth)
{
	grund_t const* const gr_start = welt->lookup(start);
	if (!gr_start) {
		return false;
	}
	waytype_t const wt = fahr->get_waytype();
	INT_CHECK("route 6");
	route.clear();
	if (!fahr->ist_befahrbar(gr_start)) {
		return false;
	}
	search_t& s = *GET_NODE(welt);
	vector_tpl<ANode*>& queue = s.queue;
	queue.clear();
	vector_tpl<ANode*> closed(16);
	// A linear search by tile, run on both lists for each candidate, gives a tile one node at
	// most.
	auto const holds = [](vector_tpl<ANode*> const& list, grund_t const* gr) {
		for (ANode const* const n : list) {
			if (n->gr == gr) {
				return true;
			}
		}
		return false;
	};

	ANode* const nodes = s.nodes;
	uint32 used = 0;
	ANode* tmp = &nodes[used++];
	*tmp = ANode{ nullptr, gr_start, 0, 0, 0, ribi_t::all, 0, 0 };
	queue.append(tmp);
	// The caller's directions restrict only the step away from the start; after the first pass all
	// are open.
	ribi_t::ribi dirs = start_dirs;
	bool goal = false;
	do {
		if (used % 128 == 0) {
			INT_CHECK("route 7");
		}
		// Taking the oldest node first reaches tiles in order of steps, so the first goal met is
		// one with the fewest.
		tmp = queue[0];
		queue.remove_at(0);
		closed.append(tmp);
		grund_t const* const gr = tmp->gr;
		// The start is tested too, with no previous tile, so a route of a single position is
		// possible here.
		if (fahr->ist_ziel(gr, tmp->parent ? tmp->parent->gr : nullptr)) {
			goal = true;
			break;
		}
		ribi_t::ribi const ribi = fahr->get_ribi(gr);
		for (ribi_t::ribi const d : ribi_t::nsew) {
			// Tiles at max_depth or farther from the start are never entered: with 5, the farthest
			// lie at distance 4.
			if ((ribi & d & dirs) == 0 || koord_distance(start.get_2d(), gr->get_pos().get_2d() + koord(d)) >= max_depth) {
				continue;
			}
			grund_t* to = nullptr;
			if (!gr->get_neighbour(to, wt, d) || !fahr->ist_befahrbar(to) || holds(queue, to) || holds(closed, to)) {
				continue;
			}
			ANode* const k = &nodes[used++];
			*k = ANode{ tmp, to, 0, 0, 0, d, (uint16)(tmp->count + 1), 0 };
			queue.append(k);
		}
		dirs = ribi_t::all;
	} while (!queue.empty() && used < step_limit && queue.get_count() < max_depth);
	INT_CHECK("route 8");

	bool ok = false;
	if (goal && used < step_limit) {
		build_from(tmp);
		ok = !route.empty();
	}
	else if (used >= step_limit) {
		program_log->warning("route_t::find_route()", too_many_steps, (int)used, (int)step_limit);
	}
	RELEASE_NODE();
	return ok;
}

// ---- straight over the surface ----

bool route_t::append_straight_route(karte_t* welt, koord3d const dest)
{
	koord const target = dest.get_2d();
	// The line continues from the last position, so an empty route has nowhere to begin.
	if (!welt->is_within_limits(target) || route.empty()) {
		return false;
	}
	koord pos = route.back().get_2d();
	route.resize(route.get_count() + koord_distance(pos, target) + 2);
	program_log->message("route_t::append_straight_route()", "start from (%i,%i) to (%i,%i)", pos.x, pos.y,
	                     target.x, target.y);
	while (pos != target) {
		koord const diff = target - pos;
		// The longer remaining axis moves, x on a tie: from (0,0) to (3,1) the path is (1,0),
		// (2,0), (3,0), (3,1).
		if (abs(diff.x) >= abs(diff.y)) {
			pos.x = (sint16)(pos.x + (diff.x > 0 ? 1 : -1));
		}
		else {
			pos.y = (sint16)(pos.y + (diff.y > 0 ? 1 : -1));
		}
		grund_t const* const gr = welt->lookup_kartenboden(pos);
		if (!gr) {
			break;
		}
		route.append(gr->get_pos());
	}
	program_log->message("route_t::append_straight_route()", "to (%i,%i) found.", target.x, target.y);
	return pos == target;
}
