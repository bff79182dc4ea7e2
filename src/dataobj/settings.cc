#include "settings.h"

#include <cmath>
#include <cstring>


namespace {

sint16 const default_climate_borders[8] = { 0, 0, 0, 3, 6, 8, 10, 10 };

// Where a walk over a year table stops: the index of the first entry whose
// year lies after the asked one, or a result taken from an entry before it.
struct year_walk_t {
	enum { RESULT, STOP, PAST_END } kind;
	int index;  // RESULT: the entry to return; STOP: the entry stopped at
};

template<typename ENTRY>
year_walk_t walk_years(ENTRY const* table, int count, sint16 year)
{
	for (int i = 0; i < count; i++) {
		if (table[i].year == 0) {
			return { year_walk_t::RESULT, i > 0 ? i - 1 : 0 };
		}
		if (year < table[i].year) {
			return { i == 0 ? year_walk_t::RESULT : year_walk_t::STOP, i };
		}
	}
	return { year_walk_t::PAST_END, count - 1 };
}

} // namespace

settings_t::settings_t() :
	groesse_x(256), groesse_y(256),
	karte_nummer(33),
	factory_count(12),
	tourist_attractions(16),
	anzahl_staedte(16),
	mittlere_einwohnerzahl(1600),
	origin_x(0), origin_y(0),
	rotation(0),
	with_private_paks(true),

	grundwasser(-2),
	winter_snowline(7),
	max_mountain_height(160.0),
	map_roughness(0.6),
	river_number(16),
	min_river_length(16),
	max_river_length(256),
	forest_base_size(36),
	forest_map_size_divisor(38),
	forest_count_divisor(16),
	forest_inverse_spare_tree_density(5),
	max_no_of_trees_on_square(3),
	tree_climates(0),
	no_tree_climates(0),
	no_trees(false),

	allow_player_change(1),
	use_timeline(2),
	starting_year(1930),
	starting_month(0),
	bits_per_month(20),

	passenger_multiplier(40),
	mail_multiplier(20),
	goods_multiplier(20),
	electricity_multiplier(0),
	growthfactor_small(400),
	growthfactor_medium(200),
	growthfactor_large(100),
	special_building_distance(3),
	minimum_city_distance(16),
	industry_increase_every(2000),
	factory_worker_percentage(33),
	tourist_percentage(16),
	factory_worker_radius(77),
	factory_worker_minimum_towns(1),
	factory_worker_maximum_towns(4),
	verkehr_level(5),
	show_pax(1),
	passenger_factor(16),
	random_pedestrians(true),
	stadtauto_duration(36),
	num_city_roads(0),
	num_intercity_roads(0),

	electric_promille(330),
	factory_arrival_periods(4),
	factory_enforce_demand(true),
	min_factory_spacing(6),
	max_factory_spacing(40),
	max_factory_spacing_percent(0),
	factory_maximum_intransit_percentage(0),
	crossconnect_factories(false),
	crossconnect_factor(33),
	just_in_time(true),
	allow_underground_transformers(true),

	beginner_mode(false),
	beginner_price_factor(1500),
	freeplay(false),
	starting_money(20000000),
	bonus_basefactor(125),
	pay_for_total_distance(0),
	used_vehicle_reduction(0),
	allow_buying_obsolete_vehicles(true),
	way_toll_runningcost_percentage(0),
	way_toll_waycost_percentage(0),
	maintenance_building(5000),

	cost_multiply_dock(-50000),
	cost_multiply_station(-60000),
	cost_multiply_roadstop(-40000),
	cost_multiply_airterminal(-300000),
	cost_multiply_post(-30000),
	cost_multiply_headquarter(-100000),
	cost_depot_rail(-100000),
	cost_depot_road(-130000),
	cost_depot_ship(-250000),
	cost_depot_air(-500000),
	cost_buy_land(-10000),
	cost_alter_land(-100000),
	cost_set_slope(-250000),
	cost_found_city(-500000000),
	cost_multiply_found_industry(-2000000),
	cost_remove_tree(-10000),
	cost_multiply_remove_haus(-100000),
	cost_multiply_remove_field(-500000),
	cost_transformer(-250000),
	cost_maintain_transformer(-2000),

	station_coverage(2),
	numbered_stations(false),
	max_route_steps(1000000),
	max_hops(2000),
	max_transfers(9),
	pak_diagonal_multiplier(724),
	seperate_halt_capacities(false),
	avoid_overcrowding(false),
	no_routing_over_overcrowding(false),

	drive_left(false),
	signals_on_left(false),

	way_straight(1),
	way_curve(2),
	way_double_curve(6),
	way_90_curve(15),
	way_slope(10),
	way_tunnel(8),
	way_max_bridge_len(15),
	way_leaving_road(25),

	random_player_colors(false),
	remove_dummy_player_months(6),
	unprotect_abondoned_player_months(0),

	random_counter(0),
	frames_per_second(20),
	frames_per_step(4),
	server_frames_ahead(4)
{
	reset_climate_borders();

	memset(locality_factor_per_year, 0, sizeof(locality_factor_per_year));
	locality_factor_per_year[0].factor = 100;
	memset(city_roads, 0, sizeof(city_roads));
	memset(intercity_roads, 0, sizeof(intercity_roads));
	memset(startingmoneyperyear, 0, sizeof(startingmoneyperyear));

	for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
		player_active[i] = false;
		player_type[i] = 0;
		default_player_color[i][0] = NO_PLAYER_COLOR;
		default_player_color[i][1] = NO_PLAYER_COLOR;
	}
	// A human player, the public player and the two computer players.
	player_active[0] = player_active[1] = player_active[3] = player_active[6] = true;
	player_type[0] = player_type[1] = 1;
	player_type[3] = 3;
	player_type[6] = 2;

	strcpy(language_code_names, "en");
}


void settings_t::set_name_language_iso(char const* iso)
{
	language_code_names[0] = iso[0];
	language_code_names[1] = iso[0] ? iso[1] : 0;
	language_code_names[2] = 0;
}


void settings_t::rotate90()
{
	rotation = (rotation + 1) % 4;
	sint32 const x = groesse_x;
	groesse_x = groesse_y;
	groesse_y = x;
}


void settings_t::reset_climate_borders()
{
	memcpy(climate_borders, default_climate_borders, sizeof(climate_borders));
}


sint64 settings_t::get_starting_money(sint16 const year) const
{
	if (starting_money > 0) {
		return starting_money;
	}
	year_walk_t const w = walk_years(startingmoneyperyear, MAX_MONEY_ENTRIES, year);
	if (w.kind != year_walk_t::STOP) {
		return startingmoneyperyear[w.index].money;
	}
	yearmoney_t const& p = startingmoneyperyear[w.index - 1];
	yearmoney_t const& n = startingmoneyperyear[w.index];
	if (!p.interpol) {
		return p.money;
	}
	return p.money + (n.money - p.money) * (sint64)(year - p.year) / (sint64)(n.year - p.year);
}


sint32 settings_t::get_locality_factor(sint16 const year) const
{
	year_walk_t const w = walk_years(locality_factor_per_year, MAX_LOCALITY_ENTRIES, year);
	if (w.kind != year_walk_t::STOP) {
		return locality_factor_per_year[w.index].factor;
	}
	yearly_locality_factor_t const& p = locality_factor_per_year[w.index - 1];
	yearly_locality_factor_t const& n = locality_factor_per_year[w.index];
	// Grows exponentially from one entry towards the next.
	double const e = exp((year - p.year) / 20.0);
	double const f = exp((n.year - p.year) / 20.0);
	return p.factor + (sint32)(((double)(n.factor - p.factor) * (e - 1.0)) / (f - 1.0) + 0.5);
}


void settings_t::copy_city_road_types(settings_t const& other)
{
	num_city_roads = other.num_city_roads;
	memcpy(city_roads, other.city_roads, sizeof(city_roads));
}

