// Two copies of one game must stay byte for byte alike: a new world and the
// copy loaded from its save, copies loaded after different worlds, and a copy
// that saves now and then beside one that never does.
#include <gtest/gtest.h>

#include <string>

#include "besch/pak_descriptor_fixture.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "loadsave_test_util.h"
#include "pakwriter/pak_scenery.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "koltools.h"
#include "vehicle/movingobj.h"
#include "player/ai_world_fixture.h"
#include "join_check.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::temp_path;

namespace {

char const* const version = "0.112.4";

std::string save(karte_t* welt, std::string const& name, loadsave_t::mode_t mode = loadsave_t::binary)
{
	std::string const path = temp_path(name);
	EXPECT_TRUE(welt->speichern(path.c_str(), mode, version, true));
	std::string bytes = decompressed(path, mode);
	std::remove(path.c_str());
	return bytes;
}

settings_t small_world_settings(sint32 map_number, sint16 year = 1930)
{
	settings_t s = tiny_world_t::make_settings(24, 16);
	s.karte_nummer = map_number;
	s.set_no_trees(true);
	s.set_anzahl_staedte(0);
	s.set_starting_year(year);
	return s;
}

// Frames as the loop runs them: a synchronous step each, a slow step now and
// then. The odd frame time leaves the wanderers a remainder of a step to keep.
void run_frames(karte_t* welt, int from, int to, int save_every = 0, loadsave_t::mode_t mode = loadsave_t::binary)
{
	for (int f = from; f < to; f++) {
		welt->sync_step(23, true, false);
		if (f % 8 == 7) {
			welt->step();
		}
		if (save_every && f % save_every == save_every - 1) {
			save(welt, "autosave.sve", mode);
		}
	}
}

pak_node_t wanderer_node(char const* name)
{
	pak_groundobj_t obj;
	obj.speed = 37;
	obj.waytype = 0;
	obj.seasons = 1;
	obj.weight = 1;
	for (int phase = 0; phase < 8; phase++) {
		obj.phases.push_back({ tagged_picture(300 + phase) });
	}
	return groundobj_node(name, obj);
}

} // namespace

TEST(world_identity, a_new_worlds_save_and_re_save_are_identical)
{
	settings_t s = small_world_settings(5);
	s.set_player_active(0, true);
	s.set_player_active(1, true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	EXPECT_TRUE(world->get_spieler(0)->is_active()) << "the settings switch the players on";
	std::string const path = temp_path("first.sve");
	// In XML, whose numbers with fractions are rounded as they are written.
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::xml, version, true));
	std::string const first = decompressed(path, loadsave_t::xml);
	ASSERT_TRUE(world->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_TRUE(first == save(world.get(), "second.sve", loadsave_t::xml)) << "the loaded copy differs from the live world";
}

TEST(world_identity, copies_loaded_after_different_worlds_step_alike)
{
	std::string const path = temp_path("shared.sve");
	{
		tiny_world_t source(tiny_world_t::generated_t{}, small_world_settings(9));
		ASSERT_TRUE(source->speichern(path.c_str(), loadsave_t::binary, version, true));
	}
	koord const at(3, 4);
	auto copy = [&](bool after_another_world) {
		// The other world holds a record at the same place, set years before.
		tiny_world_t world(tiny_world_t::generated_t{}, small_world_settings(after_another_world ? 2 : 9, 1900));
		if (after_another_world) {
			world->check_speed_record(convoihandle_t(), track_wt, nullptr, "old", 900, at);
			EXPECT_EQ(world->get_speed_record(0).speed, 899);
		}
		EXPECT_TRUE(world->laden(path.c_str()));
		EXPECT_EQ(world->get_speed_record(0).speed, 0);
		// A network game reseeds every copy from the save as it loads.
		set_random_seed(tiny_world_t::seed, 0xFFFFFFFFu);
		uint32 const news_before = world->get_message()->get_list().get_count();
		world->check_speed_record(convoihandle_t(), track_wt, world->get_spieler(0), "fast", 300, at);
		EXPECT_EQ(world->get_message()->get_list().get_count(), news_before) << "no world record news";
		run_frames(world.get(), 0, 160);
		return save(world.get(), "stepped.sve");
	};
	std::string const fresh = copy(false);
	std::string const after = copy(true);
	std::remove(path.c_str());
	EXPECT_TRUE(fresh == after) << "the copy loaded after another world went its own way";
}

TEST(world_identity, saving_never_changes_the_running_game)
{
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer") });
	ASSERT_TRUE(f.finish());
	auto run = [](int save_every, loadsave_t::mode_t mode) {
		tiny_world_t world(16, 12);
		world.add_players();
		world.set_climate(4);
		for (sint16 i = 0; i < 6; i++) {
			grund_t* const gr = world.ground((sint16)(2 + 2 * i), (sint16)(1 + i));
			gr->obj_add(new movingobj_t(world.get(), gr->get_pos(), movingobj_t::get_all_besch()[0]));
		}
		run_frames(world.get(), 0, 392, save_every, mode);
		return save(world.get(), "end.sve");
	};
	std::string const never = run(0, loadsave_t::binary);
	for (auto const& m : all_modes) {
		SCOPED_TRACE(m.name);
		EXPECT_TRUE(never == run(97, m.mode)) << "a copy that saves drifted from one that does not";
	}
}


namespace {

// A generated world of towns and factories where two goods and a passenger
// computer player build and run their road, rail and air services.
struct served_world_t : ai_demo_world_t
{
	served_world_t()
	{
		settings_t s = tiny_world_t::make_settings(96, 96);
		s.set_karte_nummer(44);
		s.set_grundwasser(1);
		s.set_anzahl_staedte(5);
		s.set_mittlere_einwohnerzahl(700);
		s.set_factory_count(10);
		s.set_tourist_attractions(2);
		s.set_verkehr_level(5);
		generate(s);
		make_player(3, 2);
		make_player(4, 3);
		make_player(7, 2);
	}
};

} // namespace

// Now and then, as the players build, the world is sent to a copy that
// joins: it goes on as the server does.
TEST(world_identity, a_copy_that_joins_a_game_of_computer_players_goes_on_as_the_server_does)
{
	served_world_t w;
	for (int phase = 0; phase < 4; phase++) {
		w.step_months(2);
		expect_joining_copy_alike(w.welt(), [&w](int n) { w.run_until([] { return false; }, n); }, 700);
	}
	EXPECT_GT(w.welt()->convoys().get_count(), 0u) << "the players built nothing";
}
