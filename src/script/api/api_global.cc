/*
 * Registers the text helpers for translation and number formatting, and the class through which a
 * scenario allows and forbids tools. The helpers go into whatever class or table the caller has
 * left on top of the stack, while the rules open and close a class of their own. Scenario methods
 * are registered as plain member functions, because the conversion for scenario_t ignores the
 * script's this and takes the scenario of the current world.
 */
#include "api.h"

#include "../../dataobj/scenario.h"
#include "../../dataobj/translator.h"
#include "../../utils/kolstring.h"
#include "api_class.h"
#include "api_function.h"

namespace script_api {

namespace {

// More decimals than this show nothing a float holds.
enum { MAX_DECIMALS = 9 };

char const* script_translate(char const* key)
{
	return translator::translate(key);
}

plainstring script_double_to_string(double value, sint32 decimals)
{
	char text[128];
	// Out-of-range requests are clamped, not refused: -2 becomes 0 and 12 becomes 9.
	decimals = decimals < 0 ? 0 : decimals > MAX_DECIMALS ? MAX_DECIMALS : decimals;
	number_to_string(text, value, int(decimals));
	// The result is a plainstring because a pointer into text would dangle after the return.
	return plainstring(text);
}

plainstring script_integer_to_string(sint64 value)
{
	char text[128];
	// The argument was saturated to 32 bits when read, so the double holds it exactly.
	number_to_string(text, double(value), 0);
	return plainstring(text);
}

// The amount as it is: scripts deal in whole units.
plainstring script_money_to_string(sint64 value)
{
	char text[128];
	money_to_string(text, double(value), true);
	return plainstring(text);
}

char const* script_month_name(uint16 month)
{
	// A negative month from the script has already been read as 0 by the uint16 conversion.
	return translator::get_month_name(month);
}

} // namespace


void export_global_functions(HSQUIRRELVM vm)
{
	register_method(vm, &script_translate, "translate");
	register_method(vm, &scenario_t::load_language_file, "load_language_file");
	register_method(vm, &script_double_to_string, "double_to_string");
	register_method(vm, &script_integer_to_string, "integer_to_string");
	register_method(vm, &script_money_to_string, "money_to_string");
	register_method(vm, &script_month_name, "get_month_name");
}


// The scenario's rules; their object is always the world's scenario.
void export_rules(HSQUIRRELVM vm)
{
	// Without the opened class on the stack the methods below would be added to whatever lies on
	// top.
	if (SQ_FAILED(open_script_class(vm, "rules"))) {
		return;
	}
	register_method(vm, &scenario_t::forbid_tool, "forbid_tool");
	register_method(vm, &scenario_t::allow_tool, "allow_tool");
	register_method(vm, &scenario_t::forbid_way_tool, "forbid_way_tool");
	register_method(vm, &scenario_t::allow_way_tool, "allow_way_tool");
	register_method(vm, &scenario_t::forbid_way_tool_rect, "forbid_way_tool_rect");
	register_method(vm, &scenario_t::allow_way_tool_rect, "allow_way_tool_rect");
	register_method(vm, &scenario_t::forbid_way_tool_cube, "forbid_way_tool_cube");
	register_method(vm, &scenario_t::allow_way_tool_cube, "allow_way_tool_cube");
	register_method(vm, &scenario_t::clear_rules, "clear");
	close_script_class(vm);
}

} // namespace script_api
