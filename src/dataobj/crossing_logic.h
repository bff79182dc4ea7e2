#ifndef DATAOBJ_CROSSING_LOGIC_H
#define DATAOBJ_CROSSING_LOGIC_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"
#include "../tpl/minivec_tpl.h"
#include "../tpl/vector_tpl.h"

class cbuffer_t;
class crossing_t;
class karte_t;
class kreuzung_besch_t;
class vehikel_basis_t;

/**
 * The state machine of a row of level crossings of one kind (a road over
 * several parallel tracks): the vehicles on its crossings, open or closed,
 * the closing bell. Way 1 is the way of the descriptor's way type 0, way 2
 * that of way type 1; way 2 has priority. Its static part keeps the crossing
 * descriptors, one list per unordered pair of way types 0 to 8, by falling
 * speed of way 1, then of way 2, then rising name.
 */
class crossing_logic_t
{
public:
	enum crossing_state_t {
		crossing_invalid = 0,
		crossing_open = 1,
		crossing_request_closing = 2,
		crossing_closed = 3
	};

	explicit crossing_logic_t(kreuzung_besch_t const* besch);

	crossing_logic_t(crossing_logic_t const&) = delete;
	crossing_logic_t& operator=(crossing_logic_t const&) = delete;

	// Enters the descriptor in the list of its pair of way types, replacing
	// (and freeing) those of its name there. False, and nothing kept, for a
	// pair that has no list.
	static bool register_besch(kreuzung_besch_t const* besch);

	// The best descriptor for a way of type w1 wanting speed1 crossing one of
	// type w2 wanting speed2, available in the month (0: any time); null for
	// none. The speeds are matched to the way types, not to the order.
	static kreuzung_besch_t const* get_crossing(waytype_t w1, waytype_t w2, sint32 speed1, sint32 speed2,
	                                            uint16 year_month);

	// Frees every registered descriptor (a new object data set, or a test).
	static void clear_besch();

	// Gives the row of crossings around start one logic in the given state,
	// then recalculates it from the vehicles on the map.
	static void join_crossings(karte_t* welt, crossing_t* start, crossing_state_t state);

	void append_crossing(crossing_t* cr);  // unless it is a member already
	// The crossing leaves the row: an emptied logic deletes itself, a row
	// cut in the middle gets a second logic for its far side.
	void remove_crossing(crossing_t* cr);

	bool request_crossing(vehikel_basis_t const* v);  // may the vehicle enter now
	void add_to_crossing(vehikel_basis_t const* v);   // the vehicle is on a crossing of the row
	void release_crossing(vehikel_basis_t const* v);  // it has left (or is deleted)
	void recalc_state();                              // the vehicle lists again from the map

	crossing_state_t get_state() const { return zustand; }
	kreuzung_besch_t const* get_besch() const { return crossing_besch; }
	uint32 get_member_count() const { return member_crossings.get_count(); }
	uint32 get_vehicles_on_way(int way) const { return way == 1 ? vehicles_on_way1.get_count() : vehicles_on_way2.get_count(); }
	void info(cbuffer_t& buf) const;  // the vehicle counts and the state

	static char const* get_state_text(crossing_state_t s);

private:
	void change_state(crossing_state_t new_state);
	// Whether the vehicle is of the way of way type 0 (1), way type 1 (2) or neither (0).
	int way_of(vehikel_basis_t const* v) const;

	static constexpr int pair_count = 36;

	// The list index of the pair a < b, or -1 for a pair without crossings.
	static int pair_index(int a, int b);

	inline static minivec_tpl<kreuzung_besch_t const*> descriptors_by_pair[pair_count];
	inline static karte_t* world = nullptr;  // of the last join

	vehikel_basis_t const* closing_requester;
	crossing_state_t zustand;
	kreuzung_besch_t const* crossing_besch;
	// A road may cross any number of parallel tracks, and a jam on a long
	// row holds many cars: these lists have no small bound.
	vector_tpl<crossing_t*> member_crossings;
	vector_tpl<vehikel_basis_t const*> vehicles_on_way1;
	vector_tpl<vehikel_basis_t const*> vehicles_on_way2;
};

#endif
