#ifndef KOLCITY_H
#define KOLCITY_H

#include "dataobj/koord.h"
#include "koltypes.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"
#include "utils/plainstring.h"

class fabrik_t;
class gebaeude_t;
class karte_t;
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
 * passengers travel to. Growth, passengers, months and the savegame record
 * join this class as they are built.
 */
class stadt_t
{
public:
	// One factory that takes the city's workers or mail.
	struct factory_entry_t {
		fabrik_t* fab = nullptr;
		sint32 monthly_demand = 0;
		sint32 quota = 0;
		sint32 quota_left = 0;

		bool operator==(factory_entry_t const& o) const { return fab == o.fab; }
		void new_month() { quota = quota_left = 0; }
	};

	struct factory_set_t {
		vector_tpl<factory_entry_t> entries;
		sint32 demand_sum = 0;
		sint32 quota_left_sum = 0;
		sint32 sent_this_month = 0;
		uint32 factory_share = 0;
		bool share_outdated = false;

		vector_tpl<factory_entry_t> const& get_entries() const { return entries; }
		void remove_factory(fabrik_t* fab);
	};

	// Founds a city at pos with a name not taken by another city. The town
	// hall and the build-up to the citizens follow with the growth code.
	stadt_t(spieler_t* owner, koord pos, int citizens);
	~stadt_t();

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
	koord get_center() const
	{
		return koord((sint16)((linksoben.x + rechtsunten.x) / 2), (sint16)((linksoben.y + rechtsunten.y) / 2));
	}

	sint32 get_einwohner() const
	{
		return (sint32)buildings.get_sum_weight() * 6 + ((2 * citizens - jobs - homes) >> 1);
	}
	sint32 get_unemployed() const { return citizens - jobs; }
	sint32 get_homeless() const { return citizens - homes; }
	uint32 get_buildings() const { return buildings.get_count(); }
	sint32 get_wachstum() const
	{
		return 5 * (sint32)city_history_month[0][HIST_GROWTH] + 4 * (sint32)city_history_month[1][HIST_GROWTH]
			+ (sint32)city_history_month[2][HIST_GROWTH];
	}
	bool get_citygrowth() const { return citygrowth; }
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

private:
	void init_history();

	static karte_t* welt;

	spieler_t* owner;
	plainstring name;
	weighted_vector_tpl<gebaeude_t*> buildings;
	koord pos;
	koord townhall_road = koord::invalid;
	koord linksoben;
	koord rechtsunten;
	koord attraction_center = koord::invalid;
	bool has_growth_margin = false;
	bool citygrowth = true;
	sint32 citizens = 0;
	sint32 jobs = 0;
	sint32 homes = 0;
	sint32 growth_points = 0;
	sint64 city_history_year[MAX_CITY_HISTORY_YEARS][MAX_CITY_HISTORY] = {};
	sint64 city_history_month[MAX_CITY_HISTORY_MONTHS][MAX_CITY_HISTORY] = {};
	uint32 chart_curves = 3;
	factory_set_t target_factories_pax;
	factory_set_t target_factories_mail;
	weighted_vector_tpl<stadt_t*> target_cities;
	weighted_vector_tpl<gebaeude_t*> target_attractions;
};

#endif
