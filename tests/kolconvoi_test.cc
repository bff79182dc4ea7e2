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
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "player/spieler.h"
#include "vehicle/convoy_vehicle_fixture.h"
#include "vehicle/kolvehikel.h"

namespace {

// The convoy-vehicle world with the news as texts and a few ways to build convoys.
struct convoy_world_t : convoy_vehicle_world_t
{
	spieler_t* owner() const { return player(); }

	// The news texts, newest first.
	std::vector<std::string> news() const
	{
		std::vector<std::string> out;
		for (message_t::node const* n : world->get_message()->get_list()) {
			out.push_back(n->msg);
		}
		return out;
	}

	// A player's convoy of vehicles of the descriptors, all on one square;
	// it is out on the map (not in a depot), driving.
	convoi_t* convoy(std::vector<char const*> const& kinds, koord at = koord(2, 2))
	{
		convoi_t* const cnv = new convoi_t(owner());
		for (char const* k : kinds) {
			vehicle(k, *cnv, at);
		}
		cnv->set_state(convoi_t::DRIVING);
		return cnv;
	}
};

}  // namespace


TEST(convoi, holds_four_vehicles_then_twenty_four_and_refuses_the_25th)
{
	convoy_world_t w;
	std::vector<vehikel_t*> cars;
	for (int i = 0; i < 25; i++) {
		cars.push_back(vehikelbauer_t::baue(w.ground(2, 2)->get_pos(), w.owner(), nullptr, vehikelbauer_t::get_info("Bus")));
	}
	convoi_t cnv("train");
	EXPECT_EQ(cnv.get_vehikel_array_size(), convoi_t::FEW_VEHICLES);
	EXPECT_EQ(cnv.front(), nullptr);
	for (int i = 0; i < 4; i++) {
		ASSERT_TRUE(cnv.add_vehikel(cars[i]));
	}
	EXPECT_EQ(cnv.get_vehikel_array_size(), 4);
	ASSERT_TRUE(cnv.add_vehikel(cars[4], true));  // the fifth, in front
	EXPECT_EQ(cnv.get_vehikel_array_size(), convoi_t::MAX_VEHICLES);
	EXPECT_EQ(cnv.front(), cars[4]);
	EXPECT_EQ(cnv.get_vehikel(1), cars[0]);
	EXPECT_EQ(cnv.back(), cars[3]);
	for (int i = 5; i < 24; i++) {
		ASSERT_TRUE(cnv.add_vehikel(cars[i]));
	}
	EXPECT_FALSE(cnv.add_vehikel(cars[24]));
	EXPECT_FALSE(cnv.add_vehikel(cars[24], true));
	EXPECT_EQ(cars[24]->get_convoi(), nullptr);
	EXPECT_EQ(cnv.get_vehikel_anzahl(), 24u);
	EXPECT_EQ(cnv.front(), cars[4]);
	EXPECT_EQ(cnv.back(), cars[23]);
	EXPECT_EQ(cnv.get_vehikel(24), nullptr);
	// Exactly the first is the front and exactly the last the end, all of this convoy.
	for (uint16 i = 0; i < 24; i++) {
		EXPECT_EQ(cnv.get_vehikel(i)->is_erstes(), i == 0) << i;
		EXPECT_EQ(cnv.get_vehikel(i)->is_letztes(), i == 23) << i;
		EXPECT_EQ(cnv.get_vehikel(i)->get_convoi(), &cnv);
	}

	// Taking one out closes the gap and moves the flags; an index beyond the convoy changes nothing.
	EXPECT_EQ(cnv.remove_vehikel_at(24), nullptr);
	EXPECT_EQ(cnv.remove_vehikel_at(0), cars[4]);
	EXPECT_EQ(cars[4]->get_convoi(), nullptr);
	EXPECT_EQ(cnv.front(), cars[0]);
	EXPECT_TRUE(cars[0]->is_erstes());
	EXPECT_EQ(cnv.get_vehikel_anzahl(), 23u);
	EXPECT_EQ(cnv.get_vehikel(23), nullptr);
	ASSERT_TRUE(cnv.add_vehikel(cars[24]));
	EXPECT_EQ(cnv.back(), cars[24]);
	EXPECT_FALSE(cars[23]->is_letztes());
	while (cnv.get_vehikel_anzahl() > 0) {
		cnv.remove_vehikel_at(0);
	}
	for (vehikel_t* v : cars) {
		delete v;
	}

	// A stored count is trusted only up to what a convoy holds.
	EXPECT_TRUE(convoi_t::is_valid_vehicle_count(24));
	EXPECT_FALSE(convoi_t::is_valid_vehicle_count(25));
	EXPECT_FALSE(convoi_t::is_valid_vehicle_count(255));
}


TEST(convoi, sums_and_checks_follow_the_vehicles)
{
	convoy_world_t w;
	convoi_t* const cnv = w.convoy({ "Loco", "Wagon", "Wagon" });
	EXPECT_EQ(cnv->get_sum_leistung(), 2000);
	EXPECT_EQ(cnv->get_sum_gear_and_power(), 2000 * 80);
	EXPECT_EQ(cnv->get_sum_gewicht(), 80000 + 2 * 20000);
	EXPECT_EQ(cnv->get_sum_gesamtgewicht(), cnv->get_sum_gewicht());
	EXPECT_EQ(cnv->get_sum_running_costs(), -(300 + 2 * 50));
	EXPECT_EQ(cnv->get_total_betriebskosten(), 300 + 2 * 50);
	EXPECT_EQ(cnv->get_min_top_speed(), convoi_t::kmh_to_speed(100));
	EXPECT_EQ(cnv->calc_min_top_speed(), cnv->get_min_top_speed());
	EXPECT_TRUE(cnv->needs_electrification());
	EXPECT_EQ(cnv->sum_purchase_price(), 200000 + 2 * 50000);
	EXPECT_EQ(cnv->calc_current_value(), cnv->sum_purchase_price());  // new and bought this month
	ASSERT_EQ(cnv->get_goods_catg_index().get_count(), 1);  // two coal wagons: one category
	EXPECT_EQ(cnv->get_goods_catg_index()[0], vehikelbauer_t::get_info("Wagon")->get_ware()->get_catg_index());
	EXPECT_EQ(cnv->get_loading_level(), 0);
	EXPECT_EQ(cnv->get_length(), 32u);
	EXPECT_EQ(cnv->get_length_in_steps(), 512u);
	EXPECT_EQ(cnv->get_length_in_tiles(), 2u);
	EXPECT_TRUE(cnv->check_vehicle_order());

	// Without the engine the sums shrink back and the wagons alone are not electric.
	vehikel_t* const loco = cnv->remove_vehikel_at(0);
	EXPECT_EQ(cnv->get_sum_leistung(), 0);
	EXPECT_EQ(cnv->get_sum_gear_and_power(), 0);
	EXPECT_EQ(cnv->get_sum_gewicht(), 40000);
	EXPECT_EQ(cnv->get_sum_running_costs(), -100);
	EXPECT_FALSE(cnv->needs_electrification());
	EXPECT_TRUE(cnv->front()->is_erstes());
	// Only a wagon may follow the engine, so it cannot run last; nothing else limits the order.
	EXPECT_TRUE(cnv->check_vehicle_order());
	cnv->add_vehikel(loco);
	EXPECT_FALSE(cnv->check_vehicle_order());
	EXPECT_TRUE(cnv->needs_electrification());
	cnv->add_vehikel(cnv->remove_vehikel_at(2), true);
	EXPECT_TRUE(cnv->check_vehicle_order());
	EXPECT_EQ(cnv->front(), loco);
	while (cnv->get_vehikel_anzahl() > 0) {
		delete cnv->remove_vehikel_at(0);
	}
	EXPECT_EQ(cnv->get_loading_level(), 100);  // no capacity
	EXPECT_EQ(cnv->get_min_top_speed(), 2147483647);
	EXPECT_EQ(cnv->get_goods_catg_index().get_count(), 0);
	EXPECT_EQ(cnv->get_length_in_tiles(), 0u);
	cnv->destroy();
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
	w.lay({ koord(2, 2), koord(3, 2) }, w.way("Road100"));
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
	convoi_t* const driving = w.convoy({ "Bus", "Bus" });
	vehikel_t* const rear = driving->back();
	grund_t* const under = w.ground(2, 2);
	ASSERT_TRUE(under->obj_ist_da(rear));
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
	EXPECT_FALSE(under->suche_obj(ding_t::automobil));  // the vehicles left the map with it
}


TEST(convoi, a_blocked_start_escalates_at_month_changes_with_notices_from_the_second)
{
	convoy_world_t w;
	convoi_t* const cnv = w.convoy({ "Bus" });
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
	cnv->destroy();
}


TEST(convoi, routing_without_a_schedule_finds_no_route_and_says_so)
{
	convoy_world_t w;
	convoi_t* const cnv = w.convoy({ "Bus" });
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
	cnv->destroy();  // with its schedule
}


TEST(convoi, a_loading_convoy_whose_stop_vanished_tells_its_owner_and_drives_on)
{
	convoy_world_t w;
	convoi_t* const cnv = w.convoy({ "Bus" }, koord(3, 3));
	cnv->set_state(convoi_t::LOADING);
	size_t const before = w.news().size();
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	ASSERT_EQ(w.news().size(), before + 1);
	EXPECT_EQ(w.news().front(), std::string("Vehicle ") + cnv->get_name() + " has lost its stop!");
	EXPECT_EQ(cnv->get_wait_lock(), 500);
	cnv->destroy();
}


TEST(convoi, drives_every_vehicle_as_far_as_the_front_one)
{
	convoy_world_t w;
	std::vector<koord> const path = { koord(3, 5), koord(4, 5), koord(5, 5), koord(6, 5) };
	w.lay(path, w.way("Road100"));
	convoi_t* const cnv = w.convoy({ "Bus" }, path[1]);
	w.vehicle("Bus", *cnv, path[0]);
	w.set_route(*cnv, path);
	cnv->front()->place_on_route(1, true);
	cnv->back()->place_on_route(0, true);
	cnv->set_state(convoi_t::DRIVING);
	cnv->set_akt_speed(1024);
	cnv->sync_step(100);  // about 1024 * 100 distance units: 25 steps
	EXPECT_EQ(cnv->front()->get_steps(), 24);
	EXPECT_EQ(cnv->back()->get_steps(), 24);
	for (int i = 0; i < 200 && cnv->get_state() == convoi_t::DRIVING; i++) {
		cnv->sync_step(100);
	}
	// The front one reached the route's end; the other stays a tile behind.
	EXPECT_EQ(cnv->front()->get_pos().get_2d(), koord(6, 5));
	EXPECT_EQ(cnv->back()->get_pos().get_2d(), koord(5, 5));
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);  // no stop, no depot: on to the next entry
	EXPECT_EQ(cnv->get_alte_richtung(), ribi_t::east);
	cnv->destroy();
}


TEST(convoi, accelerates_and_brakes_towards_its_target_speed)
{
	convoy_world_t w;
	// Without weight: 16 units a frame up to the target (5 km/h).
	{
		convoi_t* const cnv = w.convoy({ "Feather" });
		cnv->update_acceleration(10);
		EXPECT_EQ(cnv->get_akt_speed_soll(), 64);
		EXPECT_EQ(cnv->get_akt_speed(), 16);
		for (int i = 0; i < 3; i++) {
			cnv->update_acceleration(10);
		}
		EXPECT_EQ(cnv->get_akt_speed(), 64);
		cnv->update_acceleration(10);
		EXPECT_EQ(cnv->get_akt_speed(), 64);
		EXPECT_EQ(cnv->get_record_speed(), 64);  // taken after braking
		cnv->destroy();
	}
	// Braking: by 24 with a cap at target + 256, or straight to the target when close.
	struct { sint32 from, to; } const brakes[] = { { 1024 + 300, 1024 + 256 }, { 1024 + 260, 1024 + 236 },
	                                               { 1024 + 20, 1024 }, { 1024 + 24, 1024 } };
	for (auto const& r : brakes) {
		convoi_t* const cnv = w.convoy({ "Bus" });  // 80 km/h, no power
		cnv->set_akt_speed(r.from);
		cnv->update_acceleration(0);  // no time: no force, only the brakes
		EXPECT_EQ(cnv->get_akt_speed_soll(), 1024);
		EXPECT_EQ(cnv->get_akt_speed(), r.to) << r.from;
		cnv->destroy();
	}
	// A powered convoy gathers speed up to the slowest vehicle's top speed and stays there.
	{
		convoi_t* const cnv = w.convoy({ "Loco", "Wagon" });
		sint32 last = 0;
		for (int i = 0; i < 100; i++) {
			cnv->update_acceleration(50);
			EXPECT_GE(cnv->get_akt_speed(), last);
			last = cnv->get_akt_speed();
		}
		EXPECT_GT(last, 80);
		for (int i = 0; i < 3000; i++) {
			cnv->update_acceleration(50);
		}
		EXPECT_EQ(cnv->get_akt_speed_soll(), 1280);
		EXPECT_EQ(cnv->get_akt_speed(), 1280);
		cnv->destroy();
	}
	// Without power a standing convoy never falls below a 16th of its target.
	convoi_t* const cnv = w.convoy({ "Bus" });
	cnv->update_acceleration(50);
	EXPECT_EQ(cnv->get_akt_speed(), 1024 / 16);
	cnv->destroy();
	EXPECT_EQ(convoi_t::kmh_to_speed(100), 1280);
	EXPECT_EQ(convoi_t::speed_to_kmh(1280), 100);
}


TEST(convoi, approaching_its_stop_the_convoy_caps_its_speed)
{
	convoy_world_t w;
	convoi_t* const cnv = w.convoy({ "Loco" });  // 120 km/h; the front vehicle heads for route index 1
	// The distance to the stop in route tiles, and the cap.
	struct { uint16 stop_index; sint32 cap; } const rows[] = {
		{ 65535, 320 }, { 0, 640 }, { 1, 1280 }, { 2, 1536 }, { 3, 1536 }, { 40, 1536 },
	};
	uint32 samples = cnv->get_speed_sample_count();
	for (auto const& r : rows) {
		cnv->set_next_stop_index(r.stop_index);
		cnv->must_recalc_data_front();
		cnv->must_recalc_data();
		cnv->update_acceleration(0);
		EXPECT_EQ(cnv->get_akt_speed_soll(), r.cap) << r.stop_index;
		EXPECT_EQ(cnv->get_speed_sample_count(), ++samples);
	}
	EXPECT_EQ(cnv->get_speed_sample_sum(), 120u * samples);  // one sample of the top speed each time
	cnv->destroy();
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
