#ifndef TESTS_STOP_WORLD_FIXTURE_H
#define TESTS_STOP_WORLD_FIXTURE_H

#include <vector>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/autofahrplan.h"
#include "goods_fixture.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "strassendepot.h"
#include "tiny_world.h"
#include "vehicle/kolvehikel.h"

/*
 * A road along row 4 from x 1 to 14 with a road depot at (1,4); the public
 * stop A at (3,4), B at (12,4) and C at (7,2), off the road and served by
 * nothing, of player 0, and D at (8,4) of player 2. A bus line of player 0
 * runs from A to B, one of player 2 from A to D, and a bus of player 0
 * without a line from B to A. The world is stepped until the stops have
 * their connections.
 */
struct stop_world_t
{
	goods_fixture_t goods{ 0, 3 };
	tiny_world_t world{ 16, 8 };
	spieler_t* sp = nullptr;
	spieler_t* other = nullptr;
	halthandle_t a, b, c, d;
	strassendepot_t* depot = nullptr;
	linehandle_t line, other_line;
	std::vector<convoi_t*> convoys;

	stop_world_t()
	{
		convoihandle_t::init(64);
		linehandle_t::init(64);  // kept: the players delete their lines with the world
		world.add_players();
		sp = world.player(0);
		other = world.player(2);
		std::vector<koord> road;
		for (sint16 x = 1; x <= 14; x++) {
			road.push_back(koord(x, 4));
		}
		world.lay_road(road);
		a = goods_stop(world, koord(3, 4), world.player(1));
		b = goods_stop(world, koord(12, 4), sp);
		c = goods_stop(world, koord(7, 2), sp);
		d = goods_stop(world, koord(8, 4), other);
		a->set_name("Alpha Square");
		b->set_name("Bravo");
		c->set_name("Charlie");
		d->set_name("Delta");
		grund_t* const gr = world.ground(1, 4);
		depot = new strassendepot_t(world.get(), gr->get_pos(), sp, nullptr);
		gr->obj_add(depot);

		line = make_line(sp, "0|1|3,4,0,0,0|12,4,0,0,0|");
		bus(sp)->set_line(line);
		other_line = make_line(other, "0|1|3,4,0,0,0|8,4,0,0,0|");
		bus(other)->set_line(other_line);
		convoi_t* const lineless = bus(sp);
		autofahrplan_t* const fpl = schedule("0|1|12,4,0,0,0|3,4,0,0,0|");
		EXPECT_TRUE(lineless->set_schedule(fpl));
		lineless->set_name("Lone bus");
		convoys.front()->start();
		run(4000);
	}
	~stop_world_t()
	{
		for (convoi_t* cnv : convoys) {
			if (cnv->self.is_bound()) {
				cnv->destroy();
			}
		}
		haltestelle_t::destroy_all(world.get());
		convoihandle_t::init(0);
	}

	autofahrplan_t* schedule(char const* text) const
	{
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->sscanf_schedule(world.get(), text));
		fpl->eingabe_abschliessen();
		return fpl;
	}

	linehandle_t make_line(spieler_t* owner, char const* text) const
	{
		linehandle_t const l = owner->get_line_management().create_line(kolline_t::truckline, owner);
		l->set_schedule(schedule(text));
		return l;
	}

	// A bus of the owner standing in the depot.
	convoi_t* bus(spieler_t* owner)
	{
		convoi_t* const cnv = new convoi_t(owner);
		koord3d const home = depot->get_pos();
		vehikel_t* const v = vehikelbauer_t::baue(home, owner, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		EXPECT_TRUE(cnv->add_vehikel(v));
		cnv->set_home_depot(home);
		convoys.push_back(cnv);
		return cnv;
	}

	// Frames of 50 ms with a slow step every fourth one, then the stops
	// rebuild their connections.
	void run(uint32 ms)
	{
		for (uint32 t = 0, frame = 0; t < ms; t += 50, frame++) {
			world->sync_step(50, true, false);
			if (frame % 4 == 3) {
				world->step();
			}
		}
		for (int i = 0; i < 4 && (i < 2 || haltestelle_t::get_rerouting_status() != 0); i++) {
			haltestelle_t::step_all_halts();
		}
	}
};

#endif
