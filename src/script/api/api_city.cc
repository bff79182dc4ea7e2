#include "api.h"

#include <algorithm>
#include <cstdio>

#include "../../kolcity.h"
#include "../../kolmenu.h"
#include "../../kolwerkz.h"
#include "../../kolworld.h"
#include "../../boden/grund.h"
#include "../../dataobj/network.h"
#include "../../dataobj/scenario.h"
#include "../../dataobj/nwc_tool.h"
#include "../../utils/cbuffer.h"
#include "../../utils/log.h"
#include "api_function.h"

namespace script_api {

namespace {

SQInteger city_list_nexti(HSQUIRRELVM vm)
{
	return list_next_index(vm, welt ? SQInteger(welt->get_staedte().get_count()) : 0);
}

// An index outside the list gives a city_x at the invalid position, which
// names no city.
SQInteger city_list_get(HSQUIRRELVM vm)
{
	sint32 const index = param<sint32>::get(vm, -1);
	koord k = koord::invalid;
	if (welt && index >= 0 && uint32(index) < welt->get_staedte().get_count()) {
		k = welt->get_staedte()[uint32(index)]->get_pos();
	}
	koord const s = koord_to_script(k);
	return push_instance(vm, "city_x", s.x, s.y);
}

vector_tpl<sint64> const& get_city_stat(stadt_t* city, bool monthly, sint32 index)
{
	static vector_tpl<sint64> result;
	result.clear();
	if (city && index >= 0 && index < MAX_CITY_HISTORY) {
		for (int i = 0; i < 12; i++) {
			result.append(monthly ? city->get_finance_history_month(i, index) : city->get_finance_history_year(i, index));
		}
	}
	return result;
}

// Growth is switched by a tool, so in a network game every copy switches
// it at the same step.
void_t set_citygrowth_by_tool(stadt_t* city, bool allow)
{
	static char param_text[32];
	werkzeug_t* const tool = tool_of(wkz_change_city_t::tool_id);
	if (!city || !welt || !tool) {
		return void_t();
	}
	snprintf(param_text, sizeof param_text, "g%hi,%hi,%hi", city->get_pos().x, city->get_pos().y, short(allow ? 1 : 0));
	select_for_script(tool, param_text);
	return void_t();
}

// One call grows a city by at most this many citizens: growing takes time
// for each of them, and a script's call must end.
sint32 const max_growth_per_call = 10000;

void_or_failed_t change_city_size(stadt_t* city, sint32 delta)
{
	if (!city) {
		return { false };
	}
	// Growing builds houses in place of grounds, which the asker of a rights
	// check (a route search, say) may still hold.
	if (scenario_t const* const scenario = welt ? welt->get_scenario() : nullptr; scenario && scenario->is_asking()) {
		program_log->warning("change_size", "not while the script answers a rights check, computes a text or saves");
		return { true };
	}
	sint32 const n = delta > max_growth_per_call ? max_growth_per_call : delta;
	werkzeug_t* const tool = changes_by_command() ? tool_of(wkz_change_city_size_t::tool_id) : nullptr;
	grund_t const* const gr = welt ? welt->lookup_kartenboden(city->get_pos()) : nullptr;
	if (!tool || !gr) {
		city->change_size(n);
		return { true };
	}
	static char param_text[16];
	snprintf(param_text, sizeof param_text, "%d", (int)n);
	char const* const kept = tool->get_default_param();
	tool->set_default_param(param_text);
	tool->flags |= werkzeug_t::WFL_SCRIPT;
	network_send_to_server(new nwc_tool_t(welt, welt->get_spieler(1), tool, gr->get_pos(), (uint32)welt->get_steps(),
		welt->get_map_counter(), false));
	tool->flags &= uint8(~werkzeug_t::WFL_SCRIPT);
	tool->set_default_param(kept);
	return { true };
}

// Without a city the call fails, as every member of a city that is not there.
void_or_failed_t set_city_name(stadt_t* city, char const* name)
{
	if (!city) {
		return { false };
	}
	if (!name) {
		return { true };
	}
	werkzeug_t* const tool = changes_by_command() ? tool_of(wkz_rename_t::tool_id) : nullptr;
	uint32 const index = welt ? welt->get_staedte().index_of(city) : 0xFFFFFFFFu;
	if (!tool || index >= welt->get_staedte().get_count()) {
		city->set_name(name);
		return { true };
	}
	static cbuffer_t param;
	param.clear();
	param.printf("t%u,%s", (unsigned)index, name);
	select_for_script(tool, param.get_str());
	return { true };
}

// A turned map may hold any corner of the city area at the north-west in
// world coordinates: the corners a script gets are those of its own view.
koord_or_failed_t city_area_corner(stadt_t const* city, bool south_east)
{
	if (!city) {
		return { false, koord::invalid };
	}
	koord const a = koord_to_script(city->get_linksoben());
	koord const b = koord_to_script(city->get_rechtsunten());
	koord const corner = south_east ? koord(std::max(a.x, b.x), std::max(a.y, b.y)) : koord(std::min(a.x, b.x), std::min(a.y, b.y));
	return { true, koord_to_world(corner) };
}

koord_or_failed_t city_pos_nw(stadt_t* city)
{
	return city_area_corner(city, false);
}

koord_or_failed_t city_pos_se(stadt_t* city)
{
	return city_area_corner(city, true);
}

char const* const city_stat_names[][2] = {
	{ "get_citizens", "get_year_citizens" },
	{ "get_growth", "get_year_growth" },
	{ "get_buildings", "get_year_buildings" },
	{ "get_citycars", "get_year_citycars" },
	{ "get_transported_pax", "get_year_transported_pax" },
	{ "get_generated_pax", "get_year_generated_pax" },
	{ "get_transported_mail", "get_year_transported_mail" },
	{ "get_generated_mail", "get_year_generated_mail" },
};

} // namespace


void export_city(HSQUIRRELVM vm)
{
	if (SQ_SUCCEEDED(open_script_class(vm, "city_list_x"))) {
		add_native_method(vm, &city_list_nexti, "_nexti", 2, "x o|i");
		add_native_method(vm, &city_list_get, "_get", 2, "xi");
		close_script_class(vm);
	}
	if (SQ_FAILED(open_script_class(vm, "city_x", "extend_get,coord"))) {
		return;
	}
	register_method(vm, &stadt_t::get_name, "get_name");
	register_method(vm, &stadt_t::get_citygrowth, "get_citygrowth_enabled");
	register_method(vm, &stadt_t::get_pos, "get_pos");
	register_method(vm, &city_pos_nw, "get_pos_nw", true);
	register_method(vm, &city_pos_se, "get_pos_se", true);
	register_method(vm, &change_city_size, "change_size", true);
	register_method(vm, &set_citygrowth_by_tool, "set_citygrowth_enabled", true);
	register_method(vm, &set_city_name, "set_name", true);
	for (int monthly = 1; monthly >= 0; monthly--) {
		for (sint32 i = 0; i < sint32(sizeof city_stat_names / sizeof city_stat_names[0]); i++) {
			register_method_fv(vm, &get_city_stat, city_stat_names[i][monthly ? 0 : 1],
			                   freevariable2<bool, sint32>(monthly != 0, i), true);
		}
	}
	close_script_class(vm);
}

} // namespace script_api
