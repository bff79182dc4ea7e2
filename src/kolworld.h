#ifndef KOLWORLD_H
#define KOLWORLD_H

#include "boden/wege/waytype.h"
#include "convoihandle_t.h"
#include "dataobj/checklist.h"
#include "dataobj/koord.h"
#include "dataobj/loadsave.h"
#include "dataobj/koord3d.h"
#include "dataobj/marker.h"
#include "dataobj/pwd_hash.h"
#include "dataobj/settings.h"
#include "kolplan.h"
#include "koltypes.h"
#include "sync_steppable.h"
#include "tpl/plainstringhashtable_tpl.h"
#include "tpl/ptrhashtable_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class fabrik_t;
class gebaeude_t;
class grund_t;
class karte_ansicht_t;
class message_t;
class network_world_command_t;
class scenario_t;
struct event_t;
class spieler_t;
class square_finisher_t;
class stadt_t;
class ware_besch_t;
class weg_besch_t;
class werkzeug_t;
class zeiger_t;

/**
 * The world: the map of squares with their grounds, the grid of corner
 * heights, the players, the settings, the clock and the checklists of
 * network play, the lists of what lives on the map, the synchronous and
 * the slow step with the monthly and yearly work, and the time keeping
 * that couples game time to platform time.
 */
class loadingscreen_t;

class karte_t
{
public:
	enum { MAX_PLAYER_COUNT = 16 };
	enum { CHECKLIST_COUNT = 64 };
	enum { PLAYER_UNOWNED_SLOT = 15 };  // the number that stands for no owner
	enum { MAX_WORLD_HISTORY_YEARS = 12, MAX_WORLD_HISTORY_MONTHS = 12 };
	enum { MAX_WORLD_COST = 12 };

	// The world statistics, one index in both history tables.
	enum world_cost_t {
		WORLD_CITICENS = 0, WORLD_GROWTH, WORLD_TOWNS, WORLD_FACTORIES, WORLD_CONVOIS, WORLD_CITYCARS,
		WORLD_PAS_RATIO, WORLD_PAS_GENERATED, WORLD_MAIL_RATIO, WORLD_MAIL_GENERATED,
		WORLD_GOODS_RATIO, WORLD_TRANSPORTED_GOODS
	};

	// Step modes; pause is a bit over the others.
	enum { NORMAL = 0, PAUSE_FLAG = 1, FAST_FORWARD = 2, FIX_RATIO = 4 };

	// How badly a missing object of the object data hurts a loaded game:
	// up to 4 severe, above visual.
	enum missing_level_t {
		NOT_MISSING = 0, MISSING_FACTORY = 1, MISSING_VEHICLE = 2, MISSING_SIGN = 3, MISSING_WAYOBJ = 4,
		MISSING_BRIDGE = 5, MISSING_BUILDING = 6, MISSING_WAY = 7
	};

	// A world record of speed, per record kind.
	struct speed_record_t {
		convoihandle_t holder;
		sint32 speed = 0;                 // the record - 1, internal speed units
		koord position = koord(-1, -1);
		spieler_t* owner = nullptr;       // set once the record is confirmed
		sint32 month = 0;                 // when the candidate was set
	};
	enum { MAX_SPEED_RECORDS = 7 };

	explicit karte_t(settings_t const& settings);
	~karte_t();

	karte_t(karte_t const&) = delete;
	karte_t& operator=(karte_t const&) = delete;

	settings_t& get_settings() { return settings; }
	settings_t const& get_settings() const { return settings; }

	sint8 get_grundwasser() const { return grundwasser; }  // the water level
	sint16 get_snowline() const { return snowline; }       // grounds from this height show snow
	void set_snowline(sint16 h) { snowline = h; }         // tests and scenarios set it directly
	uint8 get_season() const { return season; }

	// The climate at a height: water below the water level, the table for 32
	// heights above it, arctic beyond.
	uint8 get_climate(sint16 height) const;
	uint8* get_climate_table() { return climate_by_height; }

	// The player in that slot (taken modulo 16), or none.
	spieler_t* get_spieler(uint8 nr) const { return spieler[nr % MAX_PLAYER_COUNT]; }
	// The slot of a player; 15 for none. Fatal for a pointer in no slot.
	uint8 sp2num(spieler_t const* sp) const;

	// Creates a player of that type in an empty slot 0 to 14 and records
	// the type (0 empty, 1 human, 2 goods and 3 passenger computer player);
	// an error text, or none on success.
	char const* create_player(uint8 nr, uint8 type);

	// Makes an empty map of the settings' size: squares without grounds,
	// every corner at the water level. The old map goes first.
	void init_felder();
	void destroy_map();  // no squares, no heights
	// Dismantles every convoy of the convoy list, so that they leave their
	// lines before the players delete them.
	void destroy_convoys();
	// While the whole world goes: as its cities and its squares are deleted.
	bool is_tearing_down() const { return tearing_down; }
	// The pool nodes of the squares marked plain since loading.
	planquadrat_t::plain_count_t& get_plain_marks() { return plain_marks; }

	koord const& get_size() const { return size; }
	sint32 get_size_max() const { return size_max; }
	static constexpr sint8 get_maximumheight() { return 14; }

	bool is_within_limits(koord k) const { return is_within_limits(k.x, k.y); }
	bool is_within_limits(sint16 x, sint16 y) const
	{
		// A negative coordinate turns into one beyond every map side.
		return (uint16)x <= (uint16)max_square.x && (uint16)y <= (uint16)max_square.y && plan;
	}
	bool is_within_grid_limits(koord const& k) const { return is_within_grid_limits(k.x, k.y); }
	bool is_within_grid_limits(sint16 x, sint16 y) const
	{
		return x >= 0 && y >= 0 && x <= size.x && y <= size.y && corner_heights;
	}

	planquadrat_t* lookup(koord const& k) const
	{
		return is_within_limits(k) ? &plan[k.x + k.y * size.x] : nullptr;
	}
	planquadrat_t* access(koord k) const { return lookup(k); }
	planquadrat_t* access(int x, int y) const
	{
		return x >= 0 && y >= 0 && x <= max_square.x && y <= max_square.y && plan ? &plan[x + y * size.x] : nullptr;
	}
	// The ground at exactly that height; null outside or without one.
	grund_t* lookup(koord3d const& k) const
	{
		planquadrat_t const* const p = lookup(k.get_2d());
		return p ? p->get_boden_in_hoehe(k.z) : nullptr;
	}
	grund_t* lookup_kartenboden(koord const& k) const
	{
		planquadrat_t const* const p = lookup(k);
		return p ? p->get_kartenboden() : nullptr;
	}
	// The entries of the four squares around k in the order of koord::nsew,
	// null off the map. Inside the map's edge they are the centre's
	// neighbours in the table, found without asking for the bounds four times.
	void squares_around(koord const k, planquadrat_t const* (&out)[4]) const
	{
		planquadrat_t const* const centre = lookup(k);
		if (centre && k.x > 0 && k.y > 0 && k.x < size.x - 1 && k.y < size.y - 1) {
			out[0] = centre - size.x;
			out[1] = centre + size.x;
			out[2] = centre + 1;
			out[3] = centre - 1;
			return;
		}
		for (int i = 0; i < 4; i++) {
			out[i] = lookup(k + koord::nsew[i]);
		}
	}
	// A hint for a lookup soon after: asks the memory for the square's
	// entry and waits for nothing.
	void prefetch_square(koord const& k) const
	{
		if (is_within_limits(k)) {
			__builtin_prefetch(&plan[k.x + k.y * size.x]);
		}
	}

	// Corner heights; outside the grid the water level.
	sint8 lookup_hgt(koord k) const
	{
		return is_within_grid_limits(k) ? corner_heights[k.x + k.y * (size.x + 1)] : grundwasser;
	}
	// The grid points a surface ground owns take its corner heights.
	void store_grid_of(grund_t const* gr);
	void set_grid_hgt(koord k, sint8 hgt)
	{
		if (is_within_grid_limits(k)) {
			corner_heights[k.x + k.y * (size.x + 1)] = hgt;
		}
	}

	// The square that owns a grid point, and which of its corners the point
	// is (a slope corner bit). k within the grid limits.
	koord get_gridcoords_square(koord const& k) const;
	grund_t* lookup_kartenboden_gridcoords(koord const& k) const;
	grund_t* lookup_gridcoords(koord3d const& k) const;
	uint8 get_corner_to_operate(koord const& k) const;
	// The stop of a square, or a new one without owner there when it has
	// none; unbound off the map. Only old goods records name stops by square.
	halthandle_t lookup_or_create_halt(koord k);

	void markiere(grund_t const* gr) { marker.markiere(gr); }
	void unmarkiere_alle() { marker.unmarkiere_alle(); }
	bool ist_markiert(grund_t const* gr) const { return marker.ist_markiert(gr); }

	// The whole view is redrawn at the next frame.
	void set_dirty() { dirty = true; }
	void set_dirty_zurueck() { dirty = false; }
	bool is_dirty() const { return dirty; }

	koord get_world_position() const { return world_position; }
	koord get_view_ij_offset() const { return view_ij_offset; }
	void set_view_ij_offset(koord k) { view_ij_offset = k; }
	sint16 get_x_off() const { return x_off; }
	sint16 get_y_off() const { return y_off; }

	// Small tiles are drawn simply: no clip lines, no neighbours' vehicles.
	bool is_simple_drawing() const { return simple_drawing; }
	void set_simple_drawing(bool on) { simple_drawing = on; }

	// ---- heights and height maps (kolworld_heights.cc) ----
	static constexpr sint32 max_map_side = 32766;     // squares; larger maps and height maps are refused
	static constexpr sint32 max_map_area = 16777216;  // squares of the largest map the dialogs make

	// The noise height of grid point k for a map of size, undoing the
	// settings' rotation and adding their origin.
	static sint32 perlin_height(settings_t const& s, koord k, koord size);
	// Brings a corner to at least (at most) h; its neighbours follow with one
	// height step per corner.
	void raise_corner_to(sint16 x, sint16 y, sint8 h);
	void lower_corner_to(sint16 x, sint16 y, sint8 h);
	uint8 calc_grid_slope(koord k) const;     // from the four corner heights; 0 outside the grid
	sint8 lowest_corner_hgt(koord k) const;   // corners outside the grid count as the water level
	sint8 highest_corner_hgt(koord k) const;
	// Reads a PPM ("P6") or BMP ("BM") height map: width x height heights,
	// row by row from the top, fill where the file ends early; data is
	// new[]'d for the caller. Size-only reads the size alone. A damaged or
	// unsupported file gives false with a message, never more.
	static bool get_height_data_from_file(char const* filename, sint8 fill, sint8*& data, sint16& width, sint16& height,
	                                      bool size_only);
	// Creates a world from the height map the settings name, of its size.
	void load_heightfield(settings_t* s);

	// ---- terraforming (kolworld_terraform.cc) ----
	bool is_plan_height_changeable(sint16 x, sint16 y) const;  // natural, no way, stop or fixed object
	bool can_raise_plan_to(sint16 x, sint16 y, sint8 h) const;
	bool can_lower_plan_to(sint16 x, sint16 y, sint8 h) const;
	// Targets in the order south-west, south-east, north-east, north-west;
	// ctest the corners compared (1 sw, 2 se, 4 ne, 8 nw). The checks walk
	// the spread to the neighbours; the changes assume their check passed
	// and answer the corner steps moved.
	bool can_raise_to(sint16 x, sint16 y, bool keep_water, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw, uint8 ctest = 15);
	int raise_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
	bool can_lower_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw, uint8 ctest = 15);
	int lower_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
	int raise_grid_point(koord k);   // (steps + 3) >> 2; 0 when refused
	int lower_grid_point(koord k);
	bool can_level_square(koord k, sint8 h, bool keep_water, bool underwater_hill);
	bool level_square(spieler_t* sp, koord k, sint8 h, bool keep_water, bool underwater_hill);
	// The slope the neighbours suggest, with its base height in height;
	// the present slope and height when that cannot be.
	uint8 calc_natural_slope(koord k, sint8& height) const;
	bool is_area_water(koord pos, koord area) const;  // every square at or below the water level

	// ---- creating and enlarging (kolworld_create.cc) ----
	// A new world from settings and a height map (or none): land, rivers,
	// cities, roads, trees, factories; left paused.
	void init(settings_t* s, sint8 const* heights);
	// The settings' number of factories, each chain complete as far as the
	// land allows (the number reached goes into the settings), then the
	// tourist attractions.
	void populate_factories();
	// Before a new world: a server lets its clients go, a client leaves.
	void leave_network_game();
	// Grows the map to the settings' size and makes the new land only.
	void enlarge_map(settings_t const* s, sint8 const* heights);
	// Smooths the new corners and gives every new square its ground.
	void finish_new_terrain(sint16 old_x, sint16 old_y);
	void create_rivers(sint16 number);
	void distribute_groundobjs_cities(sint32 new_cities, sint32 median, sint16 old_x, sint16 old_y);
	// Founds up to wanted cities outside the old size and lets each grow to
	// a random size about the median; then the intercity roads.
	void found_cities(sint32 wanted, sint32 median, sint16 old_x, sint16 old_y);
	// The citizens a founded city grows to, from the median and a draw of 0..19999.
	static sint32 founding_target(sint32 median, uint32 draw);
	// Roads between the cities from index first_new on and all the others;
	// the loading screen of the founding (when given) shows the progress.
	void build_intercity_roads(uint32 first_new, loadingscreen_t* ls = nullptr);
	// Every position outside the old size where an area of w x h can take a building.
	slist_tpl<koord>* finde_plaetze(sint16 w, sint16 h, uint16 climates, sint16 old_x, sint16 old_y) const;
	// Whether the area is flat natural land of the climates, clearable by
	// anyone; last_y (when given) gets the row that failed.
	bool is_area_free(koord pos, sint16 w, sint16 h, int* last_y, uint16 climates) const;
	// The first road square on the ring around a town hall of that size at
	// pos, walked clockwise from its north-west neighbour; invalid for none.
	koord3d road_near_townhall(koord pos, koord hall_size) const;

	// ---- time, step modes and speed ----
	uint32 get_zeit_ms() const { return ticks; }
	void set_ticks(uint32 t) { ticks = t; }  // loading restores the clock
	uint32 get_sync_steps() const { return sync_steps; }
	sint32 get_steps() const { return steps; }
	uint8 get_step_mode() const { return step_mode; }
	bool is_fast_forward() const { return step_mode == FAST_FORWARD; }
	bool is_paused() const { return (step_mode & PAUSE_FLAG) != 0; }
	sint32 get_time_multiplier() const { return time_multiplier; }
	uint32 get_schlaf_zeit() const { return schlaf_zeit; }
	uint32 get_realFPS() const { return realFPS; }
	uint32 get_kolloops() const { return kolloops; }
	uint32 get_next_step_due() const { return next_step_due; }
	uint32 get_next_month_ticks() const { return next_month_ticks; }
	uint32 get_last_step_ticks() const { return last_step_ticks; }
	uint8 get_frames_since_step() const { return frames_since_step; }
	uint32 get_fixed_ratio_frame_time() const { return fixed_ratio_frame_time; }
	static uint32 get_system_time_ms();

	void reset_timer();                      // all timing anew for the current step mode
	void switch_fast_forward(bool on);       // not in network games
	// Fast forward without the sleep that holds it to the configured rate,
	// for unattended runs that nobody watches.
	void set_fast_forward_unthrottled(bool on) { fast_forward_unthrottled = on; }
	void set_paused(bool pause);
	void add_to_time_multiplier(int delta);  // not in network games
	void stamp_loop_time();                  // after holding the program (dialogues, saving)

	// One frame in fixed-ratio mode: a synchronous step of the fixed frame
	// time and every frames-per-step frames a slow step, with the
	// checklist of the step. The main loop calls it when the frame is due.
	void fixed_ratio_frame();
	// What a network game does after each frame: the server tells the clients'
	// departures, drops stale connections and sends its checks; it pauses without clients.
	void after_network_frame();

	void set_ticks_per_world_month_shift(uint32 s);
	uint32 get_ticks_per_world_month_shift() const { return ticks_per_world_month_shift; }
	uint32 get_ticks_per_world_month() const { return ticks_per_world_month; }
	uint32 speed_to_tiles_per_month(uint32 speed) const;
	sint32 get_average_speed(waytype_t wt) const { return average_speed[wt == air_wt ? 3 : (wt - 1) & 7]; }

	bool use_timeline() const;
	uint16 get_timeline_year_month() const;
	// The running month as a date of descriptors (year * 12 + month, 16 bits):
	// months before the first date stand at 1 (0 would mean no timeline),
	// those after the last at the last.
	uint16 get_year_month() const;
	sint32 get_current_month() const { return current_month; }
	sint32 get_last_month() const { return last_month; }
	sint32 get_last_year() const { return last_year; }
	// How strongly distance lowers a destination's weight for the cities:
	// the settings' factor of the running year, set when a year begins.
	sint32 get_locality_factor() const { return locality_factor; }
	void set_locality_factor_of(sint32 year) { locality_factor = settings.get_locality_factor((sint16)year); }
	void apply_goods_price_factor();  // the settings' beginner factor, else the goods' own values

	// ---- the synchronous lists and step ----
	bool add_sync_steppable(sync_steppable* obj);
	bool remove_sync_steppable(sync_steppable* obj);
	bool add_sync_building(sync_steppable* obj);
	bool remove_sync_building(sync_steppable* obj);
	bool add_sync_cloud(sync_steppable* obj);
	bool remove_sync_cloud(sync_steppable* obj);
	uint32 get_sync_main_count() const { return sync_main.list.get_count(); }
	vector_tpl<sync_steppable*> const& get_sync_main() const { return sync_main.list; }
	uint32 get_sync_building_count() const { return sync_buildings.get_count(); }
	uint32 get_sync_cloud_count() const { return sync_clouds.list.get_count(); }
	void clear_sync_lists();  // the world's tear-down: forgets, deletes nothing

	// sync: advance the clock and step the lists; display: the picture part.
	void sync_step(long delta_t, bool sync, bool display);
	// On a server: when the number of playing clients has changed since the
	// last slow step, announces the server anew and tells every client.
	void tell_client_count();

	// ---- the slow step and the monthly work ----
	void step();
	void neuer_monat();
	void new_year();
	void advance_months(sint16 months);
	void step_year();
	// January of the first and December of the last year a savegame holds (16 bits).
	static constexpr sint32 FIRST_MONTH_COUNT = -32768 * 12;
	static constexpr sint32 LAST_MONTH_COUNT = 32767 * 12 + 11;
	void update_timeline_state();
	// The road cities lay this month: the settings' one, else the best road for 50 km/h.
	void pick_city_road();
	bool recalc_snowline();
	void announce_vehicles_of_the_month();               // season and snowline of the present tick; true when changed
	void dissolve_player(uint8 nr);
	weg_besch_t const* get_city_road() const { return city_road; }

	// The autosave's file, "save/autosave%02i.sve" by the month of the year.
	static void get_autosave_name(char* buf, size_t size, sint32 month_of_year);
	// Writes the world; silent saves show no message. The interrupt check
	// is off meanwhile, so no synchronous step runs while writing.
	bool speichern(char const* filename, loadsave_t::mode_t mode, char const* version, bool silent);
	// The stream form: the world's sections into a stream open for writing.
	// A list whose records cannot be written yet puts the stream into its
	// error state, so the file is not committed.
	void speichern(loadsave_t* file, bool silent);
	// Loads a savegame by name, or joins a server with "net:address"; true
	// when a world was loaded. A refused file leaves the old world, a file
	// damaged past its header leaves a valid empty world.
	bool laden(char const* filename);
	// The stream form; false (with an empty world) when the stream is damaged.
	bool laden(loadsave_t* file);
	// The text of the help window that lists the objects the last load
	// missed; empty when nothing was missing.
	char const* get_missing_paks_text() const { return missing_paks_text.c_str() ? missing_paks_text.c_str() : ""; }
	// The news text of the last load that failed; null after one that worked.
	char const* get_load_failure() const { return load_failure.c_str(); }
	void finish_squares_after_loading(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
	// The squares changed by the factories and convoys just read, for the
	// squares finished while the file was read.
	void reopen_factory_squares(square_finisher_t& finisher) const;
	void reopen_vehicle_squares(square_finisher_t& finisher) const;
	// Empties the world: players, lists, map. Settings and clock stay.
	void destroy();
	// A flat world of the settings' size at the water level with players 0
	// and 1: what is left after a damaged savegame.
	void make_empty_world();

	// One quarter turn clockwise of the whole map and all that stands on it.
	void rotate90();
	void rotate_squares(planquadrat_t* new_plan, sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
	uint8 get_rotation_at_load() const { return rotation_at_load; }
	// Savegames whose map has more squares are refused before anything is
	// allocated (tests and fuzzing lower it).
	static uint32 load_square_limit;

	// When the server last announced itself (platform milliseconds).
	uint32 get_last_announce_time() const { return last_announce_time; }
	void set_last_announce_time(uint32 ms) { last_announce_time = ms; }

	// ---- the main loop ----
	// Runs the game until a quit, a requested end (the result: true) or the
	// beginning of quit_month.
	bool interactive(uint32 quit_month);
	// Asks the loop to end; quit: the program ends after it.
	void stop_main_loop(bool quit);
	bool is_loop_end_requested() const { return loop_end_requested; }
	// Into the queue behind every command of the same or an earlier step; the
	// queue owns it.
	static void queue_world_command(network_world_command_t* cmd);
	static void drop_queued_commands();
	static uint32 get_queued_command_count() { return command_queue.get_count(); }
	// Carries out the queued commands whose step has come, in queue order.
	void do_queued_commands();
	// Leaves a network game that lost its synchronisation.
	void network_disconnect();
	// The pointer's drag with the right button moves the view.
	void scroll_view_by_drag(event_t const* ev);
	// Keys, the left-button release and the wheel of an event no window took.
	void interactive_event(event_t const& ev);
	// The pointer's square and height under the cursor; drags run the
	// selected tool's move.
	void move_cursor(event_t const& ev);
	koord get_pointer_square() const { return pointer_square; }
	// The start of the active local player's two-click action; invalid for none.
	koord3d get_two_click_start() const { return two_click_start; }
	void set_two_click_start(koord3d pos) { two_click_start = pos; }
	// Selects a tool for a player: in network games through a command,
	// else at once (local_set_werkzeug).
	void set_werkzeug(werkzeug_t* tool, spieler_t* sp);
	void local_set_werkzeug(werkzeug_t* tool, spieler_t* sp);
	// A world torn down or loaded: every player holds the query tool, the
	// tool before is not ended (what it began went with the old map).
	void reset_selected_tools();
	// The active player picks the query tool, with its cursor.
	void select_query_tool();
	void network_game_set_pause(bool pause, uint32 sync_step_count);
	// The player that was active when a network game was left.
	static uint8 get_last_active_player_nr() { return last_active_player_nr; }

	// ---- players of the world ----
	enum player_change_t { CHANGE_CREATE = 1, CHANGE_TOGGLE_FREEPLAY = 2, CHANGE_DELETE = 3 };
	// Whether the change is allowed and, with exec, done; public_unlocked
	// is decided by whoever runs the change (the server in network games).
	bool apply_player_change(uint8 kind, uint8 nr, uint16 param, bool public_unlocked, bool exec);
	// The windows' and scripts' entry: at once in a local game.
	void request_player_change(uint8 kind, uint8 nr, uint16 param, bool unlocked);
	// Makes the first slot from nr on that holds a player active; player 0
	// when changes are forbidden and the public player is locked.
	spieler_t* change_active_player(uint8 nr, bool silent);
	// The active player's selected tool sets the cursor up, which then goes to pos.
	void cursor_for_active_tool(koord3d pos);

	// The players' own password hashes, 15 slots of 20 bytes.
	void rdwr_password_hashes(loadsave_t* file);
	void clear_password_hashes();
	char const* get_last_save_name() const { return last_save_name.c_str(); }
	bool cannot_save() const { return nosave; }
	void set_nosave() { nosave = true; nosave_warning = true; }
	void set_nosave_warning() { nosave_warning = true; }
	bool get_nosave_warning() const { return nosave_warning; }

	sint32 record_speed_of(waytype_t wt) const;
	speed_record_t const& get_speed_record(uint32 kind) const { return speed_records[kind]; }
	// A convoy's fastest speed so far, reached at pos. Until convoys exist
	// the caller passes what the convoy would tell: the way type of its
	// first vehicle, its owner and its name.
	void check_speed_record(convoihandle_t cnv, waytype_t wt, spieler_t* cnv_owner, char const* cnv_name,
		sint32 speed, koord pos);

	// ---- season update of the squares ----
	sint32 get_season_passes_pending() const { return season_passes_pending; }
	void add_season_pass() { season_passes_pending++; }
	uint32 get_season_change_pos() const { return season_change_pos; }

	// ---- statistics ----
	sint64 const (*get_finance_history_year() const)[MAX_WORLD_COST] { return finance_history_year; }
	sint64 const (*get_finance_history_month() const)[MAX_WORLD_COST] { return finance_history_month; }
	sint64 get_finance_history_year(int year, int type) const { return finance_history_year[year][type]; }
	sint64 get_finance_history_month(int month, int type) const { return finance_history_month[month][type]; }
	void book_world_stat(sint64 amount, int type);
	void update_world_statistics();
	// Row 0 of the statistics as update_world_statistics computes it, into
	// the given rows: for windows, which must leave the world as it is.
	void compute_world_statistics(sint64* month_row, sint64* year_row) const;
	sint64 get_citizens_last_month() const { return citizens_last_month; }

	// ---- lists of the world ----
	vector_tpl<convoihandle_t> const& convoys() const { return convoy_list; }
	void register_convoi(convoihandle_t cnv);
	void unregister_convoi(convoihandle_t cnv)
	{
		convoy_list.remove(cnv);
		convoy_list_changes++;
	}
	// Counts every convoy registered and unregistered: lists of convoys see
	// a convoy replaced by another, which leaves the count as it was.
	uint32 get_convoy_list_changes() const { return convoy_list_changes; }
	slist_tpl<fabrik_t*> const& get_fab_list() const { return fab_list; }
	fabrik_t* get_fab(uint32 index) const { return index < fab_list.get_count() ? fab_list.at(index) : nullptr; }
	bool insert_factory(fabrik_t* fab);
	bool erase_factory(fabrik_t* fab);
	vector_tpl<ware_besch_t const*> const& get_used_goods_list();
	weighted_vector_tpl<stadt_t*> const& get_staedte() const { return staedte; }
	// Cities: adding one makes it a destination of every city; removing
	// one deletes it. The nearest city lies below a squared distance of
	// 99999999; the first in the list wins a tie.
	void insert_city(stadt_t* s);
	bool rem_stadt(stadt_t* s);
	stadt_t* find_nearest_city(koord k) const;
	// The past months and years of the statistics from the cities (old
	// savegames carry none).
	void rebuild_world_statistics();
	// Sums over the cities of one statistics row; every sum of what was
	// generated or needed starts at 1 so that ratios never divide by zero.
	// Summed wide: the statistics of a damaged game's cities may lie near the
	// end of 64 bits, and a world row holds the sum stopped at its ends.
	struct city_sums_t {
		__int128 citizens = 0, pas_transported = 0, pas_generated = 1, mail_transported = 0, mail_generated = 1;
		__int128 goods_received = 0, goods_needed = 1;
		void add(sint64 const* city_row);
		// The ratios and the generated counts of one world row.
		void fill_ratios(sint64* world_row) const;
		static sint64 bounded(__int128 value);
		// part in 1/10000 of whole (which is at least 1).
		static sint64 per_10000(__int128 part, __int128 whole);
	};
	weighted_vector_tpl<gebaeude_t*> const& get_ausflugsziele() const { return ausflugsziele; }
	void add_label(koord k) { label_list.append_unique(k); }
	void remove_label(koord k) { label_list.remove(k); }
	slist_tpl<koord> const& get_label_list() const { return label_list; }

	static void note_missing_pak(char const* name, missing_level_t level);
	static plainstringhashtable_tpl<missing_level_t> const& get_missing_objects() { return missing_objects; }
	static void clear_missing_objects() { missing_objects.clear(); }

	uint8 get_active_player_nr() const { return active_player_nr; }
	spieler_t* get_active_player() const { return spieler[active_player_nr]; }
	werkzeug_t* get_werkzeug(uint8 nr) const { return werkzeug[nr % MAX_PLAYER_COUNT]; }
	pwd_hash_t const& get_player_password_hash(uint8 nr) const { return player_password_hash[nr % MAX_PLAYER_COUNT]; }
	void store_player_password_hash(uint8 nr, pwd_hash_t const& hash) { player_password_hash[nr % MAX_PLAYER_COUNT] = hash; }

	// ---- counters of network play ----
	uint8 get_schedule_counter() const { return schedule_counter; }
	void increment_schedule_counter();  // simulation code only, never interactive code
	uint32 get_map_counter() const { return map_counter; }
	void set_map_counter(uint32 counter) { map_counter = counter; }

	// Tourist attractions, weighted by their building level.
	void add_attraction(gebaeude_t* gb);
	void remove_attraction(gebaeude_t* gb);

	// Every ground's image anew (display changes); marks the world dirty.
	void update_map();
	// The callback on every ground of the squares from x_min, y_min to
	// below x_max, y_max: in 128 x 128 blocks when the map was turned an
	// odd number of times since loading, else row by row.
	template<class F> void run_over_map(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max, F f)
	{
		if (((rotation_at_load + settings.get_rotation()) & 1) != 0) {
			for (sint32 bx = x_min; bx < x_max; bx += 128) {
				for (sint32 by = y_min; by < y_max; by += 128) {
					for (sint32 y = by; y < by + 128 && y < y_max; y++) {
						for (sint32 x = bx; x < bx + 128 && x < x_max; x++) {
							visit_grounds((sint16)x, (sint16)y, f);
						}
					}
				}
			}
			return;
		}
		for (sint32 y = y_min; y < y_max; y++) {
			for (sint32 x = x_min; x < x_max; x++) {
				visit_grounds((sint16)x, (sint16)y, f);
			}
		}
	}
	void set_rotation_at_load(uint8 r) { rotation_at_load = r; }

	// The mean of three corner heights to the nearest whole height, halves up.
	static sint8 mean_corner_height(sint8 a, sint8 b, sint8 c)
	{
		return (sint8)((2 * (a + b + c) + 771) / 6 - 128);
	}

	// Plays a sound for an event at a square, by its distance from the
	// cursor; true when within 24 squares of it.
	bool play_sound_at(koord pos, uint16 sound) const;

	// ---- view ----
	void set_view(karte_ansicht_t* v) { view = v; }
	karte_ansicht_t* get_view() const { return view; }
	convoihandle_t get_follow_convoi() const { return follow_convoi; }
	void set_follow_convoi(convoihandle_t cnv) { follow_convoi = cnv; }
	void mute_sound(bool mute) { sound_enabled = !mute; }
	bool is_sound_enabled() const { return sound_enabled; }
	message_t* get_message() const { return message; }
	scenario_t* get_scenario() const { return scenario; }
	// Replaces the scenario; the world owns the new one.
	void set_scenario(scenario_t* s);
	zeiger_t* get_zeiger() const { return zeiger; }
	void set_zeiger(zeiger_t* z) { zeiger = z; }

	// Moves the view; pixel offsets fold into whole squares.
	void set_world_position(koord pos, sint16 xoff, sint16 yoff);
	koord calc_world_position(koord3d pos) const;
	void set_world_position_3d(koord3d pos);
	// Keeps the followed convoy's first vehicle at the view's centre.
	void follow_convoy_view();
	void set_scroll_lock(bool lock);
	bool get_scroll_lock() const { return scroll_lock; }
	void set_area_marked(koord3d pos, koord size, bool mark);

	// The checklist ring of the last 64 synchronous steps.
	bool is_checklist_available(uint32 step) const { return step + CHECKLIST_COUNT > sync_steps; }
	checklist_t const& get_checklist_at(uint32 step) const { return checklists[step % CHECKLIST_COUNT]; }
	void set_checklist_at(uint32 step, checklist_t const& c) { checklists[step % CHECKLIST_COUNT] = c; }
	checklist_t const& get_last_checklist() const { return checklists[sync_steps % CHECKLIST_COUNT]; }
	uint32 get_last_checklist_sync_step() const { return sync_steps; }

private:
	// Finishes squares while the file is still read, with the snow line and
	// season the world will have once it is read.
	friend class square_finisher_t;

	// Whether every factory lies as its layout does (fabrik_t::lies_across_its_layout).
	bool factories_lie_as_built() const;
	// A table of squares for a new map. The table of the map that went is
	// kept, emptied, until the next map: one of its size takes it whole,
	// without giving its memory back and asking for it again.
	planquadrat_t* take_square_table(size_t squares);

	settings_t settings;
	spieler_t* spieler[MAX_PLAYER_COUNT];
	koord size;                 // squares in x and y, and the largest grid coordinate
	koord max_square;           // size - 1
	sint32 size_max;
	planquadrat_t* plan;        // row after row
	planquadrat_t* spare_plan = nullptr;  // emptied, while plan is null
	size_t spare_squares = 0;
	sint8* corner_heights;      // (size.x + 1) * (size.y + 1), row after row
	marker_t marker;
	bool tearing_down = false;
	planquadrat_t::plain_count_t plain_marks;
	sint8 grundwasser;          // from the settings until world creation sets it
	sint16 snowline;            // the settings' winter snowline above the water level
	uint8 season;
	uint8 climate_by_height[32];
	bool dirty;
	bool simple_drawing = false;
	koord world_position;
	koord view_ij_offset;
	sint16 x_off;
	sint16 y_off;
	uint8 step_mode;
	checklist_t checklists[CHECKLIST_COUNT];

	// One list of stepped objects with the changes made while it is stepped.
	struct sync_list_t {
		slist_tpl<sync_steppable*> pending_add;
		slist_tpl<sync_steppable*> pending_remove;
		vector_tpl<sync_steppable*> list;
		bool busy = false;
		uint32 stepping = 0;                     // index of the object being stepped
	};
	bool add_to(sync_list_t& l, sync_steppable* obj);
	bool remove_from(sync_list_t& l, sync_steppable* obj);
	static void apply_pending(sync_list_t& l);
	void step_list(sync_list_t& l, long delta_t);
	void step_buildings(long delta_t);
	void move_clock_back_of_buildings(uint32 dropped);  // the clock started again this much lower
	void frame_statistics();
	void recalc_images_after_change(sint16 x, sint16 y);  // the square and its east and south neighbours
	// The players' windows go before anything they show: the world is going.
	void close_players_windows() const;
	void delete_players();
	void reset_creation_tables();                         // a new world's speeds, records, rings, statistics, handle tables, lanes
	void meet_old_edge(sint16 w, sint16 h);               // new corners follow the old map's edge
	void extend_catchment(sint16 w, sint16 h);            // stops near the old edge cover new squares
	void season_pass();

	bool read_world(loadsave_t* file);  // the sections after the tear-down
	// The power nets and transformer lists of the world that went, numbered from 1 again.
	static void forget_power_nets();
	bool read_factories(loadsave_t* file, sint32 count);
	bool read_stops(loadsave_t* file);
	bool read_convoys(loadsave_t* file);
	void finish_loaded_stops();
	void remove_stops_without_owner_or_tiles();
	void finish_loaded_convoys();
	void show_missing_paks() const;
	// Server, client or local step mode once a game file was read.
	void enter_step_mode_after_loading(bool read_hashes, koord keep_view);
	mutable plainstring missing_paks_text;
	plainstring load_failure;
	uint32 loaded_version = 0;           // of the savegame being finished
	uint32 last_announce_time = 0;
	bool loop_end_requested = false;
	void play_ambient_sound();
	// The received commands of one pass of the loop, with the client's time
	// difference to the server.
	void receive_network_commands(sint32& time_correction);
	// Whether a queued check or tool command agrees with this copy's
	// checklists; a client that disagrees leaves the game.
	bool checklist_allows(network_world_command_t* c);
	void handle_key(event_t const& ev);
	void use_tool_at_cursor();
	koord pointer_square = koord(0, 0);
	koord3d two_click_start = koord3d::invalid;
	uint32 last_cursor_buttons = 0;
	bool drag_permitted = false;
	static slist_tpl<network_world_command_t*> command_queue;
	static uint8 last_active_player_nr;

	template<class F> void visit_grounds(sint16 x, sint16 y, F& f)
	{
		planquadrat_t const& pl = plan[x + y * size.x];
		for (uint32 i = 0; i < pl.get_boden_count(); i++) {
			f(pl.get_boden_bei(i));
		}
	}

	werkzeug_t* werkzeug[MAX_PLAYER_COUNT] = {};
	pwd_hash_t player_password_hash[MAX_PLAYER_COUNT];
	uint8 rotation_at_load = 0;
	uint8 schedule_counter = 0;
	uint32 map_counter = 0;

	sync_list_t sync_main;
	sync_list_t sync_clouds;
	slist_tpl<sync_steppable*> sync_buildings_pending_add;
	slist_tpl<sync_steppable*> sync_buildings_pending_remove;
	ptrhashtable_tpl<sync_steppable*, sync_steppable*> sync_buildings;
	bool building_list_busy = false;

	vector_tpl<convoihandle_t> convoy_list;
	uint32 convoy_list_changes = 0;
	slist_tpl<fabrik_t*> fab_list;
	vector_tpl<ware_besch_t const*> used_goods_cache;
	weighted_vector_tpl<gebaeude_t*> ausflugsziele;
	slist_tpl<koord> label_list;
	weighted_vector_tpl<stadt_t*> staedte;
	sint64 citizens_last_month = 0;
	sint64 finance_history_year[MAX_WORLD_HISTORY_YEARS][MAX_WORLD_COST];
	sint64 finance_history_month[MAX_WORLD_HISTORY_MONTHS][MAX_WORLD_COST];
	speed_record_t speed_records[MAX_SPEED_RECORDS];
	sint32 average_speed[8];
	weg_besch_t const* city_road = nullptr;

	karte_ansicht_t* view = nullptr;
	message_t* message;
	scenario_t* scenario;
	zeiger_t* zeiger = nullptr;
	convoihandle_t follow_convoi;
	bool scroll_lock = false;
	bool sound_enabled = true;
	bool nosave = false;
	bool nosave_warning = false;
	plainstring last_save_name;
	uint8 active_player_nr = 0;

	sint32 season_passes_pending = 0;
	uint32 season_change_pos = 0;

	uint32 ticks;
	uint32 last_step_ticks = 0;
	uint32 next_month_ticks = 0;
	sint32 time_multiplier = 16;
	uint32 sync_steps;
	uint8 frames_since_step = 0;
	uint32 fixed_ratio_frame_time = 100;
	uint32 realFPS = 0;
	uint32 kolloops = 60;
	uint32 frame_time_ring[32];
	uint32 step_time_ring[32];
	uint8 frame_ring_pos = 0;
	uint32 last_loop_time = 0;
	uint32 next_step_due = 0;
	uint32 schlaf_zeit = 0;
	bool fast_forward_unthrottled = false;
	uint32 ambient_sound_time = 0;
	uint32 ambient_sound_wait = 13000;
	sint16 simple_drawing_threshold;  // the tile size at or below which drawing is simple now
	sint32 current_month;
	sint32 last_month = 0;
	sint32 last_year = 0;
	sint32 locality_factor = 0;
	sint32 steps = 0;
	uint32 ticks_per_world_month_shift = 20;
	uint32 ticks_per_world_month = 1u << 20;

	static plainstringhashtable_tpl<missing_level_t> missing_objects;
};

#endif
