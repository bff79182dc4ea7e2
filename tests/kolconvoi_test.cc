#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bahndepot.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dataobj/zugfahrplan.h"
#include "dings/crossing.h"
#include "dings/zeiger.h"
#include "dataobj/crossing_logic.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "pakwriter/pak_pictures.h"
#include "player/spieler.h"
#include "vehicle/city_car_fixture.h"
#include "vehicle/convoy_vehicle_fixture.h"
#include "vehicle/automobil.h"
#include "vehicle/kolvehikel.h"
#include "loadsave_test_util.h"
#include "utils/log.h"

namespace {

// The convoy-vehicle world with the news as texts and a few ways to build convoys.
struct convoy_world_t : convoy_vehicle_world_t
{
	explicit convoy_world_t(sint16 size = 16) : convoy_vehicle_world_t(size) {}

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

	// A schedule of the kind for the squares, current entry 0.
	template<class F> static F* schedule_of(convoy_world_t const& w, std::vector<koord> const& squares)
	{
		F* const fpl = new F();
		for (koord k : squares) {
			EXPECT_TRUE(fpl->append(w.ground(k.x, k.y)));
		}
		return fpl;
	}

	// A rail depot of the owner on the square.
	bahndepot_t* depot(koord at)
	{
		bahndepot_t* const dep = new bahndepot_t(world.get(), ground(at.x, at.y)->get_pos(), owner(), nullptr);
		ground(at.x, at.y)->obj_add(dep);
		return dep;
	}

	// A convoy of the descriptors standing in the depot, as bought there.
	convoi_t* convoy_in(depot_t* dep, std::vector<char const*> const& kinds)
	{
		convoi_t* const cnv = new convoi_t(owner());
		for (char const* k : kinds) {
			vehikel_t* const v = vehikelbauer_t::baue(dep->get_pos(), owner(), nullptr, vehikelbauer_t::get_info(k));
			v->set_flag(ding_t::off_map);
			cnv->add_vehikel(v);
		}
		dep->convoi_arrived(cnv->self, false);
		return cnv;
	}

	// A stop of the owner on one square.
	halthandle_t stop_at(koord k)
	{
		halthandle_t const h = haltestelle_t::create_halt(world.get(), k, owner());
		EXPECT_TRUE(h->add_grund(ground(k.x, k.y)));
		return h;
	}

	// Drives at the speed while the convoy is driving, at most 500 frames.
	static void drive_on(convoi_t* cnv, sint32 speed)
	{
		cnv->set_akt_speed(speed);
		for (int i = 0; i < 500 && cnv->get_state() == convoi_t::DRIVING; i++) {
			cnv->sync_step(50);
		}
	}

	// A bus on the road along row 5 at x, with its route from there to end.
	convoi_t* bus_along_row(sint16 x, sint16 end)
	{
		convoi_t* const c = convoy({ "Bus" }, koord(x, 5));
		std::vector<koord> path;
		for (sint16 i = x; i <= end; i++) {
			path.push_back(koord(i, 5));
		}
		set_route(*c, path);
		c->front()->place_on_route(0, true);
		return c;
	}

	// Whether one of the convoy's vehicles stands in a ground's list.
	bool on_map(convoi_t const* cnv, uint16 i) const
	{
		vehikel_t const* const v = cnv->get_vehikel(i);
		grund_t const* const gr = world->lookup(v->get_pos());
		return gr && gr->obj_ist_da(v);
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
		// The front learns at once that a convoy without a route stands at its end.
		EXPECT_TRUE(cnv.front()->is_at_route_end()) << i;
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


// A damaged pak file may give a vehicle a power near the end of 32 bits and
// a high gear: the convoy's sums stop at the end of 32 bits instead of
// wrapping (undefined, and a convoy of negative power), and come back down
// as the vehicles leave.
TEST(convoi, power_sums_of_huge_engines_stop_at_the_end_of_32_bits)
{
	pak_vehicle_t huge;
	huge.wt = track_wt;
	huge.leistung = 0x7FFFFFFF;
	huge.gear = 0xFFFF;
	pak_vehicle_t small = huge;
	small.leistung = 1000;
	small.gear = 64;
	convoy_vehicle_world_t w(16, { vehicle_node("Huge", huge), vehicle_node("Small", small) });
	convoi_t* const cnv = new convoi_t(w.player());
	w.vehicle("Small", *cnv, koord(2, 2));
	w.vehicle("Huge", *cnv, koord(2, 2));
	w.vehicle("Huge", *cnv, koord(2, 2));
	EXPECT_EQ(cnv->get_sum_leistung(), INT32_MAX);
	EXPECT_EQ(cnv->get_sum_gear_and_power(), INT32_MAX);
	delete cnv->remove_vehikel_at(2);
	delete cnv->remove_vehikel_at(1);
	EXPECT_EQ(cnv->get_sum_leistung(), 1000);
	EXPECT_EQ(cnv->get_sum_gear_and_power(), 1000 * 64);
	cnv->set_state(convoi_t::DRIVING);  // on the map, so that it leaves its square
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
	// A long name of two-byte letters ends before a letter that would not fit
	// whole; a leading 'x' moves the cut by one byte, with and without the prefix.
	std::string umlauts;
	while (umlauts.size() < 300) {
		umlauts += "\xc3\xa4";
	}
	for (std::string const& text : { umlauts, "x" + umlauts }) {
		for (bool const new_id : { true, false }) {
			cnv->set_name(text.c_str(), new_id);
			size_t const length = strlen(cnv->get_name());
			EXPECT_GE(length, 126u) << new_id;
			EXPECT_LE(length, 127u) << new_id;
			EXPECT_EQ(std::string(cnv->get_name()).substr(length - 2), "\xc3\xa4") << new_id;  // the last letter whole
		}
	}

	convoihandle_t const h = cnv->self;
	cnv->begin_self_destruct();  // in its depot it goes at once
	EXPECT_FALSE(h.is_bound());
	EXPECT_FALSE(w.world->convoys().is_contained(h));
}


TEST(convoi, a_new_convoy_is_named_in_the_worlds_names_language)
{
	// The screen reads English, the world of a network game names in German.
	std::string const root = std::string(testing::TempDir()) + "kol_cnv_names_" + std::to_string(getpid()) + "/";
	for (std::string const& dir : { root, root + "text/", root + "pak/" }) {
		mkdir(dir.c_str(), 0755);
	}
	std::ofstream(root + "text/en.tab", std::ios::binary) << "English\n";
	std::ofstream(root + "text/de.tab", std::ios::binary) << "Deutsch\nUnnamed\nUnbenannt\n";
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(root.c_str());
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	convoy_world_t w;
	w.world->get_settings().set_name_language_iso("de");
	umgebung_t::network_game = true;
	convoi_t* const cnv = new convoi_t(w.owner());
	umgebung_t::network_game = false;
	EXPECT_STREQ(cnv->get_internal_name(), "Unbenannt");
	cnv->destroy();
	translator::reset();
	umgebung_t::program_dir.clear();
	EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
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
	spieler_t* const sp = w.owner();
	sint64 const convoys = sp->get_finance_history_month(0, spieler_t::COST_ALL_CONVOIS);
	sint64 const bought = sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE);
	sint64 const assets = sp->get_finance_history_month(0, spieler_t::COST_ASSETS);
	sint64 const value = driving->calc_current_value();
	ASSERT_GT(value, 0);
	driving->begin_self_destruct();
	EXPECT_EQ(driving->get_state(), convoi_t::SELF_DESTRUCT);
	EXPECT_EQ(driving->get_wait_lock(), 0);
	w.world->set_dirty_zurueck();
	driving->step();
	EXPECT_FALSE(h.is_bound());
	EXPECT_TRUE(w.world->is_dirty());
	EXPECT_FALSE(under->suche_obj(ding_t::automobil));  // the vehicles left the map with it
	// The owner gets the value back and counts one convoy less.
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE), bought + value);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_ASSETS), assets - value);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_ALL_CONVOIS), convoys - 1);
}


TEST(convoi, an_empty_convoy_going_at_the_month_change_leaves_the_others_one_month_each)
{
	convoy_world_t w;
	convoi_t* const empty = new convoi_t(w.owner());  // in no depot and without vehicles: it goes at once
	convoihandle_t const gone = empty->self;
	convoi_t* const first = w.convoy({ "Bus" }, koord(2, 2));
	convoi_t* const second = w.convoy({ "Bus" }, koord(4, 2));
	first->book(5, convoi_t::CONVOI_DISTANCE);
	second->book(7, convoi_t::CONVOI_DISTANCE);
	w.world->neuer_monat();
	EXPECT_FALSE(gone.is_bound());
	EXPECT_EQ(w.world->convoys().get_count(), 2u);
	EXPECT_EQ(first->get_finance_history(1, convoi_t::CONVOI_DISTANCE), 5);
	EXPECT_EQ(second->get_finance_history(1, convoi_t::CONVOI_DISTANCE), 7);
	first->destroy();
	second->destroy();
}


TEST(convoi, a_blocked_start_escalates_at_month_changes_with_notices_from_the_second)
{
	convoy_world_t w;
	std::vector<koord> const path = { koord(2, 2), koord(3, 2), koord(4, 2) };
	w.lay(path, w.way("Road100"));
	// A bus that waits itself stands on the next tile.
	convoi_t* const blocker = w.convoy({ "Bus" }, path[1]);
	w.set_route(*blocker, { path[1], path[2] });
	blocker->front()->place_on_route(0, true);
	blocker->set_state(convoi_t::CAN_START_TWO_MONTHS);
	blocker->set_wait_lock(1000000);
	convoi_t* const cnv = w.convoy({ "Bus" }, path[0]);
	w.set_route(*cnv, path);
	cnv->front()->place_on_route(0, true);
	cnv->set_state(convoi_t::CAN_START);
	cnv->set_akt_speed(100);
	cnv->step();
	ASSERT_EQ(cnv->get_state(), convoi_t::WAITING_FOR_CLEARANCE);  // a stuck one ahead: the wait starts afresh
	EXPECT_EQ(cnv->get_akt_speed(), 0);
	// One that merely stands there keeps it from starting.
	blocker->set_state(convoi_t::DRIVING);
	cnv->set_state(convoi_t::CAN_START);
	cnv->set_akt_speed(100);
	cnv->set_wait_lock(0);
	cnv->step();
	ASSERT_EQ(cnv->get_state(), convoi_t::CAN_START);
	EXPECT_EQ(cnv->get_akt_speed(), 75);  // the restart speed behind a vehicle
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

	// Once the way is free a waiting convoy drives on, at a month change too.
	blocker->destroy();
	cnv->set_state(convoi_t::WAITING_FOR_CLEARANCE);
	cnv->new_month();
	EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
	cnv->set_state(convoi_t::CAN_START_TWO_MONTHS);
	cnv->set_wait_lock(0);
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
	EXPECT_EQ(cnv->get_wait_lock(), 0);
	cnv->destroy();
}


// The owner's news of a convoy in trouble shows the front vehicle's picture
// as its descriptor has it, whatever the vehicle shows on the map now: one
// hidden in a tunnel's mouth (which depends on this copy's view) shows
// nothing there.
TEST(convoi, the_news_of_a_convoy_in_trouble_shows_its_vehicles_picture)
{
	pak_vehicle_t painted;
	for (int d = 0; d < 8; d++) {
		painted.empty_images.push_back(image_node(pak_picture_t(6, 4, pak_rgb(d, 10, 20))));
	}
	convoy_vehicle_world_t w(16, { vehicle_node("Painted", painted) });
	convoi_t* const cnv = new convoi_t(w.player());
	vehikel_t* const front = w.vehicle("Painted", *cnv, koord(3, 3));
	uint16 const picture = front->get_basis_bild();
	ASSERT_NE(picture, ding_t::IMG_NONE);
	for (convoi_t::states const state : { convoi_t::NO_ROUTE, convoi_t::CAN_START_ONE_MONTH }) {
		SCOPED_TRACE((int)state);
		cnv->set_state(state);
		front->set_bild(ding_t::IMG_NONE);
		w.player()->bescheid_vehikel_problem(cnv->self, koord3d(9, 9, 0));
		EXPECT_EQ(w->get_message()->get_list().front()->bild, picture);
	}
	cnv->destroy();
}


// A convoy waiting in front of a square whose way was taken away gives up
// its route, as one that meets the gap while driving does, instead of
// waiting there for ever.
TEST(convoi, a_waiting_convoy_whose_next_square_lost_its_way_seeks_a_new_route)
{
	struct
	{
		char const* way;
		char const* kind;
		waytype_t wt;
	} const cases[] = { { "Road100", "Bus", road_wt }, { "Rail", "Train", track_wt } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.kind);
		convoy_world_t w;
		std::vector<koord> const path = { koord(2, 2), koord(3, 2), koord(4, 2) };
		w.lay(path, w.way(c.way));
		convoi_t* const cnv = w.convoy({ c.kind }, path[0]);
		w.set_route(*cnv, path);
		cnv->front()->place_on_route(0, true);
		cnv->set_state(convoi_t::WAITING_FOR_CLEARANCE);
		w.ground(3, 2)->weg_entfernen(c.wt, true);
		cnv->step();
		EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
		cnv->destroy();
	}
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
	// A colour that is no player number: the news must name the owner, not its colour.
	w.owner()->set_player_color(40, 64);
	size_t const before = w.news().size();
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	ASSERT_EQ(w.news().size(), before + 1);
	EXPECT_EQ(w.news().front(), std::string("Vehicle ") + cnv->get_name() + " has lost its stop!");
	message_t::node const* const n = w.world->get_message()->get_list().front();
	EXPECT_EQ(n->colour, message_t::PLAYER_COLOUR_FLAG | w.owner()->get_player_nr());
	EXPECT_EQ(w.world->get_message()->get_text_color(*n), message_t::PLAYER_COLOUR_FLAG | 41);
	EXPECT_EQ(cnv->get_wait_lock(), 500);
	cnv->destroy();
}


// Sent to another platform of its stop (by a choose sign), a convoy loads
// where its schedule's entry is not; when that entry's tile leaves the stop,
// nothing serves the convoy where it stands any more.
TEST(convoi, a_loading_convoy_whose_entry_left_its_stop_tells_its_owner_and_drives_on)
{
	convoy_world_t w;
	w.lay({ koord(3, 3), koord(4, 3) }, w.way("Road100"));
	halthandle_t const stop = w.stop_at(koord(3, 3));
	ASSERT_TRUE(stop->add_grund(w.ground(4, 3)));
	convoi_t* const cnv = w.convoy({ "Bus" }, koord(3, 3));
	cnv->take_schedule(convoy_world_t::schedule_of<autofahrplan_t>(w, { koord(4, 3), koord(3, 3) }));
	cnv->set_state(convoi_t::LOADING);
	ASSERT_TRUE(stop->rem_grund(w.ground(4, 3)));
	size_t const before = w.news().size();
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	ASSERT_EQ(w.news().size(), before + 1);
	EXPECT_EQ(w.news().front(), std::string("Vehicle ") + cnv->get_name() + " has lost its stop!");
	haltestelle_t::destroy_halt(stop);
	cnv->destroy();
}


TEST(convoi, the_owners_news_takes_a_translation_only_when_it_fits_the_name_passed)
{
	std::string const root = std::string(testing::TempDir()) + "kol_cnv_news_" + std::to_string(getpid()) + "/";
	for (std::string const& dir : { root, root + "text/", root + "pak/" }) {
		mkdir(dir.c_str(), 0755);
	}
	std::ofstream(root + "text/en.tab", std::ios::binary) << "English\n";
	// The refusal's key has no parameters; the name is passed all the same.
	std::string const refused = "Not allowed!\\nThe convoi's schedule can\\nnot be changed currently.\\nTry again later!\n";
	std::ofstream(root + "text/de.tab", std::ios::binary) << "Deutsch\nVehicle %s has lost its stop!\n%s hat seinen Halt verloren!\n"
	                                                      << refused << "%s: nicht erlaubt\n";
	// A number where the key passes the name: never formatted with it.
	std::ofstream(root + "text/fr.tab", std::ios::binary) << "Francais\nVehicle %s has lost its stop!\nVehicule %d perdu\n"
	                                                      << refused << "%d refus\n";
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(root.c_str());
	ASSERT_TRUE(translator::load("pak/"));
	struct { char const* lang; char const* form; char const* refusal; } const rows[] = {
		{ "de", "%s hat seinen Halt verloren!", "%s: nicht erlaubt" },
		{ "fr", "Vehicle %s has lost its stop!", "Not allowed!\nThe convoi's schedule can\nnot be changed currently.\nTry again later!" },
	};
	for (auto const& r : rows) {
		SCOPED_TRACE(r.lang);
		translator::set_language(r.lang);
		convoy_world_t w;
		convoi_t* const cnv = w.convoy({ "Bus" }, koord(3, 3));
		cnv->set_state(convoi_t::LOADING);
		cnv->step();  // its stop is gone
		char expected[256];
		snprintf(expected, sizeof(expected), r.form, cnv->get_name());
		ASSERT_FALSE(w.news().empty());
		EXPECT_EQ(w.news().front(), expected);
		cnv->set_state(convoi_t::FAHRPLANEINGABE);
		cnv->open_schedule_window(true);
		snprintf(expected, sizeof(expected), r.refusal, cnv->get_name());
		EXPECT_EQ(w.news().front(), expected);
		cnv->destroy();
	}
	translator::reset();
	umgebung_t::program_dir.clear();
	EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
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


// Quitting with a bus on the road and the mouse cursor over a square: the
// world takes its convoys and its cursor down without a stray object.
TEST(convoi, a_world_torn_down_with_a_bus_driving_leaves_no_object_behind)
{
	auto w = std::make_unique<convoy_world_t>();
	std::vector<koord> const path = { koord(3, 5), koord(4, 5), koord(5, 5), koord(6, 5), koord(7, 5) };
	w->lay(path, w->way("Road100"));
	convoi_t* const cnv = w->convoy({ "Bus" }, path[0]);
	w->set_route(*cnv, path);
	cnv->front()->place_on_route(0, true);
	cnv->set_state(convoi_t::DRIVING);
	cnv->set_akt_speed(1024);
	cnv->sync_step(100);
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	zeiger_t* const cursor = new zeiger_t(w->world.get(), koord3d::invalid, nullptr);
	(*w)->set_zeiger(cursor);
	cursor->move_to(w->ground(4, 5)->get_pos());

	// The fixture's own log gives way to the previous one only after the
	// world is gone, so the tear-down is logged here; nothing keeps this one.
	std::string const path_of_log = std::string(testing::TempDir()) + "kol_teardown_" + std::to_string(getpid()) + ".log";
	uint8 const level = umgebung_t::debug_level;
	{
		log_t teardown(path_of_log.c_str(), true, false, false, nullptr);
		program_log = &teardown;
		umgebung_t::debug_level = 3;
		w.reset();
		umgebung_t::debug_level = 0;  // closing writes a message; keep it out
	}
	umgebung_t::debug_level = level;
	std::ifstream in(path_of_log);
	std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::remove(path_of_log.c_str());
	EXPECT_TRUE(text.find("automobil_t::set_convoi()") != std::string::npos) << "the tear-down was not logged";
	EXPECT_EQ(text.find("couldn't remove"), std::string::npos) << text;
	EXPECT_EQ(text.find("but it should have been on"), std::string::npos) << text;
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
	// The speeds at the ends of 32 bits are a damaged game's: the air's drag
	// on them passes 64 bits.
	struct { sint32 from, to; } const brakes[] = { { 1024 + 300, 1024 + 256 }, { 1024 + 260, 1024 + 236 },
	                                               { 1024 + 20, 1024 }, { 1024 + 24, 1024 },
	                                               { INT32_MAX, 1024 + 256 }, { INT32_MIN, 1024 / 16 } };
	for (auto const& r : brakes) {
		convoi_t* const cnv = w.convoy({ "Bus" });  // 80 km/h, no power
		cnv->set_akt_speed(r.from);
		cnv->update_acceleration(0);  // no time: no force, only the brakes
		EXPECT_EQ(cnv->get_akt_speed_soll(), 1024);
		EXPECT_EQ(cnv->get_akt_speed(), r.to) << r.from;
		// In a frame of time the drag slows it, but never past either end.
		cnv->set_akt_speed(r.from);
		cnv->update_acceleration(50);
		EXPECT_GE(cnv->get_akt_speed(), 1024 / 16) << r.from;
		EXPECT_LE(cnv->get_akt_speed(), 1024 + 256) << r.from;
		cnv->destroy();
	}
	// A powered convoy gathers speed up to the slowest vehicle's top speed and stays there.
	{
		convoi_t* const cnv = w.convoy({ "Loco", "Wagon" });
		// Without a route the front stands at its end: no stop lies ahead of this one.
		cnv->set_next_stop_index(65530);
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

	// A route ending at a stop: just behind its last tile but one.
	convoi_t* const bus = w.convoy({ "Bus" });
	w.set_route(*bus, { koord(0, 1), koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1) });
	bus->set_next_stop_index(65530);
	EXPECT_EQ(bus->get_next_stop_index(), 65531);  // no stop there: the end stays the end
	halthandle_t const stop = w.stop_at(koord(4, 1));
	bus->set_next_stop_index(65530);
	EXPECT_EQ(bus->get_next_stop_index(), 4);
	haltestelle_t::destroy_halt(stop);
	bus->destroy();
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


TEST(convoi, three_half_tile_vehicles_leave_the_depot_and_drive_at_384_steps)
{
	convoy_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 9; x++) {
		path.push_back(koord(x, 5));
	}
	w.lay(path, w.rail);
	bahndepot_t* const dep = w.depot(path[0]);
	convoi_t* const cnv = w.convoy_in(dep, { "Railcar", "Railcar", "Railcar" });
	cnv->take_schedule(convoy_world_t::schedule_of<zugfahrplan_t>(w, { koord(9, 5) }));
	EXPECT_TRUE(cnv->in_depot());
	EXPECT_EQ(cnv->get_pos(), dep->get_pos());

	cnv->start();
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	EXPECT_TRUE(w.on_map(cnv, 0));
	EXPECT_TRUE(cnv->front()->is_erstes() && cnv->back()->is_letztes());
	EXPECT_TRUE(cnv->front()->is_driven());
	cnv->step();  // the route out of the depot: half a tile out, then the check of the way
	ASSERT_EQ(cnv->get_state(), convoi_t::CAN_START);
	EXPECT_EQ(cnv->get_depot_steps(), 0);
	EXPECT_EQ(cnv->get_wait_lock(), 500);
	for (uint16 i = 0; i < 3; i++) {
		EXPECT_EQ(cnv->get_vehikel(i)->get_steps(), 128) << i;
		EXPECT_TRUE(w.on_map(cnv, i));
	}
	cnv->sync_step(500);
	cnv->step();
	ASSERT_EQ(cnv->get_state(), convoi_t::LEAVING_DEPOT);

	sint16 last_steps = 0;
	for (int frame = 0; frame < 100000 && cnv->get_state() == convoi_t::LEAVING_DEPOT; frame++) {
		last_steps = cnv->get_depot_steps();
		cnv->sync_step(1);  // never a whole step in a millisecond
	}
	EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
	EXPECT_EQ(last_steps, 383);  // the 384th step brought the last half tile out
	EXPECT_EQ(cnv->get_depot_steps(), -1);
	// Each vehicle followed once the one ahead of it was out.
	EXPECT_EQ(cnv->get_vehikel(0)->get_pos().get_2d(), koord(4, 5));
	EXPECT_EQ(cnv->get_vehikel(0)->get_steps(), 0);
	EXPECT_EQ(cnv->get_vehikel(1)->get_pos().get_2d(), koord(3, 5));
	EXPECT_EQ(cnv->get_vehikel(1)->get_steps(), 128);
	EXPECT_EQ(cnv->get_vehikel(2)->get_pos().get_2d(), koord(3, 5));
	EXPECT_EQ(cnv->get_vehikel(2)->get_steps(), 0);

	cnv->start();  // only from the depot or routing
	EXPECT_TRUE(w.data.log.contains("called with state=DRIVING"));
	EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
	cnv->destroy();
}


TEST(convoi, a_convoy_comes_home_to_its_depot_and_stays_there)
{
	convoy_world_t w;
	std::vector<koord> const path = { koord(5, 5), koord(4, 5), koord(3, 5), koord(2, 5) };
	w.lay(path, w.rail);
	bahndepot_t* const dep = w.depot(koord(2, 5));
	convoi_t* const cnv = w.convoy({ "Railcar", "Railcar" }, path[0]);
	cnv->take_schedule(convoy_world_t::schedule_of<zugfahrplan_t>(w, { koord(2, 5), koord(5, 5), koord(2, 5) }));
	w->add_sync_steppable(cnv);
	cnv->set_state(convoi_t::ROUTING_1);
	cnv->step();
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	convoy_world_t::drive_on(cnv, 1280);
	ASSERT_EQ(cnv->get_state(), convoi_t::INITIAL);
	EXPECT_EQ(cnv->get_alte_richtung(), ribi_t::west);
	EXPECT_EQ(cnv->get_akt_speed(), 0);
	EXPECT_EQ(w.news().front(), std::string(cnv->get_name()) + " has entered a depot.");
	EXPECT_EQ(dep->get_convoi(0), cnv->self);
	EXPECT_EQ(cnv->get_home_depot(), dep->get_pos());
	EXPECT_EQ(cnv->get_pos(), dep->get_pos());
	EXPECT_FALSE(w.on_map(cnv, 0));
	EXPECT_FALSE(w.on_map(cnv, 1));
	EXPECT_FALSE(w->get_sync_main().is_contained(cnv));
	EXPECT_FALSE(static_cast<schiene_t*>(w.ground(3, 5)->get_weg(track_wt))->is_reserved());
	// Only the first entry naming the depot went.
	ASSERT_EQ(cnv->get_schedule()->get_count(), 2);
	EXPECT_EQ((*cnv->get_schedule())[0].pos, w.ground(5, 5)->get_pos());
	EXPECT_EQ((*cnv->get_schedule())[1].pos, dep->get_pos());

	// Editing its schedule at home leaves it at home.
	cnv->open_schedule_window(false);
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
	EXPECT_EQ(cnv->get_wait_lock(), 25000);
	EXPECT_FALSE(cnv->get_schedule()->ist_abgeschlossen());

	// Withdrawn while empty at home it only forgets the order; elsewhere it goes.
	cnv->set_no_load(true);
	cnv->set_withdraw(true);
	EXPECT_FALSE(cnv->get_withdraw());
	EXPECT_FALSE(cnv->get_no_load());
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
	convoi_t* const away = w.convoy({ "Wagon" }, koord(5, 5));
	away->set_withdraw(true);
	EXPECT_EQ(away->get_state(), convoi_t::SELF_DESTRUCT);
	away->step();
	convoihandle_t const h = cnv->self;
	cnv->begin_self_destruct();  // in the depot: at once
	EXPECT_FALSE(h.is_bound());
}


TEST(convoi, arriving_at_a_stop_it_loads_elsewhere_it_routes_on)
{
	convoy_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.way("Road100"));
	halthandle_t const stop = w.stop_at(koord(4, 5));
	convoi_t* const cnv = w.convoy({ "Bus" }, koord(2, 5));
	cnv->take_schedule(convoy_world_t::schedule_of<autofahrplan_t>(w, { koord(4, 5), koord(2, 5) }));
	cnv->set_state(convoi_t::ROUTING_1);
	cnv->step();
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	EXPECT_EQ(cnv->get_route()->back(), w.ground(4, 5)->get_pos());
	convoy_world_t::drive_on(cnv, 1024);
	ASSERT_EQ(cnv->get_state(), convoi_t::LOADING);
	EXPECT_EQ(cnv->get_akt_speed(), 0);
	EXPECT_EQ(cnv->get_departure_time(), -1);
	EXPECT_EQ(stop->get_finance_history(0, 6), 1);  // one convoy arrived
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 0);

	// Standing at its stop with the stop's tiles ahead, a new route leads to their far end.
	cnv->set_state(convoi_t::NO_ROUTE);
	cnv->get_schedule()->advance();
	cnv->get_schedule()->advance();
	cnv->set_wait_lock(0);
	cnv->step();  // the retry of a convoy without a route
	EXPECT_EQ(cnv->get_route()->back(), w.ground(4, 5)->get_pos());

	// A route end that is neither stop nor depot: the next entry.
	cnv->set_state(convoi_t::DRIVING);
	cnv->access_route()->clear();
	cnv->access_route()->append(w.ground(2, 5)->get_pos());
	cnv->access_route()->append(w.ground(3, 5)->get_pos());
	cnv->get_schedule()->set_aktuell(1);
	cnv->set_state(convoi_t::DRIVING);
	cnv->destination_reached();
	EXPECT_EQ(cnv->get_state(), convoi_t::LOADING);  // still on the stop's tile
	haltestelle_t::destroy_halt(stop);
	cnv->set_state(convoi_t::DRIVING);
	cnv->destination_reached();
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 0);
	cnv->destroy();
}


// A train of a railcar and a wagon standing on a line of track, railcar
// at (6,5) heading east, wagon at (5,5).
struct standing_train_t
{
	convoy_world_t w;
	convoi_t* cnv = nullptr;

	standing_train_t()
	{
		std::vector<koord> line;
		for (sint16 x = 1; x <= 10; x++) {
			line.push_back(koord(x, 5));
		}
		w.lay(line, w.rail);
		cnv = w.convoy({ "Railcar" }, koord(6, 5));
		w.vehicle("Wagon", *cnv, koord(5, 5));
		w.set_route(*cnv, { koord(4, 5), koord(5, 5), koord(6, 5), koord(7, 5) });
		cnv->front()->place_on_route(2, true);
		cnv->back()->place_on_route(1, true);
	}
	~standing_train_t() { cnv->destroy(); }

	// It stops at the end of a trip to `from`, then routes on to `to`.
	void arrive_and_route(koord from, koord to)
	{
		cnv->take_schedule(convoy_world_t::schedule_of<zugfahrplan_t>(w, { from, to }));
		cnv->destination_reached();
		ASSERT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
		cnv->set_akt_speed(500);
		cnv->step();
	}
};


TEST(convoi, a_train_sent_back_the_way_it_came_gathers_and_turns)
{
	standing_train_t t;
	t.arrive_and_route(koord(9, 5), koord(2, 5));
	convoi_t* const cnv = t.cnv;
	EXPECT_EQ(cnv->get_alte_richtung(), ribi_t::east);
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	EXPECT_EQ(cnv->get_akt_speed(), 8);
	EXPECT_EQ(cnv->get_route()->front(), t.w.ground(6, 5)->get_pos());
	// Gathered on the railcar's tile, then driven out westwards: the railcar
	// nine sixteenths of a tile, the wagon one sixteenth behind its half.
	EXPECT_EQ(cnv->front()->get_pos().get_2d(), koord(6, 5));
	EXPECT_EQ(cnv->front()->get_fahrtrichtung(), ribi_t::west);
	EXPECT_EQ(cnv->front()->get_steps(), 144);
	EXPECT_EQ(cnv->back()->get_pos().get_2d(), koord(6, 5));
	EXPECT_EQ(cnv->back()->get_fahrtrichtung(), ribi_t::west);
	EXPECT_EQ(cnv->back()->get_steps(), 16);
	EXPECT_TRUE(t.w.on_map(cnv, 0));
	EXPECT_TRUE(t.w.on_map(cnv, 1));
}


TEST(convoi, a_train_whose_new_route_goes_on_ahead_keeps_its_place)
{
	standing_train_t t;
	t.arrive_and_route(koord(2, 5), koord(9, 5));
	convoi_t* const cnv = t.cnv;
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	EXPECT_EQ(cnv->get_akt_speed(), 500);
	// The wagon's tile went in front of the route; nobody moved.
	EXPECT_EQ(cnv->get_route()->front(), t.w.ground(5, 5)->get_pos());
	EXPECT_EQ(cnv->get_route()->back(), t.w.ground(9, 5)->get_pos());
	EXPECT_EQ(cnv->front()->get_pos().get_2d(), koord(6, 5));
	EXPECT_EQ(cnv->front()->get_route_index(), 2);
	EXPECT_EQ(cnv->back()->get_pos().get_2d(), koord(5, 5));
	EXPECT_EQ(cnv->back()->get_route_index(), 1);
	EXPECT_EQ(cnv->front()->get_fahrtrichtung(), ribi_t::east);
}


// A train of three half-tile vehicles on tiles of their own (as an old game
// or a changed object set leaves them), heading east on a line of track.
struct train_standing_apart_t
{
	convoy_world_t w{ 24 };
	convoi_t* cnv = nullptr;

	train_standing_apart_t()
	{
		std::vector<koord> track;
		for (sint16 x = 1; x <= 20; x++) {
			track.push_back(koord(x, 5));
		}
		w.lay(track, w.rail);
		cnv = w.convoy({ "Railcar" }, koord(8, 5));
		w.vehicle("Wagon", *cnv, koord(7, 5));
		w.vehicle("Wagon", *cnv, koord(6, 5));
		w.set_route(*cnv, { koord(5, 5), koord(6, 5), koord(7, 5), koord(8, 5), koord(9, 5) });
		for (uint16 i = 0; i < 3; i++) {
			cnv->get_vehikel(i)->place_on_route((uint16)(3 - i), true);
		}
		zugfahrplan_t* const fpl = convoy_world_t::schedule_of<zugfahrplan_t>(w, { koord(19, 5), koord(3, 5) });
		fpl->eingabe_abschliessen();
		cnv->take_schedule(fpl);
		w.world->add_sync_steppable(cnv);
	}

	std::string save(char const* name) const
	{
		std::string const path = loadsave_test::temp_path(name);
		EXPECT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		return path;
	}

	// The only convoy of the world loaded from the file.
	convoi_t const* load(std::string const& path) const
	{
		EXPECT_TRUE(w.world->laden(path.c_str()));
		return w.world->convoys().get_count() == 1 ? w.world->convoys()[0].get_rep() : nullptr;
	}
};


// Loading closes such a train up: each vehicle then stands its front
// neighbour's length behind it, and the next load finds nothing to mend,
// so the game saves what it loaded.
TEST(convoi, a_loaded_train_standing_apart_is_closed_up_once)
{
	train_standing_apart_t t;
	convoi_t const* const loaded = t.load(t.save("apart.sve"));
	ASSERT_NE(loaded, nullptr);
	ASSERT_EQ(loaded->get_vehikel_anzahl(), 3u);
	for (uint16 i = 1; i < 3; i++) {
		vehikel_t const* const ahead = loaded->get_vehikel((uint16)(i - 1));
		vehikel_t const* const v = loaded->get_vehikel(i);
		ASSERT_EQ(v->get_fahrtrichtung(), ribi_t::east);
		sint32 const gap = (ahead->get_pos().x * 256 + ahead->get_steps()) - (v->get_pos().x * 256 + v->get_steps());
		EXPECT_EQ(gap, (sint32)ahead->get_besch()->get_length_in_steps()) << "vehicle " << i;
	}
	EXPECT_EQ(loaded->get_state(), convoi_t::WAITING_FOR_CLEARANCE);

	std::string const closed = t.save("closed.sve");
	t.load(closed);
	std::string const again = t.save("closed_again.sve");
	EXPECT_TRUE(loadsave_test::decompressed(closed, loadsave_t::binary) ==
	            loadsave_test::decompressed(again, loadsave_t::binary))
		<< "the closed-up train moved again at the next load";
}


TEST(convoi, full_load_speed_and_what_the_power_allows_on_roads)
{
	convoy_world_t w;
	struct { std::vector<char const*> kinds; sint32 full_kmh; sint32 power_speed; } const rows[] = {
		{ { "Loco", "Wagon", "Wagon" }, 100, 2147483647 },  // strong enough for its top speed; no road
		{ { "Bus" }, 1, 12 },                             // no power at all
		{ { "Feather" }, 5, 2147483647 },                  // no weight: only the top speed
	};
	for (auto const& r : rows) {
		convoi_t* const cnv = w.convoy(r.kinds);
		cnv->calc_full_load_speed();
		EXPECT_EQ(cnv->get_full_load_speed_kmh(), r.full_kmh) << r.kinds.front();
		EXPECT_EQ(cnv->get_max_power_speed(), r.power_speed) << r.kinds.front();
		cnv->destroy();
	}
	convoi_t empty("empty");  // no vehicle: the largest top speed there is, in km/h
	empty.calc_full_load_speed();
	EXPECT_EQ(empty.get_full_load_speed_kmh(), 167772160);
}


// The tile count of a manoeuvre is a signed byte: passing a long, barely
// slower road user over more tiles than it holds is refused, not counted as
// being overtaken.
TEST(convoi, an_overtaking_too_long_to_count_is_refused)
{
	convoy_world_t w(400);
	std::vector<koord> road;
	for (sint16 x = 1; x <= 398; x++) {
		road.push_back(koord(x, 5));
	}
	w.lay(road, w.way("Road100"));
	auto const bus_at = [&](sint16 x) { return w.bus_along_row(x, 398); };
	convoi_t* const fast = bus_at(2);
	convoi_t* const slow = bus_at(3);
	fast->set_akt_speed(1200);
	// 64 faster past more than 2000 steps: over 130 tiles.
	EXPECT_FALSE(fast->can_overtake(slow, 1136, 2100));
	EXPECT_EQ(fast->get_tiles_overtaking(), 0);
	EXPECT_EQ(slow->get_tiles_overtaking(), 0);
	// A short one still passes.
	EXPECT_TRUE(fast->can_overtake(slow, 1136, 256));
	EXPECT_GT(fast->get_tiles_overtaking(), 0);
	fast->destroy();
	slow->destroy();
}


TEST(convoi, a_road_convoy_overtakes_only_on_plain_road)
{
	convoy_world_t w(32);
	std::vector<koord> road;
	for (sint16 x = 1; x <= 30; x++) {
		road.push_back(koord(x, 5));
	}
	w.lay(road, w.way("Road100"));
	auto const bus_at = [&](sint16 x) { return w.bus_along_row(x, 30); };
	convoi_t* const fast = bus_at(2);
	convoi_t* const slow = bus_at(3);
	fast->set_akt_speed(1200);
	auto const reset = [&] {
		fast->set_tiles_overtaking(0);
		slow->set_tiles_overtaking(0);
	};

	// 70 units faster: nine tiles to pass, then the oncoming lane must stay clear.
	ASSERT_TRUE(fast->can_overtake(slow, 1130, 256));
	EXPECT_EQ(fast->get_tiles_overtaking(), 10);
	EXPECT_TRUE(fast->is_overtaking());
	EXPECT_EQ(slow->get_tiles_overtaking(), -9);
	EXPECT_TRUE(slow->is_overtaken());
	EXPECT_FALSE(fast->can_overtake(slow, 1130, 256));  // one already being overtaken
	reset();

	EXPECT_FALSE(fast->can_overtake(slow, 1150, 256));  // only 50 faster
	weg_t* const junction = w.ground(8, 5)->get_weg(road_wt);
	junction->set_ribi(ribi_t::all);
	EXPECT_FALSE(fast->can_overtake(slow, 1130, 256));
	junction->set_ribi(ribi_t::east | ribi_t::west);
	convoi_t* const third = bus_at(6);
	EXPECT_FALSE(fast->can_overtake(slow, 1130, 256));
	third->destroy();
	convoi_t* const oncoming = w.convoy({ "Bus" }, koord(15, 5));
	w.set_route(*oncoming, { koord(15, 5), koord(14, 5) });
	oncoming->front()->place_on_route(0, true);
	EXPECT_FALSE(fast->can_overtake(slow, 1130, 256));
	oncoming->destroy();
	EXPECT_EQ(fast->get_tiles_overtaking(), 0);
	EXPECT_EQ(slow->get_tiles_overtaking(), 0);

	// A loading convoy counts as standing: its length and ours plus two tiles.
	slow->set_state(convoi_t::LOADING);
	fast->set_state(convoi_t::DRIVING);
	int restart_speed = -1;
	EXPECT_TRUE(fast->front()->ist_weg_frei(restart_speed, false));
	EXPECT_EQ(fast->get_tiles_overtaking(), 2);
	EXPECT_EQ(slow->get_tiles_overtaking(), 0);  // a standing one is not counted as overtaken
	// Entering a tile counts the manoeuvre down.
	fast->front()->verlasse_feld();
	fast->front()->betrete_feld();
	EXPECT_EQ(fast->get_tiles_overtaking(), 1);

	// An engine too weak for its weight may not count on any speed of its own.
	fast->calc_full_load_speed();
	EXPECT_EQ(fast->get_max_power_speed(), 12);
	slow->destroy();
	fast->destroy();
}


TEST(convoi, after_its_schedule_was_edited_the_convoy_picks_up_where_it_stands)
{
	convoy_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.way("Road100"));
	halthandle_t const stop = w.stop_at(koord(4, 5));
	convoi_t* const cnv = w.convoy({ "Bus" }, koord(2, 5));
	cnv->take_schedule(convoy_world_t::schedule_of<autofahrplan_t>(w, { koord(4, 5) }));
	cnv->get_schedule()->eingabe_abschliessen();

	cnv->open_schedule_window(false);
	EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_EQ(cnv->get_wait_lock(), 25000);
	cnv->set_wait_lock(0);
	cnv->step();  // still being edited: it stands
	EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_EQ(cnv->get_wait_lock(), 25000);
	cnv->get_schedule()->eingabe_abschliessen();
	cnv->set_wait_lock(0);
	cnv->step();  // away from its stop: a new route
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(cnv->get_wait_lock(), 500);

	// Standing at the stop of the current entry at its route's end: it loads on.
	cnv->set_wait_lock(0);
	cnv->step();
	convoy_world_t::drive_on(cnv, 1024);
	ASSERT_EQ(cnv->get_state(), convoi_t::LOADING);
	cnv->open_schedule_window(false);
	cnv->get_schedule()->eingabe_abschliessen();
	cnv->set_wait_lock(0);
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::LOADING);

	// An emptied schedule leaves it without a route, and its owner is told.
	cnv->open_schedule_window(false);
	cnv->take_schedule(new autofahrplan_t());
	cnv->get_schedule()->eingabe_abschliessen();
	cnv->set_wait_lock(0);
	size_t const before = w.news().size();
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::NO_ROUTE);
	EXPECT_EQ(w.news().size(), before + 1);
	cnv->destroy();
	haltestelle_t::destroy_halt(stop);  // before the fixture lets go of the handles
}


// Every copy of a network game runs the schedule command; which player is
// active on a machine must not change what it does to the convoy. A convoy
// already in schedule input, or with a line change pending, is left alone
// on every copy, not only on its owner's.
TEST(convoi, a_refused_schedule_command_leaves_the_convoy_alone_on_every_machine)
{
	convoy_world_t w;
	linehandle_t::init(64);  // kept: the players delete their lines with the world
	linehandle_t const l = w.owner()->get_line_management().create_line(kolline_t::truckline, w.owner());
	for (uint8 const active : { 0, 1 }) {
		SCOPED_TRACE(active == 0 ? "the owner's machine" : "another player's machine");
		w->change_active_player(active, true);
		convoi_t* const editing = w.convoy({ "Bus" });
		editing->get_or_create_schedule();
		editing->set_state(convoi_t::FAHRPLANEINGABE);
		editing->set_wait_lock(1234);
		editing->open_schedule_window(false);
		EXPECT_EQ(editing->get_state(), convoi_t::FAHRPLANEINGABE);
		EXPECT_EQ(editing->get_wait_lock(), 1234);

		convoi_t* const pending = w.convoy({ "Bus" });
		pending->get_or_create_schedule();
		pending->set_update_line(l);
		pending->set_wait_lock(1234);
		pending->open_schedule_window(false);
		EXPECT_EQ(pending->get_state(), convoi_t::DRIVING);
		EXPECT_EQ(pending->get_wait_lock(), 1234);
		pending->set_update_line(linehandle_t());
		editing->destroy();
		pending->destroy();
	}
	w->change_active_player(0, true);
}


TEST(convoi, a_bus_passes_a_slow_city_car_ahead_of_it)
{
	city_car_world_t w(32);
	w.road_x(0, 25, 2);
	stadtauto_t* const car = w.car(koord(0, 2), "Slow");
	city_car_world_t::hops(car, 5);
	ASSERT_EQ(car->get_pos().get_2d(), koord(5, 2));
	convoi_t* const cnv = new convoi_t(w.player());
	w.vehicle("Bus", *cnv, koord(4, 2));
	std::vector<koord> path;
	for (sint16 x = 4; x <= 25; x++) {
		path.push_back(koord(x, 2));
	}
	w.set_route(*cnv, path);
	cnv->front()->place_on_route(0, true);
	cnv->set_state(convoi_t::DRIVING);
	cnv->set_akt_speed(1200);
	// 560 units faster than the car's 640: two tiles to pass it, then three of oncoming lane.
	int restart_speed = -1;
	EXPECT_TRUE(cnv->front()->ist_weg_frei(restart_speed, false));
	EXPECT_EQ(cnv->get_tiles_overtaking(), 3);
	EXPECT_EQ(car->get_tiles_overtaking(), -2);
	cnv->destroy();
}


// A bus sold while it stands on the first of two crossings in a row, bound
// for the second: the crossings forget it, and a train may close them.
TEST(convoi, a_bus_sold_inside_a_row_of_crossings_leaves_them_free)
{
	convoy_world_t w;
	for (sint16 x : { 4, 5 }) {
		w.lay({ koord(x, 3), koord(x, 4), koord(x, 5), koord(x, 6), koord(x, 7) }, w.rail);
	}
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5), koord(5, 5), koord(6, 5), koord(7, 5) };
	w.lay(path, w.way("Road100"));
	crossing_t* const first = w.ground(4, 5)->find<crossing_t>();
	crossing_t* const second = w.ground(5, 5)->find<crossing_t>();
	ASSERT_TRUE(first && second);
	ASSERT_EQ(first->get_logic(), second->get_logic());

	convoi_t* const cnv = w.convoy({ "Bus" }, path[2]);
	w.set_route(*cnv, path);
	cnv->front()->place_on_route(2, true);
	ASSERT_EQ(cnv->front()->get_pos_next(), w.ground(5, 5)->get_pos());
	first->add_to_crossing(cnv->front());
	ASSERT_EQ(first->get_logic()->get_vehicles_on_way(1), 1);

	cnv->destroy();
	EXPECT_EQ(first->get_logic()->get_vehicles_on_way(1), 0);
	convoi_t trains("Goods line");
	vehikel_t* const train = w.vehicle("Train", trains, koord(4, 3));
	EXPECT_TRUE(first->request_crossing(train)) << "the sold bus still holds the crossing";
	first->release_crossing(train);
	delete train;
}


// The last tiles of an overtaking are judged only for oncoming traffic, so
// a level crossing may lie there: the bus still asks it before driving on.
TEST(convoi, an_overtaking_bus_asks_a_crossing_at_the_end_of_its_manoeuvre)
{
	convoy_world_t w(32);
	w.lay({ koord(12, 3), koord(12, 4), koord(12, 5), koord(12, 6), koord(12, 7) }, w.rail);
	std::vector<koord> road;
	for (sint16 x = 1; x <= 30; x++) {
		road.push_back(koord(x, 5));
	}
	w.lay(road, w.way("Road100"));
	crossing_t* const cr = w.ground(12, 5)->find<crossing_t>();
	ASSERT_NE(cr, nullptr);
	convoi_t* const fast = w.bus_along_row(2, 30);
	convoi_t* const slow = w.bus_along_row(3, 30);
	fast->set_akt_speed(1200);
	ASSERT_TRUE(fast->can_overtake(slow, 1130, 256));
	ASSERT_EQ(fast->get_tiles_overtaking(), 10);  // it enters x = 3 to 12 in the overtaking lane

	// On its last tile but one of the manoeuvre, a train holds the crossing ahead.
	convoi_t trains("Goods line");
	vehikel_t* const train = w.vehicle("Train", trains, koord(12, 4));
	ASSERT_TRUE(cr->request_crossing(train));
	fast->front()->verlasse_feld();
	fast->front()->place_on_route(9, true);
	fast->front()->betrete_feld();
	ASSERT_EQ(fast->front()->get_pos_next(), w.ground(12, 5)->get_pos());
	fast->set_tiles_overtaking(1);
	int resume = -1;
	EXPECT_FALSE(fast->front()->ist_weg_frei(resume, false)) << "drove onto a crossing closed for a train";
	EXPECT_EQ(resume, 0);
	cr->release_crossing(train);
	EXPECT_TRUE(fast->front()->ist_weg_frei(resume, false));
	delete train;
	fast->destroy();
	slow->destroy();
}
