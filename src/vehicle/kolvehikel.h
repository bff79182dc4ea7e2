#ifndef VEHICLE_KOLVEHIKEL_H
#define VEHICLE_KOLVEHIKEL_H

#include "../dataobj/fahrer.h"
#include "../dataobj/koord3d.h"
#include "../halthandle_t.h"
#include "../kolware.h"
#include "../tpl/slist_tpl.h"
#include "vehikel_basis.h"

class cbuffer_t;
class convoi_t;
class route_t;
class schedule_t;
class spieler_t;
class vehikel_besch_t;

/**
 * One vehicle of a convoy. The convoy drives it through drive_distance;
 * at each tile boundary the front vehicle asks whether the way is free and
 * the kinds answer for their ways. The vehicle carries its freight and
 * serves as the driver of its convoy's route searches.
 */
class vehikel_t : public vehikel_basis_t, public fahrer_t
{
public:
	static constexpr sint32 no_speed_limit = 2147483647;

	vehikel_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner);
	explicit vehikel_t(karte_t* welt);  // before its record is read
	~vehikel_t() override;

	// Speeds of descriptors and ways are km/h; inside they are km/h * 1024 / 80.
	static sint32 kmh_to_speed(sint32 kmh) { return kmh * 1024 / 80; }

	waytype_t get_waytype() const override = 0;
	void rotate90_about(sint16 y_size) override;
	void rdwr(loadsave_t* file) override;  // saving only: the convoy writes its vehicles
	// The record of the vehicle inside its convoy's (or depot's) record.
	virtual void rdwr_from_convoi(loadsave_t* file);
	// A vehicle of the stored type code read from file, or null for a code
	// that names no vehicle kind (nothing read then). as_monorail: a rail
	// code makes a monorail vehicle.
	static vehikel_t* create_from_savegame(karte_t* welt, loadsave_t* file, sint16 type_code, bool is_first,
	                                       bool is_last, bool as_monorail = false);
	void info(cbuffer_t& buf) const override;
	void zeige_info() override;
	char const* ist_entfernbar(spieler_t const* sp) override;
	void display_after_image(sint16 xpos, sint16 ypos, bool is_global) const override;
	void calc_bild() override;

	bool hop_check() override;
	grund_t* hop() override;
	bool is_stuck() override;
	grund_t* betrete_feld() override;
	void verlasse_feld() override;

	// The friction of the tile entered.
	virtual void calc_akt_speed(grund_t const* gr);
	bool ist_befahrbar(grund_t const*) const override { return false; }
	// May the front vehicle move onto pos_next now; on false resume_speed
	// is the restart speed (-1 keeps the speed). probe_only: asked for
	// another vehicle, so nothing may change.
	virtual bool ist_weg_frei(int& resume_speed, bool probe_only);
	ribi_t::ribi get_ribi(grund_t const* gr) const override;
	virtual bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route);
	// The route calc_route would find, leaving the vehicle, its convoy and
	// the ways as they are: for a window's question, asked on one copy of a
	// network game only.
	virtual bool probe_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route);
	virtual void set_convoi(convoi_t* c);
	virtual schedule_t* create_schedule() = 0;

	// Puts the vehicle at start_index of its convoy's route; with recalc it
	// is moved there and faces the next route position.
	void place_on_route(uint16 start_index, bool recalc);
	ribi_t::ribi get_travel_direction() const;
	uint32 calc_restwert() const;
	char const* get_freight_unit() const;
	void make_smoke() const;
	void play_sound() const;

	// ---- freight ----
	sint32 calc_freight_weight() const;
	void discard_freight();
	// Takes a packet aboard (the loading at stops decides what).
	void load_freight(ware_t const& w);
	void get_freight_info(cbuffer_t& buf) const;
	void rotate90_freight(sint16 y_size);

	// ---- at a stop ----
	// The revenue in hundredths of all freight aboard for a move from start to end.
	sint64 calc_gewinn(koord start, koord end) const;
	// Hands the packets leaving here to the stop (unreachable ones are lost);
	// the amount handed over.
	sint16 unload_freight(halthandle_t halt);
	// unload_freight with the convoy's and the stop's statistics; true when
	// anything left the vehicle.
	bool unload_to_halt(halthandle_t halt);
	// One request to the stop for as much as fits; false only when the stop
	// keeps no goods of this vehicle's kind.
	bool load_freight(halthandle_t halt);
	// load_freight for a bound stop, then weight and image anew.
	bool load_from_halt(halthandle_t halt);
	// Packets whose next stop left the schedule are sent to the next stop
	// that takes them, or dropped.
	void remove_stale_freight();
	// The stops are going (gone by stop id): neither the freight nor the
	// stopping place names them.
	void forget_halts(vector_tpl<bool> const& gone);
	void set_previous_stop_pos(koord k) { previous_stop_pos = k; }

	// ---- accessors ----
	sint32 get_insta_zeit() const { return insta_zeit; }
	sint32 get_gesamtgewicht() const { return gesamtgewicht; }
	sint32 get_speed_limit() const { return speed_limit; }
	sint16 get_frictionfactor() const { return frictionfactor; }
	uint16 get_route_index() const { return route_index; }
	uint16 get_fracht_menge() const { return fracht_menge; }
	slist_tpl<ware_t> const& get_fracht() const { return fracht; }
	vehikel_besch_t const* get_besch() const { return besch; }
	convoi_t* get_convoi() const { return cnv; }
	koord3d get_pos_prev() const { return pos_prev; }
	ware_besch_t const* get_fracht_typ() const;
	uint16 get_fracht_max() const;
	uint16 get_betriebskosten() const;
	uint16 get_basis_bild() const;
	ribi_t::ribi get_previous_direction() const { return previous_direction; }
	halthandle_t get_reserved_halt() const { return reserved_halt; }
	bool is_erstes() const { return ist_erstes; }
	bool is_letztes() const { return ist_letztes; }
	bool is_at_route_end() const { return at_route_end; }
	bool is_driven() const { return driven; }
	koord get_previous_stop_pos() const { return previous_stop_pos; }

	void set_erstes(bool b) { ist_erstes = b; }
	void set_letztes(bool b) { ist_letztes = b; }
	void darf_rauchen(bool b) { rauchen = b; }
	void set_driven() { driven = true; }
	void set_insta_zeit(sint32 t) { insta_zeit = t; }

	// A loaded vehicle whose convoy held reserved stop positions: its
	// convoy rebuilds them when it attaches the vehicle.
	void set_reservation_pending(bool b) { reservation_pending = b; }
	bool is_reservation_pending() const { return reservation_pending; }

	// The five flags in one byte, the front flag in the top bit.
	uint8 get_flag_byte() const;
	void set_flag_byte(uint8 b);

	// The convoy's status text above the front vehicle, written into buf
	// (cut to size), or none; colour is its box colour.
	char const* get_status_text(char* buf, size_t size, uint8& colour) const;

	// The ground has a way of the vehicle's way type (open water for ships).
	bool has_own_way(grund_t const* gr) const;
	// Whether the vehicle moves only over its own ways just now (not a
	// plane taking off, flying or landing).
	virtual bool keeps_to_ways() const { return true; }

protected:
	// Whether the way on the vehicle's own square lets it on towards pos_next.
	bool leaves_own_square_allowed() const;
	// The status text's key for the convoy's state and the display mode, or none.
	char const* get_status_text(uint8& colour) const;

	sint32 insta_zeit;
	sint32 gesamtgewicht;
	sint32 speed_limit;
	ribi_t::ribi previous_direction;
	halthandle_t reserved_halt;
	sint16 frictionfactor;
	uint16 route_index;
	uint16 fracht_menge;
	slist_tpl<ware_t> fracht;
	// Loading games before 0.110.6: the stops of each packet, in fracht's order.
	slist_tpl<ware_t::old_links_t> loaded_links;
	vehikel_besch_t const* besch;
	convoi_t* cnv;
	koord3d pos_prev;
	bool ist_erstes;
	bool ist_letztes;
	bool rauchen;
	bool at_route_end;
	bool driven;
	bool reservation_pending;
	koord previous_stop_pos;

	// Loading: the packets of the record, added at the front.
	void read_freight(loadsave_t* file, sint32 count);
	// gesamtgewicht anew: the empty weight and the freight's.
	void update_gesamtgewicht();
	// Records without step counters: the counters from the pixel offsets.
	void derive_old_steps();
	// Saving such a record: the pixel offsets it holds for the counters.
	void old_form_offsets(sint8& x, sint8& y) const;

private:
	void init_fields();
};

#endif
