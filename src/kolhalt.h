#ifndef KOLHALT_H
#define KOLHALT_H

#include "boden/wege/waytype.h"
#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "koldings.h"
#include "koltypes.h"
#include "kolware.h"
#include "linehandle_t.h"
#include "tpl/minivec_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class cbuffer_t;
class fabrik_t;
class grund_t;
class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;
class ware_besch_t;

/**
 * A stop: ground tiles of one owner that act as one station, with one name
 * (the text of its first tile's ground), one store of waiting goods and
 * one set of statistics. Stops are made only by create_halt and ended only
 * by destroy_halt; everything else holds a halthandle_t. The class-wide
 * list of all stops and the table of names live here too.
 */
class haltestelle_t
{
public:
	// The window ids of the stop's information and detail windows, plus its id.
	static constexpr sint32 magic_halt_info = 131247;
	static constexpr sint32 magic_halt_detail = 196783;

	// Station kinds, one bit each.
	enum stationtyp {
		invalid = 0, loadingbay = 1, railstation = 2, dock = 4, busstop = 8, airstop = 16,
		monorailstop = 32, tramstop = 64, maglevstop = 128, narrowgaugestop = 256
	};

	enum { MAX_MONTHS = 12, MAX_HALT_COST = 8 };
	enum { INFO_MAGIC = 131247, DETAIL_MAGIC = 196783 };  // plus the stop id
	enum { STATUS_COLOUR_NEW = 171 };

	// One ground of the stop and the convoy that reserved it for loading.
	struct tile_t
	{
		grund_t* grund;              // not owned
		convoihandle_t reservation;  // unbound while free

		tile_t() : grund(nullptr) {}
		explicit tile_t(grund_t* gr) : grund(gr) {}
		bool operator==(tile_t const& o) const { return grund == o.grund; }
		bool operator!=(tile_t const& o) const { return grund != o.grund; }
	};

	// ---- life ----
	// The refusal of a tool that needs a new stop when every handle is taken.
	static constexpr char const* no_free_handle = "Stop handles exhausted!";
	// A new stop of owner at pos, without tiles, name or station type;
	// unbound when every stop handle is taken.
	static halthandle_t create_halt(karte_t* welt, koord pos, spieler_t* sp);
	// A stop read from a savegame record, in the list of all stops; check
	// the stream's error state afterwards.
	static halthandle_t create_halt_from_save(karte_t* welt, loadsave_t* file);
	// Destroys the stop behind the handle; nothing for an unbound one.
	static void destroy_halt(halthandle_t h);
	// destroy_halt for each in turn, with one pass over all stops and
	// convoys for all of them (a company's liquidation).
	static void destroy_halts(vector_tpl<halthandle_t> const& halts);
	// Destroys every stop; the world's tear-down.
	static void destroy_all(karte_t* welt);
	// Removes the stop part at pos for sp, destroying the stop with its last
	// tile; false without ground or stop there.
	static bool remove(karte_t* welt, spieler_t* sp, koord3d pos);
	// After the world's station coverage changed from old_radius: every
	// stop reaches the squares and factories of the new radius, no farther.
	static void follow_station_coverage(karte_t* welt, int old_radius);

	// ---- lookup and class-wide state ----
	// The stop at pos that sp (null: anyone) may use: the ground's own, or on
	// water the nearest covering dock of sp, else of the public player.
	static halthandle_t lookup_halt_at(karte_t const* welt, koord3d pos, spieler_t const* sp);
	static karte_t* get_welt() { return welt; }
	static slist_tpl<halthandle_t> const& get_alle_haltestellen() { return alle_haltestellen; }
	// The stop step's place in the list of all stops; at the start again
	// whenever a stop goes, as its node may be the one it stood on.
	static slist_tpl<halthandle_t>::iterator get_step_iterator() { return all_halts_iter; }
	static void reset_reconnect_counter();
	static uint8 get_reconnect_counter() { return reconnect_counter; }
	static vector_tpl<linehandle_t> const& get_lines_to_update() { return lines_to_update; }
	static vector_tpl<convoihandle_t> const& get_convoys_to_update() { return convoys_to_update; }
	// A handle for an id read from a packet or savegame: unbound unless a
	// stop holds that id now.
	static halthandle_t get_halt_by_id(uint16 id);

	// ---- tiles ----
	slist_tpl<tile_t> const& get_tiles() const { return tiles; }
	bool has_tiles() const { return !tiles.empty(); }
	koord get_init_pos() const { return init_pos; }  // the first tile's square; invalid without
	koord3d get_first_tile_pos3d() const;            // invalid without tiles
	koord get_first_tile_pos() const;
	// The square of the tile nearest to p (|dx| + |dy|), the earlier tile on
	// a tie; the invalid koord without tiles.
	koord get_nearest_tile_pos(koord p) const;
	grund_t* find_ground_with_way(waytype_t wt) const;  // first tile with such a way

	bool add_grund(grund_t* gr);  // false when gr is a tile already
	bool rem_grund(grund_t* gr);  // false when gr is no tile
	// The station type, enabled goods and capacities from all tiles again;
	// every tile's ground takes the stop again (water needs a dock).
	void rebuild_station_type();
	void mark_coverage_area(bool mark) const;
	void verbinde_fabriken();      // the served factories anew
	void detach_from_factories();  // before the map turns
	void remove_factory(fabrik_t* fab) { fab_list.remove(fab); }
	slist_tpl<fabrik_t*> const& get_fab_list() const { return fab_list; }

	// ---- savegame record (kolhalt_rdwr.cc) ----
	void rdwr(loadsave_t* file);
	// After the whole world is read: goods resolved and merged, station
	// type and a unique name again.
	void laden_abschliessen();

	// ---- queries ----
	spieler_t* get_besitzer() const { return besitzer_p; }
	void set_besitzer(spieler_t* sp) { besitzer_p = sp; }
	uint32 get_station_type() const { return station_type; }
	void set_station_type(uint32 t) { station_type = t; }
	uint32 get_capacity(uint8 i) const { return capacity[i < 3 ? i : 2]; }
	bool get_pax_enabled() const { return enabled_goods & 1; }
	bool get_post_enabled() const { return enabled_goods & 2; }
	bool get_ware_enabled() const { return enabled_goods & 4; }
	uint8 get_enabled_goods() const { return enabled_goods; }
	bool is_enabled(uint8 catg_index) const;
	bool is_enabled(ware_besch_t const* wtyp) const;
	uint8 get_status_farbe() const { return status_farbe; }
	halthandle_t get_self() const { return self; }

	// ---- statistics and texts ----
	// Rows of the monthly statistics.
	enum {
		HALT_ARRIVED = 0, HALT_DEPARTED = 1, HALT_WAITING = 2, HALT_HAPPY = 3, HALT_UNHAPPY = 4,
		HALT_NOROUTE = 5, HALT_CONVOIS_ARRIVED = 6, HALT_WALKED = 7
	};
	sint64 get_finance_history(int month, int cost) const { return finance_history[month][cost]; }
	sint64 const (*get_finance_history() const)[MAX_HALT_COST] { return finance_history; }
	void book(sint64 amount, int cost);  // into the current month; cost below 8
	void clear_statistics();
	// Happy and unhappy counts recompute the status colour, which depends on them.
	void book_pax_happy(sint32 n);
	void book_pax_unhappy(sint32 n);
	void book_pax_no_route(sint32 n) { book(n, HALT_NOROUTE); }
	void book_pax_walked(sint32 n) { book(n, HALT_WALKED); }
	sint32 get_pax_happy() const { return (sint32)finance_history[0][HALT_HAPPY]; }
	sint32 get_pax_unhappy() const { return (sint32)finance_history[0][HALT_UNHAPPY]; }
	sint32 get_pax_no_route() const { return (sint32)finance_history[0][HALT_NOROUTE]; }
	// The month change: the crowded news for the active player's stop, then
	// the rows roll; the waiting amount carries over.
	void neuer_monat();
	void write_pax_info(cbuffer_t& buf) const;
	// Rebuilds the waiting-goods text only when the goods changed since the
	// last call; otherwise buf keeps what it holds.
	void write_freight_info(cbuffer_t& buf);
	void write_short_freight_info(cbuffer_t& buf) const;
	uint8 get_sortby() const { return sortby; }
	void set_sortby(uint8 s) { sortby = s; freight_text_stale = true; }

	// The stop's information window; a second request raises the open one.
	void open_info_window();

	// ---- names ----
	// The text of the first tile's ground: "Unnamed" without tiles, "Unknown"
	// when that ground carries no text. Not translated.
	char const* get_name() const;
	void set_name(char const* name);  // null clears it
	// A new unique name for a stop at pos with a stop-type word ("H", "BF",
	// "Dock", "Airport"); the caller frees it.
	char* generate_name(koord pos, char const* typ) const;
	// The name a stop near a city takes: the city's name, its limits and its
	// town-hall square given (the map's rotation is the world's).
	char* generate_name_near_city(koord pos, char const* typ, char const* city_name, koord linksoben,
	                              koord rechtsunten, koord hall) const;
	static int count_printf_params(char const* text);  // "%%" counts as none

	// ---- public stops and rotation ----
	void make_public(spieler_t* actor);
	sint64 get_public_cost() const;  // monthly maintenance of the buildings
	void rotate90(sint16 y_size);

	// ---- waiting goods ----
	// Whether the stop keeps a list for the goods' category (even an empty one).
	bool gibt_ab(ware_besch_t const* wtyp) const;
	uint32 count_waiting(ware_besch_t const* wtyp) const;
	// The amount of the first packet of those goods for that square, an
	// empty slot included.
	uint32 count_waiting_for_pos(ware_besch_t const* wtyp, koord zielpos) const;
	bool is_overcrowded(uint8 catg_index) const { return (overcrowded_flags[catg_index >> 3] >> (catg_index & 7)) & 1; }
	// Into the first empty slot of its category, else appended; no merging.
	void store_goods(ware_t const& w);
	// Adds the packet to a waiting one of the same destination; false when none.
	bool merge_into_waiting(ware_t& w);
	// A packet routed from here begins its journey; the amount is returned.
	uint32 starte_mit_route(ware_t w);
	// A vehicle unloads the packet here: delivered, changing vehicles or
	// dropped without a route. The amount is returned for the caller's books.
	uint32 liefere_an(ware_t w);
	// Moves waiting packets of the goods for the coming stops of fpl (up to
	// the next visit here) into out, at most maximum units.
	void take_goods(slist_tpl<ware_t>& out, ware_besch_t const* wtyp, uint32 maximum, schedule_t const* fpl,
	                spieler_t const* sp);
	void deliver_to_factory(ware_t const& w) const;
	// A factory takes up to amount of its waiting goods back into w.
	bool take_back_goods(ware_t& w, uint32 amount);
	void bescheid_station_voll();  // a factory found the stop full
	void move_goods_to(halthandle_t other);
	vector_tpl<ware_t> const* get_waiting_goods(uint8 catg_index) const;
	// Pedestrians around pos, up to four a square; the count not placed.
	static int spawn_pedestrians(karte_t* welt, koord3d pos, int count);
	// The status colour, the overcrowded bits and the waiting total anew.
	void recalc_status_farbe();
	// Above the stop's name at screen position x, y: a bar for each goods
	// kind it stores, as high as its share of the capacity, and the status strip.
	void display_waiting_bars(sint16 x, sint16 y) const;

	// ---- convoys loading here ----
	// The convoy is served with the others in the queue, at most once a world step.
	void queue_for_loading(convoihandle_t cnv);

	// ---- services calling here ----
	// Lines and line-less convoys whose schedules call at the stop; each at
	// most once. The schedule counter is the caller's to raise.
	void add_line(linehandle_t line);
	void remove_line(linehandle_t line);
	void add_convoy(convoihandle_t cnv);
	void remove_convoy(convoihandle_t cnv);
	vector_tpl<linehandle_t> const& get_serving_lines() const { return serving_lines; }
	vector_tpl<convoihandle_t> const& get_serving_convoys() const { return serving_convoys; }

	// ---- connections between stops ----
	// One edge of the goods graph: a stop that some service carries a goods
	// category to from here, and what getting there costs.
	struct connection_t
	{
		halthandle_t halt;
		uint16 weight;

		connection_t() : halt(), weight(0) {}
		connection_t(halthandle_t halt_, uint16 weight_) : halt(halt_), weight(weight_) {}

		bool operator==(connection_t const& o) const { return halt == o.halt; }
		bool operator!=(connection_t const& o) const { return halt != o.halt; }
		// By ascending stop id.
		static bool compare(connection_t const& a, connection_t const& b) { return a.halt.get_id() < b.halt.get_id(); }
	};

	// The edges of one goods category index, whether goods of it change
	// services here, and the connected part of the graph holding the stop.
	struct link_t
	{
		vector_tpl<connection_t> connections;  // each stop once, by ascending id
		bool is_transfer = false;
		sint16 component_id = -1;  // -1 while undecided

		void clear()
		{
			connections.clear();
			is_transfer = false;
			component_id = -1;
		}
	};

	// What one service (a line or a convoy without a line) offers a stop:
	// whose stops it may use, where it calls and what it carries.
	struct service_t
	{
		spieler_t const* owner;
		schedule_t const* fpl;
		minivec_tpl<uint8> const* catgs;
	};

	// This stop's connections anew from its lines and line-less convoys;
	// the schedule entries walked, the measure of the work done.
	sint32 collect_connections();
	// The same from the services given.
	sint32 collect_connections(vector_tpl<service_t> const& services);

	vector_tpl<connection_t> const& get_connections(uint8 catg_index) const;
	vector_tpl<connection_t> const& get_pax_connections() const { return get_connections(0); }
	vector_tpl<connection_t> const& get_mail_connections() const { return get_connections(1); }
	bool is_transfer(uint8 catg_index) const;
	sint16 get_component_id(uint8 catg_index) const;
	// 1 in the same connected part, 0 not (nor with an unbound stop or
	// without connections of the category), -1 while either is undecided.
	sint8 is_connected(halthandle_t other, uint8 catg_index) const;

	// Numbers the connected parts of every category: each part by the id of
	// the first of its stops in the list of all stops.
	static void assign_connected_components();
	void mark_connected_component(uint8 catg_index, uint16 comp);

	// The stop's share of one stop step in the phase given; true when it is
	// done with the phase.
	bool step(uint8 status, sint16& budget);
	// Once per slow step: the queued freight checks, then within a budget of
	// 128 the rebuild of every stop's connections after a schedule change,
	// the numbering of the parts, and the re-routing of the waiting goods.
	static void step_all_halts();
	// 0 idle, 1 rebuilding connections, 2 re-routing goods.
	static uint8 get_rerouting_status() { return rerouting_status; }

	// ---- routing goods between stops ----
	enum routing_result_t { ROUTE_NONE = 0, ROUTE_FOUND = 1, ROUTE_WALKING = 2, ROUTE_CROWDED = 8 };

	// Routes a new packet (goods and destination square set) from the
	// start stops to a stop covering its destination, setting its final
	// and next stops, and those of the return packet when given.
	static int search_route(halthandle_t const* starts, uint16 start_count, bool no_routing_over_overcrowding,
	                        ware_t& ware, ware_t* return_ware = nullptr);
	// Routes a packet waiting here; its stops stay unbound without a route.
	// A call for the same stop and category as the search before continues it.
	void route_from_here(ware_t& ware);
	// Routes the waiting goods again, category by category, within the
	// budget; true when all are done, false to continue at the next call.
	bool reroute_waiting_goods(sint16& budget);
	// Nodes left in the open list of the search route_from_here may continue.
	static uint32 get_pending_route_nodes();

	// ---- loading positions of road vehicles and aircraft ----
	bool is_reservable(grund_t const* gr, convoihandle_t cnv) const;
	bool reserve_position(grund_t* gr, convoihandle_t cnv);
	bool unreserve_position(grund_t* gr, convoihandle_t cnv);
	bool has_free_position(waytype_t w, convoihandle_t cnv, ding_t::typ d) const;

	// A node of the goods route search, held by value in its heap: the stop
	// reached and the accumulated weight of the way to it, the heap's key.
	struct route_node_t
	{
		halthandle_t halt;
		uint16 weight;

		route_node_t() : halt(), weight(0) {}
		route_node_t(halthandle_t halt_, uint16 weight_) : halt(halt_), weight(weight_) {}

		uint16 operator*() const { return weight; }
	};

protected:
	// A bare record outside the world's list; create_halt completes it.
	// Derived test fixtures lay their tiles directly.
	haltestelle_t();
	~haltestelle_t();  // frees the goods lists only; destroy_halt undoes the rest

	haltestelle_t(haltestelle_t const&) = delete;
	haltestelle_t& operator=(haltestelle_t const&) = delete;

	koord init_pos = koord::invalid;  // kept equal to the first tile's square
	slist_tpl<tile_t> tiles;          // the first tile carries the name

private:
	void rdwr_id(loadsave_t* file);
	void read_tiles(loadsave_t* file);
	void read_goods(loadsave_t* file);
	void write_goods(loadsave_t* file);
	// "y" and the count of the block's packets in the version's width.
	static void write_goods_block_head(loadsave_t* file, uint32 count);
	// A loaded list has no empty slots: a packet goes on its end.
	void append_loaded_goods(ware_t const& w);
	// Packets of one destination become one, as far as the amount holds.
	static void merge_same_destinations(vector_tpl<ware_t>& list);
	void rdwr_statistics(loadsave_t* file);
	void merge_loaded_goods();
	void finish_loaded_name();

	void add_tile_to_station_type(grund_t* gr);
	void reset_station_type();
	tile_t* find_tile(grund_t const* gr);
	tile_t const* find_tile(grund_t const* gr) const;
	// Hands the stop's tiles, statistics and goods to this stop (the merge).
	void absorb(halthandle_t h, spieler_t* public_player);
	static void destroy(halthandle_t h, bool sweep);
	void teardown(bool sweep);
	void report_list_entries(uint32 found) const;  // an error unless found once
	void release(bool sweep);  // all of teardown after leaving the list
	// Every holder that may outlive the stops marked in gone (by id) lets
	// go of their ids (see teardown).
	static void unbind_holders(karte_t* welt, vector_tpl<bool> const& gone);
	// This stop's goods and connections let go of the stops that are going.
	void forget_halts(vector_tpl<bool> const& gone);
	// Coverage of one tile's square: added to or taken from the lists.
	void add_coverage(koord p);
	void remove_coverage(koord p);
	void change_coverage(koord p, bool add);  // the squares in reach of p, both ways
	char const* name_candidate(char const* text) const;  // the text when free, else null

	sint64 finance_history[MAX_MONTHS][MAX_HALT_COST] = {};
	uint8 status_farbe = STATUS_COLOUR_NEW;
	uint32 capacity[3] = { 0, 0, 0 };
	uint8 overcrowded_flags[32] = {};  // one bit for every category index there can be
	slist_tpl<convoihandle_t> loading_queue;
	sint32 loading_queue_step = 0;
	halthandle_t self;
	vector_tpl<ware_t>** waiting_goods = nullptr;  // one per category index, null until used
	// Loading games before 0.110.6: waiting packets with the squares of their
	// stops, stored once the stops stand on the map.
	struct loaded_packet_t
	{
		ware_t ware;
		ware_t::old_links_t links;
	};
	vector_tpl<loaded_packet_t> loaded_packets;
	uint8 waiting_goods_count = 0;
	slist_tpl<fabrik_t*> fab_list;  // not owned
	spieler_t* besitzer_p = nullptr;
	uint32 station_type = invalid;
	uint8 reroute_resume_catg = 255;
	uint8 enabled_goods = 0;  // 1 passengers, 2 mail, 4 goods, 8 crowded this month
	uint8 sortby = 0;
	bool freight_text_stale = true;
	vector_tpl<linehandle_t> serving_lines;       // lines whose convoys call here
	vector_tpl<convoihandle_t> serving_convoys;   // convoys without a line

	static slist_tpl<halthandle_t> alle_haltestellen;
	static slist_tpl<halthandle_t>::iterator all_halts_iter;
	static stringhashtable_tpl<halthandle_t> name_table;
	static vector_tpl<linehandle_t> lines_to_update;
	static vector_tpl<convoihandle_t> convoys_to_update;
	static karte_t* welt;
	static uint8 reconnect_counter;
	static uint8 rerouting_status;

	// ---- connections ----
	link_t* category_links = nullptr;  // one per category index
	uint8 category_link_count = 0;
	sint32 collect_service(service_t const& service);
	// Whether an entry of fpl resolves to this stop for sp.
	bool is_called_at(schedule_t const* fpl, spieler_t const* sp) const;
	// A new tile: the lines and line-less convoys whose schedules call here
	// join the services. A tile gone: those that no longer do leave them
	// and have their freight checked by the stop step.
	void register_services();
	void unregister_lost_services();

	// ---- route search, shared by both searches ----
	// Per stop id: how the current search reached the stop. Valid only while
	// the stop's marker equals visit_round.
	struct halt_data_t
	{
		halthandle_t transfer;  // the stop before on the way here
		uint16 lowest_weight;   // 0: finished
		uint16 depth : 14;      // legs from the start
		uint16 destination : 1;
		uint16 overcrowded : 1;
	};
	static halt_data_t halt_data[65536];
	static uint8 visit_marks[65536];
	static uint8 visit_round;
	static halthandle_t previous_search_start;
	static uint8 previous_search_catg;
	static void advance_visit_round();
	// For every new stop: no search has seen it, and none is continued for
	// it, whatever a stop of the same id left behind.
	static void forget_visits(uint16 id);
};

#endif
