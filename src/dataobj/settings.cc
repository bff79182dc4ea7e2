#include "settings.h"

#include <cmath>
#include <cstring>

#include "../bauer/wegbauer.h"
#include "../besch/weg_besch.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/minivec_tpl.h"
#include "../vehicle/vehikel_basis.h"
#include "loadsave.h"
#include "network.h"
#include "umgebung.h"
#include "xml_tag.h"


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


weg_besch_t const* settings_t::get_road_type(road_timeline_t* const table, uint16 const count, uint16 const time)
{
	weg_besch_t const* chosen = nullptr;
	for (uint16 i = 0; i < count && i < MAX_ROAD_ENTRIES; i++) {
		road_timeline_t& entry = table[i];
		weg_besch_t const* const besch = wegbauer_t::get_besch(entry.name, 0);
		if (!besch) {
			continue;
		}
		if (time == 0) {
			return besch;
		}
		if (entry.intro == 0) {
			entry.intro = besch->get_intro_year_month();
		}
		if (entry.retire == 0) {
			entry.retire = besch->get_retire_year_month();
			if (entry.retire == 0) {
				entry.retire = 0xFFFF;
			}
		}
		bool const applies = entry.intro <= time && time < entry.retire;
		if (applies && (!chosen || chosen->get_intro_year_month() < besch->get_intro_year_month())) {
			chosen = besch;
		}
	}
	return chosen;
}


weg_besch_t const* settings_t::get_city_road_type(uint16 const time)
{
	return get_road_type(city_roads, num_city_roads, time);
}


weg_besch_t const* settings_t::get_intercity_road_type(uint16 const time)
{
	return get_road_type(intercity_roads, num_intercity_roads, time);
}


void settings_t::copy_city_road_types(settings_t const& other)
{
	num_city_roads = other.num_city_roads;
	memcpy(city_roads, other.city_roads, sizeof(city_roads));
}


namespace {

// Colour indexes still free for a new player: all 28 but those that other
// players use or that other slots have configured.
void find_free_colors(minivec_tpl<uint8>& candidates, settings_t const& s, spieler_t const* sp, int which, int taken)
{
	for (uint8 i = 0; i < settings_t::MAX_PLAYER_COLORS; i++) {
		candidates.append(i);
	}
	if (taken >= 0) {
		candidates.remove((uint8)taken);
	}
	karte_t const* const welt = sp->get_welt();
	for (uint8 j = 0; j < settings_t::MAX_PLAYER_SLOTS; j++) {
		spieler_t const* const other = welt->get_spieler(j);
		if (other && other != sp) {
			uint8 const color = which == 0 ? other->get_player_color1() : other->get_player_color2();
			candidates.remove(color / 8);
		}
		else if (s.default_player_color[j][which] != settings_t::NO_PLAYER_COLOR) {
			candidates.remove(s.default_player_color[j][which]);
		}
	}
}

} // namespace


void settings_t::choose_player_colors(spieler_t* sp) const
{
	uint8 const nr = sp->get_player_nr() % MAX_PLAYER_SLOTS;
	uint8 color[2];
	for (int which = 0; which < 2; which++) {
		if (default_player_color[nr][which] != NO_PLAYER_COLOR) {
			color[which] = default_player_color[nr][which];
		}
		else if (!random_player_colors) {
			color[which] = (uint8)(which == 0 ? nr : nr + 3);
		}
		else {
			minivec_tpl<uint8> candidates(MAX_PLAYER_COLORS);
			find_free_colors(candidates, *this, sp, which, which == 0 ? -1 : color[0]);
			color[which] = pick_any(candidates);
		}
	}
	sp->set_player_color((uint8)(color[0] * 8), (uint8)(color[1] * 8));
}


// ---- the savegame record ----

namespace {

// Frame timing comes from this program unless it is a network client.
bool own_frame_timing()
{
	return !umgebung_t::network_game || network_server_port != 0;
}

void rdwr_i64_dummy(loadsave_t* file, sint64 value)
{
	file->rdwr_i64(value);
}

} // namespace


bool settings_t::rdwr_road_table(loadsave_t* file, uint16& count, road_timeline_t* table, char const* kind)
{
	file->rdwr_i16(count);
	if (count > MAX_ROAD_ENTRIES) {
		// Marks the stream failed, so the caller's load refuses the file.
		file->set_error("settings_t::rdwr()", "Too many (%i) %s roads!", count, kind);
		count = 0;
		return false;
	}
	for (uint16 i = 0; i < count; i++) {
		file->rdwr_str(table[i].name, ROAD_NAME_SIZE);
		file->rdwr_i16(table[i].intro);
		file->rdwr_i16(table[i].retire);
	}
	return true;
}


// Files of version 85999 and older; only read in practice.
void settings_t::rdwr_old(loadsave_t* file)
{
	file->rdwr_i32(groesse_x);
	groesse_y = groesse_x;
	file->rdwr_i32(karte_nummer);
	uint32 dummy = 0;
	file->rdwr_i32(dummy);
	if (file->is_loading()) {
		factory_count = 12;
		tourist_attractions = 12;
		mittlere_einwohnerzahl = 1600;
	}
	uint32 cities = (uint32)anzahl_staedte;
	file->rdwr_i32(cities);
	if (file->is_loading()) {
		cities &= 127;
		if (cities > 63) {
			file->set_error("settings_t::rdwr()", "This game was saved with too many cities! (%i of maximum 63).", (int)cities);
			cities = 0;
		}
		anzahl_staedte = (sint32)cities;
	}
	dummy = 0;
	file->rdwr_i32(dummy);
	file->rdwr_i32(verkehr_level);
	file->rdwr_i32(show_pax);
	sint32 water = grundwasser * 16;
	file->rdwr_i32(water);
	if (file->is_loading()) {
		grundwasser = (sint16)(water >> 4);
	}
	file->rdwr_double(max_mountain_height);
	file->rdwr_double(map_roughness);
	if (file->is_loading()) {
		station_coverage = 3;
		beginner_mode = false;
		rotation = 0;
	}
}


void settings_t::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "einstellungen_t");
	uint32 const v = file->get_version();
	bool const loading = file->is_loading();

	if (v <= 85999) {
		rdwr_old(file);
		return;
	}

	file->rdwr_i32(groesse_x);
	file->rdwr_i32(karte_nummer);
	file->rdwr_i32(factory_count);
	if (v <= 99017) {
		uint32 dummy = 0;
		file->rdwr_i32(dummy);
	}
	else {
		file->rdwr_i32(electric_promille);
	}
	file->rdwr_i32(tourist_attractions);
	file->rdwr_i32(mittlere_einwohnerzahl);
	file->rdwr_i32(anzahl_staedte);
	if (v <= 100999) {
		uint32 dummy = 0;
		file->rdwr_i32(dummy);
	}
	file->rdwr_i32(verkehr_level);
	file->rdwr_i32(show_pax);

	sint32 water = grundwasser;
	file->rdwr_i32(water);
	if (loading) {
		// Very old files kept the water level in sixteenths of a height step.
		grundwasser = (sint16)(v <= 99004 ? water / 16 : water);
	}
	file->rdwr_double(max_mountain_height);
	file->rdwr_double(map_roughness);

	if (v > 86002) {
		sint32 coverage = station_coverage;
		file->rdwr_i32(coverage);
		station_coverage = (uint16)coverage;
	}
	if (v > 86005) {
		file->rdwr_i32(groesse_y);
	}
	else if (loading) {
		groesse_y = groesse_x;
	}
	if (v > 86010) {
		file->rdwr_i8(allow_player_change);
		file->rdwr_i8(use_timeline);
		file->rdwr_i16(starting_year);
	}
	else if (loading) {
		allow_player_change = 1;
		use_timeline = 1;
		starting_year = 1930;
	}
	if (v > 88004) {
		file->rdwr_i16(bits_per_month);
	}
	else if (loading) {
		bits_per_month = 18;
	}
	if (v > 89002) {
		file->rdwr_bool(beginner_mode);
	}
	else if (loading) {
		beginner_mode = false;
	}
	if (v > 89003) {
		file->rdwr_bool(just_in_time);
	}
	if (v > 99014) {
		file->rdwr_i8(rotation);
	}
	else if (loading) {
		rotation = 0;
	}
	if (loading) {
		filename = "";
	}
	if (v > 90999) {
		for (int i = 0; i < 8; i++) {
			file->rdwr_i16(climate_borders[i]);
		}
		file->rdwr_i16(winter_snowline);
	}

	// The field keeps the object-data set's multiplier; the stored one only
	// tells the vehicles how long the loaded world's diagonals were.
	if (v > 99018) {
		uint16 stored = pak_diagonal_multiplier;
		file->rdwr_i16(stored);
		if (loading) {
			vehikel_basis_t::set_diagonal_multiplier(pak_diagonal_multiplier, stored);
		}
	}
	else if (loading) {
		vehikel_basis_t::set_diagonal_multiplier(pak_diagonal_multiplier, 1024);
	}

	if (v > 100999) {
		if (!rdwr_economy(file)) {
			return;
		}
	}
	else if (loading) {
		set_name_language_iso(umgebung_t::language_iso);
		for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
			player_active[i] = false;
			player_type[i] = i < 8 ? 2 : 0;
		}
		player_type[0] = player_type[1] = 1;
		player_type[3] = 3;
	}

	if (v > 101000) {
		file->rdwr_bool(seperate_halt_capacities);
		file->rdwr_i8(pay_for_total_distance);
		file->rdwr_i16(starting_month);
		file->rdwr_i16(river_number);
		file->rdwr_i16(min_river_length);
		file->rdwr_i16(max_river_length);
	}
	if (v > 102000) {
		file->rdwr_bool(avoid_overcrowding);
	}
	if (v > 102001) {
		file->rdwr_bool(no_routing_over_overcrowding);
		file->rdwr_bool(with_private_paks);
	}
	if (v > 102002) {
		random_counter = get_random_seed();
		file->rdwr_i32(random_counter);
		if (own_frame_timing()) {
			uint32 const fps = umgebung_t::fps;
			frames_per_second = fps < 5 ? 5 : fps > 100 ? 100 : fps;
			frames_per_step = (uint32)umgebung_t::server_frames_per_step;
		}
		file->rdwr_i32(frames_per_second);
		file->rdwr_i32(frames_per_step);
		if (own_frame_timing()) {
			frames_per_second = umgebung_t::fps;
			frames_per_step = (uint32)umgebung_t::server_frames_per_step;
		}
		file->rdwr_bool(allow_buying_obsolete_vehicles);
		file->rdwr_i32(factory_worker_minimum_towns);
		file->rdwr_i32(factory_worker_maximum_towns);
		file->rdwr_i8(forest_base_size);
		file->rdwr_i8(forest_map_size_divisor);
		file->rdwr_i8(forest_count_divisor);
		file->rdwr_i16(forest_inverse_spare_tree_density);
		file->rdwr_i8(max_no_of_trees_on_square);
		file->rdwr_i16(tree_climates);
		file->rdwr_i16(no_tree_climates);
		file->rdwr_bool(no_trees);
		file->rdwr_i32(minimum_city_distance);
		file->rdwr_i32(industry_increase_every);
	}
	if (v > 109999) {
		if (own_frame_timing()) {
			server_frames_ahead = (uint32)umgebung_t::server_frames_ahead;
		}
		file->rdwr_i32(server_frames_ahead);
		if (own_frame_timing()) {
			server_frames_ahead = (uint32)umgebung_t::server_frames_ahead;
		}
		file->rdwr_i16(used_vehicle_reduction);
	}
	if (v > 110000) {
		file->rdwr_bool(random_player_colors);
		for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
			file->rdwr_i8(default_player_color[i][0]);
			file->rdwr_i8(default_player_color[i][1]);
		}
		if (loading) {
			check_player_colors(file);
		}
	}
	else if (loading) {
		random_player_colors = false;
		memset(default_player_color, NO_PLAYER_COLOR, sizeof(default_player_color));
	}
	if (v > 110004) {
		file->rdwr_i16(factory_arrival_periods);
		file->rdwr_bool(factory_enforce_demand);
	}
	if (v > 110006) {
		for (int i = 0; i < MAX_LOCALITY_ENTRIES; i++) {
			file->rdwr_i16(locality_factor_per_year[i].year);
			file->rdwr_i32(locality_factor_per_year[i].factor);
		}
		file->rdwr_bool(drive_left);
		file->rdwr_bool(signals_on_left);
		file->rdwr_i32(way_toll_runningcost_percentage);
		file->rdwr_i32(way_toll_waycost_percentage);
	}
	if (v > 111001) {
		file->rdwr_i32(bonus_basefactor);
	}
	else if (loading) {
		bonus_basefactor = 125;
	}
	if (v > 111003) {
		file->rdwr_bool(allow_underground_transformers);
	}
	if (v > 111004) {
		file->rdwr_i16(special_building_distance);
	}
	if (v > 112000) {
		file->rdwr_i16(factory_maximum_intransit_percentage);
	}
	if (v > 112001) {
		file->rdwr_i16(remove_dummy_player_months);
		file->rdwr_i16(unprotect_abondoned_player_months);
	}
	if (v > 112002) {
		file->rdwr_i16(max_factory_spacing);
		file->rdwr_i16(max_factory_spacing_percent);
	}
}


// Colour indexes index the 28 player colours; anything else but "none"
// would reach past the colour tables.
void settings_t::check_player_colors(loadsave_t* file)
{
	for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
		for (int j = 0; j < 2; j++) {
			uint8 const c = default_player_color[i][j];
			if (c >= MAX_PLAYER_COLORS && c != NO_PLAYER_COLOR) {
				file->set_error("settings_t::rdwr()", "Player colour index %i out of range!", c);
				memset(default_player_color, NO_PLAYER_COLOR, sizeof(default_player_color));
				return;
			}
		}
	}
}


// The block of versions above 100999: traffic, factories, roads, routing,
// players, money and costs.
bool settings_t::rdwr_economy(loadsave_t* file)
{
	uint32 const v = file->get_version();
	bool const loading = file->is_loading();

	file->rdwr_i16(origin_x);
	file->rdwr_i16(origin_y);
	file->rdwr_i32(passenger_factor);
	if (v > 102001) {
		file->rdwr_i32(passenger_multiplier);
		file->rdwr_i32(mail_multiplier);
		file->rdwr_i32(goods_multiplier);
		file->rdwr_i32(electricity_multiplier);
		file->rdwr_i32(growthfactor_small);
		file->rdwr_i32(growthfactor_medium);
		file->rdwr_i32(growthfactor_large);
		file->rdwr_i16(factory_worker_percentage);
		file->rdwr_i16(tourist_percentage);
		file->rdwr_i16(factory_worker_radius);
	}
	file->rdwr_i32(electric_promille);
	file->rdwr_i16(min_factory_spacing);
	file->rdwr_bool(crossconnect_factories);
	file->rdwr_i16(crossconnect_factor);
	file->rdwr_bool(random_pedestrians);
	file->rdwr_i32(stadtauto_duration);
	file->rdwr_bool(numbered_stations);

	if (v <= 102002) {
		road_timeline_t single = city_roads[0];
		if (num_city_roads == 0) {
			single.name[0] = 0;
		}
		file->rdwr_str(single.name, ROAD_NAME_SIZE);
		if (loading) {
			num_city_roads = 1;
			city_roads[0] = single;
			city_roads[0].intro = 0;
			city_roads[0].retire = 0;
			num_intercity_roads = 0;
		}
	}
	else {
		if (!rdwr_road_table(file, num_city_roads, city_roads, "city")
		    || !rdwr_road_table(file, num_intercity_roads, intercity_roads, "intercity")) {
			return false;
		}
	}

	file->rdwr_i32(max_route_steps);
	file->rdwr_i32(max_transfers);
	file->rdwr_i32(max_hops);
	file->rdwr_i32(beginner_price_factor);

	file->rdwr_str(language_code_names, sizeof(language_code_names));

	// Slot 15 is not stored.
	for (int i = 0; i < MAX_PLAYER_SLOTS - 1; i++) {
		file->rdwr_bool(player_active[i]);
		file->rdwr_i8(player_type[i]);
		if (v <= 102002) {
			char dummy[2] = { 0, 0 };
			file->rdwr_str(dummy, sizeof(dummy));
		}
	}

	file->rdwr_bool(freeplay);

	if (v > 102002) {
		file->rdwr_i64(starting_money);
		for (int i = 0; i < MAX_MONEY_ENTRIES; i++) {
			file->rdwr_i16(startingmoneyperyear[i].year);
			file->rdwr_i64(startingmoneyperyear[i].money);
			file->rdwr_bool(startingmoneyperyear[i].interpol);
		}
	}
	else {
		sint64 amount = starting_money;
		if (!loading) {
			if (amount == 0) {
				amount = get_starting_money(starting_year);
			}
			if (amount == 0) {
				amount = umgebung_t::default_settings.get_starting_money(starting_year);
			}
			if (amount == 0) {
				amount = 20000000;
			}
		}
		file->rdwr_i64(amount);
		if (loading) {
			if (amount == 0) {
				amount = umgebung_t::default_settings.get_starting_money(starting_year);
			}
			starting_money = amount != 0 ? amount : 20000000;
		}
	}

	file->rdwr_i32(maintenance_building);

	file->rdwr_i64(cost_multiply_dock);
	file->rdwr_i64(cost_multiply_station);
	file->rdwr_i64(cost_multiply_roadstop);
	file->rdwr_i64(cost_multiply_airterminal);
	file->rdwr_i64(cost_multiply_post);
	file->rdwr_i64(cost_multiply_headquarter);
	file->rdwr_i64(cost_depot_rail);
	file->rdwr_i64(cost_depot_road);
	file->rdwr_i64(cost_depot_ship);
	file->rdwr_i64(cost_depot_air);
	if (v <= 102001) {
		rdwr_i64_dummy(file, 100000);
		rdwr_i64_dummy(file, 100000);
		rdwr_i64_dummy(file, 100000);
	}
	file->rdwr_i64(cost_buy_land);
	file->rdwr_i64(cost_alter_land);
	file->rdwr_i64(cost_set_slope);
	file->rdwr_i64(cost_found_city);
	file->rdwr_i64(cost_multiply_found_industry);
	file->rdwr_i64(cost_remove_tree);
	file->rdwr_i64(cost_multiply_remove_haus);
	file->rdwr_i64(cost_multiply_remove_field);
	file->rdwr_i64(cost_transformer);
	file->rdwr_i64(cost_maintain_transformer);

	file->rdwr_i32(way_straight);
	file->rdwr_i32(way_curve);
	file->rdwr_i32(way_double_curve);
	file->rdwr_i32(way_90_curve);
	file->rdwr_i32(way_slope);
	file->rdwr_i32(way_tunnel);
	file->rdwr_i32(way_max_bridge_len);
	file->rdwr_i32(way_leaving_road);
	return true;
}
