/*
 * Shows the record's values for stops, route search and way costs as input rows and reads them
 * back by position, so both methods must list the same values in the same order.
 */
#include "settings_routing_stats.h"

#include "../dataobj/settings.h"
#include "components/gui_numberinput.h"

settings_routing_stats_t::settings_routing_stats_t() : settings_stats_t(this) {}


// No row here depends on new_world_open, so the page has the same rows before and during a game.
void settings_routing_stats_t::init(settings_t const* const settings)
{
	start_page();
	add_check_row("seperate_halt_capacities", settings->is_seperate_halt_capacities());
	add_check_row("avoid_overcrowding", settings->is_avoid_overcrowding());
	add_check_row("no_routing_over_overcrowded", settings->is_no_routing_over_overcrowding());
	add_number_row("station_coverage", settings->get_station_coverage(), 1, 8, 0, false);
	add_gap();
	add_number_row("max_route_steps", settings->get_max_route_steps(), 0, 2147483647, gui_numberinput_t::POWER2, false);
	add_number_row("max_hops", settings->get_max_hops(), 100, 65000, gui_numberinput_t::POWER2, false);
	add_number_row("max_transfers", settings->get_max_transfers(), 1, 100, 0, false);
	add_gap();
	// The way costs are read straight from the record's fields, and all have 1 as their lowest
	// value, so zero is not offered.
	add_number_row("way_straight", settings->way_straight, 1, 1000, 0, false);
	add_number_row("way_curve", settings->way_curve, 1, 1000, 0, false);
	add_number_row("way_double_curve", settings->way_double_curve, 1, 1000, 0, false);
	add_number_row("way_90_curve", settings->way_90_curve, 1, 1000, 0, false);
	add_number_row("way_slope", settings->way_slope, 1, 1000, 0, false);
	add_number_row("way_tunnel", settings->way_tunnel, 1, 1000, 0, false);
	add_number_row("way_max_bridge_len", (sint32)settings->way_max_bridge_len, 1, 1000, 0, false);
	add_number_row("way_leaving_road", settings->way_leaving_road, 1, 1000, 0, false);
	finish_page();
}


// Writes each row straight into its field, without conversion or setters.
void settings_routing_stats_t::read(settings_t* const settings)
{
	reader_t rows(*this);
	rows.check(settings->seperate_halt_capacities);
	rows.check(settings->avoid_overcrowding);
	rows.check(settings->no_routing_over_overcrowding);
	// Only the field changes here. settings_frame_t compares it with the value from before the
	// read and lets the running world's stops follow.
	rows.number(settings->station_coverage);
	rows.number(settings->max_route_steps);
	rows.number(settings->max_hops);
	rows.number(settings->max_transfers);
	rows.number(settings->way_straight);
	rows.number(settings->way_curve);
	rows.number(settings->way_double_curve);
	rows.number(settings->way_90_curve);
	rows.number(settings->way_slope);
	rows.number(settings->way_tunnel);
	rows.number(settings->way_max_bridge_len);
	rows.number(settings->way_leaving_road);
}
