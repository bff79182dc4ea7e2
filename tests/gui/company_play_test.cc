// A second company founded and played through the windows: its slot in the
// player list given a type and created, the controls switched to it, a road
// built at its cost, and the money of both companies seen in their windows.
#include "play_world.h"

#include <string>

#include "boden/wege/weg.h"
#include "dataobj/settings.h"
#include "gui/components/gui_combobox.h"
#include "gui/ki_kontroll.h"
#include "gui/money_frame.h"
#include "utils/kolstring.h"

namespace {

class company_play : public play_test_t
{
protected:
	// The player list by its key.
	ki_kontroll_t* player_list()
	{
		move_to(300, 300);
		play_key('P');
		auto* const win = dynamic_cast<ki_kontroll_t*>(win_find_magic((sint32)ki_kontroll_t::MAGIC));
		if (win) {
			win_move_to(win, 0, 40);
		}
		return win;
	}

	// An entry of a closed combo box of the window picked from its list.
	void choose(gui_frame_t* win, gui_combobox_t& box, int entry)
	{
		koord const at = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + box.get_pos();
		play_click(at.x + 30, at.y + 7);
		ASSERT_TRUE(box.is_dropped());
		play_click(at.x + 30, at.y + 16 + entry * font_line_height + font_line_height / 2);
	}

	static constexpr uint32 road_tools = 3;
};

} // namespace


TEST_F(company_play, a_second_company_founded_switched_to_and_paying_its_own_way)
{
	ki_kontroll_t* const list = player_list();
	ASSERT_NE(list, nullptr);
	ASSERT_EQ(welt->get_spieler(2), nullptr);
	choose(list, list->get_type_choice(2), 1);  // "Manual (Human)"
	EXPECT_EQ(welt->get_settings().get_player_type(2), 1);
	click_component(list, list->get_ai_button(2));
	spieler_t* const second = welt->get_spieler(2);
	ASSERT_NE(second, nullptr) << "the slot got no company";
	redraw();
	EXPECT_TRUE(list->get_player_button(2).is_visible());
	EXPECT_FALSE(list->get_type_choice(2).is_visible());

	// The controls go to the new company through its arrow.
	click_component(list, list->get_active_button(2));
	ASSERT_EQ(welt->get_active_player_nr(), 2);
	win_close(list);

	sint64 const first_cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	sint64 const second_cash = second->get_finance_history_year(0, spieler_t::COST_CASH);
	open_palette(road_tools);
	werkzeug_t* const road = tool_named(road_tools, "Road");
	ASSERT_NE(road, nullptr);
	click_tool(road_tools, road);
	ASSERT_EQ(welt->get_werkzeug(2), road);
	ASSERT_TRUE(click_square(koord(4, 10)));
	ASSERT_TRUE(click_square(koord(20, 10)));
	weg_t const* const built = world->ground(12, 10)->get_weg(road_wt);
	ASSERT_NE(built, nullptr);
	EXPECT_EQ(built->get_besitzer(), second);
	EXPECT_LT(second->get_finance_history_year(0, spieler_t::COST_CASH), second_cash) << "the road cost the new company nothing";
	EXPECT_EQ(player()->get_finance_history_year(0, spieler_t::COST_CASH), first_cash) << "the first company paid for it";

	// The list shows each company's own money; the finances key opens the new one's.
	ki_kontroll_t* const again = player_list();
	ASSERT_NE(again, nullptr);
	redraw();
	char money[64];
	money_to_string(money, second->get_konto_als_double(), true);
	EXPECT_STREQ(again->get_cash_label(2).get_text_pointer(), money);
	money_to_string(money, player()->get_konto_als_double(), true);
	EXPECT_STREQ(again->get_cash_label(0).get_text_pointer(), money);
	EXPECT_TRUE(again->get_active_button(2).pressed);
	win_close(again);
	move_to(300, 300);
	play_key('f');
	money_frame_t* const money_win = dynamic_cast<money_frame_t*>(win_top_frame());
	ASSERT_NE(money_win, nullptr);
	EXPECT_TRUE(money_win->belongs_to(second));

	// And back to the first company.
	ki_kontroll_t* const back = player_list();
	ASSERT_NE(back, nullptr);
	click_component(back, back->get_active_button(0));
	EXPECT_EQ(welt->get_active_player_nr(), 0);
}
