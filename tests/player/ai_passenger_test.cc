// The passenger computer player: its object, switching on and savegame record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "player/ai_passenger.h"
#include "ai_passenger_probe.h"
#include "../factory_world_fixture.h"
#include "ai_world_fixture.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"

namespace {

// Opens the planning fields to the tests.
struct probe_t : ai_passenger_t
{
	using ai_passenger_t::ai_passenger_t;
	using ai_passenger_t::end_city;
	using ai_passenger_t::end_hub_pos;
	using ai_passenger_t::next_work_step;
	using ai_passenger_t::start_city;
	using ai_passenger_t::start_hub_pos;
	using ai_passenger_t::state;
	using ai_passenger_t::target_attraction;
	using ai_passenger_t::target_factory;
};

// The demo data, two towns and a factory.
struct towns_world_t : factory_world_t
{
	stadt_t* west = found(koord(8, 17));
	stadt_t* east = found(koord(25, 6));
	fabrik_t* mill = place("Flour Mill", koord(3, 3));

	stadt_t* found(koord at)
	{
		stadt_t* const s = new stadt_t(welt()->get_spieler(1), at, 0);
		welt()->insert_city(s);
		return s;
	}
	gebaeude_t* building_of(fabrik_t const* fab) const { return welt()->lookup(fab->get_pos())->find<gebaeude_t>(); }
};

} // namespace

TEST(ai_passenger, a_new_player_and_its_transport_kinds)
{
	tiny_world_t w(16, 16);
	probe_t ai(w.get(), 3);
	EXPECT_EQ(ai.get_ai_id(), 3);
	EXPECT_TRUE(ai.has_road_transport());
	EXPECT_FALSE(ai.has_rail_transport());
	EXPECT_TRUE(ai.has_ship_transport());
	EXPECT_TRUE(ai.has_air_transport());
	EXPECT_EQ(ai.get_construction_speed(), 8000);
	EXPECT_EQ(ai.state, ai_passenger_t::NR_CHOOSE_TARGET);
	EXPECT_EQ(ai.next_work_step, w->get_steps() + 50);
	EXPECT_EQ(ai.start_hub_pos, koord(0, 0));
	EXPECT_EQ(ai.start_city, nullptr);
	ai.set_rail_transport(true);
	EXPECT_FALSE(ai.has_rail_transport()) << "the passenger player never lays track";
	ai.set_air_transport(false);
	ai.set_ship_transport(false);
	EXPECT_FALSE(ai.has_air_transport());
	EXPECT_FALSE(ai.has_ship_transport());

	EXPECT_EQ(w->create_player(4, 3), nullptr);
	ASSERT_NE(w->get_spieler(4), nullptr);
	EXPECT_EQ(w->get_spieler(4)->get_ai_id(), 3);
	EXPECT_EQ(w->get_settings().get_player_type(4), 3);
}

// Without a passenger bus in the object data there is nothing to run.
TEST(ai_passenger, it_switches_on_only_with_a_bus)
{
	{
		tiny_world_t w(16, 16);  // no object data at all
		probe_t ai(w.get(), 3);
		ai.set_active(true);
		EXPECT_FALSE(ai.is_active());
		EXPECT_EQ(ai.get_bus(), nullptr);
	}
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.set_active(true);
	EXPECT_TRUE(ai.is_active());
	ASSERT_NE(ai.get_bus(), nullptr);
	EXPECT_STREQ(ai.get_bus()->get_name(), "Bus");
	ai.set_active(false);
	EXPECT_FALSE(ai.is_active());
}

TEST(ai_passenger, after_loading_without_a_bus_it_checks_its_lines)
{
	tiny_world_t w(16, 16);
	w.add_players();
	probe_t ai(w.get(), 3);
	ai.state = ai_passenger_t::NR_TRY_ROAD;
	ai.end_hub_pos = koord(3, 3);
	ai.laden_abschliessen();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_CHECK_LINES);
	EXPECT_EQ(ai.end_city, nullptr);
	EXPECT_EQ(ai.end_hub_pos, koord(3, 3));
}

TEST(ai_passenger, after_loading_with_a_bus_the_plan_goes_on)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.state = ai_passenger_t::NR_TRY_ROAD;
	ai.end_city = w.east;
	ai.laden_abschliessen();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_TRY_ROAD);
	EXPECT_EQ(ai.end_city, w.east);
	EXPECT_NE(ai.get_bus(), nullptr);
}

TEST(ai_passenger, the_savegame_record_brings_the_plan_back)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.state = ai_passenger_t::NR_TRY_ROAD;
	ai.start_hub_pos = koord(9, 16);
	ai.end_hub_pos = koord(24, 7);
	ai.start_city = w.west;
	ai.end_city = nullptr;
	// Any building the world lists as an attraction will do.
	w.welt()->add_attraction(w.building_of(w.mill));
	ai.target_attraction = w.building_of(w.mill);
	ai.target_factory = w.mill;
	ai.set_construction_speed(1234);
	ai.set_air_transport(false);
	ai.next_work_step = w.welt()->get_steps() + 100;
	std::string const bytes = save_player(&ai, "0.112.4");

	probe_t back(w.welt(), 4);
	back.end_city = w.east;  // none is read as none
	load_player(&back, bytes);
	EXPECT_EQ(back.state, ai_passenger_t::NR_TRY_ROAD);
	EXPECT_EQ(back.start_hub_pos, koord(9, 16));
	EXPECT_EQ(back.end_hub_pos, koord(24, 7));
	EXPECT_EQ(back.start_city, w.west);
	EXPECT_EQ(back.end_city, nullptr);
	EXPECT_EQ(back.target_attraction, w.building_of(w.mill));
	EXPECT_EQ(back.target_factory, w.mill);
	EXPECT_EQ(back.get_construction_speed(), 1234);
	EXPECT_FALSE(back.has_air_transport());
	EXPECT_TRUE(back.has_ship_transport());
	EXPECT_EQ(back.next_work_step, w.welt()->get_steps() + 100) << "the waiting time, not the step count";
	EXPECT_EQ(save_player(&back, "0.112.4", "again.sve"), bytes);

	// A city is found again by its square, the nearest one standing.
	ai.start_city = w.east;
	ai.end_city = w.west;
	ai.target_attraction = nullptr;
	ai.target_factory = nullptr;
	std::string const towns = save_player(&ai, "0.112.4");
	load_player(&back, towns);
	EXPECT_EQ(back.start_city, w.east);
	EXPECT_EQ(back.end_city, w.west);
	EXPECT_EQ(back.target_attraction, nullptr);
	EXPECT_EQ(back.target_factory, nullptr);
}

TEST(ai_passenger, targets_gone_from_the_loaded_map_load_as_none)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.target_factory = w.mill;
	ai.target_attraction = w.building_of(w.mill);
	std::string const bytes = save_player(&ai, "0.112.4");
	grund_t* const gr = w.welt()->lookup_kartenboden(w.mill->get_pos().get_2d());
	hausbauer_t::remove_building(w.welt(), nullptr, gr->find<gebaeude_t>());

	probe_t back(w.welt(), 3);
	load_player(&back, bytes);
	EXPECT_EQ(back.target_factory, nullptr);
	EXPECT_EQ(back.target_attraction, nullptr);
}

// Which fields each version carries: the loaded value shows whether a
// field was in the stream.
TEST(ai_passenger, version_gates_of_the_record)
{
	towns_world_t w;
	for (char const* const version : { "0.111.1", "0.111.0", "0.102.2" }) {
		SCOPED_TRACE(version);
		probe_t ai(w.welt(), 3);
		ai.set_construction_speed(77);
		ai.set_ship_transport(false);
		ai.state = ai_passenger_t::NR_FIND_HUB;
		ai.end_hub_pos = koord(5, 6);
		std::string const bytes = save_player(&ai, version);
		probe_t back(w.welt(), 3);
		load_player(&back, bytes);
		EXPECT_EQ(back.state, ai_passenger_t::NR_FIND_HUB);
		EXPECT_EQ(back.end_hub_pos, koord(5, 6));
		EXPECT_EQ(back.get_construction_speed(), 77) << "in one record or the other";
		EXPECT_FALSE(back.has_ship_transport());
		EXPECT_TRUE(back.has_road_transport());
		EXPECT_EQ(save_player(&back, version, "again.sve"), bytes);
		// Saving leaves the player's own switches, whatever the version carries.
		ai.set_road_transport(false);
		save_player(&ai, version, "switches.sve");
		EXPECT_FALSE(ai.has_road_transport());
	}
	// Newer streams carry the speed and flags only in the base record
	// (4 + 4 x 1 bytes), not a second time after the state (4 + 2 x 1).
	probe_t ai(w.welt(), 3);
	EXPECT_EQ(save_player(&ai, "0.111.1").size(), save_player(&ai, "0.111.0", "old.sve").size() + 2);

	// Before the computer players had a record: only the player's.
	ai.state = ai_passenger_t::NR_TRY_SHIP;
	ai.start_city = w.west;
	std::string const bytes = save_player(&ai, "0.102.1");
	spieler_t plain(w.welt(), 3);
	EXPECT_EQ(bytes, save_player(&plain, "0.102.1", "plain.sve"));
	probe_t back(w.welt(), 3);
	load_player(&back, bytes);
	EXPECT_EQ(back.state, ai_passenger_t::NR_CHOOSE_TARGET);
	EXPECT_EQ(back.start_city, nullptr);
}

// A world with a passenger player saves and loads it as that kind, with
// its targets pointing at the loaded world's objects.
TEST(ai_passenger, a_world_game_keeps_its_passenger_player)
{
	towns_world_t w;
	ASSERT_EQ(w.welt()->create_player(3, 3), nullptr);
	ai_passenger_t* const ai = static_cast<ai_passenger_t*>(w.welt()->get_spieler(3));
	ai->set_active(true);
	ASSERT_TRUE(ai->is_active());
	ai_passenger_test_t::plan(ai, ai_passenger_t::NR_FIND_HUB, w.west, w.east);
	koord const east_pos = w.east->get_pos();

	std::string const path = w.save(loadsave_t::binary, "world.sve");
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	std::remove(path.c_str());
	spieler_t* const back = w.welt()->get_spieler(3);
	ASSERT_NE(back, nullptr);
	ASSERT_EQ(back->get_ai_id(), 3);
	EXPECT_TRUE(back->is_active());
	ai_passenger_t const* const loaded = static_cast<ai_passenger_t const*>(back);
	EXPECT_EQ(loaded->get_state(), ai_passenger_t::NR_FIND_HUB);
	ASSERT_NE(loaded->get_end_city(), nullptr);
	EXPECT_EQ(loaded->get_end_city()->get_pos(), east_pos);
	EXPECT_EQ(loaded->get_end_city(), w.welt()->find_nearest_city(east_pos));
	ASSERT_NE(loaded->get_bus(), nullptr) << "searched again after loading";
}

// The planning step works only while switched on and once the wait is over.
TEST(ai_passenger, the_step_waits_and_runs_only_switched_on)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.state = ai_passenger_t::NR_GIVE_UP;
	ai.next_work_step = w.welt()->get_steps();
	ai.step();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_GIVE_UP) << "switched off";
	ai.set_active(true);
	ai.next_work_step = w.welt()->get_steps() + 1;
	ai.step();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_GIVE_UP) << "still waiting";
	ai.next_work_step = w.welt()->get_steps();
	ai.step();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_CHECK_LINES);
}

// The states that decide without building, with the waits they set.
TEST(ai_passenger, states_that_only_decide)
{
	towns_world_t w;
	struct row {
		sint32 from;
		sint32 speed;
		ai_passenger_t::zustand to;
		sint32 min_wait, max_wait;  // next_work_step − steps afterwards
		bool keeps_end_city;
		char const* logged;
	};
	row const rows[] = {
		{ ai_passenger_t::NR_GIVE_UP, 8000, ai_passenger_t::NR_CHECK_LINES, 0, 0, false, "" },
		{ ai_passenger_t::NR_BUILT, 31, ai_passenger_t::NR_CHECK_LINES, 0, 0, true, "" },
		{ ai_passenger_t::NR_BUILT, 8000, ai_passenger_t::NR_CHECK_LINES, 0, 499, true, "" },
		{ ai_passenger_t::NR_CHECK_LINES, 0, ai_passenger_t::NR_CHOOSE_TARGET, 25, 25, true, "" },
		{ ai_passenger_t::NR_CHECK_LINES, 8000, ai_passenger_t::NR_CHOOSE_TARGET, 25, 8024, true, "" },
		// A speed below 0, as a damaged savegame may hold, waits as 0 does.
		{ ai_passenger_t::NR_BUILT, -2000000000, ai_passenger_t::NR_CHECK_LINES, 0, 0, true, "" },
		{ ai_passenger_t::NR_CHECK_LINES, -2000000000, ai_passenger_t::NR_CHOOSE_TARGET, 25, 25, true, "" },
		{ ai_passenger_t::NR_BAUE_ROUTE1, 8000, ai_passenger_t::NR_TRY_ROAD, 0, 0, true, "using Bus on" },
		{ 8, 8000, ai_passenger_t::NR_CHOOSE_TARGET, 0, 0, false, "Illegal state 8!" },
		{ 12, 8000, ai_passenger_t::NR_CHOOSE_TARGET, 0, 0, false, "Illegal state 12!" },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(testing::Message() << "state " << r.from << ", speed " << r.speed);
		probe_t ai(w.welt(), 3);
		ai.set_active(true);
		ai.set_construction_speed(r.speed);
		ai.state = (ai_passenger_t::zustand)r.from;
		ai.end_city = w.east;
		ai.next_work_step = w.welt()->get_steps();
		ai.step();
		EXPECT_EQ(ai.state, r.to);
		sint32 const wait = ai.next_work_step - w.welt()->get_steps();
		EXPECT_GE(wait, r.min_wait);
		EXPECT_LE(wait, r.max_wait);
		EXPECT_EQ(ai.end_city, r.keeps_end_city ? w.east : nullptr);
		EXPECT_TRUE(w.set.log.contains(r.logged));
	}
}

// Without a bus to buy the target is dropped before anything is built.
TEST(ai_passenger, choosing_the_bus_without_one_drops_the_target)
{
	tiny_world_t w(16, 16);
	w.add_players();
	probe_t ai(w.get(), 3);
	ai.ai_t::set_active(true);  // as a game saved with a bus that is gone
	ai.state = ai_passenger_t::NR_BAUE_ROUTE1;
	ai.next_work_step = w->get_steps();
	ai.step();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_CHECK_LINES);
	EXPECT_EQ(ai.get_bus(), nullptr);
}

// A new target needs money and a town to start from; with neither the
// player goes on checking its lines (and never picks from an empty list).
TEST(ai_passenger, choosing_a_target_needs_money_and_a_town)
{
	struct row {
		bool towns;
		bool broke;
		bool starts;
		bool deep_debt = false;  // assets at the end of the range, as a damaged game may hold
	};
	for (row const r : { row{ false, false, false }, row{ true, true, false }, row{ true, false, true },
	                     row{ true, true, false, true } }) {
		SCOPED_TRACE(testing::Message() << "towns " << r.towns << ", broke " << r.broke << ", deep " << r.deep_debt);
		std::unique_ptr<factory_world_t> plain;
		std::unique_ptr<towns_world_t> towns;
		factory_world_t* w = nullptr;
		if (r.towns) {
			towns = std::make_unique<towns_world_t>();
			w = towns.get();
		}
		else {
			plain = std::make_unique<factory_world_t>();
			w = plain.get();
		}
		probe_t ai(w->welt(), 3);
		ai.set_active(true);
		if (r.broke) {
			ai.book_at(-ai.get_konto() - (r.deep_debt ? 1 : 0), koord::invalid, spieler_t::COST_CONSTRUCTION);
		}
		if (r.deep_debt) {
			ai.get_finance_history_month()[0][spieler_t::COST_ASSETS] = INT64_MIN;
		}
		ai.next_work_step = w->welt()->get_steps();
		ai.step();
		if (!r.starts) {
			EXPECT_EQ(ai.state, ai_passenger_t::NR_CHECK_LINES);
		}
		EXPECT_EQ(ai.start_city != nullptr, r.starts);
		EXPECT_EQ(w->set.log.contains("using city"), r.starts);
	}
}

// With road transport off the road attempt builds nothing and hands on to the ferry.
TEST(ai_passenger, without_road_transport_the_road_attempt_is_skipped)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.set_active(true);
	ai.set_road_transport(false);
	ai.state = ai_passenger_t::NR_TRY_ROAD;
	ai.start_hub_pos = koord(9, 16);
	ai.end_hub_pos = koord(24, 7);
	ai.end_city = w.east;
	ai.next_work_step = w.welt()->get_steps();
	ai.step();
	EXPECT_EQ(ai.state, ai_passenger_t::NR_TRY_SHIP);
	EXPECT_EQ(ai.get_line_management().get_line_count(), 0u);
	EXPECT_EQ(w.welt()->lookup_kartenboden(koord(9, 16))->get_weg(road_wt), nullptr);
}

// A town removed while it is the target is dropped, not used.
TEST(ai_passenger, a_town_gone_during_the_plan_leaves_no_reference)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.set_active(true);
	ai.state = ai_passenger_t::NR_FIND_HUB;
	ai.start_city = w.west;
	ai.end_city = w.east;
	ai.end_hub_pos = koord::invalid;
	ASSERT_TRUE(w.welt()->rem_stadt(w.east));
	ai.next_work_step = w.welt()->get_steps();
	ai.step();
	EXPECT_EQ(ai.end_city, nullptr);
	EXPECT_EQ(ai.start_city, w.west);
	EXPECT_EQ(ai.state, ai_passenger_t::NR_CHECK_LINES);
	EXPECT_FALSE(w.set.log.contains("try to built connect to city")) << "given up before its hub is looked for";
}

// A town removed between two plan steps, when the game is saved: the
// record names no town for it, and the saved player is left as it was.
TEST(ai_passenger, a_town_gone_before_a_save_is_saved_as_none)
{
	towns_world_t w;
	probe_t ai(w.welt(), 3);
	ai.state = ai_passenger_t::NR_FIND_HUB;
	ai.start_city = w.west;
	ai.end_city = w.east;
	stadt_t const* const gone = w.east;
	ASSERT_TRUE(w.welt()->rem_stadt(w.east));
	std::string const bytes = save_player(&ai, "0.112.4");
	EXPECT_EQ(ai.end_city, gone) << "the next plan step forgets it";
	EXPECT_EQ(ai.start_city, w.west);

	probe_t back(w.welt(), 4);
	load_player(&back, bytes);
	EXPECT_EQ(back.start_city, w.west);
	EXPECT_EQ(back.end_city, nullptr);
}

// A game saved while a connection was being made to a town that had gone:
// the record names no target, and the loaded player gives the connection
// up as the running one would, rather than building to the gone town's hub.
TEST(ai_passenger, a_connection_loaded_without_its_target_is_given_up)
{
	for (ai_passenger_t::zustand const state : { ai_passenger_t::NR_BAUE_ROUTE1, ai_passenger_t::NR_TRY_ROAD }) {
		SCOPED_TRACE(testing::Message() << "state " << (int)state);
		towns_world_t w;
		ASSERT_EQ(w.welt()->create_player(3, 3), nullptr);
		ai_passenger_t* const player = static_cast<ai_passenger_t*>(w.welt()->get_spieler(3));
		ai_passenger_test_t ai(player);
		ai.state = state;
		ai.start_city = w.west;
		ai.end_city = w.east;
		ai.start_hub_pos = koord(9, 16);
		ai.end_hub_pos = koord(24, 7);
		ASSERT_TRUE(w.welt()->rem_stadt(w.east));
		load_player(player, save_player(player, "0.112.4"));
		player->laden_abschliessen();
		player->set_active(true);
		sint64 const cash = player->get_konto();
		for (int i = 0; i < 2; i++) {
			ai.next_work_step = w.welt()->get_steps();
			player->step();
		}
		EXPECT_EQ(ai.state, ai_passenger_t::NR_CHOOSE_TARGET);
		EXPECT_EQ(player->get_line_management().get_line_count(), 0u);
		EXPECT_EQ(player->get_konto(), cash) << "nothing built";
	}
}

// A target town, attraction or factory that goes is let go at once, so
// an object made later at the same address is never taken for it, and the
// connection to it is given up.
TEST(ai_passenger, a_target_that_goes_is_let_go_at_once)
{
	enum kind_t { town, attraction, factory };
	for (kind_t const kind : { town, attraction, factory }) {
		SCOPED_TRACE(testing::Message() << "kind " << (int)kind);
		towns_world_t w;
		ASSERT_EQ(w.welt()->create_player(3, 3), nullptr);
		ai_passenger_t* const player = static_cast<ai_passenger_t*>(w.welt()->get_spieler(3));
		player->set_active(true);
		ai_passenger_test_t ai(player);
		ai.state = ai_passenger_t::NR_TRY_ROAD;
		ai.start_city = w.west;
		ai.start_hub_pos = koord(9, 16);
		ai.end_hub_pos = koord(4, 7);
		gebaeude_t* const mill = w.building_of(w.mill);
		switch (kind) {
			case town:
				ai.end_city = w.east;
				ASSERT_TRUE(w.welt()->rem_stadt(w.east));
				break;
			case attraction:
				w.welt()->add_attraction(mill);
				ai.target_attraction = mill;
				w.welt()->remove_attraction(mill);
				break;
			case factory:
				ai.target_factory = w.mill;
				hausbauer_t::remove_building(w.welt(), nullptr, mill);
				break;
		}
		EXPECT_EQ(ai.end_city, nullptr);
		EXPECT_EQ(ai.target_attraction, nullptr);
		EXPECT_EQ(ai.target_factory, nullptr);
		EXPECT_EQ(ai.start_city, w.west);
		ai.next_work_step = w.welt()->get_steps();
		player->step();
		EXPECT_EQ(ai.state, ai_passenger_t::NR_CHECK_LINES);
		EXPECT_EQ(player->get_line_management().get_line_count(), 0u);
	}
	// The town a connection starts from going gives it up too.
	towns_world_t w;
	ASSERT_EQ(w.welt()->create_player(3, 3), nullptr);
	ai_passenger_test_t ai(static_cast<ai_passenger_t*>(w.welt()->get_spieler(3)));
	ai.state = ai_passenger_t::NR_TRY_SHIP;
	ai.start_city = w.west;
	ai.end_city = w.east;
	ASSERT_TRUE(w.welt()->rem_stadt(w.west));
	EXPECT_EQ(ai.start_city, nullptr);
	EXPECT_EQ(ai.end_city, w.east);
	EXPECT_EQ(ai.state, ai_passenger_t::NR_GIVE_UP);
}
