#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bauer/warenbauer.h"
#include "besch/pak_descriptor_fixture.h"
#include "besch/pak_test_support.h"
#include "kolmesg.h"
#include "pakwriter/pak_vehicles.h"
#include "dataobj/umgebung.h"
#include "kolintr.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "depot_world_fixture.h"
#include "kolhalt.h"
#include "dataobj/command_link.h"
#include "dataobj/scenario.h"
#include "player/ai_world_fixture.h"
#include "script/script_fixture.h"

namespace {

// Counts its steps; used to see whether a synchronous step ran.
struct counter_t : sync_steppable
{
	karte_t* welt;
	int* steps;
	counter_t(karte_t* w, int* s) : welt(w), steps(s) {}
	~counter_t() override { welt->remove_sync_steppable(this); }
	bool sync_step(long) override { ++*steps; return true; }
};

// Runs the world in normal mode for exactly the given game time before
// the next slow step.
void advance_game_time(karte_t* welt, long ms)
{
	while (ms > 0) {
		long const d = ms > 10000 ? 10000 : ms;
		welt->sync_step(d, true, false);
		ms -= d;
	}
}

}


TEST(slow_step, a_month_starts_one_millisecond_after_the_boundary)
{
	tiny_world_t world(4, 4);
	world->set_paused(false);
	uint32 const boundary = world->get_next_month_ticks();
	sint32 const month = world->get_current_month();
	world->set_ticks(boundary);
	world->reset_timer();
	world->step();
	EXPECT_EQ(world->get_current_month(), month);
	world->sync_step(1, true, false);
	world->step();
	EXPECT_EQ(world->get_current_month(), month + 1);
	EXPECT_EQ(world->get_next_month_ticks(), boundary + world->get_ticks_per_world_month());
	EXPECT_EQ(world->get_last_month(), (month + 1) % 12);
}

TEST(slow_step, a_normal_step_with_a_bad_delta_only_resynchronises)
{
	tiny_world_t world(4, 4);
	world->set_paused(false);
	advance_game_time(world.get(), 20000);
	sint32 const steps = world->get_steps();
	tiny_world_t::set_time(9000);
	{
		log_capture_t capture;
		world->step();
		EXPECT_TRUE(capture.contains("delta_t (20000) out of bounds!")) << capture.text();
	}
	EXPECT_EQ(world->get_steps(), steps);
	EXPECT_EQ(world->get_last_step_ticks(), world->get_zeit_ms());
	EXPECT_EQ(world->get_next_step_due(), 9010u);
	advance_game_time(world.get(), 100);
	world->step();
	EXPECT_EQ(world->get_steps(), steps + 1);
	EXPECT_EQ(world->get_next_step_due(), 9000u + 3200 / 16);
}

TEST(slow_step, the_season_pass_is_spread_over_steps_by_map_size)
{
	struct { sint16 side; int steps; } const rows[] = { { 64, 1 }, { 2048, 16 } };
	for (auto const& r : rows) {
		karte_t welt(tiny_world_t::make_settings(r.side, r.side));
		welt.init_felder();
		welt.set_paused(false);
		welt.recalc_snowline();  // no change of season or snowline during the count
		welt.add_season_pass();
		int taken = 0;
		while (welt.get_season_passes_pending() > 0) {
			welt.sync_step(100, true, false);
			welt.step();
			taken++;
			if (taken == 1 && r.side == 2048) {
				EXPECT_EQ(welt.get_season_change_pos(), 262144u);
			}
		}
		EXPECT_EQ(taken, r.steps) << r.side;
		EXPECT_EQ(welt.get_season_change_pos(), 0u);
	}
}

TEST(monthly_work, autosaves_every_interval_outside_network_games)
{
	tiny_world_t world(4, 4);
	sint32 const kept = umgebung_t::autosave;
	umgebung_t::autosave = 3;
	world->get_settings().set_starting_month(0);
	std::vector<std::string> saved;
	{
		log_capture_t capture;
		for (int i = 0; i < 12; i++) {
			size_t const before = capture.text().size();
			world->neuer_monat();
			std::string const part = capture.text().substr(before);
			size_t const at = part.find("saving game to '");
			if (at != std::string::npos) {
				saved.push_back(part.substr(at + 16, part.find('\'', at + 16) - at - 16));
			}
		}
	}
	// The months run from the world's start month; the names are by the month of the year.
	std::vector<std::string> expected;
	for (sint32 m = world->get_last_month() - 11; m <= world->get_last_month(); m++) {
		sint32 const month = (m + 12) % 12;
		if (month % 3 == 0) {
			char name[64];
			karte_t::get_autosave_name(name, sizeof(name), month + 1);
			expected.push_back(name);
		}
	}
	std::sort(saved.begin(), saved.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(saved, expected);
	EXPECT_EQ(saved, std::vector<std::string>({ "save/autosave01.sve", "save/autosave04.sve",
		"save/autosave07.sve", "save/autosave10.sve" }));

	umgebung_t::network_game = true;
	{
		log_capture_t capture;
		for (int i = 0; i < 12; i++) {
			world->neuer_monat();
		}
		EXPECT_FALSE(capture.contains("saving game to")) << capture.text();
	}
	umgebung_t::network_game = false;
	umgebung_t::autosave = kept;
}

// Mend: a silent save never runs a synchronous step while it writes, even
// when a frame is due.
TEST(monthly_work, saving_holds_the_interrupt_check)
{
	tiny_world_t world(4, 4);
	world->set_paused(false);
	int steps = 0;
	world->add_sync_steppable(new counter_t(world.get(), &steps));
	interrupt_set_last_time(tiny_world_t::start_time);
	tiny_world_t::set_time(tiny_world_t::start_time + 5000);
	world->speichern("save/autosave01.sve", loadsave_t::autosave_mode, "0.112.4", true);
	EXPECT_EQ(steps, 0);
	EXPECT_TRUE(interrupt_is_enabled());
	EXPECT_STREQ(world->get_last_save_name(), "save/autosave01.sve");
	INT_CHECK("test");
	EXPECT_EQ(steps, 1);
	delete world->get_sync_main()[0];
}

TEST(monthly_work, december_starts_a_new_year_and_statistics_roll)
{
	tiny_world_t world(4, 4);
	world->book_world_stat(7, karte_t::WORLD_CITYCARS);
	EXPECT_EQ(world->get_finance_history_month(0, karte_t::WORLD_CITYCARS), 7);
	EXPECT_EQ(world->get_finance_history_year(0, karte_t::WORLD_CITYCARS), 7);
	sint32 const year = world->get_last_year();
	while (world->get_last_month() != 11) {
		world->neuer_monat();
	}
	world->book_world_stat(3, karte_t::WORLD_CITYCARS);
	world->neuer_monat();
	EXPECT_EQ(world->get_last_month(), 0);
	EXPECT_EQ(world->get_last_year(), world->get_current_month() / 12);
	EXPECT_EQ(world->get_last_year(), year + 1);
	// Row 1 took the running month; row 0 keeps its values.
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_CITYCARS), 10);
	EXPECT_EQ(world->get_finance_history_month(0, karte_t::WORLD_CITYCARS), 10);
	EXPECT_EQ(world->get_finance_history_month(2, karte_t::WORLD_CITYCARS), 7);
	EXPECT_EQ(world->get_finance_history_year(1, karte_t::WORLD_CITYCARS), 10);
	// No passengers: ratio and count 0 (the sums start at 1); the first year grows by 0.
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_PAS_RATIO), 0);
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_PAS_GENERATED), 0);
	EXPECT_EQ(world->get_finance_history_year(1, karte_t::WORLD_GROWTH), 0);
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_TOWNS), 0);

	sint32 const current = world->get_current_month();
	world->advance_months(0);
	world->advance_months(-2);
	EXPECT_EQ(world->get_current_month(), current);
	world->step_year();
	EXPECT_EQ(world->get_current_month(), current + 12);
	EXPECT_EQ(world->get_last_month(), 0);
}

TEST(monthly_work, players_keep_their_slots_until_dissolved)
{
	tiny_world_t world(4, 4);
	world->create_player(0, 1);
	ASSERT_NE(world->get_spieler(0), nullptr);
	world->neuer_monat();
	EXPECT_NE(world->get_spieler(0), nullptr);
	world->create_player(2, 1);
	world->dissolve_player(2);
	EXPECT_EQ(world->get_spieler(2), nullptr);
}

TEST(world_time, speeds_records_and_small_services)
{
	tiny_world_t world(4, 4);
	struct { uint32 shift, tiles; } const rows[] = { { 20, 100 }, { 21, 200 }, { 19, 50 }, { 18, 25 } };
	for (auto const& r : rows) {
		world->set_ticks_per_world_month_shift(r.shift);
		EXPECT_EQ(world->speed_to_tiles_per_month(100), r.tiles) << r.shift;
	}
	world->set_ticks_per_world_month_shift(32);
	EXPECT_EQ(world->get_ticks_per_world_month(), 0u);

	// A candidate, an equal speed from another convoy, a faster one, and
	// the holder confirmed in a later month.
	convoihandle_t const none;
	koord const here(3, 3);
	world->check_speed_record(none, road_wt, nullptr, "Express", 50, here);
	EXPECT_EQ(world->record_speed_of(road_wt), 49);
	world->check_speed_record(none, track_wt, nullptr, "Express", 80, here);
	EXPECT_EQ(world->record_speed_of(tram_wt), 79);
	EXPECT_EQ(world->record_speed_of(invalid_wt), 0);
	world->check_speed_record(none, road_wt, nullptr, "Express", 52, here);
	EXPECT_EQ(world->record_speed_of(road_wt), 51);
	EXPECT_EQ(world->get_speed_record(4).owner, nullptr);

	karte_t::clear_missing_objects();
	karte_t::note_missing_pak("Bridge", karte_t::MISSING_SIGN);
	karte_t::note_missing_pak("Bridge", karte_t::MISSING_BRIDGE);
	EXPECT_EQ(karte_t::get_missing_objects().get("Bridge"), karte_t::MISSING_SIGN);
	karte_t::clear_missing_objects();

	world->add_label(koord(1, 1));
	world->add_label(koord(1, 1));
	EXPECT_EQ(world->get_label_list().get_count(), 1u);
	world->remove_label(koord(1, 1));
	EXPECT_TRUE(world->get_label_list().empty());

	EXPECT_EQ(world->get_fab(0), nullptr);
	vector_tpl<ware_besch_t const*> const& goods = world->get_used_goods_list();
	ASSERT_EQ(goods.get_count(), 2u);
	EXPECT_EQ(goods[0], warenbauer_t::passenger_goods);
	EXPECT_EQ(goods[1], warenbauer_t::mail_goods);
}

// Headless: 24 months in fast forward on an empty map, the way the main
// loop runs them, without a view or a sound device.
TEST(world_time, a_fast_forward_run_of_24_months)
{
	tiny_world_t world(16, 16);
	world->get_settings().bits_per_month = 18;
	world->set_ticks_per_world_month_shift(18);
	world->set_paused(false);
	world->switch_fast_forward(true);
	ASSERT_TRUE(world->is_fast_forward());
	sint32 const start = world->get_current_month();
	sint32 const start_year = world->get_last_year();
	uint32 const first_boundary = world->get_next_month_ticks();
	uint32 frames = 0;
	while (world->get_current_month() < start + 24 && frames < 1000000) {
		world->sync_step(100, true, false);
		world->step();
		tiny_world_t::advance_time(1);
		frames++;
	}
	EXPECT_EQ(world->get_current_month(), start + 24);
	EXPECT_EQ(world->get_last_year(), start_year + 2);
	EXPECT_EQ(world->get_steps(), (sint32)frames);
	// The first boundary, then 23 months of 2^18 ms, in steps of 100 ms;
	// a month starts in the first step after its boundary.
	EXPECT_EQ(frames, (first_boundary + (23u << 18)) / 100 + 1);
	EXPECT_LE(world->get_schlaf_zeit(), (uint32)(frame_time_ms() - 10));
}

TEST(slow_step, january_snow_at_tick_0_and_the_season_by_month)
{
	tiny_world_t world(4, 4);
	settings_t& s = world->get_settings();
	s.get_climate_borders()[7] = 23;
	world->set_ticks(0);
	world->get_settings().set_starting_month(0);
	while (world->get_last_month() != 0) {
		world->neuer_monat();
	}
	world->set_ticks(0);
	world->recalc_snowline();
	sint32 const summer = 24;
	EXPECT_EQ(world->get_snowline(), summer - ((summer - s.get_winter_snowline()) * 99) / 100 + world->get_grundwasser());
	EXPECT_EQ(world->get_season(), 2);
	EXPECT_FALSE(world->recalc_snowline());
	for (int m = 0; m < 6; m++) {
		world->neuer_monat();
	}
	EXPECT_TRUE(world->recalc_snowline());  // July: summer and no snow factor
	EXPECT_EQ(world->get_season(), 0);
	EXPECT_EQ(world->get_snowline(), summer + world->get_grundwasser());
}

namespace {

std::vector<std::string> news(karte_t const* welt)
{
	std::vector<std::string> out;
	for (message_t::node const* n : welt->get_message()->get_list()) {
		out.push_back(n->msg);
	}
	return out;
}

}

TEST(monthly_work, news_of_the_year_the_timeline_and_speed_records)
{
	tiny_world_t world(4, 4);
	descriptor_fixture_t data;
	sint32 const next = world->get_current_month() + 1;
	pak_vehicle_t bus;
	bus.freight = "Passagiere";
	bus.zuladung = 20;
	bus.intro_date = (uint16)next;
	bus.retire_date = (uint16)next;   // both in one month: introduction first
	pak_vehicle_t later = bus;
	later.intro_date = (uint16)(next + 1);
	later.retire_date = (uint16)(next + 5);
	data.load({ vehicle_node("Bus", bus), vehicle_node("Later", later) });
	world->get_settings().set_use_timeline(1);

	world->neuer_monat();
	EXPECT_EQ(news(world.get()), std::vector<std::string>({
		"Production of road vehicle has been stopped:\nBus\n", "New road vehicle now available:\nBus\n" }));
	message_t::node const* const first = world->get_message()->get_list().front();
	EXPECT_EQ(first->type, message_t::new_vehicle);
	EXPECT_EQ(first->colour, 76);
	EXPECT_EQ(first->pos, koord::invalid);

	world->get_message()->clear_all();
	world->get_settings().set_use_timeline(0);
	while (world->get_last_month() != 11) {
		world->neuer_monat();
	}
	EXPECT_TRUE(news(world.get()).empty());  // no timeline, no vehicle news
	world->neuer_monat();
	char year[64];
	snprintf(year, sizeof(year), "Year %i has started.", world->get_last_year());
	EXPECT_EQ(news(world.get()), std::vector<std::string>({ year }));
	EXPECT_EQ(world->get_message()->get_list().front()->colour, 240);

	// A record holder confirmed in a later month gets the news at its place.
	world->get_message()->clear_all();
	world->create_player(0, 1);
	convoihandle_t const none;
	koord const here(2, 1);
	world->check_speed_record(none, road_wt, world->get_spieler(0), "Express", 129, here);
	world->check_speed_record(none, road_wt, world->get_spieler(0), "Express", 129, here);
	EXPECT_TRUE(news(world.get()).empty());
	world->neuer_monat();
	world->get_message()->clear_all();
	world->check_speed_record(none, road_wt, world->get_spieler(0), "Express", 129, here);
	ASSERT_EQ(news(world.get()), std::vector<std::string>({ "New world record for motorcars: 10.0 km/h by Express." }));
	message_t::node const* const record = world->get_message()->get_list().front();
	EXPECT_EQ(record->pos, here);
	EXPECT_EQ(record->colour, 0x8000);
	EXPECT_EQ(world->get_speed_record(4).owner, world->get_spieler(0));
}

// A record candidate is at the same place after a turn of the map: the
// holder reporting from the turned square in a later month is confirmed.
TEST(world_time, a_record_candidate_keeps_its_place_through_a_turn)
{
	tiny_world_t world(6, 4);
	world->create_player(0, 1);
	convoihandle_t const none;
	koord const here(2, 1);
	world->check_speed_record(none, road_wt, world->get_spieler(0), "Express", 129, here);
	world->rotate90();
	koord turned = here;
	turned.rotate90(3);
	world->neuer_monat();
	world->get_message()->clear_all();
	world->check_speed_record(none, road_wt, world->get_spieler(0), "Express", 129, turned);
	EXPECT_EQ(world->get_speed_record(4).owner, world->get_spieler(0)) << "the turn made it a new candidate";
	EXPECT_EQ(news(world.get()), std::vector<std::string>({ "New world record for motorcars: 10.0 km/h by Express." }));
}

// Every stop closes its month with the world's.
TEST(monthly_work, every_stop_closes_its_month)
{
	depot_world_base_t w;
	karte_t* const world = w.world.get();
	w.build(3, 4, w.road, ribi_t::east | ribi_t::west, w.player());
	halthandle_t const stop = haltestelle_t::create_halt(world, koord(3, 4), w.player());
	ASSERT_TRUE(stop->add_grund(w.ground(3, 4)));
	stop->book_pax_walked(5);
	world->neuer_monat();
	EXPECT_EQ(stop->get_finance_history(1, haltestelle_t::HALT_WALKED), 5);
	EXPECT_EQ(stop->get_finance_history(0, haltestelle_t::HALT_WALKED), 0);
	world->neuer_monat();
	EXPECT_EQ(stop->get_finance_history(2, haltestelle_t::HALT_WALKED), 5);
}

// A convoy's profit of the year lasts until the year ends.
TEST(monthly_work, convoys_start_a_year_without_profit)
{
	depot_world_base_t w;
	karte_t* const world = w.world.get();
	bahndepot_t* const dep = w.depot(koord(1, 8));
	convoihandle_t cnv;
	dep->append_vehicle(cnv, dep->buy_vehicle(vehikelbauer_t::get_info("Train")), false, true);
	ASSERT_TRUE(cnv.is_bound());
	while (world->get_last_month() != 10) {
		world->neuer_monat();
	}
	cnv->set_jahresgewinn(1234);
	world->neuer_monat();
	EXPECT_EQ(cnv->get_jahresgewinn(), 1234) << "December is still the year";
	world->neuer_monat();
	EXPECT_EQ(world->get_last_month(), 0);
	EXPECT_EQ(cnv->get_jahresgewinn(), 0);
	depot_world_base_t::close(dep);
}

// The speed bonus measures every way type against the vehicle builder's
// reference speed of the month, also the four kinds the new world leaves
// without a figure.
TEST(monthly_work, the_reference_speeds_follow_the_vehicle_builder)
{
	tiny_world_t world(4, 4);
	world->neuer_monat();
	for (waytype_t const wt : { road_wt, track_wt, water_wt, air_wt, monorail_wt, maglev_wt, tram_wt, narrowgauge_wt }) {
		sint32 const expected = vehikelbauer_t::get_speedbonus(world->get_timeline_year_month(), wt);
		EXPECT_GT(expected, 0) << (int)wt;
		EXPECT_EQ(world->get_average_speed(wt), expected) << (int)wt;
	}
}

// The world's goods statistic sums what the companies carried: goods in
// the running month and year, every unit carried in the rows rebuilt for
// an old game.
TEST(monthly_work, the_world_counts_the_goods_the_companies_carried)
{
	tiny_world_t world(4, 4);
	spieler_t* const anna = world.player(0);
	spieler_t* const bert = world.player(2);
	anna->book(30, spieler_t::COST_TRANSPORTED);
	anna->book(7, spieler_t::COST_TRANSPORTED_GOODS);
	bert->book(5, spieler_t::COST_TRANSPORTED_GOODS);
	world->update_world_statistics();
	EXPECT_EQ(world->get_finance_history_month(0, karte_t::WORLD_TRANSPORTED_GOODS), 12);
	EXPECT_EQ(world->get_finance_history_year(0, karte_t::WORLD_TRANSPORTED_GOODS), 12);

	world->neuer_monat();
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_TRANSPORTED_GOODS), 12) << "the month closed with it";
	bert->book(4, spieler_t::COST_TRANSPORTED);
	world->rebuild_world_statistics();
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_TRANSPORTED_GOODS), 30) << "all units carried";
	EXPECT_EQ(world->get_finance_history_month(0, karte_t::WORLD_TRANSPORTED_GOODS), 0);
}


// Two towns of a network game's server, with a computer player that joins
// them by a bus line and a scenario whose script refuses every square and
// counts what it is asked.
class network_scenario_step_test : public script_test
{
protected:
	void SetUp() override
	{
		script_test::SetUp();
		towns = std::make_unique<ai_demo_world_t>();
		settings_t s = tiny_world_t::make_settings(64, 64);
		s.set_anzahl_staedte(2);
		s.set_mittlere_einwohnerzahl(600);
		s.set_factory_count(0);
		s.set_tourist_attractions(0);
		s.set_no_trees(true);
		s.set_heightfield("given");
		std::vector<sint8> const flat(64 * 64, 0);
		towns->generate(s, flat.data());
		script_vm_t* const host = new script_vm_t();
		prepare(*host, towns->welt());
		run(*host, "asked <- 0\n"
		           "function is_work_allowed_here(pl, tool, pos) { asked++; return \"not here\" }\n"
		           "function times_asked() { return asked }\n");
		towns->welt()->get_scenario()->set_script(scenario_t::SCENARIO_SCRIPTED, host);
		towns->make_player(3, 3);
	}

	// The world and its script go while the test's folder is current.
	void TearDown() override
	{
		towns.reset();
		script_test::TearDown();
	}

	sint32 times_asked() const
	{
		sint32 n = -1;
		EXPECT_EQ(towns->welt()->get_scenario()->get_script()->call_function("times_asked", n), nullptr);
		return n;
	}

	std::unique_ptr<ai_demo_world_t> towns;
};


// A client has no script and judges the computer player's road searches by
// the rules alone; the server, stepping the same world, must judge alike,
// or the two build different roads.
TEST_F(network_scenario_step_test, the_server_steps_by_the_rules_alone_as_its_clients_do)
{
	network_mode_t server(1);
	towns->run_until([&] { return towns->news_starting("Travellers now") != nullptr; }, 20000);
	EXPECT_NE(towns->news_starting("Travellers now"), nullptr) << "the rules forbid nothing";
	EXPECT_EQ(times_asked(), 0);
	EXPECT_TRUE(towns->welt()->get_scenario()->get_script_checks()) << "checks outside the step ask the script again";
}
