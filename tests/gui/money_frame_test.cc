// The finances window: the table's texts and colours, the maintenance of a
// month, the status line, the curve choice and the window's record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "gui/kolwin.h"
#include "gui/money_frame.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "gui_test_kit.h"

namespace {

class money_frame : public gui_world_test_t
{
protected:
	money_frame_t* open(spieler_t* sp)
	{
		money_frame_t* const w = new money_frame_t(sp);
		EXPECT_GE(win_open(w, WIN_PLAIN, (sint32)(money_frame_t::FIRST_MAGIC + sp->get_player_nr())), 0);
		return w;
	}
	// One draw of the window, which fills its texts.
	static void draw(money_frame_t* w) { w->zeichnen(win_pos_of(w), w->get_fenstergroesse()); }
	static std::string text(gui_label_t const& l) { return l.get_text_pointer() ? l.get_text_pointer() : "(none)"; }
	// The label of a row's value: this period, or the one before.
	static gui_label_t const& value(money_frame_t* w, int row, bool previous = false)
	{
		return w->get_value_label(row < money_frame_t::TABLE_ROWS ? 2 * row + previous : money_frame_t::TABLE_ROWS + row);
	}
	std::string path() const { return testing::TempDir() + "kol_money_" + std::to_string(getpid()); }
};

}  // namespace

TEST_F(money_frame, titles_rows_and_their_texts)
{
	spieler_t* const anna = world->player(0);
	spieler_t* const bert = world->player(2);
	money_frame_t* const a = open(anna);
	EXPECT_STREQ(a->get_name(), "Finanzen");
	money_frame_t* const b = open(bert);
	EXPECT_STREQ(b->get_name(), "Finances of player 1");
	EXPECT_EQ(b->get_fenstergroesse(), koord(582, 340));
	EXPECT_EQ(b->get_rdwr_id(), 30u);

	bert->book(1234567, spieler_t::COST_TRANSPORTED);
	bert->book(200000, spieler_t::COST_INCOME);
	bert->book(-50000, spieler_t::COST_VEHICLE_RUN);
	bert->book(-12345, spieler_t::COST_CONSTRUCTION);
	draw(b);
	// A count, not money: thousands separators, no decimals, no currency sign.
	EXPECT_EQ(text(value(b, 9)), "1,234,567");
	EXPECT_EQ(text(value(b, 0)), "2,000.00$");
	EXPECT_EQ(text(value(b, 1)), "-500.00$");
	EXPECT_EQ(text(value(b, 7)), "-123.45$");
	// Operating profit 1500 of income 2000: 75 %, with two decimals.
	EXPECT_EQ(text(value(b, 12)), "75.00%");
	struct colour_t { int row; uint8 colour; };
	for (colour_t const c : { colour_t{ 0, 240 }, colour_t{ 1, 131 }, colour_t{ 3, 171 }, colour_t{ 12, 240 } }) {
		EXPECT_EQ(value(b, c.row).get_color(), c.colour) << c.row;
	}
	EXPECT_EQ(text(value(b, 0, true)), "0.00$") << "last year";

	// No income: margin zero, in the zero colour.
	draw(a);
	EXPECT_EQ(text(value(a, 12)), "0.00%");
	EXPECT_EQ(value(a, 12).get_color(), 171);
	EXPECT_EQ(text(b->get_summary_label()), "This Year");

	// Months: the monthly history in the table, the right block still headed "This Year".
	b->get_tabs().set_active_tab_index(1);
	draw(b);
	EXPECT_EQ(text(b->get_period_label()), "This Month");
	EXPECT_EQ(text(b->get_summary_label()), "This Year");
	EXPECT_TRUE(b->get_chart(true).is_visible());
	EXPECT_FALSE(b->get_chart(false).is_visible());
	EXPECT_EQ(text(value(b, 0)), "2,000.00$");
}

TEST_F(money_frame, the_maintenance_of_a_month_follows_its_length)
{
	struct case_t { sint64 sum; uint32 shift; sint64 month; };
	for (case_t const c : { case_t{ 1000, 18, 1000 }, case_t{ 1000, 20, 4000 }, case_t{ 1000, 16, 250 },
	                        case_t{ -1000, 16, -250 }, case_t{ -1001, 17, -501 } }) {
		EXPECT_EQ(money_frame_t::scale_maintenance(c.sum, c.shift), c.month) << c.sum << " " << c.shift;
	}
	spieler_t* const anna = world->player(0);
	world->get()->set_ticks_per_world_month_shift(20);
	spieler_t::change_maintenance(anna, 1000);
	money_frame_t* const w = open(anna);
	draw(w);
	EXPECT_EQ(text(w->get_maintenance_label()), "40.00$");
	EXPECT_EQ(w->get_maintenance_label().get_color(), 240);
	spieler_t::change_maintenance(anna, -3000);
	draw(w);
	EXPECT_EQ(text(w->get_maintenance_label()), "-80.00$");
	EXPECT_EQ(w->get_maintenance_label().get_color(), 131);
}

// Bankruptcy before low wealth before the loan.
TEST_F(money_frame, the_status_line_names_the_worst_state)
{
	spieler_t* const bert = world->player(2);
	money_frame_t* const w = open(bert);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "");

	sint64 const start = bert->get_konto();
	bert->book(-start - 100000, spieler_t::COST_CONSTRUCTION);
	ASSERT_TRUE(bert->neuer_monat());  // overdrawn for a month; no maintenance, so it stays
	ASSERT_EQ(bert->get_konto_ueberzogen(), 1);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "Company bankrupt") << "even while also on loan";
	EXPECT_EQ(w->get_warning_label().get_color(), 131);

	// Assets lift the net wealth above zero, not to a tenth of the starting money.
	bert->book(100000 + start / 20, spieler_t::COST_ASSETS);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "Net wealth near zero");
	EXPECT_EQ(w->get_warning_label().get_color(), 131);

	bert->book(start, spieler_t::COST_ASSETS);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "On loan since 1 month(s)");
	EXPECT_EQ(w->get_warning_label().get_color(), 171);
}

// The window derives cash, net wealth and profits for itself: deriving them
// in the player changed it on the one copy of a network game where the
// window is open, and the month's debt check and the computer players read
// the net wealth.
TEST_F(money_frame, drawing_leaves_the_players_history_as_it_was)
{
	spieler_t* const bert = world->player(2);
	sint64 const start = bert->get_konto();
	bert->book(-start - 100000, spieler_t::COST_CONSTRUCTION);
	bert->book(50000, spieler_t::COST_ASSETS);
	sint64 year[spieler_t::MAX_PLAYER_HISTORY_YEARS][spieler_t::MAX_PLAYER_COST];
	sint64 month[spieler_t::MAX_PLAYER_HISTORY_MONTHS][spieler_t::MAX_PLAYER_COST];
	memcpy(year, bert->get_finance_history_year(), sizeof(year));
	memcpy(month, bert->get_finance_history_month(), sizeof(month));

	money_frame_t* const w = open(bert);
	for (int tab : { 0, 1 }) {
		w->get_tabs().set_active_tab_index(tab);
		draw(w);
		EXPECT_EQ(text(value(w, 13)), "-500.00$") << "net wealth, tab " << tab;
		EXPECT_EQ(text(value(w, 10)), "-1,000.00$") << "cash, tab " << tab;
	}
	EXPECT_EQ(text(w->get_warning_label()), "Company bankrupt");
	EXPECT_EQ(memcmp(year, bert->get_finance_history_year(), sizeof(year)), 0);
	EXPECT_EQ(memcmp(month, bert->get_finance_history_month(), sizeof(month)), 0);
}

TEST_F(money_frame, the_curve_choice_outlives_the_window_and_comes_back_with_the_game)
{
	spieler_t* const bert = world->player(2);
	money_frame_t* w = open(bert);
	EXPECT_TRUE(click(win_pos_of(w).x + 12 + 60, win_pos_of(w).y + GUI_TITLEBAR_HEIGHT + 28 + 14 * 3 + 7));  // "Road toll"
	EXPECT_EQ(money_frame_t::get_chart_mask(2), 1u << 3);
	EXPECT_TRUE(w->get_chart(false).is_curve_shown(3));
	EXPECT_TRUE(w->get_chart(true).is_curve_shown(3));
	EXPECT_FALSE(w->get_chart(false).is_curve_shown(2));
	draw(w);
	EXPECT_TRUE(w->get_row_button(3).pressed);
	EXPECT_FALSE(money_frame_t::get_chart_mask(0)) << "another player's choice";

	win_close(w);
	w = open(bert);
	EXPECT_TRUE(w->get_chart(true).is_curve_shown(3)) << "reopened";
	w->get_tabs().set_active_tab_index(1);
	draw(w);

	// Saved with the game on the Months tab, with one window of an empty slot
	// between: that one is passed over, the next is read.
	money_frame_t* const anna = open(world->player(0));
	(void)anna;
	std::string const file = path();
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		uint32 gone = money_frame_t::FIRST_MAGIC + 9;
		out.rdwr_i32(gone);
		koord p(0, 0);
		p.rdwr(&out);
		uint8 type = WIN_PLAIN;
		out.rdwr_i8(type);
		bool flag = false, months = true;
		out.rdwr_bool(flag);
		out.rdwr_bool(flag);
		out.rdwr_bool(months);
		uint32 mask = 0xFFFF;
		out.rdwr_i32(mask);
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	win_close_all(true);
	money_frame_t::reset_chart_masks();

	loadsave_t in;
	ASSERT_TRUE(in.rd_open(file.c_str()));
	rdwr_all_win(&in);
	EXPECT_FALSE(in.is_error());
	in.close();
	remove(file.c_str());
	EXPECT_EQ(win_count(), 2u);
	EXPECT_EQ(win_find_magic(money_frame_t::FIRST_MAGIC + 9), nullptr);
	money_frame_t* const back = dynamic_cast<money_frame_t*>(win_find_magic(money_frame_t::FIRST_MAGIC + 2));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(money_frame_t::get_chart_mask(2), 1u << 3);
	EXPECT_TRUE(back->get_chart(false).is_curve_shown(3));
	EXPECT_EQ(back->get_tabs().get_active_tab_index(), 1);
	draw(back);
	EXPECT_TRUE(back->get_chart(true).is_visible());
	EXPECT_EQ(money_frame_t::get_chart_mask(0), 0u);
	EXPECT_NE(win_find_magic(money_frame_t::FIRST_MAGIC), nullptr);
}

TEST_F(money_frame, the_headquarters_button_and_view)
{
	spieler_t* const anna = world->player(0);
	spieler_t* const bert = world->player(2);
	// Without a headquarters building to build there is no button; the view is there all the same.
	money_frame_t* const w = open(anna);
	EXPECT_FALSE(w->has_headquarter_button());
	EXPECT_EQ(w->get_headquarter_view().get_location(), koord3d::invalid);

	// Built: the view moves to it at the next frame.
	anna->add_headquarter(1, koord(3, 4));
	draw(w);
	EXPECT_EQ(w->get_headquarter_view().get_location(), world->ground(3, 4)->get_pos());

	// With a headquarters the button is there; another player's is disabled without tooltip.
	bert->add_headquarter(1, koord(5, 5));
	money_frame_t* const b = open(bert);
	ASSERT_TRUE(b->has_headquarter_button());
	EXPECT_STREQ(b->get_headquarter_button().get_text(), "upgrade HQ");
	draw(b);
	EXPECT_FALSE(b->get_headquarter_button().is_enabled());
}

// A running scenario's result takes the status line, except for the public player.
TEST_F(money_frame, a_scenario_shows_its_result)
{
	scenario_t* const scenario = world->get()->get_scenario();
	ASSERT_NE(scenario, nullptr);
	scenario->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
	spieler_t* const anna = world->player(0);
	anna->book(-anna->get_konto() - 100, spieler_t::COST_CONSTRUCTION);
	anna->calc_finance_history();
	money_frame_t* const w = open(anna);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "Scenario complete: 0%") << "not bankruptcy";
	EXPECT_EQ(w->get_warning_label().get_color(), 240);
	spieler_t* const pub = world->player(1);
	pub->book(-pub->get_konto() - 100, spieler_t::COST_CONSTRUCTION);
	money_frame_t* const p = open(pub);
	draw(p);
	EXPECT_EQ(text(p->get_warning_label()), "Company bankrupt");
	scenario->stop();
}


// Two finances windows show the one short description of the scenario:
// each shows the text as it is now, also when the other took the news of
// a change first.
TEST_F(money_frame, every_window_shows_the_scenario_text_of_now)
{
	scenario_t* const scenario = world->get()->get_scenario();
	scenario->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
	money_frame_t* const a = open(world->player(0));
	money_frame_t* const b = open(world->player(2));
	scenario->get_short_description().set_text("Bring coal");
	draw(a);
	draw(b);
	scenario->get_short_description().set_text("Bring coal and steel");
	draw(a);
	draw(b);
	EXPECT_EQ(text(a->get_scenario_label()), "Bring coal and steel");
	EXPECT_EQ(text(b->get_scenario_label()), "Bring coal and steel");
	scenario->stop();
	draw(a);
	EXPECT_EQ(text(a->get_scenario_label()), "(none)");
}


// February of year -5 is in year -5: the status line compares the net
// wealth with that year's starting money, not with year -4's.
TEST_F(money_frame, the_status_line_takes_the_starting_money_of_a_year_before_zero)
{
	settings_t s = tiny_world_t::make_settings(8, 8);
	s.set_starting_year(-5);
	s.set_starting_month(1);
	s.starting_money = 0;
	s.startingmoneyperyear[0] = { -5, 1000000, false };
	s.startingmoneyperyear[1] = { -4, 10000000, false };
	for (int i = 2; i < settings_t::MAX_MONEY_ENTRIES; i++) {
		s.startingmoneyperyear[i] = { 0, 0, false };
	}
	world.reset();
	world = std::make_unique<tiny_world_t>(s);
	world->add_players();
	win_attach_world(world->get());
	spieler_t* const bert = world->player(2);
	sint64 const start = bert->get_konto();
	ASSERT_EQ(start, 1000000);
	bert->book(-start - 100, spieler_t::COST_CONSTRUCTION);
	ASSERT_TRUE(bert->neuer_monat());  // overdrawn for a month
	bert->book(start / 5 + 100, spieler_t::COST_ASSETS);  // a fifth of the start: twice the tenth
	money_frame_t* const w = open(bert);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "On loan since 1 month(s)");
}

// Net wealth near the 64-bit limit: ten times it is beyond the starting
// money, not a product that wrapped round to below it.
TEST_F(money_frame, a_net_wealth_near_the_limit_is_not_near_zero)
{
	spieler_t* const bert = world->player(2);
	bert->book(INT64_MAX / 2, spieler_t::COST_INCOME);
	bert->book(INT64_MAX / 2, spieler_t::COST_ASSETS);
	money_frame_t* const w = open(bert);
	draw(w);
	EXPECT_EQ(text(w->get_warning_label()), "");
}
