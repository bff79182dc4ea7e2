// Arbitrary bytes as a scenario's script: the world's script classes, the
// rules and the tools a script reaches through the host, on a tiny world
// with players and a scenario, must never crash, hang or touch memory they
// do not own, whatever a script passes them (positions off the map, ids of
// nothing, players that do not exist, values of the wrong kind).
//
// The script target's stack note holds here too: ulimit -s 65536.
// One machine with the base script and the classes serves every input:
// compiling the base script and exporting the classes cost more than most
// inputs. Each input runs in fresh copies of the root and constant tables
// made from those the base left, so what an input defines, and the
// instances it keeps of its world's objects, go with it; an input that
// changes a class or table of the base leaves a new machine to the next.
// KOL_SCRIPT_API_FRESH=1 makes a new machine for every input instead.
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
#include "fuzz_headless.h"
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

// The machine the inputs share, and its tables as the base script left them.
struct shared_host_t
{
	script_vm_t host;
	HSQOBJECT root, consts;
	uint64_t classes;  // the fingerprint of the classes and tables the base left
};

void mix(uint64_t& hash, uint64_t value)
{
	hash = (hash ^ value) * 0x100000001B3ull;
}

// What every class, table and instance of the base's root holds: an input
// may change those, and they are not copied for each input.
uint64_t fingerprint(HSQUIRRELVM v, HSQOBJECT const& root)
{
	uint64_t hash = 0xCBF29CE484222325ull;
	sq_pushobject(v, root);
	sq_pushnull(v);
	while (SQ_SUCCEEDED(sq_next(v, -2))) {
		SQObjectType const type = sq_gettype(v, -1);
		if (type == OT_CLASS || type == OT_TABLE || type == OT_INSTANCE) {
			mix(hash, sq_getsize(v, -1) < 0 ? 0 : (uint64_t)sq_getsize(v, -1));
			sq_pushnull(v);
			while (SQ_SUCCEEDED(sq_next(v, -2))) {
				HSQOBJECT key, value;
				sq_getstackobj(v, -2, &key);
				sq_getstackobj(v, -1, &value);
				mix(hash, (uint64_t)key._unVal.nInteger);
				mix(hash, (uint64_t)value._type);
				mix(hash, (uint64_t)value._unVal.nInteger);
				sq_pop(v, 2);
			}
			sq_poptop(v);
		}
		sq_pop(v, 2);
	}
	sq_pop(v, 2);
	return hash;
}

HSQOBJECT copy_of_top(HSQUIRRELVM v)
{
	sq_clone(v, -1);
	HSQOBJECT copy;
	sq_resetobject(&copy);
	sq_getstackobj(v, -1, &copy);
	sq_addref(v, &copy);
	sq_pop(v, 2);
	return copy;
}

void prepare_host(script_vm_t& host, karte_t* welt)
{
	script_api::export_global_constants(host.get_vm());
	if (host.run_file(KOL_SOURCE_DIR "/data/script/scenario_base.nut") != nullptr) {
		abort();  // the base script must always compile
	}
	export_all_classes(host.get_vm(), welt);
}

shared_host_t* make_shared_host(karte_t* welt)
{
	shared_host_t* const shared = new shared_host_t;
	prepare_host(shared->host, welt);
	HSQUIRRELVM const v = shared->host.get_vm();
	sq_pushroottable(v);
	shared->root = copy_of_top(v);
	sq_pushconsttable(v);
	shared->consts = copy_of_top(v);
	shared->classes = fingerprint(v, shared->root);
	return shared;
}

// Fresh copies of the base's tables as the machine's root and constants.
void reset_tables(shared_host_t& shared)
{
	HSQUIRRELVM const v = shared.host.get_vm();
	sq_settop(v, 0);
	sq_pushobject(v, shared.root);
	sq_clone(v, -1);
	sq_setroottable(v);
	sq_poptop(v);
	sq_pushobject(v, shared.consts);
	sq_clone(v, -1);
	sq_setconsttable(v);
	sq_poptop(v);
	shared.host.set_error("");
}

void run_input(script_vm_t& host, uint8_t const* data, size_t size)
{
	std::string const source(reinterpret_cast<char const*>(data), size);
	char const* const error = host.run_string(source.c_str());
	if (error && *error && getenv("KOL_SCRIPT_API_LOG")) {
		help_frame_t const* const report = dynamic_cast<help_frame_t const*>(win_top_frame());
		fprintf(stderr, "script error: %s\n", report ? report->get_text() : error);
	}
	call_root_functions(host);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	freopen("/dev/null", "w", stdout);
	fuzz_open_headless_screen();
	if (char const* const folder = getenv("KOL_SCRIPT_API_SEEDS")) {
		write_seeds(folder);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const fresh = getenv("KOL_SCRIPT_API_FRESH") != nullptr;
	static shared_host_t* shared = nullptr;
	tiny_world_t world(12, 10);
	world.add_players();
	world->set_scenario(new scenario_t(world.get()));
	if (fresh) {
		script_vm_t host;
		prepare_host(host, world.get());
		run_input(host, data, size);
	}
	else {
		if (!shared) {
			shared = make_shared_host(world.get());
		}
		script_api::welt = world.get();
		reset_tables(*shared);
		run_input(shared->host, data, size);
		// The input's tables, with what they hold of this world, go before it.
		reset_tables(*shared);
		// An input that changed a class leaves a new machine to the next.
		if (fingerprint(shared->host.get_vm(), shared->root) != shared->classes) {
			delete shared;
			shared = nullptr;
		}
		script_api::welt = nullptr;
	}
	// Script errors open windows; they go before the world.
	win_close_all(true);
	return 0;
}
