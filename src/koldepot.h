#ifndef KOLDEPOT_H
#define KOLDEPOT_H

#include "convoihandle_t.h"
#include "dings/gebaeude.h"
#include "tpl/slist_tpl.h"

class vehikel_t;

/**
 * A depot: a building on a way where a player keeps vehicles of no convoy,
 * and where convoys stand (state INITIAL) until they are started and come
 * home to. Every depot is on one class-wide list from construction to
 * destruction. The kinds fix the way type, the line type and the length.
 */
class depot_t : public gebaeude_t
{
public:
	depot_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile);
	~depot_t() override;

	typ get_typ() const override = 0;
	virtual uint8 get_line_type() const = 0;
	virtual uint32 get_max_convoi_length() const = 0;

	slist_tpl<vehikel_t*> const& get_vehicle_list() const { return vehicles; }
	slist_tpl<convoihandle_t> const& get_convoy_list() const { return convois; }
	uint32 convoi_count() const { return convois.get_count(); }
	// The convoy at index i, unbound beyond the list.
	convoihandle_t get_convoi(uint32 i) const;

	// A convoy came home: with fpl_adjust its vehicles drop their freight and
	// leave the map's positions; it stands here from now on.
	void convoi_arrived(convoihandle_t cnv, bool fpl_adjust);
	void remove_convoi(convoihandle_t cnv) { convois.remove(cnv); }
	// Sends a convoy of this depot out towards its schedule: false, and it
	// stays, without a finished schedule, without power or in a wrong
	// order, or without a route.
	bool start_convoi(convoihandle_t cnv, bool local);

	static slist_tpl<depot_t*> const& get_depot_list() { return all_depots; }

private:
	slist_tpl<vehikel_t*> vehicles;
	slist_tpl<convoihandle_t> convois;
	bool command_pending = false;

	static slist_tpl<depot_t*> all_depots;
};

#endif
