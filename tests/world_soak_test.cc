// A generated world with towns, factories and three computer players left
// to run for years. At every month's end what holds by construction must
// hold: vehicles stand on the grounds that list them, stops and their
// coverage agree with the map, the way list with the ways on the map,
// factory links on both sides, city buildings with their cities, lines with
// their convoys, goods on their way with the factories' counts, money with
// the accounts. Now and then the world is saved, loaded and saved again, and
// loaded worlds step on alike. KOL_SOAK_YEARS sets the years (a Release
// build takes ten and more in a few minutes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "besch/reader/obj_reader.h"
#include "besch/ware_besch.h"
#include "bauer/warenbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "demoset/loaded_set.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolplan.h"
#include "kolware.h"
#include "kolworld.h"
#include "koltools.h"
#include "player/ai.h"
#include "player/ai_world_fixture.h"
#include "player/spieler.h"
#include "vehicle/kolvehikel.h"
#include "ware_production.h"
#include "loadsave_test_util.h"
#include "tiny_world.h"

namespace {

uint32 const soak_seed = 4711;

struct soak_case_t
{
	sint32 map_number;
	sint16 side;
	sint16 water;
	sint16 factories;
	char const* name;
};

struct soak_world_t : ai_demo_world_t
{
	explicit soak_world_t(soak_case_t const& c)
	{
		settings_t s = tiny_world_t::make_settings(c.side, c.side);
		s.set_karte_nummer(c.map_number);
		s.set_grundwasser(c.water);
		s.set_anzahl_staedte(5);
		s.set_mittlere_einwohnerzahl(700);
		s.set_factory_count(c.factories);
		s.set_tourist_attractions(2);
		s.set_verkehr_level(5);
		generate(s);
		make_player(3, 2);
		make_player(4, 3);
		make_player(7, 2);
		for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
			if (spieler_t const* const sp = welt()->get_spieler(nr)) {
				starting_money[nr] = sp->get_starting_money();
			}
		}
		checked_year = welt()->get_last_year();
	}

	std::string save(std::string const& name) const
	{
		std::string const path = loadsave_test::temp_path(name);
		EXPECT_TRUE(welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		std::string bytes = loadsave_test::decompressed(path, loadsave_t::binary);
		std::remove(path.c_str());
		return bytes;
	}

	void load(std::string const& bytes) const
	{
		std::string const path = loadsave_test::temp_path("soak_in.sve");
		loadsave_test::write_file(path, bytes);
		EXPECT_TRUE(welt()->laden(path.c_str()));
		std::remove(path.c_str());
		welt()->set_paused(false);
	}

	// A save, three loads and saves, and a month stepped from the first
	// load and from the third: a loaded world saves what it was loaded from
	// (after two loads, since each load turns the order of a vehicle's
	// packets round and gives a loading convoy a fresh waiting time), and
	// loaded worlds step on alike. The random generator is set alike before
	// each month, as every copy of a network game sets it from the file. The
	// soak goes on from the world's own save.
	void expect_round_trip(std::string const& when)
	{
		SCOPED_TRACE(when);
		// Not at the month's start: the season pass then pending is no part of a savegame.
		run_until([] { return false; }, 20);
		sint64 maintenance[karte_t::MAX_PLAYER_COUNT] = {};
		for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
			if (spieler_t const* const sp = welt()->get_spieler(nr)) {
				maintenance[nr] = sp->get_maintenance();
			}
		}
		std::string const saved = save_here("soak_a.sve");
		load(saved);
		// The sum is not saved: a load counts it from what stands on the map.
		for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
			if (spieler_t const* const sp = welt()->get_spieler(nr)) {
				EXPECT_EQ(sp->get_maintenance(), maintenance[nr]) << "player " << (int)nr;
			}
		}
		std::string const once = save_here("soak_b.sve");
		load(once);
		std::string const twice = save_here("soak_c.sve");
		load(twice);
		expect_same_bytes(once, save_here("soak_d.sve"));
		std::string const stepped_thrice_loaded = step_and_save("soak_e.sve");
		load(saved);
		expect_same_bytes(stepped_thrice_loaded, step_and_save("soak_f.sve"));
	}

	// Whether a load gives back every convoy as it was saved: none is
	// loading (a load gives it a fresh waiting time) and no vehicle holds
	// two packets (a load turns their order round).
	bool loads_back_alike() const
	{
		for (convoihandle_t const cnv : welt()->convoys()) {
			if (cnv->get_state() == convoi_t::LOADING) {
				return false;
			}
			for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
				if (cnv->get_vehikel((uint16)i)->get_fracht().get_count() > 1) {
					return false;
				}
			}
		}
		return true;
	}

	// At a moment when a load gives back every convoy as it was, if one
	// comes within a while: the world's save loads and saves as the same
	// bytes. (Stepped on, the two part: a load restarts the cities' clocks
	// of passengers and growth, and the season pass pending after a month
	// change is no part of a savegame.) The soak goes on from the loaded world.
	void expect_strict_round_trip_when_alike(std::string const& when)
	{
		SCOPED_TRACE(when);
		run_until([this] { return loads_back_alike(); }, 2000);
		if (!loads_back_alike()) {
			return;
		}
		set_random_seed(soak_seed, 0xFFFFFFFFu);
		std::string const saved = save_here("soak_s.sve");
		load(saved);
		set_random_seed(soak_seed, 0xFFFFFFFFu);
		expect_same_bytes(saved, save_here("soak_t.sve"));
		strict_round_trips++;
	}

	std::string save_here(std::string const& name) const
	{
		welt()->set_world_position(koord(5, 5), 0, 0);
		return save(name);
	}

	std::string step_and_save(std::string const& name)
	{
		set_random_seed(soak_seed, 0xFFFFFFFFu);
		step_months(1);
		return save_here(name);
	}

	// ---- the invariants ----

	template <class F> void for_each_ground(F const& f) const
	{
		koord const size = welt()->get_size();
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				planquadrat_t const* const pl = welt()->access(x, y);
				for (uint8 g = 0; g < pl->get_boden_count(); g++) {
					f(pl, pl->get_boden_bei(g));
				}
			}
		}
	}

	void expect_convoys_on_their_grounds() const
	{
		for (convoihandle_t const cnv : welt()->convoys()) {
			ASSERT_TRUE(cnv.is_bound());
			for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
				vehikel_t const* const v = cnv->get_vehikel((uint16)i);
				ASSERT_NE(v, nullptr);
				EXPECT_EQ(v->get_convoi(), cnv.get_rep()) << cnv->get_name();
				if (cnv->in_depot()) {
					continue;
				}
				grund_t const* const gr = welt()->lookup(v->get_pos());
				EXPECT_TRUE(gr && gr->obj_ist_da(v))
					<< cnv->get_name() << " vehicle " << i << " at " << v->get_pos().get_str() << " state "
					<< (int)cnv->get_state();
			}
		}
	}

	void expect_stops_match_the_map() const
	{
		int const cov = welt()->get_settings().get_station_coverage();
		std::set<uint16> ids;
		for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
			ASSERT_TRUE(h.is_bound());
			ids.insert(h.get_id());
			EXPECT_TRUE(h->has_tiles()) << h->get_name();
			for (haltestelle_t::tile_t const& t : h->get_tiles()) {
				EXPECT_EQ(t.grund->get_halt(), h) << h->get_name() << " at " << t.grund->get_pos().get_str();
				EXPECT_EQ(welt()->lookup(t.grund->get_pos()), t.grund) << h->get_name();
				koord const p = t.grund->get_pos().get_2d();
				for (int dy = -cov; dy <= cov; dy++) {
					for (int dx = -cov; dx <= cov; dx++) {
						planquadrat_t const* const pl = welt()->access(p.x + dx, p.y + dy);
						EXPECT_TRUE(!pl || pl->is_in_haltlist(h))
							<< h->get_name() << " does not cover " << p.x + dx << "," << p.y + dy;
					}
				}
			}
			for (int c = 0; c < haltestelle_t::MAX_HALT_COST; c++) {
				EXPECT_GE(h->get_finance_history(0, c), 0) << h->get_name() << " row " << c;
			}
		}
		// Every covering stop is a stop with a tile near enough.
		for_each_ground([&](planquadrat_t const* pl, grund_t const* gr) {
			if (!gr->ist_karten_boden()) {
				return;
			}
			koord const p = gr->get_pos().get_2d();
			for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
				halthandle_t const h = pl->get_haltlist()[i];
				ASSERT_TRUE(h.is_bound() && ids.count(h.get_id())) << "at " << p.x << "," << p.y;
				bool near = false;
				for (haltestelle_t::tile_t const& t : h->get_tiles()) {
					koord const q = t.grund->get_pos().get_2d();
					near |= abs(q.x - p.x) <= cov && abs(q.y - p.y) <= cov;
				}
				// A factory's first square also lists the stops that serve any of its squares.
				fabrik_t const* const fab = fabrik_t::get_fab(welt(), p);
				near |= fab && fab->get_pos().get_2d() == p && h->get_fab_list().is_contained(const_cast<fabrik_t*>(fab));
				EXPECT_TRUE(near) << h->get_name() << " listed at " << p.x << "," << p.y;
			}
			if (gr->get_halt().is_bound()) {
				EXPECT_TRUE(ids.count(gr->get_halt().get_id())) << "ground of a gone stop at " << p.x << "," << p.y;
			}
		});
	}

	void expect_way_list_matches_the_map() const
	{
		std::multiset<weg_t const*> on_map;
		for_each_ground([&](planquadrat_t const*, grund_t const* gr) {
			for (int i = 0; i < 2; i++) {
				if (weg_t const* const w = gr->get_weg_nr(i)) {
					on_map.insert(w);
				}
			}
		});
		std::multiset<weg_t const*> listed;
		for (weg_t const* const w : weg_t::get_alle_wege()) {
			listed.insert(w);
		}
		EXPECT_EQ(on_map.size(), listed.size());
		EXPECT_TRUE(on_map == listed);
	}

	void expect_factory_links_on_both_sides() const
	{
		for (fabrik_t const* const fab : welt()->get_fab_list()) {
			koord const p = fab->get_pos().get_2d();
			EXPECT_EQ(fabrik_t::get_fab(welt(), p), fab);
			for (koord const c : fab->get_lieferziele()) {
				fabrik_t const* const to = fabrik_t::get_fab(welt(), c);
				ASSERT_NE(to, nullptr) << "consumer of " << p.x << "," << p.y << " gone from " << c.x << "," << c.y;
				EXPECT_TRUE(to->get_suppliers().is_contained(p)) << c.x << "," << c.y << " does not name " << p.x << "," << p.y;
			}
			for (koord const s : fab->get_suppliers()) {
				fabrik_t const* const from = fabrik_t::get_fab(welt(), s);
				ASSERT_NE(from, nullptr) << "supplier of " << p.x << "," << p.y << " gone from " << s.x << "," << s.y;
				EXPECT_TRUE(from->get_lieferziele().is_contained(p)) << s.x << "," << s.y << " does not name " << p.x << "," << p.y;
			}
		}
	}

	// What a factory counts on its way to it is what the stops and vehicles hold for it.
	void expect_goods_in_transit_counted() const
	{
		std::map<std::pair<fabrik_t const*, uint8>, sint64> on_way;
		auto count = [&](ware_t const& w) {
			if (w.get_index() > 2 && w.amount != 0) {
				if (fabrik_t const* const fab = fabrik_t::get_fab(welt(), w.get_zielpos())) {
					on_way[std::make_pair(fab, w.get_index())] += w.amount;
				}
			}
		};
		for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
			for (uint8 c = 0; c < warenbauer_t::get_max_catg_index(); c++) {
				if (vector_tpl<ware_t> const* const list = h->get_waiting_goods(c)) {
					for (ware_t const& w : *list) {
						count(w);
					}
				}
			}
		}
		for (convoihandle_t const cnv : welt()->convoys()) {
			for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
				for (ware_t const& w : cnv->get_vehikel((uint16)i)->get_fracht()) {
					count(w);
				}
			}
		}
		for (fabrik_t const* const fab : welt()->get_fab_list()) {
			for (ware_production_t const& in : fab->get_eingang()) {
				uint8 const index = in.get_typ()->get_index();
				sint64 const expected = on_way[std::make_pair(fab, index)];
				EXPECT_EQ(in.in_transit, expected)
					<< fab->get_name() << " at " << fab->get_pos().get_str() << " for " << in.get_typ()->get_name();
				EXPECT_GE(in.amount, 0) << fab->get_name();
			}
			for (ware_production_t const& out : fab->get_ausgang()) {
				EXPECT_GE(out.amount, 0) << fab->get_name();
			}
		}
	}

	void expect_city_buildings_on_the_map() const
	{
		for (stadt_t* const city : welt()->get_staedte()) {
			EXPECT_GE(city->get_einwohner(), 0) << city->get_name();
			for (gebaeude_t const* const gb : city->get_city_buildings()) {
				EXPECT_EQ(gb->get_stadt(), city) << city->get_name();
				grund_t const* const gr = welt()->lookup(gb->get_pos());
				EXPECT_TRUE(gr && gr->obj_ist_da(gb)) << city->get_name() << " at " << gb->get_pos().get_str();
			}
		}
	}

	void expect_lines_list_their_convoys() const
	{
		std::map<uint16, uint32> convoys_naming;
		for (convoihandle_t const cnv : welt()->convoys()) {
			linehandle_t const line = cnv->get_line();
			if (!line.is_bound()) {
				continue;
			}
			convoys_naming[line.get_id()]++;
			EXPECT_EQ(line->get_besitzer(), cnv->get_besitzer());
			bool listed = false;
			for (uint32 i = 0; i < line->count_convoys(); i++) {
				listed |= line->get_convoy(i) == cnv;
			}
			EXPECT_TRUE(listed) << cnv->get_name() << " not listed by its line";
		}
		for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
			spieler_t* const sp = welt()->get_spieler(nr);
			if (!sp) {
				continue;
			}
			for (linehandle_t const line : sp->get_line_management().get_line_list()) {
				ASSERT_TRUE(line.is_bound());
				EXPECT_EQ(line->count_convoys(), convoys_naming[line.get_id()]) << line->get_name();
				for (uint32 i = 0; i < line->count_convoys(); i++) {
					convoihandle_t const cnv = line->get_convoy(i);
					ASSERT_TRUE(cnv.is_bound());
					EXPECT_EQ(cnv->get_line(), line);
					EXPECT_TRUE(welt()->convoys().is_contained(cnv));
				}
			}
		}
	}

	// The account is the starting money and every booking since: the
	// profit of each year kept, and of the years the history dropped.
	void expect_money_matches_the_accounts()
	{
		int const oldest = spieler_t::MAX_PLAYER_HISTORY_YEARS - 1;
		bool const new_year = welt()->get_last_year() != checked_year;
		checked_year = welt()->get_last_year();
		for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
			spieler_t const* const sp = welt()->get_spieler(nr);
			if (!sp || nr == 1) {
				continue;
			}
			if (new_year) {
				dropped_profit[nr] += oldest_profit[nr];
			}
			oldest_profit[nr] = sp->get_finance_history_year(oldest, spieler_t::COST_PROFIT);
			sint64 sum = starting_money[nr] + dropped_profit[nr];
			for (int y = 0; y <= oldest; y++) {
				sum += sp->get_finance_history_year(y, spieler_t::COST_PROFIT);
			}
			EXPECT_EQ(sp->get_konto(), sum) << "player " << (int)nr;
			for (int const t : { spieler_t::COST_TRANSPORTED, spieler_t::COST_TRANSPORTED_PAX,
			                     spieler_t::COST_TRANSPORTED_MAIL, spieler_t::COST_TRANSPORTED_GOODS,
			                     spieler_t::COST_ALL_CONVOIS, spieler_t::COST_ASSETS }) {
				EXPECT_GE(sp->get_finance_history_month(0, t), 0) << "player " << (int)nr << " type " << t;
			}
		}
	}

	void expect_invariants(std::string const& when)
	{
		SCOPED_TRACE(when);
		expect_convoys_on_their_grounds();
		expect_stops_match_the_map();
		expect_way_list_matches_the_map();
		expect_factory_links_on_both_sides();
		expect_goods_in_transit_counted();
		expect_city_buildings_on_the_map();
		expect_lines_list_their_convoys();
		expect_money_matches_the_accounts();
	}

	sint64 starting_money[karte_t::MAX_PLAYER_COUNT] = {};
	int strict_round_trips = 0;
	// The money check's memory: a year leaves the history at each new year.
	sint32 checked_year = 0;
	sint64 oldest_profit[karte_t::MAX_PLAYER_COUNT] = {};
	sint64 dropped_profit[karte_t::MAX_PLAYER_COUNT] = {};
};

int soak_years(int fallback)
{
	char const* const env = std::getenv("KOL_SOAK_YEARS");
	return env && std::atoi(env) > 0 ? std::atoi(env) : fallback;
}

}  // namespace


class world_soak : public ::testing::TestWithParam<soak_case_t>
{
};

TEST_P(world_soak, a_long_game_keeps_its_invariants_and_its_savegame)
{
	soak_world_t w(GetParam());
	int const months = soak_years(1) * 12;
	uint32 most_convoys = 0;
	for (int m = 1; m <= months; m++) {
		w.step_months(1);
		most_convoys = std::max(most_convoys, w.welt()->convoys().get_count());
		w.expect_invariants("month " + std::to_string(m));
		if (m % 6 == 3) {
			w.expect_round_trip("month " + std::to_string(m));
			w.expect_invariants("loaded at month " + std::to_string(m));
		}
		if (m % 6 == 0 || m == 1) {
			w.expect_strict_round_trip_when_alike("month " + std::to_string(m));
			w.expect_invariants("strictly loaded at month " + std::to_string(m));
		}
		if (::testing::Test::HasFailure()) {
			return;
		}
	}
	EXPECT_GT(most_convoys, 0u) << "the players built nothing";
	printf("%d strict round trips\n", w.strict_round_trips);
}

INSTANTIATE_TEST_SUITE_P(worlds, world_soak,
                         ::testing::Values(soak_case_t{ 23, 112, 0, 8, "coast" },
                                           soak_case_t{ 7, 128, -2, 12, "hills" },
                                           soak_case_t{ 44, 96, 1, 10, "lakes" }),
                         [](auto const& info) { return std::string(info.param.name); });
