// A player's monthly work: the month closed in the history, the maintenance
// charged, debts warned of, bankruptcy and the network rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "kolmesg.h"
#include "player/spieler.h"
#include "../recording_news.h"
#include "../tiny_world.h"

namespace {

// The world's news texts, oldest first.
std::vector<std::string> news_of(karte_t const* welt)
{
	std::vector<std::string> out;
	for (message_t::node const* n : welt->get_message()->get_list()) {
		out.insert(out.begin(), n->msg);
	}
	return out;
}

// Switches the network-game flag on for one test.
struct network_game_t
{
	network_game_t() { umgebung_t::network_game = true; }
	~network_game_t() { umgebung_t::network_game = false; }
};

} // namespace

TEST(spieler_month, one_month_closes_the_rows_and_charges_the_maintenance)
{
	tiny_world_t world;
	world->set_ticks_per_world_month_shift(18);
	spieler_t* const sp = world.player(0);
	spieler_t::change_maintenance(sp, 5000);
	sp->book(1000, spieler_t::COST_INCOME);
	sp->book(300, spieler_t::COST_POWERLINES);
	sp->book(-200, spieler_t::COST_WAY_TOLLS);
	sp->book(7, spieler_t::COST_TRANSPORTED);
	sp->book(2, spieler_t::COST_ALL_CONVOIS);
	sp->store_scenario_progress(40);
	sint64 const konto = sp->get_konto();

	ASSERT_NE(world->get_last_month(), 11) << "no new year";
	world->neuer_monat();
	ASSERT_EQ(world->get_spieler(0), sp);

	// The month that ended, with its derived entries.
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_INCOME), 1000);
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_POWERLINES), 300);
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_MAINTENANCE), 0);
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_OPERATING_PROFIT), 1100);
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_MARGIN), 11000);
	EXPECT_EQ(sp->get_finance_history_month(1, spieler_t::COST_CASH), konto);
	// The new month: the charge alone, counts and progress carried over.
	EXPECT_EQ(sp->get_konto(), konto - 5000);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_MAINTENANCE), -5000);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_PROFIT), -5000);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_CASH), konto - 5000);
	for (int type : { spieler_t::COST_INCOME, spieler_t::COST_POWERLINES, spieler_t::COST_WAY_TOLLS,
	                  spieler_t::COST_TRANSPORTED }) {
		EXPECT_EQ(sp->get_finance_history_month(0, type), 0) << type;
	}
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_ALL_CONVOIS), 2);
	EXPECT_EQ(sp->get_scenario_completion(), 40);
	// The year goes on: it holds both months.
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_INCOME), 1000);
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_MAINTENANCE), -5000);
	EXPECT_EQ(sp->get_player_age(), 1);
	EXPECT_EQ(sp->get_konto_ueberzogen(), 0);
}

TEST(spieler_month, the_charge_follows_the_month_length)
{
	struct { uint32 shift; sint64 maintenance, charge; } const cases[] = {
		{ 18, 5000, -5000 }, { 17, 5000, -2500 }, { 17, 5001, -2501 }, { 20, 5000, -20000 }, { 16, 3, -1 },
	};
	for (auto const& c : cases) {
		tiny_world_t world;
		world->set_ticks_per_world_month_shift(c.shift);
		spieler_t* const sp = world.player(0);
		spieler_t::change_maintenance(sp, (sint32)c.maintenance);
		sint64 const konto = sp->get_konto();
		ASSERT_TRUE(sp->neuer_monat());
		EXPECT_EQ(sp->get_konto() - konto, c.charge) << c.shift << " " << c.maintenance;
	}
}

TEST(spieler_month, the_year_rolls_in_january_only)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sp->book(1000, spieler_t::COST_INCOME);
	while (world->get_last_month() != 11) {
		world->neuer_monat();
	}
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_INCOME), 1000);
	world->neuer_monat();  // January
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_INCOME), 0);
	EXPECT_EQ(sp->get_finance_history_year(1, spieler_t::COST_INCOME), 1000);
	EXPECT_EQ(sp->get_finance_history_year(0, spieler_t::COST_CASH), sp->get_finance_history_year(1, spieler_t::COST_CASH));
}

// The local player of a single game hears of its debts month by month until
// it is bankrupt; the game then ends its loop.
TEST(spieler_month, the_local_player_is_warned_then_bankrupt)
{
	tiny_world_t world;
	recording_news_t news;
	spieler_t* const sp = world.player(0);
	ASSERT_EQ(world->get_active_player(), sp);
	sint64 const start = sp->get_starting_money();
	sp->book(-start - 100, spieler_t::COST_CONSTRUCTION);

	// The net wealth of the last closing still holds the starting money.
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(sp->get_konto_ueberzogen(), 1);
	// Vehicles worth a twentieth of the start leave less than a tenth.
	sp->update_assets(start / 20 + 100);
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(sp->get_konto_ueberzogen(), 2);
	EXPECT_TRUE(news.shown.empty());
	EXPECT_FALSE(world->is_loop_end_requested());
	// Without the vehicles the closing left the net wealth negative.
	ASSERT_TRUE(sp->neuer_monat()) << "the local player is not liquidated";
	EXPECT_EQ(sp->get_konto_ueberzogen(), 3);
	EXPECT_EQ(news.shown, std::vector<std::string>{ "Bankrott:\n\nDu bist bankrott.\n" });
	EXPECT_TRUE(world->is_loop_end_requested());
	EXPECT_FALSE(umgebung_t::quit_program);
	EXPECT_EQ(sp->get_player_age(), 3) << "the month is closed all the same";

	EXPECT_EQ(news_of(world.get()), (std::vector<std::string>{ "On loan since 1 month(s)",
	                                                            "Net wealth less than 10% of starting capital!" }));
	message_t::node const* const last = world->get_message()->get_list().front();
	EXPECT_EQ(last->type, message_t::problems);
	EXPECT_EQ(last->colour, 0) << "the player's number";
	EXPECT_EQ(last->pos, koord::invalid);
	EXPECT_EQ(world->get_message()->get_list().back()->type, message_t::company);
}

TEST(spieler_month, an_account_back_at_zero_ends_the_count)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sint64 const start = sp->get_konto();
	sp->book(-start - 1, spieler_t::COST_CONSTRUCTION);
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(sp->get_konto_ueberzogen(), 1);
	sp->book(1, spieler_t::COST_INCOME);
	ASSERT_EQ(sp->get_konto(), 0);
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(sp->get_konto_ueberzogen(), 0);
}

// A damaged savegame may hold any count of months in debt: the count of
// the next month in debt stays at the largest it can hold.
TEST(spieler_month, the_count_of_months_in_debt_stops_at_its_end)
{
	tiny_world_t world;
	std::string const path = std::string(testing::TempDir()) + "kol_debt_count_" + std::to_string(getpid()) + ".sve";
	{
		spieler_t sp(world.get(), 2);
		sp.book(-12345 - sp.get_konto(), spieler_t::COST_CONSTRUCTION);
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		sp.rdwr(&out);
		ASSERT_EQ(out.close(), nullptr);
	}
	// The account, most significant byte first, then the count.
	std::ifstream in_file(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in_file)), std::istreambuf_iterator<char>());
	in_file.close();
	std::string const konto("\xFF\xFF\xFF\xFF\xFF\xFF\xCF\xC7", 8);
	size_t const at = bytes.find(konto);
	ASSERT_NE(at, std::string::npos);
	bytes.replace(at + 8, 4, std::string("\x7F\xFF\xFF\xFF", 4));
	std::ofstream(path, std::ios::binary) << bytes;

	spieler_t back(world.get(), 2);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path.c_str()));
	back.rdwr(&in);
	ASSERT_FALSE(in.is_error());
	ASSERT_EQ(back.get_konto(), -12345);
	ASSERT_EQ(back.get_konto_ueberzogen(), INT32_MAX);
	EXPECT_TRUE(back.neuer_monat());
	EXPECT_EQ(back.get_konto_ueberzogen(), INT32_MAX);
	std::remove(path.c_str());
}

// In free play and for the public player a debt only counts months.
TEST(spieler_month, free_play_and_the_public_player_only_count)
{
	for (int c = 0; c < 2; c++) {
		tiny_world_t world;
		recording_news_t news;
		world.add_players();
		world->get_settings().set_freeplay(c == 0);
		spieler_t* const sp = world.player(c == 0 ? 0 : 1);
		spieler_t::change_maintenance(sp, 100);
		sp->book(-sp->get_konto() * 3, spieler_t::COST_CONSTRUCTION);
		sp->calc_finance_history();  // the net wealth is negative now
		for (int month = 1; month <= 3; month++) {
			ASSERT_TRUE(sp->neuer_monat()) << c;
			EXPECT_EQ(sp->get_konto_ueberzogen(), month) << c;
		}
		EXPECT_TRUE(news.shown.empty()) << c;
		EXPECT_TRUE(world->get_message()->get_list().empty()) << c;
		EXPECT_FALSE(world->is_loop_end_requested()) << c;
	}
}

// Another player, or the local one in a network game, is removed once its
// net wealth is negative, unless it has neither maintenance nor convoys.
TEST(spieler_month, other_players_in_debt_go_with_negative_net_wealth)
{
	struct
	{
		char const* name;
		bool network, local;
		sint32 maintenance;
		sint64 convoys;
		bool negative_wealth, stays;
		char const* news;
	} const cases[] = {
		{ "idle company", false, false, 0, 0, true, true, nullptr },
		{ "with maintenance", false, false, 100, 0, true, false, nullptr },
		{ "with convoys", false, false, 0, 1, true, false, nullptr },
		{ "still wealthy", false, false, 100, 0, false, true, nullptr },
		{ "networked local, wealthy", true, true, 100, 0, false, true, "On loan since 1 month(s)" },
		{ "networked local, poor", true, true, 100, 0, true, false, nullptr },
	};
	for (auto const& c : cases) {
		tiny_world_t world;
		std::unique_ptr<network_game_t> net(c.network ? new network_game_t() : nullptr);
		spieler_t* const sp = world.player(c.local ? 0 : 3);
		spieler_t::change_maintenance(sp, c.maintenance);
		sp->book(c.convoys, spieler_t::COST_ALL_CONVOIS);
		sp->book(c.negative_wealth ? -2 * sp->get_konto() : -sp->get_konto() - 1, spieler_t::COST_CONSTRUCTION);
		if (c.negative_wealth) {
			sp->calc_finance_history();
		}
		sint64 const konto = sp->get_konto();
		EXPECT_EQ(sp->neuer_monat(), c.stays) << c.name;
		EXPECT_EQ(sp->get_konto_ueberzogen(), 1) << c.name;
		if (!c.stays) {
			EXPECT_EQ(sp->get_player_age(), 0) << c.name << ": nothing of the month is closed";
			EXPECT_EQ(sp->get_konto(), konto) << c.name;
		}
		std::vector<std::string> const seen = news_of(world.get());
		EXPECT_EQ(seen, c.news ? std::vector<std::string>{ c.news } : std::vector<std::string>{}) << c.name;
	}
}

TEST(spieler_month, the_networked_local_player_near_zero_is_told_so)
{
	tiny_world_t world;
	network_game_t net;
	spieler_t* const sp = world.player(0);
	spieler_t::change_maintenance(sp, 100);
	sint64 const start = sp->get_konto();
	sp->book(-start - 1, spieler_t::COST_CONSTRUCTION);
	sp->update_assets(start / 20 - sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH));  // a twentieth left
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(news_of(world.get()), std::vector<std::string>{ "Net wealth near zero" });
}

// The warning's key has no parameters and is shown without any: a
// translation that has some (as the translator now keeps) is shown as text.
TEST(spieler_month, a_warning_without_parameters_shows_its_translation_as_text)
{
	std::string const root = std::string(testing::TempDir()) + "kol_warn_text_" + std::to_string(getpid()) + "/";
	ASSERT_EQ(system(("mkdir -p '" + root + "text'").c_str()), 0);
	std::ofstream(root + "text/en.tab", std::ios::binary) << "English\nNet wealth near zero\n%s %s %d%% fast pleite\n";
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(root.c_str());
	ASSERT_TRUE(translator::load("no-such-pak/"));
	translator::set_language("en");
	{
		tiny_world_t world;
		network_game_t net;
		spieler_t* const sp = world.player(0);
		spieler_t::change_maintenance(sp, 100);
		sint64 const start = sp->get_konto();
		sp->book(-start - 1, spieler_t::COST_CONSTRUCTION);
		sp->update_assets(start / 20 - sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH));
		ASSERT_TRUE(sp->neuer_monat());
		EXPECT_EQ(news_of(world.get()), std::vector<std::string>{ "%s %s %d%% fast pleite" });
	}
	translator::reset();
	umgebung_t::program_dir.clear();
	EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
}

// In a network game a company without convoys for N months goes; one
// without construction and purchases for M months loses its password.
TEST(spieler_month, network_rules_for_idle_and_abandoned_companies)
{
	struct
	{
		char const* name;
		uint16 months;
		int busy_month_row, busy_year_row;  // -1: none
		bool idle;
	} const cases[] = {
		{ "idle three months", 3, -1, -1, true },
		{ "busy three months ago", 3, 3, -1, true },
		{ "busy two months ago", 3, 2, -1, false },
		{ "busy last year, three months", 3, -1, 0, true },
		{ "busy this year, thirteen months", 13, -1, 0, false },
		{ "busy last year, thirteen months", 13, -1, 1, true },
	};
	for (auto const& c : cases) {
		for (int rule = 0; rule < 2; rule++) {
			tiny_world_t world;
			network_game_t net;
			settings_t& s = world->get_settings();
			s.set_remove_dummy_player_months(rule == 0 ? c.months : 0);
			s.set_unprotect_abondoned_player_months(rule == 1 ? c.months : 0);
			spieler_t* const sp = world.player(3);
			sp->access_password_hash()[0] = 7;
			sp->unlock(false);
			// Old enough, but the rule has not looked yet.
			for (uint16 m = 0; m < c.months; m++) {
				ASSERT_TRUE(sp->neuer_monat()) << c.name;
			}
			ASSERT_TRUE(sp->is_locked()) << c.name;
			int const type = rule == 0 ? spieler_t::COST_ALL_CONVOIS : spieler_t::COST_CONSTRUCTION;
			if (c.busy_month_row >= 0) {
				sp->get_finance_history_month()[c.busy_month_row][type] = 1;
			}
			if (c.busy_year_row >= 0) {
				sp->get_finance_history_year()[c.busy_year_row][type] = 1;
			}
			bool const stays = sp->neuer_monat();
			if (rule == 0) {
				EXPECT_EQ(stays, !c.idle) << c.name;
				EXPECT_TRUE(sp->is_locked()) << c.name;
			}
			else {
				EXPECT_TRUE(stays) << c.name;
				EXPECT_EQ(!sp->is_locked(), c.idle) << c.name;
				EXPECT_EQ(sp->access_password_hash().empty(), c.idle) << c.name;
			}
		}
	}
}

// Active computer players, the public player and single games are exempt.
TEST(spieler_month, network_rules_spare_the_active_and_the_single_game)
{
	for (int c = 0; c < 3; c++) {
		tiny_world_t world;
		std::unique_ptr<network_game_t> net(c != 2 ? new network_game_t() : nullptr);
		world->get_settings().set_remove_dummy_player_months(1);
		world.add_players();
		spieler_t* const sp = world.player(c == 1 ? 1 : 3);
		sp->set_active(c == 0);
		ASSERT_TRUE(sp->neuer_monat()) << c;
		EXPECT_TRUE(sp->neuer_monat()) << c;
	}
}

// In January the world removes companies that have nothing left, outside free play.
TEST(spieler_month, january_removes_companies_with_nothing_left)
{
	for (bool freeplay : { false, true }) {
		tiny_world_t world;
		world->get_settings().set_freeplay(freeplay);
		spieler_t* const sp = world.player(3);
		sp->book(-sp->get_konto(), spieler_t::COST_CONSTRUCTION);
		// As poor, but with something to maintain.
		spieler_t* const kept = world.player(4);
		kept->book(-kept->get_konto(), spieler_t::COST_CONSTRUCTION);
		spieler_t::change_maintenance(kept, 10);
		while (world->get_last_month() != 11) {
			world->neuer_monat();
			kept->book(-kept->get_konto(), spieler_t::COST_INCOME);  // its charge paid by someone
		}
		ASSERT_EQ(world->get_spieler(3), sp);
		world->neuer_monat();
		EXPECT_EQ(world->get_spieler(3) == nullptr, !freeplay) << freeplay;
		EXPECT_EQ(world->get_spieler(4), kept) << freeplay;
	}
}

// Before year 0 the year of a month count rounds down: February of year -5
// is in year -5, whose starting money the debt warning compares with, not
// in year -4.
TEST(spieler_month, the_debt_warning_takes_the_starting_money_of_a_year_before_zero)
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
	tiny_world_t world(s);
	ASSERT_EQ(world->get_current_month(), -59);
	spieler_t* const sp = world.player(0);
	sint64 const start = sp->get_starting_money();
	ASSERT_EQ(start, 1000000);
	sp->book(-start - 100, spieler_t::COST_CONSTRUCTION);
	ASSERT_TRUE(sp->neuer_monat());
	sp->update_assets(start / 5 + 100);  // a fifth of the start: twice the tenth
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(news_of(world.get()), (std::vector<std::string>{ "On loan since 1 month(s)", "On loan since 2 month(s)" }));
}

// Net wealth near the 64-bit limit, as the saturating accounts reach it:
// ten times it is beyond every starting money, not a product that wrapped
// round to below it.
TEST(spieler_month, a_net_wealth_near_the_limit_is_not_near_zero)
{
	tiny_world_t world;
	spieler_t* const sp = world.player(0);
	sint64 const start = sp->get_starting_money();
	sp->book(-start - 100, spieler_t::COST_CONSTRUCTION);
	ASSERT_TRUE(sp->neuer_monat());
	sp->update_assets(INT64_MAX);
	ASSERT_GT(sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH), INT64_MAX / 10);
	ASSERT_TRUE(sp->neuer_monat());
	EXPECT_EQ(news_of(world.get()), (std::vector<std::string>{ "On loan since 1 month(s)", "On loan since 2 month(s)" }));
}
