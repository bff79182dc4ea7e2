/*
 * Fills the machine's constant table from three static lists of names and numbers. The compiler
 * puts such constants into the code as values, so a script sees only what was registered before it
 * was compiled. Adding a constant takes just a new entry in one of the lists.
 */
#include "api.h"

#include "../../boden/wege/waytype.h"
#include "api_param.h"

namespace script_api {

namespace {

// The value is signed because wt_all is -1.
struct constant_t {
	char const* name;
	sint32 value;
};

// A tool id is its kind's bit plus its index in that kind.
constant_t const tool_constants[] = {
	{ "tool_remover", 0x1001 }, { "tool_raise_land", 0x1002 }, { "tool_lower_land", 0x1003 },
	{ "tool_setslope", 0x1004 }, { "tool_restoreslope", 0x1005 }, { "tool_set_marker", 0x1006 },
	{ "tool_clear_reservation", 0x1007 }, { "tool_build_transformer", 0x1008 }, { "tool_add_city", 0x1009 },
	{ "tool_change_city_size", 0x100A }, { "tool_plant_tree", 0x100B }, { "tool_build_way", 0x100E },
	{ "tool_build_bridge", 0x100F }, { "tool_build_tunnel", 0x1010 }, { "tool_remove_way", 0x1011 },
	{ "tool_build_wayobj", 0x1012 }, { "tool_build_station", 0x1013 }, { "tool_build_roadsign", 0x1014 },
	{ "tool_build_depot", 0x1015 }, { "tool_build_house", 0x1016 }, { "tool_land_chain", 0x1017 },
	{ "tool_city_chain", 0x1018 }, { "tool_build_factory", 0x1019 }, { "tool_link_factory", 0x101A },
	{ "tool_headquarter", 0x101B }, { "tool_lock_game", 0x101C }, { "tool_add_citycar", 0x101D },
	{ "tool_forest", 0x101E }, { "tool_stop_mover", 0x101F }, { "tool_make_stop_public", 0x1020 },
	{ "tool_remove_wayobj", 0x1021 }, { "tool_buy_house", 0x1023 }, { "tool_build_cityroad", 0x1024 },
	{ "tool_increase_industry", 0x2003 }, { "tool_switch_player", 0x2005 }, { "tool_step_year", 0x2006 },
	{ "tool_fill_trees", 0x2012 }, { "tool_set_traffic_level", 0x2017 },
	{ "dialog_edit_factory", 0x4014 }, { "dialog_edit_attraction", 0x4015 }, { "dialog_edit_house", 0x4016 },
	{ "dialog_edit_tree", 0x4017 }, { "dialog_enlarge_map", 0x4018 },
};

// Apart from wt_all, the values are taken from the way type enum, so scripts follow it if its
// numbering changes.
constant_t const way_constants[] = {
	{ "wt_all", -1 }, { "wt_road", road_wt }, { "wt_rail", track_wt }, { "wt_water", water_wt },
	{ "wt_monorail", monorail_wt }, { "wt_maglev", maglev_wt }, { "wt_tram", tram_wt },
	{ "wt_narrowgauge", narrowgauge_wt }, { "wt_air", air_wt }, { "wt_power", powerline_wt },
};

constant_t const player_constants[] = {
	{ "player_all", 15 },
};

// Taking the array by reference keeps its length N, so the loop needs no separate count or end
// mark.
template<size_t N> void export_group(HSQUIRRELVM vm, constant_t const (&group)[N])
{
	// This pushes the current table, not a new one: the slots are added to those already there,
	// and the groups pile up over the three calls. sq_setconsttable then takes the table off the
	// stack again.
	sq_pushconsttable(vm);
	for (constant_t const& c : group) {
		create_slot<sint32>(vm, c.name, c.value);
	}
	sq_setconsttable(vm);
}

} // namespace


void export_global_constants(HSQUIRRELVM vm)
{
	export_group(vm, tool_constants);
	export_group(vm, way_constants);
	export_group(vm, player_constants);
}

} // namespace script_api
