#ifndef TESTS_PLAYER_AI_WORLD_FIXTURE_H
#define TESTS_PLAYER_AI_WORLD_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "besch/reader/obj_reader.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "../demoset/loaded_set.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolmenu.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/ai.h"
#include "player/spieler.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"

// The tool tables as the program makes them, before the object data (whose
// builder tools follow the general tools), and room for stops, convoys and
// lines.
struct ai_tool_tables_t
{
	ai_tool_tables_t()
	{
		create_tool_tables();
		fresh_handles();
	}
	~ai_tool_tables_t() { free_tool_tables(); }

	// Empty handle tables, as in a fresh copy of the program. The line table
	// is kept at the end: the players delete their lines with the world.
	static void fresh_handles()
	{
		halthandle_t::init(256);
		convoihandle_t::init(128);
		linehandle_t::init(128);
	}
};

// A computer player's world stepped as the fast-forward loop steps it, and
// its news read back. Mixed into a fixture W that has welt():
//   struct my_world_t : factory_world_t, ai_world_steps_t<my_world_t>
template <class W> struct ai_world_steps_t
{
	// Steps until done() holds, at most max_steps times.
	template <class F> void run_until(F done, sint32 max_steps)
	{
		karte_t* const welt = world_of();
		for (sint32 i = 0; i < max_steps && !done(); i++) {
			welt->sync_step(100, true, false);
			welt->step();
		}
	}
	void step_months(int n)
	{
		karte_t const* const welt = world_of();
		for (int m = 0; m < n; m++) {
			sint32 const month = welt->get_current_month();
			run_until([&] { return welt->get_current_month() != month; }, 1 << 20);
		}
	}
	// The first news message whose text begins so, null for none.
	message_t::node const* news_starting(std::string const& text) const
	{
		for (message_t::node const* n : world_of()->get_message()->get_list()) {
			if (std::string(n->msg).rfind(text, 0) == 0) {
				return n;
			}
		}
		return nullptr;
	}
	// The convoys still driving, destroyed before the world goes.
	void destroy_convoys()
	{
		karte_t* const welt = world_of();
		while (!welt->convoys().empty()) {
			welt->convoys().back()->destroy();
		}
	}

private:
	karte_t* world_of() const { return static_cast<W const*>(this)->welt(); }
};

// A world generated from the demo set with the cities' rules read and no
// intercity roads, so that the computer players join the towns alone. The
// fixture generates it from its settings; its convoys, stops and the world
// go at the end, and the road setting comes back. The world has no random
// ground objects nor wildlife whatever an earlier test left in the
// environment (umgebung_t::init gives both), so it is the same in a run of
// one test and of all; those settings come back too.
struct ai_demo_world_t : ai_tool_tables_t, ai_world_steps_t<ai_demo_world_t>
{
	loaded_set_t set;
	sint32 const saved_road_length = umgebung_t::intercity_road_max_length;
	uint32 const saved_grounds = umgebung_t::random_grounds_probability;
	uint32 const saved_wildlife = umgebung_t::random_wildlife_probability;
	std::unique_ptr<tiny_world_t> world;

	ai_demo_world_t()
	{
		umgebung_t::intercity_road_max_length = 0;
		umgebung_t::random_grounds_probability = 0;
		umgebung_t::random_wildlife_probability = 0;
		std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";
		EXPECT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		EXPECT_TRUE(stadt_t::cityrules_init(demo_folder.c_str()));
	}
	~ai_demo_world_t()
	{
		if (world) {
			destroy_convoys();
			haltestelle_t::destroy_all(welt());
		}
		world.reset();
		stadt_t::rules().clear();
		umgebung_t::intercity_road_max_length = saved_road_length;
		umgebung_t::random_grounds_probability = saved_grounds;
		umgebung_t::random_wildlife_probability = saved_wildlife;
	}

	karte_t* welt() const { return world->get(); }

	// The world of these settings (and heights, if given), running.
	void generate(settings_t const& s, sint8 const* heights = nullptr)
	{
		world = std::make_unique<tiny_world_t>(tiny_world_t::generated_t{}, s, heights);
		welt()->set_paused(false);
	}

	// A computer player of that kind in slot nr, switched on and building fast.
	void make_player(uint8 nr, uint8 kind) const
	{
		EXPECT_EQ(welt()->create_player(nr, kind), nullptr);
		ai_t* const ai = static_cast<ai_t*>(welt()->get_spieler(nr));
		ai->set_active(true);
		ai->set_construction_speed(200);
	}
};

// Two saves of copies that ran alike must be the same bytes; on a
// difference, says where it starts.
inline void expect_same_bytes(std::string const& a, std::string const& b)
{
	size_t i = 0;
	while (i < a.size() && i < b.size() && a[i] == b[i]) {
		i++;
	}
	EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes, first difference at " << i;
}

// A player's own record, written alone at a savegame version: its bytes.
inline std::string save_player(spieler_t* sp, char const* version, std::string const& name = "p.sve")
{
	std::string const path = loadsave_test::temp_path(name);
	loadsave_t out;
	EXPECT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
	sp->rdwr(&out);
	EXPECT_EQ(out.close(), nullptr);
	std::string const bytes = loadsave_test::read_file(path);
	std::remove(path.c_str());
	return bytes;
}

// Reads a player's record from the bytes save_player gave.
inline void load_player(spieler_t* sp, std::string const& bytes)
{
	std::string const path = loadsave_test::temp_path("in.sve");
	loadsave_test::write_file(path, bytes);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path.c_str()));
	sp->rdwr(&in);
	EXPECT_FALSE(in.is_error());
	in.close();
	std::remove(path.c_str());
}

#endif
