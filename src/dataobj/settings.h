#ifndef DATAOBJ_SETTINGS_H
#define DATAOBJ_SETTINGS_H

#include "../koltypes.h"
#include "../utils/plainstring.h"

class loadsave_t;
class spieler_t;
class tabfile_t;
class weg_besch_t;

/**
 * Every parameter of one world. The world owns the settings it was made
 * with and saves them first in every savegame; the environment owns the
 * defaults that new worlds start from. A plain value: copying copies all.
 */
class settings_t
{
public:
	enum {
		MAX_ROAD_ENTRIES    = 10,  // entries of each road table
		MAX_MONEY_ENTRIES   = 10,  // entries of the starting-money table
		MAX_LOCALITY_ENTRIES = 10, // entries of the locality table
		MAX_PLAYER_SLOTS    = 16,
		MAX_PLAYER_COLORS   = 28,  // colour indexes 0..27
		NO_PLAYER_COLOR     = 255, // no colour configured
		ROAD_NAME_SIZE      = 64
	};

	struct road_timeline_t {
		char   name[ROAD_NAME_SIZE];  // way name, at most 63 characters
		uint16 intro;   // first month; 0: the way's own introduction
		uint16 retire;  // month from which it stops; 0: the way's own, 0xFFFF never
	};

	struct yearmoney_t {
		sint16 year;    // 0 ends the table
		sint64 money;
		bool   interpol;  // interpolate linearly towards the next entry
	};

	struct yearly_locality_factor_t {
		sint16 year;    // 0 ends the table
		sint32 factor;
	};

	settings_t();  // every field at its default

	// Map and world generation
	sint32 get_groesse_x() const { return groesse_x; }
	sint32 get_groesse_y() const { return groesse_y; }
	void set_groesse_x(sint32 x) { groesse_x = x; }
	void set_groesse_y(sint32 y) { groesse_y = y; }
	void set_groesse(sint32 x, sint32 y) { groesse_x = x; groesse_y = y; }
	sint32 get_karte_nummer() const { return karte_nummer; }
	void set_karte_nummer(sint32 n) { karte_nummer = n; }
	char const* get_heightfield() const { return heightfield.c_str() ? heightfield.c_str() : ""; }
	void set_heightfield(char const* name) { heightfield = name; }
	sint32 get_factory_count() const { return factory_count; }
	void set_factory_count(sint32 n) { factory_count = n; }
	sint32 get_tourist_attractions() const { return tourist_attractions; }
	void set_tourist_attractions(sint32 n) { tourist_attractions = n; }
	sint32 get_anzahl_staedte() const { return anzahl_staedte; }
	void set_anzahl_staedte(sint32 n) { anzahl_staedte = n; }
	sint32 get_mittlere_einwohnerzahl() const { return mittlere_einwohnerzahl; }
	void set_mittlere_einwohnerzahl(sint32 n) { mittlere_einwohnerzahl = n; }
	sint16 get_origin_x() const { return origin_x; }
	sint16 get_origin_y() const { return origin_y; }
	void set_origin_x(sint16 x) { origin_x = x; }
	void set_origin_y(sint16 y) { origin_y = y; }
	uint8 get_rotation() const { return rotation; }
	char const* get_filename() const { return filename; }
	void set_filename(char const* name) { filename = name; }
	bool get_with_private_paks() const { return with_private_paks; }
	void set_with_private_paks(bool b) { with_private_paks = b; }

	// Heights, climate, rivers and trees
	sint16 get_grundwasser() const { return grundwasser; }
	void set_grundwasser(sint16 level) { grundwasser = level; }
	sint16 const* get_climate_borders() const { return climate_borders; }
	sint16* get_climate_borders() { return climate_borders; }  // eight heights, one per climate
	sint16 get_winter_snowline() const { return winter_snowline; }
	void set_winter_snowline(sint16 height) { winter_snowline = height; }
	double get_max_mountain_height() const { return max_mountain_height; }
	double get_map_roughness() const { return map_roughness; }
	sint16 get_river_number() const { return river_number; }
	sint16 get_min_river_length() const { return min_river_length; }
	sint16 get_max_river_length() const { return max_river_length; }
	uint8 get_forest_base_size() const { return forest_base_size; }
	uint8 get_forest_map_size_divisor() const { return forest_map_size_divisor; }
	uint8 get_forest_count_divisor() const { return forest_count_divisor; }
	uint16 get_forest_inverse_spare_tree_density() const { return forest_inverse_spare_tree_density; }
	uint8 get_max_no_of_trees_on_square() const { return max_no_of_trees_on_square; }
	uint16 get_tree_climates() const { return tree_climates; }
	uint16 get_no_tree_climates() const { return no_tree_climates; }
	bool get_no_trees() const { return no_trees; }
	void set_no_trees(bool b) { no_trees = b; }

	// Time
	uint8 get_allow_player_change() const { return allow_player_change; }
	void set_allow_player_change(uint8 b) { allow_player_change = b; }
	uint8 get_use_timeline() const { return use_timeline; }
	void set_use_timeline(uint8 b) { use_timeline = b; }
	sint16 get_starting_year() const { return starting_year; }
	void set_starting_year(sint16 y) { starting_year = y; }
	sint16 get_starting_month() const { return starting_month; }
	void set_starting_month(sint16 m) { starting_month = m; }
	// The month lengths the program runs with: its shifts of the tick
	// counter hold only for these.
	static constexpr sint16 min_bits_per_month = 16;
	static constexpr sint16 max_bits_per_month = 24;
	// The dearest construction price a savegame may hold, in hundredths:
	// the settings window's largest price of 100000000 units.
	static constexpr sint64 max_cost = 10000000000LL;
	sint16 get_bits_per_month() const { return bits_per_month; }
	void set_bits_per_month(sint16 b) { bits_per_month = b; }

	// Cities, passengers and city traffic
	sint32 get_passenger_multiplier() const { return passenger_multiplier; }
	sint32 get_mail_multiplier() const { return mail_multiplier; }
	sint32 get_goods_multiplier() const { return goods_multiplier; }
	sint32 get_growthfactor_small() const { return growthfactor_small; }
	sint32 get_growthfactor_medium() const { return growthfactor_medium; }
	sint32 get_growthfactor_large() const { return growthfactor_large; }
	sint16 get_special_building_distance() const { return special_building_distance; }
	uint32 get_minimum_city_distance() const { return minimum_city_distance; }
	uint32 get_industry_increase_every() const { return industry_increase_every; }
	void set_industry_increase_every(uint32 n) { industry_increase_every = n; }
	sint16 get_factory_worker_percentage() const { return factory_worker_percentage; }
	sint16 get_tourist_percentage() const { return tourist_percentage; }
	sint16 get_factory_worker_radius() const { return factory_worker_radius; }
	sint32 get_factory_worker_minimum_towns() const { return factory_worker_minimum_towns; }
	void set_factory_worker_minimum_towns(sint32 n) { factory_worker_minimum_towns = n; }
	sint32 get_factory_worker_maximum_towns() const { return factory_worker_maximum_towns; }
	void set_factory_worker_maximum_towns(sint32 n) { factory_worker_maximum_towns = n; }
	sint32 get_verkehr_level() const { return verkehr_level; }
	void set_verkehr_level(sint32 n) { verkehr_level = n; }
	sint32 get_show_pax() const { return show_pax; }
	void set_show_pax(sint32 b) { show_pax = b; }
	sint32 get_passenger_factor() const { return passenger_factor; }
	bool get_random_pedestrians() const { return random_pedestrians; }
	void set_random_pedestrians(bool b) { random_pedestrians = b; }
	sint32 get_stadtauto_duration() const { return stadtauto_duration; }

	// Factories and power
	sint32 get_electric_promille() const { return electric_promille; }
	uint16 get_factory_arrival_periods() const { return factory_arrival_periods; }
	bool get_factory_enforce_demand() const { return factory_enforce_demand; }
	sint16 get_min_factory_spacing() const { return min_factory_spacing; }
	sint16 get_max_factory_spacing() const { return max_factory_spacing; }
	sint16 get_max_factory_spacing_percent() const { return max_factory_spacing_percent; }
	uint16 get_factory_maximum_intransit_percentage() const { return factory_maximum_intransit_percentage; }
	bool is_crossconnect_factories() const { return crossconnect_factories; }
	sint16 get_crossconnect_factor() const { return crossconnect_factor; }
	bool get_just_in_time() const { return just_in_time; }
	void set_just_in_time(bool b) { just_in_time = b; }
	bool get_allow_underground_transformers() const { return allow_underground_transformers; }

	// Economy
	bool get_beginner_mode() const { return beginner_mode; }
	void set_beginner_mode(bool on) { beginner_mode = on; }
	sint32 get_beginner_price_factor() const { return beginner_price_factor; }
	bool is_freeplay() const { return freeplay; }
	void set_freeplay(bool b) { freeplay = b; }
	sint32 get_bonus_basefactor() const { return bonus_basefactor; }
	uint8 get_pay_for_total_distance_mode() const { return pay_for_total_distance; }
	void set_pay_for_total_distance_mode(uint8 m) { pay_for_total_distance = m; }
	sint16 get_used_vehicle_reduction() const { return used_vehicle_reduction; }
	void set_used_vehicle_reduction(sint16 r) { used_vehicle_reduction = r; }
	bool get_allow_buying_obsolete_vehicles() const { return allow_buying_obsolete_vehicles; }
	sint32 get_way_toll_runningcost_percentage() const { return way_toll_runningcost_percentage; }
	sint32 get_way_toll_waycost_percentage() const { return way_toll_waycost_percentage; }
	void set_way_toll_runningcost_percentage(sint32 p) { way_toll_runningcost_percentage = p; }
	void set_way_toll_waycost_percentage(sint32 p) { way_toll_waycost_percentage = p; }

	// Stops and routing of goods
	uint16 get_station_coverage() const { return station_coverage; }
	bool get_numbered_stations() const { return numbered_stations; }
	sint32 get_max_route_steps() const { return max_route_steps; }
	void set_max_route_steps(sint32 n) { max_route_steps = n; }
	sint32 get_max_hops() const { return max_hops; }
	sint32 get_max_transfers() const { return max_transfers; }
	uint16 get_pak_diagonal_multiplier() const { return pak_diagonal_multiplier; }
	void set_pak_diagonal_multiplier(uint16 n) { pak_diagonal_multiplier = n; }
	bool is_seperate_halt_capacities() const { return seperate_halt_capacities; }
	void set_seperate_halt_capacities(bool on) { seperate_halt_capacities = on; }
	bool is_avoid_overcrowding() const { return avoid_overcrowding; }
	void set_avoid_overcrowding(bool b) { avoid_overcrowding = b; }
	bool is_no_routing_over_overcrowding() const { return no_routing_over_overcrowding; }

	// Driving and signals
	bool is_drive_left() const { return drive_left; }
	bool is_signals_left() const { return signals_on_left; }

	// Players
	bool get_player_active(uint8 nr) const { return player_active[nr % MAX_PLAYER_SLOTS]; }
	void set_player_active(uint8 nr, bool b) { player_active[nr % MAX_PLAYER_SLOTS] = b; }
	uint8 get_player_type(uint8 nr) const { return player_type[nr % MAX_PLAYER_SLOTS]; }
	void set_player_type(uint8 nr, uint8 type) { player_type[nr % MAX_PLAYER_SLOTS] = type; }
	uint16 get_remove_dummy_player_months() const { return remove_dummy_player_months; }
	uint16 get_unprotect_abondoned_player_months() const { return unprotect_abondoned_player_months; }
	void set_remove_dummy_player_months(uint16 m) { remove_dummy_player_months = m; }
	void set_unprotect_abondoned_player_months(uint16 m) { unprotect_abondoned_player_months = m; }

	// Network play and names
	uint32 get_random_counter() const { return random_counter; }
	uint32 get_frames_per_second() const { return frames_per_second; }
	uint32 get_frames_per_step() const { return frames_per_step; }
	uint32 get_server_frames_ahead() const { return server_frames_ahead; }
	void set_name_language_iso(char const* iso);  // keeps the first two characters
	char const* get_name_language_iso() const { return language_code_names; }

	void rotate90();                 // one quarter turn: rotation + 1, sizes swapped
	void reset_climate_borders();    // the eight default climate heights

	// Money of a new player in that year: the fixed amount, else the table.
	sint64 get_starting_money(sint16 year) const;
	// How far passengers travel in that year.
	sint32 get_locality_factor(sint16 year) const;

	// The road cities (or the world between cities) build at a month count,
	// 0 for any time; none when no entry applies. Fills in the entries'
	// missing dates from their way descriptors.
	weg_besch_t const* get_city_road_type(uint16 time);
	weg_besch_t const* get_intercity_road_type(uint16 time);
	void copy_city_road_types(settings_t const& other);  // the city table only

	// The language index of generated names.
	int get_names_language() const;

	// Gives a new player its two colours; called by the player's constructor.
	void choose_player_colors(spieler_t* sp) const;

	// Writes or reads the record in savegames and settings.xml.
	void rdwr(loadsave_t* file);

	// Applies one configuration file (read as one object, then closed) to
	// these settings, the environment and the caller's display size, full
	// screen flag and object-data folder. Keys a file does not name leave
	// their targets unchanged, so later files win.
	void parse_koluconf(tabfile_t& file, sint16& disp_width, sint16& disp_height,
	                    sint16& fullscreen, plainstring& objfilename);

	// ---- fields: the settings pages read and write them directly ----

	// Map and world generation
	sint32 groesse_x, groesse_y;
	sint32 karte_nummer;
	sint32 factory_count;
	sint32 tourist_attractions;
	sint32 anzahl_staedte;
	sint32 mittlere_einwohnerzahl;
	sint16 origin_x, origin_y;
	uint8  rotation;
	plainstring filename;
	plainstring heightfield;
	bool   with_private_paks;

	// Heights, climate, rivers and trees
	sint16 grundwasser;
	sint16 climate_borders[8];
	sint16 winter_snowline;
	double max_mountain_height;
	double map_roughness;
	sint16 river_number;
	sint16 min_river_length;
	sint16 max_river_length;
	uint8  forest_base_size;
	uint8  forest_map_size_divisor;
	uint8  forest_count_divisor;
	uint16 forest_inverse_spare_tree_density;
	uint8  max_no_of_trees_on_square;
	uint16 tree_climates;
	uint16 no_tree_climates;
	bool   no_trees;

	// Time
	uint8  allow_player_change;
	uint8  use_timeline;
	sint16 starting_year;
	sint16 starting_month;
	sint16 bits_per_month;

	// Cities, passengers and city traffic
	sint32 passenger_multiplier;
	sint32 mail_multiplier;
	sint32 goods_multiplier;
	sint32 electricity_multiplier;
	sint32 growthfactor_small;
	sint32 growthfactor_medium;
	sint32 growthfactor_large;
	sint16 special_building_distance;
	uint32 minimum_city_distance;
	uint32 industry_increase_every;
	sint16 factory_worker_percentage;
	sint16 tourist_percentage;
	yearly_locality_factor_t locality_factor_per_year[MAX_LOCALITY_ENTRIES];
	sint16 factory_worker_radius;
	sint32 factory_worker_minimum_towns;
	sint32 factory_worker_maximum_towns;
	sint32 verkehr_level;
	sint32 show_pax;
	sint32 passenger_factor;
	bool   random_pedestrians;
	sint32 stadtauto_duration;
	uint16 num_city_roads;
	road_timeline_t city_roads[MAX_ROAD_ENTRIES];
	uint16 num_intercity_roads;
	road_timeline_t intercity_roads[MAX_ROAD_ENTRIES];

	// Factories and power
	sint32 electric_promille;
	uint16 factory_arrival_periods;
	bool   factory_enforce_demand;
	sint16 min_factory_spacing;
	sint16 max_factory_spacing;
	sint16 max_factory_spacing_percent;
	uint16 factory_maximum_intransit_percentage;
	bool   crossconnect_factories;
	sint16 crossconnect_factor;
	bool   just_in_time;
	bool   allow_underground_transformers;

	// Economy and costs
	bool   beginner_mode;
	sint32 beginner_price_factor;
	bool   freeplay;
	sint64 starting_money;
	yearmoney_t startingmoneyperyear[MAX_MONEY_ENTRIES];
	sint32 bonus_basefactor;
	uint8  pay_for_total_distance;
	sint16 used_vehicle_reduction;
	bool   allow_buying_obsolete_vehicles;
	sint32 way_toll_runningcost_percentage;
	sint32 way_toll_waycost_percentage;
	sint32 maintenance_building;

	// Construction costs, negative amounts
	sint64 cost_multiply_dock;
	sint64 cost_multiply_station;
	sint64 cost_multiply_roadstop;
	sint64 cost_multiply_airterminal;
	sint64 cost_multiply_post;
	sint64 cost_multiply_headquarter;
	sint64 cost_depot_rail;
	sint64 cost_depot_road;
	sint64 cost_depot_ship;
	sint64 cost_depot_air;
	sint64 cost_buy_land;
	sint64 cost_alter_land;
	sint64 cost_set_slope;
	sint64 cost_found_city;
	sint64 cost_multiply_found_industry;
	sint64 cost_remove_tree;
	sint64 cost_multiply_remove_haus;
	sint64 cost_multiply_remove_field;
	sint64 cost_transformer;
	sint64 cost_maintain_transformer;

	// Stops and routing of goods
	uint16 station_coverage;
	bool   numbered_stations;
	sint32 max_route_steps;
	sint32 max_hops;
	sint32 max_transfers;
	uint16 pak_diagonal_multiplier;
	bool   seperate_halt_capacities;
	bool   avoid_overcrowding;
	bool   no_routing_over_overcrowding;

	// Driving and signals
	bool   drive_left;
	bool   signals_on_left;

	// Route costs of the way builder
	sint32 way_straight;
	sint32 way_curve;
	sint32 way_double_curve;
	sint32 way_90_curve;
	sint32 way_slope;
	sint32 way_tunnel;
	uint32 way_max_bridge_len;
	sint32 way_leaving_road;

	// Players
	bool   player_active[MAX_PLAYER_SLOTS];
	uint8  player_type[MAX_PLAYER_SLOTS];
	bool   random_player_colors;
	uint8  default_player_color[MAX_PLAYER_SLOTS][2];
	uint16 remove_dummy_player_months;
	uint16 unprotect_abondoned_player_months;

	// Network play and names
	uint32 random_counter;
	uint32 frames_per_second;
	uint32 frames_per_step;
	uint32 server_frames_ahead;
	char   language_code_names[4];

private:
	static weg_besch_t const* get_road_type(road_timeline_t* table, uint16 count, uint16 time);
	// Reads or writes one road table; false when a stored count is too large.
	static bool rdwr_road_table(loadsave_t* file, uint16& count, road_timeline_t* table, char const* kind);
	void rdwr_old(loadsave_t* file);
	bool rdwr_economy(loadsave_t* file);         // false when the record was refused
	void check_player_colors(loadsave_t* file);  // refuses indexes past the colour table
	void bound_costs(char const* who);           // into -max_cost..0, with a warning for each changed
};

#endif
