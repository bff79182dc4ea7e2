#ifndef KOLCONVOI_H
#define KOLCONVOI_H

#include "convoihandle_t.h"
#include "koltypes.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class spieler_t;
class vehikel_basis_t;

/**
 * A convoy. So far its handle, name, owner, state, the vehicles it is made
 * of (front first) and the request for a new route that track reservations
 * make are here; the state machine, the schedule, loading and saving join
 * them with the convoys.
 */
class convoi_t
{
public:
	enum states {
		INITIAL = 0, FAHRPLANEINGABE = 1, ROUTING_1 = 2, DUMMY4 = 3, DUMMY5 = 4, NO_ROUTE = 5, DRIVING = 6,
		LOADING = 7, WAITING_FOR_CLEARANCE = 8, WAITING_FOR_CLEARANCE_ONE_MONTH = 9, CAN_START = 10,
		CAN_START_ONE_MONTH = 11, SELF_DESTRUCT = 12, WAITING_FOR_CLEARANCE_TWO_MONTHS = 13,
		CAN_START_TWO_MONTHS = 14, LEAVING_DEPOT = 15, ENTERING_DEPOT = 16, MAX_STATES = 17
	};

	explicit convoi_t(char const* name = "");
	~convoi_t();  // unbinds the handle; the vehicles belong to their grounds

	convoi_t(convoi_t const&) = delete;
	convoi_t& operator=(convoi_t const&) = delete;

	convoihandle_t self;  // bound at construction

	char const* get_name() const { return name.c_str(); }
	void set_name(char const* n) { name = n; }

	spieler_t* get_besitzer() const { return besitzer; }
	void set_besitzer(spieler_t* sp) { besitzer = sp; }

	states get_state() const { return state; }
	void set_state(uint16 new_state);  // below MAX_STATES

	// The vehicles, front first; the front one is null while there is none.
	void add_vehikel(vehikel_basis_t* v) { fahr.append(v); }
	vehikel_basis_t* front() const { return fahr.empty() ? nullptr : fahr[0]; }
	uint32 get_vehikel_anzahl() const { return fahr.get_count(); }

	// Asks for a new route at the next step (a track on the route was removed).
	void request_new_route() { route_requested = true; }
	bool is_new_route_requested() const { return route_requested; }

private:
	plainstring name;
	bool route_requested = false;
	spieler_t* besitzer = nullptr;
	states state = INITIAL;
	vector_tpl<vehikel_basis_t*> fahr;  // not owned
};

#endif
