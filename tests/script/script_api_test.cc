// The binding layer: registration of natives with their masks, counts and
// type-table lines; calls with bound values; conversions; script instances;
// the constants, global functions and tables the scripts see.
#include "script_fixture.h"

#include <cstring>

#include "boden/grund.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/scenario.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "bauer/warenbauer.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "besch/obj_besch_std_name.h"
#include "script/api/api.h"
#include "script/api/api_class.h"
#include "script/api/api_function.h"
#include "utils/kolstring.h"
#include "../goods_fixture.h"
#include "../tiny_world.h"

using namespace script_api;

namespace {

vector_tpl<sint64> const& test_production(fabrik_t*, sint32)
{
	static vector_tpl<sint64> none;
	return none;
}

sint8 test_is_connected(halthandle_t, halthandle_t, ware_besch_t const*)
{
	return 0;
}

void_t test_message_at(char const*, koord)
{
	return void_t();
}

sint32 digits(sint32 a, sint32 b, sint32 c)
{
	return a * 100 + b * 10 + c;
}

// Each conversion's reading, given back as an integer.
sint32 read_uint8(uint8 v) { return v; }
sint32 read_sint16(sint16 v) { return v; }
sint32 read_uint16(uint16 v) { return v; }
sint32 read_uint32(uint32 v) { return sint32(v); }
sint32 read_sint32(sint32 v) { return v; }
sint64 wide(sint32 high, sint32 low) { return (sint64(high) << 32) + low; }

koord last_position;
void_t note_position(koord k)
{
	last_position = k;
	return void_t();
}

} // namespace


// The signature rows: mask, check count and type-table line of each.
TEST_F(script_test, registrations_derive_masks_counts_and_lines)
{
	umgebung_t::debug_level = 2;
	script_vm_t host;
	HSQUIRRELVM const vm = host.get_vm();
	open_type_table();
	sq_newtable(vm);
	register_method_fv(vm, &test_production, "get_production", freevariable<sint32>(0), true);
	register_method(vm, &test_is_connected, "is_connected", true);
	register_method(vm, &test_message_at, "add_message_at");
	register_method_fv(vm, &test_message_at, "add_message", freevariable<koord>(koord::invalid));
	register_method(vm, &haltestelle_t::gibt_ab, "accepts_good");
	register_method(vm, &obj_besch_std_name_t::get_name, "get_name");
	sq_poptop(vm);
	close_type_table();

	struct row_t {
		char const* mask;
		SQInteger count;
		char const* line;
	};
	cbuffer_t masks[6];
	func_signature_t<decltype(&test_production)>::get_typemask(true, masks[0]);
	func_signature_t<decltype(&test_is_connected)>::get_typemask(true, masks[1]);
	func_signature_t<decltype(&test_message_at)>::get_typemask(false, masks[2]);
	func_signature_t<decltype(&test_message_at)>::get_typemask(false, masks[3]);
	func_signature_t<decltype(&haltestelle_t::gibt_ab)>::get_typemask(false, masks[4]);
	func_signature_t<decltype(&obj_besch_std_name_t::get_name)>::get_typemask(false, masks[5]);
	SQInteger const counts[6] = {
		check_count<decltype(&test_production)>(true, 1),
		check_count<decltype(&test_is_connected)>(true, 0),
		check_count<decltype(&test_message_at)>(false, 0),
		check_count<decltype(&test_message_at)>(false, 1),
		check_count<decltype(&haltestelle_t::gibt_ab)>(false, 0),
		check_count<decltype(&obj_besch_std_name_t::get_name)>(false, 0),
	};
	row_t const rows[6] = {
		{ "t|x|yi", 1, "\texport_types[\"factory_x::get_production\"] = \"array<integer>()\"\n" },
		{ "t|x|yt|x|yt|x|y", 3, "\texport_types[\"halt_x::is_connected\"] = \"integer(halt_x, good_desc_x)\"\n" },
		{ "..t|x|y", 3, "\texport_types[\"::add_message_at\"] = \"void(string, coord)\"\n" },
		{ "..t|x|y", 2, "\texport_types[\"::add_message\"] = \"void(string)\"\n" },
		{ "t|x|yt|x|y", 2, "\texport_types[\"halt_x::accepts_good\"] = \"bool(good_desc_x)\"\n" },
		{ "t|x|y", 1, "\texport_types[\"obj_desc_x::get_name\"] = \"string()\"\n" },
	};
	std::string expected = "# file used to generate doxygen documentation of squirrel API\n"
	                       "# needs to be copied to script/api\nBEGIN {\n";
	for (int i = 0; i < 6; i++) {
		EXPECT_STREQ(masks[i].get_str(), rows[i].mask) << i;
		EXPECT_EQ(counts[i], rows[i].count) << i;
		expected += rows[i].line;
	}
	EXPECT_EQ(read("squirrel_types.awk"), expected + "}\n");
}


// Below log level 2 no type table is written.
TEST_F(script_test, no_type_table_at_log_level_1)
{
	script_vm_t host;
	prepare(host, nullptr);
	EXPECT_EQ(access("squirrel_types.awk", F_OK), -1);
}


// Bound values follow the script's arguments in their declared order; the
// check demands exactly the script's own values.
TEST_F(script_test, free_variables_come_after_the_arguments)
{
	script_vm_t host;
	HSQUIRRELVM const vm = host.get_vm();
	sq_pushroottable(vm);
	register_method_fv(vm, &digits, "digits", freevariable2<sint32, sint32>(2, 3));
	register_method_fv(vm, &digits, "digits2", freevariable<sint32>(9));
	sq_poptop(vm);
	EXPECT_EQ(eval(host, "digits(1).tostring()"), "123");
	EXPECT_EQ(eval(host, "digits2(4, 5).tostring()"), "459");
	EXPECT_EQ(eval(host, "digits(1, 2).tostring()"), "Call function failed");
	EXPECT_EQ(eval(host, "digits(\"1\").tostring()"), "Call function failed");
}


// Integers saturate to their type; 64-bit values reach scripts as their low half.
TEST_F(script_test, integers_saturate_both_ways)
{
	script_vm_t host;
	HSQUIRRELVM const vm = host.get_vm();
	sq_pushroottable(vm);
	register_method(vm, &read_uint8, "u8");
	register_method(vm, &read_sint16, "s16");
	register_method(vm, &read_uint16, "u16");
	register_method(vm, &read_uint32, "u32");
	register_method(vm, &read_sint32, "s32");
	register_method(vm, &wide, "wide");
	sq_poptop(vm);
	struct row_t {
		char const* expression;
		char const* value;
	} const rows[] = {
		{ "u8(300)", "255" }, { "u8(-5)", "0" }, { "u8(-1)", "0" }, { "u8(77)", "77" },
		{ "s16(40000)", "32767" }, { "s16(-40000)", "-32768" },
		{ "u16(70000)", "65535" }, { "u16(-1)", "0" },
		{ "u32(-5)", "0" }, { "u32(2147483647)", "2147483647" },
		{ "wide(1, 5)", "5" }, { "wide(0, -3)", "-3" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, (std::string(row.expression) + ".tostring()").c_str()), row.value) << row.expression;
	}
	// A float is no integer for the parameter check.
	EXPECT_EQ(eval(host, "s32(2.5).tostring()"), "Call function failed");
}


// The invalid position is turned like any other on its way to a script,
// and every turned form reads back as the invalid position.
TEST_F(script_test, invalid_position_under_every_rotation)
{
	tiny_world_t world(8, 6);
	script_vm_t host;
	prepare(host, world.get());
	HSQUIRRELVM const vm = host.get_vm();
	sq_pushroottable(vm);
	register_method(vm, &note_position, "note");
	sq_poptop(vm);
	sint16 const X = world->get_size().x, Y = world->get_size().y;
	// One turn is undone with the present width, three with the present height.
	koord const seen[4] = { koord(-1, -1), koord(-1, X), koord(X, Y), koord(Y, -1) };
	for (int r = 0; r < 4; r++) {
		scenario_t* const scenario = new scenario_t(world.get());
		for (int i = 0; i < r; i++) {
			scenario->rotate90(0);
		}
		world->set_scenario(scenario);
		SQInteger const top = sq_gettop(vm);
		ASSERT_EQ(param<koord>::push(vm, koord::invalid), 1);
		EXPECT_EQ(get_slot<sint16>(vm, -1, "x", 99), seen[r].x) << r;
		EXPECT_EQ(get_slot<sint16>(vm, -1, "y", 99), seen[r].y) << r;
		EXPECT_EQ(param<koord>::get(vm, -1), koord::invalid) << r;
		sq_poptop(vm);
		// Every square comes back as itself, also on a map that is not square.
		for (koord const k : { koord(0, 0), koord(7, 0), koord(2, 5), koord(7, 5) }) {
			param<koord>::push(vm, k);
			EXPECT_EQ(param<koord>::get(vm, -1), k) << r << " " << k.get_str();
			sq_poptop(vm);
		}
		EXPECT_EQ(sq_gettop(vm), top);
		// The message without position binds the invalid position.
		last_position = koord(5, 5);
		EXPECT_EQ(eval(host, "(note(coord(-1, -1)), \"\")"), "");
		EXPECT_EQ(last_position, koord::invalid);
		EXPECT_EQ(eval(host, "(gui.add_message(\"no place\"), \"\")"), "");
		ASSERT_FALSE(world->get_message()->get_list().empty());
		EXPECT_EQ(world->get_message()->get_list().front()->pos, koord::invalid) << r;
	}
}


// A message without position has none whatever the map's turns when the
// machine got its natives (a loaded game may have been turned) and later.
TEST_F(script_test, a_message_without_position_has_none_after_any_turns)
{
	tiny_world_t world(8, 6);
	for (int before = 0; before < 4; before++) {
		scenario_t* const scenario = new scenario_t(world.get());
		for (int i = 0; i < before; i++) {
			scenario->rotate90(0);
		}
		world->set_scenario(scenario);
		script_vm_t host;
		prepare(host, world.get());
		for (int after = 0; after < 4; after++) {
			EXPECT_EQ(eval(host, "(gui.add_message(\"no place\"), \"\")"), "");
			ASSERT_FALSE(world->get_message()->get_list().empty());
			EXPECT_EQ(world->get_message()->get_list().front()->pos, koord::invalid) << before << " " << after;
			scenario->rotate90(0);
		}
	}
}


TEST_F(script_test, messages_at_script_positions)
{
	tiny_world_t world(8, 6);
	script_vm_t host;
	prepare(host, world.get());
	world->get_scenario()->rotate90(0);
	EXPECT_EQ(eval(host, "(gui.add_message_at(\"here\", {x = 3, y = 4}), \"\")"), "");
	message_t::node const* const msg = world->get_message()->get_list().front();
	koord expected(3, 4);
	world->get_scenario()->koord_sq2w(expected);
	EXPECT_EQ(msg->pos, expected);
	EXPECT_STREQ(msg->msg, "here");
	EXPECT_EQ(msg->type, message_t::scenario);
	EXPECT_EQ(msg->colour, message_t::PLAYER_COLOUR_FLAG | world->get_active_player_nr());
	uint32 const count = world->get_message()->get_list().get_count();
	// A text that is no string adds nothing.
	EXPECT_EQ(eval(host, "(gui.add_message(12), \"\")"), "");
	EXPECT_EQ(world->get_message()->get_list().get_count(), count);
}


// A missing class or constructor fails the instance and leaves the stack.
TEST_F(script_test, instances_of_missing_classes)
{
	script_vm_t host;
	prepare(host, nullptr);
	HSQUIRRELVM const vm = host.get_vm();
	SQInteger const top = sq_gettop(vm);
	EXPECT_EQ(push_instance(vm, "no_such_x", sint32(1)), -1);
	EXPECT_EQ(sq_gettop(vm), top);
	ASSERT_NE(top_help_text(), nullptr);
	EXPECT_NE(strstr(top_help_text(), "class no_such_x not found"), nullptr) << top_help_text();

	EXPECT_EQ(push_instance(vm, "city_list_x"), -1);
	EXPECT_EQ(sq_gettop(vm), top);

	ASSERT_EQ(push_instance(vm, "player_x", sint32(3)), 1);
	EXPECT_EQ(get_slot<sint32>(vm, -1, "nr", -1), 3);
	sq_poptop(vm);
	EXPECT_EQ(sq_gettop(vm), top);
}


// A base script whose extend_get is no class (an edited file) leaves the
// goods classes out with a message instead of ending the program.
TEST_F(script_test, a_base_script_without_a_class_to_derive_from)
{
	script_vm_t host;
	export_global_constants(host.get_vm());
	ASSERT_EQ(host.run_file(KOL_TEST_DATA_DIR "/script/scenario_base.nut"), nullptr);
	run(host, "extend_get <- 5\n");
	export_all_classes(host.get_vm(), nullptr);
	EXPECT_EQ(eval(host, "(\"good_desc_x\" in getroottable()).tostring()"), "false");
	ASSERT_NE(top_help_text(), nullptr);
	EXPECT_NE(strstr(top_help_text(), "base class extend_get to derive good_desc_x from it not found"), nullptr)
		<< top_help_text();
}


// Both scripts are compiled after the constants exist; the global
// functions format as the program does.
TEST_F(script_test, constants_and_global_functions)
{
	script_vm_t host;
	prepare(host, nullptr);
	EXPECT_EQ(eval(host, "player_all.tostring()"), "15");
	EXPECT_EQ(eval(host, "wt_all.tostring()"), "-1");
	EXPECT_EQ(eval(host, "(tool_build_way + wt_power + dialog_enlarge_map).tostring()"), "20646");
	EXPECT_EQ(eval(host, "get_month_name(13)"), translator::get_month_name(1));
	char text[128];
	number_to_string(text, 1234567.0, 0);
	EXPECT_EQ(eval(host, "integer_to_string(1234567)"), text);
	money_to_string(text, 100.0, true);
	EXPECT_EQ(eval(host, "money_to_string(100)"), text);
	number_to_string(text, 2.5, 2);
	EXPECT_EQ(eval(host, "double_to_string(2.5, 2)"), text);
	EXPECT_EQ(eval(host, "double_to_string(2, 2)"), "Call function failed");
	EXPECT_EQ(eval(host, "translate(\"no such key\")"), "no such key");
}


TEST_F(script_test, settings_table)
{
	tiny_world_t world;
	script_vm_t host;
	prepare(host, world.get());
	world->get_settings().set_starting_year(1930);
	world->get_settings().set_starting_month(-2);
	EXPECT_EQ(eval(host, "settings.get_start_time().year + \"/\" + settings.get_start_time().month"), "1930/0");
	world->get_settings().set_starting_month(5);
	EXPECT_EQ(eval(host, "settings.get_start_time().month.tostring()"), "5");
	EXPECT_EQ(eval(host, "(settings.set_industry_increase_every(-7), settings.get_industry_increase_every()).tostring()"), "0");
	EXPECT_EQ(eval(host, "(settings.set_industry_increase_every(2000), settings.get_industry_increase_every()).tostring()"), "2000");
	EXPECT_EQ(world->get_settings().get_industry_increase_every(), 2000u);
	world->get_settings().set_verkehr_level(9);
	EXPECT_EQ(eval(host, "settings.get_traffic_level().tostring()"), "9");
}


// foreach over a list class: from 0 to count - 1, nothing for an empty list;
// a script may call _nexti itself with any integer.
TEST_F(script_test, list_iteration)
{
	script_vm_t host;
	HSQUIRRELVM const vm = host.get_vm();
	struct row_t {
		SQInteger count;
		SQInteger previous;  // -1000: null
		SQInteger next;      // -1000: null
	} const rows[] = {
		{ 0, -1000, -1000 }, { 3, -1000, 0 }, { 3, 0, 1 }, { 3, 1, 2 }, { 3, 2, -1000 }, { 3, -5, -1000 }, { 3, 7, -1000 },
		{ 3, INT32_MAX, -1000 }, { 0, INT32_MAX, -1000 }, { 0, 0, -1000 },
	};
	for (row_t const& row : rows) {
		SQInteger const top = sq_gettop(vm);
		if (row.previous == -1000) {
			sq_pushnull(vm);
		}
		else {
			sq_pushinteger(vm, row.previous);
		}
		EXPECT_EQ(list_next_index(vm, row.count), 1);
		SQInteger next = -1000;
		sq_getinteger(vm, -1, &next);
		EXPECT_EQ(next, row.next) << row.count << " " << row.previous;
		sq_settop(vm, top);
	}
}


// Objects named by slots that name nothing report it once.
TEST_F(script_test, objects_that_are_not_there)
{
	tiny_world_t world;
	script_vm_t host;
	prepare(host, world.get());
	HSQUIRRELVM const vm = host.get_vm();
	struct row_t {
		char const* source;  // builds the value
		char const* message;
	} const rows[] = {
		{ "player_x(16)", "Invalid player index 16" },
		{ "convoy_x(0)", "Invalid convoi id 0" },
		{ "halt_x(12)", "Invalid halt id 12" },
		{ "square_x(100, 2)", "Coordinate out of range (100,2)" },
	};
	for (row_t const& row : rows) {
		host.set_error(nullptr);
		std::string const source = std::string("value <- ") + row.source;
		ASSERT_EQ(host.run_string(source.c_str()), nullptr);
		sq_pushroottable(vm);
		sq_pushstring(vm, "value", -1);
		ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm, -2)));
		sq_reseterror(vm);
		if (strstr(row.source, "player")) {
			EXPECT_EQ(param<spieler_t*>::get(vm, -1), nullptr);
		}
		else if (strstr(row.source, "convoy")) {
			EXPECT_EQ(param<convoi_t*>::get(vm, -1), nullptr);
		}
		else if (strstr(row.source, "halt")) {
			EXPECT_FALSE(param<halthandle_t>::get(vm, -1).is_bound());
		}
		else {
			EXPECT_EQ(param<planquadrat_t*>::get(vm, -1), nullptr);
		}
		sq_pop(vm, 2);
		ASSERT_NE(top_help_text(), nullptr) << row.source;
		EXPECT_NE(strstr(top_help_text(), row.message), nullptr) << top_help_text();
		win_close_all(true);
	}
	// A null player reaches scripts as player 16.
	ASSERT_EQ(param<spieler_t*>::push(vm, nullptr), 1);
	EXPECT_EQ(get_slot<sint32>(vm, -1, "nr", -1), 16);
	sq_poptop(vm);
	ASSERT_EQ(param<halthandle_t>::push(vm, halthandle_t()), 1);
	EXPECT_EQ(sq_gettype(vm, -1), OT_NULL);
	sq_poptop(vm);
}


// The traffic level changes through its tool, limited to 0 to 16; the
// tool's scripted flag is set only while it runs.
TEST_F(script_test, traffic_level_through_the_tool)
{
	tiny_world_t world;
	create_tool_tables();
	script_vm_t host;
	prepare(host, world.get());
	struct row_t {
		char const* level;
		sint32 expected;
	} const rows[] = { { "20", 16 }, { "-3", 0 }, { "7", 7 }, { "25", 16 } };
	for (row_t const& row : rows) {
		std::string const call = std::string("(settings.set_traffic_level(") + row.level + "), \"\")";
		EXPECT_EQ(eval(host, call.c_str()), "");
		EXPECT_EQ(world->get_settings().get_verkehr_level(), row.expected) << row.level;
	}
	werkzeug_t const* const tool = werkzeug_t::simple_tool[wkz_traffic_level_t::tool_id & werkzeug_t::ID_MASK];
	EXPECT_FALSE(tool->is_scripted());
	free_tool_tables();
}


// A descriptor class finds its descriptor by name through the lookup that
// tags it; an unknown name gives an instance whose methods fail.
TEST_F(script_test, descriptor_classes)
{
	goods_fixture_t goods;
	script_vm_t host;
	prepare(host, nullptr);
	HSQUIRRELVM const vm = host.get_vm();
	sq_pushroottable(vm);
	begin_descriptor_class(vm, "good_desc_x", &lookup_good_desc);
	register_method(vm, &obj_besch_std_name_t::get_name, "get_name");
	close_script_class(vm);
	sq_poptop(vm);
	EXPECT_EQ(eval(host, "good_desc_x(\"Coal\").get_name()"), "Coal");
	EXPECT_EQ(eval(host, "good_desc_x(\"No such good\").get_name()"), "Call function failed");
	// Only instances of descriptor classes carry a descriptor.
	EXPECT_EQ(eval(host, "good_desc_x.get_name.call({})"), "Call function failed");
	EXPECT_EQ(eval(host, "good_desc_x.get_name.call(player_x(1))"), "Call function failed");
}


// Calls with a schedule and a 3-D position: scripts see both in their own
// coordinates, heights unchanged.
TEST_F(script_test, schedules_and_positions_reach_scripts)
{
	tiny_world_t world(8, 6);
	script_vm_t host;
	prepare(host, world.get());
	world->get_scenario()->rotate90(0);
	run(host, "function is_schedule_allowed(p, s) {\n"
	          "  local e = s.entries[1]\n"
	          "  return p + \":\" + s.waytype + \":\" + s.entries.len() + \":\" + e.x + \",\" + e.y + \",\" + e.z + \":\" + e.load + \":\" + e.wait\n"
	          "}\n"
	          "function is_work_allowed_here(p, tool, pos) { return p + \":\" + tool + \":\" + pos.x + \",\" + pos.y + \",\" + pos.z }");
	autofahrplan_t schedule;
	world.lay_road({ koord(1, 2), koord(1, 3), koord(1, 4), koord(2, 4), koord(3, 4) });
	ASSERT_TRUE(schedule.append(world.ground(1, 2)));
	ASSERT_TRUE(schedule.append(world.ground(3, 4), 50, 7));
	sint16 const z = world.ground(3, 4)->get_pos().z;
	koord expected(3, 4);
	world->get_scenario()->koord_w2sq(expected);
	plainstring text;
	EXPECT_EQ(host.call_function("is_schedule_allowed", text, uint8(2), static_cast<schedule_t const*>(&schedule)), nullptr);
	EXPECT_EQ(std::string(text.c_str()), "2:1:2:" + std::to_string(expected.x) + "," + std::to_string(expected.y) + "," + std::to_string(z) + ":50:7");
	EXPECT_EQ(host.call_function("is_work_allowed_here", text, uint8(0), uint16(0x1001), koord3d(3, 4, 2)), nullptr);
	EXPECT_EQ(std::string(text.c_str()), "0:4097:" + std::to_string(expected.x) + "," + std::to_string(expected.y) + ",2");
}


// An argument whose script instance cannot be made (its class broken by
// the script) cancels the call; nothing of the caller's stack is taken.
TEST_F(script_test, a_call_whose_argument_cannot_be_made_is_not_made)
{
	tiny_world_t world(8, 6);
	script_vm_t host;
	prepare(host, world.get());
	HSQUIRRELVM const vm = host.get_vm();
	run(host, "calls <- 0\n"
	          "class schedule_x { constructor(w, e) { throw \"broken\" } }\n"
	          "function is_schedule_allowed(p, s) { calls++; return \"asked\" }\n");
	win_close_all(true);
	autofahrplan_t schedule;
	sq_pushinteger(vm, 4711);
	SQInteger const top = sq_gettop(vm);
	plainstring answer("untouched");
	EXPECT_STREQ(host.call_function("is_schedule_allowed", answer, uint8(2), static_cast<schedule_t const*>(&schedule)),
	             "Call function failed");
	EXPECT_STREQ(answer.c_str(), "untouched");
	ASSERT_EQ(sq_gettop(vm), top);
	SQInteger marker = 0;
	sq_getinteger(vm, -1, &marker);
	EXPECT_EQ(marker, 4711);
	sq_poptop(vm);
	EXPECT_EQ(eval(host, "calls"), "0");
}


// The classes of objects at a position are positions as their scripts
// document them, and print as such.
TEST_F(script_test, objects_at_positions_are_positions)
{
	tiny_world_t world(8, 6);
	script_vm_t host;
	prepare(host, world.get());
	struct row_t {
		char const* expression;
		char const* value;
	} const rows[] = {
		{ "(city_x(1, 2) instanceof coord) + \",\" + (square_x(1, 2) instanceof coord)", "true,true" },
		{ "(tile_x(1, 2, 0) instanceof coord3d) + \",\" + (schedule_entry_x(coord3d(1, 2, 0), 0, 0) instanceof coord3d)", "true,true" },
		{ "(city_x(1, 2) instanceof extend_get) + \",\" + (tile_x(1, 2, 0) instanceof extend_get)", "true,true" },
		{ "\"at \" + tile_x(3, 4, 0) + \" \" + square_x(5, 1)", "at (3,4,0) (5,1)" },
		{ "square_x(3, 4).ground_tile.x + \",\" + square_x(3, 4).ground_tile.z", "3,0" },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(eval(host, row.expression), row.value) << row.expression;
	}
}
