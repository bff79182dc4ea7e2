// The simple tools of world actions and the underground view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "demoset/loaded_set.h"
#include "dings/baum.h"
#include "gui/gui_test_kit.h"
#include "dataobj/umgebung.h"
#include "gui/news_sink.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tiny_world.h"

namespace {

// While one of these lives, timed news ends up in shown instead of elsewhere. The destructor
// leaves no sink installed rather than the one before, so two recorders must not overlap.
struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

// Mode and level are static and outlast the world of a test. The destructor puts them back, even
// when an ASSERT leaves the test early, so the next test starts in the normal view: mode 0, level
// 127.
struct view_reset_t
{
	~view_reset_t()
	{
		grund_t::set_underground_mode(0, 127);
		// The level the tool remembers is static too and has to go back together with the mode.
		wkz_show_underground_t::save_underground_level = -128;
	}
};

// The demo object data, loaded for one test.
struct demo_data_t
{
	loaded_set_t set;
	// Reading comes first, then the step that completes the load. The checks are EXPECTs because
	// gtest's ASSERT macros cannot be used in a constructor.
	demo_data_t()
	{
		EXPECT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
	}
};

// Counts squares, not objects: a square with three trees adds 1, an empty one 0.
uint32 squares_with_objects(tiny_world_t const& w)
{
	uint32 n = 0;
	koord const size = w.get()->get_size();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			n += w.ground(x, y)->get_top() ? 1 : 0;
		}
	}
	return n;
}

// Hands back what init returns: true means the tool stays selected and waits for a click, false
// that it was done at once. The parameter is set before init, which acts on it.
bool run(werkzeug_t& tool, karte_t* welt, char const* param, spieler_t* sp = nullptr)
{
	tool.set_default_param(param);
	return tool.init(welt, sp);
}

}  // namespace


TEST(underground_tool, slices_and_views_go_and_come_back)
{
	tiny_world_t w;
	view_reset_t reset;
	wkz_show_underground_t tool;
	karte_t* const welt = w.get();

	// U twice from the normal view returns to it; from a slice at 3, to the slice.
	EXPECT_FALSE(run(tool, welt, "U"));
	EXPECT_EQ(grund_t::underground_mode, 1);
	EXPECT_TRUE(tool.is_selected(welt));
	run(tool, welt, "U");
	EXPECT_EQ(grund_t::underground_mode, 0);
	EXPECT_EQ(grund_t::underground_level, 127);
	// Mode 2 is the slice, here at height 3. The next U has to remember both values, since the one
	// after it must restore them.
	grund_t::set_underground_mode(2, 3);
	run(tool, welt, "U");
	EXPECT_EQ(grund_t::underground_mode, 1);
	run(tool, welt, "U");
	EXPECT_EQ(grund_t::underground_mode, 2);
	EXPECT_EQ(grund_t::underground_level, 3);

	// I stops at 20; D at the water level minus 5.
	for (int i = 0; i < 30; i++) {
		// Even at one level a press, 3 to 20 takes 17 presses; the others push against the upper
		// stop.
		run(tool, welt, "I");
	}
	EXPECT_EQ(grund_t::underground_level, 20);
	for (int i = 0; i < 60; i++) {
		run(tool, welt, "D");
	}
	EXPECT_EQ(grund_t::underground_level, welt->get_grundwasser() - 5);
	EXPECT_EQ(wkz_show_underground_t::save_underground_level, welt->get_grundwasser() - 5) << "a change all the same";

	// K leaves a slice; C in the normal view stays selected and a click slices there.
	run(tool, welt, "K");
	// K leads to mode 0 although the slice was the last view used.
	EXPECT_EQ(grund_t::underground_mode, 0);
	EXPECT_TRUE(run(tool, welt, "C"));
	EXPECT_EQ(grund_t::underground_mode, 0);
	// The height of the clicked position becomes the slice level: z is 4, so the level is 4. Until
	// this click C has changed nothing in the view.
	EXPECT_EQ(tool.work(welt, w.player(0), koord3d(2, 2, 4)), nullptr);
	EXPECT_EQ(grund_t::underground_mode, 2);
	EXPECT_EQ(grund_t::underground_level, 4);
	EXPECT_STREQ(tool.get_tooltip(nullptr), "sliced underground mode");
	// In a slice the same C switches back at once and returns false, so no click is awaited.
	EXPECT_FALSE(run(tool, welt, "C"));
	EXPECT_EQ(grund_t::underground_mode, 0);

	// An unknown letter is ignored: the view stays and the tool is not left selected.
	EXPECT_FALSE(run(tool, welt, "X"));
	EXPECT_EQ(grund_t::underground_mode, 0);
	EXPECT_FALSE(tool.is_selected(welt));
}


// The underground view is this copy's view option, like the grid: a world
// made next keeps it, and the switch brings the surface back there.
TEST(underground_tool, the_view_stays_for_the_next_world)
{
	tiny_world_t w;
	view_reset_t reset;
	wkz_show_underground_t tool;
	run(tool, w.get(), "U");
	ASSERT_EQ(grund_t::underground_mode, 1);
	settings_t s = tiny_world_t::make_settings(8, 8);
	// The same karte_t gets a new 8 x 8 map while the static mode remains 1; only the level is set
	// anew, to -128.
	w->init(&s, nullptr);
	EXPECT_EQ(grund_t::underground_mode, 1);
	EXPECT_EQ(grund_t::underground_level, -128);
	run(tool, w.get(), "U");
	EXPECT_EQ(grund_t::underground_mode, 0);
	// Asks a square of the new map, as the mode alone would not show that the surface is back.
	EXPECT_TRUE(w.ground(3, 3)->is_visible());
}


// Darker and lighter step the view's darkness by one; darker stops at the
// darkest level the setting holds instead of wrapping into a bright picture.
TEST(simple_tools, darkness_steps_and_stops_at_its_ends)
{
	tiny_world_t w;
	karte_t* const welt = w.get();
	// The level is static, so it goes back to 0 when the test ends, however it ends.
	struct level_reset_t
	{
		~level_reset_t() { umgebung_t::daynight_level = 0; }
	} reset;
	// Restored by the last line, which is reached because this test holds only EXPECTs; an ASSERT
	// before it could skip that.
	bool const cycle = umgebung_t::day_night_cycle;
	umgebung_t::day_night_cycle = false;
	wkz_daynight_level_t tool;

	umgebung_t::daynight_level = 0;
	// Darker counts upwards: two steps from 0 give 2, and one "+" then gives 1.
	run(tool, welt, "-");
	run(tool, welt, "-");
	EXPECT_EQ(umgebung_t::daynight_level, 2);
	run(tool, welt, "+");
	EXPECT_EQ(umgebung_t::daynight_level, 1);
	run(tool, welt, "3");
	EXPECT_EQ(umgebung_t::daynight_level, 0) << "a level other than 0 toggles back to 0";
	run(tool, welt, "3");
	EXPECT_EQ(umgebung_t::daynight_level, 3);

	// One step below the end: the first press reaches 127, the other three must leave it there.
	umgebung_t::daynight_level = 126;
	for (int i = 0; i < 4; i++) {
		run(tool, welt, "-");
	}
	EXPECT_EQ(umgebung_t::daynight_level, 127);
	umgebung_t::day_night_cycle = cycle;
}


TEST(simple_tools, world_switches_time_speed_and_undo)
{
	tiny_world_t w;
	recording_news_t news;
	karte_t* const welt = w.get();
	spieler_t* const sp = w.player(0);
	settings_t& s = welt->get_settings();

	wkz_toggle_pax_station_t pax;
	// Compared with the value found, so the test does not depend on the default setting.
	bool const shown = s.get_show_pax();
	pax.init(welt, sp);
	EXPECT_NE((bool)s.get_show_pax(), shown);
	EXPECT_EQ(pax.is_selected(welt), (bool)s.get_show_pax());
	wkz_toggle_pedestrians_t walkers;
	bool const walking = s.get_random_pedestrians();
	walkers.init(welt, sp);
	EXPECT_NE(s.get_random_pedestrians(), walking);

	wkz_change_game_speed_t speed;
	sint32 const before = welt->get_time_multiplier();
	// The parameter is added to the multiplier: "2" raises it by 2. Without a parameter, below,
	// only the tooltip changes and the multiplier stays.
	run(speed, welt, "2");
	EXPECT_STREQ(speed.get_tooltip(sp), "Accelerate time");
	EXPECT_EQ(welt->get_time_multiplier(), before + 2);
	run(speed, welt, nullptr);
	EXPECT_STREQ(speed.get_tooltip(sp), "Deccelerate time");
	EXPECT_EQ(welt->get_time_multiplier(), before + 2);
	{
		// The flag is global, so it is set around these two calls only. Both tools must do nothing
		// meanwhile.
		umgebung_t::network_game = true;
		run(speed, welt, "-1");
		pax.init(welt, sp);
		umgebung_t::network_game = false;
	}
	EXPECT_EQ(welt->get_time_multiplier(), before + 2);
	// Still the opposite of the first value: pax was switched once before the network game, and a
	// second switch would have brought the first value back.
	EXPECT_NE((bool)s.get_show_pax(), shown);

	// Nothing to undo: only the asking copy hears of it.
	wkz_undo_t undo;
	undo.init(welt, sp);
	EXPECT_TRUE(news.shown.empty());
	// Marks the command as given on this copy; without the flag the same failure above stays
	// silent.
	undo.flags = werkzeug_t::WFL_LOCAL;
	undo.init(welt, sp);
	EXPECT_EQ(news.shown, std::vector<std::string>{ "UNDO failed!" });
}


TEST(simple_tools, fill_trees_only_with_tree_kinds)
{
	wkz_fill_trees_t tool;
	tool.set_icon(7);
	{
		// In a block of its own, so that this world is gone before the object data is loaded.
		tiny_world_t w(16, 16);
		EXPECT_EQ(tool.get_icon(nullptr), 0xFFFF) << "no tree kinds, no icon";
		EXPECT_FALSE(run(tool, w.get(), "100"));
		EXPECT_EQ(squares_with_objects(w), 0u);
	}
	// Declared before the world and therefore destroyed after it, so the tree kinds outlive the
	// trees planted from them.
	demo_data_t data;
	tiny_world_t w(16, 16);
	EXPECT_EQ(tool.get_icon(nullptr), 7);
	EXPECT_FALSE(run(tool, w.get(), nullptr));
	EXPECT_EQ(squares_with_objects(w), 0u) << "no density, no trees";
	EXPECT_FALSE(run(tool, w.get(), "100"));
	EXPECT_GT(squares_with_objects(w), 0u);
	for (sint16 y = 0; y < 16; y++) {
		for (sint16 x = 0; x < 16; x++) {
			// Whatever lies on a square must include a tree, which shows that the count above came
			// from planting.
			if (w.ground(x, y)->get_top()) {
				EXPECT_NE(w.ground(x, y)->suche_obj(ding_t::baum), nullptr) << x << "," << y;
			}
		}
	}
}


TEST(simple_tools, increase_industry_builds_through_the_factory_builder)
{
	wkz_increase_industry_t tool;
	EXPECT_STREQ(tool.get_tooltip(nullptr), "Increase Industry density");
	{
		tiny_world_t w(16, 16);
		EXPECT_FALSE(tool.init(w.get(), w.player(0)));
		EXPECT_TRUE(w.get()->get_fab_list().empty()) << "no factory kinds: harmless";
	}
	demo_data_t data;
	tiny_world_t w(160, 160);
	w.add_players();
	// The builder is given the new world before the tool asks it for factories.
	fabrikbauer_t::neue_karte(w.get());
	// False here as well as without factory kinds, so only the factory list tells whether anything
	// was built.
	EXPECT_FALSE(tool.init(w.get(), w.player(0)));
	EXPECT_FALSE(w.get()->get_fab_list().empty());
}


// Adds nothing to the gui fixture; it gives these tests a suite name of their own.
class underground_overlay_test : public gui_world_test_t
{
};

TEST_F(underground_overlay_test, the_slice_height_over_the_selected_icon)
{
	view_reset_t reset;
	karte_t* const welt = world->get();
	wkz_show_underground_t tool;
	tool.set_icon(3);
	tool.set_default_param("C");
	gui_recorder_t rec;
	// Clears the recorder before each drawing, so a log holds one overlay only and "" means
	// nothing was drawn.
	auto overlay = [&] {
		rec.clear();
		tool.draw_icon_overlay(welt, koord(40, 60));
		return rec.log();
	};

	// Begins with the icon, 3, and the position handed to the overlay, 40,60.
	std::string const highlight = "display_base_img_blend(3,40,60,0,18672,0,1)";
	EXPECT_EQ(overlay(), "") << "not selected";
	grund_t::set_underground_mode(1, 127);
	EXPECT_EQ(overlay(), "") << "the underground view is not the slice tool's";

	grund_t::set_underground_mode(2, -3);
	std::string const sliced = overlay();
	EXPECT_TRUE(rec.has(highlight)) << sliced;
	// The number is the slice level as text, 4 to the right of and 4 below the overlay's position:
	// 40,60 becomes 44,64.
	EXPECT_TRUE(rec.has("display_text_proportional_len_clip(44,64,4,171,-1) \"-3\"")) << sliced;

	// Without a parameter the tool is the underground switch: the highlight, no number.
	tool.set_default_param(nullptr);
	EXPECT_EQ(overlay(), "") << "not the sliced view's";
	grund_t::set_underground_mode(1, 127);
	std::string const underground = overlay();
	EXPECT_TRUE(rec.has(highlight)) << underground;
	EXPECT_EQ(underground.find("display_text_proportional_len_clip"), std::string::npos) << underground;
	tool.set_icon(0xFFFF);
	EXPECT_EQ(overlay(), "") << "no icon";
}


// The city car level is the whole world's: in a network game only the
// public player sets it (the display window offers it to nobody else, and
// a client's command for its own company changes nothing on any copy).
TEST(simple_tools, city_car_level_in_a_network_game_only_for_the_public_player)
{
	tiny_world_t w;
	karte_t* const welt = w.get();
	// Each case starts at level 3 and asks for 9, so 9 means the command was obeyed and 3 that it
	// was refused. Player 255 stands for no player at all, which is refused in a network game like
	// company 0.
	struct
	{
		bool network;
		uint8 player;
		sint32 level;
	} const cases[] = { { false, 0, 9 }, { true, 0, 3 }, { true, 1, 9 }, { true, 255, 3 } };
	for (auto const& c : cases) {
		SCOPED_TRACE(testing::Message() << "network " << c.network << ", player " << (int)c.player);
		// Set anew each time, since an obeyed case leaves 9 behind in the shared world.
		welt->get_settings().set_verkehr_level(3);
		umgebung_t::network_game = c.network;
		wkz_traffic_level_t tool;
		run(tool, welt, "9", c.player == 255 ? nullptr : w.player(c.player));
		umgebung_t::network_game = false;
		EXPECT_EQ(welt->get_settings().get_verkehr_level(), c.level);
	}
}
