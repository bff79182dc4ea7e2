/*
 * Holds the rules of a world: gives them defaults, takes them from configuration files, saves and
 * loads them, and answers questions that depend on a year or a player. parse_koluconf writes over
 * the constructor's values for the keys a file names, and also sets program-wide values in
 * umgebung_t. rdwr runs one field sequence for saving and loading, and the stream's version
 * decides which fields take part. The year tables link these paths: the configuration fills them
 * sorted by year, the record carries them, and the getters walk them up to the first year 0.
 */
#include "settings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../bauer/wegbauer.h"
#include "../besch/weg_besch.h"
#include "../kolgraph16.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/minivec_tpl.h"
#include "../vehicle/vehikel_basis.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "loadsave.h"
#include "network.h"
#include "tabfile.h"
#include "tabfileobj.h"
#include "translator.h"
#include "umgebung.h"
#include "xml_tag.h"


namespace {

sint16 const default_climate_borders[8] = { 0, 0, 0, 3, 6, 8, 10, 10 };

// Where a walk over a year table stops: the index of the first entry whose
// year lies after the asked one, or a result taken from an entry before it.
struct year_walk_t {
	// STOP comes only with an index of at least 1, so a caller may read the entry before it. The
	// other two kinds name an entry to be used as it stands.
	enum { RESULT, STOP, PAST_END } kind;
	int index;  // RESULT: the entry to return; STOP: the entry stopped at
};

// Relies on ascending years, with year 0 as the end mark. For a table of 1900, 1950, 0 the year
// 1890 gives RESULT 0, 1920 gives STOP 1 and 1960 gives RESULT 1, the last entry in use.
template<typename ENTRY>
year_walk_t walk_years(ENTRY const* table, int count, sint16 year)
{
	for (int i = 0; i < count; i++) {
		// Tested before the comparison, because the end mark is no real year. When entry 0 itself
		// has year 0 it is returned for whatever year was asked, so a table can hold one value
		// without a date.
		if (table[i].year == 0) {
			return { year_walk_t::RESULT, i > 0 ? i - 1 : 0 };
		}
		if (year < table[i].year) {
			return { i == 0 ? year_walk_t::RESULT : year_walk_t::STOP, i };
		}
	}
	// Reached only when all count entries are in use and the year is not before the last one,
	// which then holds from there on.
	return { year_walk_t::PAST_END, count - 1 };
}

// A colour index of the 28 player colours, or none configured.
bool valid_player_color(uint8 const c)
{
	return c < settings_t::MAX_PLAYER_COLORS || c == settings_t::NO_PLAYER_COLOR;
}

} // namespace

// The initialiser list sets the single values and the body fills the arrays. Later reads build on
// these values: a configuration key that is not named keeps them, and so does a record too old to
// hold a field, unless rdwr gives a fallback of its own.
settings_t::settings_t() :
	groesse_x(256), groesse_y(256),
	karte_nummer(33),
	factory_count(12),
	tourist_attractions(16),
	anzahl_staedte(16),
	mittlere_einwohnerzahl(1600),
	origin_x(0), origin_y(0),
	rotation(0),
	filename(""),
	heightfield(""),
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

	// Zeroed years make walk_years answer with entry 0 for each year, so the factor of 100 set
	// next applies throughout until a table is read.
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


// Keeps two letters and the terminator, so "eng" becomes "en". The second letter is read only if
// the first is not the terminator, which keeps an empty text within its bounds. iso must not be
// null.
void settings_t::set_name_language_iso(char const* iso)
{
	language_code_names[0] = iso[0];
	language_code_names[1] = iso[0] ? iso[1] : 0;
	language_code_names[2] = 0;
}


// Turns the stored size along with the world: 256 by 128 becomes 128 by 256. rotation counts
// quarter turns and returns to 0 after the fourth, staying in the range 0..3 that rdwr accepts.
void settings_t::rotate90()
{
	rotation = (rotation + 1) % 4;
	sint32 const x = groesse_x;
	groesse_x = groesse_y;
	groesse_y = x;
}


void settings_t::reset_climate_borders()
{
	// The size copied is that of the member, so the default table must have at least as many
	// entries as climate_borders.
	memcpy(climate_borders, default_climate_borders, sizeof(climate_borders));
}


// A positive starting_money rules; otherwise the table answers. Between two entries the amount is
// that of the earlier one or, if its interpol flag is set, lies on the line to the later one: 1000
// for 1900 and 3000 for 1950 give 1800 for 1920.
sint64 settings_t::get_starting_money(sint16 const year) const
{
	if (starting_money > 0) {
		return starting_money;
	}
	year_walk_t const w = walk_years(startingmoneyperyear, MAX_MONEY_ENTRIES, year);
	if (w.kind != year_walk_t::STOP) {
		// Also the answer of an unfilled table: its entry 0 holds 0, which rdwr_economy takes as
		// no amount and passes on to its next source.
		return startingmoneyperyear[w.index].money;
	}
	yearmoney_t const& p = startingmoneyperyear[w.index - 1];
	yearmoney_t const& n = startingmoneyperyear[w.index];
	if (!p.interpol) {
		return p.money;
	}
	// In 64 bits with their wrap-around: a damaged table must not overflow.
	uint64 const span = (uint64)n.money - (uint64)p.money;
	// Multiplied before it is divided, so that small differences survive: a span of 30 over 50
	// years gives 600 / 50 = 12 after 20 years, where dividing first would give 0.
	sint64 const scaled = (sint64)(span * (uint64)(sint64)(year - p.year));
	// The divisor is at least 1, because the walk stopped at n: year lies before n.year and not
	// before p.year. The division is signed, so an amount that falls from one entry to the next
	// works too.
	return (sint64)((uint64)p.money + (uint64)(scaled / (sint64)(n.year - p.year)));
}


// Uses the same walk as get_starting_money, but has no flag: between two entries it blends in each
// case, along a curve instead of a line.
sint32 settings_t::get_locality_factor(sint16 const year) const
{
	year_walk_t const w = walk_years(locality_factor_per_year, MAX_LOCALITY_ENTRIES, year);
	if (w.kind != year_walk_t::STOP) {
		return locality_factor_per_year[w.index].factor;
	}
	yearly_locality_factor_t const& p = locality_factor_per_year[w.index - 1];
	yearly_locality_factor_t const& n = locality_factor_per_year[w.index];
	// Grows exponentially from one entry towards the next. All in doubles, so
	// the result stays between the two factors whatever a table holds; when
	// both exponentials exceed a double the next entry is too far to count.
	double const e = exp((year - p.year) / 20.0);
	double const f = exp((n.year - p.year) / 20.0);
	// e goes from 1 at p.year to f at n.year, so the quotient goes from 0 to 1. With factors 100
	// and 200 set 20 years apart, ten years in give 100 * 0.6487 / 1.7183 + 0.5 = 38.25, and the
	// result is 138.
	double const step = (((double)n.factor - (double)p.factor) * (e - 1.0)) / (f - 1.0) + 0.5;
	// exp leaves the range of a double when its argument passes about 709, here some 14200 years.
	// Infinity over infinity is no number, and converting that to an integer would be undefined.
	if (std::isnan(step)) {
		return p.factor;
	}
	return (sint32)((double)p.factor + std::trunc(step));
}


// Finds the road in use in the month time: of the entries whose span holds it, the one whose way
// was introduced latest, or null if there is none. At equal introduction the earlier entry stays,
// as the comparison is strict. The table is changed on the way: dates left at 0 are filled in and
// remain so for later calls.
weg_besch_t const* settings_t::get_road_type(road_timeline_t* const table, uint16 const count, uint16 const time)
{
	weg_besch_t const* chosen = nullptr;
	// The second bound keeps the walk inside the table even if count should be larger.
	for (uint16 i = 0; i < count && i < MAX_ROAD_ENTRIES; i++) {
		road_timeline_t& entry = table[i];
		weg_besch_t const* const besch = wegbauer_t::get_besch(entry.name, 0);
		// An entry without a way is passed over, so a later one can still be chosen.
		if (!besch) {
			continue;
		}
		// Time 0 means that no date counts: the first entry with a way wins, and its dates are
		// left unfilled.
		if (time == 0) {
			return besch;
		}
		// 0 marks a date that parse_road_entry found no year for, or that an older record does not
		// hold; the way's own date takes its place.
		if (entry.intro == 0) {
			entry.intro = besch->get_intro_year_month();
		}
		if (entry.retire == 0) {
			entry.retire = besch->get_retire_year_month();
			// If the way reports 0 as well, time < retire would fail for each month. 0xFFFF keeps
			// the span open and spares the lookup next time.
			if (entry.retire == 0) {
				entry.retire = 0xFFFF;
			}
		}
		bool const applies = entry.intro <= time && time < entry.retire;
		// The rank comes from the way's own introduction, not from entry.intro: a configured year
		// opens the span but does not make the entry count as newer.
		if (applies && (!chosen || chosen->get_intro_year_month() < besch->get_intro_year_month())) {
			chosen = besch;
		}
	}
	return chosen;
}


// Not const, since get_road_type may write missing dates into the table.
weg_besch_t const* settings_t::get_city_road_type(uint16 const time)
{
	return get_road_type(city_roads, num_city_roads, time);
}


weg_besch_t const* settings_t::get_intercity_road_type(uint16 const time)
{
	return get_road_type(intercity_roads, num_intercity_roads, time);
}


// Every copy of a network game must generate the same names, so the world's
// language rules there, not the one each player reads.
int settings_t::get_names_language() const
{
	if (umgebung_t::network_game) {
		int const lang = translator::find_language(language_code_names);
		// With a negative index the language code has no match here, and the player's own language
		// is used after all.
		if (lang >= 0) {
			return lang;
		}
	}
	return translator::get_language();
}


// Takes over the count together with the whole table, unused places included, so the two always
// fit each other. The intercity roads stay as they are.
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
	// taken is the first colour just chosen for the same player, so that the second one differs
	// from it. It is -1 while the first is being chosen.
	if (taken >= 0) {
		candidates.remove((uint8)taken);
	}
	karte_t const* const welt = sp->get_welt();
	for (uint8 j = 0; j < settings_t::MAX_PLAYER_SLOTS; j++) {
		spieler_t const* const other = welt->get_spieler(j);
		// A slot held by another player counts with the colour that player shows now, not the
		// configured one. The remaining slots reserve the colour configured for them, so a player
		// who joins later can still get it.
		if (other && other != sp) {
			uint8 const color = which == 0 ? other->get_player_color1() : other->get_player_color2();
			// Players carry a colour as its index times 8, as choose_player_colors sets it: the
			// value 40 is index 5.
			candidates.remove(color / 8);
		}
		else if (s.default_player_color[j][which] != settings_t::NO_PLAYER_COLOR) {
			candidates.remove(s.default_player_color[j][which]);
		}
	}
}

} // namespace


// Settles the two colours one after the other, each from the first source that applies: the slot's
// configured colour, a fixed one by player number, or a random free one. Player 2 without
// configured or random colours gets the indexes 2 and 5, handed on as 16 and 40.
void settings_t::choose_player_colors(spieler_t* sp) const
{
	// The remainder keeps the table access inside the slots for whatever number the player has.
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
			// Cannot run empty: one colour at most goes for each of the 16 slots and one for
			// taken, so at least 11 of the 28 are left for pick_any.
			minivec_tpl<uint8> candidates(MAX_PLAYER_COLORS);
			// The second round passes color[0], so the first colour must be settled before it; the
			// loop order matters.
			find_free_colors(candidates, *this, sp, which, which == 0 ? -1 : color[0]);
			color[which] = pick_any(candidates);
		}
	}
	// The highest index, 27, gives 216, which still fits into 8 bits.
	sp->set_player_color((uint8)(color[0] * 8), (uint8)(color[1] * 8));
}


// ---- the savegame record ----

namespace {

// Frame timing comes from this program unless it is a network client.
bool own_frame_timing()
{
	return !umgebung_t::network_game || network_server_port != 0;
}

// Takes the value by copy, so that a constant can go through a call that needs a variable: it is
// written when saving, while a value read is dropped.
void rdwr_i64_dummy(loadsave_t* file, sint64 value)
{
	file->rdwr_i64(value);
}

// The height noise of new worlds and enlargements is multiplied by these:
// a value that is no number makes every height undefined.
void check_noise_values(loadsave_t* file, double& mountain_height, double& roughness)
{
	// Acts only when loading. One value that is infinite or no number resets both to the
	// constructor's defaults, so the object holds usable numbers although the load counts as
	// failed.
	if (!file->is_loading() || (std::isfinite(mountain_height) && std::isfinite(roughness))) {
		return;
	}
	file->set_error("settings_t::rdwr()", "mountain height %g or roughness %g refused", mountain_height, roughness);
	mountain_height = 160.0;
	roughness = 0.6;
}

} // namespace


// Passes the count and then as many entries of name, intro and retire. After false the entries
// have not been read: the stream stands in the middle of the record, and the caller must not read
// on.
bool settings_t::rdwr_road_table(loadsave_t* file, uint16& count, road_timeline_t* table, char const* kind)
{
	file->rdwr_i16(count);
	if (count > MAX_ROAD_ENTRIES) {
		// Marks the stream failed, so the caller's load refuses the file.
		file->set_error("settings_t::rdwr()", "Too many (%i) %s roads!", count, kind);
		// The object must not keep a count that is larger than its table.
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
	// This layout holds one side length only, so the map is square.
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
		// Only the low seven bits count: 130 is read as 2, whereas 100 stays 100 and is refused
		// for lying above 63.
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
	// The record holds the water level in sixteenths: -2 is written as -32, and reading shifts it
	// back by four bits to -2.
	sint32 water = grundwasser * 16;
	file->rdwr_i32(water);
	if (file->is_loading()) {
		grundwasser = (sint16)(water >> 4);
	}
	file->rdwr_double(max_mountain_height);
	file->rdwr_double(map_roughness);
	check_noise_values(file, max_mountain_height, map_roughness);
	if (file->is_loading()) {
		station_coverage = 3;
		beginner_mode = false;
		rotation = 0;
	}
}


// Each rdwr call reads or writes depending on the stream, so the sequence below is the file format
// itself. Moving a field or changing its width would break the records of that version; a new
// field needs a version test of its own.
void settings_t::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "einstellungen_t");
	uint32 const v = file->get_version();
	bool const loading = file->is_loading();

	// The oldest layout shares too little with the later ones, so rdwr_old handles the whole
	// record and nothing below runs for it.
	if (v <= 85999) {
		rdwr_old(file);
		return;
	}

	file->rdwr_i32(groesse_x);
	file->rdwr_i32(karte_nummer);
	file->rdwr_i32(factory_count);
	// Up to 99017 this place holds a number that is not used. Passing a dummy keeps the fields
	// after it at their places; newer records put electric_promille there.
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

	// The record has 32 bits for a field of 16, so the value goes through a wider copy. From a
	// record of 99004 or older, -32 becomes -2.
	sint32 water = grundwasser;
	file->rdwr_i32(water);
	if (loading) {
		// Very old files kept the water level in sixteenths of a height step.
		grundwasser = (sint16)(v <= 99004 ? water / 16 : water);
	}
	file->rdwr_double(max_mountain_height);
	file->rdwr_double(map_roughness);
	check_noise_values(file, max_mountain_height, map_roughness);

	if (v > 86002) {
		// Tested at its full width before it is narrowed: 65538 cut down to 16 bits would look
		// like a harmless 2.
		sint32 coverage = station_coverage;
		file->rdwr_i32(coverage);
		// Every stop's tile visits the squares of its reach at a load: a
		// damaged radius of thousands of squares would never end loading.
		if (loading && (coverage < 0 || coverage > 255)) {
			file->set_error("settings_t::rdwr()", "station coverage %i refused", (int)coverage);
			coverage = 2;
		}
		station_coverage = (uint16)coverage;
	}
	if (v > 86005) {
		file->rdwr_i32(groesse_y);
	}
	else if (loading) {
		// Records up to 86005 know only one side length.
		groesse_y = groesse_x;
	}
	if (v > 86010) {
		file->rdwr_i8(allow_player_change);
		file->rdwr_i8(use_timeline);
		file->rdwr_i16(starting_year);
	}
	else if (loading) {
		// Fixed values for games without these fields. They differ from a new world's in places:
		// use_timeline is 1 here and 2 in the constructor.
		allow_player_change = 1;
		use_timeline = 1;
		starting_year = 1930;
	}
	if (v > 88004) {
		file->rdwr_i16(bits_per_month);
		// The month length is a shift of the tick counter: a new world or a
		// loaded one would shift past its width, or by a negative count.
		if (loading && (bits_per_month < min_bits_per_month || bits_per_month > max_bits_per_month)) {
			file->set_error("settings_t::rdwr()", "a month of 2^%i ticks refused", (int)bits_per_month);
			// The load has failed by now, but the object still gets a month length inside the
			// permitted range, so that no later shift uses the bad one.
			bits_per_month = 18;
		}
	}
	else if (loading) {
		// A game without the field has months of 2^18 = 262144 ticks, a quarter of the
		// constructor's 2^20.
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
		// The field is unsigned, so one bound is enough; rotate90 yields only 0 to 3.
		if (loading && rotation > 3) {
			file->set_error("settings_t::rdwr()", "rotation %u refused", (unsigned)rotation);
			rotation = 0;
		}
	}
	else if (loading) {
		rotation = 0;
	}
	if (loading) {
		// The record carries no file name, and one left from before must not stay attached to the
		// loaded world.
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
		// A copy goes to the stream, so reading cannot overwrite the multiplier of the object
		// data.
		uint16 stored = pak_diagonal_multiplier;
		file->rdwr_i16(stored);
		if (loading) {
			vehikel_basis_t::set_diagonal_multiplier(pak_diagonal_multiplier, stored);
		}
	}
	else if (loading) {
		// Records up to 99018 do not hold the multiplier; their diagonals are taken as 1024.
		vehikel_basis_t::set_diagonal_multiplier(pak_diagonal_multiplier, 1024);
	}

	if (v > 100999) {
		// After a refused road table the fields below would be read from the wrong place. The
		// error set on the stream already tells the caller that the load failed.
		if (!rdwr_economy(file)) {
			return;
		}
	}
	else if (loading) {
		// Older records name no language and no players. The language is the program's own, and
		// all slots are inactive with a type given by their number.
		set_name_language_iso(umgebung_t::language_iso);
		for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
			player_active[i] = false;
			player_type[i] = i < 8 ? 2 : 0;
		}
		player_type[0] = player_type[1] = 1;
		player_type[3] = 3;
	}

	// From here on a group without an else branch leaves its fields untouched when the record is
	// older than the group, so they keep what the object held before the load.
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
		// Taken from the generator right before it is stored, so that the record holds the current
		// seed. When loading, the next call replaces it with the stored one.
		random_counter = get_random_seed();
		file->rdwr_i32(random_counter);
		// Brings the program's own rate into the record, held within 5 to 100: a setting of 3 is
		// stored as 5, one of 120 as 100. A network client skips this and writes the numbers it
		// already has.
		if (own_frame_timing()) {
			uint32 const fps = umgebung_t::fps;
			frames_per_second = fps < 5 ? 5 : fps > 100 ? 100 : fps;
			frames_per_step = (uint32)umgebung_t::server_frames_per_step;
		}
		file->rdwr_i32(frames_per_second);
		file->rdwr_i32(frames_per_step);
		// Puts the own timing back after the call, because loading has just overwritten it. On a
		// network client the numbers read stay in force, which keeps it at the pace of the
		// server's game.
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
		// The same pattern as for the frame rate: filled in before the call for saving, and
		// restored after it for loading.
		if (own_frame_timing()) {
			server_frames_ahead = (uint32)umgebung_t::server_frames_ahead;
		}
		file->rdwr_i32(server_frames_ahead);
		if (own_frame_timing()) {
			server_frames_ahead = (uint32)umgebung_t::server_frames_ahead;
		}
		file->rdwr_i16(used_vehicle_reduction);
		// Per mille of a used vehicle's value: outside 0 to 1000 a sale would
		// pay a negative value, or more than the price.
		if (loading && (used_vehicle_reduction < 0 || used_vehicle_reduction > 1000)) {
			file->set_error("settings_t::rdwr()", "used vehicle reduction %i refused", (int)used_vehicle_reduction);
			used_vehicle_reduction = 0;
		}
	}
	if (v > 110000) {
		file->rdwr_bool(random_player_colors);
		for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
			file->rdwr_i8(default_player_color[i][0]);
			file->rdwr_i8(default_player_color[i][1]);
		}
		// Runs after the whole table has been read, so that a refused colour does not leave the
		// stream in the middle of it.
		if (loading) {
			check_player_colors(file);
		}
	}
	else if (loading) {
		random_player_colors = false;
		// memset may be used because each entry is a single byte.
		memset(default_player_color, NO_PLAYER_COLOR, sizeof(default_player_color));
	}
	if (v > 110004) {
		file->rdwr_i16(factory_arrival_periods);
		file->rdwr_bool(factory_enforce_demand);
		// A factory's arrival period is this many times 4096 ms: none would never end.
		if (loading && factory_arrival_periods == 0) {
			file->set_error("settings_t::rdwr()", "factory arrival periods %u refused", (unsigned)factory_arrival_periods);
		}
	}
	if (v > 110006) {
		// The whole table is stored, used or not, so the record needs no count and its length
		// stays fixed.
		for (int i = 0; i < MAX_LOCALITY_ENTRIES; i++) {
			file->rdwr_i16(locality_factor_per_year[i].year);
			file->rdwr_i32(locality_factor_per_year[i].factor);
		}
		// The factor divides distances (d + factor): the configuration takes
		// only positive ones, so another factor in the entries the table uses is damage.
		for (int i = 0; loading && i < MAX_LOCALITY_ENTRIES && (i == 0 || locality_factor_per_year[i].year != 0); i++) {
			// Entry 0 is tested whatever its year, since walk_years returns it for a table without
			// dates. The walk ends at the next year 0, because unused entries hold the factor 0
			// without being damaged.
			if (locality_factor_per_year[i].factor <= 0) {
				file->set_error("settings_t::rdwr()", "locality factor %i of entry %i refused",
				                (int)locality_factor_per_year[i].factor, i);
				break;
			}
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
		// Set outright, as the object may hold another factor from a configuration read before the
		// load.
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


// Brings each cost into the range -max_cost to 0 in place: 500 becomes 0, and anything below
// -max_cost becomes -max_cost. Each change is logged under the name given in who.
void settings_t::bound_costs(char const* who)
{
	// Pointers to the separate fields let one loop treat them alike. A cost that is not listed
	// here is not bounded.
	sint64* const costs[] = { &cost_multiply_dock, &cost_multiply_station, &cost_multiply_roadstop,
	                          &cost_multiply_airterminal, &cost_multiply_post, &cost_multiply_headquarter,
	                          &cost_depot_rail, &cost_depot_road, &cost_depot_ship, &cost_depot_air,
	                          &cost_buy_land, &cost_alter_land, &cost_set_slope, &cost_found_city,
	                          &cost_multiply_found_industry, &cost_remove_tree, &cost_multiply_remove_haus,
	                          &cost_multiply_remove_field, &cost_transformer, &cost_maintain_transformer };
	for (sint64* const cost : costs) {
		// A price is paid, never earned, and stays small enough that the
		// tools' sums over levels, squares and routes keep within 64 bits.
		sint64 const bounded = *cost > 0 ? 0 : *cost < -max_cost ? -max_cost : *cost;
		if (bounded != *cost) {
			program_log->warning(who, "a cost of %lld outside %lld..0 taken as %lld", (long long)*cost,
			                     (long long)-max_cost, (long long)bounded);
			*cost = bounded;
		}
	}
}


// Colour indexes index the 28 player colours; anything else but "none"
// would reach past the colour tables.
void settings_t::check_player_colors(loadsave_t* file)
{
	for (int i = 0; i < MAX_PLAYER_SLOTS; i++) {
		for (int j = 0; j < 2; j++) {
			uint8 const c = default_player_color[i][j];
			if (!valid_player_color(c)) {
				file->set_error("settings_t::rdwr()", "Player colour index %i out of range!", c);
				// One bad index drops the colours of all slots, not just this one, and ends the
				// search.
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
	// Records up to 102001 lack these fields, so they keep their values when such a record is
	// loaded.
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
	// rdwr has already passed this field for versions above 99017, so the record holds it twice
	// and the value read here is the one that stays. Leaving out either call would shift all that
	// follows.
	file->rdwr_i32(electric_promille);
	file->rdwr_i16(min_factory_spacing);
	file->rdwr_bool(crossconnect_factories);
	file->rdwr_i16(crossconnect_factor);
	file->rdwr_bool(random_pedestrians);
	file->rdwr_i32(stadtauto_duration);
	file->rdwr_bool(numbered_stations);

	if (v <= 102002) {
		// Up to 102002 there is room for one city road name without dates. Working on a copy keeps
		// the table unchanged when saving; with no city road in use an empty name is written.
		road_timeline_t single = city_roads[0];
		if (num_city_roads == 0) {
			single.name[0] = 0;
		}
		file->rdwr_str(single.name, ROAD_NAME_SIZE);
		if (loading) {
			num_city_roads = 1;
			city_roads[0] = single;
			// Dates of 0 let get_road_type take them from the way itself at its first lookup.
			city_roads[0].intro = 0;
			city_roads[0].retire = 0;
			num_intercity_roads = 0;
		}
	}
	else {
		// The second table is not touched once the first has been refused, since the stream then
		// no longer stands at its beginning.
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
		// Records up to 102002 also have a short text for each slot: written empty, and dropped
		// when read.
		if (v <= 102002) {
			char dummy[2] = { 0, 0 };
			file->rdwr_str(dummy, sizeof(dummy));
		}
	}

	file->rdwr_bool(freeplay);

	if (v > 102002) {
		file->rdwr_i64(starting_money);
		// Stored in full, with unused entries of year 0, so the end mark survives saving and
		// loading.
		for (int i = 0; i < MAX_MONEY_ENTRIES; i++) {
			file->rdwr_i16(startingmoneyperyear[i].year);
			file->rdwr_i64(startingmoneyperyear[i].money);
			file->rdwr_bool(startingmoneyperyear[i].interpol);
		}
	}
	else {
		// Older records hold one amount and no table. Saving therefore looks for the first amount
		// that is not 0: the fixed one, this world's table for the starting year, the default
		// settings, and at last 20000000.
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
			// An amount of 0 in the record means that none was given. The lookup by year relies on
			// rdwr having read starting_year before it called this method.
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
	// Records up to 102001 have three more amounts between the depots and the land costs; they are
	// written as 100000 and ignored when read.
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
	// Waits until the last cost has been read. Saving writes the fields as they are.
	if (loading) {
		bound_costs("settings_t::rdwr()");
	}

	file->rdwr_i32(way_straight);
	file->rdwr_i32(way_curve);
	file->rdwr_i32(way_double_curve);
	file->rdwr_i32(way_90_curve);
	file->rdwr_i32(way_slope);
	file->rdwr_i32(way_tunnel);
	file->rdwr_i32(way_max_bridge_len);
	file->rdwr_i32(way_leaving_road);
	// Says only that the block was passed to its end. Read errors met on the way are kept by the
	// stream itself.
	return true;
}

// ---- the configuration files ----

namespace {

// Every key is looked up with its target's current value as the default, so
// a key a file does not name leaves the target as it was.
template<typename T> void read_int(tabfileobj_t& c, char const* key, T& target)
{
	// The cast cuts a number to the width of the target. Keys such as station_coverage and
	// bits_per_month are therefore read into an int of their own, where their range is tested
	// before narrowing.
	target = (T)c.get_int(key, (int)target);
}

void read_flag(tabfileobj_t& c, char const* key, bool& target)
{
	// Each number other than 0 counts as true. The current flag goes in as 0 or 1 and comes back
	// unchanged if the key is absent.
	target = c.get_int(key, target) != 0;
}

// The file gives costs in whole currency units; the fields hold them negative
// in hundredths. A huge amount wraps in 64 bits instead of overflowing.
void read_cost(tabfileobj_t& c, char const* key, sint64& target)
{
	// Dividing by -100 turns the current cost into the file's unit for the default: -50000 is
	// offered as 500, and a 500 from the file becomes -50000 again.
	target = (sint64)((uint64)c.get_int64(key, target / -100) * (uint64)-100);
}

void read_text(tabfileobj_t& c, char const* key, plainstring& target)
{
	char const* const value = c.get(key);
	// An empty value counts as not given, so a key without a text cannot clear the target.
	if (*value) {
		target = skip_leading_blanks(value);
	}
}

template<typename T> T clamp_value(T value, T low, T high)
{
	return value < low ? low : value > high ? high : value;
}

// atoi without its undefined overflow.
int parse_int(char const* text)
{
	// strtol stops at the ends of long instead of overflowing, and the clamp then brings a wider
	// long into the range of int. Reading ends at the first character that is no digit:
	// "1950,1990" gives 1950, and a text without a number gives 0.
	long const v = strtol(text, nullptr, 10);
	return (int)clamp_value<long>(v, INT_MIN, INT_MAX);
}

void read_special_colors(tabfileobj_t& c)
{
	for (int i = 0; i < 15; i++) {
		char key[32];
		snprintf(key, sizeof(key), "special_color[%i]", i);
		int const* const values = c.get_ints(key);
		// The first element is the count of numbers that follow: three for the day colour, then
		// three for the night colour. With fewer than six the colour stays as it was. The array
		// belongs to this function, which deletes it in either case.
		if (values[0] >= 6) {
			for (int k = 0; k < 3; k++) {
				// Colour i takes three bytes from i * 3 on, so colour 4 fills the places 12 to 14.
				display_day_lights[i * 3 + k] = (uint8)values[1 + k];
				display_night_lights[i * 3 + k] = (uint8)values[4 + k];
			}
		}
		delete[] values;
	}
}

void read_listen(tabfileobj_t& c)
{
	char const* const value = c.get("listen");
	// Without the key the addresses stay; with it the whole list is replaced, not extended.
	if (!*value) {
		return;
	}
	umgebung_t::listen.clear();
	char const* part = skip_leading_blanks(value);
	for (;;) {
		char const* const comma = strchr(part, ',');
		// A part reaches to the next comma, or to the end of the text for the last one. "a, b"
		// gives two entries, the blank before b being skipped.
		size_t const length = comma ? (size_t)(comma - part) : strlen(part);
		// The value is constant and cannot be cut in place, so each part gets a terminated copy.
		char* const address = new char[length + 1];
		memcpy(address, part, length);
		address[length] = 0;
		umgebung_t::listen.append_unique(plainstring(skip_leading_blanks(address)));
		delete[] address;
		if (!comma) {
			break;
		}
		part = comma + 1;
	}
}

void read_river_types(tabfileobj_t& c)
{
	for (int i = 0; i < umgebung_t::MAX_RIVER_TYPES; i++) {
		char key[32];
		snprintf(key, sizeof(key), "river_type[%i]", i);
		char const* const value = skip_leading_blanks(c.get(key));
		if (!*value) {
			continue;
		}
		// The named river types are packed from the first slot.
		int const slot = i < umgebung_t::river_type_count ? i : umgebung_t::river_type_count;
		// If two types are in use and the file names numbers 0 and 5, number 0 is replaced and 5
		// goes to slot 2, which raises the count to 3. The slot is never higher than i, so the
		// array cannot be overrun.
		umgebung_t::river_type[slot] = value;
		if (slot == umgebung_t::river_type_count) {
			umgebung_t::river_type_count++;
		}
	}
}

void set_single_road(settings_t::road_timeline_t& entry, char const* name)
{
	strncpy_terminated(entry.name, name, sizeof(entry.name));
	trim_trailing_blanks(entry.name);
	// Not 0, which get_road_type would replace by the way's own date. A road named alone applies
	// from month 1 up to 0xFFFF, whatever dates its way has.
	entry.intro = 1;
	entry.retire = 0xFFFF;
}

// "name,first year,year from which it stops applying"
void parse_road_entry(settings_t::road_timeline_t& entry, char const* value)
{
	char const* const comma = strchr(value, ',');
	size_t length = comma ? (size_t)(comma - value) : strlen(value);
	// A longer name is cut so that the terminator still fits.
	if (length > sizeof(entry.name) - 1) {
		length = sizeof(entry.name) - 1;
	}
	memcpy(entry.name, value, length);
	entry.name[length] = 0;
	// 0 means that the text gave no year; get_road_type then asks the way.
	// "asphalt_road,1950,1990" ends up with 23400 and 23880, in months.
	entry.intro = 0;
	entry.retire = 0;
	if (!comma) {
		return;
	}
	// Years become month counts in 32 bits, wrapping rather than overflowing.
	entry.intro = (uint16)((uint32)parse_int(comma + 1) * 12u);
	char const* const second = strchr(comma + 1, ',');
	if (second) {
		entry.retire = (uint16)((uint32)parse_int(second + 1) * 12u);
	}
}

// Two ways to name roads, the second overriding the first: one single name, or a numbered list.
// The fallback serves only when neither has given an entry and none is left from a file read
// earlier.
void read_road_table(tabfileobj_t& c, char const* kind, char const* fallback,
                     uint16& count, settings_t::road_timeline_t* table)
{
	char key[40];
	snprintf(key, sizeof(key), "%s_road_type", kind);
	char const* const single = skip_leading_blanks(c.get(key));
	if (*single) {
		count = 1;
		set_single_road(table[0], single);
	}
	snprintf(key, sizeof(key), "%s_road[0]", kind);
	// Number 0 decides whether the list is read at all; a list that starts at 1 is not noticed.
	if (*skip_leading_blanks(c.get(key))) {
		count = 0;
		for (int i = 0; i < settings_t::MAX_ROAD_ENTRIES; i++) {
			snprintf(key, sizeof(key), "%s_road[%i]", kind, i);
			char const* const value = skip_leading_blanks(c.get(key));
			if (*value) {
				// count moves on only for a named entry, so gaps close: the numbers 0, 1 and 4
				// fill the places 0, 1 and 2.
				parse_road_entry(table[count++], value);
			}
		}
	}
	if (count == 0) {
		count = 1;
		set_single_road(table[0], fallback);
	}
}

// Inserts into the first 'taken' entries so that they stay sorted by year:
// before the first entry whose year is greater.
template<typename ENTRY> void insert_by_year(ENTRY* table, int& taken, ENTRY const& entry)
{
	int pos = 0;
	// Passing equal years puts the new entry behind them, so entries of the same year keep the
	// order of their keys.
	while (pos < taken && table[pos].year <= entry.year) {
		pos++;
	}
	// Moves from the end so that nothing is overwritten before it has been copied: adding 1920 to
	// 1900 and 1950 shifts 1950 to place 2 and puts 1920 at place 1. The table must have a free
	// place, which holds as the callers insert at most once per key.
	for (int k = taken; k > pos; k--) {
		table[k] = table[k - 1];
	}
	table[pos] = entry;
	taken++;
}

void read_starting_money_table(tabfileobj_t& c, settings_t& s)
{
	int taken = 0;
	for (int i = 0; i < settings_t::MAX_MONEY_ENTRIES; i++) {
		char key[32];
		snprintf(key, sizeof(key), "starting_money[%i]", i);
		sint64 const* const values = c.get_int64s(key);
		// The first element counts the numbers given: year and amount, or these two and the
		// interpolation flag. The flag is looked at only if it was given, as the array need not
		// reach that far.
		if (values[0] == 2 || values[0] == 3) {
			settings_t::yearmoney_t const entry = { (sint16)values[1], values[2], values[0] == 3 && values[3] != 0 };
			insert_by_year(s.startingmoneyperyear, taken, entry);
		}
		delete[] values;
	}
	// The table takes over only if its earliest amount is positive. Setting starting_money to 0 is
	// what sends get_starting_money to the table, and clearing the rest gives the walk its end
	// mark.
	if (taken > 0 && s.startingmoneyperyear[0].money > 0) {
		s.starting_money = 0;  // the table rules
		for (int i = taken; i < settings_t::MAX_MONEY_ENTRIES; i++) {
			s.startingmoneyperyear[i] = { 0, 0, false };
		}
	}
}

void read_locality_table(tabfileobj_t& c, settings_t& s)
{
	int taken = 0;
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		char key[32];
		snprintf(key, sizeof(key), "locality_factor[%i]", i);
		sint64 const* const values = c.get_int64s(key);
		if (values[0] == 2) {
			// A factor of 0 or less would be refused by rdwr when the game is loaded again. Its
			// entry is left out here without leaving a gap.
			if (values[2] <= 0) {
				program_log->error("Parmeter in dizedudo.duv wrong!", "locality_factor second value must be larger than zero!");
			}
			else {
				settings_t::yearly_locality_factor_t const entry = { (sint16)values[1], (sint32)values[2] };
				insert_by_year(s.locality_factor_per_year, taken, entry);
			}
		}
		delete[] values;
	}
	// Covers a table that holds nothing yet: one undated entry then gives the factor 100 for each
	// year.
	if (taken == 0 && s.locality_factor_per_year[0].factor == 0) {
		s.locality_factor_per_year[0] = { 0, 100 };
		taken = 1;
	}
	// One accepted key is enough to replace the whole table: entries from before are cleared so
	// that year 0 ends it. Without one the earlier table stays complete.
	if (taken > 0) {
		for (int i = taken; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
			s.locality_factor_per_year[i] = { 0, 0 };
		}
	}
}

void read_player_colors(tabfileobj_t& c, settings_t& s)
{
	for (int i = 0; i < settings_t::MAX_PLAYER_SLOTS; i++) {
		char key[32];
		snprintf(key, sizeof(key), "player_color[%i]", i);
		int first = 0, second = 0;
		// Both numbers are needed; "5" alone leaves the slot as it was. %i also reads hexadecimal
		// and octal numbers, so "010" means 8.
		if (sscanf(c.get(key), "%i,%i", &first, &second) != 2) {
			continue;
		}
		uint8 const c1 = (uint8)first, c2 = (uint8)second;
		// Only the 28 player colours exist; anything else but "none" would
		// index past them.
		if (!valid_player_color(c1) || !valid_player_color(c2)) {
			program_log->warning("settings_t::parse_koluconf()", "%s: colour index above %i ignored", key, settings_t::MAX_PLAYER_COLORS - 1);
			continue;
		}
		s.default_player_color[i][0] = c1;
		s.default_player_color[i][1] = c2;
	}
}

// The savegame mode named by a key; -1 when the value names none.
int read_save_mode(tabfileobj_t& c, char const* key)
{
	static struct { char const* name; int mode; } const modes[] = {
		{ "binary", loadsave_t::binary }, { "zipped", loadsave_t::zipped },
		{ "xml", loadsave_t::xml }, { "xml_zipped", loadsave_t::xml_zipped },
		{ "bzip2", loadsave_t::bzip2 }, { "xml_bzip2", loadsave_t::xml_bzip2 } };
	char const* value = c.get(key);
	while (*value == ' ') {
		value++;
	}
	for (auto const& m : modes) {
		// The whole word must match, so "xml" is not taken for "xml_zipped".
		if (strcmp(value, m.name) == 0) {
			return m.mode;
		}
	}
	return -1;
}

} // namespace


// Reads one file over the current values. Several files can thus follow each other, and the later
// one wins for the keys it names. The results go to three places: this object, the program-wide
// settings, and the caller's display size, fullscreen value and object path. The file is closed at
// the end.
void settings_t::parse_koluconf(tabfile_t& file, sint16& disp_width, sint16& disp_height,
                                sint16& fullscreen, plainstring& objfilename)
{
	tabfileobj_t c;
	file.read(c);

	read_special_colors(c);

	// ---- display, view and windows ----
	read_int(c, "water_animation_ms", umgebung_t::water_animation_ms);
	read_int(c, "random_grounds_probability", umgebung_t::random_grounds_probability);
	read_int(c, "random_wildlife_probability", umgebung_t::random_wildlife_probability);
	read_flag(c, "straight_way_without_control", umgebung_t::straight_way_without_control);
	read_flag(c, "pedes_and_car_info", umgebung_t::pedes_and_car_info);
	read_flag(c, "tree_info", umgebung_t::tree_info);
	read_flag(c, "ground_info", umgebung_t::ground_info);
	read_flag(c, "townhall_info", umgebung_t::townhall_info);
	read_flag(c, "only_single_info", umgebung_t::only_single_info);
	read_int(c, "window_snap_distance", umgebung_t::window_snap_distance);
	read_flag(c, "window_buttons_right", umgebung_t::window_buttons_right);
	read_flag(c, "left_to_right_graphs", umgebung_t::left_to_right_graphs);
	read_flag(c, "window_frame_active", umgebung_t::window_frame_active);
	read_int(c, "front_window_bar_color", umgebung_t::front_window_bar_color);
	read_int(c, "front_window_text_color", umgebung_t::front_window_text_color);
	read_int(c, "bottom_window_bar_color", umgebung_t::bottom_window_bar_color);
	read_int(c, "bottom_window_text_color", umgebung_t::bottom_window_text_color);
	read_flag(c, "show_tooltips", umgebung_t::show_tooltips);
	read_int(c, "tooltip_background_color", umgebung_t::tooltip_background_color);
	read_int(c, "tooltip_text_color", umgebung_t::tooltip_text_color);
	read_int(c, "tooltip_delay", umgebung_t::tooltip_delay);
	read_int(c, "tooltip_duration", umgebung_t::tooltip_duration);
	read_int(c, "toolbar_max_width", umgebung_t::toolbar_max_width);
	read_int(c, "toolbar_max_height", umgebung_t::toolbar_max_height);
	read_int(c, "cursor_overlay_color", umgebung_t::cursor_overlay_color);
	read_int(c, "show_names", umgebung_t::show_names);
	read_int(c, "show_month", umgebung_t::show_month);
	read_int(c, "fast_forward", umgebung_t::fast_forward);
	// rdwr takes this rate, and server_frames_per_step below, as the game's own timing on all but
	// network clients.
	read_int(c, "frames_per_second", umgebung_t::fps);
	read_int(c, "simple_drawing_tile_size", umgebung_t::simple_drawing_tile_size);
	read_flag(c, "simple_drawing_fast_forward", umgebung_t::simple_drawing_fast_forward);
	read_flag(c, "visualize_schedule", umgebung_t::visualize_schedule);
	read_int(c, "show_vehicle_states", umgebung_t::show_vehicle_states);
	read_flag(c, "hide_rail_return_ticket", umgebung_t::hide_rail_return_ticket);
	read_int(c, "chat_transparency", umgebung_t::chat_transparency);

	// ---- network play ----
	read_int(c, "server_frames_ahead", umgebung_t::server_frames_ahead);
	read_int(c, "additional_client_frames_behind", umgebung_t::additional_client_frames_behind);
	read_int(c, "server_frames_per_step", umgebung_t::server_frames_per_step);
	read_int(c, "server_frames_between_checks", umgebung_t::server_frames_between_checks);
	read_flag(c, "pause_server_no_clients", umgebung_t::pause_server_no_clients);
	read_int(c, "announce_server", umgebung_t::server_announce);
	// Both names set the same value. The second call has the result of the first as its default,
	// so it wins if a file gives both.
	read_int(c, "server_announce", umgebung_t::server_announce);
	read_int(c, "server_announce_intervall", umgebung_t::server_announce_interval);
	read_int(c, "server_announce_interval", umgebung_t::server_announce_interval);
	// Comes after both spellings, as either may have set the value: 10 becomes 60.
	umgebung_t::server_announce_interval = clamp_value<sint32>(umgebung_t::server_announce_interval, 60, 86400);
	read_text(c, "server_dns", umgebung_t::server_dns);
	read_text(c, "server_name", umgebung_t::server_name);
	read_text(c, "server_comments", umgebung_t::server_comments);
	read_text(c, "server_email", umgebung_t::server_email);
	read_text(c, "server_pakurl", umgebung_t::server_pakurl);
	read_text(c, "server_infurl", umgebung_t::server_infurl);
	read_text(c, "server_admin_pw", umgebung_t::server_admin_pw);  // never logged
	read_text(c, "nickname", umgebung_t::nickname);
	read_listen(c);

	// ---- driving, rivers and roads ----
	read_flag(c, "drive_left", drive_left);
	read_flag(c, "signals_on_left", signals_on_left);
	read_flag(c, "allow_underground_transformers", allow_underground_transformers);
	read_river_types(c);
	read_road_table(c, "city", "city_road", num_city_roads, city_roads);
	read_road_table(c, "intercity", "asphalt_road", num_intercity_roads, intercity_roads);

	// ---- game ----
	read_int(c, "autosave", umgebung_t::autosave);
	read_int(c, "max_route_steps", max_route_steps);
	read_int(c, "max_hops", max_hops);
	read_int(c, "max_transfers", max_transfers);
	read_int(c, "bonus_basefactor", bonus_basefactor);
	read_int(c, "special_building_distance", special_building_distance);
	read_int(c, "minimum_city_distance", minimum_city_distance);
	read_int(c, "industry_increase_every", industry_increase_every);
	read_int(c, "passenger_factor", passenger_factor);
	read_int(c, "factory_worker_percentage", factory_worker_percentage);
	read_int(c, "factory_worker_radius", factory_worker_radius);
	read_int(c, "factory_worker_minimum_towns", factory_worker_minimum_towns);
	read_int(c, "factory_worker_maximum_towns", factory_worker_maximum_towns);
	// At least 1, because rdwr reports a stored 0 as an error.
	factory_arrival_periods = (uint16)clamp_value(c.get_int("factory_arrival_periods", factory_arrival_periods), 1, 16);
	read_flag(c, "factory_enforce_demand", factory_enforce_demand);
	read_int(c, "maximum_intransit_percentage", factory_maximum_intransit_percentage);
	read_int(c, "tourist_percentage", tourist_percentage);
	read_flag(c, "seperate_halt_capacities", seperate_halt_capacities);
	read_int(c, "pay_for_total_distance", pay_for_total_distance);
	read_flag(c, "avoid_overcrowding", avoid_overcrowding);
	read_flag(c, "no_routing_over_overcrowded", no_routing_over_overcrowding);
	read_int(c, "passenger_multiplier", passenger_multiplier);
	read_int(c, "mail_multiplier", mail_multiplier);
	read_int(c, "goods_multiplier", goods_multiplier);
	read_int(c, "electricity_multiplier", electricity_multiplier);
	read_int(c, "growthfactor_villages", growthfactor_small);
	read_int(c, "growthfactor_cities", growthfactor_medium);
	read_int(c, "growthfactor_capitals", growthfactor_large);
	read_flag(c, "random_pedestrians", random_pedestrians);
	// The field is a number in the record, so read_flag does not fit; a value other than 0 is
	// stored as 1.
	show_pax = c.get_int("stop_pedestrians", show_pax) != 0;
	read_int(c, "citycar_level", verkehr_level);
	read_int(c, "default_citycar_life", stadtauto_duration);
	read_flag(c, "allow_buying_obsolete_vehicles", allow_buying_obsolete_vehicles);
	// Held to the range that rdwr accepts, so that a game saved with it can be loaded again: 1500
	// becomes 1000.
	used_vehicle_reduction = (sint16)clamp_value(c.get_int("used_vehicle_reduction", used_vehicle_reduction), 0, 1000);
	// Must come before the table, which sets starting_money to 0 when it takes over. In the other
	// order a file with both keys would let the fixed amount win.
	starting_money = c.get_int64("starting_money", starting_money);
	read_starting_money_table(c, *this);
	read_locality_table(c, *this);
	read_int(c, "remove_dummy_player_months", remove_dummy_player_months);
	read_int(c, "unprotect_abondoned_player_months", unprotect_abondoned_player_months);
	read_flag(c, "random_player_colors", random_player_colors);
	read_player_colors(c, *this);
	read_int(c, "maintenance_building", maintenance_building);
	read_flag(c, "numbered_stations", numbered_stations);
	// A game saved with a reach of more than 255 squares would be refused
	// when it is loaded again: such a reach keeps the one before.
	int const reach = c.get_int("station_coverage", station_coverage);
	if (reach < 0 || reach > 255) {
		program_log->warning("settings_t::parse_koluconf()", "station_coverage %i outside 0..255 ignored", reach);
	}
	else {
		station_coverage = (uint16)reach;
	}
	// Tested against the same limits as in rdwr and before it is narrowed to 16 bits; a value
	// outside them leaves the month length as it was.
	int const month_bits = c.get_int("bits_per_month", bits_per_month);
	if (month_bits < min_bits_per_month || month_bits > max_bits_per_month) {
		program_log->warning("settings_t::parse_koluconf()", "bits_per_month %i outside %i..%i ignored", month_bits,
		                     min_bits_per_month, max_bits_per_month);
	}
	else {
		bits_per_month = (sint16)month_bits;
	}
	read_int(c, "use_timeline", use_timeline);
	read_int(c, "starting_year", starting_year);
	// The file counts months from 1.
	starting_month = (sint16)((sint64)c.get_int("starting_month", starting_month + 1) - 1);
	read_int(c, "river_number", river_number);
	read_int(c, "river_min_length", min_river_length);
	read_int(c, "river_max_length", max_river_length);
	read_int(c, "forest_base_size", forest_base_size);
	read_int(c, "forest_map_size_divisor", forest_map_size_divisor);
	read_int(c, "forest_count_divisor", forest_count_divisor);
	read_int(c, "forest_inverse_spare_tree_density", forest_inverse_spare_tree_density);
	read_int(c, "max_no_of_trees_on_square", max_no_of_trees_on_square);
	read_int(c, "tree_climates", tree_climates);
	read_int(c, "no_tree_climates", no_tree_climates);
	read_flag(c, "no_trees", no_trees);
	// Stays in force over a load, since rdwr reads the stored multiplier into a copy.
	read_int(c, "diagonal_multiplier", pak_diagonal_multiplier);
	// Heights are divided by it (a plane's climb, a station's levels): a step
	// of no pixels, or one wrapped below nothing in its 8 bits, is no height.
	int const tile_height = (sint8)c.get_int("tile_height", umgebung_t::tile_height);
	// Sees the value after its cut to 8 bits: 200 has become -56 and is refused, while 16 passes.
	if (tile_height <= 0) {
		program_log->warning("settings_t::parse_koluconf()", "tile_height %i is no height; %i kept", tile_height,
		                     umgebung_t::tile_height);
	}
	else {
		umgebung_t::tile_height = (sint8)tile_height;
	}
	read_int(c, "factory_spacing", min_factory_spacing);
	// Another pair of names for one value: min_factory_spacing wins over factory_spacing if both
	// are given.
	read_int(c, "min_factory_spacing", min_factory_spacing);
	read_int(c, "max_factory_spacing", max_factory_spacing);
	read_int(c, "max_factory_spacing_percentage", max_factory_spacing_percent);
	read_flag(c, "crossconnect_factories", crossconnect_factories);
	read_int(c, "crossconnect_factories_percentage", crossconnect_factor);
	read_int(c, "electric_promille", electric_promille);
	read_flag(c, "just_in_time", just_in_time);
	read_int(c, "beginner_price_factor", beginner_price_factor);
	read_flag(c, "first_beginner", beginner_mode);
	read_int(c, "toll_runningcost_percentage", way_toll_runningcost_percentage);
	read_int(c, "toll_waycost_percentage", way_toll_waycost_percentage);

	// ---- construction costs ----
	read_cost(c, "cost_multiply_dock", cost_multiply_dock);
	read_cost(c, "cost_multiply_station", cost_multiply_station);
	read_cost(c, "cost_multiply_roadstop", cost_multiply_roadstop);
	read_cost(c, "cost_multiply_airterminal", cost_multiply_airterminal);
	read_cost(c, "cost_multiply_post", cost_multiply_post);
	read_cost(c, "cost_multiply_headquarter", cost_multiply_headquarter);
	read_cost(c, "cost_depot_air", cost_depot_air);
	read_cost(c, "cost_depot_rail", cost_depot_rail);
	read_cost(c, "cost_depot_road", cost_depot_road);
	read_cost(c, "cost_depot_ship", cost_depot_ship);
	read_cost(c, "cost_buy_land", cost_buy_land);
	read_cost(c, "cost_alter_land", cost_alter_land);
	read_cost(c, "cost_set_slope", cost_set_slope);
	read_cost(c, "cost_found_city", cost_found_city);
	read_cost(c, "cost_multiply_found_industry", cost_multiply_found_industry);
	read_cost(c, "cost_remove_tree", cost_remove_tree);
	read_cost(c, "cost_multiply_remove_haus", cost_multiply_remove_haus);
	read_cost(c, "cost_multiply_remove_field", cost_multiply_remove_field);
	read_cost(c, "cost_transformer", cost_transformer);
	read_cost(c, "cost_maintain_transformer", cost_maintain_transformer);

	// ---- route costs of the way builder ----
	read_int(c, "way_straight", way_straight);
	read_int(c, "way_curve", way_curve);
	read_int(c, "way_double_curve", way_double_curve);
	read_int(c, "way_90_curve", way_90_curve);
	read_int(c, "way_slope", way_slope);
	read_int(c, "way_tunnel", way_tunnel);
	read_int(c, "way_max_bridge_len", way_max_bridge_len);
	read_int(c, "way_leaving_road", way_leaving_road);

	// ---- files and start-up ----
	int const savemode = read_save_mode(c, "saveformat");
	// A missing or unknown name gives -1 and leaves the mode as it is; the cast below must see
	// only values from the table.
	if (savemode >= 0) {
		loadsave_t::set_savemode((loadsave_t::mode_t)savemode);
	}
	int const autosavemode = read_save_mode(c, "autosaveformat");
	if (autosavemode >= 0) {
		loadsave_t::set_autosavemode((loadsave_t::mode_t)autosavemode);
	}
	read_int(c, "display_width", disp_width);
	read_int(c, "display_height", disp_height);
	read_int(c, "fullscreen", fullscreen);
	read_flag(c, "with_private_paks", with_private_paks);
	// Unlike every other key, an absent path clears the caller's.
	objfilename = skip_leading_blanks(c.get_string("pak_file_path", ""));

	printf("Reading dizedudo.duv successful!\n");
	file.close();
	c.clear();
}
