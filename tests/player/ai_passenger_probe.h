/*
 * Gives tests direct reach into a passenger player's plan and forwards calls to its planning
 * helpers. The wrapper holds references and no copies, so a value set through it is what the
 * player's next step() reads, and a change made by the player shows here at once. A separate
 * helper builds a ready stop for such tests.
 */
#ifndef TESTS_PLAYER_AI_PASSENGER_PROBE_H
#define TESTS_PLAYER_AI_PASSENGER_PROBE_H

#include <gtest/gtest.h>

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolhalt.h"
#include "player/ai_passenger.h"
#include "../tiny_world.h"

// The plan and the helpers of a passenger player, open to the tests.
struct ai_passenger_test_t
{
	ai_passenger_t& ai;
	ai_passenger_t::zustand& state;
	sint32& next_work_step;
	koord& start_hub_pos;
	koord& end_hub_pos;
	stadt_t*& start_city;
	stadt_t*& end_city;
	gebaeude_t*& target_attraction;
	fabrik_t*& target_factory;
	vehikel_besch_t const*& bus_besch;

	// The player must not be null and must outlive this wrapper, since each reference is bound
	// here once.
	explicit ai_passenger_test_t(ai_passenger_t* a) :
		ai(*a), state(a->state), next_work_step(a->next_work_step), start_hub_pos(a->start_hub_pos),
		end_hub_pos(a->end_hub_pos), start_city(a->start_city), end_city(a->end_city),
		target_attraction(a->target_attraction), target_factory(a->target_factory), bus_besch(a->bus_besch)
	{
	}
	ai_passenger_t* operator->() const { return &ai; }

	// Needs no wrapper; hub squares, other targets and the waiting time stay as they were.
	static void plan(ai_passenger_t* ai, ai_passenger_t::zustand state, stadt_t* start, stadt_t* end)
	{
		ai->state = state;
		ai->start_city = start;
		ai->end_city = end;
	}

	koord find_area_for_hub(koord lo, koord hi, koord ref) const { return ai.find_area_for_hub(lo, hi, ref); }
	halthandle_t find_city_hub(stadt_t const* c) const { return ai.find_city_hub(c); }
	koord hub_place_in_city(stadt_t const* c) const { return ai.hub_place_in_city(c); }
	void create_bus_transport_vehikel(koord s, int k, koord const* q, int n, bool w)
	{
		ai.create_bus_transport_vehikel(s, k, q, n, w);
	}
	void create_city_bus_line(koord hub, int max_stops) { ai.create_city_bus_line(hub, max_stops); }
	void check_lines() { ai.check_lines(); }
};

// A stop of sp with one tile of the building kind on a road square at k.
inline halthandle_t ai_passenger_stop_at(tiny_world_t const& world, koord k, spieler_t* sp, char const* kind)
{
	grund_t* const gr = world.ground(k.x, k.y);
	// A road already there is kept. gr was fetched before and is used after, so laying must leave
	// the square's ground object in place.
	if (!gr->get_weg(road_wt)) {
		world.lay_road({ k });
	}
	// kind must name a loaded building, as the result is dereferenced unchecked.
	gr->obj_add(new gebaeude_t(world.get(), gr->get_pos(), sp, hausbauer_t::get_besch(kind)->get_tile(0)));
	halthandle_t const h = haltestelle_t::create_halt(world.get(), k, sp);
	// A refused square fails the test but does not stop it; the halt is still returned.
	EXPECT_TRUE(h->add_grund(gr));
	h->rebuild_station_type();
	return h;
}

#endif
