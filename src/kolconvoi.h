#ifndef KOLCONVOI_H
#define KOLCONVOI_H

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "dataobj/route.h"
#include "halthandle_t.h"
#include "koltypes.h"
#include "linehandle_t.h"
#include "sync_steppable.h"
#include "tpl/minivec_tpl.h"
#include "utils/plainstring.h"
#include "vehicle/overtaker.h"

class cbuffer_t;
class depot_t;
class grund_t;
class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;
class vehikel_besch_t;
class vehikel_t;
class weg_t;

/**
 * A convoy: one to 24 vehicles that move as one, with one route, one speed
 * and one state machine. The slow step (step) decides what comes next and
 * acts only when wait_lock has run out; the per-frame step (sync_step)
 * counts wait_lock down and moves the vehicles.
 */
class convoi_t : public sync_steppable, public overtaker_t
{
public:
	enum states {
		INITIAL = 0, FAHRPLANEINGABE = 1, ROUTING_1 = 2, DUMMY4 = 3, DUMMY5 = 4, NO_ROUTE = 5, DRIVING = 6,
		LOADING = 7, WAITING_FOR_CLEARANCE = 8, WAITING_FOR_CLEARANCE_ONE_MONTH = 9, CAN_START = 10,
		CAN_START_ONE_MONTH = 11, SELF_DESTRUCT = 12, WAITING_FOR_CLEARANCE_TWO_MONTHS = 13,
		CAN_START_TWO_MONTHS = 14, LEAVING_DEPOT = 15, ENTERING_DEPOT = 16, MAX_STATES = 17
	};
	enum { MAX_VEHICLES = 24, FEW_VEHICLES = 4 };

	// A convoy outside any world, named as given (tests and tools).
	explicit convoi_t(char const* name = "");
	// A new convoy of a player, named "Unnamed" and registered with the player's world.
	explicit convoi_t(spieler_t* sp);
	// A convoy read from a savegame: unbound until its record gives the id,
	// and without owner until the record names it. Check the stream's error
	// state afterwards; the world's convoy list takes it in.
	convoi_t(karte_t* welt, loadsave_t* file);
	~convoi_t() override;  // unbinds the handle; dismantling (destroy) deletes the vehicles first

	convoi_t(convoi_t const&) = delete;
	convoi_t& operator=(convoi_t const&) = delete;

	convoihandle_t self;  // bound at construction

	// ---- name ----
	// The whole name; with_new_id puts the prefix "(id) " before the
	// translated name, otherwise a name that carries this prefix keeps it.
	void set_name(char const* name, bool with_new_id = false);
	char const* get_name() const { return name.c_str(); }
	char const* get_internal_name() const { return name.c_str() + name_offset; }

	spieler_t* get_besitzer() const { return besitzer; }
	karte_t* get_welt() const { return welt(); }
	void set_besitzer(spieler_t* sp) { besitzer = sp; }

	// ---- vehicles ----
	// Room for 4 vehicles, then 24; false (and no change) for a 25th. The
	// vehicle joins the convoy and the sums over the vehicles follow.
	bool add_vehikel(vehikel_t* v, bool infront = false);
	// The vehicle taken out (the caller owns it), null for an index beyond the convoy.
	vehikel_t* remove_vehikel_at(uint16 i);
	vehikel_t* get_vehikel(uint16 i) const { return i < anz_vehikel ? vehikel[i] : nullptr; }
	vehikel_t* front() const { return anz_vehikel ? vehikel[0] : nullptr; }
	vehikel_t* back() const { return anz_vehikel ? vehikel[anz_vehikel - 1] : nullptr; }
	uint32 get_vehikel_anzahl() const { return anz_vehikel; }
	uint8 get_vehikel_array_size() const { return vehikel_size; }
	// Refuses a stored vehicle count beyond what a convoy may hold.
	static bool is_valid_vehicle_count(uint32 n) { return n <= MAX_VEHICLES; }
	// Exactly the first vehicle is the front one and exactly the last the end.
	void set_erstes_letzes();
	// Load over capacity in percent (100 without capacity); recomputes the drive data next frame.
	void update_loading_level();

	// ---- sums over the vehicles ----
	sint32 get_sum_leistung() const { return sum_leistung; }
	sint32 get_sum_gear_and_power() const { return sum_gear_and_power; }
	sint64 get_sum_gewicht() const { return sum_gewicht; }
	sint64 get_sum_gesamtgewicht() const { return sum_gesamtgewicht; }
	sint32 get_sum_running_costs() const { return sum_running_costs; }  // minus the costs per tile
	minivec_tpl<uint8> const& get_goods_catg_index() const { return goods_catg_index; }
	bool has_obsolete_vehicles() const { return has_obsolete; }
	bool needs_electrification() const { return has_electric_engine; }
	bool is_freight_list_dirty() const { return freight_list_dirty; }
	// Lengths in sixteenths of a tile, in steps, and in whole tiles (the
	// last vehicle counting at least half a tile).
	uint32 get_length() const;
	uint32 get_length_in_steps() const { return get_length() * 16; }
	uint32 get_length_in_tiles() const;
	sint32 calc_min_top_speed() const;
	sint32 get_total_betriebskosten() const;
	sint64 sum_purchase_price() const;
	sint64 calc_current_value() const;
	// Whether each vehicle type accepts its neighbours (and none beyond the ends).
	bool check_vehicle_order() const;

	koord3d get_pos() const;
	koord3d get_home_depot() const { return home_depot; }
	void set_home_depot(koord3d pos) { home_depot = pos; }

	// ---- state machine ----
	states get_state() const { return state; }
	void set_state(uint16 new_state);  // below MAX_STATES
	static char const* get_state_name(uint16 s);
	bool in_depot() const { return state == INITIAL; }
	bool is_waiting() const;
	void reset_waiting() { state = WAITING_FOR_CLEARANCE; }
	sint32 get_wait_lock() const { return wait_lock; }
	void set_wait_lock(sint32 ms) { wait_lock = ms; }

	bool sync_step(long delta_t) override;
	void step();
	// The state escalation of the month change, with the owner's notices.
	void new_month();

	// ---- life cycle ----
	// Out of its depot (or once more from ROUTING_1) towards its schedule.
	void start();
	// The front vehicle stands on the route's last tile: a depot takes the
	// convoy in, a stop of the owner makes it load, anything else routes on.
	void destination_reached();
	// A convoy arriving drops its freight, leaves the map and forgets the
	// depot in its schedule; a loaded one (arriving false) takes its place
	// in the depot just as it was saved.
	void enter_depot(depot_t* dep, bool arriving = true);
	// The schedule goes into editing; the convoy stands until it is finished.
	void open_schedule_window(bool show);
	// Unloads and then dismantles itself; an empty one goes at once, but in
	// its depot it only forgets the order.
	void set_withdraw(bool w);
	void rotate90(sint16 y_size);
	ribi_t::ribi get_alte_richtung() const { return alte_richtung; }
	uint32 get_monthly_speed_count() const { return monthly_speed_count; }
	koord3d get_last_stop_position() const { return last_stop_position; }

	// A new route at the next step (a track on the route was removed, the way
	// is blocked for good). A convoy being dismantled stays so: sent on, its
	// sale would be lost.
	void request_new_route()
	{
		if (state != SELF_DESTRUCT) {
			state = ROUTING_1;
			wait_lock = 0;
		}
	}
	// The next tile cannot be entered; restart_speed >= 0 becomes the speed.
	void start_waiting(int restart_speed);
	void begin_self_destruct();
	// Dismantles the convoy and deletes it.
	void destroy();
	// The wait_lock a state sets after the slow step; -1 leaves it unchanged.
	static sint32 wait_lock_of(states s);

	// ---- schedule ----
	schedule_t* get_schedule() const { return fpl; }
	// Takes the schedule over (deleting the one before); the line changes and
	// the stops' lists of serving convoys join it with the schedule changes.
	void take_schedule(schedule_t* f);

	// ---- route ----
	route_t const* get_route() const { return &route; }
	route_t* access_route() { return &route; }
	sint16 get_depot_steps() const { return depot_steps; }
	uint16 get_next_stop_index() const { return next_stop_index; }
	uint16 get_next_reservation_index() const { return next_reservation_index; }
	void set_next_stop_index(uint16 n);
	void set_next_reservation_index(uint16 n);
	// A route from the front vehicle to the current schedule entry, taken
	// with advance_on_route; false (NO_ROUTE, the owner told) when none.
	bool search_route();
	// Puts the vehicles on the new route's start and sets the state.
	void advance_on_route();
	// Whether the convoy may drive on as it stands on the new route (then its
	// vehicles are placed on it); false when it has to turn or gather.
	bool go_alte_richtung();
	// Takes every vehicle onto start at route index i; the summed length of all but the last.
	uint32 place_vehicles_at(koord3d start, uint16 i);
	// The track held along the route, after loading a world.
	void reserve_route();
	// Releases the track the convoy holds along its route (entering a depot).
	void unreserve_route();
	// Holds the track under each vehicle, from the front to the first off track.
	void reserve_tiles_under_vehicles();

	// ---- speed ----
	sint32 get_akt_speed() const { return akt_speed; }
	void set_akt_speed(sint32 v) { akt_speed = v; }
	sint32 get_akt_speed_soll() const { return akt_speed_soll; }
	sint32 get_speed_limit() const { return speed_limit; }
	sint32 get_min_top_speed() const { return min_top_speed; }
	void set_min_top_speed(sint32 v) { min_top_speed = v; }
	sint32 get_record_speed() const { return record_speed; }
	sint32 get_stop_approach_speed() const { return stop_approach_speed; }
	uint32 get_speed_sample_count() const { return speed_sample_count; }
	uint32 get_speed_sample_sum() const { return speed_sample_sum; }
	// One frame of acceleration and braking towards akt_speed_soll.
	void update_acceleration(long delta_t);
	// The speed fully loaded (km/h) and, for road convoys, what the power allows.
	void calc_full_load_speed();
	void must_recalc_data() { recalc_data = true; }
	void must_recalc_data_front() { recalc_data_front = true; }
	bool get_recalc_data() const { return recalc_data; }
	bool get_recalc_data_front() const { return recalc_data_front; }

	bool can_overtake(overtaker_t* other, int other_speed, short steps_other) override;

	// ---- what the vehicles report while driving ----
	sint64 get_total_distance_traveled() const { return total_distance_traveled; }

	bool get_no_load() const { return no_load; }
	void set_no_load(bool n) { no_load = n; }
	bool get_withdraw() const { return withdraw; }
	sint32 get_loading_level() const { return loading_level; }
	sint32 get_loading_limit() const { return loading_limit; }

	// ---- lines and schedule changes ----
	linehandle_t get_line() const { return line; }
	linehandle_t get_update_line() const { return line_update; }
	// Takes f over (not null); a schedule that no longer matches the line's
	// leaves the line. False, and nothing taken, while dismantling.
	bool set_schedule(schedule_t* f);
	// The schedule, made by the front vehicle when there is none yet (null
	// without vehicles).
	schedule_t* get_or_create_schedule();
	void set_line(linehandle_t l);  // joins l at once; nothing for an unbound handle
	void unset_line();              // the schedule stays
	// The line's schedule changed: taken over at the next step (a save writes it as taken).
	void set_update_line(linehandle_t l) { line_update = l; }
	// Takes the pending line's schedule over, keeping the entry driven to
	// (or a depot ahead) where the new schedule has it.
	void apply_line_update();
	// A line-less convoy is known to the stops of its schedule.
	void register_stops();
	void unregister_stops();
	// Drops freight its schedule no longer reaches.
	void validate_freight();

	static sint32 kmh_to_speed(sint32 kmh) { return kmh * 1024 / 80; }
	static sint32 speed_to_kmh(sint32 speed) { return (sint32)(((sint64)speed * 80 + 511) / 1024); }  // wide: no limit is the largest s32

	// ---- at stops (kolconvoi_loading.cc) ----
	// In LOADING: asks the stop of the current entry to serve the convoy.
	void wait_at_stop();
	// The stop serves the convoy: revenue, unloading and loading of the
	// vehicles inside the station, then the departure test.
	void load_at_stop(halthandle_t halt);
	// Books the revenue of every vehicle since its last stop.
	void book_revenue();
	// The speed the revenue's bonus is based on, km/h.
	sint32 get_bonus_speed_kmh() const;
	sint64 get_departure_time() const { return departure_time; }
	void set_departure_time(sint64 t) { departure_time = t; }  // -1: not yet fixed
	void move_clock_back(uint32 dropped) override;  // the world's clock started again this much lower
	sint32 get_full_load_speed_kmh() const { return full_load_speed_kmh; }
	void set_full_load_speed_kmh(sint32 v) { full_load_speed_kmh = v; }

	// ---- savegame record (kolconvoi_rdwr.cc) ----
	void rdwr(loadsave_t* file);
	// After the whole world is read: the convoy joins its vehicles, line and
	// stops again, or dismantles itself when it cannot go on.
	void laden_abschliessen();
	// A convoy handle as its id in files that store ids; unbound for none.
	static void rdwr_convoi_handle(loadsave_t* file, convoihandle_t& cnv);

	// ---- accounts (kolconvoi_accounts.cc) ----
	enum {
		CONVOI_CAPACITY = 0, CONVOI_TRANSPORTED = 1, CONVOI_REVENUE = 2, CONVOI_OPERATIONS = 3, CONVOI_PROFIT = 4,
		CONVOI_DISTANCE = 5, CONVOI_MAXSPEED = 6, MAX_CONVOI_COST = 7
	};
	enum { MAX_MONTHS = 12 };
	// Into the current month (and the line's rows); transported units also go to the owner.
	void book(sint64 amount, int cost_type);
	// The front vehicle entered a tile over way (may be null): running
	// costs, tolls for another's way, one tile of distance.
	void book_tile_costs(weg_t const* way);
	sint64 get_finance_history(int month, int cost_type) const { return finance_history[month][cost_type]; }
	sint64 const (*get_finance_history() const)[MAX_CONVOI_COST] { return finance_history; }
	// For scripts: the money rows in whole units.
	sint64 get_converted_stat(int month, int cost_type) const;
	sint64 get_jahresgewinn() const { return jahresgewinn; }
	void reset_jahresgewinn() { jahresgewinn = 0; }
	void set_jahresgewinn(sint64 profit) { jahresgewinn = profit; }  // tests and tools

	// ---- commands and texts (kolconvoi_commands.cc) ----
	// The convoy-change command "letter,id[,text]" (no text when empty).
	void format_command(cbuffer_t& buf, char cmd, char const* text) const;
	// Runs the convoy-change tool with the command for the owner.
	void run_change_tool(char cmd, char const* text);
	// The freight list of the information window; rebuilt only after the
	// load, the vehicles or the order changed.
	void write_freight_info(cbuffer_t& buf);
	// The convoy's lines in a vehicle's information text.
	void info(cbuffer_t& buf) const;
	// The palette index of lists: in depot, stuck, loss, running (obsolete), idle.
	uint8 get_state_color() const;
	void set_sortby(uint8 order);
	uint8 get_sortby() const { return sortby; }
	void open_info_window();
	void dump() const;  // the debug dump into the log
	void dump_text(cbuffer_t& buf) const;

private:
	void bind_loaded_id(loadsave_t* file, uint16 id);
	void rdwr_vehicles(loadsave_t* file);
	// The loaded vehicle v at index i joins the map (or stands in the depot).
	bool place_loaded_vehicle(loadsave_t* file, vehikel_t* v);
	void rdwr_finance_history(loadsave_t* file);
	// Whether the vehicles stand as one convoy; false when they need realigning.
	bool loaded_vehicles_in_line() const;
	void realign_loaded_vehicles();
	void find_loaded_line();

	// The month change of the statistics; false when the convoy has no
	// vehicles left and dismantles itself instead.
	bool close_month_accounts();
	// Revenue of vehicle i since its last stop, which becomes here.
	sint64 revenue_since_last_stop(uint32 i);
	void book_revenue_sum(sint64 sum);
	void sample_bonus_speed();
	uint32 station_length() const;  // in sixteenths of a tile

	void init_fields();
	template<class F> sint64 sum_over_vehicles(F value_of) const
	{
		sint64 sum = 0;
		for (uint8 i = 0; i < anz_vehikel; i++) {
			sum += (sint64)value_of(vehikel[i]);
		}
		return sum;
	}
	// Speed limit, weights and the approach cap from the vehicles.
	void recalc_drive_data();
	void recalc_goods_categories();
	// The sums of power and of power times gear over the vehicles.
	void recalc_power_sums();
	void recalc_obsolete();
	void recalc_electric_engine();
	static bool carries_goods(vehikel_besch_t const* b);
	bool is_depot_at(koord3d pos) const;
	bool same_stop(koord3d a, koord3d b) const;  // the match of the line update
	// Each stop of the schedule that the owner may use, told of this convoy.
	void tell_stops(void (haltestelle_t::*op)(convoihandle_t)) const;
	// The entry of nw that the convoy at pos, at index cur of schedule own, goes on with.
	uint8 best_entry_of(schedule_t const* own, schedule_t const* nw, koord3d pos, uint8 cur) const;
	// How the pending line change met the schedule: on the same stop, or with a depot kept ahead.
	struct line_update_t {
		bool same = false;
		bool depot = false;
	};
	// s (the convoy's schedule or a copy of it) becomes the pending line's
	// schedule, the convoy kept where it is in it.
	line_update_t follow_line_update(schedule_t* s) const;
	// A copy of the schedule as the pending line change leaves it (the
	// caller's), and how the change met it.
	schedule_t* schedule_after_line_update(line_update_t& how) const;
	static void state_after_line_update(line_update_t how, states& st, sint32& lock);

	linehandle_t line;         // unbound without a line
	linehandle_t line_update;  // a line change not applied yet
	void set_wait_lock_by_state();
	void notify_owner(koord3d pos);
	// The front vehicle asked whether it may go on; restart_speed >= 0 becomes the speed.
	bool front_may_go();
	void step_waiting();
	void step_can_start();
	void step_routing();
	// The schedule's editing is over: the convoy picks up where it stands.
	void step_schedule_edited();
	// Empty, waiting behind a convoy of its own line that loads for a full load.
	bool queued_behind_full_load() const;
	// No unit aboard, or no vehicle for any goods: a withdrawn convoy may go.
	bool carries_nothing() const;
	bool sync_step_leaving_depot(long delta_t);
	void make_smoke(long delta_t);
	// The sums over the vehicles' lengths from the front that lie out of the depot.
	uint8 vehicles_out_of_depot() const;
	// In go_alte_richtung: whether the standing vehicles form an unbroken convoy.
	bool standing_convoy_is_sound(uint32 needed);
	karte_t* welt() const;
	// Gathers the vehicles on the route's first tile and drives them out along
	// it; whether the front one reached the route's end meanwhile.
	bool gather_and_drive_out();
	bool overtake_standing(overtaker_t* other, short steps_other);
	bool overtake_moving(overtaker_t* other, int other_speed, short steps_other);
	// A road user on gr that keeps the convoy from overtaking other there;
	// opposite_only: only those with an overtaking state heading against dir.
	bool blocks_overtaking(grund_t const* gr, overtaker_t const* other, bool opposite_only, ribi_t::ribi dir) const;
	bool stop_vanished() const;  // loading where no stop of the owner is left
	void tell_lost_stop() const;
	// Closes the editor of the convoy's own schedule without a word to the
	// convoy: a handle kept there would name a later convoy of this id.
	void close_schedule_editor();
	// A news to the owner: the translated key filled with the name, at the front vehicle.
	void tell_owner(char const* key, int type) const;

	route_t route;
	uint8 name_offset = 0;
	schedule_t* fpl = nullptr;  // owned
	plainstring name;
	sint32 loading_level = 0;
	sint32 loading_limit = 0;
	vehikel_t** vehikel;  // vehikel_size entries, from anz_vehikel on null
	uint8 vehikel_size;
	minivec_tpl<uint8> goods_catg_index;
	spieler_t* besitzer = nullptr;
	bool withdraw = false;
	bool no_load = false;
	bool freight_list_dirty = true;
	bool has_obsolete = false;
	bool has_electric_engine = false;
	uint8 anz_vehikel = 0;
	sint16 depot_steps = -1;
	sint32 sum_running_costs = 0;
	sint32 sum_leistung = 0;
	sint32 sum_gear_and_power = 0;
	sint64 sum_gewicht = 0;
	sint64 sum_gesamtgewicht = 0;
	bool recalc_data_front = true;
	bool recalc_data = true;
	sint64 sum_friction_weight = 0;
	sint32 speed_limit = 2147483647;
	sint32 min_top_speed = 2147483647;
	uint16 next_stop_index = 65535;
	uint16 next_reservation_index = 0;
	sint32 wait_lock = 0;
	uint32 speed_sample_count = 0;
	uint32 speed_sample_sum = 0;
	sint32 record_speed = 0;
	koord record_position = koord::invalid;
	sint32 stop_approach_speed = 2147483647;
	sint32 akt_speed_soll = 0;
	sint32 akt_speed = 0;
	sint32 sp_soll = 0;
	sint32 speed_remainder = 0;
	uint32 smoke_timer = 0;
	states state = INITIAL;
	koord3d home_depot = koord3d::invalid;
	ribi_t::ribi alte_richtung = ribi_t::none;
	koord3d last_stop_position = koord3d::invalid;
	sint64 total_distance_traveled = 0;
	// Accounts and stops.
	sint64 finance_history[MAX_MONTHS][MAX_CONVOI_COST] = {};
	sint64 jahresgewinn = 0;
	sint64 departure_time = -1;
	sint32 full_load_speed_kmh = 2147483647;  // until first computed
	uint32 monthly_speed_count = 0;
	uint8 sortby = 0;  // freight list order
};

#endif
