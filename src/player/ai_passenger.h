#ifndef PLAYER_AI_PASSENGER_H
#define PLAYER_AI_PASSENGER_H

#include "ai.h"

#include "../convoihandle_t.h"

class fabrik_t;
class gebaeude_t;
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
	// Bus and road for the connection to build.
	void choose_bus_and_road();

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
