#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dataobj/autofahrplan.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "map_test_objects.h"
#include "player/spieler.h"
#include "tiny_world.h"

namespace {

// A world with players 0 and 1 and room for convoy and stop handles.
struct convoy_world_t
{
	tiny_world_t world{ 16, 16 };

	convoy_world_t()
	{
		halthandle_t::init(64);
		convoihandle_t::init(64);
		world.add_players();
	}
	~convoy_world_t()
	{
		halthandle_t::init(0);
		convoihandle_t::init(0);
	}

	spieler_t* owner() const { return world->get_spieler(0); }

	// The news texts, newest first.
	std::vector<std::string> news() const
	{
		std::vector<std::string> out;
		for (message_t::node const* n : world->get_message()->get_list()) {
			out.push_back(n->msg);
		}
		return out;
	}

	test_vehicle_t* vehicle(koord3d pos = koord3d(2, 2, 0)) const
	{
		return new test_vehicle_t(world.get(), ding_t::automobil, ribi_t::east, pos);
	}
};

}  // namespace


TEST(convoi, holds_four_vehicles_then_twenty_four_and_refuses_the_25th)
{
	convoy_world_t w;
	std::vector<std::unique_ptr<test_vehicle_t>> cars;
	for (int i = 0; i < 25; i++) {
		cars.emplace_back(w.vehicle());
	}
	convoi_t cnv("train");
	EXPECT_EQ(cnv.get_vehikel_array_size(), convoi_t::FEW_VEHICLES);
	EXPECT_EQ(cnv.front(), nullptr);
	for (int i = 0; i < 4; i++) {
		ASSERT_TRUE(cnv.add_vehikel(cars[i].get()));
	}
	EXPECT_EQ(cnv.get_vehikel_array_size(), 4);
	ASSERT_TRUE(cnv.add_vehikel(cars[4].get(), true));  // the fifth, in front
	EXPECT_EQ(cnv.get_vehikel_array_size(), convoi_t::MAX_VEHICLES);
	EXPECT_EQ(cnv.front(), cars[4].get());
	EXPECT_EQ(cnv.get_vehikel(1), cars[0].get());
	EXPECT_EQ(cnv.back(), cars[3].get());
	for (int i = 5; i < 24; i++) {
		ASSERT_TRUE(cnv.add_vehikel(cars[i].get()));
	}
	EXPECT_FALSE(cnv.add_vehikel(cars[24].get()));
	EXPECT_FALSE(cnv.add_vehikel(cars[24].get(), true));
	EXPECT_EQ(cnv.get_vehikel_anzahl(), 24u);
	EXPECT_EQ(cnv.front(), cars[4].get());
	EXPECT_EQ(cnv.back(), cars[23].get());
	EXPECT_EQ(cnv.get_vehikel(24), nullptr);

	// Taking one out closes the gap; an index beyond the convoy changes nothing.
	EXPECT_EQ(cnv.remove_vehikel_at(24), nullptr);
	EXPECT_EQ(cnv.remove_vehikel_at(0), cars[4].get());
	EXPECT_EQ(cnv.front(), cars[0].get());
	EXPECT_EQ(cnv.get_vehikel_anzahl(), 23u);
	EXPECT_EQ(cnv.get_vehikel(23), nullptr);
	ASSERT_TRUE(cnv.add_vehikel(cars[24].get()));
	EXPECT_EQ(cnv.back(), cars[24].get());
	while (cnv.remove_vehikel_at(0) != nullptr) {
	}

	// A stored count is trusted only up to what a convoy holds.
	EXPECT_TRUE(convoi_t::is_valid_vehicle_count(24));
	EXPECT_FALSE(convoi_t::is_valid_vehicle_count(25));
	EXPECT_FALSE(convoi_t::is_valid_vehicle_count(255));
}


TEST(convoi, names_carry_the_id_prefix)
{
	convoy_world_t w;
	std::vector<std::unique_ptr<convoi_t>> before;
	while (before.size() < 11) {
		before.emplace_back(new convoi_t("filler"));
	}
	convoi_t* const cnv = new convoi_t(w.owner());  // registers itself with the world
	ASSERT_EQ(cnv->self.get_id(), 12);
	EXPECT_STREQ(cnv->get_name(), "(12) Unnamed");
	EXPECT_STREQ(cnv->get_internal_name(), "Unnamed");
	EXPECT_TRUE(w.world->convoys().is_contained(cnv->self));
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
	EXPECT_EQ(cnv->get_depot_steps(), -1);
	EXPECT_EQ(cnv->get_next_stop_index(), 65535);

	cnv->set_name("(12) Express");
	EXPECT_STREQ(cnv->get_internal_name(), "Express");
	cnv->set_name("(13) Express");  // another convoy's prefix is part of the name
	EXPECT_STREQ(cnv->get_internal_name(), "(13) Express");
	cnv->set_name("(12");
	EXPECT_STREQ(cnv->get_internal_name(), "(12");
	std::string const longer(300, 'x');
	cnv->set_name(longer.c_str(), true);
	EXPECT_EQ(strlen(cnv->get_name()), 127u);

	convoihandle_t const h = cnv->self;
	cnv->begin_self_destruct();  // in its depot it goes at once
	EXPECT_FALSE(h.is_bound());
	EXPECT_FALSE(w.world->convoys().is_contained(h));
}


TEST(convoi, the_slow_step_sets_each_states_wait_lock)
{
	convoy_world_t w;
	struct { convoi_t::states s; sint32 lock; } const rows[] = {
		{ convoi_t::INITIAL, 25000 },
		{ convoi_t::FAHRPLANEINGABE, 25000 },
		{ convoi_t::NO_ROUTE, 25000 },
		{ convoi_t::ROUTING_1, 500 },
		{ convoi_t::WAITING_FOR_CLEARANCE, 500 },
		{ convoi_t::CAN_START, 500 },
		{ convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH, 2500 },
		{ convoi_t::CAN_START_ONE_MONTH, 2500 },
		{ convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS, 2500 },
		{ convoi_t::CAN_START_TWO_MONTHS, 2500 },
		{ convoi_t::LOADING, 0 },  // left to the loading logic
		{ convoi_t::DRIVING, 0 },
		{ convoi_t::LEAVING_DEPOT, 0 },
		{ convoi_t::ENTERING_DEPOT, 0 },
		{ convoi_t::DUMMY4, 0 },
		{ convoi_t::DUMMY5, 0 },
	};
	w.world.lay_road({ koord(2, 2), koord(3, 2) });
	for (auto const& r : rows) {
		convoi_t cnv("c");
		autofahrplan_t* const fpl = new autofahrplan_t();
		ASSERT_TRUE(fpl->append(w.world.ground(2, 2)));
		cnv.take_schedule(fpl);  // routing has somewhere to go
		cnv.set_state(r.s);
		cnv.set_wait_lock(777);
		cnv.step();  // locked: nothing
		EXPECT_EQ(cnv.get_wait_lock(), 777) << convoi_t::get_state_name(r.s);
		EXPECT_TRUE(cnv.sync_step(777));
		EXPECT_EQ(cnv.get_wait_lock(), 0);
		cnv.step();
		EXPECT_EQ(cnv.get_wait_lock(), r.lock) << convoi_t::get_state_name(r.s);
	}
	EXPECT_STREQ(convoi_t::get_state_name(convoi_t::CAN_START_TWO_MONTHS), "CAN_START_TWO_MONTHS");
	EXPECT_STREQ(convoi_t::get_state_name(convoi_t::DUMMY4), "");

	// Which states count as waiting.
	for (uint16 s = 0; s < convoi_t::MAX_STATES; s++) {
		convoi_t cnv("c");
		cnv.set_state(s);
		EXPECT_EQ(cnv.is_waiting(), s >= 8 && s <= 14 && s != 12) << s;
		EXPECT_EQ(cnv.in_depot(), s == 0) << s;
	}
}


TEST(convoi, waits_requests_routes_and_dismantles_itself)
{
	convoy_world_t w;
	convoi_t cnv("c");
	cnv.set_state(convoi_t::DRIVING);
	cnv.set_wait_lock(300);
	cnv.start_waiting(16);
	EXPECT_EQ(cnv.get_state(), convoi_t::WAITING_FOR_CLEARANCE);
	EXPECT_EQ(cnv.get_wait_lock(), 0);
	EXPECT_EQ(cnv.get_akt_speed(), 16);
	cnv.set_state(convoi_t::CAN_START_ONE_MONTH);
	cnv.start_waiting(-1);  // already waiting: the state stays, so does the speed
	EXPECT_EQ(cnv.get_state(), convoi_t::CAN_START_ONE_MONTH);
	EXPECT_EQ(cnv.get_akt_speed(), 16);
	cnv.reset_waiting();
	EXPECT_EQ(cnv.get_state(), convoi_t::WAITING_FOR_CLEARANCE);
	cnv.set_wait_lock(2500);
	cnv.request_new_route();
	EXPECT_EQ(cnv.get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(cnv.get_wait_lock(), 0);

	// Out of its depot a convoy is dismantled at its next step, with its vehicles.
	convoi_t* const driving = new convoi_t(w.owner());
	driving->add_vehikel(w.vehicle());
	driving->add_vehikel(w.vehicle());
	driving->set_state(convoi_t::DRIVING);
	driving->set_wait_lock(100);
	convoihandle_t const h = driving->self;
	driving->begin_self_destruct();
	EXPECT_EQ(driving->get_state(), convoi_t::SELF_DESTRUCT);
	EXPECT_EQ(driving->get_wait_lock(), 0);
	w.world->set_dirty_zurueck();
	driving->step();
	EXPECT_FALSE(h.is_bound());
	EXPECT_TRUE(w.world->is_dirty());
}


TEST(convoi, a_blocked_start_escalates_at_month_changes_with_notices_from_the_second)
{
	convoy_world_t w;
	convoi_t* const cnv = new convoi_t(w.owner());
	cnv->add_vehikel(w.vehicle());
	cnv->set_state(convoi_t::CAN_START);
	cnv->step();
	ASSERT_EQ(cnv->get_wait_lock(), 500);
	// Checked every 500 ms.
	cnv->sync_step(499);
	cnv->step();
	EXPECT_EQ(cnv->get_wait_lock(), 1);
	cnv->sync_step(1);
	cnv->step();
	EXPECT_EQ(cnv->get_wait_lock(), 500);

	size_t const before = w.news().size();
	cnv->new_month();
	EXPECT_EQ(cnv->get_state(), convoi_t::CAN_START_ONE_MONTH);
	EXPECT_EQ(w.news().size(), before);  // no notice yet
	cnv->sync_step(500);
	cnv->step();
	EXPECT_EQ(cnv->get_wait_lock(), 2500);

	std::string const stuck = std::string("Vehicle ") + cnv->get_name() + " is stucked!";
	for (size_t month = 1; month <= 3; month++) {
		cnv->new_month();
		EXPECT_EQ(cnv->get_state(), convoi_t::CAN_START_TWO_MONTHS);
		ASSERT_EQ(w.news().size(), before + month);
		EXPECT_EQ(w.news().front(), stuck);
		EXPECT_EQ(w.world->get_message()->get_list().front()->type, message_t::warnings);
	}
	cnv->sync_step(2500);
	cnv->step();
	EXPECT_EQ(cnv->get_wait_lock(), 2500);

	// Waiting on the way: the first month is quiet, the second warns, then it stays quiet.
	cnv->set_state(convoi_t::WAITING_FOR_CLEARANCE);
	size_t const waited = w.news().size();
	cnv->new_month();
	EXPECT_EQ(cnv->get_state(), convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH);
	EXPECT_EQ(w.news().size(), waited);
	cnv->new_month();
	EXPECT_EQ(cnv->get_state(), convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS);
	EXPECT_EQ(w.news().size(), waited + 1);
	cnv->new_month();
	EXPECT_EQ(w.news().size(), waited + 1);

	// Without a route the owner hears of it every month.
	cnv->set_state(convoi_t::NO_ROUTE);
	cnv->new_month();
	EXPECT_EQ(w.news().front(), std::string("Vehicle ") + cnv->get_name() + " can't find a route!");
	EXPECT_EQ(w.world->get_message()->get_list().front()->type, message_t::problems);
	cnv->set_state(convoi_t::INITIAL);
	cnv->destroy();
}


TEST(convoi, routing_without_a_schedule_finds_no_route_and_says_so)
{
	convoy_world_t w;
	convoi_t* const cnv = new convoi_t(w.owner());
	cnv->add_vehikel(w.vehicle());
	for (bool const with_empty_schedule : { false, true }) {
		if (with_empty_schedule) {
			cnv->take_schedule(new autofahrplan_t());
		}
		cnv->set_state(convoi_t::ROUTING_1);
		size_t const before = w.news().size();
		cnv->step();
		EXPECT_EQ(cnv->get_state(), convoi_t::NO_ROUTE);
		EXPECT_EQ(cnv->get_wait_lock(), 25000);
		ASSERT_EQ(w.news().size(), before + 1);
		EXPECT_EQ(w.news().front(), std::string("Vehicle ") + cnv->get_name() + " can't find a route!");
		cnv->set_wait_lock(0);
	}
	cnv->set_state(convoi_t::INITIAL);
	cnv->destroy();  // with its schedule
}


TEST(convoi, a_loading_convoy_whose_stop_vanished_tells_its_owner_and_drives_on)
{
	convoy_world_t w;
	convoi_t* const cnv = new convoi_t(w.owner());
	cnv->add_vehikel(w.vehicle(koord3d(3, 3, 0)));
	cnv->set_state(convoi_t::LOADING);
	size_t const before = w.news().size();
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	ASSERT_EQ(w.news().size(), before + 1);
	EXPECT_EQ(w.news().front(), std::string("Vehicle ") + cnv->get_name() + " has lost its stop!");
	EXPECT_EQ(cnv->get_wait_lock(), 500);
	cnv->set_state(convoi_t::INITIAL);
	cnv->destroy();
}


TEST(convoi, drives_every_vehicle_as_far_as_the_front_one)
{
	convoy_world_t w;
	convoi_t cnv("c");
	test_vehicle_t* const a = w.vehicle(koord3d(4, 2, 0));
	test_vehicle_t* const b = w.vehicle(koord3d(3, 2, 0));
	a->place(koord3d(4, 2, 0), koord3d(5, 2, 0), 0);
	b->place(koord3d(3, 2, 0), koord3d(4, 2, 0), 0);
	a->hops_allowed = 0;  // the front one cannot leave its tile
	cnv.add_vehikel(a);
	cnv.add_vehikel(b);
	cnv.set_state(convoi_t::DRIVING);
	cnv.set_speed_limit(1280);
	cnv.set_akt_speed(1280);
	cnv.sync_step(100);  // 1280 * 100 distance units: 31 steps
	EXPECT_EQ(a->get_steps(), 31);
	EXPECT_EQ(b->get_steps(), 31);
	EXPECT_EQ(b->get_pos(), koord3d(3, 2, 0));
	for (int i = 0; i < 40; i++) {
		cnv.sync_step(100);
	}
	EXPECT_EQ(a->get_pos(), koord3d(4, 2, 0));  // stopped at its tile's end
	EXPECT_EQ(b->get_pos(), koord3d(3, 2, 0));
	EXPECT_EQ(a->get_steps(), b->get_steps());
	while (cnv.remove_vehikel_at(0)) {
	}
	delete a;
	delete b;
}


TEST(convoi, accelerates_and_brakes_towards_its_target_speed)
{
	convoy_world_t w;
	// Without weight: 16 units a frame up to the target.
	{
		convoi_t cnv("light");
		cnv.set_speed_limit(64);
		cnv.update_acceleration(10);
		EXPECT_EQ(cnv.get_akt_speed_soll(), 64);
		EXPECT_EQ(cnv.get_akt_speed(), 16);
		for (int i = 0; i < 3; i++) {
			cnv.update_acceleration(10);
		}
		EXPECT_EQ(cnv.get_akt_speed(), 64);
		cnv.update_acceleration(10);
		EXPECT_EQ(cnv.get_akt_speed(), 64);
		EXPECT_EQ(cnv.get_record_speed(), 64);  // taken after braking
	}
	// Braking: by 24 with a cap at target + 256, or straight to the target when close.
	struct { sint32 from, to; } const brakes[] = { { 1280 + 300, 1280 + 256 }, { 1280 + 260, 1280 + 236 },
	                                               { 1280 + 20, 1280 }, { 1280 + 24, 1280 } };
	for (auto const& r : brakes) {
		convoi_t cnv("heavy");
		cnv.set_speed_limit(1280);
		cnv.set_drive_sums(0, 1000000, 0);
		cnv.set_akt_speed(r.from);
		cnv.update_acceleration(0);  // no time: no force, only the brakes
		EXPECT_EQ(cnv.get_akt_speed(), r.to) << r.from;
	}
	// A powered convoy gathers speed, stays at its target and never falls below a 16th of it.
	{
		convoi_t cnv("train");
		cnv.set_speed_limit(1280);
		cnv.set_drive_sums(1000 * 64, 100000, 100000);
		sint32 last = 0;
		for (int i = 0; i < 100; i++) {
			cnv.update_acceleration(50);
			EXPECT_GE(cnv.get_akt_speed(), last);
			last = cnv.get_akt_speed();
		}
		EXPECT_GT(last, 80);
		for (int i = 0; i < 3000; i++) {
			cnv.update_acceleration(50);
		}
		EXPECT_EQ(cnv.get_akt_speed(), 1280);
		cnv.set_drive_sums(0, 100000, 100000);
		cnv.set_akt_speed(0);
		cnv.update_acceleration(50);
		EXPECT_EQ(cnv.get_akt_speed(), 1280 / 16);
	}
	// The top speed of the slowest vehicle caps the limit of the ways.
	convoi_t cnv("slow");
	cnv.set_speed_limit(1280);
	cnv.set_min_top_speed(640);
	cnv.update_acceleration(0);
	EXPECT_EQ(cnv.get_akt_speed_soll(), 640);
	EXPECT_EQ(convoi_t::kmh_to_speed(100), 1280);
	EXPECT_EQ(convoi_t::speed_to_kmh(1280), 100);
}


TEST(convoi, reservation_index_at_the_route_end)
{
	convoy_world_t w;
	convoi_t cnv("c");
	for (sint16 x = 0; x < 5; x++) {
		cnv.access_route()->append(koord3d(x, 1, 0));
	}
	cnv.set_next_reservation_index(65530);
	EXPECT_EQ(cnv.get_next_reservation_index(), 4);
	cnv.set_next_reservation_index(2);
	EXPECT_EQ(cnv.get_next_reservation_index(), 2);
	cnv.set_next_stop_index(2);
	EXPECT_EQ(cnv.get_next_stop_index(), 3);
}


TEST(overtaker, counts_the_tiles_of_a_manoeuvre_down_to_zero)
{
	convoy_world_t w;
	convoi_t a("a");
	EXPECT_TRUE(a.can_be_overtaken());
	EXPECT_EQ(a.get_max_power_speed(), 2147483647);
	a.set_tiles_overtaking(2);
	EXPECT_TRUE(a.is_overtaking());
	EXPECT_FALSE(a.is_overtaken());
	EXPECT_FALSE(a.can_be_overtaken());
	a.update_tiles_overtaking();
	EXPECT_EQ(a.get_tiles_overtaking(), 1);
	EXPECT_TRUE(a.is_overtaking());
	a.update_tiles_overtaking();
	EXPECT_EQ(a.get_tiles_overtaking(), 0);
	EXPECT_FALSE(a.is_overtaking());
	a.update_tiles_overtaking();  // finished: nothing moves any more
	EXPECT_EQ(a.get_tiles_overtaking(), 0);
	EXPECT_TRUE(a.can_be_overtaken());

	a.set_tiles_overtaking(-2);
	EXPECT_TRUE(a.is_overtaken());
	a.update_tiles_overtaking();
	a.update_tiles_overtaking();
	EXPECT_FALSE(a.is_overtaken());
	EXPECT_TRUE(a.can_be_overtaken());

	// A convoy without a road vehicle in front never overtakes.
	convoi_t b("b");
	EXPECT_FALSE(b.can_overtake(&a, 0, 16));
}
