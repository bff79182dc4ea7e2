// A running world of both computer players, towns and factories, saved in
// every version the settings offer and loaded back: what the version holds
// comes back as it was written, so a second save gives the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "gui/settings_general_stats.h"
#include "kolconvoi.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "vehicle/kolvehikel.h"
#include "ware_production.h"
#include "ai_world_fixture.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"

namespace {

struct old_versions_world_t : ai_demo_world_t
{
	old_versions_world_t()
	{
		settings_t s = tiny_world_t::make_settings(96, 96);
		s.set_karte_nummer(7);
		s.set_grundwasser(-2);
		s.set_anzahl_staedte(4);
		s.set_mittlere_einwohnerzahl(500);
		s.set_factory_count(8);
		s.set_tourist_attractions(3);
		s.set_use_timeline(0);
		generate(s);
		make_player(3, 2);
		make_player(4, 3);
	}

	std::string save(char const* version, char const* name) const
	{
		std::string const path = loadsave_test::temp_path(name);
		set_random_seed(4711, 0xFFFFFFFFu);
		EXPECT_TRUE(welt()->speichern(path.c_str(), loadsave_t::binary, version, true));
		std::string const bytes = loadsave_test::read_file(path);
		std::remove(path.c_str());
		return bytes;
	}

	void load(std::string const& bytes) const
	{
		std::string const path = loadsave_test::temp_path("old_versions_in.sve");
		loadsave_test::write_file(path, bytes);
		ASSERT_TRUE(welt()->laden(path.c_str()));
		std::remove(path.c_str());
	}
};

// What a save of any version keeps and a load must not count again: the
// companies' money, each factory input's goods on their way, the towns'
// people and the convoys' profits and goods aboard.
std::vector<sint64> kept_values(karte_t const* welt)
{
	std::vector<sint64> v;
	for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
		spieler_t* const sp = welt->get_spieler(nr);
		v.push_back(sp ? sp->get_konto() : -1);
		v.push_back(sp ? sp->get_finance_history_month(0, spieler_t::COST_MAINTENANCE) : -1);
	}
	for (fabrik_t const* const fab : welt->get_fab_list()) {
		for (ware_production_t const& in : fab->get_eingang()) {
			v.push_back(in.in_transit);
		}
	}
	for (stadt_t const* const city : welt->get_staedte()) {
		v.push_back(city->get_einwohner());
		v.push_back(city->get_citizens());
		v.push_back(city->get_jobs());
		v.push_back(city->get_homes());
	}
	for (convoihandle_t const cnv : welt->convoys()) {
		v.push_back(cnv->get_jahresgewinn());
		for (uint16 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			v.push_back(cnv->get_vehikel(i)->get_fracht_menge());
		}
	}
	return v;
}

} // namespace


TEST(ai_old_versions, every_offered_version_loads_back_what_it_saved)
{
	old_versions_world_t w;
	w.step_months(5);
	w.run_until([] { return false; }, 50);  // vehicles mid-square
	ASSERT_GT(w.welt()->convoys().get_count(), 0u) << "nothing runs";
	std::string const current = w.save("0.112.4", "old_versions_now.sve");
	for (char const* const version : settings_general_stats_t::savegame_versions) {
		SCOPED_TRACE(version);
		w.load(current);
		std::string const first = w.save(version, "old_versions_1.sve");
		std::vector<sint64> const kept = kept_values(w.welt());
		w.load(first);
		std::vector<sint64> back = kept_values(w.welt());
		if (loadsave_t::int_version(version, 0, nullptr) <= 100999) {
			// Empty slots of such a game come back with computer players.
			for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
				if (kept[2 * nr] == -1) {
					back[2 * nr] = back[2 * nr + 1] = -1;
				}
			}
		}
		EXPECT_EQ(back, kept);
		std::string const second = w.save(version, "old_versions_2.sve");
		w.load(second);
		std::string const third = w.save(version, "old_versions_3.sve");
		w.load(third);
		std::string const fourth = w.save(version, "old_versions_4.sve");
		// A load turns the order of the goods in a vehicle round, and the
		// trees of games up to 0.111.0, which hold no tree offsets, are
		// placed anew on the first load.
		if (loadsave_t::int_version(version, 0, nullptr) > 111000) {
			expect_same_bytes(first, third);
		}
		expect_same_bytes(second, fourth);
	}
}
