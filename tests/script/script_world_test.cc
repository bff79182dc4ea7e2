// The script classes of the world's objects: what scripts read of the
// world, cities, convoys, tiles, factories, stops, players and goods, in
// script units, and what they may change.
#include "script_fixture.h"

#include <string>

#include "boden/grund.h"
#include "dataobj/scenario.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "../factory_world_fixture.h"
#include "../stop_network.h"
#include "../tiny_world.h"

namespace {

// Joins an array as "a,b,c".
char const* const join_source = "function join(a) {\n"
                                "  local s = \"\"\n"
                                "  foreach (i, v in a) { s += (i ? \",\" : \"\") + v }\n"
                                "  return s\n"
                                "}\n";

std::string join(std::initializer_list<long long> values)
{
	std::string s;
	for (long long const v : values) {
		s += (s.empty() ? "" : ",") + std::to_string(v);
	}
	return s;
}

std::string pos_text(koord k)
{
	return std::to_string(k.x) + "," + std::to_string(k.y);
}

} // namespace


// The report of a failed call, then a clean window stack for the next.
#define EXPECT_REPORTED(text)                                                                    \
	do {                                                                                         \
		ASSERT_NE(top_help_text(), nullptr);                                                     \
		EXPECT_NE(strstr(top_help_text(), text), nullptr) << top_help_text();                     \
		win_close_all(true);                                                                     \
	} while (0)


// Stored units become script units: power, boosts, goods in 1/1024; values
// beyond 32 bits arrive as their low half.
TEST_F(script_test, factory_statistics_and_slots_in_script_units)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(10, 10));
	script_vm_t host;
	prepare(host, w.welt());
	run(host, join_source);
	mill->init_stats();
	mill->set_stat(8192, FAB_STAT_POWER);
	mill->set_stat(256, FAB_STAT_PAX_BOOST);
	mill->set_stat(1, FAB_STAT_MAIL_BOOST);
	mill->set_stat((1ll << 32) + 7, FAB_STAT_PRODUCTION);
	ware_production_t& grain = mill->access_eingang()[0];
	ware_production_t& flour = mill->access_ausgang()[0];
	grain.init_stats();
	flour.init_stats();
	grain.statistics[0][FAB_GOODS_STAT_STOCK] = 1536;
	grain.statistics[1][FAB_GOODS_STAT_STOCK] = 511;
	grain.statistics[2][FAB_GOODS_STAT_STOCK] = 512;
	grain.statistics[0][FAB_GOODS_STAT_FLOW] = 1536;
	flour.statistics[0][FAB_GOODS_STAT_FLOW] = 33;

	koord const at = mill->get_pos().get_2d();
	std::string const f = "factory_x(" + pos_text(at) + ")";
	struct row_t {
		std::string expression;
		std::string value;
	} const rows[] = {
		{ f + ".get_power()[0]", "2" },
		{ f + ".get_boost_pax()[0]", "100" },
		{ f + ".get_boost_mail()[0]", "0" },
		{ f + ".get_production()[0]", "7" },
		{ "join(" + f + ".get_power())", join({ 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }) },
		{ "join(" + f + ".input.Grain.get_storage())", join({ 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }) },
		{ f + ".input.Grain.get_received()[0]", "1536" },
		{ f + ".output.Flour.get_delivered()[0]", "33" },
		{ f + ".input.Grain.index + \":\" + " + f + ".output.Flour.index", "0:1" },
		{ f + ".input.len() + \":\" + " + f + ".output.len()", "1:1" },
		{ f + ".input.Grain.max_storage", std::to_string(grain.max_amount >> 10) },
		{ f + ".get_name()", mill->get_name() },
		// The factory list reads -1 as 0; beyond its end there is no factory.
		{ "factory_list_x()[-1].x + \",\" + factory_list_x()[-1].y", pos_text(at) },
		{ "factory_list_x()[1]", "Call function failed" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	EXPECT_EQ(eval(host, "factory_x(0, 0)"), "Call function failed");
	EXPECT_REPORTED("No factory found at (0,0)");
}


// Money in whole units, halves away from nothing towards the next unit;
// counts as they are; a missing player gives empty statistics.
TEST_F(script_test, player_accounts_in_whole_units)
{
	tiny_world_t world;
	world.add_players();
	spieler_t* const sp = world->get_spieler(0);
	script_vm_t host;
	prepare(host, world.get());
	run(host, join_source);
	auto* const month = sp->get_finance_history_month();
	month[0][spieler_t::COST_CASH] = -150;
	month[1][spieler_t::COST_CASH] = 149;
	month[2][spieler_t::COST_CASH] = 150;
	month[3][spieler_t::COST_CASH] = (1ll << 32) * 100 + 500;
	for (int m = 4; m < 12; m++) {
		month[m][spieler_t::COST_CASH] = 0;
	}
	month[0][spieler_t::COST_TRANSPORTED] = 150;
	month[0][spieler_t::COST_ALL_CONVOIS] = 250;
	month[0][spieler_t::COST_WAY_TOLLS] = -250;
	struct row_t {
		char const* expression;
		std::string value;
	} const rows[] = {
		{ "join(player_x(0).get_cash())", join({ -1, 1, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0 }) },
		{ "player_x(0).get_transported()[0]", "150" },
		{ "player_x(0).get_convoys()[0]", "250" },
		{ "player_x(0).get_way_tolls()[0]", "-2" },
		{ "player_x(0).get_name()", sp->get_name() },
		{ "player_x(0).is_active() + \",\" + player_x(5).is_active()", "true,false" },
		{ "player_x(5).get_cash().len()", "0" },
		{ "player_x(16).get_cash().len()", "0" },
		{ "player_x(5).get_name()", "Call function failed" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	sint64 const cash = sp->get_konto();
	sint64 const income = month[0][spieler_t::COST_INCOME];
	EXPECT_EQ(eval(host, "(player_x(0).book_cash(100), player_x(0).get_income()[0])"), "1");
	EXPECT_EQ(sp->get_konto(), cash + 100);
	EXPECT_EQ(month[0][spieler_t::COST_INCOME], income + 100);
	EXPECT_EQ(eval(host, "(player_x(5).book_cash(100), \"\")"), "");
}


// The world's time, season, positions and statistics.
TEST_F(script_test, world_time_positions_and_statistics)
{
	settings_t s = tiny_world_t::make_settings(16, 12);
	s.set_starting_year(1900);
	s.set_no_trees(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	world->set_paused(false);
	world->switch_fast_forward(true);
	while (world->get_current_month() < 1900 * 12 + 5) {
		world->sync_step(100, true, false);
		world->step();
	}
	script_vm_t host;
	prepare(host, world.get());
	run(host, join_source);
	world->book_world_stat((1ll << 32) + 1234, 0);
	world->book_world_stat(-77, 11);
	auto low32 = [](sint64 v) { return std::to_string(sint32(uint32(uint64(v)))); };
	struct row_t {
		char const* expression;
		std::string value;
	} const rows[] = {
		{ "world.get_time().year + \"/\" + world.get_time().month", "1900/5" },
		{ "world.get_season()", std::to_string(world->get_season()) },
		{ "world.get_citizens().len() + \",\" + world.get_year_transported_goods().len()", "12,12" },
		{ "world.get_citizens()[0]", low32(world->get_finance_history_month(0, 0)) },
		{ "world.get_year_citizens()[0]", low32(world->get_finance_history_year(0, 0)) },
		{ "world.get_transported_goods()[0]", low32(world->get_finance_history_month(0, 11)) },
		{ "world.get_citizens(1)", "Call function failed" },
		{ "world.is_coord_valid(coord(15, 11))", "true" },
		{ "world.is_coord_valid(coord(16, 0))", "false" },
		{ "world.is_coord_valid({x = -1, y = 2})", "false" },
		{ "world.find_nearest_city(coord(3, 3))", "null" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
}


// A player leaves only when the world allows it.
TEST_F(script_test, removing_a_player)
{
	tiny_world_t world;
	world.add_players();
	world.player(3);
	script_vm_t host;
	prepare(host, world.get());
	EXPECT_EQ(eval(host, "world.remove_player(player_x(7))"), "false");
	EXPECT_EQ(eval(host, "world.remove_player(player_x(16))"), "false");
	EXPECT_EQ(eval(host, "world.remove_player(player_x(3))"), "true");
	EXPECT_EQ(world->get_spieler(3), nullptr);
}


// A tile at a height without ground answers for the surface ground; squares
// give their grounds; positions off the map fail the call alone.
TEST_F(script_test, tiles_and_squares)
{
	tiny_world_t world(8, 6);
	world.lay_road({ koord(2, 2), koord(3, 2) });
	script_vm_t host;
	prepare(host, world.get());
	struct row_t {
		char const* expression;
		char const* value;
	} const rows[] = {
		{ "tile_x(2, 2, 0).has_way(wt_road) + \",\" + tile_x(2, 2, 0).has_way(wt_rail)", "true,false" },
		{ "tile_x(2, 2, 0).has_ways() + \",\" + tile_x(2, 2, 0).has_two_ways()", "true,false" },
		{ "tile_x(2, 2, 0).is_empty() + \",\" + tile_x(4, 4, 0).is_empty()", "false,true" },
		{ "tile_x(2, 2, 0).is_ground() + \",\" + tile_x(2, 2, 0).is_water()", "true,false" },
		{ "tile_x(2, 2, 0).is_bridge() + \",\" + tile_x(2, 2, 0).is_tunnel()", "false,false" },
		{ "tile_x(2, 2, 5).has_ways() + \",\" + tile_x(2, 2, 5).is_ground()", "true,true" },
		{ "tile_x(2, 2, 0).get_halt()", "null" },
		{ "square_x(2, 2).get_tile_at_height(3)", "null" },
		{ "square_x(2, 2).get_tile_at_height(0).has_ways()", "true" },
		{ "square_x(3, 2).get_ground_tile().x + \",\" + square_x(3, 2).get_ground_tile().z", "3,0" },
		{ "square_x(2, 2).get_halt()", "null" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	EXPECT_EQ(eval(host, "tile_x(9, 1, 0).has_ways()"), "Call function failed");
	EXPECT_REPORTED("Coordinate out of range (9,1,0)");
	EXPECT_EQ(eval(host, "square_x(-1, 1).get_ground_tile()"), "Call function failed");
	EXPECT_REPORTED("Coordinate out of range (koord invalid)");
	// The failed call did not end the script: the next one runs.
	EXPECT_EQ(eval(host, "(function() { try { tile_x(9, 1, 0).is_water() } catch (e) {} return tile_x(3, 2, 0).has_ways() })()"), "true");
}


// Stops: connections of 1, 0 and -1, goods, owners, statistics, and the
// stop at a tile, a square and a schedule entry.
TEST_F(script_test, stops_connections_and_goods)
{
	stop_network_t n;
	halthandle_t const a = n.stop(koord(1, 1)), b = n.stop(koord(3, 1));
	halthandle_t const d = n.stop(koord(1, 5)), e = n.stop(koord(3, 5));
	n.service({ koord(1, 1), koord(3, 1) });
	n.service({ koord(1, 5), koord(3, 5) });
	for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
		h->collect_connections(n.served[h.get_id()]);
	}
	script_vm_t host;
	prepare(host, n.world.get());
	run(host, join_source);
	auto id = [](halthandle_t h) { return std::to_string(h.get_id()); };
	std::string const pax = "good_desc_x(\"Passagiere\")";
	std::string const connected = "halt_x(" + id(a) + ").is_connected(halt_x(" + id(b) + "), " + pax + ")";
	// Not yet numbered: undetermined.
	EXPECT_EQ(eval(host, connected), "-1");
	haltestelle_t::assign_connected_components();
	a->book(5, 0);
	a->book((1ll << 32) + 9, 7);
	struct row_t {
		std::string expression;
		std::string value;
	} const rows[] = {
		{ connected, "1" },
		{ "halt_x(" + id(a) + ").is_connected(halt_x(" + id(e) + "), " + pax + ")", "0" },
		{ "halt_x(" + id(a) + ").is_connected(halt_x(" + id(b) + "), good_desc_x(\"No such good\"))", "0" },
		{ "halt_x(" + id(a) + ").accepts_good(" + pax + ")", "true" },
		{ "halt_x(" + id(a) + ").accepts_good(good_desc_x(\"No such good\"))", "false" },
		{ "halt_x(" + id(a) + ").get_name()", a->get_name() },
		{ "halt_x(" + id(a) + ").get_owner().nr", "0" },
		{ "halt_x(" + id(a) + ").get_arrived()[0] + \",\" + halt_x(" + id(a) + ").get_walked()[0]", "5,9" },
		{ "halt_x(" + id(a) + ").get_arrived().len()", "12" },
		{ "tile_x(3, 1, 0).get_halt().id", id(b) },
		{ "square_x(1, 5).get_halt().id", id(d) },
		{ "schedule_entry_x(coord3d(3, 5, 0), 0, 0).get_halt(player_x(0)).id", id(e) },
		{ "schedule_entry_x(coord3d(2, 5, 0), 0, 0).get_halt(player_x(0))", "null" },
		{ "schedule_entry_x(coord3d(3, 5, 0), 0, 0).get_halt(player_x(4))", "null" },
		{ "schedule_entry_x(coord3d(3, 5, 0), 0, 0).get_halt()", "Call function failed" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	// A stop that is not there: reported, and the answer is neutral.
	EXPECT_EQ(eval(host, "halt_x(" + id(a) + ").is_connected(halt_x(999), " + pax + ")"), "0");
	EXPECT_REPORTED("Invalid halt id 999");
	EXPECT_EQ(eval(host, "halt_x(999).get_arrived().len()"), "0");
	EXPECT_REPORTED("Invalid halt id 999");
	EXPECT_EQ(eval(host, "halt_x(999).get_name()"), "Call function failed");
	EXPECT_REPORTED("Invalid halt id 999");
}


// Goods types as a list and as descriptors.
TEST_F(script_test, goods_list_and_descriptors)
{
	goods_fixture_t goods;
	script_vm_t host;
	prepare(host, nullptr);
	std::string names;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		names += std::string(warenbauer_t::get_info(i)->get_name()) + ":" + std::to_string(warenbauer_t::get_info(i)->get_catg_index()) + ";";
	}
	EXPECT_EQ(eval(host, "(function() { local s = \"\"; foreach (g in good_desc_list_x()) s += g.get_name() + \":\" + g.get_catg_index() + \";\"; return s })()"), names);
	std::string const beyond = "good_desc_list_x()[" + std::to_string(warenbauer_t::get_waren_anzahl()) + "]";
	EXPECT_EQ(eval(host, beyond + ".get_name()"), warenbauer_t::get_info_by_name("None") ? "None" : "Call function failed");
	EXPECT_EQ(eval(host, "good_desc_x(\"Coal\").get_catg_index()"), std::to_string(goods_fixture_t::good("Coal")->get_catg_index()));
}
