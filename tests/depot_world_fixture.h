// The convoy world with players 1 (public) and 2, depots on it, and the
// vehicles "Old" (track, retired in month 1) and a chain of fixed couplings
// "Head" -> "Middle" -> "Tail", and "Stray", of a way type no depot has (as an
// old pak file's unknown one becomes), which the builder lists with the aircraft.
#pragma once

#include <vector>

#include "bahndepot.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "linehandle_t.h"
#include "vehicle/convoy_vehicle_fixture.h"

struct depot_world_base_t : convoy_vehicle_world_t
{
	static std::vector<pak_node_t> extra()
	{
		pak_vehicle_t old;
		old.wt = track_wt;
		old.leistung = 100;
		old.intro_date = 1;
		old.retire_date = 2;
		pak_vehicle_t head;
		head.wt = track_wt;
		head.leistung = 500;
		head.trailers = { "Middle" };
		pak_vehicle_t middle;
		middle.wt = track_wt;
		middle.leaders = { "Head" };
		middle.trailers = { "Tail" };
		pak_vehicle_t tail;
		tail.wt = track_wt;
		tail.leaders = { "Middle" };
		pak_vehicle_t stray;
		stray.wt = 0xFF;
		stray.leistung = 100;
		return { vehicle_node("Old", old),   vehicle_node("Head", head), vehicle_node("Middle", middle),
		         vehicle_node("Tail", tail), vehicle_node("Stray", stray) };
	}

	explicit depot_world_base_t(sint16 width = 16, sint16 height = 16, pak_crossing_t gate = pak_crossing_t{}) :
		convoy_vehicle_world_t(width, extra(), height, gate)
	{
		linehandle_t::init(64);  // kept: the players delete their lines with the world
		world->create_player(1, 1);
		world->create_player(2, 1);
	}

	template<class D = bahndepot_t> D* depot(koord at, spieler_t* sp = nullptr)
	{
		grund_t* const gr = ground(at.x, at.y);
		D* const dep = new D(world.get(), gr->get_pos(), sp ? sp : player(), nullptr);
		gr->obj_add(dep);
		return dep;
	}

	// Sells what stands in the depot and deletes it, with what is stored.
	static void close(depot_t* dep)
	{
		while (dep->convoi_count() > 0) {
			dep->break_up_convoi(dep->get_convoi(0), true);
		}
		delete dep;
	}
};
