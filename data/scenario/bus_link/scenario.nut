// Bus link: two towns wait for a bus line between them. Carry enough
// passengers within twelve months and the company wins.

goal_passengers <- 100

function get_map_file()
{
	return "map.sve"
}

// Passengers the company's vehicles carried in the last twelve months.
function carried(pl)
{
	local sum = 0
	foreach (n in player_x(pl).get_transported_pax()) {
		sum += n
	}
	return sum
}

function start()
{
	// Roads only: no other way, and the land stays as it is.
	foreach (wt in [wt_rail, wt_water, wt_monorail, wt_maglev, wt_tram, wt_narrowgauge, wt_air, wt_power]) {
		rules.forbid_way_tool(player_all, tool_build_way, wt)
		rules.forbid_way_tool(player_all, tool_build_bridge, wt)
		rules.forbid_way_tool(player_all, tool_build_tunnel, wt)
		rules.forbid_way_tool(player_all, tool_build_station, wt)
		rules.forbid_way_tool(player_all, tool_build_depot, wt)
	}
	foreach (tool in [tool_raise_land, tool_lower_land, tool_setslope, tool_restoreslope, tool_build_factory,
	                  tool_land_chain, tool_city_chain, tool_add_city, tool_change_city_size]) {
		rules.forbid_tool(player_all, tool)
	}
	gui.add_message(translate("Connect the two towns by bus."))
}

// The public company does not play.
function is_scenario_completed(pl)
{
	if (pl == 1) {
		return 0
	}
	local percent = carried(pl) * 100 / goal_passengers
	return percent < 100 ? percent : 100
}

function get_short_description(pl)
{
	return translate("Bus link")
}

function get_info_text(pl)
{
	return load_language_file("info.txt")
}

function get_goal_text(pl)
{
	local text = load_language_file("goal.txt")
	return text + "<br>" + format(translate("Passengers carried so far: %d of %d."), carried(pl), goal_passengers)
}

function get_rule_text(pl)
{
	return load_language_file("rules.txt")
}

function get_result_text(pl)
{
	local percent = pl < 15 ? is_scenario_completed(pl) : 0
	if (percent >= 100) {
		return load_language_file("won.txt")
	}
	return format(translate("The line is %d percent of the way there."), percent)
}

function get_about_text(pl)
{
	return "<h1>Bus link</h1><br>A scenario of Kolvarion's demo object data."
}

// The game itself keeps everything this scenario needs.
function save()
{
	return ""
}

function resume_game()
{
}
