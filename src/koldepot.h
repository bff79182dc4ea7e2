#ifndef KOLDEPOT_H
#define KOLDEPOT_H

#include "convoihandle_t.h"
#include "dings/gebaeude.h"
#include "linehandle_t.h"
#include "tpl/slist_tpl.h"

class depot_frame_t;
class vehikel_besch_t;
class vehikel_t;

/**
 * A depot: a building on a way where a player keeps vehicles of no convoy,
 * and where convoys stand (state INITIAL) until they are started and come
 * home to. Every depot is on one class-wide list from construction to
 * destruction. The kinds fix the way type, the line type and the length.
 * Windows change a depot only through the depot-change tool, so that every
 * copy of a network game does the same; local limits news to the copy
 * where the command was given.
 */
class depot_t : public gebaeude_t
{
public:
	depot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile);
	// Reads the depot's record; check the stream's error state and the tile.
	depot_t(karte_t* welt, loadsave_t* file);
	~depot_t() override;  // deletes the vehicles kept here

	void rdwr(loadsave_t* file) override;
	// The vehicles kept here stand in no ground's list: they turn with the depot.
	void rotate90() override;
	// The record of the vehicles kept here; loading puts each at the front.
	void vehikel_laden(loadsave_t* file);

	typ get_typ() const override = 0;
	char const* ist_entfernbar(spieler_t const* sp) override;  // null, or the key of the refusal
	void zeige_info() override;

	virtual uint8 get_line_type() const = 0;
	// Translation keys of the depot window's tabs.
	virtual char const* get_electrics_name() const { return "Electrics_tab"; }
	virtual char const* get_passenger_name() const { return "Pas_tab"; }
	virtual char const* get_zieher_name() const { return "Lokomotive_tab"; }
	virtual char const* get_haenger_name() const { return "Waggon_tab"; }
	// Pixel size of a vehicle image cell in the depot window and the image's
	// offset inside it, for the base image size.
	virtual int get_x_grid() const { return 24; }
	virtual int get_y_grid() const { return 24; }
	virtual int get_x_placement() const { return -25; }
	virtual int get_y_placement() const { return -28; }
	virtual uint32 get_max_convoi_length() const = 0;

	// ---- lists and simple state ----
	slist_tpl<vehikel_t*> const& get_vehicle_list() const { return vehicles; }
	slist_tpl<convoihandle_t> const& get_convoy_list() const { return convois; }
	uint32 convoi_count() const { return convois.get_count(); }
	// The convoy at index i, unbound beyond the list.
	convoihandle_t get_convoi(uint32 i) const;
	linehandle_t get_last_selected_line() const { return last_selected_line; }
	void set_last_selected_line(linehandle_t l) { last_selected_line = l; }
	bool is_command_pending() const { return command_pending; }
	void set_command_pending() { command_pending = true; }
	void clear_command_pending() { command_pending = false; }
	static slist_tpl<depot_t*> const& get_depot_list() { return all_depots; }

	// ---- stored vehicles (koldepot_vehicles.cc) ----
	// The vehicle types offered here: the vehicle builder's list of the way type.
	slist_tpl<vehikel_besch_t const*> const& get_vehicle_type() const;
	// Whether a vehicle of the type can be bought and kept here: one of that
	// list that runs on this depot's way (the aircraft's list also holds the
	// types of ways without a list, which no one can build).
	bool offers(vehikel_besch_t const* besch) const;
	// A new vehicle of the type for the owner (the builder books it), stored here.
	vehikel_t* buy_vehicle(vehikel_besch_t const* besch);
	// Sells a stored vehicle at its current value and deletes it.
	void sell_vehicle(vehikel_t* v);
	// A stored vehicle of the type: the latest bought with newest, else the
	// earliest; null when none is stored.
	vehikel_t* find_stored_vehicle(vehikel_besch_t const* besch, bool newest) const;
	vehikel_t* find_oldest_vehicle(vehikel_besch_t const* besch) const { return find_stored_vehicle(besch, false); }

	// ---- convoys (koldepot_convoys.cc) ----
	// A new empty convoy of the owner standing here.
	convoihandle_t add_convoi(bool local);
	// Moves a stored vehicle into the convoy (a new one when cnv is unbound).
	void append_vehicle(convoihandle_t& cnv, vehikel_t* v, bool infront, bool local);
	// The vehicle at i (or every one from i on) back into the store.
	void remove_vehicle_at(convoihandle_t cnv, uint16 i);
	void remove_vehicles_from(convoihandle_t cnv, uint16 i);
	// Vehicles into the store and the convoy destroyed, or with sell the
	// convoy sold whole; false for an unbound handle.
	bool break_up_convoi(convoihandle_t cnv, bool sell);
	void remove_convoi(convoihandle_t cnv);
	// A convoy of the same vehicle types, line or schedule; unbound when
	// none can be made here.
	convoihandle_t copy_convoi(convoihandle_t old, bool local);
	// Whether stored vehicles and types still on sale make up a copy.
	bool can_copy_convoi(convoihandle_t cnv) const;
	// Sends a convoy of this depot out towards its schedule: false, and it
	// stays, without a finished schedule, without power or in a wrong
	// order, without a route, or while the depot's square has no room for
	// all its vehicles.
	bool start_convoi(convoihandle_t cnv, bool local);
	// Whether every convoy here could be started.
	bool start_all_convoys();
	// A convoy came home: with fpl_adjust its vehicles drop their freight and
	// leave the map's positions; it stands here from now on.
	void convoi_arrived(convoihandle_t cnv, bool fpl_adjust);

	// ---- commands ----
	// The depot-change command "letter,x,y,z,convoy id[,text]".
	void format_command(cbuffer_t& buf, char cmd, convoihandle_t cnv, char const* text) const;
	// Runs the depot-change tool with the command for the owner.
	void run_change_tool(char cmd, convoihandle_t cnv, char const* text);
	// The open depot window's vehicle lists anew; nothing without one.
	void rebuild_window_lists();
	static void rebuild_all_window_lists();
	// The depot's open window, null when none is open.
	depot_frame_t* get_window() const;

	// The depot window's goods filter: 0 all, 1 relevant, 2 on a goods
	// type of the world's used goods; kept with the depot for its windows.
	sint32 filter_choice = 0;

	// The next depot of the type and owner after start (before it, unless
	// forward) in the order of x + 8192 y, then z; null when none.
	static depot_t* find_depot(koord3d start, typ depot_typ, spieler_t const* owner, bool forward);

private:
	// Whether the depot's square still takes every vehicle of cnv beside
	// those of the convoys started from here that are yet to come out.
	bool square_takes(convoihandle_t cnv) const;

	slist_tpl<vehikel_t*> vehicles;
	slist_tpl<convoihandle_t> convois;
	linehandle_t last_selected_line;
	bool command_pending = false;

	static slist_tpl<depot_t*> all_depots;
};

#endif
