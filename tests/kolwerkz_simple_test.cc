// The simple tools of world actions and the underground view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "gui/news_sink.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tiny_world.h"

namespace {

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

struct view_reset_t
{
	~view_reset_t()
	{
		grund_t::set_underground_mode(0, 127);
		wkz_show_underground_t::save_underground_level = -128;
	}
};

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
	grund_t::set_underground_mode(2, 3);
	run(tool, welt, "U");
	EXPECT_EQ(grund_t::underground_mode, 1);
	run(tool, welt, "U");
	EXPECT_EQ(grund_t::underground_mode, 2);
	EXPECT_EQ(grund_t::underground_level, 3);

	// I stops at 20; D at the water level minus 5.
	for (int i = 0; i < 30; i++) {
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
	EXPECT_EQ(grund_t::underground_mode, 0);
	EXPECT_TRUE(run(tool, welt, "C"));
	EXPECT_EQ(grund_t::underground_mode, 0);
	EXPECT_EQ(tool.work(welt, w.player(0), koord3d(2, 2, 4)), nullptr);
	EXPECT_EQ(grund_t::underground_mode, 2);
	EXPECT_EQ(grund_t::underground_level, 4);
	EXPECT_STREQ(tool.get_tooltip(nullptr), "sliced underground mode");
	EXPECT_FALSE(run(tool, welt, "C"));
	EXPECT_EQ(grund_t::underground_mode, 0);

	EXPECT_FALSE(run(tool, welt, "X"));
	EXPECT_EQ(grund_t::underground_mode, 0);
	EXPECT_FALSE(tool.is_selected(welt));
}


TEST(simple_tools, world_switches_time_speed_and_undo)
{
	tiny_world_t w;
	recording_news_t news;
	karte_t* const welt = w.get();
	spieler_t* const sp = w.player(0);
	settings_t& s = welt->get_settings();

	wkz_toggle_pax_station_t pax;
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
	run(speed, welt, "2");
	EXPECT_STREQ(speed.get_tooltip(sp), "Accelerate time");
	EXPECT_EQ(welt->get_time_multiplier(), before + 2);
	run(speed, welt, nullptr);
	EXPECT_STREQ(speed.get_tooltip(sp), "Deccelerate time");
	EXPECT_EQ(welt->get_time_multiplier(), before + 2);
	{
		umgebung_t::network_game = true;
		run(speed, welt, "-1");
		pax.init(welt, sp);
		umgebung_t::network_game = false;
	}
	EXPECT_EQ(welt->get_time_multiplier(), before + 2);
	EXPECT_NE((bool)s.get_show_pax(), shown);

	// Nothing to undo: only the asking copy hears of it.
	wkz_undo_t undo;
	undo.init(welt, sp);
	EXPECT_TRUE(news.shown.empty());
	undo.flags = werkzeug_t::WFL_LOCAL;
	undo.init(welt, sp);
	EXPECT_EQ(news.shown, std::vector<std::string>{ "UNDO failed!" });
}
