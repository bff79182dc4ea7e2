#ifndef KOLFAB_H
#define KOLFAB_H

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "koltypes.h"
#include "tpl/array_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"
#include "ware_production.h"

class cbuffer_t;
class fabrik_besch_t;
class karte_t;
class loadsave_t;
class spieler_t;
class stadt_t;
class ware_besch_t;
class ware_t;

// The statistics a factory keeps of itself, by month.
enum {
	FAB_STAT_PRODUCTION = 0,
	FAB_STAT_POWER = 1,
	FAB_STAT_ELECTRIC_BOOST = 2,
	FAB_STAT_PAX_BOOST = 3,
	FAB_STAT_MAIL_BOOST = 4,
	FAB_STAT_PAX_GENERATED = 5,
	FAB_STAT_PAX_DEPARTED = 6,
	FAB_STAT_PAX_ARRIVED = 7,
	FAB_STAT_MAIL_GENERATED = 8,
	FAB_STAT_MAIL_DEPARTED = 9,
	FAB_STAT_MAIL_ARRIVED = 10,
	MAX_FAB_STAT = 11
};

/**
 * A factory: one industry on the map with its stocks, fields, power,
 * passenger and mail demand and twelve months of statistics. The world owns
 * it. Goods are fixed point with ten fractional bits, factors and boosts
 * with eight (256 is 100 %), power with twelve; time is game milliseconds.
 */
class fabrik_t
{
public:
	static constexpr int months = 12;

	// One planted field; records are equal when their squares are.
	struct field_data_t {
		koord location;
		uint16 field_class_index = 0;
		field_data_t() = default;
		explicit field_data_t(koord k) : location(k) {}
		field_data_t(koord k, uint16 index) : location(k), field_class_index(index) {}
		bool operator==(field_data_t const& o) const { return location == o.location; }
	};

	// Passenger or mail arrivals over a sliding window of 64 periods.
	class arrival_statistics_t
	{
	public:
		static constexpr uint16 slot_count = 64;
		enum { ARRIVALS_CHANGED = 1, ACTIVE_SLOTS_INCREASED = 2 };

		void init();
		void book_arrival(uint16 amount);
		// Moves to the next period: bit 1 when arrivals aged out, bit 2 when
		// the window counts one period more.
		uint8 advance_slot();
		void rdwr(loadsave_t* file);

		uint16 get_active_slots() const { return active_slots; }
		uint32 get_aggregate_arrival() const { return aggregate_arrival; }
		uint32 get_scaled_demand() const { return scaled_demand; }
		void set_scaled_demand(uint32 d) { scaled_demand = d; }

	private:
		uint16 slots[slot_count] = {};
		uint16 current_slot = 0;
		uint16 active_slots = 0;
		uint32 aggregate_arrival = 0;
		uint32 scaled_demand = 0;
	};

	// A new factory, not yet on the map; a negative production draws one
	// from the descriptor's productivity and range.
	fabrik_t(karte_t* welt, koord3d pos, spieler_t* owner, fabrik_besch_t const* besch, sint32 initial_prod_base);
	// A factory from a savegame, with its building and fields rebuilt; the
	// descriptor is none when it is missing or the site is off the map.
	fabrik_t(karte_t* welt, loadsave_t* file);
	// Clears the fields back to plain land.
	~fabrik_t();
	fabrik_t(fabrik_t const&) = delete;
	fabrik_t& operator=(fabrik_t const&) = delete;

	// Raises the building in the layout and plants the first fields, or
	// restores the loaded ones.
	void build(uint8 rotate, bool build_fields, bool force_initial_prodbase);

	// The factory whose building stands on the square, or none.
	static fabrik_t* get_fab(karte_t const* welt, koord pos);

	// The factories with a building on a square of the rectangle, corners
	// included, each once; a shared list that the next call overwrites.
	static vector_tpl<fabrik_t*> const& find_factories_in_area(karte_t const* welt, koord from, koord to);
	static bool has_factory_in_area(karte_t const* welt, koord from, koord to);
	// Whether a factory of that size may stand there at all.
	static bool is_valid_site(karte_t const* welt, koord pos, koord size, bool water, uint16 climates);

	// The factory's own square lists the stop; detaching keeps it while
	// another tile of the stop still covers that square.
	void attach_halt(halthandle_t halt);
	void detach_halt(halthandle_t halt);

	koord3d get_pos() const { return pos; }  // the building's first tile
	koord3d get_origin() const { return origin; }  // its corner of smallest x and y
	// The extent of the squares its tiles stand on, near its first tile
	// (which a map turn takes to another corner); their corner of smallest x
	// and y goes to corner. A search of the squares, for rare callers.
	koord tiles_extent(koord& corner) const;
	uint8 get_rotate() const { return rotate; }
	// Turns the factory with the map (y_size: the new highest x).
	void rotate90(sint16 y_size);
	// Loading builds a factory's buildings again at its corner in its
	// layout: a building of one layout that cannot turn lies across that
	// layout after an odd number of quarter turns, and is not built so then.
	bool lies_across_its_layout() const;
	void get_tile_list(vector_tpl<koord>& out) const;

	char const* get_name() const;
	// None, or the descriptor's own name, follows the descriptor again.
	void set_name(char const* text);
	fabrik_besch_t const* get_besch() const { return besch; }
	spieler_t* get_besitzer() const;  // the owner of the building on the first tile
	uint8 get_kennfarbe() const;

	// Power in 1/4096 MW. The get_ operations answer what was produced or
	// demanded since the last call, and reset it.
	uint32 get_power() { uint32 const p = power; power = 0; return p; }
	uint32 get_power_demand() { uint32 const p = power_demand; power_demand = 0; return p; }
	void add_power(uint32 p) { power += p; }                // produced, or received by a consumer
	void add_power_demand(uint32 p) { power_demand += p; }
	void set_transformer_connected(bool on) { transformer_connected = on; }
	bool is_transformer_connected() const { return transformer_connected; }
	uint32 get_scaled_electric_amount() const { return scaled_electric_amount; }
	uint32 get_scaled_pax_demand() const { return scaled_pax_demand; }
	uint32 get_scaled_mail_demand() const { return scaled_mail_demand; }

	sint32 get_prodfactor_electric() const { return prodfactor_electric; }
	void set_prodfactor_electric(sint32 f) { prodfactor_electric = f; }
	sint32 get_prodfactor_pax() const { return prodfactor_pax; }
	sint32 get_prodfactor_mail() const { return prodfactor_mail; }
	sint32 get_prodfactor() const { return 256 + prodfactor_electric + prodfactor_pax + prodfactor_mail; }
	// Units per world month.
	sint32 get_current_production() const;
	bool is_end_consumer() const;
	bool is_currently_producing() const { return currently_producing; }
	uint32 get_production_remainder() const { return production_remainder; }

	sint32 get_base_production() const { return base_production; }
	// Sets it and everything that follows from it: capacities, power,
	// passenger and mail demand, their boosts and the cities' demand.
	void set_base_production(sint32 p);

	// The production step of delta_t milliseconds; integer only and free of
	// allocation but for packets, smoke and new fields.
	void step(uint32 delta_t);

	// A field of the group next to the factory when the dice and the land allow.
	bool add_random_field(uint16 probability);
	// Called by the field object as it goes: the field must be listed.
	void remove_field(koord pos);
	uint32 get_field_count() const { return fields.get_count(); }
	vector_tpl<field_data_t> const& get_fields() const { return fields; }
	void make_smoke() const;

	array_tpl<ware_production_t> const& get_eingang() const { return eingang; }
	array_tpl<ware_production_t> const& get_ausgang() const { return ausgang; }
	array_tpl<ware_production_t>& access_eingang() { return eingang; }
	array_tpl<ware_production_t>& access_ausgang() { return ausgang; }

	void book_stat(sint64 value, int stat_type);
	void set_stat(sint64 value, int stat_type);
	sint64 get_stat(int month, int stat_type) const;
	sint64 get_stat_converted(int month, int stat_type) const;
	sint64 const (*get_stats() const)[MAX_FAB_STAT] { return statistics; }
	void init_stats();

	arrival_statistics_t const& get_pax_arrivals() const { return pax_arrival_stats; }
	arrival_statistics_t const& get_mail_arrivals() const { return mail_arrival_stats; }
	sint32 get_arrival_timer() const { return arrival_timer; }
	uint16 get_expansion_count() const { return expansion_count; }
	uint8 get_activity_counter() const { return activity_counter; }
	uint8 get_status() const { return status; }
	uint32 get_total_in() const { return total_in; }
	sint32 get_total_transit() const { return total_transit; }
	uint32 get_total_out() const { return total_out; }

	// Links to other factories, by position, nearest first.
	vector_tpl<koord> const& get_lieferziele() const { return lieferziele; }
	vector_tpl<koord> const& get_suppliers() const { return suppliers; }
	vector_tpl<stadt_t*> const& get_target_cities() const { return target_cities; }
	uint32 get_lieferziele_active() const { return lieferziele_active; }
	// Adds a target and makes the factory there list this one as supplier.
	void add_lieferziel(koord ziel);
	void add_supplier(koord pos);
	// Each removes from this factory's own list only.
	void remove_lieferziel(koord ziel);
	void remove_supplier(koord pos);
	// fab delivers to this factory when it makes a good this one consumes.
	bool add_supplier_factory(fabrik_t* fab);
	// Every other factory of the world making a consumed good delivers here.
	void link_all_suppliers();
	// Whole units in the first stock of the good; -1 without one.
	sint32 get_input_stock(ware_besch_t const* typ) const;
	sint32 get_output_stock(ware_besch_t const* typ) const;
	// Whether a packet went to that target this month.
	bool is_active_lieferziel(koord k) const;

	// Worker and customer cities: each added city gets this factory into its
	// passenger and mail sets, and the demand is shared among them anew.
	void add_target_city(stadt_t* city);
	void remove_target_city(stadt_t* city);
	// Out of every city's sets, the list emptied; no sharing.
	void detach_target_cities();
	// Writes the passenger and mail demand into the target cities.
	void update_city_demands();

	// -1 without an input of the good, 1 while it has room and the limit of
	// goods in transit allows more, else 0.
	sint8 get_input_need(ware_besch_t const* typ) const;
	// The destination factory of a goods packet counts it on its way (add)
	// or no longer; passengers, mail and the empty good are not counted.
	static void count_in_transit(karte_t const* welt, ware_t const& w, bool add);
	void update_transit_intern(ware_t const& w, bool add);
	// Delivered goods, passengers or mail: the units, -1 when the factory
	// takes none of that good.
	sint32 receive_goods(ware_besch_t const* typ, sint32 n);

	// The goods its output stores hold, in order.
	void get_produced_goods(vector_tpl<ware_besch_t const*>& out) const;

	// One packet of the output to a stop that reaches one of its consumers;
	// the step calls it when the output has grown enough.
	void verteile_waren(uint32 product);

	// The month's averages close, the statistics roll on.
	void neuer_monat();
	// The traffic-light status, 0 (working) to 4 (no goods at all).
	void recalc_factory_status();
	static uint8 status_colour(uint8 status);
	// The two texts of the factory window.
	void production_info_text(cbuffer_t& buf) const;
	void connection_info_text(cbuffer_t& buf) const;

	void rdwr(loadsave_t* file);
	// After every factory is loaded: the links and what follows from the
	// base production.
	void laden_abschliessen();

	// Opens the factory's window, or raises it when it is open.
	void zeige_info();
	karte_t* get_welt() const { return welt; }

private:
	void close_info_window();  // without committing a name typed there
	void remove_lieferziel_at(uint32 i);  // the served marks behind it move along
	// A building of one layout that cannot turn: its layout keeps its way
	// while the map turns.
	bool has_fixed_layout() const;
	// Its position is the tile at the corner that was the north-west one
	// in the map's first rotation: turns carry that tile along, and a load
	// in any rotation finds the same one again (the record holds no such).
	void settle_pos_at_first_rotation_corner();
	void init_runtime_state();
	// A base production that fields or growth moved beyond what its 32
	// bits hold stays at their end: tools may ask for any production.
	static sint32 production_in_range(sint64 p);
	// set_base_production but for the cities' demand.
	void apply_base_production(sint32 p);
	// Every target city holds this factory's demands, as its record brought them.
	bool cities_hold_demands() const;
	void recalc_storage_capacities();
	void update_scaled_electric_amount();
	void update_scaled_pax_demand();
	void update_scaled_mail_demand();
	void update_prodfactor_pax();
	void update_prodfactor_mail();
	uint32 scale_output_production(uint32 product, uint32 amount) const;
	void update_weighted_sums(sint64 delta_t);
	void produce_consumer(uint32 prod);
	void produce_outputs(uint32 prod);
	void distribution_period();
	void grow();
	uint32 full_power() const;
	bool is_power_plant() const;
	uint32 field_productivity() const;  // the divisor of the capacities and demands
	uint32 scaled_demand(uint32 base, uint16 d) const;
	sint32 prodfactor_of(arrival_statistics_t const& window, uint16 boost) const;

	// Stocks of a record whose object data changed take the descriptor's goods.
	void reconcile_stocks();
	bool rdwr_stocks(loadsave_t* file, array_tpl<ware_production_t>& stocks, bool inputs);
	void rdwr_stock(loadsave_t* file, ware_production_t& stock, bool input);
	void rdwr_descriptor(loadsave_t* file);
	bool rdwr_owner(loadsave_t* file);
	bool rdwr_positions(loadsave_t* file, vector_tpl<koord>& list);
	bool rdwr_fields(loadsave_t* file);
	bool rdwr_target_cities(loadsave_t* file);
	void rdwr_statistics(loadsave_t* file);
	void rdwr_name(loadsave_t* file);

	karte_t* welt;

	sint64 statistics[months][MAX_FAB_STAT];
	sint64 weighted_sum_production = 0;
	sint64 weighted_sum_boost_electric = 0;
	sint64 weighted_sum_boost_pax = 0;
	sint64 weighted_sum_boost_mail = 0;
	sint64 weighted_sum_power = 0;
	sint64 aggregate_weight = 0;

	vector_tpl<koord> lieferziele;
	uint32 lieferziele_active = 0;
	vector_tpl<koord> served_before_load;  // this month's served consumers of a list linked anew on loading
	vector_tpl<koord> suppliers;
	vector_tpl<field_data_t> fields;
	vector_tpl<stadt_t*> target_cities;

	spieler_t* besitzer = nullptr;
	fabrik_besch_t const* besch = nullptr;
	uint8 rotate = 0;
	sint32 base_production = 0;
	sint32 prodfactor_electric = 0;
	sint32 prodfactor_pax = 0;
	sint32 prodfactor_mail = 0;

	array_tpl<ware_production_t> eingang;
	array_tpl<ware_production_t> ausgang;

	sint32 step_time_sum = 0;
	uint32 activity_amount = 0;
	uint32 production_remainder = 0;
	uint8 activity_counter = 0;
	bool transformer_connected = false;
	bool currently_producing = false;
	uint32 power = 0;
	uint32 power_demand = 0;
	uint32 total_in = 0;
	sint32 total_transit = 0;
	uint32 total_out = 0;
	uint8 status = 4;

	koord3d pos;
	koord3d origin;
	uint16 expansion_count = 0;
	uint32 scaled_electric_amount = 0;
	uint32 scaled_pax_demand = 0;
	uint32 scaled_mail_demand = 0;
	arrival_statistics_t pax_arrival_stats;
	arrival_statistics_t mail_arrival_stats;
	plainstring name;
	sint32 arrival_timer = 0;
};

#endif
