#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"

#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "player/spieler.h"
#include "../tiny_world.h"

namespace {

int on_screen_reach()
{
	sint32 const raster = tile_raster_width > 0 ? tile_raster_width : 64;
	return (display_get_width() / raster) * 2 + 2;  // the farthest square that still shows
}

} // namespace

TEST(spieler_accounts, a_new_player_holds_the_starting_money_in_every_row)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sint64 const money = sp->get_starting_money();
	ASSERT_NE(money, 0);
	EXPECT_EQ(sp->get_konto(), money);
	for (int r = 0; r < spieler_t::MAX_PLAYER_HISTORY_MONTHS; r++) {
		EXPECT_EQ(sp->get_finance_history_month(r, spieler_t::COST_CASH), money);
		EXPECT_EQ(sp->get_finance_history_year(r, spieler_t::COST_NETWEALTH), money);
		EXPECT_EQ(sp->get_finance_history_month(r, spieler_t::COST_PROFIT), 0);
	}
}

TEST(spieler_accounts, only_account_types_move_the_cash)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sint64 const money = sp->get_konto();
	for (int type = 0; type < spieler_t::MAX_PLAYER_COST; type++) {
		if (type == spieler_t::COST_CASH) {
			continue;
		}
		sint64 const before = sp->get_konto();
		sint64 const profit = sp->get_finance_history_month(0, spieler_t::COST_PROFIT);
		sint64 const entry = sp->get_finance_history_year(0, type);
		sp->book(-100, type);
		bool const moves = type <= 4 || type == 12 || type == 18;
		EXPECT_EQ(sp->get_konto() - before, moves ? -100 : 0) << type;
		EXPECT_EQ(sp->get_finance_history_year(0, type) - entry, -100) << type;
		if (moves) {
			EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_PROFIT) - profit, -100) << type;
			EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_CASH), sp->get_konto()) << type;
			EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_CASH), sp->get_konto()) << type;
		}
	}
	EXPECT_EQ(sp->get_konto(), money - 700);
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_CONSTRUCTION), 0);
}

TEST(spieler_accounts, derived_entries_money_conversion_and_assets)
{
	struct { sint64 in, out; } const money[] = { { 149, 1 }, { 150, 2 }, { -150, -1 }, { -151, -1 }, { -250, -2 } };
	for (auto const& c : money) {
		EXPECT_EQ(convert_money(c.in), c.out) << c.in;
	}

	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sp->calc_finance_history();
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_MARGIN), 0);  // no income
	sp->book(1000, spieler_t::COST_INCOME);
	sp->book(-750, spieler_t::COST_VEHICLE_RUN);
	sp->book(-5000, spieler_t::COST_CONSTRUCTION);
	sp->update_assets(400);
	sp->calc_finance_history();
	for (int r : { 0 }) {
		EXPECT_EQ(sp->get_finance_history_month(r, spieler_t::COST_OPERATING_PROFIT), 250);
		EXPECT_EQ(sp->get_finance_history_month(r, spieler_t::COST_MARGIN), 2500);
		EXPECT_EQ(sp->get_finance_history_year(r, spieler_t::COST_PROFIT), -4750);
		EXPECT_EQ(sp->get_finance_history_year(r, spieler_t::COST_NETWEALTH), sp->get_konto() + 400);
	}
	// Scripts get money in whole units, counts as they are.
	sp->book(12345, spieler_t::COST_TRANSPORTED);
	EXPECT_EQ(sp->get_finance_history_month_converted(0, spieler_t::COST_INCOME), 10);
	EXPECT_EQ(sp->get_finance_history_month_converted(0, spieler_t::COST_TRANSPORTED), 12345);
	EXPECT_EQ(sp->get_finance_history_month_converted(0, spieler_t::COST_MARGIN), 2500);
	sp->store_scenario_progress(42);
	EXPECT_EQ(sp->get_scenario_completion(), 42);
}

// A script or a setting may book amounts near the ends of 64 bits: the
// account and its figures stop there instead of wrapping into the other sign.
TEST(spieler_accounts, money_stops_at_the_ends_of_64_bits)
{
	EXPECT_EQ(convert_money(INT64_MAX), INT64_MAX / 100);
	EXPECT_EQ(convert_money(INT64_MAX - 57), INT64_MAX / 100);  // ...750 rounds up
	EXPECT_EQ(convert_money(INT64_MAX - 58), INT64_MAX / 100 - 1);
	EXPECT_EQ(convert_money(INT64_MIN), INT64_MIN / 100 + 1);  // toward zero, as everywhere

	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sp->book(INT64_MAX, spieler_t::COST_INCOME);
	sp->book(INT64_MAX, spieler_t::COST_INCOME);
	EXPECT_EQ(sp->get_konto(), INT64_MAX);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_INCOME), INT64_MAX);
	sp->update_assets(INT64_MAX);
	sp->calc_finance_history();
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_PROFIT), INT64_MAX);
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH), INT64_MAX);
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_MARGIN), 10000);
	sp->book(-1, spieler_t::COST_VEHICLE_RUN);
	sp->calc_finance_history();
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_MARGIN), 9999);  // a hair below all of it

	sp->book(INT64_MIN, spieler_t::COST_CONSTRUCTION);
	sp->book(INT64_MIN, spieler_t::COST_CONSTRUCTION);
	sp->book(INT64_MIN, spieler_t::COST_CONSTRUCTION);
	EXPECT_EQ(sp->get_konto(), INT64_MIN);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION), INT64_MIN);
	sp->calc_finance_history();
	EXPECT_LT(sp->get_finance_history_year(0, spieler_t::COST_PROFIT), 0);
}

TEST(spieler_accounts, public_player_and_no_player_book_nothing)
{
	tiny_world_t world;
	world.add_players();
	spieler_t* const pub = world.player(1);
	spieler_t* const own = world.player(0);
	sint64 const before = pub->get_konto();
	spieler_t::book_unless_public(pub, -5000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	spieler_t::book_unless_public(nullptr, -5000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	spieler_t::change_maintenance(nullptr, 50);
	EXPECT_EQ(pub->get_konto(), before);
	EXPECT_TRUE(pub->get_messages().empty());
	spieler_t::book_unless_public(own, -5000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	EXPECT_EQ(own->get_konto() - own->get_starting_money(), -5000);

	EXPECT_TRUE(spieler_t::permits_access(nullptr, own));  // nobody owns it
	EXPECT_TRUE(spieler_t::permits_access(own, pub));      // the public player may
	EXPECT_TRUE(spieler_t::permits_access(own, own));
	EXPECT_FALSE(spieler_t::permits_access(pub, own));
}

TEST(spieler_accounts, floating_texts_merge_until_drawn_and_fade)
{
	// The reach follows whatever display the tests before left open, so the
	// map is sized from it.
	int const reach = on_screen_reach();
	sint16 const side = (sint16)(reach + 2);
	tiny_world_t world(side, side);
	spieler_t* const sp = world.player(0);
	koord const near(1, 1);
	sp->book_at(0, near, spieler_t::COST_INCOME);
	EXPECT_TRUE(sp->get_messages().empty());  // nothing to show

	sp->book_at(500, koord((sint16)(reach + 1), 0), spieler_t::COST_INCOME);
	EXPECT_TRUE(sp->get_messages().empty());  // off screen
	sp->book_at(500, koord((sint16)reach, 0), spieler_t::COST_INCOME);
	ASSERT_EQ(sp->get_messages().get_count(), 1u);

	sp->book_at(250, koord((sint16)reach, 0), spieler_t::COST_INCOME);
	ASSERT_EQ(sp->get_messages().get_count(), 1u);
	EXPECT_EQ(sp->get_messages().back()->amount, 750);
	EXPECT_STRNE(sp->get_messages().back()->str, "");

	sp->age_messages(0);
	sp->book_at(100, koord((sint16)reach, 0), spieler_t::COST_INCOME);
	EXPECT_EQ(sp->get_messages().get_count(), 2u);  // the first was drawn: a new text
	EXPECT_EQ(sp->get_messages().front()->alter, 122);

	for (int i = 1; i < 41; i++) {
		sp->age_messages(0);
	}
	EXPECT_EQ(sp->get_messages().get_count(), 2u);
	sp->age_messages(0);  // the 42nd step of the first
	ASSERT_EQ(sp->get_messages().get_count(), 1u);
	EXPECT_EQ(sp->get_messages().front()->amount, 100);
}

// While no frame is drawn (fast forward, an unattended run), bookings that
// alternate between squares join each square's one text: a convoy arriving
// here and one there year after year no longer add a text at each arrival.
TEST(spieler_accounts, floating_texts_of_squares_in_turn_merge_until_drawn)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	for (int arrival = 0; arrival < 100; arrival++) {
		sp->book_at(100, koord(1, 0), spieler_t::COST_INCOME);
		sp->book_at(10, koord(0, 1), spieler_t::COST_INCOME);
	}
	ASSERT_EQ(sp->get_messages().get_count(), 2u);
	EXPECT_EQ(sp->get_messages().front()->amount, 10000);
	EXPECT_EQ(sp->get_messages().back()->amount, 1000);

	sp->age_messages(0);  // drawn: later bookings start new texts
	sp->book_at(100, koord(1, 0), spieler_t::COST_INCOME);
	sp->book_at(10, koord(0, 1), spieler_t::COST_INCOME);
	sp->book_at(100, koord(1, 0), spieler_t::COST_INCOME);
	ASSERT_EQ(sp->get_messages().get_count(), 4u);
	EXPECT_EQ(sp->get_messages().front()->amount, 10000);
	EXPECT_EQ(sp->get_messages().back()->amount, 10);
}

// A text shows 32 bits of hundredths: large bookings merged at one square
// (the sale of a depot full of dear trains) wrap as the field does, and
// the account keeps the whole sum.
TEST(spieler_accounts, floating_texts_of_large_sums_wrap)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sint64 const before = sp->get_konto();
	sp->book_at(2000000000, koord(1, 1), spieler_t::COST_NEW_VEHICLE);
	sp->book_at(2000000000, koord(1, 1), spieler_t::COST_NEW_VEHICLE);
	ASSERT_EQ(sp->get_messages().get_count(), 1u);
	EXPECT_EQ(sp->get_messages().back()->amount, (sint32)(4000000000LL - 4294967296LL));
	EXPECT_EQ(sp->get_konto() - before, 4000000000LL);
}

// A text floats over the square of its booking: when the map turns, the
// square turns, and the text must follow it.
TEST(spieler_accounts, floating_texts_turn_with_the_map)
{
	tiny_world_t world(8, 6);
	spieler_t* const sp = world.player(0);
	koord const where(1, 2);
	sp->add_message(where, 500);
	ASSERT_EQ(sp->get_messages().get_count(), 1u);
	koord turned = where;
	turned.rotate90((sint16)(world.get()->get_size().y - 1));
	world.get()->rotate90();
	ASSERT_NE(turned, where);
	EXPECT_EQ(sp->get_messages().front()->pos, turned);
}

// A save is written on one copy of a network game only: it must leave
// every figure as it was, even a derived one that is out of date.
TEST(spieler_accounts, saving_changes_no_figure)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sp->book(5000, spieler_t::COST_INCOME);
	sp->book(-1200, spieler_t::COST_VEHICLE_RUN);
	sp->update_assets(777);  // net wealth and the operating profit now lag behind
	sint64 month[spieler_t::MAX_PLAYER_HISTORY_MONTHS][spieler_t::MAX_PLAYER_COST];
	sint64 year[spieler_t::MAX_PLAYER_HISTORY_YEARS][spieler_t::MAX_PLAYER_COST];
	memcpy(month, sp->get_finance_history_month(), sizeof(month));
	memcpy(year, sp->get_finance_history_year(), sizeof(year));
	sint64 const konto = sp->get_konto();

	std::string bytes[2];
	for (int i = 0; i < 2; i++) {
		std::string const path = std::string(testing::TempDir()) + "kol_accounts_" + std::to_string(getpid()) + "_" + std::to_string(i) + ".sve";
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		sp->rdwr(&out);
		ASSERT_EQ(out.close(), nullptr);
		std::ifstream in(path, std::ios::binary);
		bytes[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		std::remove(path.c_str());
	}
	EXPECT_EQ(bytes[0], bytes[1]);
	EXPECT_EQ(sp->get_konto(), konto);
	EXPECT_EQ(memcmp(month, sp->get_finance_history_month(), sizeof(month)), 0);
	EXPECT_EQ(memcmp(year, sp->get_finance_history_year(), sizeof(year)), 0);
}

// Money stops at the ends of 64 bits in play, and so do the sums derived
// from it: a game whose company got there loads again with the same figures
// (it was refused as damaged, and the game was lost).
TEST(spieler_accounts, figures_at_the_ends_of_64_bits_load_as_play_left_them)
{
	struct
	{
		char const* name;
		sint64 income;
		sint64 construction;
		sint64 assets;
	} const cases[] = {
		{ "large but sound", 100000000000000, -5, 0 },
		{ "profit past the top", INT64_MAX, 1, 0 },
		{ "profit past the bottom", INT64_MIN, -1, 0 },
		{ "margin past the top", INT64_MAX / 2, 0, 0 },
		{ "net wealth past the top", INT64_MAX / 2, 0, INT64_MAX },
	};
	for (auto const& c : cases) {
		tiny_world_t world;
		spieler_t* const sp = world.player(0);
		sp->book(c.income, spieler_t::COST_INCOME);
		sp->book(c.construction, spieler_t::COST_CONSTRUCTION);
		sp->update_assets(c.assets);
		sp->calc_finance_history();
		sint64 year[spieler_t::MAX_PLAYER_COST];
		sint64 month[spieler_t::MAX_PLAYER_COST];
		memcpy(year, sp->get_finance_history_year()[0], sizeof(year));
		memcpy(month, sp->get_finance_history_month()[0], sizeof(month));
		std::string const path = std::string(testing::TempDir()) + "kol_accounts_limits_" + std::to_string(getpid()) + ".sve";
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
			sp->rdwr(&out);
			ASSERT_EQ(out.close(), nullptr);
		}
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path.c_str())) << c.name;
		sp->rdwr(&in);
		EXPECT_FALSE(in.is_error()) << c.name;
		in.close();
		std::remove(path.c_str());
		for (int t : { spieler_t::COST_NETWEALTH, spieler_t::COST_PROFIT, spieler_t::COST_OPERATING_PROFIT, spieler_t::COST_MARGIN }) {
			EXPECT_EQ(sp->get_finance_history_year(0, t), year[t]) << c.name << " type " << t;
			EXPECT_EQ(sp->get_finance_history_month(0, t), month[t]) << c.name << " type " << t;
		}
	}
}

// A cost type outside the table is refused: nothing is written anywhere.
TEST(spieler_accounts, a_cost_type_outside_the_table_is_refused)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sint64 month[spieler_t::MAX_PLAYER_HISTORY_MONTHS][spieler_t::MAX_PLAYER_COST];
	sint64 year[spieler_t::MAX_PLAYER_HISTORY_YEARS][spieler_t::MAX_PLAYER_COST];
	memcpy(month, sp->get_finance_history_month(), sizeof(month));
	memcpy(year, sp->get_finance_history_year(), sizeof(year));
	sint64 const konto = sp->get_konto();
	for (int const type : { -1, (int)spieler_t::MAX_PLAYER_COST, 1000 }) {
		sp->book(-500, type);
		sp->book_at(-500, koord(1, 1), type);
	}
	EXPECT_EQ(sp->get_konto(), konto);
	EXPECT_EQ(memcmp(month, sp->get_finance_history_month(), sizeof(month)), 0);
	EXPECT_EQ(memcmp(year, sp->get_finance_history_year(), sizeof(year)), 0);
}
