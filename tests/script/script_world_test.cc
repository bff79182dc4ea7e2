// The script classes of the world's objects: what scripts read of the
// world, cities, convoys, tiles, factories, stops, players and goods, in
// script units, and what they may change.
#include "script_fixture.h"

#include <string>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/scenario.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kolmesg.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolplan.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "vehicle/kolvehikel.h"
#include "../factory_world_fixture.h"
#include "../stop_network.h"
#include "../dataobj/command_link.h"
#include "dataobj/nwc_tool.h"
#include "../tiny_world.h"
#include "../bauer/wegbauer_fixture.h"

namespace {

// Joins an array as "a,b,c".
char const* const join_source = "function join(a) {\n"
                                "  local s = \"\"\n"
                                "  foreach (i, v in a) { s += (i ? \",\" : \"\") + v }\n"
                                "  return s\n"
                                "}\n";

// Gives the same text as the script function join above, so a whole statistics array can be
// compared in one row. The separator depends on s still being empty, which holds only before the
// first value, as std::to_string never gives an empty text: { -1, 1, 2 } becomes "-1,1,2".
std::string join(std::initializer_list<long long> values)
{
	std::string s;
	for (long long const v : values) {
		s += (s.empty() ? "" : ",") + std::to_string(v);
	}
	return s;
}

// The text serves twice: as the arguments of a script constructor, as in factory_x(10,10), and as
// the expected value of an expression that joins x and y with a comma.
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
	// The joined rows below compare all twelve months and expect zero in the ones not set here, so
	// the statistics are initialised before any value goes in.
	mill->init_stats();
	// Scripts are to read this 8192 as 2, the boost of 256 as 100 and the boost of 1 as 0, since a
	// share that small is lost in whole numbers.
	mill->set_stat(8192, FAB_STAT_POWER);
	mill->set_stat(256, FAB_STAT_PAX_BOOST);
	mill->set_stat(1, FAB_STAT_MAIL_BOOST);
	// The low 32 bits of 2^32 + 7 are 7, and that is what get_production() must show.
	mill->set_stat((1ll << 32) + 7, FAB_STAT_PRODUCTION);
	ware_production_t& grain = mill->access_eingang()[0];
	ware_production_t& flour = mill->access_ausgang()[0];
	grain.init_stats();
	flour.init_stats();
	// Stock is divided by 1024 and rounded with halves going up: 1536 is 1.5 and gives 2, 511
	// gives 0, and 512 is exactly a half and gives 1. The flow values set below are not converted,
	// so the same 1536 is read back as 1536 by get_received().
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
	// eval gives the host's error text in place of a value when the call fails, so "Call function
	// failed" can stand in a row like any other expected result.
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	EXPECT_EQ(eval(host, "factory_x(0, 0)"), "Call function failed");
	// The macro looks at the topmost window only, so a window left open by the failing row above
	// does not matter. It holds an ASSERT: with no help window on top the test ends here.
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
	// Money is stored in hundredths. Adding 50 and dividing by 100 with truncation gives the
	// expected row: -150 becomes -1, 149 becomes 1 and 150 becomes 2. The fourth value comes to
	// 2^32 + 5 whole units, of which the low 32 bits leave 5.
	month[0][spieler_t::COST_CASH] = -150;
	month[1][spieler_t::COST_CASH] = 149;
	month[2][spieler_t::COST_CASH] = 150;
	month[3][spieler_t::COST_CASH] = (1ll << 32) * 100 + 500;
	// The cash row compares all twelve months, so the ones without a test value are set to a known
	// zero.
	for (int m = 4; m < 12; m++) {
		month[m][spieler_t::COST_CASH] = 0;
	}
	// The same kind of numbers in three columns tells counts from money: 150 transported and 250
	// convoys come back unchanged, while the tolls of -250 are money and come back as -2.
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
	// Both figures are taken before the script books, because the checks that follow compare
	// differences.
	sint64 const cash = sp->get_konto();
	sint64 const income = month[0][spieler_t::COST_INCOME];
	// The comma expression books first and then yields the income. The script passes stored units
	// but reads whole ones: booking 100 raises the account by exactly 100, while get_income()
	// shows 1.
	EXPECT_EQ(eval(host, "(player_x(0).book_cash(100), player_x(0).get_income()[0])"), "1");
	EXPECT_EQ(sp->get_konto(), cash + 100);
	EXPECT_EQ(month[0][spieler_t::COST_INCOME], income + 100);
	EXPECT_EQ(eval(host, "(player_x(5).book_cash(100), \"\")"), "");
}


// The world's time, season, positions and statistics.
TEST_F(script_test, world_time_positions_and_statistics)
{
	// A map of 16 by 12 squares has valid positions from (0,0) to (15,11), which is why the rows
	// below take (15,11) as valid and (16,0) as not.
	settings_t s = tiny_world_t::make_settings(16, 12);
	s.set_starting_year(1900);
	s.set_no_trees(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	// The clock has to run for the loop below to end: the world is unpaused and put into fast
	// forward before the first step.
	world->set_paused(false);
	world->switch_fast_forward(true);
	// Months are counted through as year * 12 + month, with the month starting from 0. The loop
	// therefore stops in month 22805, which scripts must see as year 1900, month 5.
	while (world->get_current_month() < 1900 * 12 + 5) {
		world->sync_step(100, true, false);
		world->step();
	}
	script_vm_t host;
	prepare(host, world.get());
	run(host, join_source);
	// One value beyond 32 bits and one negative value are booked before the rows are built,
	// because the rows take their expected texts from the world's history at the moment they are
	// initialised.
	world->book_world_stat((1ll << 32) + 1234, 0);
	world->book_world_stat(-77, 11);
	// Keeps the low 32 bits and reads them as a signed number: 2^32 + 1234 gives 1234, and -77
	// stays -77. The unsigned steps between make the cut well defined for negative values.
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
	// Player 3 is the one whose removal must succeed; the numbers 7 and 16 used below name no
	// player of this world and must be refused with a plain false.
	world.player(3);
	script_vm_t host;
	prepare(host, world.get());
	EXPECT_EQ(eval(host, "world.remove_player(player_x(7))"), "false");
	EXPECT_EQ(eval(host, "world.remove_player(player_x(16))"), "false");
	EXPECT_EQ(eval(host, "world.remove_player(player_x(3))"), "true");
	// The answer true alone is not enough: the world's slot has to be empty as well.
	EXPECT_EQ(world->get_spieler(3), nullptr);
	// A value that names no player by its number (a convoy, a city, a bare
	// table, the class itself) is no player at all, not the first company.
	for (char const* const other : { "convoy_x(1)", "city_x(1, 1)", "{}", "player_x" }) {
		// Each of these values gives false and also a report. EXPECT_REPORTED closes the windows
		// after every round, so each round can only find the report of its own call.
		EXPECT_EQ(eval(host, std::string("world.remove_player(") + other + ")"), "false") << other;
		EXPECT_REPORTED("Invalid player index 16");
		EXPECT_NE(world->get_spieler(0), nullptr) << other;
	}
}


// A tile at a height without ground answers for the surface ground; squares
// give their grounds; positions off the map fail the call alone.
TEST_F(script_test, tiles_and_squares)
{
	// The map is 8 squares wide and 6 high, so x = 9 in the failing calls below lies beyond its
	// edge.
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
	// The rows show two rules for a height without ground: tile_x falls back to the surface, so
	// height 5 still finds the road, while get_tile_at_height(3) of a square answers null.
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	EXPECT_EQ(eval(host, "tile_x(9, 1, 0).has_ways()"), "Call function failed");
	EXPECT_REPORTED("Coordinate out of range (9,1,0)");
	// A negative position is reported as "koord invalid" and not with its numbers, unlike the
	// position beyond the far edge above.
	EXPECT_EQ(eval(host, "square_x(-1, 1).get_ground_tile()"), "Call function failed");
	EXPECT_REPORTED("Coordinate out of range (koord invalid)");
	// The failed call did not end the script: the next one runs.
	EXPECT_EQ(eval(host, "(function() { try { tile_x(9, 1, 0).is_water() } catch (e) {} return tile_x(3, 2, 0).has_ways() })()"), "true");
}


// A tram track is a track: scripts find it as a tram way and as a rail way,
// and plain track is no tram way.
TEST_F(script_test, a_tile_with_a_tram_track_has_a_tram_way)
{
	// Each call lays a way on its one start tile: the rows expect (4,3), just east of this tram
	// track, to have no way at all.
	wegbauer_world_t w;
	w.build(3, 3, w.tram, ribi_t::east, w.player());
	w.build(5, 3, w.rail, ribi_t::east, w.player());
	// The road goes down before the tram track on the same tile, and the tile must then answer for
	// both ways.
	w.build(7, 3, w.road, ribi_t::east, w.player());
	w.build(7, 3, w.tram, ribi_t::east, w.player());
	script_vm_t host;
	prepare(host, w.world.get());
	struct row_t {
		char const* expression;
		char const* value;
	} const rows[] = {
		{ "tile_x(3, 3, 0).has_way(wt_tram) + \",\" + tile_x(3, 3, 0).has_way(wt_rail)", "true,true" },
		{ "tile_x(5, 3, 0).has_way(wt_tram) + \",\" + tile_x(5, 3, 0).has_way(wt_rail)", "false,true" },
		{ "tile_x(7, 3, 0).has_way(wt_tram) + \",\" + tile_x(7, 3, 0).has_way(wt_road)", "true,true" },
		{ "tile_x(4, 3, 0).has_way(wt_tram) + \",\" + tile_x(4, 3, 0).has_way(wt_all)", "false,false" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	EXPECT_EQ(eval(host, "tile_x(99, 3, 0).has_way(wt_tram)"), "Call function failed");
	EXPECT_REPORTED("Coordinate out of range (99,3,0)");
}


// Stops: connections of 1, 0 and -1, goods, owners, statistics, and the
// stop at a tile, a square and a schedule entry.
TEST_F(script_test, stops_connections_and_goods)
{
	stop_network_t n;
	halthandle_t const a = n.stop(koord(1, 1)), b = n.stop(koord(3, 1));
	halthandle_t const d = n.stop(koord(1, 5)), e = n.stop(koord(3, 5));
	// Two services that share no stop: a and b are joined, d and e are joined, and nothing leads
	// from one pair to the other. This gives the rows both a connected pair, a to b, and an
	// unconnected one, a to e.
	n.service({ koord(1, 1), koord(3, 1) });
	n.service({ koord(1, 5), koord(3, 5) });
	// Every stop gathers its direct connections from what is recorded as served for its id. This
	// comes before the numbering of components, which needs the connections of all stops to be
	// there.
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
	// From here on is_connected can tell 1 from 0. The same expression that gave -1 just before
	// must now give 1 for a and b, whose goods share a component.
	haltestelle_t::assign_connected_components();
	// The second value exceeds 32 bits: scripts must read 5 from get_arrived() and 9, the low half
	// of 2^32 + 9, from get_walked().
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
	// The schedule entries cover the ways to get no stop: (2,5) has none, player 4 gets null even
	// at the square of a stop, and a call without a player fails instead of answering null.
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	// A stop that is not there: reported, and the answer is neutral.
	EXPECT_EQ(eval(host, "halt_x(" + id(a) + ").is_connected(halt_x(999), " + pax + ")"), "0");
	EXPECT_REPORTED("Invalid halt id 999");
	// What a missing stop answers depends on the kind of result. A list comes back empty and the
	// call goes on; the name below has no such neutral value, so that call fails. Both leave the
	// same report.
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
	// The goods classes are exported without a world here: the list and the descriptors are
	// compared with warenbauer_t alone.
	prepare(host, nullptr);
	// The expected text is put together in index order with the same separators as the script's
	// loop, so a missing, extra or misplaced goods type shows up as a difference.
	std::string names;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		names += std::string(warenbauer_t::get_info(i)->get_name()) + ":" + std::to_string(warenbauer_t::get_info(i)->get_catg_index()) + ";";
	}
	EXPECT_EQ(eval(host, "(function() { local s = \"\"; foreach (g in good_desc_list_x()) s += g.get_name() + \":\" + g.get_catg_index() + \";\"; return s })()"), names);
	// Valid indices run from 0 to the count less one, so the count itself is the first index past
	// the end.
	std::string const beyond = "good_desc_list_x()[" + std::to_string(warenbauer_t::get_waren_anzahl()) + "]";
	// What an index past the end gives depends on the goods data loaded: with a good called "None"
	// the descriptor answers with that name, without it the call fails.
	EXPECT_EQ(eval(host, beyond + ".get_name()"), warenbauer_t::get_info_by_name("None") ? "None" : "Call function failed");
	EXPECT_EQ(eval(host, "good_desc_x(\"Coal\").get_catg_index()"), std::to_string(goods_fixture_t::good("Coal")->get_catg_index()));
}


namespace {

// The demo data, its city rules and a generated world of towns and
// factories with the two players of a new game, a stop of player 0 on a
// town road and a bus of player 0 in its stop; the last convoy has no
// vehicles.
struct town_world_t
{
	// Members go in reverse order of their declaration, so this set outlives the rules and the
	// world, which are both made after it. Keep it first.
	loaded_set_t set;
	// Loads the objects and the city rules while the members are being made, so both are complete
	// before the constructor's body generates a world with towns from them.
	struct rules_t {
		rules_t()
		{
			// The order matters: the objects are read, then the loading is finished, and only then
			// the city rules follow. The checks are EXPECT because gtest's ASSERT macros cannot be
			// used in a constructor.
			EXPECT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
			EXPECT_TRUE(obj_reader_t::laden_abschliessen());
			EXPECT_TRUE(stadt_t::cityrules_init(KOL_TEST_DATA_DIR "/pak.demo/"));
		}
		// The rules are reached through a static function and outlive this object unless emptied,
		// so they are cleared here for the next test in the process.
		~rules_t() { stadt_t::rules().clear(); }
	} rules;
	std::unique_ptr<tiny_world_t> world;
	halthandle_t stop;
	convoi_t* bus = nullptr;
	convoi_t* empty = nullptr;

	// The loops in walk_source spell this 64 out in their script text. Change both together, or
	// the script and figures_in_cpp will walk different areas.
	static constexpr sint16 size = 64;

	// Two towns are asked for because the comparison of city size changes insists on at least two
	// cities, each with its list of destinations.
	static settings_t settings()
	{
		settings_t s = tiny_world_t::make_settings(size, size);
		s.set_anzahl_staedte(2);
		s.set_mittlere_einwohnerzahl(600);
		s.set_factory_count(2);
		s.set_tourist_attractions(0);
		s.set_no_trees(true);
		return s;
	}

	town_world_t()
	{
		// The handle tables are set up before anything that takes a handle from them: the
		// generated world first, then the stop and the two convoys below.
		halthandle_t::init(256);
		convoihandle_t::init(64);
		linehandle_t::init(64);
		world = std::make_unique<tiny_world_t>(tiny_world_t::generated_t{}, settings());
		karte_t* const welt = world->get();
		EXPECT_GT(welt->get_staedte().get_count(), 0u);
		EXPECT_GT(welt->get_fab_list().get_count(), 0u);
		grund_t* const gr = first_road();
		// On this path the stop stays unbound and both convoy pointers stay null. The failure is
		// recorded, but a constructor cannot end the test that uses it.
		if (!gr) {
			ADD_FAILURE() << "no road in the towns";
			return;
		}
		spieler_t* const sp = welt->get_spieler(0);
		// The stop is built up in steps: the building goes onto the road tile, the stop is created
		// there, the tile is added to it, and only then is the station type rebuilt, so that it
		// can take the tile into account.
		gr->obj_add(new gebaeude_t(welt, gr->get_pos(), sp, hausbauer_t::get_besch("TruckStop")->get_tile(0)));
		stop = haltestelle_t::create_halt(welt, gr->get_pos().get_2d(), sp);
		EXPECT_TRUE(stop->add_grund(gr));
		stop->rebuild_station_type();
		bus = new convoi_t(sp);
		vehikel_t* const v = vehikelbauer_t::baue(gr->get_pos(), sp, nullptr, vehikelbauer_t::get_info("Bus"));
		// The bus is created at the road tile's position without being placed on the tile, so it
		// is marked as off the map before the convoy takes it.
		v->set_flag(ding_t::off_map);
		EXPECT_TRUE(bus->add_vehikel(v));
		bus->set_home_depot(gr->get_pos());
		// Without vehicles this convoy has no way type, which scripts must see as -1.
		empty = new convoi_t(sp);
	}
	~town_world_t()
	{
		// The stops go while the world they belong to still exists, as destroy_all works on it.
		// The world then goes before the rules and the object set do.
		haltestelle_t::destroy_all(world->get());
		world.reset();
	}

	// Searches row by row from the corner (0,0) and gives the first road tile that carries neither
	// a stop nor a building, or null if there is none. The fixed order makes the choice the same
	// for the same map.
	grund_t* first_road() const
	{
		for (sint16 y = 0; y < size; y++) {
			for (sint16 x = 0; x < size; x++) {
				grund_t* const gr = world->ground(x, y);
				if (gr->get_weg(road_wt) && !gr->get_halt().is_bound() && !gr->find<gebaeude_t>()) {
					return gr;
				}
			}
		}
		return nullptr;
	}

	// Runs the world until the month number changes, which from the middle of a month is less than
	// a full month. It can be const because only the world behind the pointer changes, not this
	// object.
	void step_month() const
	{
		karte_t* const welt = world->get();
		welt->set_paused(false);
		welt->switch_fast_forward(true);
		sint32 const month = welt->get_current_month();
		while (welt->get_current_month() == month) {
			welt->sync_step(100, true, false);
			welt->step();
		}
	}
};

// The result is used inside script constructors, as in city_x(x,y), as well as in expected values,
// so it has to stay a plain list of arguments without spaces.
std::string to_text(koord k)
{
	return std::to_string(k.x) + "," + std::to_string(k.y);
}

std::string to_text(koord3d k)
{
	return to_text(k.get_2d()) + "," + std::to_string(k.z);
}

// The figures of every city, stop, convoy and factory, as the script below
// prints them.
std::string figures_in_cpp(karte_t const* welt)
{
	// The text must match that of walk_source character for character: the same order of cities,
	// stops, convoys and factories, the same fields and the same separators. A change to one needs
	// the same change in the other. In the history calls the first number is the period, with 0
	// the current and 1 the previous one.
	std::string s;
	for (stadt_t const* const c : welt->get_staedte()) {
		s += std::string("city ") + c->get_name() + " " + to_text(c->get_pos()) + " " + to_text(c->get_linksoben()) + " " +
		     to_text(c->get_rechtsunten()) + " " + std::to_string(c->get_finance_history_month(0, 0)) + " " +
		     std::to_string(c->get_finance_history_year(0, 2)) + " " + std::to_string(c->get_finance_history_month(1, 5)) +
		     (c->get_citygrowth() ? " grows" : " stays") + "\n";
	}
	// Stops are found by walking the squares row by row, not through the list of stops, because
	// the script does the same. A stop covering several squares would be listed once for each of
	// them on both sides.
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			halthandle_t const h = welt->lookup(koord(x, y))->get_halt();
			if (h.is_bound()) {
				s += std::string("stop ") + h->get_name() + " " + std::to_string(h->get_besitzer()->get_player_nr()) + " " +
				     std::to_string(h->get_finance_history(0, 2)) + " " + std::to_string(h->get_finance_history(0, 6)) + "\n";
			}
		}
	}
	for (convoihandle_t const cnv : welt->convoys()) {
		// Profit is converted to whole units, as scripts read it, while the capacity is taken as
		// it is. A convoy without vehicles has no front one to ask, so -1 is written, the value
		// get_waytype() gives scripts.
		s += std::string("convoy ") + cnv->get_name() + " " + std::to_string(cnv->get_besitzer()->get_player_nr()) + " " +
		     std::to_string(cnv->get_finance_history(0, convoi_t::CONVOI_CAPACITY)) + " " +
		     std::to_string(convert_money(cnv->get_finance_history(0, convoi_t::CONVOI_PROFIT))) + " " +
		     std::to_string(cnv->front() ? int(cnv->front()->get_waytype()) : -1) + "\n";
	}
	for (fabrik_t const* const fab : welt->get_fab_list()) {
		// Production is the current month's and power the previous month's, both in converted
		// units, matching the indices [0] and [1] in the script. The last two figures are the
		// lengths of the lists of consumers and suppliers.
		s += std::string("factory ") + fab->get_name() + " " + to_text(fab->get_pos().get_2d()) + " " +
		     std::to_string(fab->get_stat_converted(0, FAB_STAT_PRODUCTION)) + " " +
		     std::to_string(fab->get_stat_converted(1, FAB_STAT_POWER)) + " " + std::to_string(fab->get_lieferziele().get_count()) +
		     " " + std::to_string(fab->get_suppliers().get_count()) + "\n";
	}
	return s;
}

// The script's half of the comparison with figures_in_cpp. It both prints and returns the text, so
// one call checks the result and the log. The test of h skips the squares where get_halt() answers
// null.
char const* const walk_source =
	"function walk() {\n"
	"  local s = \"\"\n"
	"  foreach (c in city_list_x()) {\n"
	"    local p = c.get_pos(), nw = c.get_pos_nw(), se = c.get_pos_se()\n"
	"    s += \"city \" + c.get_name() + \" \" + p.x + \",\" + p.y + \" \" + nw.x + \",\" + nw.y + \" \" + se.x + \",\" + se.y\n"
	"    s += \" \" + c.get_citizens()[0] + \" \" + c.get_year_buildings()[0] + \" \" + c.get_generated_pax()[1]\n"
	"    s += (c.get_citygrowth_enabled() ? \" grows\" : \" stays\") + \"\\n\"\n"
	"  }\n"
	"  for (local y = 0; y < 64; y++) {\n"
	"    for (local x = 0; x < 64; x++) {\n"
	"      local h = square_x(x, y).get_halt()\n"
	"      if (h) s += \"stop \" + h.get_name() + \" \" + h.get_owner().nr + \" \" + h.get_waiting()[0] + \" \" + h.get_convoys()[0] + \"\\n\"\n"
	"    }\n"
	"  }\n"
	"  foreach (v in convoy_list_x()) {\n"
	"    s += \"convoy \" + v.get_name() + \" \" + v.get_owner().nr + \" \" + v.get_capacity()[0] + \" \" + v.get_profit()[0] + \" \" + v.get_waytype() + \"\\n\"\n"
	"  }\n"
	"  foreach (f in factory_list_x()) {\n"
	"    s += \"factory \" + f.get_name() + \" \" + f.x + \",\" + f.y + \" \" + f.get_production()[0] + \" \" + f.get_power()[1]\n"
	"    s += \" \" + f.get_consumers().len() + \" \" + f.get_suppliers().len() + \"\\n\"\n"
	"  }\n"
	"  print(s)\n"
	"  return s\n"
	"}\n";

} // namespace


// A script walks every city, stop, convoy and factory of a world that ran
// a month and sees the figures the program keeps.
TEST_F(script_test, a_script_walks_a_stepped_world)
{
	town_world_t w;
	w.step_month();
	script_vm_t host;
	prepare(host, w.world->get());
	run(host, walk_source);
	plainstring seen;
	ASSERT_EQ(host.call_function("walk", seen), nullptr);
	std::string const expected = figures_in_cpp(w.world->get());
	EXPECT_EQ(std::string(seen.c_str()), expected);
	// Two empty texts would be equal too. These four checks make sure that the world really held
	// at least one object of each kind.
	EXPECT_NE(expected.find("city "), std::string::npos);
	EXPECT_NE(expected.find("stop "), std::string::npos);
	EXPECT_NE(expected.find("convoy "), std::string::npos);
	EXPECT_NE(expected.find("factory "), std::string::npos);
	// The whole text, line feeds included, must reach the log in one piece. This relies on the
	// debug level 1 from SetUp, since print writes nothing at level 0.
	EXPECT_NE(read("script.log").find(expected), std::string::npos);
}


// Cities change directly (size, name) or through the city tool (growth);
// lists give instances that name nothing outside their ends.
TEST_F(script_test, cities_and_convoys)
{
	// The tools go after the world: its buildings' tools leave the tables first.
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	town_world_t w;
	karte_t* const welt = w.world->get();
	script_vm_t host;
	prepare(host, welt);
	stadt_t* const city = welt->get_staedte()[0];
	// The text of a script expression that names the city by its position. It stays valid when the
	// name changes, as it does in the next checks.
	std::string const c = "city_x(" + to_text(city->get_pos()) + ")";
	std::string const count = std::to_string(welt->get_staedte().get_count());
	sint32 const citizens = city->get_citizens();
	EXPECT_EQ(eval(host, "(" + c + ".change_size(40), " + c + ".set_name(\"Newtown\"), " + c + ".get_name())"), "Newtown");
	EXPECT_STREQ(city->get_name(), "Newtown");
	EXPECT_EQ(city->get_citizens(), citizens + 40);
	// No name: reported, and the name stays.
	EXPECT_EQ(eval(host, "(" + c + ".set_name(null), " + c + ".get_name())"), "Newtown");
	EXPECT_REPORTED("Supplied string parameter is null");
	// Growth has to be on at first, or switching it off below would show nothing.
	ASSERT_TRUE(city->get_citygrowth());
	EXPECT_EQ(eval(host, "(" + c + ".set_citygrowth_enabled(false), " + c + ".get_citygrowth_enabled())"), "false");
	EXPECT_FALSE(city->get_citygrowth());
	EXPECT_EQ(eval(host, "(" + c + ".set_citygrowth_enabled(true), " + c + ".get_citygrowth_enabled())"), "true");
	// The tool changes nothing for another player or with a short parameter.
	werkzeug_t* const tool = werkzeug_t::simple_tool[wkz_change_city_t::tool_id & werkzeug_t::ID_MASK];
	// The full parameter has the position and the new state: "g", then x, y and 0 for off. The
	// loop tries the full text as player 0 and then the text without the state as player 1, so
	// each round has just one reason to be refused.
	std::string const stop_growth = "g" + to_text(city->get_pos()) + ",0";
	for (auto const& [text, nr] : { std::pair<std::string, uint8>{ stop_growth, 0 }, { "g" + to_text(city->get_pos()), 1 } }) {
		tool->set_default_param(text.c_str());
		welt->set_werkzeug(tool, welt->get_spieler(nr));
		EXPECT_TRUE(city->get_citygrowth()) << text << " for " << int(nr);
	}
	EXPECT_EQ(eval(host, c + ".get_citizens().len() + \",\" + " + c + ".get_year_citizens().len()"), "12,12");
	EXPECT_EQ(eval(host, "world.find_nearest_city(coord(" + to_text(city->get_pos()) + ")).get_name()"), "Newtown");
	// The index equal to the count is the first one past the end. The list still hands out an
	// instance, and it is the method called on it that fails.
	EXPECT_EQ(eval(host, "city_list_x()[" + count + "].get_name()"), "Call function failed");
	EXPECT_EQ(eval(host, "city_list_x()[" + count + "].change_size(5)"), "Call function failed");
	EXPECT_EQ(eval(host, "city_list_x()[" + count + "].set_name(\"Nowhere\")"), "Call function failed");
	// One call grows a city by 10000 citizens at most; shrinking stops at none.
	sint32 const before = city->get_citizens();
	EXPECT_EQ(eval(host, "(" + c + ".change_size(2147483647), \"\")"), "");
	EXPECT_EQ(city->get_citizens(), before + 10000);
	// The smallest 32-bit number is written as a difference, which avoids a literal beyond the
	// positive range. The city holds more than 10000 citizens at this point or exactly that many,
	// and the count must stop at 0 instead of going negative.
	EXPECT_EQ(eval(host, "(" + c + ".change_size(-2147483647 - 1), \"\")"), "");
	EXPECT_EQ(city->get_citizens(), 0);
	// Unlike factory_list_x(), which reads -1 as its first entry, the city list gives an instance
	// at no valid position.
	EXPECT_EQ(eval(host, "city_list_x()[-1].x"), "-1");

	std::string const bus = "convoy_x(" + std::to_string(w.bus->self.get_id()) + ")";
	std::string const empty = "convoy_x(" + std::to_string(w.empty->self.get_id()) + ")";
	koord3d const home = w.bus->get_pos();
	struct row_t {
		std::string expression;
		std::string value;
	} const rows[] = {
		{ bus + ".get_waytype()", std::to_string(int(road_wt)) },
		{ empty + ".get_waytype()", "-1" },
		{ bus + ".get_pos().x + \",\" + " + bus + ".get_pos().y + \",\" + " + bus + ".get_pos().z", to_text(home) },
		{ bus + ".get_owner().nr", "0" },
		{ bus + ".needs_electrification()", "false" },
		{ bus + ".get_goods_catg_index().len()", std::to_string(w.bus->get_goods_catg_index().get_count()) },
		{ bus + ".get_capacity().len()", "12" },
		{ "convoy_list_x()[99].id", "0" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
	// Indexing beyond the list gives an instance with the id 0, as the last row shows, and reading
	// that id is no error. The failure comes once a method looks for the convoy behind it.
	EXPECT_EQ(eval(host, "convoy_list_x()[99].get_name()"), "Call function failed");
	EXPECT_REPORTED("Invalid convoi id 0");
}


// On a network server a script's change to a city's name or size travels
// as a tool command: the clients get it, and every copy, the server too,
// carries it out at one step.
TEST_F(script_test, a_network_server_changes_cities_through_commands)
{
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	town_world_t w;
	karte_t* const welt = w.world->get();
	script_vm_t host;
	prepare(host, welt);
	stadt_t* const city = welt->get_staedte()[0];
	std::string const c = "city_x(" + to_text(city->get_pos()) + ")";
	// Kept as a string of its own, because the pointer from get_name() need not stay valid once
	// the city is renamed.
	std::string const old_name = city->get_name();
	sint32 const citizens = city->get_citizens();
	network_mode_t server(13353);
	// The two ends of one connection: the playing client is registered with pair.b, and the test
	// reads at pair.a what the server sent to it.
	loopback_pair_t pair;
	uint32 const client = add_playing_client(pair.b);

	// The name is read in the same expression as the change and must still be the old one, as the
	// change has only been requested so far.
	EXPECT_EQ(eval(host, "(" + c + ".set_name(\"Nettown\"), " + c + ".change_size(40), " + c + ".get_name())"), old_name);
	EXPECT_EQ(city->get_citizens(), citizens) << "not before the step";
	// The server stamps its own requests and carries out the stamped copies
	// at their step.
	for (int round = 0; round < 2; round++) {
		// In the first round the server's own requests are executed and come back stamped; in the
		// second the stamped copies are executed and put into the world's queue. When execute()
		// gives true the caller deletes the command; when it gives false the queue has taken it
		// over.
		while (network_command_t* const own = network_take_received_command()) {
			if (own->execute(welt)) {
				delete own;
			}
		}
	}
	// One command for the name and one for the size.
	EXPECT_EQ(karte_t::get_queued_command_count(), 2u);
	welt->fixed_ratio_frame();
	welt->do_queued_commands();
	EXPECT_STREQ(city->get_name(), "Nettown");
	EXPECT_EQ(city->get_citizens(), citizens + 40);

	socket_list_t::get_client(client).process_send_queue();
	std::string got;
	// Waits at most 50 times 10 ms, half a second in all, for the bytes to arrive, so a command
	// that was never sent fails the test instead of hanging it.
	for (int i = 0; i < 50 && got.size() < 12; i++) {
		usleep(10000);
		loopback_pair_t::drain(pair.a, &got);
	}
	ASSERT_GT(got.size(), 6u);
	// The command's id is in bytes 4 and 5 with the high byte first. The size check before this
	// line keeps both reads inside the text.
	EXPECT_EQ(((uint8)got[4] << 8) | (uint8)got[5], network_command_t::NWC_TOOL) << "the client gets the change";
	EXPECT_NE(got.find("Nettown"), std::string::npos);
	// The client entry lets go of the pair's socket before the pair goes out of scope. The two
	// calls after it empty queues that are reached through static functions and would otherwise
	// carry over into the next test.
	socket_list_t::get_client(client).socket = INVALID_SOCKET;
	karte_t::drop_queued_commands();
	network_clear_received_commands();
}


// A script's change of a city's size computes one world, alone or as a
// network server whose change travels as a command: the same citizens and
// the same destination lists, in the same order.
TEST_F(script_test, a_city_size_change_computes_alike_alone_and_on_a_server)
{
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	// Writes each city's citizens and then its destinations as index@weight in list order. Cities
	// appear by their index, as the two runs have separate worlds whose pointers could not be
	// compared.
	auto destinations = [](karte_t* welt) {
		std::string s;
		for (stadt_t const* const city : welt->get_staedte()) {
			s += std::to_string(city->get_citizens()) + ":";
			weighted_vector_tpl<stadt_t*> const& targets = city->get_target_cities();
			for (uint32 i = 0; i < targets.get_count(); i++) {
				s += std::to_string(welt->get_staedte().index_of(targets[i])) + "@" + std::to_string(targets.weight_at(i)) + " ";
			}
			s += "| ";
		}
		return s;
	};
	std::string seen[2];
	for (int networked = 0; networked < 2; networked++) {
		SCOPED_TRACE(networked ? "server" : "alone");
		// Each round generates its own world from the same settings, so the second run does not
		// start from what the first one changed.
		town_world_t w;
		karte_t* const welt = w.world->get();
		ASSERT_GE(welt->get_staedte().get_count(), 2u);
		script_vm_t host;
		prepare(host, welt);
		std::string const c = "city_x(" + to_text(welt->get_staedte()[0]->get_pos()) + ")";
		// The first round holds a null pointer and runs alone. Being declared after the world and
		// the host, the network mode ends before either of them goes.
		std::unique_ptr<network_mode_t> const server(networked ? new network_mode_t(13353) : nullptr);
		EXPECT_EQ(eval(host, "(" + c + ".change_size(400), \"\")"), "");
		if (networked) {
			for (int round = 0; round < 2; round++) {
				while (network_command_t* const own = network_take_received_command()) {
					if (own->execute(welt)) {
						delete own;
					}
				}
			}
			welt->fixed_ratio_frame();
			welt->do_queued_commands();
			karte_t::drop_queued_commands();
			network_clear_received_commands();
		}
		// Taken only after the queued command has been carried out; any earlier, the server's
		// world would still be the unchanged one.
		seen[networked] = destinations(welt);
	}
	EXPECT_EQ(seen[1], seen[0]);
}


// On a network server a scenario's message travels as a news command: the
// clients show it too, and every copy, the server too, adds it at one step
// as the scenario's message at its place.
TEST_F(script_test, a_network_server_sends_scenario_messages_to_its_clients)
{
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	town_world_t w;
	karte_t* const welt = w.world->get();
	script_vm_t host;
	prepare(host, welt);
	koord expected(3, 4);
	// The script gives (3,4) in the scenario's coordinates. koord_sq2w turns the same position, in
	// place, into the world's coordinate that the message must carry.
	welt->get_scenario()->koord_sq2w(expected);
	// Shared by the server's half and the client's half. An ASSERT that fails in here leaves only
	// the lambda, so the test goes on with its next line.
	auto expect_scenario_message = [&](char const* copy) {
		SCOPED_TRACE(copy);
		ASSERT_EQ(welt->get_message()->get_list().get_count(), 1u);
		message_t::node const* const msg = welt->get_message()->get_list().front();
		EXPECT_STREQ(msg->msg, "Build a depot");
		EXPECT_EQ(msg->type, message_t::scenario);
		EXPECT_EQ(msg->pos, expected);
		EXPECT_EQ(msg->colour, message_t::PLAYER_COLOUR_FLAG | welt->get_active_player_nr());
	};
	loopback_pair_t pair;
	std::unique_ptr<packet_t> to_client(new packet_t(pair.a));
	{
		// The network mode lasts only for this block. The part played by the client comes after
		// the brace, where the program is no longer a server.
		network_mode_t server(13353);
		uint32 const client = add_playing_client(pair.b);
		// The list is emptied first because the check wants exactly one message, and generating
		// the world may have left others.
		welt->get_message()->clear_all();
		EXPECT_EQ(eval(host, "(gui.add_message_at(\"Build a depot\", {x = 3, y = 4}), \"\")"), "");
		EXPECT_TRUE(welt->get_message()->get_list().empty()) << "not before the step";
		for (int round = 0; round < 2; round++) {
			while (network_command_t* const own = network_take_received_command()) {
				if (own->execute(welt)) {
					delete own;
				}
			}
		}
		welt->fixed_ratio_frame();
		welt->do_queued_commands();
		expect_scenario_message("server");
		socket_list_t::get_client(client).process_send_queue();
		// Receives until the packet is complete or has failed, for at most 200 times 5 ms, which
		// is one second.
		for (int i = 0; i < 200 && !to_client->is_ready() && !to_client->has_failed(); i++) {
			usleep(5000);
			to_client->recv();
		}
		socket_list_t::get_client(client).socket = INVALID_SOCKET;
		karte_t::drop_queued_commands();
		network_clear_received_commands();
	}
	// What the client got, carried out there.
	ASSERT_TRUE(to_client->is_ready());
	// release() hands the packet over to read_from_packet, so the unique pointer no longer deletes
	// it.
	std::unique_ptr<network_command_t> got(network_command_t::read_from_packet(to_client.release()));
	// A cast of a null pointer gives null again, so this one check covers both an unreadable
	// packet and a command of another kind.
	ASSERT_NE(dynamic_cast<nwc_tool_t*>(got.get()), nullptr) << "the client gets the message";
	welt->get_message()->clear_all();
	ASSERT_FALSE(got->execute(welt)) << "queued for its step";
	got.release();  // the world's queue owns it
	welt->do_queued_commands();
	expect_scenario_message("client");
	// A text beyond what a message holds still reaches the news, as far as
	// the message holds it.
	{
		network_mode_t server(13353);
		welt->get_message()->clear_all();
		// The text has 4 + 900 * 10 = 9004 characters. It is built by a script function, as the
		// host's eval takes a single expression.
		ASSERT_EQ(host.run_string("function long_message() { local s = \"Long\"; for (local i = 0; i < 900; i++) s += \"          \"; gui.add_message(s) }"), nullptr);
		EXPECT_EQ(eval(host, "(long_message(), \"\")"), "");
		while (network_command_t* const own = network_take_received_command()) {
			if (own->execute(welt)) {
				delete own;
			}
		}
		welt->fixed_ratio_frame();
		welt->do_queued_commands();
		ASSERT_EQ(welt->get_message()->get_list().get_count(), 1u);
		// Only the start is compared, "Long" and two of the spaces, which leaves open where the
		// message is cut.
		EXPECT_EQ(strncmp(welt->get_message()->get_list().front()->msg, "Long  ", 6), 0);
		karte_t::drop_queued_commands();
		network_clear_received_commands();
	}
}


// On a network server a script's booking of money and its change of the
// industry growth travel as the public player's scripted commands: not
// before the step, then in every copy; a client cannot send them.
TEST_F(script_test, a_network_server_books_money_and_sets_industry_growth_through_commands)
{
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	town_world_t w;
	karte_t* const welt = w.world->get();
	w.world->add_players();
	script_vm_t host;
	prepare(host, welt);
	spieler_t* const sp = welt->get_spieler(0);
	// The values before the change, needed twice: to see that nothing moves before the step, and
	// to see the exact difference after it.
	sint64 const cash = sp->get_konto();
	uint32 const every = welt->get_settings().get_industry_increase_every();
	network_mode_t server(13353);
	loopback_pair_t pair;
	uint32 const client = add_playing_client(pair.b);
	// Does the server's work for one step: two rounds of execution, the first to stamp the
	// requests and the second to queue the stamped copies, then the frame in which the queue is
	// carried out.
	auto carry_out = [welt] {
		for (int round = 0; round < 2; round++) {
			while (network_command_t* const own = network_take_received_command()) {
				if (own->execute(welt)) {
					delete own;
				}
			}
		}
		welt->fixed_ratio_frame();
		welt->do_queued_commands();
	};

	EXPECT_EQ(eval(host, "(player_x(0).book_cash(1234567), settings.set_industry_increase_every(777), \"\")"), "");
	EXPECT_EQ(sp->get_konto(), cash) << "not before the step";
	EXPECT_EQ(welt->get_settings().get_industry_increase_every(), every);
	carry_out();
	EXPECT_EQ(sp->get_konto(), cash + 1234567);
	EXPECT_EQ(welt->get_settings().get_industry_increase_every(), 777u);
	socket_list_t::get_client(client).process_send_queue();
	std::string got;
	// The text searched for holds the player's number 0 and the amount 1234567. The loop ends as
	// soon as it has arrived, or after 50 waits of 10 ms.
	for (int i = 0; i < 50 && got.find("$,0,1234567") == std::string::npos; i++) {
		usleep(10000);
		loopback_pair_t::drain(pair.a, &got);
	}
	EXPECT_NE(got.find("$,0,1234567"), std::string::npos) << "the client books it too";

	// The same commands from a client's connection lose the script's flag
	// and change nothing.
	socket_list_t::get_client(client).unlock_player(1);
	for (char const* param : { "$,0,500", "i5" }) {
		SCOPED_TRACE(param);
		bool const money = param[0] == '$';
		// The parameter decides the tool: "$,0,500" would book money for player 0 and belongs to
		// the player tool, while "i5" would set the industry growth and belongs to the city tool.
		werkzeug_t* const tool = create_tool(money ? wkz_change_player_t::tool_id : wkz_change_city_t::tool_id);
		tool->set_default_param(param);
		// The flag is set by hand to imitate a client that claims its command comes from a script.
		tool->flags |= werkzeug_t::WFL_SCRIPT;
		command_link_t link;
		// The client's entry is pointed at this link's socket so that the command counts as coming
		// from that client. It is set back at the end of the round, before the link goes out of
		// scope.
		socket_list_t::get_client(client).socket = link.pair.b;
		nwc_tool_t cmd(welt, welt->get_spieler(1), tool, koord3d::invalid, 0, welt->get_map_counter(), true);
		delete tool;
		std::unique_ptr<network_command_t> const from_client(link.transmit(cmd));
		ASSERT_NE(from_client, nullptr);
		from_client->execute(welt);
		carry_out();
		socket_list_t::get_client(client).socket = pair.b;
	}
	EXPECT_EQ(sp->get_konto(), cash + 1234567);
	EXPECT_EQ(welt->get_settings().get_industry_increase_every(), 777u);
	socket_list_t::get_client(client).socket = INVALID_SOCKET;
	karte_t::drop_queued_commands();
	network_clear_received_commands();
}


// Every method of the world's classes stands in the type table with its
// signature as scripts call it.
TEST_F(script_test, the_type_table_lists_the_world_classes)
{
	// SetUp chose level 1; the type table is looked for at level 2. TearDown puts back the level
	// from before the test.
	umgebung_t::debug_level = 2;
	tiny_world_t world;
	{
		// The host lives in a block of its own, so it is gone before its table is read from the
		// file.
		script_vm_t host;
		prepare(host, world.get());
	}
	std::string const table = read("squirrel_types.awk");
	char const* const lines[] = {
		"\texport_types[\"world::get_citizens\"] = \"array<integer>()\"\n",
		"\texport_types[\"world::get_year_transported_goods\"] = \"array<integer>()\"\n",
		"\texport_types[\"world::is_coord_valid\"] = \"bool(coord)\"\n",
		"\texport_types[\"world::find_nearest_city\"] = \"city_x(coord)\"\n",
		"\texport_types[\"world::remove_player\"] = \"bool(player_x)\"\n",
		"\texport_types[\"city_x::change_size\"] = \"void(integer)\"\n",
		"\texport_types[\"city_x::get_name\"] = \"string()\"\n",
		"\texport_types[\"city_x::set_citygrowth_enabled\"] = \"void(bool)\"\n",
		"\texport_types[\"convoy_x::get_waytype\"] = \"way_types()\"\n",
		"\texport_types[\"coord3d::get_halt\"] = \"halt_x(player_x)\"\n",
		"\texport_types[\"tile_x::has_way\"] = \"bool(way_types)\"\n",
		"\texport_types[\"square_x::get_tile_at_height\"] = \"tile_x(integer)\"\n",
		"\texport_types[\"factory_x::get_consumers\"] = \"array<coord>()\"\n",
		"\texport_types[\"factory_production_x::get_produced\"] = \"array<integer>()\"\n",
		"\texport_types[\"halt_x::is_connected\"] = \"integer(halt_x, good_desc_x)\"\n",
		"\texport_types[\"halt_x::accepts_good\"] = \"bool(good_desc_x)\"\n",
		"\texport_types[\"player_x::book_cash\"] = \"void(integer)\"\n",
		"\texport_types[\"player_x::is_active\"] = \"bool()\"\n",
		"\texport_types[\"good_desc_x::get_catg_index\"] = \"integer()\"\n",
		"\texport_types[\"obj_desc_x::get_name\"] = \"string()\"\n",
	};
	for (char const* const line : lines) {
		EXPECT_NE(table.find(line), std::string::npos) << line;
	}
	size_t world_getters = 0;
	// For each "world::get_" the next "= " starts the signature, and the 21 characters from there
	// are compared, quotes and line feed included. A match adds 1. Getters with another signature,
	// such as one that gives no array, add 0.
	for (size_t at = table.find("world::get_"); at != std::string::npos; at = table.find("world::get_", at + 1)) {
		world_getters += table.compare(table.find("= ", at), 21, "= \"array<integer>()\"\n") == 0;
	}
	EXPECT_EQ(world_getters, 24u);
}


// Turns of the map change nothing a script sees of cities (their area
// included), stops, convoys and factories.
TEST_F(script_test, quarter_turns_change_nothing_a_script_sees)
{
	town_world_t w;
	karte_t* const welt = w.world->get();
	script_vm_t host;
	prepare(host, welt);
	run(host, walk_source);
	plainstring before;
	ASSERT_EQ(host.call_function("walk", before), nullptr);
	// The turns add up to 90, 180 and 270 degrees; a fourth would bring the map back to its start.
	// No step is run between them, so any difference in the text comes from the turn alone.
	for (int turns = 1; turns < 4; turns++) {
		welt->rotate90();
		plainstring after;
		ASSERT_EQ(host.call_function("walk", after), nullptr);
		EXPECT_EQ(std::string(after.c_str()), std::string(before.c_str())) << turns << " turns";
	}
}




// Growing a city builds houses in place of grounds: a script that grows
// one while it answers a rights check would free the grounds that the
// asking route search holds. The city stays as it is until the check ends.
TEST_F(script_test, a_city_does_not_grow_while_the_script_answers_a_rights_check)
{
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	town_world_t w;
	karte_t* const welt = w.world->get();
	// Made with new and not deleted here, because set_script hands the host to the scenario.
	script_vm_t* const host = new script_vm_t();
	prepare(*host, welt);
	welt->get_scenario()->set_script(scenario_t::SCENARIO_SCRIPTED, host);
	stadt_t* const city = welt->get_staedte()[0];
	std::string const c = "city_x(" + to_text(city->get_pos()) + ")";
	// The counter asked records that the check reached the script. The answer null lets the work
	// go ahead, so the route search can finish.
	run(*host, ("asked <- 0\nfunction is_work_allowed_here(pl, tool, pos) { asked++; " + c + ".change_size(300); return null }").c_str());
	sint32 const citizens = city->get_citizens();
	wegbauer_t bauer(welt, welt->get_spieler(0));
	bauer.route_fuer(wegbauer_t::road, wegbauer_t::weg_search(road_wt, 50, 0, 0));
	// Across the island the generated world's towns stand on.
	bauer.calc_route(welt->lookup_kartenboden(koord(36, 50))->get_pos(), welt->lookup_kartenboden(koord(52, 48))->get_pos());
	// A route of more than one tile shows that the search got through, and a counter other than 0
	// shows that the script was asked on the way. Without both, the unchanged number of citizens
	// would prove nothing.
	EXPECT_GT(bauer.get_route().get_count(), 1u);
	EXPECT_NE(eval(*host, "asked"), "0");
	EXPECT_EQ(city->get_citizens(), citizens);
	// The same kind of call works once no check is running, so it was the running check that held
	// the city back.
	EXPECT_EQ(eval(*host, "(" + c + ".change_size(40), \"grown\")"), "grown");
	EXPECT_EQ(city->get_citizens(), citizens + 40) << "outside the checks it grows";
}


// The script's save runs while the world is written: a city it grew then
// would have its new houses on squares written before, and the game
// would load other than it was saved.
TEST_F(script_test, a_city_does_not_grow_while_the_game_is_saved)
{
	town_world_t w;
	karte_t* const welt = w.world->get();
	script_vm_t* const host = new script_vm_t();
	prepare(*host, welt);
	welt->get_scenario()->set_script(scenario_t::SCENARIO_SCRIPTED, host);
	stadt_t const* const city = welt->get_staedte()[0];
	run(*host, ("function save() { city_x(" + to_text(city->get_pos()) + ").change_size(300); return \"\" }").c_str());
	sint32 const citizens = city->get_citizens();
	// The game goes into the test's own folder, which TearDown removes with all it holds. A save
	// that fails ends the test here, as the number of citizens would then say little.
	ASSERT_TRUE(welt->speichern((folder + "/game.sve").c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_EQ(city->get_citizens(), citizens);
}
