// The roads that join the cities of new land to each other and to the old
// ones: first every new city joins a group of connected cities (phase 0),
// then shortcuts within a group where the roads go far round (phase 1).
#include "kolworld.h"

#include <stdlib.h>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "dataobj/route.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolintr.h"
#include "loadingscreen.h"
#include "tpl/array2d_tpl.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

namespace {

// The pairs of cities still to handle and the state of every pair.
class road_plan_t
{
public:
	road_plan_t(karte_t* welt, uint32 old_count, sint32 max_length) :
		welt(welt), n((uint32)welt->get_staedte().get_count()), m(old_count), longest(max_length),
		dist(n, n), component(n), points(n)
	{}

	uint32 pairs() const { return n * (n - 1) / 2 - m * (m - 1) / 2; }
	void find_points();
	void fill_matrix();
	// One pass of a phase: the best pair, or none; true when the phase is done.
	bool pass(int phase, uint32& best_i, uint32& best_j);
	void build(int phase, uint32 i, uint32 j, wegbauer_t& builder, vehikel_t* tester);
	uint32 handled() const { return done; }

private:
	void mark(uint32 i, uint32 j, sint32 value)
	{
		dist.at(i, j) = value;
		dist.at(j, i) = value;
	}
	bool attempt(uint32 i, uint32 j, wegbauer_t& builder);
	void give_up(int phase, uint32 i, uint32 j);

	karte_t* welt;
	uint32 n, m;
	sint32 longest;               // L: the longest road planned, and the mark of a built one
	array2d_tpl<sint32> dist;     // manhattan distance of the points; L built, L + 1 given up
	vector_tpl<uint8> component;  // group of connected cities; 0 for a new city not yet joined
	vector_tpl<koord3d> points;   // a road square at each town hall, or invalid
	uint8 current = 1;
	uint32 done = 0;              // D: pairs handled
};


void road_plan_t::find_points()
{
	for (stadt_t* const s : welt->get_staedte()) {
		grund_t const* const road = welt->lookup_kartenboden(s->get_townhall_road());
		if (road && road->hat_weg(road_wt)) {
			points.append(road->get_pos());
			continue;
		}
		grund_t const* const gr = welt->lookup_kartenboden(s->get_pos());
		gebaeude_t const* const hall = gr ? ding_cast<gebaeude_t>(gr->first_obj()) : nullptr;
		if (hall && hall->ist_rathaus()) {
			koord const size = hall->get_tile()->get_besch()->get_groesse(hall->get_tile()->get_layout());
			points.append(welt->road_near_townhall(s->get_pos(), size));
			continue;
		}
		points.append(koord3d::invalid);
	}
}


void road_plan_t::fill_matrix()
{
	for (uint32 i = 0; i < n; i++) {
		dist.at(i, i) = 0;
		for (uint32 j = i + 1; j < n; j++) {
			sint32 const d = abs(points[i].x - points[j].x) + abs(points[i].y - points[j].y);
			mark(i, j, d);
			if (j >= m && d >= longest) {
				done++;  // too far apart ever to be joined
			}
		}
		component.append(i < m ? 1 : 0);
	}
	if (m == 0 && n > 0) {
		component[0] = 1;
	}
}


bool road_plan_t::pass(int const phase, uint32& best_i, uint32& best_j)
{
	bool ready = true;
	sint32 best = longest;
	best_i = best_j = n;
	if (phase == 0) {
		for (uint32 i = 0; i < n; i++) {
			if (component[i] != current) {
				continue;
			}
			for (uint32 j = m; j < n; j++) {
				if (component[j] != 0) {
					continue;
				}
				ready = false;
				if (dist.at(i, j) < best) {
					best = dist.at(i, j);
					best_i = i;
					best_j = j;
				}
			}
		}
		if (!ready && best == longest) {
			// No new city within reach of the group: a new group begins.
			current++;
			ready = true;
			for (uint32 j = m; j < n; j++) {
				if (component[j] == 0) {
					component[j] = current;
					ready = false;
					break;
				}
			}
		}
		return ready;
	}
	for (uint32 i = 0; i < n; i++) {
		for (uint32 j = (m > i + 1 ? m : i + 1); j < n; j++) {
			if (dist.at(i, j) >= best || component[i] != component[j]) {
				continue;
			}
			bool between = false;
			for (uint32 k = 0; k < n && !between; k++) {
				if (component[k] != component[i] || dist.at(i, k) != longest || dist.at(j, k) != longest) {
					continue;
				}
				sint32 const ax = points[i].x - points[k].x, ay = points[i].y - points[k].y;
				sint32 const bx = points[j].x - points[k].x, by = points[j].y - points[k].y;
				between = ax * bx + ay * by < 0;
			}
			if (between) {
				mark(i, j, longest + 1);
				done++;
				continue;
			}
			ready = false;
			best = dist.at(i, j);
			best_i = i;
			best_j = j;
		}
	}
	return ready;
}


bool road_plan_t::attempt(uint32 const i, uint32 const j, wegbauer_t& builder)
{
	if (points[i] == koord3d::invalid || points[j] == koord3d::invalid) {
		return false;
	}
	builder.calc_route(points[i], points[j]);
	if (builder.get_count() <= 1) {
		return false;
	}
	builder.baue();
	return true;
}


void road_plan_t::give_up(int const phase, uint32 const i, uint32 const j)
{
	mark(i, j, longest + 1);
	done++;
	if (phase != 0) {
		return;
	}
	// The nearer cities of the group will not reach it either.
	for (uint32 k = 0; k < n; k++) {
		if (component[k] == current && dist.at(k, j) < longest) {
			mark(k, j, longest + 1);
			done++;
		}
	}
}


void road_plan_t::build(int const phase, uint32 const i, uint32 const j, wegbauer_t& builder, vehikel_t* const tester)
{
	bool try_it = true;
	builder.set_maximum((uint32)longest);
	if (phase == 1 && points[i] != koord3d::invalid && points[j] != koord3d::invalid) {
		route_t existing;
		if (existing.calc_route(welt, points[i], points[j], tester, 0, 0) == route_t::route_found) {
			uint32 const c = existing.get_count();
			try_it = 2 * (sint32)c > dist.at(i, j);
			builder.set_maximum(c / 2);
		}
	}
	if (try_it && attempt(i, j, builder)) {
		if (phase == 0) {
			component[j] = current;
		}
		mark(i, j, longest);
		done++;
		return;
	}
	give_up(phase, i, j);
}

}  // namespace


void karte_t::build_intercity_roads(uint32 const first_new, loadingscreen_t* const ls)
{
	uint16 const now = get_timeline_year_month();
	weg_besch_t const* road = settings.get_intercity_road_type(now);
	if (!road) {
		road = wegbauer_t::weg_search(road_wt, 80, now, 0);
	}
	wegbauer_t builder(this, spieler[1]);
	builder.route_fuer(wegbauer_t::road | wegbauer_t::terraform_flag, road, tunnelbauer_t::find_tunnel(road_wt, 15, now),
	                   brueckenbauer_t::find_bridge(road_wt, 15, now));
	builder.set_keep_existing_ways(true);
	builder.set_maximum((uint32)umgebung_t::intercity_road_max_length);

	road_plan_t plan(this, first_new, umgebung_t::intercity_road_max_length);
	if (plan.pairs() < 1 || !road) {
		return;
	}
	// The founding's bar: the cities grown, then the share of pairs handled.
	uint32 const cities = staedte.get_count();
	uint32 const founded = cities - first_new;
	auto show = [&] {
		if (ls) {
			ls->set_progress(2 * founded + (uint32)((uint64)cities * plan.handled() * 2 / plan.pairs()) + 16);
		}
	};
	plan.find_points();
	plan.fill_matrix();
	show();

	vehikel_besch_t const tester_besch(road_wt, 500, vehikel_besch_t::diesel);
	vehikel_t* const tester = vehikelbauer_t::baue(koord3d(), spieler[1], nullptr, &tester_besch);
	tester->set_flag(ding_t::off_map);
	for (int phase = 0; phase < 2; phase++) {
		for (;;) {
			uint32 i, j;
			bool const ready = plan.pass(phase, i, j);
			if (i < staedte.get_count()) {
				plan.build(phase, i, j, builder, tester);
			}
			INT_CHECK("kolworld_intercity");
			show();
			if (ready) {
				break;
			}
		}
	}
	delete tester;
	program_log->message("karte_t::distribute_groundobjs_cities()", "%u of %u city pairs handled", plan.handled(), plan.pairs());
}
