#ifndef PLAYER_AI_GOODS_H
#define PLAYER_AI_GOODS_H

#include <initializer_list>

#include "ai.h"
#include "../convoihandle_t.h"
#include "../linehandle_t.h"
#include "../tpl/vector_tpl.h"

class fabrik_t;
class vehikel_besch_t;
class ware_besch_t;
class weg_besch_t;
class werkzeug_t;

/**
 * The freight computer player: completes the supply chains of consumer
 * factories with train or truck connections and retires convoys that make
 * no money. It plans one state per step.
 */
class ai_goods_t : public ai_t
{
public:
	// A connection given up: supplier, consumer, goods.
	struct fabconnection_t
	{
		fabrik_t const* fab1;
		fabrik_t const* fab2;
		ware_besch_t const* ware;
		fabconnection_t(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware) :
			fab1(fab1), fab2(fab2), ware(ware)
		{
		}
		bool operator==(fabconnection_t const& o) const { return fab1 == o.fab1 && fab2 == o.fab2 && ware == o.ware; }
	};

	// Fixed width: a loaded value outside the machine is still a value, reported by the step.
	enum zustand : sint32 {
		NR_PICK_ROOT = 0, NR_FIND_LINK = 1, NR_PLAN_LINK = 2, NR_BUILD_RAIL = 3, NR_BUILD_ROAD = 4,
		NR_BUILD_SHIP = 5, NR_UNDO_LINK = 6, NR_RAIL_OPENED = 7, NR_ROAD_OPENED = 8, NR_RESERVED = 9,
		NR_CHECK_CONVOYS = 10
	};

	ai_goods_t(karte_t* welt, uint8 nr);
	~ai_goods_t() override;

	void set_active(bool on) override;
	uint8 get_ai_id() const override { return 2; }
	void neues_jahr() override;
	void rdwr(loadsave_t* file) override;
	void rotate90(sint16 y_size) override;
	void notify_factory(notification_factory_t flag, fabrik_t const* fab) override;
	// One planning state per call, once the waiting time is over.
	void step() override;
	// A convoy of this player that finds no route while the player plans
	// on its own dismantles itself.
	void bescheid_vehikel_problem(convoihandle_t cnv, koord3d pos) const override;
	// Air transport stays off whatever is asked.
	void set_air_transport(bool) override {}

	zustand get_state() const { return state; }
	fabrik_t const* get_root() const { return root; }
	fabrik_t const* get_start() const { return start; }
	fabrik_t const* get_ziel() const { return ziel; }
	ware_besch_t const* get_freight() const { return freight; }
	vehikel_besch_t const* get_rail_engine() const { return rail_engine; }
	sint32 get_next_work_step() const { return next_work_step; }
	koord get_platz1() const { return platz1; }
	koord get_size1() const { return size1; }
	koord get_platz2() const { return platz2; }
	koord get_size2() const { return size2; }
	koord get_harbour_pos() const { return harbour_pos; }
	slist_tpl<fabconnection_t*> const& get_forbidden_connections() const { return forbidden_connections; }

	// Gives the connection up for good (until a new year forgets it).
	void forbid_connection(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware);
	bool is_forbidden(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware) const;

	// Links missing in the supply tree below fab; -1 when some input of it
	// (or below it) cannot be supplied at all.
	sint32 count_missing_links(fabrik_t const* fab) const;
	// A link to build below fab: sets start, ziel and freight.
	bool find_missing_link(fabrik_t* fab);
	// Appends every square within d of each square listed at the call.
	static void grow_square_list(vector_tpl<koord>& list, uint32 d);
	// The two station sites of a connection: road stops for length 0, else a
	// rail station of that many squares. Marks them.
	bool suche_platz1_platz2(fabrik_t* qfab, fabrik_t* zfab, int length);
	// Levels the sites and builds the station tracks and the track between.
	bool create_simple_rail_transport();
	// Station tiles along the track leaving pos; how many wagons fit.
	sint32 build_station_platform(koord pos, sint32 count);
	void create_rail_transport_vehikel(koord p1, koord p2, sint32 count, sint32 load);
	// False when no line could be set up (no stops).
	bool create_road_transport_vehikel(fabrik_t const* fab, sint32 count);
	bool create_ship_transport_vehikel(fabrik_t const* fab, sint32 count);
	// Ships for a water leg: enough for prod units over dist, at most 20.
	static uint32 ship_count(uint32 dist, uint32 prod, uint32 capacity, uint32 speed);
	// A consumer with missing links as root, the fewer the likelier; root
	// stays none when there is none.
	void pick_root();

protected:
	friend struct ai_goods_test_t;  // the tests' view of the plan

	zustand state = NR_PICK_ROOT;
	fabrik_t* root = nullptr;
	fabrik_t* start = nullptr;
	fabrik_t* ziel = nullptr;
	ware_besch_t const* freight = nullptr;
	vehikel_besch_t const* rail_vehicle = nullptr;
	vehikel_besch_t const* rail_engine = nullptr;
	vehikel_besch_t const* road_vehicle = nullptr;
	vehikel_besch_t const* ship_vehicle = nullptr;
	weg_besch_t const* rail_weg = nullptr;
	weg_besch_t const* road_weg = nullptr;
	sint32 count_rail = 0;
	sint32 count_road = 0;
	sint32 reserved_value = 0;  // kept in the savegame only
	sint32 next_work_step;
	koord platz1 = koord(0, 0);
	koord size1 = koord(0, 0);
	koord platz2 = koord(0, 0);
	koord size2 = koord(0, 0);
	koord harbour_pos = koord(0, 0);
	slist_tpl<fabconnection_t*> forbidden_connections;

	// The states' work, open to tests through derived classes.
	static sint32 output_index(fabrik_t const* fab, ware_besch_t const* ware);
	static zustand state_after_vanished(zustand s);
	// Goods start can give ziel a month; may be 0 or less.
	sint32 expected_production(bool shifted) const;
	bool lacks_planning_objects() const;
	// A dock and its ships stand and their land leg is yet to be built, or
	// a failed connection is yet to be taken back: a cycle dropped now
	// would leave them to wait for ever.
	bool leaves_work_to_take_back() const;
	// Whether a building state lacks a vehicle or way it works with, as
	// after loading with object data that has them no longer.
	bool lacks_vehicles_or_ways() const;
	void forget_vanished_objects();
	void do_find_link();
	void do_plan_link();
	void do_build();
	void do_undo_link();
	// The marks of both planned sites go: a plan that ends, built or not,
	// keeps no square from others.
	void remove_site_markers();
	void announce_opening();
	void build_rail_connection();
	void build_road_connection();
	void build_water_leg();
	void collect_stop_sites(fabrik_t const* fab, vector_tpl<koord3d>& sites) const;
	void setup_rail_builder(wegbauer_t& bauer, uint32 flags) const;
	// A station of one or more squares in a row, all on the map.
	bool is_straight_site(koord platz, koord size) const;
	bool level_station(koord platz, koord size, sint8 z);
	void take_back_station_track(koord platz, koord size);
	// init, a work per click, exit; the last work's answer.
	char const* run_two_click(werkzeug_t& tool, char const* param, std::initializer_list<koord3d> clicks);
	bool should_retire(convoihandle_t cnv) const;
	convoihandle_t find_convoy_to_retire() const;
	void retire_one_convoy();
	// A truck line left without trucks goes with its road and stops.
	void take_down_empty_line();
	// Two stations that no train serves any more go with the track between.
	void take_down_idle_railway();
	// The stops this player's convoys call at, each once.
	vector_tpl<halthandle_t> stops_served() const;
	void remove_dock_at(koord3d p0);
	void remove_way_between(waytype_t wt, koord3d p0, koord3d p1);
	void remove_dock_of(halthandle_t h);
	void remove_line_convoys(linehandle_t line);

private:
	// The searches above along the path of factories from the root down: an
	// object set may let a factory need, through its suppliers, its own
	// product, and a supplier already on the path is no source for it.
	sint32 count_missing_links(fabrik_t const* fab, vector_tpl<fabrik_t const*>& path) const;
	bool find_missing_link(fabrik_t* fab, vector_tpl<fabrik_t const*>& path);
	sint32 count_missing_links_below(fabrik_t const* fab, vector_tpl<fabrik_t const*>& path) const;
	bool find_missing_link_below(fabrik_t* fab, vector_tpl<fabrik_t const*>& path);
	void clear_forbidden(uint32 count);
	fabrik_t* rdwr_fab(loadsave_t* file, fabrik_t* fab) const;
};

#endif
