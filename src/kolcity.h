#ifndef KOLCITY_H
#define KOLCITY_H

#include "dataobj/koord.h"
#include "kolcity_rules.h"
#include "koltypes.h"
#include "tpl/sparse_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"
#include "utils/plainstring.h"

class fabrik_t;
class gebaeude_t;
class grund_t;
class haus_besch_t;
class karte_t;
class loadsave_t;
class spieler_t;

enum {
	MAX_CITY_HISTORY_YEARS = 12,
	MAX_CITY_HISTORY_MONTHS = 12,
	MAX_CITY_HISTORY = 11  // columns of the statistics
};

enum city_cost {
	HIST_CITICENS = 0,
	HIST_GROWTH,
	HIST_BUILDING,
	HIST_CITYCARS,
	HIST_PAS_TRANSPORTED,
	HIST_PAS_GENERATED,
	HIST_MAIL_TRANSPORTED,
	HIST_MAIL_GENERATED,
	HIST_GOODS_RECIEVED,
	HIST_GOODS_NEEDED,
	HIST_POWER_RECIEVED
};

/**
 * One city: its name, town hall square and limits, its counters and
 * statistics, and the weighted lists of the cities and attractions its
 * passengers travel to; its growth, passenger and mail generation, months
 * and savegame record.
 */
class alignas(64) stadt_t
{
public:
	// One factory that takes the city's workers or mail.
	struct factory_entry_t {
		fabrik_t* fab = nullptr;
		sint32 monthly_demand = 0;
		sint32 quota = 0;
		sint32 quota_left = 0;
		koord stored_pos = koord::invalid;  // the factory's square while loading

		bool operator==(factory_entry_t const& o) const { return fab == o.fab; }
		void new_month() { quota = quota_left = 0; }
	};

	struct factory_set_t {
		bool share_outdated = false;  // read at each step, before the rest
		sint32 quota_left_sum = 0;
		sint32 sent_this_month = 0;
		uint32 factory_share = 0;
		sint32 demand_sum = 0;
		vector_tpl<factory_entry_t> entries;

		vector_tpl<factory_entry_t> const& get_entries() const { return entries; }
		void remove_factory(fabrik_t* fab) { drop_factory(fab); }

		// Enters fab with its demand (or changes the demand of its entry,
		// which is then returned).
		factory_entry_t* enter_factory(fabrik_t* fab, sint32 demand);
		void drop_factory(fabrik_t* fab);
		factory_entry_t* entry_of(fabrik_t* fab);
		factory_entry_t const* get_entry(fabrik_t const* fab) const
		{
			for (factory_entry_t const& e : entries) {
				if (e.fab == fab) {
					return &e;
				}
			}
			return nullptr;
		}
		void start_month();
		// The factories' share of this month's generation and the quotas,
		// from the history column of the last three months.
		void update_share(sint32 default_percent, sint64 const (*history)[MAX_CITY_HISTORY], int column);
		// An entry drawn by its remaining quota; null when nothing remains.
		factory_entry_t* draw_entry();
		void rdwr(loadsave_t* file);
		void resolve_factories();  // stored positions to the factories there
	};

	// The best place of a rule search: the first with the highest value.
	class best_t
	{
	public:
		void reset(koord pos) { best_value = 0; best_pos = pos; }
		void check(koord pos, sint32 value)
		{
			if (value > best_value) {
				best_value = value;
				best_pos = pos;
			}
		}
		bool found() const { return best_value > 0; }
		koord get_pos() const { return best_pos; }

	private:
		sint32 best_value = 0;
		koord best_pos = koord(0, 0);
	};

	// Founds a city at pos with a name not taken by another city, its town
	// hall and the build-up to the citizens.
	stadt_t(spieler_t* owner, koord pos, int citizens);
	stadt_t(karte_t* welt, loadsave_t* file);
	~stadt_t();

	void rdwr(loadsave_t* file);
	void laden_abschliessen();  // after loading and after founding
	void rotate90(sint16 y_size);
	void zeige_info();

	// ---- buildings and limits ----
	// Every tile of gb's building, in position order when ordered.
	void add_gebaeude_to_stadt(gebaeude_t const* gb, bool ordered);
	void remove_gebaeude_from_stadt(gebaeude_t* gb);  // the tile's destructor calls it
	void update_building_weight(gebaeude_t* gb);
	weighted_vector_tpl<gebaeude_t*> const& get_city_buildings() const { return buildings; }
	koord get_zufallspunkt();  // a building's square drawn by weight; (0,0) without buildings
	bool has_margin() const { return has_growth_margin; }

	// ---- growth rules (kolcity_rules.cc) ----
	// Reads cityrules.tab from the user folder, else config/cityrules.tab
	// of the object-data folder; false (defaults, no rules) when neither can
	// be read. A malformed rule is reported and left out.
	static bool cityrules_init(char const* objfilename);
	static void rdwr_cityrules(loadsave_t* file);
	static city_rules_t& rules() { return city_rules; }
	// A game's own rules (a network game's, or those a savegame carries)
	// stand in for the program's only while that game runs: they are taken
	// before a savegame's rules are read, and the program's come back when a
	// world without rules of its own is made or loaded.
	static void take_game_rules();
	static void restore_own_rules();
	bool rule_matches(koord pos, rule_t const& rule, int rotation) const;
	bool rule_matches_any_rotation(koord pos, rule_t const& rule) const;
	void test_road_rule(koord pos, uint32 bound, rule_t const& rule);
	void test_house_rule(koord pos, uint32 bound, rule_t const& rule);

	// ---- growth (kolcity_growth.cc) ----
	void add_growth_points();
	void grow();
	// The weight every city's list of destinations gives all cities, as
	// the loading of a world sums it (no less than any list holds).
	uint64 destination_weight_of_cities() const;
	void build_step();
	void build_house(koord pos);
	void renovate(gebaeude_t* gb);
	void neighbourhood_scores(koord pos, sint32& ind, sint32& com, sint32& res) const;
	void build_special(bool new_town);
	void check_bau_factory(bool new_town);
	sint32 get_growth_points() const { return growth_points; }
	void set_growth_points(sint32 p) { growth_points = p; }
	sint32 get_citizens() const { return citizens; }
	sint32 get_jobs() const { return jobs; }
	sint32 get_homes() const { return homes; }

	// ---- roads (kolcity_roads.cc) ----
	// Lays or extends a city road at k joined to its neighbours; forced
	// builds one that joins nothing. False when nothing could be done.
	bool baue_strasse(koord k, spieler_t* sp, bool forced);
	// A dead end at k towards water in dir goes on over a short bridge with
	// a road and a house beyond. False without a bridge type.
	bool continue_over_water(koord k, uint8 dir);

	// ---- step (kolcity_step.cc) ----
	void step(long delta_t);
	// Asks the memory for what step() reads first, to be called a city ahead.
	void prefetch_step() const;
	// Before the cities' steps: asks the memory, for each city whose timer
	// lets it send passengers in this step, for the chain of its next
	// sending building, that building's squares and their ways. The chains
	// of all cities advance together, a link each, instead of one city after
	// another. A hint only: a city that grows first may send from another.
	static void prefetch_sending(weighted_vector_tpl<stadt_t*> const& cities, long delta_t);
	void generate_passengers();
	koord pick_destination(factory_set_t& factories, sint64 generated, int& kind, factory_entry_t*& entry);
	void mark_destination(koord pos, uint8 colour);
	uint32 get_passenger_interval() const { return passenger_interval; }
	sparse_tpl<uint8> const& get_pax_destinations_old() const { return pax_destinations_old; }
	sparse_tpl<uint8> const& get_pax_destinations_new() const { return pax_destinations_new; }
	sint32 get_pax_destinations_new_change() const { return pax_destinations_new_change; }

	// ---- months (kolcity_month.cc) ----
	void neuer_monat(bool recalc_destinations);
	void roll_city_history();
	// Up to cars private cars on the two-way roads around a random building.
	void place_city_cars(sint16 cars);
	void verbinde_fabriken();
	void change_size(sint32 delta);
	// Sites for count new cities outside the old size, at least the
	// minimum city distance apart; fewer when the map has no more.
	static vector_tpl<koord>* random_place(karte_t* welt, sint32 count, sint16 old_x, sint16 old_y);

	// ---- town hall (kolcity_townhall.cc) ----
	void check_bau_rathaus(bool new_town);

	stadt_t(stadt_t const&) = delete;
	stadt_t& operator=(stadt_t const&) = delete;

	static karte_t* get_welt() { return welt; }

	char const* get_name() const { return name.c_str(); }
	void set_name(char const* new_name);  // null changes nothing
	static bool name_in_use(weighted_vector_tpl<stadt_t*> const& list, char const* name);

	spieler_t* get_besitzer() const { return owner; }
	koord get_pos() const { return pos; }
	koord get_townhall_road() const { return townhall_road; }
	koord get_linksoben() const { return linksoben; }
	koord get_rechtsunten() const { return rechtsunten; }
	// The map grew from old_size: limits that stopped at its old edge reach on.
	void map_enlarged(koord old_size);
	koord get_center() const
	{
		return koord((sint16)((linksoben.x + rechtsunten.x) / 2), (sint16)((linksoben.y + rechtsunten.y) / 2));
	}

	sint32 get_einwohner() const
	{
		// In 64 bits: 2 x citizens alone may leave 32 bits where the result does not.
		sint64 const half = (2 * (sint64)citizens - jobs - homes) >> 1;
		return (sint32)((sint64)buildings.get_sum_weight() * 6 + half);
	}
	// Wrapping to 32 bits like the counters themselves.
	sint32 get_unemployed() const { return (sint32)((sint64)citizens - jobs); }
	sint32 get_homeless() const { return (sint32)((sint64)citizens - homes); }
	uint32 get_buildings() const { return buildings.get_count(); }
	sint32 get_wachstum() const
	{
		return 5 * (sint32)city_history_month[0][HIST_GROWTH] + 4 * (sint32)city_history_month[1][HIST_GROWTH]
			+ (sint32)city_history_month[2][HIST_GROWTH];
	}
	bool get_citygrowth() const { return citygrowth; }
	// Which statistics the city window shows as curves, bit n for column n.
	uint32 get_chart_curves() const { return chart_curves; }
	void set_chart_curves(uint32 mask) { chart_curves = mask; }
	void set_citygrowth_yesno(bool yesno) { citygrowth = yesno; }

	sint64 const (*get_city_history_year() const)[MAX_CITY_HISTORY] { return city_history_year; }
	sint64 const (*get_city_history_month() const)[MAX_CITY_HISTORY] { return city_history_month; }
	sint64 get_finance_history_year(int row, int column) const { return city_history_year[row][column]; }
	sint64 get_finance_history_month(int row, int column) const { return city_history_month[row][column]; }
	// Books into row 0 of both arrays (statistics the world sums).
	void book_statistic(int column, sint64 amount)
	{
		city_history_year[0][column] += amount;
		city_history_month[0][column] += amount;
	}
	// For the statistics of past rows (old savegames carry only these).
	void set_history_month(int row, int column, sint64 v) { city_history_month[row][column] = v; }
	void set_history_year(int row, int column, sint64 v) { city_history_year[row][column] = v; }

	// ---- destinations ----
	sint32 distance_weight(sint32 value, uint32 distance) const;  // by the world's locality factor
	static uint32 approx_distance(koord a, koord b);
	void add_target_city(stadt_t* city);
	void remove_target_city(stadt_t* city) { target_cities.remove(city); }
	// The world going whole: the cities and factories this one links to
	// go with it, so the links are dropped at once.
	void forget_targets()
	{
		target_cities.clear();
		target_factories_pax.entries.clear();
		target_factories_mail.entries.clear();
	}
	void rebuild_target_cities();
	void add_target_attraction(gebaeude_t* attraction);
	void remove_target_attraction(gebaeude_t* attraction) { target_attractions.remove(attraction); }
	void rebuild_target_attractions();
	weighted_vector_tpl<stadt_t*> const& get_target_cities() const { return target_cities; }
	weighted_vector_tpl<gebaeude_t*> const& get_target_attractions() const { return target_attractions; }
	factory_set_t const& get_target_factories_for_pax() const { return target_factories_pax; }
	factory_set_t const& get_target_factories_for_mail() const { return target_factories_mail; }
	// The factory no longer takes this city's workers and mail.
	void remove_target_factory(fabrik_t* fab);
	factory_set_t& access_target_factories_for_pax() { return target_factories_pax; }
	factory_set_t& access_target_factories_for_mail() { return target_factories_mail; }

private:
	void init_history();
	bool history_counts_sound() const;
	void recompute_limits();
	void enlarge_limits(koord k);
	// A headquarters widened the limits when it joined, as no recompute does.
	void enlarge_limits_by_headquarters();
	bool density_allows_margin(uint32 area) const;
	// Natural land that a city house may take, as growth finds it.
	bool is_free_for_house(koord k) const;
	// The roads on the four sides of a square, bit i for neighbour i.
	uint8 street_mask(koord k) const;
	// Whether every square of the house built at k is free.
	bool house_fits(haus_besch_t const* h, koord k) const;
	void clamp_limits();
	// The street mask of a new building at pos; the neighbours' roads get
	// their footpath and become city road. Stops (false) when a neighbour
	// holds a building of stop_at.
	bool prepare_neighbour_roads(koord pos, uint8& streetdir, bool full_footpath, void const* stop_at);
	void fill_empty_spots(koord origin, koord size);
	void build_townhall_road(koord site, koord road_from, koord road_to);
	void join_old_road(koord old_road);  // to townhall_road

	static karte_t* welt;
	static city_rules_t city_rules;
	static city_rules_t own_city_rules;  // while a game's rules stand in for them
	static bool city_rules_of_a_game;

	// The ticks a step counts: a step of more than 20 s counts as one.
	static long step_ticks(long delta_t) { return delta_t > 20000 ? 1 : delta_t; }

	// What each step and each passenger generation reads comes first, in
	// few cache lines: a big map steps hundreds of cities between two
	// visits of one.
	weighted_vector_tpl<gebaeude_t*> buildings;
	sint32 next_passenger_building = 0;
	uint32 passenger_interval = 1;
	uint32 passenger_time = 0;
	uint32 growth_time = 0;
	sint32 citizens = 0;
	sint32 jobs = 0;
	sint32 homes = 0;
	sint32 growth_points = 0;
	factory_set_t target_factories_pax;
	factory_set_t target_factories_mail;
	weighted_vector_tpl<stadt_t*> target_cities;
	weighted_vector_tpl<gebaeude_t*> target_attractions;
	sparse_tpl<uint8> pax_destinations_new{ koord(256, 256) };
	sint32 pax_destinations_new_change = 0;
	// Rows 0 and 1 of both tables are written or read at each step.
	alignas(64) sint64 city_history_year[MAX_CITY_HISTORY_YEARS][MAX_CITY_HISTORY] = {};
	sint64 city_history_month[MAX_CITY_HISTORY_MONTHS][MAX_CITY_HISTORY] = {};

	spieler_t* owner;
	plainstring name;
	koord pos;
	koord townhall_road = koord::invalid;
	koord linksoben;
	koord rechtsunten;
	koord attraction_center = koord::invalid;
	bool has_growth_margin = false;
	bool citygrowth = true;
	sparse_tpl<uint8> pax_destinations_old{ koord(256, 256) };
	best_t best_house_site;
	best_t best_road_site;
	uint32 chart_curves = 3;
};

#endif
