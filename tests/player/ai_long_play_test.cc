// Both computer players left alone on generated worlds for years: the map
// turned in the middle, saved and loaded on the way. What they own stays
// consistent, one that went left nothing behind, and each player's record
// reads back as it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "../demoset/loaded_set.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolworld.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "vehicle/kolvehikel.h"
#include "ai_world_fixture.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"

namespace {

struct long_play_case_t
{
	sint32 map_number;
	sint16 side;
	sint16 water;
	uint8 timeline;
	char const* name;
	sint16 side_y = 0;  // 0: as side
	sint32 factories = 8;
};

struct long_play_world_t : ai_demo_world_t
{
	explicit long_play_world_t(long_play_case_t const& c)
	{
		settings_t s = tiny_world_t::make_settings(c.side, c.side_y ? c.side_y : c.side);
		s.set_karte_nummer(c.map_number);
		s.set_grundwasser(c.water);
		s.set_anzahl_staedte(4);
		s.set_mittlere_einwohnerzahl(500);
		s.set_factory_count(c.factories);
		s.set_tourist_attractions(3);
		s.set_use_timeline(c.timeline);
		generate(s);
		make_player(3, 2);
		make_player(4, 3);
		make_player(5, 2);
	}

	// Saves and loads the world: each computer player's record, with its
	// plan and the factories, cities and descriptors it names, reads back
	// as it was written, after a quarter turn too.
	void expect_reload_keeps_the_players(std::string const& when)
	{
		SCOPED_TRACE(when);
		std::string const path = loadsave_test::temp_path("long_play.sve");
		welt()->set_world_position(koord(5, 5), 0, 0);
		ASSERT_TRUE(welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		// Taken after the save, which may turn the map for factories that cannot turn.
		std::string before[6];
		for (uint8 nr = 3; nr <= 5; nr++) {
			spieler_t* const sp = welt()->get_spieler(nr);
			if (sp) {
				before[nr] = save_player(sp, "0.112.4", "long_play_player.sve");
			}
		}
		ASSERT_TRUE(welt()->laden(path.c_str()));
		std::remove(path.c_str());
		welt()->set_paused(false);
		for (uint8 nr = 3; nr <= 5; nr++) {
			spieler_t* const sp = welt()->get_spieler(nr);
			ASSERT_EQ(sp != nullptr, !before[nr].empty());
			if (sp) {
				expect_same_bytes(before[nr], save_player(sp, "0.112.4", "long_play_player.sve"));
			}
		}
	}

	// Nothing a computer player owns refers to what went, and a removed
	// one left nothing on the map, in the stops or among the convoys.
	void expect_consistent(std::string const& when) const
	{
		SCOPED_TRACE(when);
		for (uint8 nr = 3; nr <= 5; nr++) {
			spieler_t* const sp = welt()->get_spieler(nr);
			if (!sp) {
				expect_nothing_left_of(nr);
				continue;
			}
			for (linehandle_t const line : sp->get_line_management().get_line_list()) {
				ASSERT_TRUE(line.is_bound());
				EXPECT_EQ(line->get_besitzer(), sp);
				for (uint32 i = 0; i < line->count_convoys(); i++) {
					convoihandle_t const cnv = line->get_convoy(i);
					ASSERT_TRUE(cnv.is_bound());
					EXPECT_EQ(cnv->get_line(), line);
					EXPECT_TRUE(welt()->convoys().is_contained(cnv));
				}
			}
			if (sp->get_ai_id() == 2) {
				ai_goods_t::zustand const s = static_cast<ai_goods_t const*>(sp)->get_state();
				EXPECT_TRUE(s >= ai_goods_t::NR_PICK_ROOT && s <= ai_goods_t::NR_CHECK_CONVOYS && s != 9) << (int)s;
			}
			if (sp->get_ai_id() == 3) {
				ai_passenger_t const* const pax = static_cast<ai_passenger_t const*>(sp);
				EXPECT_TRUE(pax->get_state() >= 0 && pax->get_state() <= 9 && pax->get_state() != 8);
				if (pax->get_start_city()) {
					EXPECT_TRUE(welt()->get_staedte().is_contained(const_cast<stadt_t*>(pax->get_start_city())));
				}
			}
		}
		for (convoihandle_t const cnv : welt()->convoys()) {
			ASSERT_TRUE(cnv.is_bound());
			ASSERT_NE(cnv->get_besitzer(), nullptr);
			EXPECT_EQ(welt()->get_spieler(welt()->sp2num(cnv->get_besitzer())), cnv->get_besitzer());
			linehandle_t const line = cnv->get_line();
			if (line.is_bound()) {
				EXPECT_EQ(line->get_besitzer(), cnv->get_besitzer());
				bool listed = false;
				for (uint32 i = 0; i < line->count_convoys(); i++) {
					listed |= line->get_convoy(i) == cnv;
				}
				EXPECT_TRUE(listed);
			}
		}
	}

	void expect_nothing_left_of(uint8 nr) const
	{
		for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
			spieler_t const* const owner = h->get_besitzer();
			EXPECT_TRUE(!owner || welt()->get_spieler(welt()->sp2num(owner)) == owner) << h->get_name();
		}
		koord const size = welt()->get_size();
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				planquadrat_t const* const pl = welt()->access(x, y);
				for (uint8 g = 0; g < pl->get_boden_count(); g++) {
					grund_t* const gr = pl->get_boden_bei(g);
					for (uint8 i = 0; i < gr->get_top(); i++) {
						ding_t const* const d = gr->obj_bei(i);
						EXPECT_NE(d->get_player_nr(), nr) << "object of type " << (int)d->get_typ() << " at " << x << "," << y;
					}
				}
			}
		}
	}
};

class ai_long_play : public ::testing::TestWithParam<long_play_case_t>
{
};

} // namespace

TEST_P(ai_long_play, players_plan_for_years_and_keep_their_world)
{
	long_play_world_t w(GetParam());
	int const years = 3;
	uint32 most_convoys = 0;
	for (int m = 0; m < years * 12; m++) {
		w.step_months(1);
		most_convoys = std::max(most_convoys, w.welt()->convoys().get_count());
		w.expect_consistent("month " + std::to_string(m));
		if (m == years * 6) {
			w.welt()->rotate90();
			w.expect_consistent("after the quarter turn");
			w.expect_reload_keeps_the_players("after the quarter turn");
		}
		if (m % 9 == 4 && m < years * 6) {
			w.expect_reload_keeps_the_players("month " + std::to_string(m));
			w.expect_consistent("loaded at month " + std::to_string(m));
		}
		if (HasFailure()) {
			return;
		}
	}
	EXPECT_GT(most_convoys, 0u) << "the players built nothing to keep";
}

INSTANTIATE_TEST_SUITE_P(worlds, ai_long_play,
                         ::testing::Values(long_play_case_t{ 7, 96, -2, 0, "hills" },
                                           long_play_case_t{ 23, 128, 0, 1, "coast_timeline" },
                                           long_play_case_t{ 44, 80, 1, 0, "lakes" }),
                         [](auto const& info) { return std::string(info.param.name); });



namespace {

// The save of a running world as bytes.
std::string save_bytes(karte_t* welt, char const* name)
{
	std::string const path = loadsave_test::temp_path(name);
	EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const bytes = loadsave_test::read_file(path);
	std::remove(path.c_str());
	return bytes;
}

// What lies on the map knows where it lies: every stop's tiles are its
// grounds, and the factories it serves stand; every factory stands on its
// square and its consumers and suppliers too; every city's town hall lies
// within its borders; every vehicle on the map stands on its ground and a
// driving convoy's route runs from its front vehicle's square.
void expect_in_place(karte_t const* welt)
{
	for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
		ASSERT_FALSE(h->get_tiles().empty()) << h->get_name();
		EXPECT_EQ(h->get_init_pos(), h->get_tiles().front().grund->get_pos().get_2d()) << h->get_name();
		for (haltestelle_t::tile_t const& t : h->get_tiles()) {
			EXPECT_EQ(t.grund, welt->lookup(t.grund->get_pos())) << h->get_name();
			EXPECT_EQ(t.grund->get_halt(), h) << h->get_name() << " at " << t.grund->get_pos().get_str();
		}
		for (fabrik_t* const fab : h->get_fab_list()) {
			EXPECT_TRUE(welt->get_fab_list().is_contained(fab)) << h->get_name();
		}
	}
	for (fabrik_t* const fab : welt->get_fab_list()) {
		EXPECT_EQ(fabrik_t::get_fab(welt, fab->get_pos().get_2d()), fab) << fab->get_name();
		for (koord const k : fab->get_lieferziele()) {
			EXPECT_NE(fabrik_t::get_fab(welt, k), nullptr) << fab->get_name() << " supplies " << k.get_str();
		}
		for (koord const k : fab->get_suppliers()) {
			EXPECT_NE(fabrik_t::get_fab(welt, k), nullptr) << fab->get_name() << " is supplied from " << k.get_str();
		}
	}
	for (stadt_t const* const city : welt->get_staedte()) {
		koord const p = city->get_pos(), lo = city->get_linksoben(), hi = city->get_rechtsunten();
		EXPECT_TRUE(lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y) << city->get_name();
	}
	for (convoihandle_t const cnv : welt->convoys()) {
		for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			vehikel_t const* const v = cnv->get_vehikel((uint16)i);
			if (v->get_flag(ding_t::off_map)) {
				continue;
			}
			grund_t const* const gr = welt->lookup(v->get_pos());
			ASSERT_NE(gr, nullptr) << cnv->get_name() << " at " << v->get_pos().get_str();
			EXPECT_TRUE(gr->obj_ist_da(v)) << cnv->get_name() << " at " << v->get_pos().get_str();
		}
		route_t const* const route = cnv->get_route();
		if (cnv->get_state() == convoi_t::DRIVING && !route->empty()) {
			EXPECT_TRUE(route->is_contained(cnv->get_vehikel(0)->get_pos())) << cnv->get_name();
		}
	}
}

} // namespace


// Four turns of a world that runs give back its savegame: towns, factories,
// traffic and both kinds of computer player, looked at month by month with
// convoys between stops, on bridges and in tunnels, in depots, loading and
// waiting, goods underway and the players mid-plan.
TEST(ai_long_play_turns, four_turns_of_a_running_world_give_it_back)
{
	long_play_world_t w(long_play_case_t{ 7, 96, -2, 0, "hills" });
	for (int m = 1; m <= 6; m++) {
		SCOPED_TRACE("month " + std::to_string(m));
		w.step_months(1);
		w.run_until([] { return false; }, 37 * m);  // vehicles mid-square
		std::string const before = save_bytes(w.welt(), "four_turns_0.sve");
		for (int i = 0; i < 4; i++) {
			w.welt()->rotate90();
		}
		expect_same_bytes(before, save_bytes(w.welt(), "four_turns_4.sve"));
		if (HasFailure()) {
			return;
		}
	}
	EXPECT_GT(w.welt()->convoys().get_count(), 0u) << "nothing ran";
}


// A map of another width than height turned once or three times while it
// runs, saved and loaded: the loaded world loads again alike, four more
// turns give it back, and it runs on with everything in place and the
// players keep their plans through a reload.
TEST(ai_long_play_turns, a_world_turned_once_or_thrice_loads_and_runs_on)
{
	std::string const path = loadsave_test::temp_path("turned.sve");
	auto reload = [&path](karte_t* welt) {
		loadsave_test::write_file(path, save_bytes(welt, "turned.sve"));
		ASSERT_TRUE(welt->laden(path.c_str()));
		std::remove(path.c_str());
		welt->set_paused(false);
	};
	// Without factories, some of which cannot turn, no save turns the map
	// on, and the loaded world turns from an odd rotation.
	struct case_t { int turns; sint32 factories; };
	for (case_t const c : { case_t{ 1, 8 }, case_t{ 3, 8 }, case_t{ 1, 0 } }) {
		int const turns = c.turns;
		SCOPED_TRACE(std::to_string(turns) + " turns, " + std::to_string(c.factories) + " factories");
		long_play_world_t w(long_play_case_t{ 23, 112, 0, 0, "wide", 72, c.factories });
		koord const size = w.welt()->get_size();
		w.step_months(4);
		for (int i = 0; i < turns; i++) {
			w.welt()->rotate90();
		}
		EXPECT_EQ(w.welt()->get_size(), koord(size.y, size.x));
		expect_in_place(w.welt());
		reload(w.welt());
		expect_in_place(w.welt());
		std::string const loaded = save_bytes(w.welt(), "turned_loaded.sve");
		if (c.factories == 0) {
			EXPECT_EQ(w.welt()->get_settings().get_rotation(), turns);
		}
		// Twice, as each load reverses the order of a vehicle's packets.
		reload(w.welt());
		reload(w.welt());
		expect_same_bytes(loaded, save_bytes(w.welt(), "turned_again.sve"));
		for (int i = 0; i < 4; i++) {
			w.welt()->rotate90();
		}
		expect_same_bytes(loaded, save_bytes(w.welt(), "turned_four.sve"));
		for (int m = 0; m < 3; m++) {
			w.step_months(1);
			expect_in_place(w.welt());
			w.expect_consistent("month " + std::to_string(m) + " after the turns");
		}
		w.expect_reload_keeps_the_players("after the turns");
		if (HasFailure()) {
			return;
		}
	}
}
