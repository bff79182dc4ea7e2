#ifndef VEHICLE_STADTAUTO_H
#define VEHICLE_STADTAUTO_H

#include "../dataobj/koord3d.h"
#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/weighted_vector_tpl.h"
#include "overtaker.h"
#include "verkehrsteilnehmer.h"

class cbuffer_t;
class stadtauto_besch_t;
class weg_t;

/**
 * A private city car of the public player: drives by itself over the
 * roads, choosing at random where to turn, keeping to lights, one-way
 * roads and the signs that keep it out, overtaking slower road users where
 * the road allows it, standing in jams (with one news message a jam) and
 * vanishing when its life time is up. Also the registry of car types by
 * name and the weighted list of the types usable this month.
 */
class stadtauto_t : public verkehrsteilnehmer_t, public overtaker_t
{
public:
	static constexpr typ type_code = verkehr;
	static constexpr uint16 start_speed = 48;  // after a stop, a turn or a jam (internal units)

	// A new car on the road at pos; the caller puts it on the ground and
	// into the world's main synchronous list. Only while list_empty() is false.
	stadtauto_t(karte_t* welt, koord3d pos);
	// Read from a savegame; joins the synchronous list when it has a type.
	stadtauto_t(karte_t* welt, loadsave_t* file);
	~stadtauto_t() override;  // frees a crossing under it and leaves the synchronous list while alive

	char const* get_name() const override { return "Verkehrsteilnehmer"; }
	typ get_typ() const override { return verkehr; }
	void rdwr(loadsave_t* file) override;
	void info(cbuffer_t& buf) const override;
	void calc_bild() override;
	void rotate90() override;  // the tile after next turns with the map

	bool sync_step(long delta_t) override;  // false once its time is up or its road vanished
	bool hop_check() override;              // chooses the tile after next and tests it is free
	grund_t* hop() override;                // onto pos_next; the ground entered
	grund_t* betrete_feld() override;       // counts the car on the road
	void get_screen_offset(int& xoff, int& yoff, sint16 raster_width) const override;  // with the overtaking lane
	bool is_stuck() override { return current_speed == 0; }
	overtaker_t* get_overtaker() override { return this; }

	// Whether this car can pass the road user of state other (at other_speed,
	// 0 standing; steps_other steps long); sets both states when it can.
	bool can_overtake(overtaker_t* other, int other_speed, short steps_other) override;

	// Whether the car may go onto gr (the ground at pos_next) towards
	// pos_after_next; asks a crossing there for the car.
	bool ist_weg_frei(grund_t* gr);

	uint16 get_current_speed() const { return current_speed; }  // internal units
	stadtauto_besch_t const* get_besch() const { return besch; }
	koord3d get_pos_after_next() const { return pos_after_next; }
	uint32 get_jam_time() const { return jam_time; }  // ms standing in this jam

	// Keeps a type by name; a later one of the name replaces it. Always true.
	static bool register_besch(stadtauto_besch_t const* besch);

	// Says so when there is no type (the feature is off then). Always true.
	static bool alles_geladen();

	// The usable types for a month (year * 12 + month): all of them without
	// timeline, else those introduced and not yet retired; by introduction,
	// then speed, then name.
	static void update_timeline_list(uint16 current_month, bool use_timeline);

	// Whether no type is usable now: no car may be created then.
	static bool list_empty() { return usable_types.get_count() == 0; }

	static stadtauto_besch_t const* get_besch(char const* name) { return car_types_by_name.get(name); }
	static weighted_vector_tpl<stadtauto_besch_t const*> const& get_usable_types() { return usable_types; }

	// Forgets every type (nothing is freed), for a new object-data set or a test.
	static void clear();

protected:
	// An empty car without type for kinds that place it themselves.
	explicit stadtauto_t(karte_t* welt);

	uint16 current_speed;  // internal units; 0 while stuck

private:
	static stadtauto_besch_t const* pick_usable();  // by weight; null when none is usable

	// The tile after next at a tile end: true when one is chosen and free;
	// pos_after_next is the car's own tile when it has to turn back.
	bool choose_next(grund_t* from, weg_t const* w, ribi_t::ribi travel);
	// The free way of the tile ahead, its road user blocker checked.
	bool road_ahead_free(grund_t const* gr, ribi_t::ribi dir, ribi_t::ribi next_dir);
	// Whether a crossing on gr lets the car on, and the tiles behind it are free.
	bool crossing_free(grund_t const* gr, grund_t const* here, bool& decided);
	// A road user on gr that forbids overtaking with other.
	bool has_blocker(grund_t const* gr, overtaker_t const* other) const;
	bool can_overtake_standing(overtaker_t const* other, short steps_other);
	bool can_overtake_moving(overtaker_t* other, int other_speed, short steps_other);

	stadtauto_besch_t const* besch;  // may be null only while a load fails
	koord3d pos_after_next;          // invalid while not chosen
	uint32 jam_time;                 // ms standing since it last moved
	bool finished = false;           // sync_step said false: the world took it off its list

	static stringhashtable_tpl<stadtauto_besch_t const*> car_types_by_name;
	static weighted_vector_tpl<stadtauto_besch_t const*> usable_types;
};

// City cars are found by their type code in the object lists.
template<> inline stadtauto_t* ding_cast<stadtauto_t>(ding_t* d)
{
	return d && d->get_typ() == ding_t::verkehr ? static_cast<stadtauto_t*>(d) : nullptr;
}

#endif
