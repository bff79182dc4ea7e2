#ifndef PLAYER_AI_PASSENGER_H
#define PLAYER_AI_PASSENGER_H

#include "ai.h"

#include "../convoihandle_t.h"
#include "../halthandle_t.h"
#include "../linehandle_t.h"

class fabrik_t;
class gebaeude_t;
class grund_t;
class haus_besch_t;
class stadt_t;
class vehikel_besch_t;
class weg_besch_t;

/**
 * The passenger computer player: bus connections between cities and to
 * attractions and factories drawing passengers, town bus lines, and ferry
 * and air connections where no road will do.
 */
class ai_passenger_t : public ai_t
{
public:
	// Fixed width: a loaded value outside the machine is still a value, reported by the step.
	enum zustand : sint32 {
		NR_CHOOSE_TARGET = 0, NR_FIND_HUB = 1, NR_BAUE_ROUTE1 = 2, NR_TRY_AIR = 3, NR_TRY_ROAD = 4,
		NR_TRY_SHIP = 5, NR_GIVE_UP = 6, NR_BUILT = 7, NR_CHECK_LINES = 9
	};

	ai_passenger_t(karte_t* welt, uint8 nr);

	// Switches on only when a bus can be bought.
	void set_active(bool on) override;
	uint8 get_ai_id() const override { return 3; }
	// One planning state per call, once the waiting time is over.
	void step() override { do_passenger_ki(); }
	void do_passenger_ki();
	void rdwr(loadsave_t* file) override;
	// After the player's own finishing, the bus is searched again; without
	// one the target is dropped and the lines are checked.
	void laden_abschliessen() override;
	// A convoy of this player that finds no route while the player plans
	// on its own dismantles itself.
	void bescheid_vehikel_problem(convoihandle_t cnv, koord3d pos) const override;
	// Rail transport stays off whatever is asked.
	void set_rail_transport(bool) override { rail_transport = false; }
	// The hub squares of the plan turn with the map.
	void rotate90(sint16 y_size) override;
	// A target factory, town or attraction that goes is let go at once: a
	// new object at its address must not pass for it.
	void notify_factory(notification_factory_t flag, fabrik_t const* fab) override;
	void notify_city_removed(stadt_t const* city) override;
	void notify_attraction_removed(gebaeude_t const* gb) override;

	zustand get_state() const { return state; }
	vehikel_besch_t const* get_bus() const { return bus_besch; }
	sint32 get_next_work_step() const { return next_work_step; }
	koord get_start_hub_pos() const { return start_hub_pos; }
	koord get_end_hub_pos() const { return end_hub_pos; }
	stadt_t const* get_start_city() const { return start_city; }
	stadt_t const* get_end_city() const { return end_city; }
	gebaeude_t const* get_target_attraction() const { return target_attraction; }
	fabrik_t const* get_target_factory() const { return target_factory; }

protected:
	friend struct ai_passenger_test_t;  // the tests' view of the plan of a world's player

	// The bus for new road connections, none when the object data has none.
	vehikel_besch_t const* search_bus() const;
	// The road for new connections: the fastest up to 10, else the slowest above.
	weg_besch_t const* search_road() const;
	// Bus and road; without a bus the target is dropped and the lines are checked.
	bool find_bus_and_road();

	// ---- planning states ----
	// Headquarters, money, start city and a target town, attraction or factory.
	void choose_target();
	void choose_attraction_or_factory();
	void choose_town(stadt_t const* previous, uint32 offset);
	// The attraction or factory candidate at p of size s; taken when nearer.
	bool consider_target(koord p, koord s, uint32& best);
	void find_hub();
	// Bus and road for the connection to build.
	void choose_bus_and_road();
	void try_road();
	void try_ship();
	void try_air();
	// The stop at pos, built there or (moving pos) on a square nearby.
	bool place_hub_stop(koord& pos, haus_besch_t const* stop);
	// The news of a new connection, translated and filled, shown at pos.
	void announce(koord pos, char const* key, ...);
	// Pointers to cities, attractions and factories the world no longer has
	// become none; a connection from or to what went is given up.
	void forget_lost_targets();
	// A connection being made from or to what went is dropped at the next step.
	void give_up_connection();
	// The construction speed as the bound of the waits, never below 0.
	uint32 wait_speed() const;

	// ---- hubs and stop sites ----
	// The best hub square from lo to hi inclusive near ref: a usable stop
	// on a road, else a straight or dead-end road, else free land (2 farther).
	koord find_area_for_hub(koord lo, koord hi, koord ref) const;
	// The first own passenger bus stop whose first tile lies in the city.
	halthandle_t find_city_hub(stadt_t const* c) const;
	koord hub_place_in_city(stadt_t const* c) const;

	// ---- bus lines and fleet ----
	// A road line over the stops with up to anz_vehikel buses; do_wait
	// makes the buses wait for a tenth of a load at the far stops.
	void create_bus_transport_vehikel(koord startpos, int anz_vehikel, koord const* stops, int anzahl, bool do_wait);
	// A town line from the hub through the streets with new stops where
	// houses are not yet served, and one small bus.
	void create_city_bus_line(koord hub, int max_stops);
	void extend_city_bus_line(linehandle_t line, grund_t* start, int max_stops);
	convoihandle_t start_convoi_on_line(koord3d pos, vehikel_besch_t const* besch, linehandle_t line)
	{
		return start_line_convoy(line, pos, besch);
	}
	// Adds, removes or renews the vehicles of at most one line.
	void check_lines();
	bool renew_old_vehicles(linehandle_t line);
	bool fit_fleet_to_load(linehandle_t line);

	// ---- airports and ferries (ai_passenger_sites.cc, _air.cc, _ferry.cc) ----
	friend struct ai_passenger_water_air_test_t;  // the tests' view of air and ferry building
	// The north-west square of a free 3 x 3 site near the city, nearest its
	// centre; a site off the city's rectangle counts 5 farther. (-1,-1) for none.
	static koord search_airport_site(karte_t const* welt, stadt_t const* c);
	// A natural coast slope at the water level near the city with open water
	// in front and land above; (-1,-1) for none.
	static koord search_dock_site(karte_t const* welt, stadt_t const* c);
	// An air line between the two cities' airports, each found or laid out,
	// and feeder buses from the cities' hubs.
	bool connect_cities_by_air(stadt_t* a, stadt_t* b);
	// A 3 x 3 airport at the site with taxiways, runway, terminals and a
	// bus stop joined to the city's hub by road; its stop, unbound on failure.
	halthandle_t lay_out_airport(stadt_t* c, koord site);
	// A ship line from a dock of the start city to one of the target city or
	// the target's water stop, docks and roads built where missing.
	bool connect_by_ferry(stadt_t* s, koord target);

	// One end of an air or ferry service: the airport or dock, the city's
	// bus hub when that is another stop, and the square to build on or use.
	struct service_end_t
	{
		halthandle_t stop;
		halthandle_t hub;
		koord site = koord::invalid;
	};
	// The window around the city searched for airport and dock sites.
	static koord search_near_city(karte_t const* welt, stadt_t const* c, bool (*site_ok)(karte_t const*, koord));
	// The hub itself when it has the station bit, else its first passenger
	// connection that has it, with the square of that stop.
	service_end_t find_service_end(halthandle_t hub, uint32 station_bit) const;
	// The city's bus hub, a bus stop built at its hub square when it has none.
	halthandle_t city_bus_hub(stadt_t* c);
	// A bus from the hub to the far stop and back unless the hub is the stop.
	void start_feeder(service_end_t const& end, koord far_stop);
	// The builder set for the road from an airport or dock to the city's hub.
	void setup_feeder_road(wegbauer_t& bauer, bool bridges) const;
	// An airport laid out here that serves nobody: its bus stop and air ways go.
	void take_down_airport(halthandle_t airport);
	// The road from the land square q above a new dock to the city's hub square.
	bool road_from_dock(stadt_t* city, koord q);
	// Bus stop and dock at end.site facing the water against step; end
	// takes the dock and the city's bus hub.
	bool build_dock_for(stadt_t* city, service_end_t& end, koord step);
	// A town bus line of at most 6 stops from the town's hub, when it has one.
	void create_town_line_at_hub(stadt_t const* c);


	zustand state = NR_CHOOSE_TARGET;
	vehikel_besch_t const* bus_besch = nullptr;
	weg_besch_t const* road_besch = nullptr;
	sint32 next_work_step;
	koord start_hub_pos = koord(0, 0);
	koord end_hub_pos = koord(0, 0);
	// Owned by the world.
	stadt_t* start_city = nullptr;
	stadt_t* end_city = nullptr;
	gebaeude_t* target_attraction = nullptr;
	fabrik_t* target_factory = nullptr;
};

#endif
