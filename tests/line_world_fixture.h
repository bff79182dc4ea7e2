#ifndef TESTS_LINE_WORLD_FIXTURE_H
#define TESTS_LINE_WORLD_FIXTURE_H

#include <string>
#include <utility>
#include <vector>

#include "boden/grund.h"
#include "dataobj/autofahrplan.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "linehandle_t.h"
#include "map_test_objects.h"
#include "player/spieler.h"
#include "vehicle/convoy_vehicle_fixture.h"

/**
 * The convoy vehicle world with a road along row 2 from x = 1 to 12, room
 * for line handles, stops of player 0 made on demand and bus convoys of
 * player 0. Convoys still standing at the end are dismantled before the
 * world goes, as lines may only be deleted without convoys.
 */
struct line_world_t : convoy_vehicle_world_t
{
	// extra: further descriptors, read with those of the convoy vehicle world.
	explicit line_world_t(std::vector<pak_node_t> extra = {}) : convoy_vehicle_world_t(16, std::move(extra))
	{
		linehandle_t::init(64);
		std::vector<koord> row;
		for (sint16 x = 1; x <= 12; x++) {
			row.push_back(koord(x, 2));
		}
		lay(row, way("Road100"));
	}

	~line_world_t()
	{
		while (!world->convoys().empty()) {
			world->convoys().back()->destroy();
		}
		// Before the base empties the stop handles, which the world's tear-down needs.
		haltestelle_t::destroy_all(world.get());
		// The line handles stay: the players delete their lines with the world.
	}

	kollinemgmt_t& mgmt() const { return player()->get_line_management(); }

	// A stop of player 0 on the road at (x, 2).
	halthandle_t stop(sint16 x) const
	{
		halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(x, 2), player());
		h->add_grund(ground(x, 2));
		return h;
	}

	// A depot on the road at (x, 2).
	void depot(sint16 x) const
	{
		grund_t* const gr = ground(x, 2);
		gr->obj_add(new test_ding_t(world.get(), ding_t::strassendepot, gr->get_pos()));
	}

	// A road schedule over (x, 2) for each x, current entry aktuell, finished.
	schedule_t* schedule(std::vector<sint16> const& xs, uint8 aktuell = 0) const
	{
		autofahrplan_t* const f = new autofahrplan_t();
		for (sint16 const x : xs) {
			EXPECT_TRUE(f->append(ground(x, 2)));
		}
		f->set_aktuell(aktuell);
		f->eingabe_abschliessen();
		return f;
	}

	// A new convoy of player 0 with one vehicle of each kind, standing off
	// the map (as in a depot) at (1, 2), its home.
	convoi_t* convoy(std::vector<char const*> const& kinds = { "Bus" })
	{
		convoi_t* const cnv = new convoi_t(player());
		koord3d const home = ground(1, 2)->get_pos();
		for (char const* const kind : kinds) {
			vehikel_t* const v = vehikelbauer_t::baue(home, player(), nullptr, vehikelbauer_t::get_info(kind));
			v->set_flag(ding_t::off_map);
			EXPECT_TRUE(cnv->add_vehikel(v));
		}
		cnv->set_home_depot(home);
		return cnv;
	}
	convoi_t* convoy(char const* kind) { return convoy(std::vector<char const*>{ kind }); }

	// Two bus convoys of a line: one standing in its depot, one on its way.
	struct parked_and_driving_t {
		convoi_t* parked;
		convoi_t* driving;
	};
	parked_and_driving_t parked_and_driving(linehandle_t l)
	{
		parked_and_driving_t const two = { convoy(), convoy() };
		two.parked->set_line(l);
		two.driving->set_line(l);
		two.driving->set_state(convoi_t::DRIVING);
		return two;
	}

	// A road line of player 0 whose schedule calls at (x, 2) for each x.
	linehandle_t line(std::vector<sint16> const& xs) const
	{
		linehandle_t const l = mgmt().create_line(kolline_t::truckline, player());
		l->set_schedule(schedule(xs));
		return l;
	}

	// The x of each entry of a schedule.
	static std::vector<sint16> xs_of(schedule_t const* f)
	{
		std::vector<sint16> out;
		for (uint8 i = 0; i < f->get_count(); i++) {
			out.push_back((*f)[i].pos.x);
		}
		return out;
	}
};

#endif
