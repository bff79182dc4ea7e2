// The player command: what each letter changes, and that it changes only
// what its sender may change.
#include <gtest/gtest.h>

#include <string>

#include "kolwerkz.h"
#include "player/spieler.h"
#include "tiny_world.h"

namespace {

template<class T> void run(karte_t* welt, spieler_t* sp, std::string const& param)
{
	T tool;
	tool.set_default_param(param.c_str());
	tool.init(welt, sp);
}

}  // namespace

TEST(player_command, colours_change_for_their_own_sender_only)
{
	tiny_world_t w;
	w.add_players();
	spieler_t* const anna = w.player(0);
	spieler_t* const bert = w.player(2);
	uint8 const bert1 = bert->get_player_color1(), bert2 = bert->get_player_color2();

	run<wkz_change_player_t>(w.get(), anna, "c,0,48,216");
	EXPECT_EQ(anna->get_player_color1(), 48);
	EXPECT_EQ(anna->get_player_color2(), 216);
	// The same colour twice is allowed.
	run<wkz_change_player_t>(w.get(), anna, "c,0,8,8");
	EXPECT_EQ(anna->get_player_color1(), 8);
	EXPECT_EQ(anna->get_player_color2(), 8);

	struct case_t { spieler_t* sender; char const* param; };
	for (case_t const c : { case_t{ bert, "c,0,64,72" },      // someone else's colours
	                        case_t{ nullptr, "c,0,64,72" },   // no sender
	                        case_t{ anna, "c,0,64" },         // a colour missing
	                        case_t{ anna, "c,9,64,72" } }) {  // no such player
		run<wkz_change_player_t>(w.get(), c.sender, c.param);
		EXPECT_EQ(anna->get_player_color1(), 8) << c.param;
		EXPECT_EQ(anna->get_player_color2(), 8) << c.param;
	}
	EXPECT_EQ(bert->get_player_color1(), bert1);
	EXPECT_EQ(bert->get_player_color2(), bert2);
}

TEST(player_command, a_human_player_is_not_switched_like_a_computer_player)
{
	tiny_world_t w;
	w.add_players();
	spieler_t* const bert = w.player(2);
	bert->set_active(false);
	w->get_settings().set_player_active(2, false);
	for (char const* const param : { "a,2,1", "a,2,2" }) {
		run<wkz_change_player_t>(w.get(), w.player(1), param);
		EXPECT_FALSE(bert->is_active()) << param;
	}
	run<wkz_change_player_t>(w.get(), w.player(1), "a,7,1");  // an empty slot changes nothing
	EXPECT_EQ(w->get_spieler(7), nullptr);
}
