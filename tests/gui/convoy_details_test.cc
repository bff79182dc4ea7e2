// The convoy details window: the summary, one block per vehicle with the
// most it can earn, and the sell and withdraw buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "gui/convoi_detail.h"
#include "gui/gui_vehicleinfo.h"
#include "gui/kolwin.h"
#include "gui_test_kit.h"
#include "kolconvoi.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_vehicles.h"
#include "utils/kolstring.h"
#include "../vehicle/convoy_vehicle_fixture.h"
#include "vehicle/kolvehikel.h"

namespace {

// "Gold" (300 a unit, speed bonus 10) in the road vehicles "Coach" and the
// tram "Tramcar", 10 each; "Skip" carries 30 of worthless coal; none of them
// costs anything to run.
std::vector<pak_node_t> earners()
{
	std::vector<pak_node_t> n = { good_node("Gold", { .value = 300, .speed_bonus = 10, .unit = "bars" }) };
	struct
	{
		char const* name;
		uint8 wt;
		char const* freight;
		uint16 capacity;
	} const kinds[] = { { "Coach", road_wt, "Gold", 10 }, { "Tramcar", tram_wt, "Gold", 10 }, { "Skip", road_wt, "Coal", 30 } };
	for (auto const& k : kinds) {
		pak_vehicle_t v;
		v.wt = k.wt;
		v.zuladung = k.capacity;
		v.freight = k.freight;
		v.betriebskosten = 0;
		n.push_back(vehicle_node(k.name, v));
	}
	return n;
}

class convoy_details : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		w = std::make_unique<convoy_vehicle_world_t>(16, earners());
		win_attach_world(w->world.get());
		create_tool_tables();
	}
	void TearDown() override
	{
		reset_gui_state();
		for (convoi_t* cnv : convoys) {
			cnv->destroy();
		}
		w.reset();  // the ways' descriptors let go of their builder tools first
		free_tool_tables();
		gui_test_t::TearDown();
	}

	// A convoy of the kinds, standing in a depot that is not on the map.
	convoihandle_t convoy(std::vector<char const*> const& kinds, spieler_t* sp = nullptr)
	{
		spieler_t* const owner = sp ? sp : w->player();
		convoi_t* const cnv = new convoi_t(owner);
		koord3d const home = w->ground(3, 3)->get_pos();
		for (char const* kind : kinds) {
			vehikel_t* const v = vehikelbauer_t::baue(home, owner, nullptr, vehikelbauer_t::get_info(kind));
			v->set_flag(ding_t::off_map);
			EXPECT_TRUE(cnv->add_vehikel(v));
		}
		cnv->set_home_depot(home);
		convoys.push_back(cnv);
		return cnv->self;
	}
	static convoi_detail_t* open(convoihandle_t c, int x = 0, int y = 0)
	{
		convoi_detail_t* const win = new convoi_detail_t(c);
		EXPECT_GE(win_open_at(x, y, win, WIN_PLAIN, convoi_detail_t::magic_of(c)), 0);
		return win;
	}
	// The text drawn just after the first text that reads label, and its colour.
	static std::pair<std::string, int> after(gui_recorder_t const& rec, std::string const& label)
	{
		std::vector<gui_recorder_t::call_t> const texts = rec.named("display_text_proportional_len_clip");
		for (size_t i = 0; i + 1 < texts.size(); i++) {
			if (texts[i].text == label) {
				return { texts[i + 1].text, texts[i + 1].args[3] };
			}
		}
		return { "", -1 };
	}
	static bool drew(gui_recorder_t const& rec, std::string const& prefix)
	{
		for (gui_recorder_t::call_t const& call : rec.named("display_text_proportional_len_clip")) {
			if (call.text.rfind(prefix, 0) == 0) {
				return true;
			}
		}
		return false;
	}
	static std::string money(double cents)
	{
		char text[64];
		money_to_string(text, cents / 100.0, true);
		return text;
	}

	std::unique_ptr<convoy_vehicle_world_t> w;
	std::vector<convoi_t*> convoys;
};

} // namespace


TEST_F(convoy_details, the_most_income_follows_the_speed_against_the_average)
{
	ASSERT_EQ(w->world->get_average_speed(road_wt), 60);
	ASSERT_LE(w->world->get_average_speed(tram_wt), 0);  // nobody drove trams yet
	struct
	{
		char const* kind;
		sint32 kmh;
		sint64 income;  // hundredths
		int colour;
	} const cases[] = {
		{ "Coach", 120, 2000, 240 },   // twice the average: 10 x 300 x (10 x 100 + 1000) / 3000
		{ "Coach", 30, 500, 240 },     // half: 10 x 300 x (10 x -50 + 1000) / 3000
		{ "Coach", 6, 125, 240 },      // so slow that the base factor's 125 pays more
		{ "Tramcar", 120, 1000, 240 }, // no average for trams: no bonus, and no division by it
		{ "Skip", 120, 0, 131 },       // worthless freight earns exactly nothing
	};
	for (auto const& c : cases) {
		convoihandle_t const cnv = convoy({ c.kind });
		cnv->set_full_load_speed_kmh(c.kmh);
		convoi_detail_t* const win = open(cnv);
		gui_recorder_t rec;
		redraw();
		std::pair<std::string, int> const shown = after(rec, "Max income:");
		EXPECT_EQ(shown.first, money((double)c.income)) << c.kind << " at " << c.kmh;
		EXPECT_EQ(shown.second, c.colour) << c.kind << " at " << c.kmh;
		win_close(win);
	}
}


TEST_F(convoy_details, blocks_show_power_freight_or_running_cost_and_take_their_lines)
{
	convoihandle_t const cnv = convoy({ "Loco", "Wagon" });
	convoi_detail_t* const win = open(cnv);
	gui_recorder_t rec;
	redraw();
	int const lh = font_line_height;
	// The engine: power and gear, no freight, its running cost as a loss.
	EXPECT_TRUE(drew(rec, "Power: 2000 kW, Gear: 1.25"));
	std::pair<std::string, int> const loco = after(rec, "Max income:");
	EXPECT_EQ(loco.first, money(-300));
	EXPECT_EQ(loco.second, 131);
	// The wagon: its empty capacity in the category's name, then "leer".
	bool empty_wagon = false;
	for (gui_recorder_t::call_t const& call : rec.named("display_multiline_text")) {
		empty_wagon |= call.text.rfind("0/30tonnes ", 0) == 0 && call.text.find("\n  leer\n") != std::string::npos;
	}
	EXPECT_TRUE(empty_wagon);
	// Loco 6 lines, the wagon 5 and 2 freight lines: every block ends with an empty line.
	EXPECT_EQ(win->get_rows().get_groesse().y, (7 + 8) * lh);
	EXPECT_TRUE(drew(rec, "Leistung: 2000 kW"));
	EXPECT_TRUE(drew(rec, "Station tiles: "));
	EXPECT_TRUE(drew(rec, "Restwert: "));
	win_close(win);
}


// Blocks past 16 bits of pixels (a long train of many freight lines) end at
// the last whole line that fits, instead of wrapping round to a height the
// pane cannot scroll.
TEST_F(convoy_details, rows_past_sixteen_bits_of_height_end_at_their_last_whole_line)
{
	int const saved = font_line_height;
	font_line_height = 3000;  // two blocks of this height pass 32767 pixels as a long train does
	convoihandle_t const cnv = convoy({ "Loco", "Wagon" });
	convoi_detail_t* const win = open(cnv);
	redraw();
	EXPECT_EQ(win->get_rows().get_groesse().y, 32767 / font_line_height * font_line_height);
	win_close(win);
	font_line_height = saved;
}


TEST_F(convoy_details, sell_and_withdraw_go_through_the_convoy_tool_for_the_owner_only)
{
	convoihandle_t const own = convoy({ "Coach" });
	convoihandle_t const foreign = convoy({ "Coach" }, w->world.player(2));
	struct
	{
		convoihandle_t cnv;
		bool own;
	} const cases[] = { { own, true }, { foreign, false } };
	for (auto const& c : cases) {
		convoi_detail_t* const win = open(c.cnv);
		redraw();
		EXPECT_EQ(win->get_sell_button().is_enabled(), c.own);
		EXPECT_EQ(win->get_withdraw_button().is_enabled(), c.own);
		EXPECT_EQ(win->get_withdraw_button().pressed, c.cnv->get_withdraw());
		tool_recorder_t tools;
		for (button_t const* b : { &win->get_withdraw_button(), &win->get_sell_button() }) {
			click(b->get_pos().x + 2, GUI_TITLEBAR_HEIGHT + b->get_pos().y + 2);
		}
		if (c.own) {
			ASSERT_EQ(tools.commands.size(), 2u);
			std::string const id = std::to_string(c.cnv.get_id());
			EXPECT_EQ(tools.commands[0].id, wkz_change_convoi_t::tool_id);
			EXPECT_EQ(tools.commands[0].param, "w," + id);
			EXPECT_EQ(tools.commands[1].param, "x," + id);
		}
		else {
			EXPECT_TRUE(tools.commands.empty());
		}
		win_close(win);
	}
}


TEST_F(convoy_details, the_window_closes_once_its_convoy_is_gone)
{
	convoihandle_t const cnv = convoy({ "Coach" });
	open(cnv);
	redraw();
	EXPECT_EQ(win_count(), 1u);
	convoys.back()->destroy();
	convoys.pop_back();
	redraw();
	redraw();
	EXPECT_EQ(win_count(), 0u);
}


// The purchase month is a month count from January of year 0: one bought
// before year 0 shows its own month and its negative year.
TEST_F(convoy_details, the_purchase_date_before_year_zero_shows_its_month_and_year)
{
	struct
	{
		sint32 month_count;
		char const* shown;
	} const cases[] = {
		{ 0, "Manufactured: January 0" },
		{ 23171, "Manufactured: December 1930" },
		{ -1, "Manufactured: December -1" },
		{ -12, "Manufactured: January -1" },
		{ -13, "Manufactured: December -2" },
		{ -32768 * 12, "Manufactured: January -32768" },
	};
	for (auto const& c : cases) {
		convoihandle_t const cnv = convoy({ "Coach" });
		cnv->get_vehikel(0)->set_insta_zeit(c.month_count);
		convoi_detail_t* const win = open(cnv);
		gui_recorder_t rec;
		redraw();
		EXPECT_TRUE(drew(rec, c.shown)) << c.month_count;
		win_close(win);
	}
}


// The buttons act for the player at the controls only, also before the
// window's first frame and after a change of player since its last one.
TEST_F(convoy_details, another_players_convoy_is_neither_sold_nor_withdrawn_between_frames)
{
	convoihandle_t const mine = convoy({ "Coach" });
	convoihandle_t const foreign = convoy({ "Coach" }, w->world.player(2));
	struct
	{
		convoihandle_t cnv;
		bool drawn_as_owner;  // the last frame was drawn while the owner played
	} const cases[] = { { foreign, false }, { mine, true } };
	for (auto const& c : cases) {
		convoi_detail_t* const win = open(c.cnv);
		if (c.drawn_as_owner) {
			redraw();
			w->world->change_active_player(2, true);
		}
		EXPECT_EQ(win->get_sell_button().is_enabled(), c.drawn_as_owner);
		tool_recorder_t tools;
		for (button_t const* b : { &win->get_withdraw_button(), &win->get_sell_button() }) {
			click(b->get_pos().x + 2, GUI_TITLEBAR_HEIGHT + b->get_pos().y + 2);
		}
		EXPECT_TRUE(tools.commands.empty()) << c.cnv.get_id();
		EXPECT_FALSE(c.cnv->get_withdraw());
		w->world->change_active_player(0, true);
		win_close(win);
	}
}
