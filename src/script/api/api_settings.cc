#include "api.h"

#include <cstdio>

#include "../../dataobj/settings.h"
#include "../../kolwerkz.h"
#include "../../kolworld.h"
#include "api_function.h"

namespace script_api {

namespace {

// Changing the traffic level is a tool, so in a network game every copy
// changes it at the same step.
void_t set_traffic_level_by_tool(settings_t*, sint16 level)
{
	static char param_text[16];
	werkzeug_t* const tool = welt ? tool_of(wkz_traffic_level_t::tool_id) : nullptr;
	if (!tool) {
		return void_t();
	}
	snprintf(param_text, sizeof param_text, "%i", int(level));
	select_for_script(tool, param_text);
	return void_t();
}

// How many citizens bring a new industry. A script runs only on the server
// of a network game: there the change travels as the public player's
// scripted city command, so that every copy's cities grow alike.
void_t set_industry_increase(settings_t* settings, uint32 every)
{
	werkzeug_t* const tool = changes_by_command() && welt ? tool_of(wkz_change_city_t::tool_id) : nullptr;
	if (!tool) {
		if (settings) {
			settings->set_industry_increase_every(every);
		}
		return void_t();
	}
	static char param_text[16];
	snprintf(param_text, sizeof param_text, "i%u", (unsigned)every);
	select_for_script(tool, param_text);
	return void_t();
}

SQInteger settings_start_time(HSQUIRRELVM vm)
{
	settings_t const* const s = welt ? &welt->get_settings() : nullptr;
	sint32 const year = s && s->get_starting_year() > 0 ? s->get_starting_year() : 0;
	sint32 const month = s && s->get_starting_month() > 0 ? s->get_starting_month() : 0;
	return push_year_month_table(vm, uint32(year * 12 + month));
}

} // namespace


SQInteger push_year_month_table(HSQUIRRELVM vm, uint32 months)
{
	sq_newtableex(vm, 2);
	create_slot<uint32>(vm, "year", months / 12);
	create_slot<uint32>(vm, "month", months % 12);
	return 1;
}


void export_settings(HSQUIRRELVM vm)
{
	if (SQ_FAILED(open_script_class(vm, "settings"))) {
		return;
	}
	register_method(vm, &settings_t::get_industry_increase_every, "get_industry_increase_every");
	register_method(vm, &set_industry_increase, "set_industry_increase_every", true);
	register_method(vm, &settings_t::get_verkehr_level, "get_traffic_level");
	register_method(vm, &set_traffic_level_by_tool, "set_traffic_level", true);
	add_native_method(vm, &settings_start_time, "get_start_time", 1, ".");
	close_script_class(vm);
}

} // namespace script_api
