// The passenger computer player at work between generated towns: the bus
// line and its news, the plan through a savegame, and two copies in step.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "../demoset/loaded_set.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolmenu.h"
#include "kolmesg.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/ai_passenger.h"
#include "ai_passenger_probe.h"
#include "ai_world_fixture.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"

namespace {

// Two towns on flat land, generated as a new game makes them, with the tool
// tables as the program makes them before the object data.
struct two_towns_t : ai_demo_world_t
{
	explicit two_towns_t(sint32 towns = 2, sint16 side = 64)
	{
		settings_t s = tiny_world_t::make_settings(side, side);
		s.set_anzahl_staedte(towns);
		s.set_mittlere_einwohnerzahl(600);
		s.set_factory_count(0);
		s.set_tourist_attractions(0);
		s.set_no_trees(true);
		s.set_heightfield("given");
		std::vector<sint8> const flat((size_t)side * side, 0);
		generate(s, flat.data());
	}
	stadt_t* town(uint32 i) const { return welt()->get_staedte()[i]; }
	halthandle_t stop(koord k, spieler_t* sp, char const* kind = "BusStop")
	{
		return ai_passenger_stop_at(*world, k, sp, kind);
	}

	// The passenger player of a slot as the player-change tool makes it, quick to plan.
	ai_passenger_t* passenger_player(uint8 nr = 3)
	{
		EXPECT_EQ(welt()->create_player(nr, 3), nullptr);
		ai_passenger_t* const ai = static_cast<ai_passenger_t*>(welt()->get_spieler(nr));
		ai->set_active(true);
		ai->set_construction_speed(64);
		// Bus lines only: a failed road attempt would otherwise fly between the towns.
		ai->set_air_transport(false);
		ai->set_ship_transport(false);
		return ai;
	}

	std::string save_bytes(std::string const& name)
	{
		std::string const path = save(name);
		std::string const bytes = loadsave_test::decompressed(path, loadsave_t::binary);
		std::remove(path.c_str());
		return bytes;
	}
	std::string save(std::string const& name)
	{
		std::string const path = loadsave_test::temp_path(name);
		welt()->set_world_position(koord(5, 5), 0, 0);
		EXPECT_TRUE(welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		return path;
	}
};

// The line of sp whose schedule stops at exactly a and b, in some order.
linehandle_t line_between(spieler_t* sp, koord a, koord b)
{
	for (linehandle_t const line : sp->get_line_management().get_line_list()) {
		schedule_t const* const fpl = line->get_schedule();
		if (fpl->get_count() != 2) {
			continue;
		}
		koord const p = fpl->operator[](0).pos.get_2d();
		koord const q = fpl->operator[](1).pos.get_2d();
		if ((p == a && q == b) || (p == b && q == a)) {
			return line;
		}
	}
	return linehandle_t();
}

std::string travellers(char const* player, char const* from, char const* to)
{
	char text[256];
	snprintf(text, sizeof(text), "Travellers now\nuse %s's\nbusses between\n%s \nand %s.\n", player, from, to);
	return text;
}

} // namespace

TEST(ai_passenger_towns, two_towns_get_a_bus_line_between_their_hubs_with_the_news)
{
	two_towns_t w;
	ASSERT_EQ(w.welt()->get_staedte().get_count(), 2u);
	ai_passenger_t* const ai = w.passenger_player();
	w.run_until([&] { return w.news_starting("Travellers now") != nullptr; }, 20000);
	message_t::node const* const news = w.news_starting("Travellers now");
	ASSERT_NE(news, nullptr) << "no bus line within 20000 steps";
	stadt_t const* const a = w.town(0);
	stadt_t const* const b = w.town(1);
	std::string const text = news->msg;
	EXPECT_TRUE(text == travellers(ai->get_name(), a->get_name(), b->get_name()) ||
	            text == travellers(ai->get_name(), b->get_name(), a->get_name()))
		<< text;
	EXPECT_EQ(news->type, message_t::company);
	EXPECT_EQ(news->colour, message_t::PLAYER_COLOUR_FLAG | 3);

	// Each town has the player's hub, and one bus runs between the two.
	ai_passenger_test_t probe(ai);
	halthandle_t const hub_a = probe.find_city_hub(a);
	halthandle_t const hub_b = probe.find_city_hub(b);
	ASSERT_TRUE(hub_a.is_bound());
	ASSERT_TRUE(hub_b.is_bound());
	EXPECT_EQ(probe.state, ai_passenger_t::NR_BUILT);
	EXPECT_EQ(news->pos, probe.start_hub_pos);
	linehandle_t const line = line_between(ai, hub_a->get_first_tile_pos(), hub_b->get_first_tile_pos());
	ASSERT_TRUE(line.is_bound());
	EXPECT_EQ(line->get_linetype(), kolline_t::truckline);
	EXPECT_EQ(line->count_convoys(), 1u);
	schedule_t const* const fpl = line->get_schedule();
	EXPECT_EQ((*fpl)[0].minimum_load, 0) << "between towns nobody waits for a load";
	EXPECT_EQ((*fpl)[1].minimum_load, 0);
	EXPECT_NE(probe.end_city, nullptr) << "the next network starts from the far town";

	// The buses carry passengers: the line earns within a few months.
	w.step_months(3);
	sint64 carried = 0;
	for (int m = 0; m < 4; m++) {
		carried += line->get_finance_history(m, kolline_t::LINE_TRANSPORTED_GOODS);
	}
	EXPECT_GT(carried, 0);
}

TEST(ai_passenger_towns, saved_mid_plan_it_goes_on_from_the_same_state)
{
	two_towns_t w;
	ai_passenger_t* ai = w.passenger_player();
	w.run_until([&] { return ai->get_state() == ai_passenger_t::NR_TRY_ROAD; }, 20000);
	ASSERT_EQ(ai->get_state(), ai_passenger_t::NR_TRY_ROAD);
	sint32 const wait = ai->get_next_work_step() - w.welt()->get_steps();
	koord const start_hub = ai->get_start_hub_pos();
	koord const end_hub = ai->get_end_hub_pos();
	koord const start_town = ai->get_start_city()->get_pos();
	bool const to_town = ai->get_end_city() != nullptr;
	std::string const path = w.save("mid_plan.sve");
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	std::remove(path.c_str());
	w.welt()->set_paused(false);
	ai = static_cast<ai_passenger_t*>(w.welt()->get_spieler(3));
	ASSERT_EQ(ai->get_ai_id(), 3);
	EXPECT_EQ(ai->get_state(), ai_passenger_t::NR_TRY_ROAD);
	EXPECT_EQ(ai->get_next_work_step() - w.welt()->get_steps(), wait);
	EXPECT_EQ(ai->get_start_hub_pos(), start_hub);
	EXPECT_EQ(ai->get_end_hub_pos(), end_hub);
	ASSERT_NE(ai->get_start_city(), nullptr);
	EXPECT_EQ(ai->get_start_city()->get_pos(), start_town);
	EXPECT_EQ(ai->get_end_city() != nullptr, to_town);
	// The road is chosen again on loading: the attempt builds the road.
	w.run_until([&] { return ai->get_state() != ai_passenger_t::NR_TRY_ROAD; }, 20000);
	EXPECT_TRUE(w.set.log.contains("building simple road from"));
	w.run_until([&] { return w.news_starting("Travellers now") != nullptr; }, 20000);
	EXPECT_NE(w.news_starting("Travellers now"), nullptr) << "the loaded player goes on planning";
}

TEST(ai_passenger_towns, two_copies_of_one_save_stay_byte_identical_over_six_months)
{
	two_towns_t w;
	w.passenger_player();
	std::string const path = w.save("copies.sve");
	std::string bytes[2];
	for (std::string& b : bytes) {
		// As a fresh copy of the program: the handle tables start empty.
		w.welt()->destroy();
		ai_tool_tables_t::fresh_handles();
		ASSERT_TRUE(w.welt()->laden(path.c_str()));
		set_random_seed(tiny_world_t::seed, 0);
		w.welt()->set_paused(false);
		w.step_months(6);
		b = w.save_bytes("copy.sve");
	}
	std::remove(path.c_str());
	EXPECT_GT(w.welt()->get_spieler(3)->get_line_management().get_line_count(), 0u) << "the player built in the months";
	expect_same_bytes(bytes[0], bytes[1]);
}

// The hub is the player's own passenger bus stop whose first tile lies in
// the town's rectangle; freight stops, other owners' stops and stops just
// outside do not count.
TEST(ai_passenger_towns, a_town_hub_is_the_first_own_bus_stop_inside_the_town)
{
	two_towns_t w;
	ai_passenger_t* const ai = w.passenger_player();
	ai_passenger_test_t probe(ai);
	stadt_t const* const town = w.town(0);
	koord const lo = town->get_linksoben();
	koord const hi = town->get_rechtsunten();
	std::vector<koord> streets;
	for (sint16 y = lo.y; y <= hi.y; y++) {
		for (sint16 x = lo.x; x <= hi.x; x++) {
			grund_t const* const gr = w.world->ground(x, y);
			if (gr->hat_weg(road_wt) && !gr->is_halt() && gr->get_top() == 1 &&
			    ribi_t::ist_gerade(gr->get_weg_ribi_unmasked(road_wt))) {
				streets.push_back(koord(x, y));
			}
		}
	}
	ASSERT_GE(streets.size(), 4u);
	EXPECT_FALSE(probe.find_city_hub(town).is_bound());
	w.stop(koord(hi.x + 1, hi.y), ai);
	w.stop(streets[0], ai, "TruckStop");
	w.stop(streets[1], w.world->player(0));
	w.stop(streets[2], w.world->player(1));
	EXPECT_FALSE(probe.find_city_hub(town).is_bound());
	halthandle_t const hub = w.stop(streets[3], ai);
	EXPECT_EQ(probe.find_city_hub(town), hub);
	EXPECT_EQ(probe.hub_place_in_city(town), streets[3]);
}

// With one town every target is an attraction or a factory: a shop that
// draws the town's people (passenger level 20) gets a bus that waits for a
// tenth of a load there; a mill of level 10 draws too few.
TEST(ai_passenger_towns, a_lone_town_gets_a_bus_to_a_factory_drawing_passengers)
{
	for (char const* const kind : { "Flour Mill", "Grocery" }) {
		SCOPED_TRACE(kind);
		bool const draws = std::string(kind) == "Grocery";
		two_towns_t w(1);
		ASSERT_EQ(w.welt()->get_staedte().get_count(), 1u);
		stadt_t* const town = w.town(0);
		koord const hi = town->get_rechtsunten();
		koord const lo = town->get_linksoben();
		koord const at = hi.x + 10 < w.welt()->get_size().x ? koord(hi.x + 6, hi.y) : koord(lo.x - 7, lo.y);
		fabrik_t* const fab = new fabrik_t(w.welt(), w.world->ground(at.x, at.y)->get_pos(), w.world->player(1),
		                                   fabrikbauer_t::get_fabesch(kind), -1);
		fab->build(0, false, false);
		w.welt()->insert_factory(fab);
		town->access_target_factories_for_pax().enter_factory(fab, 10);
		ai_passenger_t* const ai = w.passenger_player();
		w.run_until([&] { return w.news_starting(ai->get_name()) != nullptr; }, 40000);
		message_t::node const* const news = w.news_starting(ai->get_name());
		if (!draws) {
			EXPECT_EQ(news, nullptr);
			EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
			continue;
		}
		ASSERT_NE(news, nullptr) << "no bus to the shop within 40000 steps";
		char text[256];
		koord const p = fab->get_pos().get_2d();
		snprintf(text, sizeof(text), "%s now\noffers bus services\nbetween %s\nand factory\n%s\nat (%i,%i).\n",
		         ai->get_name(), town->get_name(), fab->get_name(), p.x, p.y);
		EXPECT_EQ(std::string(news->msg), text);
		EXPECT_EQ(news->pos, p);
		ASSERT_EQ(ai->get_line_management().get_line_count(), 1u);
		schedule_t const* const fpl = ai->get_line_management().get_line_list()[0]->get_schedule();
		ASSERT_EQ(fpl->get_count(), 2u);
		EXPECT_EQ((*fpl)[0].minimum_load, 0);
		EXPECT_EQ((*fpl)[1].minimum_load, 10) << "at the shop the bus waits for a tenth of a load";
		ai_passenger_test_t probe(ai);
		EXPECT_EQ(probe.end_city, town) << "the next network starts from the same town";
	}
}

// The start town taken off the map while the player connects it: the
// connection is given up at the next planning step, whichever attempt was
// next, and nothing is built for the town that went.
TEST(ai_passenger_towns, a_start_town_removed_mid_plan_makes_the_player_give_the_connection_up)
{
	for (ai_passenger_t::zustand const state : { ai_passenger_t::NR_FIND_HUB, ai_passenger_t::NR_TRY_ROAD,
	                                             ai_passenger_t::NR_TRY_SHIP, ai_passenger_t::NR_TRY_AIR }) {
		SCOPED_TRACE(testing::Message() << "state " << (int)state);
		two_towns_t w;
		ai_passenger_t* const ai = w.passenger_player();
		ai->set_ship_transport(true);
		ai->set_air_transport(true);
		ai_passenger_test_t probe(ai);
		stadt_t* const a = w.town(0);
		stadt_t* const b = w.town(1);
		ai_passenger_test_t::plan(ai, state, a, b);
		probe.start_hub_pos = a->get_pos();
		probe.end_hub_pos = b->get_pos();
		probe.next_work_step = w.welt()->get_steps();
		uint32 const lines = ai->get_line_management().get_line_count();
		ASSERT_TRUE(w.welt()->rem_stadt(a));
		ai->step();
		EXPECT_EQ(probe.state, ai_passenger_t::NR_CHECK_LINES);
		EXPECT_EQ(probe.start_city, nullptr);
		EXPECT_EQ(probe.end_city, nullptr);
		EXPECT_EQ(ai->get_line_management().get_line_count(), lines);
	}
}

// The far end taken off the map just before the road attempt (the far
// town, or the shop a lone town's bus was to serve): the connection is
// given up at the next planning step, nothing is built towards the square
// where it stood, and no news names a connection to nowhere.
TEST(ai_passenger_towns, a_target_removed_mid_plan_makes_the_player_give_the_connection_up)
{
	for (bool const factory : { false, true }) {
		SCOPED_TRACE(factory ? "a shop" : "a town");
		two_towns_t w(factory ? 1 : 2);
		stadt_t* const a = w.town(0);
		fabrik_t* fab = nullptr;
		if (factory) {
			koord const hi = a->get_rechtsunten();
			koord const at(hi.x + 6, hi.y);
			fab = new fabrik_t(w.welt(), w.world->ground(at.x, at.y)->get_pos(), w.world->player(1),
			                   fabrikbauer_t::get_fabesch("Grocery"), -1);
			fab->build(0, false, false);
			w.welt()->insert_factory(fab);
			a->access_target_factories_for_pax().enter_factory(fab, 10);
		}
		ai_passenger_t* const ai = w.passenger_player();
		ai_passenger_test_t probe(ai);
		w.run_until([&] { return probe.state == ai_passenger_t::NR_TRY_ROAD; }, 40000);
		ASSERT_EQ(probe.state, ai_passenger_t::NR_TRY_ROAD);
		koord const far = probe.end_hub_pos;
		if (factory) {
			ASSERT_EQ(probe.target_factory, fab);
			hausbauer_t::remove_building(w.welt(), nullptr, w.welt()->lookup(fab->get_pos())->find<gebaeude_t>());
			ASSERT_FALSE(w.welt()->get_fab_list().is_contained(fab));
		}
		else {
			ASSERT_NE(probe.end_city, nullptr);
			ASSERT_TRUE(w.welt()->rem_stadt(probe.end_city));
		}
		probe.next_work_step = w.welt()->get_steps();
		ai->step();
		EXPECT_EQ(probe.state, ai_passenger_t::NR_CHECK_LINES);
		EXPECT_EQ(probe.end_city, nullptr);
		EXPECT_EQ(probe.target_factory, nullptr);
		EXPECT_NE(probe.start_city, nullptr);
		EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
		weg_t const* const road = w.welt()->lookup_kartenboden(far)->get_weg(road_wt);
		EXPECT_TRUE(road == nullptr || road->get_besitzer() != ai) << "a road of the player leads there";
		EXPECT_EQ(w.news_starting(ai->get_name()), nullptr);
		EXPECT_EQ(w.news_starting("Travellers now"), nullptr);
	}
}

// The map turned while the road between the towns is planned: the hub
// squares turn with it, and the bus line joins the two towns' hubs.
TEST(ai_passenger_towns, a_quarter_turn_mid_plan_keeps_the_hubs_on_their_towns)
{
	two_towns_t w;
	ai_passenger_t* const ai = w.passenger_player();
	w.run_until([&] { return ai->get_state() == ai_passenger_t::NR_TRY_ROAD; }, 20000);
	ASSERT_EQ(ai->get_state(), ai_passenger_t::NR_TRY_ROAD);
	koord start_hub = ai->get_start_hub_pos();
	koord end_hub = ai->get_end_hub_pos();
	sint16 const y_size = (sint16)(w.welt()->get_size().y - 1);
	w.welt()->rotate90();
	start_hub.rotate90(y_size);
	end_hub.rotate90(y_size);
	EXPECT_EQ(ai->get_start_hub_pos(), start_hub);
	EXPECT_EQ(ai->get_end_hub_pos(), end_hub);
	w.run_until([&] { return w.news_starting("Travellers now") != nullptr; }, 20000);
	ASSERT_NE(w.news_starting("Travellers now"), nullptr);
	ai_passenger_test_t probe(ai);
	halthandle_t const hub_a = probe.find_city_hub(w.town(0));
	halthandle_t const hub_b = probe.find_city_hub(w.town(1));
	ASSERT_TRUE(hub_a.is_bound());
	ASSERT_TRUE(hub_b.is_bound());
	EXPECT_TRUE(line_between(ai, hub_a->get_first_tile_pos(), hub_b->get_first_tile_pos()).is_bound());
}

// A game with the player's stops, line and bus running, cut at many
// lengths (the denser in the stops, convoys, players and messages after
// the squares): each cut is refused with a message and leaves a valid
// empty world, or the world untouched when refused before reading it;
// never a half-loaded one. The whole file still loads.
TEST(ai_passenger_towns, a_game_with_a_bus_line_cut_at_many_lengths_is_refused_whole)
{
	two_towns_t w(2, 48);
	ai_passenger_t* const ai = w.passenger_player();
	w.run_until([&] { return w.news_starting("Travellers now") != nullptr; }, 20000);
	ASSERT_GT(ai->get_line_management().get_line_count(), 0u);
	w.step_months(1);
	std::string const whole = w.save("bus_whole.sve");
	std::string const bytes = loadsave_test::read_file(whole);
	size_t const tail = bytes.size() - bytes.size() / 6;
	std::vector<size_t> cuts;
	for (size_t at = 30; at < tail; at += tail / 30 + 1) {
		cuts.push_back(at);
	}
	for (size_t at = tail; at + 1 < bytes.size(); at += (bytes.size() - tail) / 150 + 1) {
		cuts.push_back(at);
	}
	std::string const path = loadsave_test::temp_path("bus_cut.sve");
	for (size_t const at : cuts) {
		SCOPED_TRACE(at);
		loadsave_test::write_file(path, bytes.substr(0, at));
		if (w.welt()->laden(path.c_str())) {
			// Only what a reload of a network game reads may be missing.
			EXPECT_GT(at, bytes.size() - 64) << "a cut game loaded";
			continue;
		}
		karte_t* const welt = w.welt();
		for (sint16 y = 0; y < welt->get_size().y; y++) {
			for (sint16 x = 0; x < welt->get_size().x; x++) {
				ASSERT_NE(welt->lookup_kartenboden(koord(x, y)), nullptr);
			}
		}
		EXPECT_TRUE(welt->get_staedte().empty());
		EXPECT_TRUE(welt->convoys().empty());
		EXPECT_TRUE(haltestelle_t::get_alle_haltestellen().empty());
		ASSERT_NE(welt->get_spieler(0), nullptr);
		EXPECT_EQ(welt->get_spieler(3), nullptr);
		EXPECT_EQ(welt->get_step_mode(), karte_t::NORMAL);
		// The empty world runs on.
		welt->sync_step(100, true, false);
		welt->step();
	}
	ASSERT_TRUE(w.welt()->laden(whole.c_str()));
	EXPECT_EQ(w.welt()->get_staedte().get_count(), 2u);
	EXPECT_FALSE(w.welt()->convoys().empty());
	std::remove(path.c_str());
	std::remove(whole.c_str());
}
