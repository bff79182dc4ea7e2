// Arbitrary bytes as a scenario's script: the world's script classes, the
// rules and the tools a script reaches through the host, on a tiny world
// with players and a scenario, must never crash, hang or touch memory they
// do not own, whatever a script passes them (positions off the map, ids of
// nothing, players that do not exist, values of the wrong kind).
//
// The script target's stack note holds here too: ulimit -s 65536.
// KOL_SCRIPT_API_SEEDS=<folder>/ makes the target write script seeds there
// at start-up: calls of every class with values in and out of range.
// KOL_SCRIPT_API_LOG=1 writes the script's error to standard error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataobj/scenario.h"
#include "dataobj/umgebung.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "script/api/api.h"
#include "script/script_vm.h"
#include "tiny_world.h"

namespace {

// One call a line: the writer puts each line in a try, so that one
// refused call does not end the seed.
char const* const seeds[][2] = {
	{ "tiles", "local t = tile_x(3, 4, 0); t.is_water(); t.has_way(wt_road); t.get_halt(); t.is_empty()\n"
	           "tile_x(-5, 9999, 120).is_ground()\n"
	           "tile_x(11, 9, -128).has_ways()\n"
	           "square_x(200, -1).get_ground_tile()\n"
	           "square_x(2, 2).get_tile_at_height(-128)\n"
	           "square_x(2, 2).get_tile_at_height(0).is_bridge()\n"
	           "square_x(11, 9).get_halt()\n" },
	{ "players", "player_x(0).get_name()\n"
	             "player_x(1).get_cash()\n"
	             "player_x(15).is_active()\n"
	             "player_x(16).get_headquarter_pos()\n"
	             "player_x(-1).get_income()\n"
	             "player_x(1000).get_convoys()\n"
	             "player_x(0).book_cash(-2147483647)\n"
	             "player_x(2).get_operating_profit()\n" },
	{ "objects", "city_x(-3, 40).get_name()\n"
	             "city_x(3, 3).change_size(100000)\n"
	             "factory_x(4, 4).get_production()\n"
	             "factory_x(-4, 70000).get_suppliers()\n"
	             "halt_x(0).get_name()\n"
	             "halt_x(65535).get_owner()\n"
	             "halt_x(-1).accepts_good(good_desc_x(\"Passagiere\"))\n"
	             "convoy_x(1).get_pos()\n"
	             "convoy_x(70000).get_name()\n"
	             "foreach (c in city_list_x()) c.get_name()\n"
	             "foreach (f in factory_list_x()) f.get_name()\n"
	             "foreach (g in good_desc_list_x()) g.get_catg_index()\n" },
	{ "world_rules", "world.get_time()\n"
	                 "world.get_year_towns()\n"
	                 "world.is_coord_valid(coord(-1, 3))\n"
	                 "world.find_nearest_city(coord(9999, -9999))\n"
	                 "world.remove_player(player_x(0))\n"
	                 "world.remove_player(player_x(14))\n"
	                 "settings.set_traffic_level(-4)\n"
	                 "rules.forbid_way_tool_rect(0, tool_build_way, wt_road, coord(-9, -9), coord(99, 99), \"no\")\n"
	                 "rules.forbid_way_tool_cube(20, tool_remover, wt_all, coord3d(0, 0, -128), coord3d(255, 255, 127), \"x\")\n"
	                 "rules.allow_tool(-1, 9999)\n"
	                 "rules.forbid_tool(255, tool_raise_land)\n"
	                 "rules.clear()\n"
	                 "gui.add_message_at(\"here\", coord(1000, 1000))\n"
	                 "gui.open_info_win()\n" },
	{ "callbacks", "function start() { return player_x(0).get_name() }\n"
	               "function is_scenario_completed(pl) { return player_x(pl).get_cash()[0] }\n"
	               "function get_rule_text(pl) { return translate(pl) }\n"
	               "function resume_game() { world.get_season(); return coord3d(1, 2, 3) }\n" },
};

void write_seeds(char const* folder)
{
	for (auto const& seed : seeds) {
		std::string const path = std::string(folder) + seed[0] + ".nut";
		FILE* const f = fopen(path.c_str(), "wb");
		if (!f) {
			continue;
		}
		bool const functions = seed[1][0] == 'f';
		for (char const* line = seed[1]; *line;) {
			char const* const end = strchr(line, '\n');
			std::string const call(line, end);
			fprintf(f, functions ? "%s\n" : "try { %s } catch (e) {}\n", call.c_str());
			line = end + 1;
		}
		fclose(f);
	}
}

// Calls every function that the script left in the root table, as the
// scenario host calls a scenario's callbacks with a player number.
void call_root_functions(script_vm_t& host)
{
	char const* const callbacks[] = { "start", "resume_game", "is_scenario_completed", "get_rule_text",
	                                  "get_info_text", "get_goal_text", "is_work_allowed_here" };
	for (char const* name : callbacks) {
		plainstring result;
		host.call_function(name, result, (sint32)0);
	}
	HSQUIRRELVM const v = host.get_vm();
	sq_pushroottable(v);
	sq_pushnull(v);
	for (int n = 0; n < 16 && SQ_SUCCEEDED(sq_next(v, -2)); n++) {
		if (sq_gettype(v, -1) == OT_CLOSURE) {
			sq_pushroottable(v);
			sq_pushinteger(v, n - 2);
			sq_call_budgeted(v, 2, SQFalse, SQTrue, script_vm_t::OPERATIONS_BUDGET);
		}
		sq_pop(v, 2);
	}
	sq_pop(v, 2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	freopen("/dev/null", "w", stdout);
	dr_select_backend(dr_backend_kind::headless);
	dr_init(true, true);
	kolgraph_init(640, 480, false);
	if (char const* const folder = getenv("KOL_SCRIPT_API_SEEDS")) {
		write_seeds(folder);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	tiny_world_t world(12, 10);
	world.add_players();
	world->set_scenario(new scenario_t(world.get()));
	{
		script_vm_t host;
		script_api::export_global_constants(host.get_vm());
		if (host.run_file(KOL_SOURCE_DIR "/data/script/scenario_base.nut") != nullptr) {
			abort();  // the base script must always compile
		}
		export_all_classes(host.get_vm(), world.get());
		std::string const source(reinterpret_cast<char const*>(data), size);
		char const* const error = host.run_string(source.c_str());
		if (error && getenv("KOL_SCRIPT_API_LOG")) {
			help_frame_t const* const report = dynamic_cast<help_frame_t const*>(win_top_frame());
			fprintf(stderr, "script error: %s\n", report ? report->get_text() : error);
		}
		call_root_functions(host);
	}
	// Script errors open windows; they go before the world.
	win_close_all(true);
	return 0;
}
