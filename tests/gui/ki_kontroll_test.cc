// The player list: its rows follow the players, and every change it asks
// for goes through the world's player commands and tools.
#include <gtest/gtest.h>

#include <string>

#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "gui/ki_kontroll.h"
#include "gui/kolwin.h"
#include "gui/money_frame.h"
#include "gui/password_frame.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "gui_test_kit.h"

namespace {

class player_list : public gui_world_test_t
{
protected:
	ki_kontroll_t* open()
	{
		ki_kontroll_t* const w = new ki_kontroll_t(world->get());
		EXPECT_GE(win_open_at(272, 160, w, WIN_PLAIN, (sint32)ki_kontroll_t::MAGIC), 0);
		return w;
	}
	static void draw(ki_kontroll_t* w) { w->zeichnen(win_pos_of(w), w->get_fenstergroesse()); }
	static std::string text(gui_label_t const& l) { return l.get_text_pointer() ? l.get_text_pointer() : ""; }
};

struct network_game_t
{
	network_game_t() { umgebung_t::network_game = true; }
	~network_game_t() { umgebung_t::network_game = false; }
};

}  // namespace

TEST_F(player_list, the_computer_switch_sends_the_negated_active_flag)
{
	spieler_t* const slot5 = world->player(5);
	ki_kontroll_t* const w = open();
	tool_recorder_t tools;
	slot5->set_active(true);
	w->action_triggered(&w->get_ai_button(5), value_t(0L));
	slot5->set_active(false);
	w->action_triggered(&w->get_ai_button(5), value_t(0L));
	ASSERT_EQ(tools.commands.size(), 2u);
	EXPECT_EQ(tools.commands[0].id, wkz_change_player_t::tool_id);
	EXPECT_EQ(tools.commands[0].param, "a,5,0");
	EXPECT_EQ(tools.commands[1].param, "a,5,1");
	EXPECT_EQ(tools.commands[1].player, world->get()->get_active_player_nr());
}

TEST_F(player_list, empty_slots_offer_the_player_types)
{
	ki_kontroll_t* w = open();
	EXPECT_EQ(w->get_type_choice(6).count_elements(), 4);
	EXPECT_TRUE(w->get_type_choice(6).is_visible());
	EXPECT_FALSE(w->get_type_choice(0).is_visible());
	EXPECT_FALSE(w->get_player_button(6).is_visible());
	EXPECT_STREQ(w->get_player_button(0).get_text(), world->player(0)->get_name());

	// A type chosen for an empty slot goes to the settings.
	w->action_triggered(&w->get_type_choice(6), value_t(2L));
	EXPECT_EQ(world->get()->get_settings().get_player_type(6), 2);
	w->action_triggered(&w->get_type_choice(6), value_t(0L));
	EXPECT_EQ(world->get()->get_settings().get_player_type(6), 0);
	EXPECT_EQ(w->get_type_choice(6).get_selection(), 0);
	win_close(w);

	// In a network game with the public player locked only the two plain
	// types are offered, the computer players again once it is unlocked.
	network_game_t net;
	world->player(1)->unlock(false);
	w = open();
	EXPECT_EQ(w->get_type_choice(6).count_elements(), 2);
	world->player(1)->unlock(true);
	ki_kontroll_t::update_open_window();
	EXPECT_EQ(w->get_type_choice(6).count_elements(), 4);
}

TEST_F(player_list, rows_follow_players_that_come_and_go)
{
	ki_kontroll_t* const w = open();
	ASSERT_EQ(world->get()->get_spieler(4), nullptr);
	// The world creates a player: the next refresh shows its name in place of the choice.
	world->get()->request_player_change(karte_t::CHANGE_CREATE, 4, 1, false);
	ASSERT_NE(world->get()->get_spieler(4), nullptr);
	EXPECT_FALSE(w->get_type_choice(4).is_visible());
	EXPECT_TRUE(w->get_player_button(4).is_visible());
	EXPECT_STREQ(w->get_player_button(4).get_text(), world->get()->get_spieler(4)->get_name());
	world->get()->request_player_change(karte_t::CHANGE_DELETE, 4, 0, false);
	EXPECT_TRUE(w->get_type_choice(4).is_visible());
	EXPECT_FALSE(w->get_player_button(4).is_visible());

	// The first slot is never left empty: a bankrupt first player is
	// replaced at once, and the row names the new one, not the one gone.
	world->get()->dissolve_player(0);
	ki_kontroll_t::update_open_window();
	ASSERT_NE(world->get()->get_spieler(0), nullptr);
	EXPECT_TRUE(w->get_player_button(0).is_visible());
	EXPECT_EQ(w->get_player_button(0).get_text(), world->get()->get_spieler(0)->get_name());
	draw(w);
}

TEST_F(player_list, cash_bankruptcy_and_freeplay)
{
	spieler_t* const anna = world->player(0);
	spieler_t* const pub = world->player(1);
	ki_kontroll_t* const w = open();
	draw(w);
	EXPECT_EQ(w->get_cash_label(0).get_color(), 240);
	EXPECT_EQ(text(w->get_cash_label(3)), "");

	for (spieler_t* const sp : { anna, pub }) {
		sp->book(-sp->get_konto() - 500, spieler_t::COST_CONSTRUCTION);
		sp->calc_finance_history();
	}
	draw(w);
	EXPECT_EQ(text(w->get_cash_label(0)), "Company bankrupt");
	EXPECT_EQ(w->get_cash_label(0).get_color(), 131);
	EXPECT_EQ(w->get_cash_label(0).get_pos().x, w->get_fenstergroesse().x - 4);
	EXPECT_EQ(text(w->get_cash_label(1)), "-5.00$") << "the public player is never bankrupt";
	EXPECT_EQ(w->get_cash_label(1).get_color(), 131);
	world->get()->get_settings().set_freeplay(true);
	draw(w);
	EXPECT_EQ(text(w->get_cash_label(0)), "-5.00$");
	EXPECT_TRUE(w->get_freeplay_button().pressed);

	// The freeplay switch asks the world, which follows its own rules.
	world->get()->get_settings().set_allow_player_change(1);
	w->action_triggered(&w->get_freeplay_button(), value_t(0L));
	EXPECT_FALSE(world->get()->get_settings().is_freeplay());
	world->get()->get_settings().set_allow_player_change(0);
	pub->unlock(false);
	draw(w);
	EXPECT_FALSE(w->get_freeplay_button().is_enabled());
}

TEST_F(player_list, locks_and_the_password_window)
{
	spieler_t* const bert = world->player(2);
	ki_kontroll_t* const w = open();
	draw(w);
	EXPECT_EQ(w->get_lock_button(2).background_colour, 140);
	EXPECT_EQ(w->get_lock_button(7).background_colour, 140) << "no player";

	bert->unlock(false, true);
	draw(w);
	EXPECT_EQ(w->get_lock_button(2).background_colour, 171);
	w->action_triggered(&w->get_lock_button(2), value_t(0L));
	EXPECT_EQ(win_find_magic(142), nullptr) << "pending: nothing opens";

	bert->unlock(false, false);
	draw(w);
	EXPECT_EQ(w->get_lock_button(2).background_colour, 131);
	w->action_triggered(&w->get_lock_button(2), value_t(0L));
	EXPECT_NE(dynamic_cast<password_frame_t*>(win_find_magic(142)), nullptr);

	// The name opens the player's finances.
	w->action_triggered(&w->get_player_button(2), value_t(0L));
	EXPECT_NE(dynamic_cast<money_frame_t*>(win_find_magic(30)), nullptr);
}

// A computer type for an empty slot brings its switch, "slot empty" takes it away.
TEST_F(player_list, a_computer_type_shows_the_switch_of_an_empty_slot)
{
	ki_kontroll_t* const w = open();
	auto const switch_drawn = [&](int slot) {
		gui_recorder_t rec;
		draw(w);
		koord const p = win_pos_of(w) + koord(0, GUI_TITLEBAR_HEIGHT) + w->get_ai_button(slot).get_pos();
		return rec.has("display_fillbox_wh_clip(" + std::to_string(p.x) + "," + std::to_string(p.y) + ",11,11,240,1)");
	};
	EXPECT_FALSE(switch_drawn(5));
	w->action_triggered(&w->get_type_choice(5), value_t(2L));
	EXPECT_TRUE(switch_drawn(5));
	EXPECT_TRUE(switch_drawn(6)) << "the settings give slot 6 a computer type";
	EXPECT_FALSE(switch_drawn(7));
	w->action_triggered(&w->get_type_choice(5), value_t(0L));
	EXPECT_FALSE(switch_drawn(5));
}

// A scripted scenario that forbids switching players: no type choices, lock
// boxes or arrows; the computer switches follow the players all the same.
TEST_F(player_list, a_scenario_may_forbid_switching_players)
{
	scenario_t* const scenario = world->get()->get_scenario();
	ASSERT_NE(scenario, nullptr);
	scenario->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
	EXPECT_TRUE(scenario->is_tool_allowed(nullptr, wkz_switch_player_t::tool_id, -1));
	scenario->apply_forbid_rule(new scenario_t::forbidden_t(scenario_t::forbidden_t::tool_rule, 15,
		wkz_switch_player_t::tool_id, -1), true);
	EXPECT_FALSE(scenario->is_tool_allowed(nullptr, wkz_switch_player_t::tool_id, -1));
	EXPECT_FALSE(scenario->is_tool_allowed(world->player(0), wkz_switch_player_t::tool_id, 2)) << "every player, every way";
	EXPECT_TRUE(scenario->is_tool_allowed(nullptr, wkz_change_player_t::tool_id, -1));

	ki_kontroll_t* const w = open();
	gui_recorder_t rec;
	draw(w);
	koord const origin = win_pos_of(w) + koord(0, GUI_TITLEBAR_HEIGHT);
	auto const drawn_at = [&](char const* primitive, gui_komponente_t const& k) {
		koord const p = origin + k.get_pos();
		std::string const at = std::string(primitive) + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ",";
		for (gui_recorder_t::call_t const& c : rec.calls) {
			if (c.str().rfind(at, 0) == 0) {
				return true;
			}
		}
		return false;
	};
	EXPECT_FALSE(drawn_at("display_bevel_box_clip", w->get_lock_button(0)));
	EXPECT_FALSE(drawn_at("display_bevel_box_clip", w->get_type_choice(7)));
	EXPECT_TRUE(drawn_at("display_fillbox_wh_clip", w->get_ai_button(6))) << "decided by the refresh";
	scenario->clear_rules();
	scenario->stop();
}
